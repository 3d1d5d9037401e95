#include "features/products/warehouse/SellWarehouseProductNotification.h"
#include "features/products/warehouse/WarehouseWindow.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace mirelon::features {
namespace {

TEST(WarehouseSale, TheCountStaysWithinTheUnitsHeldAndTheTotalDoesNotWrap) {
    struct Case {
        const char* name;
        std::int64_t requested;
        std::int32_t stackCount;
        std::int32_t unitPrice;
        SellCountState expected;
    };
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {"one of three", 1, 3, 250, {1, 250, false, true, true}},
        {"all three", 3, 3, 250, {3, 750, true, false, true}},
        {"plus past the stack stops at it", 4, 3, 250, {3, 750, true, false, true}},
        {"minus below one stops at one", 0, 3, 250, {1, 250, false, true, true}},
        {"a single unit offers neither button", 1, 1, 250, {1, 250, false, false, true}},
        {"an empty stack sells nothing", 1, 0, 250, {0, 0, false, false, false}},
        {"a price below 0 pays nothing", 2, 2, -5, {2, 0, true, false, true}},
        {"large totals in 64 bits", big, big, big, {big, std::int64_t{big} * big, true, false, true}},
    };
    for (const Case& c : cases) {
        const SellCountState state = SellCountOf(c.requested, c.stackCount, c.unitPrice);
        EXPECT_EQ(state.Count, c.expected.Count) << c.name;
        EXPECT_EQ(state.Total, c.expected.Total) << c.name;
        EXPECT_EQ(state.MinusInteractable, c.expected.MinusInteractable) << c.name;
        EXPECT_EQ(state.PlusInteractable, c.expected.PlusInteractable) << c.name;
        EXPECT_EQ(state.SellInteractable, c.expected.SellInteractable) << c.name;
    }
}

TEST(WarehouseSale, OnlyWholeNumbersFromZeroUpAreTaken) {
    EXPECT_EQ(ParseSellCount("7"), std::optional<std::int64_t>(7));
    EXPECT_EQ(ParseSellCount("0"), std::optional<std::int64_t>(0));
    for (const char* text : {"", "-2", "x", "3x", " 3", "1.5", "99999999999999999999"}) {
        EXPECT_EQ(ParseSellCount(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(WarehouseSale, WhatACardTapOpens) {
    struct Case {
        const char* name;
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
    for (const Case& c : cases) {
        EXPECT_EQ(DecideWarehouseCardTap(c.query), c.expected) << c.name;
    }
}

} // namespace
} // namespace mirelon::features
