#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/json/Writer.h"
#include "server/commands/AbstractCommand.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class MongoIdGenerator;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class ParkObjectDataProvider;

// Places a new object: gives its record an id when it has none and tells the server its template,
// position and rotation. Lazy; the server's answer is only logged, a placement is never undone.
class CreateEntityCommand : public server::AbstractCommand {
public:
    explicit CreateEntityCommand(ParkObjectDataProvider& entity);

    std::string CommandName() const override { return _name; }

    template <class V> void VisitCommon(V& v) {
        v("prototype_id", _prototypeId);
        v("cell_x", _cellX);
        v("cell_y", _cellY);
        v("cell_z", _cellZ);
        v("scale", _scale);
        v("rotation", _rotation);
        v("forced_id", _forcedId);
        v("construction_id", _constructionId);
        if (_enclosureInstanceId) {
            v("enclosure_instance_id", *_enclosureInstanceId);
        }
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void OnRefused(const server::CommandResult& result) override;
    void PublishExecutionMessages() override;
    void WritePayload(platform::json::Writer& writer) override { VisitCommon(writer); }

public:
    // The answer of a placement whose object is gone meanwhile (a reload disposed its park) is
    // dropped with a log line: nothing of the object may be read then.
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    // Whether the object's module was let go by its entity since the command was made.
    bool EntityGone() const { return _tracked && _held.expired(); }

    // The id of the enclosure an object inside one is placed into.
    void SetEnclosureInstanceId(std::string id) { _enclosureInstanceId = std::move(id); }

    // Read only while the command is made, checked and executed; afterwards only through _held.
    ParkObjectDataProvider& _entity;
    kernel::MongoIdGenerator* _ids = nullptr;
    kernel::DateUtils* _clock = nullptr;

private:
    bool DropAnswer() const;

    std::weak_ptr<ParkObjectDataProvider> _held;
    bool _tracked; // false for a module on no entity's list, which is taken as it is
    std::string _name;
    std::string _prototypeId;
    std::int32_t _cellX = 0;
    std::int32_t _cellY = 0;
    std::int32_t _cellZ = 0;
    std::int32_t _scale = 1;
    std::int32_t _rotation = 0;
    std::string _forcedId;
    std::optional<kernel::MongoId> _constructionId;
    std::optional<std::string> _enclosureInstanceId;
};

// A placement of one item from a warehouse stack: restores what the stack's info kept, counts
// statistics and grants experience for never-placed items, and takes the item out of the stack.
// A missing or empty stack refuses the placement, so the warehouse never goes below zero.
class CreateEntityFromWarehouseCommand : public CreateEntityCommand {
public:
    // Without a stack, the first stack of the product that has no info.
    CreateEntityFromWarehouseCommand(const IPlaceableProduct& product, ParkObjectDataProvider& entity,
                                     IWarehouseStack* stack);

    template <class V> void VisitWarehouse(V& v) {
        v("user_product_id", _stackId);
        if (_finished) {
            v("finished", _finished);
        }
        v("client_time", _clientTime);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void WritePayload(platform::json::Writer& writer) override {
        VisitCommon(writer);
        VisitWarehouse(writer);
    }

    // The kind's steps before and after the warehouse step; xpCount is the stack's before it.
    virtual void BeforeWarehouseStep(std::int32_t /*xpCount*/) {}
    virtual void AfterWarehouseStep(std::int32_t /*xpCount*/) {}

    void IncrementStat(const std::string& name);
    kernel::UtcTime Now() const;
    // Restores the stage and upgrades a stack kept; a running upgrade restarts in full.
    void RestoreUpgrades(const WarehouseProductInfo& info);

    const IPlaceableProduct& _product;
    server::IProductManager* _productManager = nullptr;
    // Borrowed until the item is taken; cleared then, since the warehouse may drop an empty stack.
    IWarehouseStack* _stack = nullptr;
    // The stack's info as it was before the item was taken.
    std::optional<WarehouseProductInfo> _info;

private:
    kernel::MongoId _stackId;
    bool _finished = false;
    kernel::UtcTime _clientTime{};
};

class CreateGroundCommand : public CreateEntityFromWarehouseCommand {
public:
    using CreateEntityFromWarehouseCommand::CreateEntityFromWarehouseCommand;

protected:
    void BeforeWarehouseStep(std::int32_t xpCount) override;
};

class CreateDecorationCommand : public CreateEntityFromWarehouseCommand {
public:
    using CreateEntityFromWarehouseCommand::CreateEntityFromWarehouseCommand;

protected:
    void BeforeWarehouseStep(std::int32_t xpCount) override;
};

class CreateEnclosureCommand : public CreateEntityFromWarehouseCommand {
public:
    using CreateEntityFromWarehouseCommand::CreateEntityFromWarehouseCommand;

protected:
    void BeforeWarehouseStep(std::int32_t xpCount) override;
    void AfterWarehouseStep(std::int32_t xpCount) override;
};

class CreateBuildingCommand : public CreateEntityFromWarehouseCommand {
public:
    using CreateEntityFromWarehouseCommand::CreateEntityFromWarehouseCommand;

    template <class V> void VisitBuilding(V& v) {
        if (!_employeeSlotIds.empty()) {
            v("employee_slot_ids", _employeeSlotIds);
        }
        if (!_breedingSlotIds.empty()) {
            v("breeding_slot_ids", _breedingSlotIds);
        }
        v("client_duration", _constructionTime);
    }

protected:
    void BeforeWarehouseStep(std::int32_t xpCount) override;
    void AfterWarehouseStep(std::int32_t xpCount) override;
    void WritePayload(platform::json::Writer& writer) override {
        CreateEntityFromWarehouseCommand::WritePayload(writer);
        VisitBuilding(writer);
    }

private:
    std::vector<std::string> _employeeSlotIds;
    std::vector<std::string> _breedingSlotIds;
    std::int32_t _constructionTime = 0;
};

// The enclosure the object is placed into: the entity with the enclosure container at the
// object's cell in the shown park; none when there is none (or no park is shown).
std::shared_ptr<world::GameEntity> EnclosureAtCellOf(const world::GameEntity* object);

// The base of placements into an enclosure (the entity with the enclosure container at the
// object's cell): the enclosure's id travels as "enclosure_instance_id".
class CreateInEnclosureCommand : public CreateEntityFromWarehouseCommand {
public:
    CreateInEnclosureCommand(const IPlaceableProduct& product, ParkObjectDataProvider& entity,
                             std::shared_ptr<world::GameEntity> enclosure, IWarehouseStack* stack);

protected:
    // Refused without an enclosure, or one without a data provider or container.
    server::CommandResult ValidateExecution() const override;
    // Takes the placed entity into the enclosure's container.
    void RegisterInEnclosure();

    // Held weakly: the batch keeps the command until the server answers, the enclosure its contents.
    std::weak_ptr<world::GameEntity> _enclosure;
    std::string _enclosureInstanceId;
};

// An enclosure object (water hole, trough, toy, lair) placed into its enclosure. A first placement
// of anything but a trough fills its charges one frame later; two frames later the enclosure's
// animals walk up to it and cheer, through cells around it opened for that search only.
class CreateEnclosureObjectCommand : public CreateInEnclosureCommand {
public:
    using CreateInEnclosureCommand::CreateInEnclosureCommand;

    static constexpr const char* ChargeGainConstant = kernel::constkeys::EnclosureObjectChargeGain;

protected:
    void BeforeWarehouseStep(std::int32_t xpCount) override;
    void AfterWarehouseStep(std::int32_t xpCount) override;
};

// An animal placed into its enclosure: the toy stops playing and every animal there cheers; a
// stack's info restores level, age, cool-down and, for a frozen animal, the hatching timer. All of
// it runs before the warehouse step.
class CreateAnimalInEnclosureCommand : public CreateInEnclosureCommand {
public:
    using CreateInEnclosureCommand::CreateInEnclosureCommand;

    std::string CommandName() const override { return "createAnimalInEnclosure"; }

    template <class V> void VisitAnimal(V& v) {
        if (!_variantId.empty()) {
            v("variant_id", _variantId);
        }
        v("is_baby", _isBaby);
        v("gender", _gender);
    }

    static constexpr const char* NewAnimalSound = "family-group-yeah";

protected:
    void BeforeWarehouseStep(std::int32_t xpCount) override;
    void WritePayload(platform::json::Writer& writer) override {
        CreateEntityFromWarehouseCommand::WritePayload(writer);
        VisitAnimal(writer);
    }

private:
    std::string _variantId;
    bool _isBaby = false;
    std::string _gender;
};

} // namespace mirelon::park
