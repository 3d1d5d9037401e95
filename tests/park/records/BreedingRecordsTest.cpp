/*
 * Reads breeding slots and slot templates from JSON and checks their round trip, their cleaning
 * state and the prices worked out from them. Clock, wallet and constants are fakes, so the
 * expected numbers depend on nothing outside the test. The price cases sit on the borders where a
 * started hour or a missing level changes the result.
 */
#include "park/records/BreedingRecords.h"

#include "kernel/values/DateUtils.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/PaymentFakes.h"
#include "park/records/VOParkObject.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "support/FakeGameConstants.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace mirelon::park {
namespace {

// Cleaning ends below are offsets from this number of seconds, so Now + 1 means one second of
// cleaning left.
constexpr std::int64_t Now = 1800000000;

// The second function gives a zero time span, so the clock reads exactly Now however long a test
// runs.
kernel::DateUtils FixedClock() {
    return kernel::DateUtils([] { return kernel::UtcTime(std::chrono::seconds(Now)); },
                             [] { return kernel::TimeSpan(0); });
}

TEST(BreedingSlotRecord, ReadsARunningBreedingAndWritesTheSameKeysBack) {
    const auto slot = platform::json::ReadText<VOBreedingSlot>(R"({
        "_id": "65a000000000000000000001", "template_id": "breeding_slot_0",
        "current_breeding": {"breeding_time": 1800003600, "enclosure_id": "65a000000000000000000002",
            "female_id": "65a000000000000000000003", "male_id": "65a000000000000000000004",
            "breeding_info": 760873200, "variant_random": 412, "default_fodder_used": true,
            "used_premium_fodder_amount": 2, "baby_amount": 1, "bonus_chance": 5},
        "cleaning_time": null})");
    // This must be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(slot.CurrentBreeding);
    EXPECT_EQ(slot.CurrentBreeding->BreedingTime.ToLong(), 1800003600);
    EXPECT_EQ(slot.CurrentBreeding->MaleID, std::string_view("65a000000000000000000004"));
    EXPECT_EQ(slot.CurrentBreeding->Random, 760873200);
    EXPECT_TRUE(slot.CurrentBreeding->DefaultFodderUsed);
    EXPECT_EQ(slot.CurrentBreeding->UsedPremiumFodderAmount, 2);
    EXPECT_EQ(slot.CurrentBreeding->BonusChance, 5);
    // A null time reads as no time, not as time zero.
    EXPECT_FALSE(slot.CleaningTime);
    EXPECT_FALSE(slot.WaitingToFinish);

    // WaitingToFinish is a field of the record but must not appear as a key in the written text.
    const std::string written = platform::json::WriteText(slot);
    EXPECT_EQ(written.find("WaitingToFinish"), std::string::npos) << written;
    // Reading the written text back catches a key that is written under another name than the
    // reader looks for.
    const auto again = platform::json::ReadText<VOBreedingSlot>(written);
    ASSERT_TRUE(again.CurrentBreeding);
    EXPECT_EQ(again.CurrentBreeding->FemaleID, slot.CurrentBreeding->FemaleID);
    EXPECT_EQ(again.CurrentBreeding->VariantRandom, 412);

    // The opposite mix: no breeding, but a cleaning end that has to survive writing and reading.
    const auto idle = platform::json::ReadText<VOBreedingSlot>(
        R"({"_id": "65a000000000000000000001", "template_id": "t", "current_breeding": null, "cleaning_time": 5})");
    EXPECT_FALSE(idle.CurrentBreeding);
    EXPECT_EQ(
        platform::json::ReadText<VOBreedingSlot>(platform::json::WriteText(idle)).CleaningTime->ToLong(), 5);
}

TEST(BreedingSlotRecord, CleaningAndItsSkipPrice) {
    const kernel::DateUtils clock = FixedClock();
    testing::Wallet wallet;
    wallet.hourPrices["refresh_breeding_slot_base"] = 3;
    struct Case {
        std::optional<std::int64_t> cleaningEnd;
        bool cooling;
        std::uint32_t price;
    };
    // The price is started hours times 3, less 1, and at least 1. With no time left the sum would
    // be 0 - 1, so the floor gives 1.
    const Case cases[] = {
        {std::nullopt, false, 1},       // no cleaning
        {Now - 10, false, 1},           // over
        {Now, false, 1},                // ends this second
        {Now + 1, true, 2},             // 1 s: one started hour, 3 - 1
        {Now + 3 * 3600 + 1, true, 11}, // 3 h 1 s: four hours, 12 - 1
    };
    for (const Case& c : cases) {
        VOBreedingSlot slot;
        if (c.cleaningEnd) {
            slot.CleaningTime = kernel::EpochTime(*c.cleaningEnd);
        }
        EXPECT_EQ(slot.IsInCooldown(clock), c.cooling) << c.cleaningEnd.value_or(0);
        const server::VOPrice price = slot.GetSkipCooldownPrice(wallet, clock);
        EXPECT_EQ(price.Price(), c.price) << c.cleaningEnd.value_or(0);
        EXPECT_EQ(price.Currency(), server::Currency::Premium);
    }
}

TEST(BreedingSlotTemplate, UnlockPriceRisesByTheFactorPerMissingLevel) {
    const auto slotTemplate = platform::json::ReadText<VOBreedingSlotTemplate>(
        R"({"_id": "breeding_slot_2", "min_level": 20, "initially_unlocked": false,
            "unlock_price": {"price": 100, "Currency": 1}})");
    testing::FakeGameConstants constants;
    constants.factor = 15.9f; // truncated to 15
    // Level 17 lacks 3 of the 20 levels: 100 + 3 * 15 = 145. An untruncated factor would give
    // 147.7.
    EXPECT_EQ(slotTemplate.GetLevelAdjustetPrice(17, constants)->Price(), 145u);
    EXPECT_EQ(slotTemplate.GetLevelAdjustetPrice(17, constants)->Currency(), server::Currency::Premium);
    // From the minimum level on the plain price holds; being 15 levels above it earns no discount.
    EXPECT_EQ(slotTemplate.GetLevelAdjustetPrice(20, constants)->Price(), 100u);
    EXPECT_EQ(slotTemplate.GetLevelAdjustetPrice(35, constants)->Price(), 100u);
    // Without an unlock price the result is empty rather than a price of 0.
    const VOBreedingSlotTemplate free{"free", true, 0, std::nullopt};
    EXPECT_FALSE(free.GetLevelAdjustetPrice(1, constants));
}

TEST(BreedingSlotTemplate, HourBasedPriceNeverFallsBelowOne) {
    // 59 minutes are one started hour, 4 - 1 = 3; 61 minutes are two, 8 - 1 = 7.
    EXPECT_EQ(HourBasedPremiumPrice(4, 59 * 60), 3u);
    EXPECT_EQ(HourBasedPremiumPrice(4, 61 * 60), 7u);
    // No time or a zero hourly price would both end at 0 - 1, and the floor lifts them to 1.
    EXPECT_EQ(HourBasedPremiumPrice(4, 0), 1u);
    EXPECT_EQ(HourBasedPremiumPrice(0, 7200), 1u);
}

} // namespace
} // namespace mirelon::park
