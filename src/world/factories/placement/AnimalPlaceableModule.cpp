/*
 * Decides whether an animal's placement may start, whether the cells under it accept the animal,
 * and what the player must confirm first. MayStartPlacement gathers candidates through
 * SuitingEnclosures and either lets the placement begin or refuses it, with a camera move, a popup
 * or an offer to place an enclosure where one applies. The cell checks use the shared
 * enclosure-content base to find the enclosure under the animal, then ask that enclosure's
 * container. Candidates are gathered again on every call, so the answers follow the entities
 * present at that moment. Popups are published on the message bus and their outcome arrives later
 * through callbacks.
 */
#include "world/factories/placement/AnimalPlaceableModule.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WorldCoordinates.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirelon::world {

// Without a warehouse stack both counters are 0, so the whole limit remains. The result can be
// negative: a limit of 3 with 5 bought and 1 extended leaves -1, so callers compare it with 0
// instead of using it as a count.
std::int64_t RemainingBuyCount(const EnclosureOffer& offer, std::int32_t playerLevel) {
    const std::int32_t bought = offer.Stack.has_value() ? offer.Stack->BuyCount : 0;
    const std::int32_t extended = offer.Stack.has_value() ? offer.Stack->ExtendedBuyCount : 0;
    return world::PurchasesLeft(offer, playerLevel, bought, extended);
}

namespace {

bool IsUnderConstruction(const GameEntity& entity) {
    const auto* construction = entity.GetModule<IConstructionStateModule>();
    return construction != nullptr && construction->UnderConstruction();
}

// An enclosure without a connection module counts as not connected.
bool IsConnected(const GameEntity& entity) {
    const auto* connection = entity.GetModule<IEntranceConnectionModule>();
    return connection != nullptr && connection->IsConnected();
}

std::string EnclosureTypeOf(const GameEntity& entity) {
    const auto* data = entity.GetModule<IEnclosureDataProvider>();
    return data != nullptr ? data->EnclosureType() : std::string();
}

// The species of an enclosure: the template of its first contained animal.
std::string ContainedSpecies(const IEnclosureContainerModule& container) {
    // Contained entities without animal data, such as objects and decorations, are passed over. An
    // enclosure with no animal in it gives an empty string.
    for (const GameEntityPtr& contained : container.ContainedEntities()) {
        if (const auto* animal = contained->GetModule<IAnimalDataProvider>()) {
            return animal->AnimalTemplateId();
        }
    }
    return std::string();
}

// An entity without a spatial module gives an empty set instead of failing.
CellSet OccupiedOf(const GameEntity& entity) {
    return entity.Spatial() != nullptr ? entity.Spatial()->OccupiedCells() : CellSet();
}

} // namespace

AnimalPlaceableModule::AnimalPlaceableModule(GameEntity& entity, PlacementContext context,
                                             IAnimalPlacementServices& services)
    : EnclosureContentPlaceableModule(entity, context), _services(services) {}

std::string AnimalPlaceableModule::AnimalTemplateId() const {
    const auto* animal = Entity().GetModule<IAnimalDataProvider>();
    return animal != nullptr ? animal->AnimalTemplateId() : std::string();
}

std::vector<Cell> AnimalPlaceableModule::GetInvalidCells(std::vector<NotPlaceableReason>& reasons) {
    return ContainerInvalidCells(reasons);
}

bool AnimalPlaceableModule::AnyInvalidCellsAt(Cell cell, bool animalBlocks) {
    bool invalid = true;
    const EnclosureUnder enclosure = ProbeMovedCells(cell, animalBlocks, invalid);
    // The order matters: the probe clears invalid only when it found an enclosure, so Container is
    // dereferenced only when it is not null.
    return invalid || !enclosure.Container->CanHost(Entity(), false);
}

void AnimalPlaceableModule::PlacementCommit() {
    CommitEnclosureInstanceId();
}

void AnimalPlaceableModule::UserConfirmPlacement(std::function<void(bool)> confirmed) {
    // The target is looked up from the cells the animal covers now, so this has to run while the
    // animal still stands where the player wants it.
    const EnclosureUnder target = FindEnclosureUnder(CurrentCells());
    const std::string species = AnimalTemplateId();
    bool chargedForOther = false;
    if (target) {
        for (const GameEntityPtr& contained : target.Container->ContainedEntities()) {
            const auto* object = contained->GetModule<IEnclosureObjectDataProvider>();
            // An object with no charge can't conflict. One charged for species A conflicts only
            // when the animal being placed is of another species B; the first such object settles
            // the question.
            if (object != nullptr && !object->ChargedAnimalId().empty() &&
                object->ChargedAnimalId() != species) {
                chargedForOther = true;
                break;
            }
        }
    }
    if (!chargedForOther) {
        GenericEntityPlaceableModule::UserConfirmPlacement(std::move(confirmed));
        return;
    }
    const kernel::ILoca& loca = Context().Loca;
    // The callback moves into the button, which outlives this call because the popup is answered
    // later. On this path confirmed runs from the button and nowhere else in this method.
    kernel::NotificationButton yes(loca.Get("alert_button_yes"),
                                   [confirmed = std::move(confirmed)](kernel::INotification& popup) {
                                       // An empty std::function throws when called, hence the
                                       // test.
                                       if (confirmed) {
                                           confirmed(true);
                                       }
                                       popup.Close();
                                   });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(yes)}),
        loca.Get("popup_enclosure_object_charged_animal_change_title"), std::string(), true,
        "attention_yellow", kernel::PopupPriority::PRIORITY_MOVE_ENTITY, false);
    data->AdditionalTexts.push_back(loca.Get("popup_enclosure_object_charged_animal_change_content"));
    Context().Bus.Publish(kernel::ShowPopupMessage(Sender(), "StandardNotification", std::move(data),
                                                   kernel::ShowPopupOptions{0.0f, true, false}));
}

// An animal without its data module suits no enclosure, so SuitingEnclosures then returns no
// candidates.
bool AnimalPlaceableModule::Suits(const GameEntity& enclosure) const {
    const auto* animal = Entity().GetModule<IAnimalDataProvider>();
    return animal != nullptr && EnclosureTypeOf(enclosure) == animal->AllowedEnclosureType();
}

AnimalPlaceableModule::Candidates AnimalPlaceableModule::SuitingEnclosures() const {
    Candidates result;
    const std::string species = AnimalTemplateId();
    for (const GameEntityPtr& enclosure :
         Entity().EntityManager().GetEntitiesOfType(GameEntityTypes::ENCLOSURES())) {
        const auto* container = enclosure->GetModule<IEnclosureContainerModule>();
        if (container == nullptr || !Suits(*enclosure) || IsUnderConstruction(*enclosure)) {
            continue;
        }
        // The species flag is set before the hosting test, so an enclosure that already holds this
        // species but can't take one more still counts. MayStartPlacement uses that to tell "too
        // small" from "no enclosure". The empty check keeps an animal without a species from
        // matching an enclosure without animals, since both give an empty string.
        if (!species.empty() && ContainedSpecies(*container) == species) {
            result.hasEnclosureForAnimal = true;
        }
        if (container->CanHost(Entity(), true)) {
            result.enclosures.push_back(enclosure);
        }
    }
    return result;
}

// Works down a list of cases and stops at the first that applies: candidates but none connected,
// any candidate at all, no offer for the type, level too low, then an offer. Only the second case
// returns true; the others leave the placement unstarted.
bool AnimalPlaceableModule::MayStartPlacement() {
    const Candidates candidates = SuitingEnclosures();
    const bool anyConnected =
        std::any_of(candidates.enclosures.begin(), candidates.enclosures.end(),
                    [](const GameEntityPtr& enclosure) { return IsConnected(*enclosure); });
    // One connected candidate is enough to go on. With two candidates and neither connected, the
    // camera goes to the first in entity order, not to the nearest, and closing the popup doesn't
    // reopen the window.
    if (!candidates.enclosures.empty() && !anyConnected) {
        const Cell centre = OccupiedOf(*candidates.enclosures.front()).CenterCell();
        Context().Bus.Publish(
            FocusTransformMessage(Sender(), WorldCoordinates::CellCorner(centre), 0.0f, false, true, false));
        ShowPopup("popup_animal_placement_no_connected_enclosure_title",
                  "popup_animal_placement_no_connected_enclosure_content",
                  kernel::PopupPriority::PRIORITY_STANDARD, "alert_button_ok", nullptr, false);
        return false;
    }
    if (!candidates.enclosures.empty()) {
        return true;
    }

    const auto* animal = Entity().GetModule<IAnimalDataProvider>();
    const std::string allowedType = animal != nullptr ? animal->AllowedEnclosureType() : std::string();
    // From here on no enclosure can take the animal, so the rest only chooses how to tell the
    // player.
    const std::optional<EnclosureOffer> offer = _services.FindEnclosureOffer(allowedType);
    if (!offer.has_value()) {
        platform::EngineLog::Warning("No enclosure of type " + allowedType + " to offer for animal " +
                                     AnimalTemplateId());
        return false;
    }
    const std::int32_t level = _services.PlayerLevel();
    const std::int32_t stackCount = offer->Stack.has_value() ? offer->Stack->Count : 0;
    // The level counts only when the enclosure would have to be bought. With one item in the stack
    // and a level below the minimum, the code goes on to the offer.
    if (stackCount == 0 && level < offer->MinLevel) {
        ShowPopup("popup_animal_placement_enclosure_insufficient_level_title",
                  "popup_animal_placement_enclosure_insufficient_level_content",
                  kernel::PopupPriority::PRIORITY_STANDARD, "alert_button_ok", nullptr, true);
        return false;
    }
    // A negative remainder (more bought than allowed) leaves nothing to buy.
    if (RemainingBuyCount(*offer, level) > 0 || stackCount != 0) {
        // A suiting enclosure still being built takes precedence over offering another one: the
        // camera moves to it and no popup is shown.
        if (CheckEnclosureUnderConstruction()) {
            return false;
        }
        if (candidates.hasEnclosureForAnimal) {
            ShowPopup("popup_animal_placement_enclosure_too_small_title",
                      "popup_animal_placement_enclosure_too_small_text",
                      kernel::PopupPriority::PRIORITY_MOVE_ENTITY, "button_buy_enclosure", &*offer, true);
        } else {
            ShowPopup("popup_animal_placement_no_enclosure_title",
                      "popup_animal_placement_no_enclosure_content",
                      kernel::PopupPriority::PRIORITY_MOVE_ENTITY, "alert_button_yes", &*offer, true);
        }
    }
    return false;
}

void AnimalPlaceableModule::ShowPopup(std::string_view title, std::string_view text, std::int32_t priority,
                                      std::string_view button, const EnclosureOffer* offer,
                                      bool reopenOnClose) {
    const kernel::ILoca& loca = Context().Loca;
    // Shared by the button and the close handler, which both run after this method has returned,
    // so a local flag would no longer exist.
    auto pressed = std::make_shared<bool>(false);
    // The offer is copied because the pointer refers to a local of MayStartPlacement, which is
    // gone by the time the button is pressed.
    std::optional<EnclosureOffer> placing;
    if (offer != nullptr) {
        placing = *offer;
    }
    IAnimalPlacementServices* services = &_services;
    kernel::NotificationButton action(loca.Get(button),
                                      [pressed, placing, services](kernel::INotification& popup) {
                                          // The flag is set before Close so that the close handler
                                          // finds it set and doesn't reopen the window over the
                                          // placement just started. Without an offer the flag
                                          // stays false, so pressing the button of the level popup
                                          // also leads back to the window.
                                          if (placing.has_value()) {
                                              services->StartEnclosurePlacement(*placing);
                                              *pressed = true;
                                          }
                                          popup.Close();
                                      });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(action)}), loca.Get(title),
        loca.Get(text), true, std::string(), priority, false);
    if (reopenOnClose) {
        kernel::IMessageBus* bus = &Context().Bus;
        // Held weakly so that an open popup doesn't keep the sender alive; once the sender is
        // gone, closing the popup reopens nothing.
        std::weak_ptr<const void> sender = Sender().Ref();
        data->OnClose = [pressed, bus, sender](kernel::INotification&) {
            if (*pressed || sender.expired()) {
                return;
            }
            bus->Publish(kernel::ReopenWindowMessage(sender, false, false));
        };
    }
    Context().Bus.Publish(kernel::ShowPopupMessage(Sender(), "StandardNotification", std::move(data),
                                                   kernel::ShowPopupOptions{0.0f, true, false}));
}

bool AnimalPlaceableModule::CheckEnclosureUnderConstruction() const {
    for (const GameEntityPtr& enclosure :
         Entity().EntityManager().GetEntitiesOfType(GameEntityTypes::ENCLOSURES())) {
        if (!Suits(*enclosure) || !IsUnderConstruction(*enclosure)) {
            continue;
        }
        const float zoom = _services.CameraZoom();
        // The offset grows as the zoom value falls and never drops below 0.02: a zoom of 0.25
        // gives 2 * 0.75 = 1.5, while a zoom of 1 or more gives 2 * 0.01 = 0.02.
        const float yOffset = 2.0f * std::max(1.0f - zoom, 0.01f);
        Context().Bus.Publish(FocusTransformMessage(Sender(), OccupiedOf(*enclosure).CalcBarycenter(),
                                                    yOffset, false, true, false));
        return true;
    }
    return false;
}

// Applies the same connection rule as MayStartPlacement, so there is no focus where the placement
// would be refused for lack of a connection. Once one candidate is connected, the nearest is
// chosen among all of them.
GameEntityPtr AnimalPlaceableModule::GetEnclosureForFocus() const {
    const Candidates candidates = SuitingEnclosures();
    const bool anyConnected =
        std::any_of(candidates.enclosures.begin(), candidates.enclosures.end(),
                    [](const GameEntityPtr& enclosure) { return IsConnected(*enclosure); });
    if (!candidates.enclosures.empty() && !anyConnected) {
        return nullptr;
    }
    return GetClosestEnclosure(candidates.enclosures);
}

GameEntityPtr AnimalPlaceableModule::GetClosestEnclosure(const EntitySequence& candidates) const {
    const Vector3 focus = _services.CameraFocusPoint();
    GameEntityPtr closest;
    // Starting at infinity lets the first candidate with a finite distance win. Candidates without
    // a scene position are skipped, so the result can be null even when the list isn't empty.
    double best = std::numeric_limits<double>::infinity();
    for (const GameEntityPtr& enclosure : candidates) {
        const std::optional<Vector3> position = _services.ScenePosition(*enclosure);
        if (!position.has_value()) {
            continue;
        }
        const double dx = position->x - focus.x;
        const double dy = position->y - focus.y;
        const double dz = position->z - focus.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best) {
            best = distance;
            closest = enclosure;
        }
    }
    return closest;
}

} // namespace mirelon::world
