/*
 * Decides whether a unit's extra data may join an existing warehouse stack. InfosMatch settles the
 * cases where one side or both have no data and passes two present records to Matches, which takes
 * the fields to compare from the kind of the incoming one.
 */
#include "park/records/WarehouseProductInfo.h"

#include "park/records/VOParkObject.h"

namespace mirelon::park {

// Defaulted after the VOParkObject.h include, because copying or destroying the upgrade vector
// needs the complete record type.
WarehouseProductInfo::WarehouseProductInfo() = default;
WarehouseProductInfo::WarehouseProductInfo(const WarehouseProductInfo&) = default;
WarehouseProductInfo::WarehouseProductInfo(WarehouseProductInfo&&) noexcept = default;
WarehouseProductInfo& WarehouseProductInfo::operator=(const WarehouseProductInfo&) = default;
WarehouseProductInfo& WarehouseProductInfo::operator=(WarehouseProductInfo&&) noexcept = default;
WarehouseProductInfo::~WarehouseProductInfo() = default;

bool WarehouseProductInfo::Matches(const WarehouseProductInfo& other) {
    switch (other.Type) {
    case ProductInfoType::AnimalUserProductInfo:
        if (Frozen != other.Frozen || Baby != other.Baby ||
            BreedingCooldownLeft != other.BreedingCooldownLeft || AdultTimeLeft != other.AdultTimeLeft ||
            Shiny != other.Shiny) {
            return false;
        }
        // Level() raises both sides to at least 1 first, so stored levels 0 and 1 compare as
        // equal.
        return Level() == other.Level();
    case ProductInfoType::EnclosureUserProductInfo:
        return Completed == other.Completed && Cells == other.Cells;
    case ProductInfoType::BuildingUserProductInfo: {
        // This changes the stored side, so a later Visit sees no list instead of an empty one. An
        // empty list in other is left alone and still counts as upgrades.
        if (Upgrades && Upgrades->empty()) {
            Upgrades.reset();
        }
        // State is never shared between two stacks, so only the data itself, or data without
        // any, is the same on both sides.
        const bool self = this == &other;
        const bool noUpgrades = self || (!Upgrades && !other.Upgrades);
        const bool noStore = self || (!StoreInfo && !other.StoreInfo);
        const bool noLottery = self || (!LotteryInfo && !other.LotteryInfo);
        return Completed == other.Completed && noUpgrades && noStore && noLottery;
    }
    default:
        return false;
    }
}

bool InfosMatch(WarehouseProductInfo* stored, const WarehouseProductInfo* incoming) {
    if (stored == nullptr || incoming == nullptr) {
        return stored == nullptr && incoming == nullptr;
    }
    return stored->Matches(*incoming);
}

} // namespace mirelon::park
