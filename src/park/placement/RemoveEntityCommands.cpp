/*
 * Returns placed objects to the warehouse, singly, as a bulldozer selection or as a path tile
 * swapped for another, and commits bulldozer moves. Every return is first tested by
 * CheckReturnable and then carried out by TakeIntoWarehouse, which relies on that test and
 * disposes the object's entity. Whatever is needed later, such as the stack, popularity and centre
 * cell, therefore travels in a WarehouseReturn, from which the popularity text and the callback
 * are fed. Services come from the service locator, and a missing one leads to a refusal or a
 * skipped step.
 */
#include "park/placement/RemoveEntityCommands.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/account/IStatistics.h"
#include "server/wallet/Currency.h"
#include "server/wallet/VOPrice.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementRoles.h"

namespace mirelon::park {

namespace {

// Null when there is no locator at all, so callers test one pointer for both a missing locator and
// a missing service.
template <class T> T* FromLocator() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// An object without the module and a module with nothing to keep give the same empty result, which
// TakeIntoWarehouse passes on as a null info.
std::optional<WarehouseProductInfo> InfoOf(const world::GameEntity& entity) {
    const auto* provider = entity.GetModule<IWarehouseInfoProvider>();
    return provider != nullptr ? provider->GetWarehouseProductInfo() : std::nullopt;
}

// Establishes what TakeIntoWarehouse dereferences untested: the warehouse, the owner entity and
// the product. The same variant must be given to both, or the product found here says nothing
// about the one looked up there. The warehouse is tested first because the product lookup runs on
// it.
server::CommandResult CheckReturnable(const ParkObjectDataProvider& provider,
                                      const IWarehouseReturns* warehouse,
                                      const std::optional<std::string>& variantId) {
    if (warehouse == nullptr) {
        return server::CommandResult::Refused("no warehouse to take the object back");
    }
    if (provider.Owner() == nullptr) {
        return server::CommandResult::Refused("the object " + IdText(provider.Data().InstanceId) +
                                              " stands nowhere");
    }
    if (warehouse->GetProductByObjectTemplateId(provider.TemplateId(), variantId) == nullptr) {
        return server::CommandResult::Refused("no product places " + provider.TemplateId());
    }
    return server::CommandResult::Passed();
}

// The removal steps shared by single and multiple removals. The provider is disposed with its
// entity, so everything needed afterwards is taken first.
WarehouseReturn TakeIntoWarehouse(ParkObjectDataProvider& provider,
                                  const std::optional<std::string>& variantId, IWarehouseReturns& warehouse,
                                  kernel::IMessageBus* bus, kernel::SenderRef sender) {
    world::GameEntity& owner = *provider.Owner();
    // Holds the entity alive through the message and RemoveEntity, so that the owner reference
    // stays valid until the end.
    const world::GameEntityPtr entity = owner.shared_from_this();
    const server::IProduct& product =
        *warehouse.GetProductByObjectTemplateId(provider.TemplateId(), variantId);
    const std::optional<WarehouseProductInfo> info = InfoOf(owner);

    WarehouseReturn result;
    result.Stack = warehouse.AddWarehouseProduct(product.Id(), 1, false, info ? &*info : nullptr);
    // Without a stack, StackId stays at its default value, which RemoveMultipleCommand reports as
    // empty text.
    if (result.Stack != nullptr) {
        result.StackId = result.Stack->Id();
    }
    result.Popularity = TemplatePopularity(provider.Template());
    if (owner.Spatial() != nullptr) {
        result.CentreCell = owner.Spatial()->OccupiedCells().CenterCell();
    }
    // Announced before the removal, so that listeners receive an entity that is still in its
    // entity manager.
    if (bus != nullptr) {
        bus->Publish(world::EntityRemovingMessage(sender, entity));
    }
    owner.EntityManager().RemoveEntity(entity, false);
    return result;
}

// A popularity of 25 appears as "-25" in opaque red over the cell the object stood on. Zero or
// less shows nothing, so kinds without popularity leave silently.
void ShowPopularityLoss(const WarehouseReturn& removed, kernel::IMessageBus* bus, kernel::SenderRef sender) {
    if (bus == nullptr || removed.Popularity <= 0) {
        return;
    }
    bus->Publish(ShowTextEffectMessageMessage(sender, "-" + std::to_string(removed.Popularity), {1, 0, 0, 1},
                                              removed.CentreCell, "visitor_big", true));
}

} // namespace

// The kinds are told apart by casting, so a new template kind with popularity needs its own branch
// here; otherwise it counts as 0 and its removal shows no loss.
std::int32_t TemplatePopularity(const VOParkObjectTemplate& templ) {
    if (const auto* animal = dynamic_cast<const VOAnimalTemplate*>(&templ)) {
        return animal->Popularity;
    }
    if (const auto* decoration = dynamic_cast<const VODecorationTemplate*>(&templ)) {
        return decoration->popularity;
    }
    if (const auto* enclosureDecoration = dynamic_cast<const VOEnclosureDecorationTemplate*>(&templ)) {
        return enclosureDecoration->popularity;
    }
    return 0;
}

// One object.

RemoveEntityCommand::RemoveEntityCommand(std::string name, ParkObjectDataProvider& dataProvider,
                                         Callback callback, std::optional<std::string> variantId)
    : _name(std::move(name)), _dataProvider(dataProvider), _warehouse(FromLocator<IWarehouseReturns>()),
      _callback(std::move(callback)), _variantId(std::move(variantId)) {}

server::CommandResult RemoveEntityCommand::ValidateExecution() const {
    return CheckReturnable(_dataProvider, _warehouse, _variantId);
}

void RemoveEntityCommand::ExecuteCommand() {
    // Copied as text before the return, because the provider goes with its entity while Visit
    // still has to write the id.
    _instanceId = IdText(_dataProvider.Data().InstanceId);
    _return = TakeIntoWarehouse(_dataProvider, _variantId, *_warehouse, _messageBus, shared_from_this());
}

void RemoveEntityCommand::PublishExecutionMessages() {
    ShowPopularityLoss(_return, _messageBus, shared_from_this());
}

// Works from _return alone, as the data provider may no longer be touched after ExecuteCommand. An
// empty callback is allowed and simply ends the routine.
platform::Routine RemoveEntityCommand::PlayExecutionEffects() {
    co_await platform::EndOfFrame();
    if (_callback) {
        _callback(_return.Stack, _return.CentreCell);
    }
}

RemoveGroundCommand::RemoveGroundCommand(std::string name, ParkObjectDataProvider& dataProvider,
                                         Callback callback)
    : RemoveEntityCommand(std::move(name), dataProvider, std::move(callback)) {
    _batchType = BatchType::Instant;
}

// The bulldozer.

namespace {

// A selection of 12 objects costs 12 Fuel, an empty one 0.
std::unique_ptr<server::IBasePrice> FuelFor(std::size_t objects) {
    return std::make_unique<server::VOPrice>(static_cast<std::uint32_t>(objects), server::Currency::Fuel);
}

} // namespace

// The price is worked out from entities.size() before the sequence is moved into _entities, since
// base classes are initialised before members.
MoveMultipleCommand::MoveMultipleCommand(world::EntitySequence entities, world::Cell offset)
    : BasePaymentRequest(FuelFor(entities.size()), 1), _entities(std::move(entities)), _offset(offset) {}

void MoveMultipleCommand::ExecutePaidCommand() {
    for (const world::GameEntityPtr& entity : _entities) {
        if (auto* placeable = entity->GetModule<world::IPlaceableModule>()) {
            placeable->PlacementCommit();
        }
        if (auto* provider = entity->GetModule<ParkObjectDataProvider>()) {
            provider->CommitUpdate(false);
        }
        entity->SetCurrentState(world::GameEntityState::Default);
        if (_messageBus != nullptr && entity->Spatial() != nullptr) {
            // Read after PlacementCommit and taken as the new cell; the offset leads back to the
            // old one. An entity now at (12, 8) with offset (-4, 0) is announced as moved from (8,
            // 8) to (12, 8).
            const world::Cell cell = entity->Spatial()->GetCell();
            _messageBus->Publish(
                world::EntityMovedMessage(shared_from_this(), entity, cell.Translated(_offset), cell));
        }
    }
}

// The price covers the whole selection, while only entities that are decorations with a data
// provider are kept for removal. Five selected objects with three decorations among them cost 5
// Fuel and return three items.
RemoveMultipleCommand::RemoveMultipleCommand(const world::EntitySequence& entities)
    : BasePaymentRequest(FuelFor(entities.size()), 1) {
    for (const world::GameEntityPtr& entity : entities) {
        auto* provider = entity->GetModule<ParkObjectDataProvider>();
        if (provider != nullptr && entity->HasModule<world::IDecorationDataProvider>()) {
            _decos.push_back(provider);
        }
    }
}

void RemoveMultipleCommand::ExecutePaidCommand() {
    _decoForCommand.clear();
    _groundsForCommand.clear();
    auto* warehouse = FromLocator<IWarehouseReturns>();
    for (ParkObjectDataProvider* deco : _decos) {
        // The price is paid already: a decoration that cannot go back is skipped, not the rest.
        const server::CommandResult check = CheckReturnable(*deco, warehouse, std::nullopt);
        if (!check.Ok()) {
            platform::EngineLog::Warning("removeMultiple skips " + IdText(deco->Data().InstanceId) + ": " +
                                         check.Reason());
            continue;
        }
        // Needed as the map key after TakeIntoWarehouse has disposed the provider, so it is copied
        // first.
        const std::string id = IdText(deco->Data().InstanceId);
        _returns.push_back(
            TakeIntoWarehouse(*deco, std::nullopt, *warehouse, _messageBus, shared_from_this()));
        // Maps the removed object's instance id to the id of the stack that took it, or to empty
        // text when no stack came back.
        _decoForCommand[id] =
            _returns.back().StackId.IsNull() ? std::string() : _returns.back().StackId.ToString();
    }
}

// Shows one text for each decoration actually returned; those skipped during execution have no
// entry in _returns.
void RemoveMultipleCommand::PublishExecutionMessages() {
    for (const WarehouseReturn& removed : _returns) {
        ShowPopularityLoss(removed, _messageBus, shared_from_this());
    }
}

// Path tiles exchanged.

namespace {

// Product ids follow from template ids by prefix: "path_sand" gives "product_path_sand".
kernel::MongoId ProductOfTemplate(const std::string& templateId) {
    return kernel::MongoId("product_" + templateId);
}

} // namespace

// The stack for the new tile is looked up once, here. Without a product manager it stays null and
// ValidateExecution refuses.
ReplaceGroundCommand::ReplaceGroundCommand(ParkObjectDataProvider& newPath, ParkObjectDataProvider& oldPath)
    : _newPath(newPath), _oldPath(oldPath), _productManager(FromLocator<server::IProductManager>()),
      _warehouse(FromLocator<IWarehouseReturns>()) {
    if (_productManager != nullptr) {
        _newWarehouseProduct = _productManager->GetWarehouseProductByTemplateId(
            ProductOfTemplate(_newPath.TemplateId()), nullptr, false, true);
    }
}

server::CommandResult ReplaceGroundCommand::ValidateExecution() const {
    if (_productManager == nullptr) {
        return server::CommandResult::Refused("no warehouse");
    }
    // An empty stack would go below zero.
    if (_newWarehouseProduct == nullptr || _newWarehouseProduct->Count() <= 0) {
        return server::CommandResult::Refused("no item of " + _newPath.TemplateId() + " in the warehouse");
    }
    // A generator is needed only when neither tile has an id. ExecuteCommand calls it without a
    // test in exactly that case, so both conditions must stay in step.
    if (_newPath.Data().InstanceId.IsNull() && _oldPath.Data().InstanceId.IsNull() &&
        FromLocator<kernel::MongoIdGenerator>() == nullptr) {
        return server::CommandResult::Refused("no id for the new tile");
    }
    return CheckReturnable(_oldPath, _warehouse, std::nullopt);
}

void ReplaceGroundCommand::ExecuteCommand() {
    VOParkObject& record = _newPath.Data();
    // An id the new tile already has is kept; otherwise it takes over the old tile's, and only
    // when both are null is one created. This comes before the built message, so listeners see a
    // tile with its id.
    if (record.InstanceId.IsNull()) {
        record.InstanceId = !_oldPath.Data().InstanceId.IsNull()
                                ? _oldPath.Data().InstanceId
                                : FromLocator<kernel::MongoIdGenerator>()->CreateNew();
    }
    // These copies are what Visit writes. They are taken now because the stack pointer is cleared
    // and the old tile disposed further down.
    _oldInstanceId = IdText(_oldPath.Data().InstanceId);
    _newTemplateId = _newPath.TemplateId();
    _newStackId = _newWarehouseProduct->Id();

    world::GameEntity* newTile = _newPath.Owner();
    if (newTile != nullptr && _messageBus != nullptr) {
        _messageBus->Publish(world::EntityBuiltMessage(shared_from_this(), newTile->shared_from_this()));
    }
    // Only a never-placed item earns placement experience and counts.
    const auto* stack = dynamic_cast<const IWarehouseStack*>(_newWarehouseProduct);
    // The experience count has to be read before the item leaves the stack below. A stack that is
    // no IWarehouseStack earns nothing and is not counted.
    if (stack != nullptr && stack->XpCount() > 0) {
        const auto* product = _warehouse != nullptr
                                  ? dynamic_cast<const IPlaceableProduct*>(
                                        _warehouse->GetProductByObjectTemplateId(_newTemplateId, {}))
                                  : nullptr;
        auto* xp = FromLocator<IPlacementXpGrant>();
        if (product != nullptr && xp != nullptr) {
            xp->GrantXp(product->PlacementXp(), world::Cell::GetCell(record.CellX, record.CellY));
        }
        // Counted even when no product or experience service was found: a template "path_sand"
        // raises "path_sand_built".
        if (_statistics != nullptr) {
            _statistics->IncrementStat(_newTemplateId + "_built", 1);
        }
    }
    _productManager->RemoveWarehouseProduct(_newStackId, 1, true);
    // Cleared so that the stack is not used after its item was taken out; from here on only
    // _newStackId stands for it.
    _newWarehouseProduct = nullptr;

    // Comes last because it disposes the old tile, whose id the new record may have taken over
    // above. ValidateExecution has already checked the old tile with the same empty variant.
    const WarehouseReturn old =
        TakeIntoWarehouse(_oldPath, std::nullopt, *_warehouse, _messageBus, shared_from_this());
    _oldStackId = old.StackId;
}

} // namespace mirelon::park
