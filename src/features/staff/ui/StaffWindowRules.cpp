/*
 * Sorts, filters and prices employee slots for the staff windows, with no state kept between
 * calls. Contract time comes in through a callback, so the rules need neither a manager nor a
 * clock. The list functions sort pointers into the caller's vector and then copy the slots out, so
 * a result stays valid when the source changes, and slots with equal keys keep the caller's order.
 */
#include "features/staff/ui/StaffWindowRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirelon::features {

namespace {
constexpr std::int64_t SecondsPerDay = 86400;
}

// The lock is tested first, so a locked slot counts as Locked even if it carries a team id.
EmployeeSlotState SlotStateOf(const park::VOEmployeeSlot& slot) {
    if (!slot.Unlocked) {
        return EmployeeSlotState::Locked;
    }
    return slot.EmployeeTeamId.empty() ? EmployeeSlotState::Free : EmployeeSlotState::Occupied;
}

// 0 or less is Expired, 1 to 86399 is Red, and exactly one day is already Default.
ContractLabelTone ContractToneFor(std::int64_t remainingSeconds) {
    if (remainingSeconds < 1) {
        return ContractLabelTone::Expired;
    }
    return remainingSeconds < SecondsPerDay ? ContractLabelTone::Red : ContractLabelTone::Default;
}

const park::VOEmployeeSlotTemplate*
FindSlotTemplate(const std::vector<park::VOEmployeeSlotTemplate>& templates,
                 const park::VOEmployeeSlot& slot) {
    for (const park::VOEmployeeSlotTemplate& templ : templates) {
        if (templ.SlotId == slot.TemplateId) {
            // Points into the caller's vector and is valid only as long as that vector is
            // unchanged.
            return &templ;
        }
    }
    return nullptr;
}

std::vector<park::VOEmployeeSlot>
OrderEmployeeSlots(const std::vector<park::VOEmployeeSlot>& slots,
                   const std::vector<park::VOEmployeeSlotTemplate>& templates,
                   const SlotRemainingSeconds& remaining) {
    struct Keyed {
        std::int64_t key;
        const park::VOEmployeeSlot* slot;
    };
    std::vector<Keyed> occupied;
    std::vector<Keyed> open;
    for (const park::VOEmployeeSlot& slot : slots) {
        // Splits by team id alone, so free and locked slots compete for the single open place.
        if (!slot.EmployeeTeamId.empty()) {
            const std::optional<std::int64_t> left = remaining ? remaining(slot) : std::nullopt;
            // An unknown time or template gets the smallest key and so sorts first in its group.
            occupied.push_back({left ? *left : std::numeric_limits<std::int64_t>::min(), &slot});
        } else {
            const park::VOEmployeeSlotTemplate* templ = FindSlotTemplate(templates, slot);
            open.push_back(
                {templ != nullptr ? templ->MinLevel : std::numeric_limits<std::int64_t>::min(), &slot});
        }
    }
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    std::stable_sort(occupied.begin(), occupied.end(), byKey);
    std::stable_sort(open.begin(), open.end(), byKey);
    std::vector<park::VOEmployeeSlot> list;
    // With open slots of level 5 and 3 and teams with 7200 and 600 seconds left, the list is level
    // 3, 600, 7200; the level 5 slot is left out.
    if (!open.empty()) {
        list.push_back(*open.front().slot);
    }
    for (const Keyed& k : occupied) {
        list.push_back(*k.slot);
    }
    return list;
}

std::vector<park::VOEmployeeSlot> ExpiringEmployeeSlots(const std::vector<park::VOEmployeeSlot>& slots,
                                                        const SlotRemainingSeconds& remaining) {
    std::vector<std::pair<std::int64_t, const park::VOEmployeeSlot*>> listed;
    for (const park::VOEmployeeSlot& slot : slots) {
        if (slot.EmployeeTeamId.empty() || !remaining) {
            continue;
        }
        // Takes contracts already run out as well, since their time is below a day too. Unlike in
        // OrderEmployeeSlots, a slot of unknown time is dropped.
        if (const std::optional<std::int64_t> left = remaining(slot); left && *left < SecondsPerDay) {
            listed.emplace_back(*left, &slot);
        }
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<park::VOEmployeeSlot> list;
    for (const auto& [left, slot] : listed) {
        list.push_back(*slot);
    }
    return list;
}

ExtendAllOffer ExtendAllWeekOffer(std::int64_t summedPricePerDay, float discountPercent, std::size_t teams) {
    const std::int64_t week = summedPricePerDay * 7;
    ExtendAllOffer offer{static_cast<std::uint32_t>(std::max<std::int64_t>(0, week)), false};
    // The discount needs at least two teams. A sum of 300 a day makes 2100 a week; at 10 percent,
    // 2100 + 10 * -21 gives 1890. Fractions are rounded down, and a discount above 100 percent
    // ends at 0.
    if (discountPercent > 0.0f && teams >= 2) {
        const auto price = static_cast<float>(week);
        offer.Price = static_cast<std::uint32_t>(
            std::max(0.0f, std::floor(price + discountPercent * (price / -100.0f))));
        offer.Discounted = true;
    }
    return offer;
}

std::vector<park::VOEmployeeSlot>
PurchasableEmployeeSlots(const std::vector<park::VOEmployeeSlot>& slots,
                         const std::vector<park::VOEmployeeSlotTemplate>& templates,
                         std::int32_t playerLevel) {
    std::vector<std::pair<std::int32_t, const park::VOEmployeeSlot*>> listed;
    for (const park::VOEmployeeSlot& slot : slots) {
        const park::VOEmployeeSlotTemplate* templ =
            slot.Unlocked ? nullptr : FindSlotTemplate(templates, slot);
        // A slot without a template is not offered, as its level can't be checked.
        if (templ != nullptr && templ->MinLevel <= playerLevel) {
            listed.emplace_back(templ->MinLevel, &slot);
        }
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<park::VOEmployeeSlot> list;
    for (const auto& [level, slot] : listed) {
        list.push_back(*slot);
    }
    return list;
}

} // namespace mirelon::features
