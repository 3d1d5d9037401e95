/*
 * Checks the plain rules behind the staff windows on values built in memory: slot card order,
 * contract label tone, teams close to expiry, the price of extending all for a week, and which
 * slots a player can buy. Time left is handed in as a function, so no clock, manager or window
 * takes part. Slot lists are compared as short ids, which checks content and order at once.
 */
#include "features/staff/ui/StaffWindowRules.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

park::VOEmployeeSlot Slot(const std::string& id, const std::string& team, bool unlocked,
                          const std::string& templ) {
    park::VOEmployeeSlot slot;
    slot.Id = kernel::MongoId(id);
    slot.EmployeeTeamId = team;
    slot.Unlocked = unlocked;
    slot.TemplateId = templ;
    return slot;
}

park::VOEmployeeSlotTemplate SlotTemplate(const std::string& id, std::int32_t minLevel) {
    park::VOEmployeeSlotTemplate templ;
    templ.SlotId = id;
    templ.MinLevel = minLevel;
    return templ;
}

// The ids in these tests share their first 22 characters, so the last two, such as "a2", name a
// slot. An id text shorter than 22 would make substr throw.
std::vector<std::string> Ids(const std::vector<park::VOEmployeeSlot>& slots) {
    std::vector<std::string> ids;
    for (const park::VOEmployeeSlot& slot : slots) {
        ids.push_back(slot.Id.ToString().substr(22));
    }
    return ids;
}

// Seconds left per team id; a team missing from the map has no contract time.
SlotRemainingSeconds Remaining(std::map<std::string, std::int64_t> left) {
    // The map is captured by value, so the function outlives this call. An unlisted team gives
    // nullopt, which the rules treat differently from 0 seconds.
    return [left](const park::VOEmployeeSlot& slot) -> std::optional<std::int64_t> {
        const auto found = left.find(slot.EmployeeTeamId);
        return found == left.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    };
}

// The levels stand out of order, so a rule that went by position in this list instead of by
// MinLevel would fail below.
const std::vector<park::VOEmployeeSlotTemplate> kTemplates = {SlotTemplate("s1", 1), SlotTemplate("s5", 5),
                                                              SlotTemplate("s3", 3)};

TEST(StaffWindowRulesTest, TheSlotTabShowsOccupiedSlotsByTimeLeftAfterTheLowestOpenSlot) {
    struct Case {
        const char* name;
        std::vector<park::VOEmployeeSlot> slots;
        std::vector<std::string> shown;
    };
    // In the second case the open slots have levels 5, 5 and 3: the locked b4 wins the front
    // place, b1 and b3 are dropped, and the occupied b2 follows. In the first, a3 and a4 tie at 5
    // seconds and stay ahead of a1 with 90000.
    const Case cases[] = {
        {"all occupied, a team without contract time first, ties in stored order",
         {Slot("5000000000000000000000a1", "t_long", true, "s1"),
          Slot("5000000000000000000000a2", "t_none", true, "s1"),
          Slot("5000000000000000000000a3", "t_short", true, "s1"),
          Slot("5000000000000000000000a4", "t_short2", true, "s1")},
         {"a2", "a3", "a4", "a1"}},
        {"two free and a locked slot of a lower level: only the locked one, in front",
         {Slot("5000000000000000000000b1", "", true, "s5"),
          Slot("5000000000000000000000b2", "t_long", true, "s1"),
          Slot("5000000000000000000000b3", "", true, "s5"),
          Slot("5000000000000000000000b4", "", false, "s3")},
         {"b4", "b2"}},
        {"an open slot without template goes first among the open ones",
         {Slot("5000000000000000000000c1", "", false, "s1"),
          Slot("5000000000000000000000c2", "", true, "unknown")},
         {"c2"}},
        {"no slots", {}, {}},
    };
    const SlotRemainingSeconds remaining = Remaining({{"t_long", 90000}, {"t_short", 5}, {"t_short2", 5}});
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(OrderEmployeeSlots(c.slots, kTemplates, remaining)), c.shown) << c.name;
    }
}

TEST(StaffWindowRulesTest, TheContractLabelTurnsRedBelowADayAndReadsExpiredAtZero) {
    // A day is 86400 seconds: one second less is already red, the full day is not.
    const std::pair<std::int64_t, ContractLabelTone> cases[] = {{0, ContractLabelTone::Expired},
                                                                {1, ContractLabelTone::Red},
                                                                {86399, ContractLabelTone::Red},
                                                                {86400, ContractLabelTone::Default}};
    for (const auto& [left, tone] : cases) {
        EXPECT_EQ(ContractToneFor(left), tone) << left;
    }
}

TEST(StaffWindowRulesTest, TheExpiredListHoldsTeamsUnderADayFewestSecondsFirst) {
    const std::vector<park::VOEmployeeSlot> slots = {Slot("5000000000000000000000d1", "t_day", true, "s1"),
                                                     Slot("5000000000000000000000d2", "t_almost", true, "s1"),
                                                     Slot("5000000000000000000000d3", "", true, "s1"),
                                                     Slot("5000000000000000000000d4", "t_gone", true, "s1"),
                                                     Slot("5000000000000000000000d5", "t_none", true, "s1")};
    // d1 has exactly a day and stays out, as do d3 without a team and d5 without contract time. A
    // missing time excludes a team here, though it puts the team first in the slot order above.
    const auto listed =
        ExpiringEmployeeSlots(slots, Remaining({{"t_day", 86400}, {"t_almost", 86399}, {"t_gone", 0}}));
    EXPECT_EQ(Ids(listed), (std::vector<std::string>{"d4", "d2"}));
}

TEST(StaffWindowRulesTest, ExtendingAllForAWeekIsDiscountedOnlyForTwoOrMoreTeams) {
    struct Case {
        std::int64_t perDay;
        float discount;
        std::size_t teams;
        std::uint32_t price;
        bool badge;
    };
    // 30 a day for 7 days is 210, less 10 percent 189. One team pays the full 70 despite the set
    // discount. The badge follows discount and team count, not the price: the last offer costs 0
    // and still carries it.
    const Case cases[] = {
        {30, 10, 2, 189, true}, {30, 0, 2, 210, false}, {10, 10, 1, 70, false}, {0, 10, 2, 0, true}};
    for (const Case& c : cases) {
        const ExtendAllOffer offer = ExtendAllWeekOffer(c.perDay, c.discount, c.teams);
        EXPECT_EQ(offer.Price, c.price) << c.perDay << " " << c.discount << " " << c.teams;
        EXPECT_EQ(offer.Discounted, c.badge) << c.perDay << " " << c.discount << " " << c.teams;
    }
}

TEST(StaffWindowRulesTest, OnlyLockedSlotsUpToThePlayersLevelCanBeBoughtLowestLevelFirst) {
    const std::vector<park::VOEmployeeSlot> slots = {Slot("5000000000000000000000e1", "", false, "s5"),
                                                     Slot("5000000000000000000000e2", "", true, "s1"),
                                                     Slot("5000000000000000000000e3", "", false, "s3"),
                                                     Slot("5000000000000000000000e4", "", false, "unknown"),
                                                     Slot("5000000000000000000000e5", "", false, "s1")};
    // e2 is already unlocked. e4 has an unknown template, which rules it out instead of counting
    // as level 0, as the empty list for level 0 confirms.
    EXPECT_EQ(Ids(PurchasableEmployeeSlots(slots, kTemplates, 5)),
              (std::vector<std::string>{"e5", "e3", "e1"}));
    EXPECT_EQ(Ids(PurchasableEmployeeSlots(slots, kTemplates, 4)), (std::vector<std::string>{"e5", "e3"}));
    EXPECT_TRUE(PurchasableEmployeeSlots(slots, kTemplates, 0).empty());
}

} // namespace
} // namespace mirelon::features
