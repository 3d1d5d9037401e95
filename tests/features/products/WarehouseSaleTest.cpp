/*
 * Checks the rules behind selling or freeing warehouse stock with tables of cases. The first test
 * sends a start state and a requested count through WithSellCount or WithFreeCount and then
 * derives the buttons from the result, so the clamp and the buttons are tested as one chain. The
 * other two cover text typed as a count and what a tap on a card leads to. The tests share no
 * state, so they can run in any order.
 */
#include "features/products/warehouse/SellWarehouseProductNotification.h"
#include "features/products/warehouse/WarehouseWindow.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace mirelon::features {
namespace {

// Sold and freed units together never pass the stack: each count is clamped to what the other
// leaves, a product that is no animal frees nothing, and the buttons follow the room left.
TEST(WarehouseSale, SoldAndFreedUnitsTogetherStayWithinTheStack) {
    enum Change { Sell, Free };
    struct Case {
        const char* name;
        // The values read stack, sold, freed and whether the product is an animal: {3, 2, 1, true}
        // is a stack of three with no room left.
        SellFreeCounts start;
        Change change;
        // May lie below 0 or beyond the stack; clamping it is left to the function under test.
        std::int64_t requested;
        std::int32_t sell;
        std::int32_t free;
        SellFreeButtons buttons; // sell minus, sell plus, free minus, free plus, confirm
    };
    const Case cases[] = {
        {"nothing chosen yet", {3, 0, 0, true}, Sell, 0, 0, 0, {false, true, false, true, false}},
        {"two sold leave one to free", {3, 0, 0, true}, Sell, 2, 2, 0, {true, true, false, true, true}},
        {"freeing the last one", {3, 2, 0, true}, Free, 1, 2, 1, {true, false, true, false, true}},
        {"a second one to free stops at the room",
         {3, 2, 1, true},
         Free,
         2,
         2,
         1,
         {true, false, true, false, true}},
        {"typed 10 with one freed falls to 2",
         {3, 0, 1, true},
         Sell,
         10,
         2,
         1,
         {true, false, true, false, true}},
        {"minus below 0 stays at 0", {3, 0, 1, true}, Free, -1, 0, 0, {false, true, false, true, false}},
        {"freeing alone confirms", {3, 0, 0, true}, Free, 1, 0, 1, {false, true, true, true, true}},
        {"no animal: nothing to free", {3, 1, 0, false}, Free, 2, 1, 0, {true, true, false, false, true}},
        {"an empty stack", {0, 0, 0, true}, Sell, 1, 0, 0, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const SellFreeCounts counts =
            c.change == Sell ? WithSellCount(c.start, c.requested) : WithFreeCount(c.start, c.requested);
        EXPECT_EQ(counts.Sell, c.sell) << c.name;
        EXPECT_EQ(counts.Free, c.free) << c.name;
        // Also guards the table itself, since a row whose expected counts broke the rule would
        // fail here.
        EXPECT_LE(counts.Sell + counts.Free, counts.Stack) << c.name;
        // The buttons come from the clamped counts, not from the request: asking for 2 freed with
        // room for 1 ends at 1, and both plus buttons go off.
        const SellFreeButtons buttons = SellFreeButtonsOf(counts);
        EXPECT_EQ(buttons.SellMinus, c.buttons.SellMinus) << c.name;
        EXPECT_EQ(buttons.SellPlus, c.buttons.SellPlus) << c.name;
        EXPECT_EQ(buttons.FreeMinus, c.buttons.FreeMinus) << c.name;
        EXPECT_EQ(buttons.FreePlus, c.buttons.FreePlus) << c.name;
        EXPECT_EQ(buttons.Confirm, c.buttons.Confirm) << c.name;
    }
    // The braces widen one factor before the multiplication; two 32-bit factors would overflow,
    // while the product of about 4.6e18 still fits in 64 bits.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(SellFreeTotal(big, big), std::int64_t{big} * big) << "large totals in 64 bits";
    EXPECT_EQ(SellFreeTotal(-5, 2), 0) << "a price below 0 pays nothing";
}

TEST(WarehouseSale, OnlyWholeNumbersFromZeroUpAreTaken) {
    EXPECT_EQ(ParseSellCount("7"), std::optional<std::int64_t>(7));
    EXPECT_EQ(ParseSellCount("0"), std::optional<std::int64_t>(0));
    // The last text has 20 digits, more than 64 signed bits can hold, so overflow is refused like
    // any other bad text instead of being cut to the largest number.
    for (const char* text : {"", "-2", "x", "3x", " 3", "1.5", "99999999999999999999"}) {
        EXPECT_EQ(ParseSellCount(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(WarehouseSale, WhatACardTapOpens) {
    struct Case {
        const char* name;
        // In the rows the flags read staff, unsellable, frozen, selling unlocked, free slot,
        // building present.
        WarehouseCardTapQuery query;
        WarehouseCardTap expected;
    };
    const Case cases[] = {
        {"a sellable stack", {false, false, false, true, false, false}, WarehouseCardTap::SellPopup},
        {"selling locked", {false, false, false, false, false, false}, WarehouseCardTap::Nothing},
        {"a frozen animal", {false, false, true, true, false, false}, WarehouseCardTap::Nothing},
        {"unsellable", {false, true, false, true, false, false}, WarehouseCardTap::Nothing},
        {"staff with a free slot", {true, false, false, true, true, true}, WarehouseCardTap::HireEmployee},
        {"staff, building full",
         {true, false, false, true, false, true},
         WarehouseCardTap::NoFreeEmployeeSlot},
        {"staff, no building",
         {true, false, false, false, false, false},
         WarehouseCardTap::MissingEmployeeBuilding},
    };
    // The last staff row has selling locked and still expects MissingEmployeeBuilding, so the
    // staff decision must come before the sale lock.
    for (const Case& c : cases) {
        EXPECT_EQ(DecideWarehouseCardTap(c.query), c.expected) << c.name;
    }
}

} // namespace
} // namespace mirelon::features
