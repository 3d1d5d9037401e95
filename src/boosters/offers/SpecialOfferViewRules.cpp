/*
 * Computes what the offer views show without touching a widget: time left, discount, background
 * sprite, picture addresses and the offers due for an expiry report. The functions keep no state
 * and work from their arguments alone. A discount or picture address that cannot be formed comes
 * back as nullopt, so the caller decides what to do without it.
 */
#include "boosters/offers/SpecialOfferViewRules.h"

#include <array>
#include <cmath>
#include <utility>

namespace mirelon::boosters {

namespace {

std::string TwoDigits(std::int64_t value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

} // namespace

OfferTimeLeft TimeLeftOf(std::int64_t seconds) {
    // 90061 seconds give one day with 3661 left over, so "01" days and "01" hours; 3725 give "01"
    // hours and "02" minutes.
    const std::int64_t span = std::max<std::int64_t>(0, seconds);
    const std::int64_t days = span / 86400;
    const std::int64_t hours = span % 86400 / 3600;
    const std::int64_t minutes = span % 3600 / 60;
    if (days >= 1) {
        return {TwoDigits(days), TwoDigits(hours), "time_span_days", "time_span_hours"};
    }
    if (span >= 3600) {
        return {TwoDigits(hours), TwoDigits(minutes), "time_span_hours", "time_span_minutes"};
    }
    return {TwoDigits(minutes), TwoDigits(span % 60), "time_span_minutes", "time_span_seconds"};
}

std::optional<std::string> OfferDiscountText(std::int32_t originalPrice, std::uint32_t price) {
    if (originalPrice <= 0) {
        return std::nullopt;
    }
    const float original = static_cast<float>(originalPrice);
    const float percent = std::floor((original - static_cast<float>(price)) / (original / 100.0f));
    // Converting a float outside the int32 range is undefined, so huge results are dropped first:
    // a price of 4294967295 against 1 gives about -4.3e11 and no text.
    if (!std::isfinite(percent) || std::fabs(percent) > 1.0e6f) {
        return std::nullopt;
    }
    return "-" + std::to_string(static_cast<std::int32_t>(percent)) + "%";
}

std::string CutoutBackgroundSprite(std::uint32_t subCategoryFlags) {
    // The first set flag in this order wins: 9 holds both 8 and 1 and gives the fire sprite.
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 9> order{{
        {8, "icon_background_quest_fire"},
        {32768, "icon_background_quest_forest"},
        {2, "icon_background_quest_forest_steppe"},
        {1, "icon_background_quest_grass"},
        {131072, "icon_background_quest_ice"},
        {4, "icon_background_quest_sand"},
        {16, "icon_background_quest_tropics"},
        {4194304, "icon_background_quest_water"},
        {16384, "icon_background_quest_special_1"},
    }};
    for (const auto& [flag, sprite] : order) {
        if ((subCategoryFlags & flag) != 0) {
            return sprite;
        }
    }
    return "icon_background_quest_normal";
}

std::optional<OfferPictureUrls> OfferPictures(const std::string& cdnUrl,
                                              const VOSpecialOfferTemplate& templ) {
    const std::string deco = DecoName(templ.Deco);
    if (cdnUrl.empty() || !IsSafeUrlToken(deco) || !IsSafeUrlToken(templ.Id)) {
        return std::nullopt;
    }
    return OfferPictureUrls{cdnUrl + "/images/special_offers/frame_" + deco + ".png",
                            cdnUrl + "/images/special_offers/icon_" + templ.Id + ".png"};
}

SpecialOfferList OffersToReport(const SpecialOfferList& offers, const kernel::DateUtils* clock) {
    SpecialOfferList ended;
    for (const auto& offer : offers) {
        // Expiring is only read here, so the same offer is returned again until the flag is set.
        // An offer without an end, or any offer without a clock, has 0 seconds left and counts as
        // ended.
        if (offer != nullptr && !offer->Expiring && offer->RemainingSeconds(clock) < 1) {
            ended.push_back(offer);
        }
    }
    return ended;
}

} // namespace mirelon::boosters
