/*
 * Holds the placement rules for enclosures, for the preview blocks that extend them, and for what
 * stands inside them. Enclosures and previews test each of their cells against the park: entrance
 * strip, paths, locked cells and blocking entities. Objects, decorations and animals first look up
 * the enclosure under their cells and then leave the remaining rules to its container. Full checks
 * return the offending cells, while the AnyInvalidCellsAt probes answer yes or no for a possible
 * position. On commit, contents record the enclosure they stand in, and a later move compares
 * against that record.
 */
#include "world/factories/placement/EnclosurePlaceableModules.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/IPlacementEnvironment.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IAgentModule.h"
#include "world/seams/IEnclosureObjectNeedModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <stdexcept>

namespace mirelon::world {

namespace {

// An entity without a construction module counts as finished.
bool IsUnderConstruction(const GameEntity& entity) {
    const auto* construction = entity.GetModule<IConstructionStateModule>();
    return construction != nullptr && construction->UnderConstruction();
}

// No entity, no data or no id yet all become nullopt, so callers can compare and store the result
// without handling an exception.
std::optional<std::string> DataId(const GameEntityPtr& entity) {
    if (entity == nullptr || entity->Data() == nullptr) {
        return std::nullopt;
    }
    // An enclosure still being placed has no id yet.
    try {
        return entity->Data()->Id();
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace

// Enclosures.

namespace {

// What lives in an enclosure, also while its kind's data module is a stand-in that only names the
// kind.
bool IsEnclosureContent(const GameEntity& entity) {
    if (entity.HasModule<IEnclosureObjectDataProvider>() ||
        entity.HasModule<IEnclosureDecorationDataProvider>()) {
        return true;
    }
    const IParkObjectDataProvider* data = entity.Data();
    if (data == nullptr) {
        return false;
    }
    // The fallback compares the data's template name with the type strings of the kinds, which
    // recognises contents that lack the specific data modules tested above.
    const std::string kind = data->TemplateName();
    return kind == GameEntityTypes::ENCLOSURE_OBJECTS().TypeString() ||
           kind == GameEntityTypes::ENCLOSURE_DECORATIONS().TypeString() ||
           kind == GameEntityTypes::ANIMALS().TypeString();
}

} // namespace

// Passes over the enclosure itself, its possible contents and walking characters; whatever else
// stands on the cell blocks. Without the self test an enclosure could not shift by one cell,
// because its old and new cells overlap.
bool EnclosurePlaceableModule::BlockerAt(Cell cell) const {
    for (const GameEntityPtr& other : Entity().EntityManager().GetNonGroundEntitiesAt(cell, false)) {
        if (other.get() == &Entity() || IsEnclosureContent(*other) || other->HasModule<IAgentModule>()) {
            continue;
        }
        return true;
    }
    return false;
}

// Checks the whole footprint and also the terrain, which the single-cell probe below doesn't test.
std::vector<Cell> EnclosurePlaceableModule::FindInvalidCells() {
    std::vector<Cell> invalid;
    for (const Cell cell : GetOccupiedCells()) {
        if (OnEntranceStrip(cell) || OwnParkPathAt(cell) || !Unlocked(cell) || BlockerAt(cell) ||
            TerrainInvalid(cell)) {
            invalid.push_back(cell);
        }
    }
    return invalid;
}

// The animal flag is unused because BlockerAt ignores walking characters in any case.
bool EnclosurePlaceableModule::AnyInvalidCellsAt(Cell cell, bool) {
    return OnEntranceStrip(cell) || OwnParkPathAt(cell) || !Unlocked(cell) || BlockerAt(cell);
}

// Extension previews.

EnclosureExtensionPlaceableModule::EnclosureExtensionPlaceableModule(GameEntity& entity,
                                                                     std::string enclosureType,
                                                                     PlacementContext context)
    : GenericEntityPlaceableModule(entity, context), _enclosureType(std::move(enclosureType)) {}

// Stricter than BlockerAt: enclosures and their contents block a preview too, and only the preview
// itself and walking characters are passed over.
bool EnclosureExtensionPlaceableModule::CellInvalid(Cell cell) const {
    if (OnEntranceStrip(cell) || OwnParkPathAt(cell) || !Unlocked(cell)) {
        return true;
    }
    const IEntityManager* own = Context().Environment.OwnEntityManager();
    // Without an own-park manager there is nothing to search for blockers, so the cell passes once
    // the tests above have.
    if (own == nullptr) {
        return false;
    }
    for (const GameEntityPtr& other : own->GetNonGroundEntitiesAt(cell, false)) {
        if (other.get() != &Entity() && !other->HasModule<IAgentModule>()) {
            return true;
        }
    }
    return false;
}

std::vector<Cell> EnclosureExtensionPlaceableModule::FindInvalidCells() {
    std::vector<Cell> invalid;
    for (const Cell cell : GetOccupiedCells()) {
        if (CellInvalid(cell)) {
            invalid.push_back(cell);
        }
    }
    return invalid;
}

bool EnclosureExtensionPlaceableModule::AnyInvalidCellsAt(Cell cell, bool) {
    return CellInvalid(cell);
}

// What lives inside an enclosure.

std::vector<Cell> EnclosureContentPlaceableModule::CurrentCells() const {
    const CellSet cells = GetOccupiedCells();
    return std::vector<Cell>(cells.begin(), cells.end());
}

std::string EnclosureContentPlaceableModule::AllowedEnclosureType() const {
    const auto* member = Entity().GetModule<IObjectInEnclosureModule>();
    return member != nullptr ? member->AllowedEnclosureType() : std::string();
}

// Stops at the first container, so contents lying across two enclosures are judged against one of
// them; the cells outside its inner area then fail in ProbeMovedCells. Container points to a
// module of Owner, so the two belong together. An empty cell list gives an empty result.
EnclosureUnder EnclosureContentPlaceableModule::FindEnclosureUnder(const std::vector<Cell>& cells) const {
    for (const Cell cell : cells) {
        for (const GameEntityPtr& other : Entity().EntityManager().GetNonGroundEntitiesAt(cell, false)) {
            if (auto* container = other->GetModule<IEnclosureContainerModule>()) {
                return EnclosureUnder{other, container, IsUnderConstruction(*other)};
            }
        }
    }
    return {};
}

EnclosureUnder EnclosureContentPlaceableModule::ProbeMovedCells(Cell cell, bool animalBlocks,
                                                                bool& invalid) const {
    const std::vector<Cell> moved = MovedCells(cell);
    EnclosureUnder enclosure = FindEnclosureUnder(moved);
    // Starts as refused, so every early return below reports an invalid position without setting
    // the flag again. The enclosure may be returned on refusal as well, so callers must go by
    // invalid and not by the returned value.
    invalid = true;
    if (!enclosure || enclosure.UnderConstruction) {
        return enclosure;
    }
    const CellSet& inner = enclosure.Container->GetInnerCells();
    for (const Cell at : moved) {
        if (OwnParkPathAt(at) || !inner.Contains(at)) {
            return enclosure;
        }
        for (const GameEntityPtr& other : Entity().EntityManager().GetNonGroundEntitiesAt(at, false)) {
            // The entity itself is skipped so that it can move by less than its own size, and the
            // enclosure is skipped because it covers the very cells being probed. Animals are
            // skipped unless the caller asks for them to block.
            if (other.get() == &Entity() || other->HasModule<IEnclosureContainerModule>() ||
                (!animalBlocks && other->HasModule<IAnimalDataProvider>())) {
                continue;
            }
            return enclosure;
        }
    }
    // Reached only with a finished enclosure and all moved cells passing, which is why callers may
    // dereference Container once invalid is false.
    invalid = false;
    return enclosure;
}

GameEntityPtr EnclosureContentPlaceableModule::CommitEnclosureInstanceId() {
    const EnclosureUnder enclosure = FindEnclosureUnder(CurrentCells());
    if (auto* member = Entity().GetModule<IEnclosureMemberDataProvider>()) {
        // With no enclosure under the entity this stores nullopt, which clears an older record
        // instead of leaving it behind.
        member->SetEnclosureInstanceId(DataId(enclosure.Owner));
    }
    return enclosure.Owner;
}

std::vector<Cell>
EnclosureContentPlaceableModule::ContainerInvalidCells(std::vector<NotPlaceableReason>& reasons) {
    // Cleared first so that reasons from an earlier check don't linger in the caller's list.
    reasons.clear();
    std::vector<Cell> cells;
    const EnclosureUnder enclosure = FindEnclosureUnder(CurrentCells());
    if (!enclosure || enclosure.UnderConstruction) {
        reasons.push_back(NotPlaceableReason::NoEnclosure().ForEnclosureType(AllowedEnclosureType()));
        cells = CurrentCells();
        // An enclosure under construction doesn't stop here: its container is asked too, so its
        // refused cells follow the full footprint. If the footprint is cells A and B and the
        // container refuses B, the list is A, B, B until the repetition is removed.
        if (!enclosure) {
            return WithoutRepetitions(cells);
        }
    }
    const std::vector<Cell> refused = enclosure.Container->GetInvalidCells(Entity(), reasons);
    cells.insert(cells.end(), refused.begin(), refused.end());
    return WithoutRepetitions(cells);
}

// Enclosure objects.

std::vector<Cell> EnclosureObjectPlaceableModule::GetInvalidCells(std::vector<NotPlaceableReason>& reasons) {
    reasons.clear();
    const EnclosureUnder enclosure = FindEnclosureUnder(CurrentCells());
    // Unlike the decoration and animal rule, an enclosure under construction ends the check here,
    // without asking its container.
    if (!enclosure || enclosure.UnderConstruction) {
        reasons.push_back(NotPlaceableReason::NoEnclosure().ForEnclosureType(AllowedEnclosureType()));
        return CurrentCells();
    }
    const auto* lair = Entity().GetModule<IEnclosureObjectLairModule>();
    // Compares entity addresses: a breeding lair may move within the enclosure that contains it,
    // but over another one all its cells are refused, before the container is asked.
    if (lair != nullptr && lair->IsBreeding() && lair->GetEnclosureContaining() != enclosure.Owner.get()) {
        reasons.push_back(NotPlaceableReason::IsBreeding().ForEnclosureType(AllowedEnclosureType()));
        return CurrentCells();
    }
    return WithoutRepetitions(enclosure.Container->GetInvalidCells(Entity(), reasons));
}

bool EnclosureObjectPlaceableModule::AnyInvalidCellsAt(Cell cell, bool animalBlocks) {
    bool invalid = true;
    const EnclosureUnder enclosure = ProbeMovedCells(cell, animalBlocks, invalid);
    // IsAlreadyPlaced runs only after a successful probe, so the container reference is valid.
    return invalid || IsAlreadyPlaced(*enclosure.Container);
}

// An object without its own data module has no type to compare and is never a duplicate. The
// object itself is skipped, so moving a trough within its enclosure passes while a second trough
// is refused.
bool EnclosureObjectPlaceableModule::IsAlreadyPlaced(const IEnclosureContainerModule& container) const {
    const auto* own = Entity().GetModule<IEnclosureObjectDataProvider>();
    if (own == nullptr) {
        return false;
    }
    for (const GameEntityPtr& contained : container.ContainedEntities()) {
        if (contained.get() == &Entity()) {
            continue;
        }
        const auto* other = contained->GetModule<IEnclosureObjectDataProvider>();
        if (other != nullptr && other != own && other->EnclosureObjectType() == own->EnclosureObjectType()) {
            return true;
        }
    }
    return false;
}

void EnclosureObjectPlaceableModule::PlacementCommit() {
    // The commit writes the new enclosure id and returns the enclosure, which goes out with the
    // message without a second search.
    GameEntityPtr enclosure = CommitEnclosureInstanceId();
    Context().Bus.Publish(RespawnFootPrintsMessage(Sender(), std::move(enclosure)));
}

void EnclosureObjectPlaceableModule::UserConfirmPlacement(std::function<void(bool)> confirmed) {
    const EnclosureUnder target = FindEnclosureUnder(CurrentCells());
    const auto* member = Entity().GetModule<IEnclosureMemberDataProvider>();
    const std::optional<std::string> current =
        member != nullptr ? member->EnclosureInstanceId() : std::nullopt;
    // Must be evaluated before PlacementCommit overwrites the recorded id, or the two would match.
    // A record "A" over enclosure "B", or over no enclosure at all, counts as leaving; an object
    // with no recorded id, or an empty one, doesn't.
    const bool leavesEnclosure = current.has_value() && !current->empty() && current != DataId(target.Owner);
    // Objects that serve no need go through the generic confirmation even when they change
    // enclosure.
    if (!leavesEnclosure || !Entity().HasModule<IEnclosureObjectNeedModule>()) {
        GenericEntityPlaceableModule::UserConfirmPlacement(std::move(confirmed));
        return;
    }
    // The charges stay behind: the player confirms through the popup's button only.
    const kernel::ILoca& loca = Context().Loca;
    kernel::NotificationButton yes(
        loca.Get("alert_button_yes"),
        [confirmed = std::move(confirmed)](kernel::INotification& popup) {
            if (confirmed) {
                confirmed(true);
            }
            popup.Close();
        },
        kernel::NotificationButtonOptions{});
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(yes)}),
        loca.Get("popup_enclosure_object_move_title"), std::string(), true, "attention_yellow",
        kernel::PopupPriority::PRIORITY_MOVE_ENTITY, false);
    data->AdditionalTexts.push_back(loca.Get("popup_enclosure_object_move_content"));
    Context().Bus.Publish(kernel::ShowPopupMessage(Sender(), "StandardNotification", std::move(data),
                                                   kernel::ShowPopupOptions{0.0f, true, false}));
}

// Enclosure decorations.

std::vector<Cell>
EnclosureDecorationPlaceableModule::GetInvalidCells(std::vector<NotPlaceableReason>& reasons) {
    return ContainerInvalidCells(reasons);
}

bool EnclosureDecorationPlaceableModule::AnyInvalidCellsAt(Cell cell, bool animalBlocks) {
    bool invalid = true;
    const EnclosureUnder enclosure = ProbeMovedCells(cell, animalBlocks, invalid);
    // The probe's result is tested first because Container may be null when it refuses.
    return invalid || !enclosure.Container->CanHost(Entity(), false);
}

// Same steps as for enclosure objects: record the enclosure first, then send it with the footprint
// message.
void EnclosureDecorationPlaceableModule::PlacementCommit() {
    GameEntityPtr enclosure = CommitEnclosureInstanceId();
    Context().Bus.Publish(RespawnFootPrintsMessage(Sender(), std::move(enclosure)));
}

} // namespace mirelon::world
