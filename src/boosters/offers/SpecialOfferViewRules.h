#pragma once

#include "boosters/offers/SpecialOfferRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::boosters {

// The offer popup's time left: two two-digit numbers and the text keys of their units.
struct OfferTimeLeft {
    std::string First, Second;
    std::string FirstLabel, SecondLabel;
    friend bool operator==(const OfferTimeLeft&, const OfferTimeLeft&) = default;
};
// Days and hours from one whole day, else hours and minutes from one whole hour, else minutes and
// seconds; a negative span counts as none.
OfferTimeLeft TimeLeftOf(std::int64_t seconds);

// "-33%" for 67 against 100 before; none when the amount before is not above 0 or the result is
// not a number.
std::optional<std::string> OfferDiscountText(std::int32_t originalPrice, std::uint32_t price);

// The cut-out background of a product reward by its shop sub-category flags, in a fixed order
// (sand before water); "icon_background_quest_normal" when none is set.
std::string CutoutBackgroundSprite(std::uint32_t subCategoryFlags);

struct OfferPictureUrls {
    std::string Frame, Icon;
};
// The frame and icon addresses on the asset host; none when the template's deco name or id
// holds characters that do not belong in a URL path, or without a host.
std::optional<OfferPictureUrls> OfferPictures(const std::string& cdnUrl, const VOSpecialOfferTemplate& templ);

// The offers of the list that have run out (under a second left) and were not reported yet.
SpecialOfferList OffersToReport(const SpecialOfferList& offers, const kernel::DateUtils* clock);

} // namespace mirelon::boosters
