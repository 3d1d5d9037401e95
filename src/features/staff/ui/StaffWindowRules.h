#pragma once

#include "park/records/EmployeeRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mirelon::features {

// Derived from the slot record on every redraw, never stored.
enum class EmployeeSlotState { Locked, Free, Occupied };
EmployeeSlotState SlotStateOf(const park::VOEmployeeSlot& slot);

// How a slot card draws the time left on a contract.
enum class ContractLabelTone { Expired, Red, Default };
ContractLabelTone ContractToneFor(std::int64_t remainingSeconds);

// The remaining contract seconds of a slot's team (never below 0); none when the slot has no
// team or the team has no contract time.
using SlotRemainingSeconds = std::function<std::optional<std::int64_t>(const park::VOEmployeeSlot&)>;

// The slot tab's list: the occupied slots by time left (missing times first), then the one free or
// locked slot with the lowest minimum level (a slot without template first); ties keep the stored
// order.
std::vector<park::VOEmployeeSlot>
OrderEmployeeSlots(const std::vector<park::VOEmployeeSlot>& slots,
                   const std::vector<park::VOEmployeeSlotTemplate>& templates,
                   const SlotRemainingSeconds& remaining);

// The expired-contracts list: occupied slots whose team has less than a day left, fewest seconds
// first, ties in stored order.
std::vector<park::VOEmployeeSlot> ExpiringEmployeeSlots(const std::vector<park::VOEmployeeSlot>& slots,
                                                        const SlotRemainingSeconds& remaining);

// Seven days of the listed teams' summed day prices; with two or more teams and a positive
// discount a the whole number at or below P + a * (P / -100), in single precision.
struct ExtendAllOffer {
    std::uint32_t Price = 0;
    bool Discounted = false;
};
ExtendAllOffer ExtendAllWeekOffer(std::int64_t summedPricePerDay, float discountPercent, std::size_t teams);

// The slot template a slot names, or null.
const park::VOEmployeeSlotTemplate*
FindSlotTemplate(const std::vector<park::VOEmployeeSlotTemplate>& templates,
                 const park::VOEmployeeSlot& slot);

// The locked slots the player may buy now (template level at or below the player's), by that
// level, ties in stored order; a slot without template is not offered.
std::vector<park::VOEmployeeSlot>
PurchasableEmployeeSlots(const std::vector<park::VOEmployeeSlot>& slots,
                         const std::vector<park::VOEmployeeSlotTemplate>& templates,
                         std::int32_t playerLevel);

} // namespace mirelon::features
