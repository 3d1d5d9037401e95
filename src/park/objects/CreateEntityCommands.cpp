#include "park/objects/CreateEntityCommands.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "platform/core/Log.h"
#include "platform/json/EnumNames.h"
#include "server/account/IStatistics.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <cctype>

namespace mirelon::park {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <class E> std::string LowerName(E value) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return Lower(std::string(member.name));
        }
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

bool HasId(const VOParkObject& data) {
    return !data.InstanceId.IsNull() && !data.InstanceId.Value()->empty();
}

template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

// --- CreateEntityCommand ---

CreateEntityCommand::CreateEntityCommand(ParkObjectDataProvider& entity)
    : _entity(entity), _name(entity.CreateAction()) {
    _ids = Service<kernel::MongoIdGenerator>();
    _clock = Service<kernel::DateUtils>();
}

server::CommandResult CreateEntityCommand::ValidateExecution() const {
    if (!HasId(_entity.Data()) && _ids == nullptr) {
        return server::CommandResult::Refused("no id generator for a new " + _entity.TemplateName());
    }
    return server::CommandResult::Passed();
}

void CreateEntityCommand::ExecuteCommand() {
    VOParkObject& data = _entity.Data();
    if (!HasId(data)) {
        data.InstanceId = _ids->CreateNew();
    }
    _prototypeId = _entity.Template().Id;
    _cellX = data.CellX;
    _cellY = data.CellY;
    const world::GameEntity* owner = _entity.Owner();
    const std::int32_t rotation =
        owner != nullptr && owner->Spatial() != nullptr ? owner->Spatial()->Rotation() : data.Rotation;
    _rotation = std::abs(rotation);
    _forcedId = data.InstanceId.ToString();
}

void CreateEntityCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("Placement of " + _entity.TemplateId() + " refused: " + result.Reason());
}

void CreateEntityCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    world::GameEntityPtr owner;
    if (world::GameEntity* entity = _entity.Owner()) {
        owner = entity->shared_from_this();
    }
    _messageBus->Publish(world::EntityBuiltMessage(shared_from_this(), owner));
}

// --- CreateEntityFromWarehouseCommand ---

CreateEntityFromWarehouseCommand::CreateEntityFromWarehouseCommand(const IPlaceableProduct& product,
                                                                   ParkObjectDataProvider& entity,
                                                                   IWarehouseStack* stack)
    : CreateEntityCommand(entity), _product(product), _stack(stack) {
    _productManager = Service<server::IProductManager>();
    if (_stack == nullptr && _productManager != nullptr) {
        _stack = dynamic_cast<IWarehouseStack*>(
            _productManager->GetWarehouseProductByTemplateId(product.Id(), nullptr, false, true));
    }
}

server::CommandResult CreateEntityFromWarehouseCommand::ValidateExecution() const {
    if (_productManager == nullptr) {
        return server::CommandResult::Refused("no warehouse to place " + _entity.TemplateId() + " from");
    }
    if (_stack == nullptr) {
        return server::CommandResult::Refused("no warehouse stack of " + _entity.TemplateId());
    }
    if (_stack->Count() < 1) {
        return server::CommandResult::Refused("warehouse stack " + _stack->Id().ToString() + " of " +
                                              _entity.TemplateId() + " is empty");
    }
    return CreateEntityCommand::ValidateExecution();
}

void CreateEntityFromWarehouseCommand::IncrementStat(const std::string& name) {
    if (_statistics != nullptr) {
        _statistics->IncrementStat(name, 1);
    }
}

kernel::UtcTime CreateEntityFromWarehouseCommand::Now() const {
    return _clock != nullptr ? _clock->MirelonDateTimeUtcNow() : kernel::UtcTime{};
}

void CreateEntityFromWarehouseCommand::RestoreUpgrades(const WarehouseProductInfo& info) {
    if (info.Upgrades.empty()) {
        return;
    }
    _entity.Data().UpgradeStage = info.UpgradeStage;
    _entity.OverrideUpgrades(info.Upgrades);
    if (VOUpgrade* running = _entity.GetCurrentUpgrade()) {
        const std::int32_t duration = running->Template ? running->Template->UpgradeDuration : 0;
        running->CompletionTime = kernel::EpochTime(Now() + std::chrono::seconds(duration));
    }
}

void CreateEntityFromWarehouseCommand::ExecuteCommand() {
    // Read before the item leaves the stack: an item that still counted as new earns its reward.
    const std::int32_t xpCount = _stack->XpCount();
    BeforeWarehouseStep(xpCount);

    CreateEntityCommand::ExecuteCommand();
    if (xpCount > 0) {
        if (auto* grant = Service<IPlacementXpGrant>()) {
            grant->GrantXp(_product.PlacementXp(),
                           world::Cell::GetCell(_entity.Data().CellX, _entity.Data().CellY));
        }
        IncrementStat(_entity.Template().Id + "_built");
    }
    // The warehouse may drop a stack it has emptied: keep what the kinds read before taking the item.
    _stackId = _stack->Id();
    if (const WarehouseProductInfo* info = _stack->Info()) {
        _info = *info;
    }
    _finished = _info && _info->Completed;
    _stack = nullptr;
    _productManager->RemoveWarehouseProduct(_stackId, 1, true);
    _clientTime = Now();

    AfterWarehouseStep(xpCount);
}

// --- kinds ---

void CreateGroundCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    if (xpCount > 0) {
        IncrementStat("ground_built");
    }
}

void CreateDecorationCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VODecorationTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VODecoration&>(_entity.Data());
    if (xpCount > 0) {
        IncrementStat("decoration_" + LowerName(templ.subtype) + "_built");
        IncrementStat("decoration_built");
    }
    if (templ.type == world::DecorationType::PLANT()) {
        record.WaterTime = kernel::EpochTime(Now() + std::chrono::seconds(templ.water_duration));
    }
    record.decoration_id = templ.Id;
}

void CreateEnclosureCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOEnclosureTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOEnclosure&>(_entity.Data());
    if (xpCount > 0) {
        IncrementStat("enclosure_built");
    }
    record.enclosure_id = templ.Id;
    record.Space = templ.Space;
}

void CreateEnclosureCommand::AfterWarehouseStep(std::int32_t /*xpCount*/) {
    auto& record = dynamic_cast<VOEnclosure&>(_entity.Data());
    if (_info && _info->Completed) {
        record.Completion.reset();
        return;
    }
    if (world::GameEntity* owner = _entity.Owner()) {
        if (auto* construction = owner->GetModule<IConstructionModule>()) {
            construction->StartConstruction();
        }
    }
}

void CreateBuildingCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOBuildingTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOBuilding&>(_entity.Data());
    if (xpCount > 0) {
        IncrementStat("building_type_" + Lower(templ.BuildingType.TypeString()) + "_built");
        IncrementStat("building_built");
    }
    record.BuildingId = templ.Id;
}

void CreateBuildingCommand::AfterWarehouseStep(std::int32_t /*xpCount*/) {
    auto& record = dynamic_cast<VOBuilding&>(_entity.Data());
    if (_info) {
        if (_info->Completed) {
            record.Completion.reset();
        }
        RestoreUpgrades(*_info);
    }
    if (!_info || !_info->Completed) {
        if (world::GameEntity* owner = _entity.Owner()) {
            if (auto* construction = owner->GetModule<IConstructionModule>()) {
                _constructionTime = construction->StartConstruction();
            }
        }
    }
    for (const VOEmployeeSlot& slot : record.EmployeeSlots) {
        _employeeSlotIds.push_back(slot.Id.ToString());
    }
    for (const VOBreedingSlot& slot : record.BreedingSlots) {
        _breedingSlotIds.push_back(slot.BreedingSlotID.ToString());
    }
}

CreateEnclosureObjectCommand::CreateEnclosureObjectCommand(const IPlaceableProduct& product,
                                                           ParkObjectDataProvider& entity,
                                                           std::string enclosureInstanceId,
                                                           IWarehouseStack* stack)
    : CreateEntityFromWarehouseCommand(product, entity, stack),
      _enclosureInstanceId(std::move(enclosureInstanceId)) {
    SetEnclosureInstanceId(_enclosureInstanceId);
}

server::CommandResult CreateEnclosureObjectCommand::ValidateExecution() const {
    if (_enclosureInstanceId.empty()) {
        return server::CommandResult::Refused("enclosure object " + _entity.TemplateId() +
                                              " stands in no enclosure");
    }
    return CreateEntityFromWarehouseCommand::ValidateExecution();
}

void CreateEnclosureObjectCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOEnclosureObjectTemplate&>(_entity.Template());
    auto& record = dynamic_cast<VOEnclosureObject&>(_entity.Data());
    if (xpCount > 0) {
        const std::string type = LowerName(templ.Type);
        IncrementStat("enclosure_object_" + type + "_built");
        IncrementStat("enclosure_object_" + templ.AllowedEnclosureType + "_built");
        IncrementStat("enclosure_object_" + templ.AllowedEnclosureType + "_" + type + "_built");
        IncrementStat("enclosure_object_built");
    }
    record.EnclosureObjectId = kernel::MongoId(templ.Id);
}

void CreateEnclosureObjectCommand::AfterWarehouseStep(std::int32_t /*xpCount*/) {
    auto& record = dynamic_cast<VOEnclosureObject&>(_entity.Data());
    record.EnclosureInstanceId = _enclosureInstanceId;
    if (_info) {
        RestoreUpgrades(*_info);
    }
}

} // namespace mirelon::park
