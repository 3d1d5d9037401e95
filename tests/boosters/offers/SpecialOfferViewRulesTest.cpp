/*
 * Checks the rules that turn offer data into what the player sees: time left, discount, background
 * and picture addresses. They take plain values and need no scene. The last test covers the choice
 * of ended offers to report, which relies on a mark kept in the shared offer objects.
 */
#include "boosters/offers/SpecialOfferViewRules.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::boosters {
namespace {

constexpr std::int64_t kNow = 1'900'000'000;

TEST(SpecialOfferViewRulesTest, TimeLeftAcrossOneDayAndOneHour) {
    struct Case {
        std::int64_t seconds;
        OfferTimeLeft shown;
    };
    // Two neighbouring units are shown, the rest is dropped: 3 days, 5 hours and 59 seconds give
    // "03" and "05". Exactly one day or hour already uses the larger unit, and negative time shows
    // as zero.
    for (const Case& c : {
             Case{86400, {"01", "00", "time_span_days", "time_span_hours"}},
             Case{86399, {"23", "59", "time_span_hours", "time_span_minutes"}},
             Case{3 * 86400 + 5 * 3600 + 59, {"03", "05", "time_span_days", "time_span_hours"}},
             Case{3600, {"01", "00", "time_span_hours", "time_span_minutes"}},
             Case{3599, {"59", "59", "time_span_minutes", "time_span_seconds"}},
             Case{0, {"00", "00", "time_span_minutes", "time_span_seconds"}},
             Case{-5, {"00", "00", "time_span_minutes", "time_span_seconds"}},
         }) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeLeftOf(c.seconds), c.shown);
    }
}

TEST(SpecialOfferViewRulesTest, DiscountAndCutoutBackground) {
    // From 100 down to 67 saves 33 of 100.
    EXPECT_EQ(OfferDiscountText(100, 67), "-33%");
    EXPECT_EQ(OfferDiscountText(40, 20), "-50%");
    EXPECT_EQ(OfferDiscountText(0, 20), std::nullopt) << "no amount before: no discount";
    EXPECT_EQ(OfferDiscountText(-3, 20), std::nullopt);

    struct Case {
        std::uint32_t flags;
        const char* sprite;
    };
    // Flags can be combined, and then one wins: 4 together with 4194304 gives sand, while 4194304
    // alone gives water.
    for (const Case& c :
         {Case{4 | 4194304, "icon_background_quest_sand"}, Case{4194304, "icon_background_quest_water"},
          Case{8 | 1, "icon_background_quest_fire"}, Case{16384, "icon_background_quest_special_1"},
          Case{0, "icon_background_quest_normal"}}) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(CutoutBackgroundSprite(c.flags), c.sprite);
    }
}

TEST(SpecialOfferViewRulesTest, PictureAddressesOnlyFromSafeNames) {
    VOSpecialOfferTemplate templ =
        ReadSpecialOfferTemplate(nlohmann::json{{"_id", "5f0c0ffe5e1ec7ab1e000001"},
                                                {"deco", "Forest_Steppe"},
                                                {"price", {{"price", 20}, {"Currency", "Premium"}}}});
    const auto urls = OfferPictures("https://cdn.example", templ);
    ASSERT_TRUE(urls.has_value());
    EXPECT_EQ(urls->Frame, "https://cdn.example/images/special_offers/frame_forest_steppe.png");
    EXPECT_EQ(urls->Icon, "https://cdn.example/images/special_offers/icon_5f0c0ffe5e1ec7ab1e000001.png");
    // An id with path characters yields no addresses at all, not even the frame's, which does not
    // contain the id. An empty base address does the same.
    templ.Id = "../../etc/passwd";
    EXPECT_FALSE(OfferPictures("https://cdn.example", templ).has_value());
    templ.Id = "x";
    EXPECT_FALSE(OfferPictures("", templ).has_value());
}

TEST(SpecialOfferViewRulesTest, OffersEndingInTheSameSecondAreReportedTogetherAndOnce) {
    const kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                                  [] { return kernel::TimeSpan{}; }};
    SpecialOfferList offers =
        ReadSpecialOffers(nlohmann::json::array({{{"_id", "a"}, {"offer_expiration_time", kNow}},
                                                 {{"_id", "b"}, {"offer_expiration_time", kNow}},
                                                 {{"_id", "c"}, {"offer_expiration_time", kNow + 1}}}));
    SpecialOfferList ended = OffersToReport(offers, &clock);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0]->Id.ToString(), "a");
    EXPECT_EQ(ended[1]->Id.ToString(), "b");
    // The list returned shares its objects with `offers`, so the mark set here is seen by the next
    // call, which leaves only "b". Offer "c" ends a second later and is not due yet.
    ended[0]->Expiring = true;
    EXPECT_EQ(OffersToReport(offers, &clock).size(), 1u) << "a reported offer is not reported again";
}

} // namespace
} // namespace mirelon::boosters
