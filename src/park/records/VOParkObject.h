#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::server {
class IPaymentManager;
}
namespace mirelon::world {
class CellSet;
}

namespace mirelon::park {

struct ConstructionInfo;
struct VOBreedingSlot;
struct VOEmployeeSlot;

// One started upgrade of a placed object.
struct VOUpgrade {
    std::string UpgradeId;
    std::optional<kernel::EpochTime> CompletionTime;
    bool Finished = false;
    // Linked from UpgradeId by the data provider.
    std::optional<VOUpgradeTemplate> Template;

    template <class V> void Visit(V& v) {
        v("upgrade_id", UpgradeId);
        v("completion_time", CompletionTime);
        v("Finished", Finished);
        v("Template", Template);
    }
};

class IVOParkObject {
public:
    virtual ~IVOParkObject() = default;
    virtual std::int32_t cell_x() const = 0;
    virtual std::int32_t cell_y() const = 0;
    virtual bool flipped() const = 0;
    virtual const kernel::MongoId& Id() const = 0;
    virtual std::optional<std::string> TemplateId() const = 0;
};

// An object with a construction timer; none while it is not under construction.
class IConstructionData {
public:
    virtual ~IConstructionData() = default;
    virtual const std::optional<kernel::EpochTime>& CompletionTime() const = 0;
    virtual void CompletionTime(std::optional<kernel::EpochTime> value) = 0;
};

class IEntranceConnectionData {
public:
    virtual ~IEntranceConnectionData() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual bool ConnectedToEntrance() const = 0;
    virtual void ConnectedToEntrance(bool value) = 0;
};

// The fields every placed object has. Kinds add theirs after these in Visit.
class VOParkObject : public IVOParkObject {
public:
    kernel::MongoId InstanceId;
    std::int32_t CellX = 0;
    std::int32_t CellY = 0;
    std::int32_t Rotation = 0;
    bool Flipped = false;
    std::int32_t UpgradeStage = 0;
    std::vector<VOUpgrade> Upgrades;

    template <class V> void Visit(V& v) {
        v("_id", InstanceId);
        v("cell_x", CellX);
        v("cell_y", CellY);
        v("Rotation", Rotation);
        v("flipped", Flipped);
        v("upgrade_stage", UpgradeStage);
        v("Upgrades", Upgrades);
    }

    std::int32_t cell_x() const override { return CellX; }
    std::int32_t cell_y() const override { return CellY; }
    bool flipped() const override { return Flipped; }
    virtual void flipped(bool value) { Flipped = value; }
    const kernel::MongoId& Id() const override { return InstanceId; }
    // "0" for an object of no kind.
    std::optional<std::string> TemplateId() const override { return std::string("0"); }
    // Whether this object counts as an instance of the product that builds `info` (null: a
    // product that builds nothing). An empty object id matches every object.
    virtual bool MatchesWithProduct(const ConstructionInfo* info, std::int32_t minLevel) const;
};

class VOGround : public VOParkObject {
public:
    std::string GroundId;
    // One of the entrance path tiles the client lays in a park without them (VOPark); these have
    // no id until the server knows them. Not part of the record's JSON.
    bool DefaultEntranceTile = false;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("ground_id", GroundId);
    }
    std::optional<std::string> TemplateId() const override { return GroundId; }
};

class VOEnclosure : public VOParkObject, public IConstructionData, public IEntranceConnectionData {
public:
    std::string enclosure_id;
    // The shape as text (see EnclosureCells); empty until the client writes it.
    std::string cells;
    std::int32_t Space = 0;
    std::int32_t Extensions = 0;
    bool IsConnectedToEntrance = false;
    std::optional<kernel::EpochTime> FoodTime;
    std::optional<kernel::EpochTime> CareTime;
    std::optional<kernel::EpochTime> PlayTime;
    std::optional<kernel::EpochTime> Completion;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("enclosure_id", enclosure_id);
        v("cells", cells);
        v("Space", Space);
        v("Extensions", Extensions);
        v("connected_to_entrance", IsConnectedToEntrance);
        v("food_time", FoodTime);
        v("care_time", CareTime);
        v("play_time", PlayTime);
        v("completion_time", Completion);
    }

    std::optional<std::string> TemplateId() const override { return enclosure_id; }
    const kernel::MongoId& Id() const override { return InstanceId; }
    const std::optional<kernel::EpochTime>& CompletionTime() const override { return Completion; }
    void CompletionTime(std::optional<kernel::EpochTime> value) override { Completion = std::move(value); }
    bool ConnectedToEntrance() const override { return IsConnectedToEntrance; }
    void ConnectedToEntrance(bool value) override { IsConnectedToEntrance = value; }

    // The shape in "cells"; the definition's footprint when "cells" is empty, and also when it is
    // malformed, which is logged with the enclosure's id.
    world::CellSet LocalCells(const world::CellSet& definitionFootprint) const;
    // Writes the shape as "cells"; throws world::CellSetFormatError, changing nothing, for a shape
    // the compact form cannot hold.
    void SetLocalCells(const world::CellSet& shape);
};

// Copied, moved and destroyed out of line, so that this header needs the slot records only
// declared.
class VOBuilding : public VOParkObject, public IConstructionData, public IEntranceConnectionData {
public:
    VOBuilding();
    VOBuilding(const VOBuilding& other);
    VOBuilding(VOBuilding&& other) noexcept;
    VOBuilding& operator=(const VOBuilding& other);
    VOBuilding& operator=(VOBuilding&& other) noexcept;
    ~VOBuilding() override;

    std::string BuildingId;
    bool IsConnectedToEntrance = false;
    std::optional<park::StoreInfo> StoreInfo;
    std::optional<park::LotteryInfo> LotteryInfo;
    std::optional<kernel::EpochTime> Completion;
    std::optional<park::TicketOfficeInfo> TicketOfficeInfo;
    std::int32_t CurrentWaste = 0;
    std::vector<VOEmployeeSlot> EmployeeSlots;
    std::vector<VOBreedingSlot> BreedingSlots;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("building_id", BuildingId);
        v("connected_to_entrance", IsConnectedToEntrance);
        v("store_info", StoreInfo);
        v("lottery_info", LotteryInfo);
        v("completion_time", Completion);
        v("ticket_office_info", TicketOfficeInfo);
        v("current_waste", CurrentWaste);
        v("employee_slots", EmployeeSlots);
        v("breeding_slots", BreedingSlots);
    }

    std::optional<std::string> TemplateId() const override { return BuildingId; }
    const kernel::MongoId& Id() const override { return InstanceId; }
    const std::optional<kernel::EpochTime>& CompletionTime() const override { return Completion; }
    void CompletionTime(std::optional<kernel::EpochTime> value) override { Completion = std::move(value); }
    bool ConnectedToEntrance() const override { return IsConnectedToEntrance; }
    void ConnectedToEntrance(bool value) override { IsConnectedToEntrance = value; }
};

class VODecoration : public VOParkObject {
public:
    std::string decoration_id;
    std::optional<kernel::EpochTime> WaterTime;
    std::optional<kernel::EpochTime> EventCurrencyDropTime;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("decoration_id", decoration_id);
        v("water_time", WaterTime);
        v("event_currency_drop_time", EventCurrencyDropTime);
    }
    std::optional<std::string> TemplateId() const override { return decoration_id; }
};

class VOEnclosureDecoration : public VOParkObject {
public:
    std::string EnclosureDecorationId;
    std::string EnclosureInstanceId;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("enclosure_deco_id", EnclosureDecorationId);
        v("enclosure_instance_id", EnclosureInstanceId);
    }
    std::optional<std::string> TemplateId() const override { return EnclosureDecorationId; }
};

class VOEnclosureObject : public VOParkObject {
public:
    std::string EnclosureInstanceId;
    std::int32_t Charges = 0;
    kernel::MongoId EnclosureObjectId;
    std::int32_t Xp = 0;
    std::int32_t XpFactor = 0;
    std::string ChargedAnimal;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("enclosure_instance_id", EnclosureInstanceId);
        v("Charges", Charges);
        v("enclosure_object_id", EnclosureObjectId);
        v("Xp", Xp);
        v("xp_factor", XpFactor);
        v("charged_animal_id", ChargedAnimal);
    }
    // None while the object names no template.
    std::optional<std::string> TemplateId() const override;
};

class VOAnimal : public VOParkObject, public IConstructionData {
public:
    std::string animal_id;
    std::string EnclosureInstanceId;
    std::optional<kernel::EpochTime> Completion;
    std::int32_t Level = 0;
    std::string Gender;
    std::optional<kernel::EpochTime> AdultTime;
    bool AdultRewardGranted = false;
    std::optional<kernel::EpochTime> BreedingCooldown;
    std::optional<std::int32_t> AdultTimeExtended;
    // Absent and empty differ: a product's variant is compared as it is.
    std::optional<std::string> VariantId;
    bool Shiny = false;

    template <class V> void Visit(V& v) {
        VOParkObject::Visit(v);
        v("animal_id", animal_id);
        v("enclosure_instance_id", EnclosureInstanceId);
        v("completion_time", Completion);
        v("level", Level);
        v("gender", Gender);
        v("adult_time", AdultTime);
        v("adult_reward_granted", AdultRewardGranted);
        v("breeding_cooldown", BreedingCooldown);
        v("adult_time_extended", AdultTimeExtended);
        v("variant_id", VariantId);
        v("shiny", Shiny);
    }

    std::optional<std::string> TemplateId() const override { return animal_id; }
    const std::optional<kernel::EpochTime>& CompletionTime() const override { return Completion; }
    void CompletionTime(std::optional<kernel::EpochTime> value) override { Completion = std::move(value); }

    bool MatchesWithProduct(const ConstructionInfo* info, std::int32_t minLevel) const override;
    bool IsCoolingDown(const kernel::DateUtils& clock) const;
    // The premium price of ending the cool-down now: base × started hours − 1, at least 1, with base
    // the buy option "refresh_animal_base" (0 when the server gave none). Asked while cooling down.
    server::VOPrice GetSkipCooldownPrice(const server::IPaymentManager& payments,
                                         const kernel::DateUtils& clock) const;
    VOAnimal Clone() const { return *this; }
};

} // namespace mirelon::park
