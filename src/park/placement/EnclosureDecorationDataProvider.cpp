/*
 * Links a decoration to the enclosure around it, through a weak entity reference and an instance
 * id in the record, and builds the commands that place, update and remove it. Placing finds the
 * enclosure at the decoration's cell and hands it to CreateEnclosureDecorationCommand, which
 * checks it, lets the base take the item from the warehouse, then writes the id into the record
 * and registers the decoration with the container. Removing unregisters it from that container
 * before the base builds its command. The weak reference and the record's id are set separately,
 * and FindEnclosureEntity rebuilds the first from the second.
 */
#include "park/placement/EnclosureDecorationDataProvider.h"

#include "park/placement/UpdateEntityCommands.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <stdexcept>

namespace mirelon::park {

namespace {

// Changes the ASCII letters A to Z only, whatever the locale; all other bytes stay as they are.
// "Big_Cats" becomes "big_cats".
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

EnclosureDecorationDataProvider::EnclosureDecorationDataProvider(VOEnclosureDecorationTemplate& templ,
                                                                 VOEnclosureDecoration& data)
    : ParkObjectDataProvider(templ, data, world::GameEntityTypes::ENCLOSURE_DECORATIONS(),
                             {CreateActionName, UpdateActionName, RemoveActionName}),
      _template(templ), _record(data) {}

// lock() also gives null once a former enclosure entity has been destroyed, so a later call looks
// the id up again instead of keeping a dead reference.
void EnclosureDecorationDataProvider::FindEnclosureEntity(const world::IEntityManager& entities) {
    if (_enclosureEntity.lock() != nullptr || _record.EnclosureInstanceId.empty()) {
        return;
    }
    _enclosureEntity = entities.GetGameEntityWithId(_record.EnclosureInstanceId);
}

std::optional<std::string> EnclosureDecorationDataProvider::EnclosureInstanceId() const {
    if (_record.EnclosureInstanceId.empty()) {
        return std::nullopt;
    }
    return _record.EnclosureInstanceId;
}

// No id is stored as an empty string, which EnclosureInstanceId() turns back into nullopt, so an
// empty id and a missing one mean the same.
void EnclosureDecorationDataProvider::SetEnclosureInstanceId(std::optional<std::string> id) {
    _record.EnclosureInstanceId = id.value_or(std::string());
}

world::Cell EnclosureDecorationDataProvider::ClosestCell(world::Cell) const {
    throw std::logic_error("ClosestCell is not implemented for enclosure decorations");
}

void EnclosureDecorationDataProvider::Dispose() {
    if (_disposed) {
        return;
    }
    // Only the entity reference goes; the record keeps its enclosure id.
    _enclosureEntity.reset();
    _disposed = true;
}

std::shared_ptr<server::AbstractCommand>
EnclosureDecorationDataProvider::CreateEntityCommand(const IPlaceableProduct& product,
                                                     IWarehouseStack* stack) {
    // A null enclosure is passed on: the command is still built, and its ValidateExecution gives
    // the refusal with a reason.
    const world::GameEntityPtr enclosure = EnclosureAtCellOf(Owner());
    return std::make_shared<CreateEnclosureDecorationCommand>(product, *this, enclosure, stack);
}

std::shared_ptr<server::AbstractCommand> EnclosureDecorationDataProvider::UpdateEntityCommand() {
    return std::make_shared<UpdateEnclosureMemberCommand>(
        UpdateActionName, *this, UpdateEnclosureMemberCommand::Member::EnclosureDecoration);
}

std::shared_ptr<server::AbstractCommand>
EnclosureDecorationDataProvider::RemoveEntityCommand(RemovalCallback callback,
                                                     std::optional<std::string> /*variantId*/) {
    // Goes by the live reference, not the record's id. With no enclosure set, or one already
    // destroyed, there is nothing to unregister and the base's removal is built directly.
    const world::GameEntityPtr enclosure = EnclosureEntity();
    world::GameEntity* owner = Owner();
    if (enclosure != nullptr && owner != nullptr) {
        if (auto* container = enclosure->GetModule<world::IEnclosureContainerModule>()) {
            container->UnregisterContainedEntity(owner->shared_from_this());
        }
    }
    return ParkObjectDataProvider::RemoveEntityCommand(std::move(callback), std::nullopt);
}

CreateEnclosureDecorationCommand::CreateEnclosureDecorationCommand(const IPlaceableProduct& product,
                                                                   EnclosureDecorationDataProvider& deco,
                                                                   world::GameEntityPtr enclosure,
                                                                   IWarehouseStack* stack)
    : CreateEntityFromWarehouseCommand(product, deco, stack), _deco(deco), _enclosure(std::move(enclosure)) {
    // The setter called here is the one the command inherits, not the data provider's method of
    // the same name. The record itself gets the id in AfterWarehouseStep, from the copy kept in
    // _enclosureInstanceId.
    if (_enclosure != nullptr && _enclosure->Data() != nullptr) {
        _enclosureInstanceId = _enclosure->Data()->Id();
        SetEnclosureInstanceId(_enclosureInstanceId);
    }
}

// AfterWarehouseStep uses the enclosure and its container module without testing either, so this
// check has to stay ahead of the base's.
server::CommandResult CreateEnclosureDecorationCommand::ValidateExecution() const {
    if (_enclosure == nullptr || !_enclosure->HasModule<world::IEnclosureContainerModule>()) {
        return server::CommandResult::Refused("enclosure decoration " + _deco.TemplateId() +
                                              " stands in no enclosure");
    }
    return CreateEntityFromWarehouseCommand::ValidateExecution();
}

void CreateEnclosureDecorationCommand::BeforeWarehouseStep(std::int32_t xpCount) {
    auto& templ = dynamic_cast<VOEnclosureDecorationTemplate&>(_deco.Template());
    // Statistics count only placements that still earn experience, so an item put back and placed
    // again adds nothing. An allowed type "Savanna" raises "enclosure_deco_savanna_built" and the
    // overall "enclosure_deco_built".
    if (xpCount > 0) {
        IncrementStat("enclosure_deco_" + Lower(templ.allowed_enclosure_type) + "_built");
        IncrementStat("enclosure_deco_built");
    }
    dynamic_cast<VOEnclosureDecoration&>(_deco.Data()).EnclosureDecorationId = templ.Id;
}

void CreateEnclosureDecorationCommand::AfterWarehouseStep(std::int32_t /*xpCount*/) {
    dynamic_cast<VOEnclosureDecoration&>(_deco.Data()).EnclosureInstanceId = _enclosureInstanceId;
    // Without an owner entity the record still gets its enclosure id, but there is nothing to
    // register with the container.
    if (world::GameEntity* owner = _deco.Owner()) {
        _enclosure->GetModule<world::IEnclosureContainerModule>()->RegisterContainedEntity(
            owner->shared_from_this());
    }
}

std::string EnclosureDecorationDataProvider::AllowedEnclosureType() const {
    return _template.allowed_enclosure_type;
}

std::int32_t EnclosureDecorationDataProvider::Popularity() const {
    return _template.popularity;
}

std::int32_t EnclosureDecorationDataProvider::NeededSpace() const {
    return _template.needed_space;
}

} // namespace mirelon::park
