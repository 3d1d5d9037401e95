#pragma once

#include "park/records/SeamRecords.h"
#include "platform/json/EnumNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

struct VOUpgrade;

// Which fields of a stack's extra data are meaningful.
enum class ProductInfoType : std::int32_t {
    None = 0,
    BuildingUserProductInfo = 1,
    EnclosureUserProductInfo = 2,
    AnimalUserProductInfo = 3,
    DecorationUserProductInfo = 4,
    EnclosureObjectUserProductInfo = 5,
};

// The state a unit of a warehouse stack keeps of the object it was (an animal's level and youth, a
// building's upgrades and till, an enclosure's shape); units whose state differs sit in separate
// stacks. A placement restores it.
class WarehouseProductInfo {
public:
    // Out of line, so that the upgrade record need not be complete here.
    WarehouseProductInfo();
    WarehouseProductInfo(const WarehouseProductInfo&);
    WarehouseProductInfo(WarehouseProductInfo&&) noexcept;
    WarehouseProductInfo& operator=(const WarehouseProductInfo&);
    WarehouseProductInfo& operator=(WarehouseProductInfo&&) noexcept;
    ~WarehouseProductInfo();

    ProductInfoType Type = ProductInfoType::None;
    // Buildings and enclosures: finished when stored.
    bool Completed = false;
    // Animals.
    bool Frozen = false; // hatches through a construction timer
    bool Baby = false;
    std::int64_t AdultTimeLeft = 0;        // seconds
    std::int64_t BreedingCooldownLeft = 0; // seconds
    bool Shiny = false;
    // Enclosures with extensions: their unrotated shape as "cells" text, extensions and space.
    std::optional<std::string> Cells;
    std::int32_t Extensions = 0;
    std::int32_t Space = 0;
    // Buildings: the stage reached and the upgrade records (the running one without completion time).
    std::int32_t UpgradeStage = 0;
    std::optional<std::vector<VOUpgrade>> Upgrades;
    std::optional<park::StoreInfo> StoreInfo;
    std::optional<park::LotteryInfo> LotteryInfo;

    // A stored level of 1 or less reads, and from then on is stored, as 1.
    std::int32_t Level() const {
        if (_level <= 1) {
            _level = 1;
        }
        return _level;
    }
    void Level(std::int32_t value) { _level = value; }

    // Whether a unit described by `other` may join the stack that carries this data, by other's
    // kind. Animals also compare Shiny, so a shiny animal never joins a plain stack and loses it.
    // Buildings match only when neither side carries upgrades, a till or a chest state (an empty
    // upgrade list here counts as none); decorations and other kinds never match.
    bool Matches(const WarehouseProductInfo& other);

    template <class V> void Visit(V& v) {
        v("type", Type);
        v("completed", Completed);
        v("eisprinz", Frozen);
        v("is_baby", Baby);
        v("adult_time_left", AdultTimeLeft);
        v("breeding_cooldown_left", BreedingCooldownLeft);
        v("shiny", Shiny);
        v("level", _level);
        v("cells", Cells);
        v("Extensions", Extensions);
        v("Space", Space);
        v("upgrade_stage", UpgradeStage);
        v("upgrades", Upgrades);
        v("store_info", StoreInfo);
        v("lottery_info", LotteryInfo);
    }

private:
    // Raised in place when read, so a stored 0 goes back to the server as 1.
    mutable std::int32_t _level = 0;
};

// Two stacks' extra data match when both are none, or both exist and the stored one Matches the other.
bool InfosMatch(WarehouseProductInfo* stored, const WarehouseProductInfo* incoming);

} // namespace mirelon::park

template <> struct mirelon::platform::json::EnumNames<mirelon::park::ProductInfoType> {
    using N = mirelon::park::ProductInfoType;
    static constexpr EnumMember<N> Members[] = {
        {N::None, "None"},
        {N::BuildingUserProductInfo, "BuildingUserProductInfo"},
        {N::EnclosureUserProductInfo, "EnclosureUserProductInfo"},
        {N::AnimalUserProductInfo, "AnimalUserProductInfo"},
        {N::DecorationUserProductInfo, "DecorationUserProductInfo"},
        {N::EnclosureObjectUserProductInfo, "EnclosureObjectUserProductInfo"},
    };
};
