/*
 * Runs the button bar of a placement: it follows the input manager's mode changes, shows or hides
 * the bar, and passes button presses on to the running mode or the manager. OnStart subscribes to
 * mode changes and bus messages, and OnDestroy has to release those subscriptions because their
 * callbacks hold the bar's address. A mode change sets the shared mode pointer, entity and zoom
 * flag, which the staged button routine, the price and capacity display and the enclosure search
 * then read. Activating a button object starts its own pop-in, so the order in which the routine
 * activates them is the order in which they appear.
 */
#include "input/placement/PlacementButtonProvider.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "input/placement/EnclosureExtensionInputMode.h"
#include "input/placement/EnclosureExtensionSeams.h"
#include "input/placement/IProductPlacementInputMode.h"
#include "input/placement/MoveEntityInputMode.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/PlacementSeams.h"
#include "input/placement/PlacementZoom.h"
#include "input/placement/ProductPlacementInputMode.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ServiceLocator.h"
#include "park/paths/PathDataProviderModule.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LegacyAnimation.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISettingsManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WorldCoordinates.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>

namespace mirelon::input {

namespace {

// True when the two masks share a bit: Confirm | Rotate is 5, so testing Rotate gives 5 & 4 = 4
// and true, while testing Cancel gives 5 & 2 = 0 and false.
bool Has(PlacementButtonTypes types, PlacementButtonTypes bit) {
    return (static_cast<std::int32_t>(types) & static_cast<std::int32_t>(bit)) != 0;
}

void SetInteractable(platform::Button* button, bool interactable) {
    if (button != nullptr) {
        button->SetInteractable(interactable);
    }
}

// Switches the whole scene object that owns the component, so hiding a layout group also hides
// whatever else sits on that object.
void SetObjectActive(platform::Component* part, bool active) {
    if (part != nullptr) {
        part->Owner().SetActive(active);
    }
}

} // namespace

// With 2 animals, space 50, a need of 12 and at most 6 mates, 50 / 12 gives 4 and the text is "2/4
// (max 6)".
std::string AnimalCountText(const EnclosureCapacity& capacity) {
    // Integer division drops a share too small for a whole animal, and the check keeps a need of
    // zero from becoming a divisor.
    const std::int32_t fit =
        capacity.NeededSpace > 0 ? std::min(capacity.Space / capacity.NeededSpace, capacity.MaxMates) : 0;
    return std::to_string(capacity.Animals) + "/" + std::to_string(fit) + " (max " +
           std::to_string(capacity.MaxMates) + ")";
}

// With space 50, a need of 12, 4 added per piece and at most 6 mates, 4 animals fit, 50 % 12
// leaves 2, so 10 are missing and (10 + 3) / 4 gives 3 pieces.
std::optional<std::int32_t> ExtensionsForNextAnimal(const EnclosureCapacity& capacity) {
    // Both values are divisors further down, so neither may be zero.
    if (capacity.NeededSpace <= 0 || capacity.SpaceAdded <= 0) {
        return std::nullopt;
    }
    const std::int32_t fit = std::min(capacity.Space / capacity.NeededSpace, capacity.MaxMates);
    if (fit >= capacity.MaxMates) {
        return std::nullopt;
    }
    // When the space divides evenly the remainder is 0 and a full share is missing: space 48 with
    // a need of 12 gives 12, not 0.
    const std::int32_t missing = capacity.NeededSpace - capacity.Space % capacity.NeededSpace;
    // Adding SpaceAdded - 1 before the integer division rounds up, since a part of a piece cannot
    // be placed.
    return (missing + capacity.SpaceAdded - 1) / capacity.SpaceAdded;
}

PlacementButtonProvider* PlacementButtonProvider::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<PlacementButtonProvider>(graph);
}

void PlacementButtonProvider::OnStart() {
    // The locator is asked only when Bus and Input are both null. If Connect supplied one of them,
    // the whole set stays as it was handed in, including its null members.
    if (_services.Bus == nullptr && _services.Input == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _services.Bus = locator->GetService<kernel::IMessageBus>();
            // The mode event and StopInputMode are used through the concrete manager, so the
            // interface is cast down. If another implementation is registered the result is null
            // and the bar follows no modes.
            _services.Input = dynamic_cast<InputManager*>(locator->GetService<kernel::IInputManager>());
            _services.Settings = locator->GetService<server::ISettingsManager>();
        }
    }
    if (_services.Input != nullptr) {
        _modeChanged = _services.Input->OnInputModeChanged().Subscribe(
            [this](IInputMode* oldMode, IInputMode* newMode) { OnInputModeChanged(oldMode, newMode); });
    }
    if (_services.Bus != nullptr) {
        // Keeps shared ownership of the moved entity until a mode change finds no placement
        // running.
        _tokens.push_back(_services.Bus->Subscribe<world::MoveEntityStartedMessage>(
            [this](const world::MoveEntityStartedMessage& message) { _entity = message.Entity(); }));
        _tokens.push_back(_services.Bus->Subscribe<SetPlacementButtonActiveMessage>(
            [this](const SetPlacementButtonActiveMessage& message) { OnButtonActiveChanged(message); }));
    }
    _zoomed = false;
    // The subscriptions are already in place here, so a later mode change can bring the hidden bar
    // back.
    Hide();
}

void PlacementButtonProvider::OnDestroy() {
    _entity.reset();
    // The callbacks capture this, so they must be gone before the component is.
    _modeChanged.Dispose();
    for (kernel::MessageSubscriptionToken& token : _tokens) {
        token.Dispose();
    }
    _tokens.clear();
}

void PlacementButtonProvider::Show() {
    Owner().SetActive(true);
}

void PlacementButtonProvider::Hide() {
    Owner().SetActive(false);
}

bool PlacementButtonProvider::EntityIsPathTile() const {
    return _entity != nullptr && _entity->HasModule<park::PathDataProviderModule>();
}

bool PlacementButtonProvider::EntityIsAnimal() const {
    return _entity != nullptr && _entity->HasModule<world::IAnimalDataProvider>();
}

// Decides by the manager's current mode, not by newMode; the two arguments serve to judge whether
// a placement began or ended. There are three outcomes: refresh a visible bar, open a hidden one,
// or close it and release what belonged to the placement.
void PlacementButtonProvider::OnInputModeChanged(IInputMode* oldMode, IInputMode* newMode) {
    IInputMode* current = _services.Input != nullptr ? _services.Input->GetCurrentInputMode() : nullptr;
    if (auto* placement = dynamic_cast<IPlacementInputMode*>(current)) {
        _placementInputMode = placement;
        // The mode's own entity wins over the one from the start message. If the mode has none
        // yet, the earlier entity is kept.
        if (world::GameEntity* entity = placement->Entity()) {
            if (_entity.get() != entity) {
                _entity = entity->shared_from_this();
            }
        }
        // One placement can follow another while the bar is up. Then just the price and capacity
        // are refreshed, without replaying the button routine or zooming again.
        if (Owner().ActiveSelf()) {
            SetAdditionalInfo();
            return;
        }
        Show();
        _buttonRoutine = StartRoutine(ButtonRoutine());
        // The _zoomed check keeps a second zoom from being sent before the first has been
        // reverted.
        if (dynamic_cast<MoveEntityInputMode*>(current) != nullptr && oldMode != newMode && !_zoomed) {
            ApplyPlacementZoom(newMode);
        }
        return;
    }
    _placementInputMode = nullptr;
    // Held only while a placement runs: a kept entity would outlive its park (and the bus its
    // modules publish on when they go).
    _entity.reset();
    // An end without an old mode is recognised by the bar still being visible, so this has to be
    // worked out before Hide clears that state.
    const bool endedPlacement = dynamic_cast<MoveEntityInputMode*>(oldMode) != nullptr ||
                                (oldMode == nullptr && Owner().ActiveSelf());
    // The revert is sent only if the flag was set at the start, so a placement that never zoomed
    // leaves the camera alone.
    if (_zoomed && endedPlacement) {
        _zoomed = false;
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(
                ZoomCameraMessage(_sender, ZoomType::REVERT, RevertZoomValue, true, {}, true));
        }
    }
    Hide();
}

// Picks a zoom value by kind of entity: a bought animal uses its definition's factor, other
// entities use the number of cells they cover, and enclosures are skipped. Setting _zoomed is what
// later makes the end of the placement send a revert.
void PlacementButtonProvider::ApplyPlacementZoom(IInputMode* newMode) {
    const int strength = AutoZoomStrength(_services.Settings);
    if (strength == 0 || _entity == nullptr || _entity->HasModule<world::IEnclosureDataProvider>()) {
        return;
    }
    world::ISpatialModule* spatial = _entity->Spatial();
    std::optional<float> value;
    if (EntityIsAnimal()) {
        const auto* definition = _entity->GetModule<world::GameObjectDefinition>();
        // An animal without a definition is handled like a moved one, because the zoom factor
        // would have to come from that definition.
        if (dynamic_cast<IProductPlacementInputMode*>(newMode) == nullptr || definition == nullptr) {
            // An animal that is moved keeps the zoom of its context menu; the revert at the end
            // brings back the zoom from before the menu.
            _zoomed = true;
            return;
        }
        // The strength scales the factor in thirds: strength 3 gives the factor itself, strength 2
        // with a factor of 0.9 gives 0.6. The cast comes before the division, as 2 / 3 in integers
        // would be 0.
        value = static_cast<float>(strength) / 3.0f * definition->ZoomFactor;
    } else {
        if (spatial == nullptr) {
            return;
        }
        // No value means this footprint gets no zoom; returning before _zoomed is set also avoids
        // a revert for it.
        value = PlacementZoomValue(strength, spatial->OccupiedCells().Count());
        if (!value) {
            return;
        }
    }
    _zoomed = true;
    if (_services.Bus != nullptr) {
        // Only an animal can arrive here without a spatial module, as the other branch has
        // returned by then; its focus is the zero vector.
        const platform::Vector3 focus = spatial != nullptr
                                            ? world::WorldCoordinates::CellCorner(spatial->GetCell())
                                            : platform::Vector3{};
        _services.Bus->Publish(ZoomCameraMessage(_sender, ZoomType::FIXEDVALUE, *value, true, focus, true));
    }
}

void PlacementButtonProvider::SetButtonActive(platform::Button* button, bool active) {
    SetObjectActive(button, active);
}

// Brings the buttons in one after another: confirm after a frame, the middle buttons 0.1 s later,
// cancel another 0.1 s after that.
platform::Routine PlacementButtonProvider::ButtonRoutine() {
    // All five go off first, so that switching one on below is a real activation and starts its
    // pop-in again.
    SetButtonActive(_parts.ConfirmButton, false);
    SetButtonActive(_parts.RotateButton, false);
    SetButtonActive(_parts.CancelButton, false);
    SetButtonActive(_parts.EnclosureExtensionButton, false);
    SetButtonActive(_parts.FindFreeEnclosureButton, false);
    // Path tiles get no rotate button in the middle, so confirm and cancel move closer: x is -135
    // and 135 instead of -270 and 270.
    const float x = EntityIsPathTile() ? PathButtonOffset : ButtonOffset;
    if (_parts.ConfirmButton != nullptr) {
        if (auto* rect = _parts.ConfirmButton->Owner().GetComponent<platform::RectTransform>()) {
            rect->SetAnchoredPosition({-x, 0.0f});
        }
    }
    if (_parts.CancelButton != nullptr) {
        if (auto* rect = _parts.CancelButton->Owner().GetComponent<platform::RectTransform>()) {
            rect->SetAnchoredPosition({x, 0.0f});
        }
    }
    SetAdditionalInfo();
    co_await platform::EndOfFrame();

    SetButtonActive(_parts.ConfirmButton, true);
    co_await platform::WaitSeconds(0.1f);

    // The mode is read after the waits. If the placement has ended meanwhile the pointer is null,
    // the cast gives null, and this counts as no extension.
    const bool extension = dynamic_cast<EnclosureExtensionInputMode*>(_placementInputMode) != nullptr;
    if (EntityIsAnimal() || EntityIsPathTile()) {
        SetButtonActive(_parts.RotateButton, false);
        if (EntityIsAnimal()) {
            SetButtonActive(_parts.FindFreeEnclosureButton, true);
        }
    } else {
        SetButtonActive(_parts.RotateButton, true);
        SetButtonActive(_parts.FindFreeEnclosureButton, false);
    }
    // Must come after the entity check, since its else branch switches rotate on and the extension
    // toggle takes that place.
    if (extension) {
        SetButtonActive(_parts.RotateButton, false);
        SetButtonActive(_parts.EnclosureExtensionButton, true);
    }
    co_await platform::WaitSeconds(0.1f);

    SetButtonActive(_parts.CancelButton, true);
}

// Fills the price and capacity displays for one of three cases: a purchase, an enclosure
// extension, or another mode, for which they are all hidden. It runs when the bar opens and again
// when the mode changes while the bar is visible.
void PlacementButtonProvider::SetAdditionalInfo() {
    IPlacementPriceDisplays* displays = _services.Displays;
    // The purchase case needs the displays as well; without them the code goes on to the later
    // cases.
    if (const auto* buy = dynamic_cast<const BuyProductPlacementInputMode*>(_placementInputMode);
        buy != nullptr && displays != nullptr) {
        SetObjectActive(_parts.EnclosureSpaceContainer, false);
        SetObjectActive(_parts.AnimalCountContainer, false);
        displays->ShowPrice(buy->Product().ShopPrice(), BuyPricePosition);
        displays->ShowBuyCount(buy->Product());
        StartRoutine(LayoutFix());
        return;
    }
    if (const auto* extension = dynamic_cast<const EnclosureExtensionInputMode*>(_placementInputMode)) {
        if (displays != nullptr) {
            displays->HideBuyCount();
            // Removing shows the refund, extending shows the cost. The refund is clamped to 0
            // before the cast, because -1 as an unsigned 32-bit value would read 4294967295.
            const server::VOPrice price =
                extension->RemovalMode()
                    ? server::VOPrice(
                          static_cast<std::uint32_t>(std::max(
                              0, _services.Extensions != nullptr
                                     ? _services.Extensions->ExtensionSellPrice(*extension->EnclosureEntity())
                                     : 0)),
                          server::Currency::Default)
                    : extension->ExtensionPrice();
            displays->ShowPrice(price, ExtensionPricePosition);
        }
        StartRoutine(LayoutFix());
        // Capacity is asked for only while extending. In removal mode it stays empty and both
        // containers are hidden further down.
        const std::optional<EnclosureCapacity> capacity =
            _services.Extensions != nullptr && !extension->RemovalMode()
                ? _services.Extensions->Capacity(*extension->EnclosureEntity())
                : std::nullopt;
        if (capacity) {
            SetObjectActive(_parts.AnimalCountContainer, true);
            if (_parts.AnimalCountText != nullptr) {
                _parts.AnimalCountText->SetText(AnimalCountText(*capacity));
            }
            SetObjectActive(_parts.EnclosureSpaceContainer, true);
            // Without a localisation service the key itself is shown.
            const auto text = [this](const std::string& key) {
                return _services.Loca != nullptr ? _services.Loca->Get(key) : key;
            };
            if (_parts.EnclosureSpaceText != nullptr) {
                // The same formula as in AnimalCountText, so the hint and the count beside it
                // agree.
                const std::int32_t fit =
                    capacity->NeededSpace > 0
                        ? std::min(capacity->Space / capacity->NeededSpace, capacity->MaxMates)
                        : 0;
                if (fit >= capacity->MaxMates) {
                    _parts.EnclosureSpaceText->SetText(text("enclosure_max_roommates_reached"));
                } else if (const std::optional<std::int32_t> pieces = ExtensionsForNextAnimal(*capacity)) {
                    std::string remaining = text("enclosure_extensions_remaining");
                    const std::string marker = "$amount$";
                    // A translation without the marker is shown unchanged; where the marker
                    // occurs, its first occurrence is replaced.
                    if (const std::size_t at = remaining.find(marker); at != std::string::npos) {
                        remaining.replace(at, marker.size(), std::to_string(*pieces));
                    }
                    _parts.EnclosureSpaceText->SetText(remaining);
                } else {
                    // More mates would be allowed, but the need or the space per piece is not
                    // positive, so no number can be given. The hint goes and the count stays.
                    SetObjectActive(_parts.EnclosureSpaceContainer, false);
                }
            }
            return;
        }
        SetObjectActive(_parts.EnclosureSpaceContainer, false);
        SetObjectActive(_parts.AnimalCountContainer, false);
        return;
    }
    if (displays != nullptr) {
        displays->HidePrice();
        displays->HideBuyCount();
    }
    SetObjectActive(_parts.EnclosureSpaceContainer, false);
    SetObjectActive(_parts.AnimalCountContainer, false);
}

// Switches the layout groups off and, two frames later, on again, so they resume after the texts
// and visibility set by the caller. The pointers are held across both waits and must stay valid
// that long.
platform::Routine PlacementButtonProvider::LayoutFix() {
    platform::LayoutGroup* groups[] = {_parts.PriceDisplayLayoutGroup, _parts.EnclosureSpaceContainer,
                                       _parts.AnimalCountContainer};
    for (platform::LayoutGroup* group : groups) {
        if (group != nullptr) {
            group->SetEnabled(false);
        }
    }
    co_await platform::EndOfFrame();
    co_await platform::EndOfFrame();
    for (platform::LayoutGroup* group : groups) {
        if (group != nullptr) {
            group->SetEnabled(true);
        }
    }
}

// The message carries the complete state, not a change: a button whose bit is missing is disabled.
// Cancel | Rotate, which is 6, leaves confirm disabled. The extension and find-enclosure buttons
// are not touched, and visibility stays with ButtonRoutine.
void PlacementButtonProvider::OnButtonActiveChanged(const SetPlacementButtonActiveMessage& message) {
    SetInteractable(_parts.CancelButton, Has(message.Types, PlacementButtonTypes::Cancel));
    SetInteractable(_parts.ConfirmButton, Has(message.Types, PlacementButtonTypes::Confirm));
    SetInteractable(_parts.RotateButton, Has(message.Types, PlacementButtonTypes::Rotate));
}

void PlacementButtonProvider::ConfirmInputMode() {
    if (_placementInputMode == nullptr || _services.Input == nullptr) {
        return;
    }
    InputManager* input = _services.Input;
    // The mode reports its verdict through the callback. On a refusal nothing is stopped, so the
    // player can go on placing. The callback captures the manager and not the bar, so it does not
    // depend on the bar's members.
    _placementInputMode->ConfirmPlacement([input](bool confirmed) {
        if (confirmed) {
            input->StopInputMode(InputModeStop::Commit);
        }
    });
}

void PlacementButtonProvider::BuyConfirm() {
    ConfirmInputMode();
}

// Unlike a confirm, this does not ask the mode; it stops it directly with Cancel.
void PlacementButtonProvider::CancelInputMode() {
    if (_services.Input != nullptr) {
        _services.Input->StopInputMode(InputModeStop::Cancel);
    }
}

void PlacementButtonProvider::Rotate() {
    if (_services.Input == nullptr) {
        return;
    }
    // Other placement modes fail the cast, and the press then does nothing.
    if (auto* move = dynamic_cast<MoveEntityInputMode*>(_services.Input->GetCurrentInputMode())) {
        move->Rotate(90);
    }
}

void PlacementButtonProvider::ToggleEnclosureExtensionMode() {
    if (_services.Input == nullptr) {
        return;
    }
    if (auto* extension =
            dynamic_cast<EnclosureExtensionInputMode*>(_services.Input->GetCurrentInputMode())) {
        extension->ToggleMode();
    }
}

// A supplied view function takes precedence over the park input component. With neither there is
// no position, and FindFreeEnclosure gives up.
std::optional<platform::Vector3> PlacementButtonProvider::CurrentViewPosition() const {
    if (_services.ViewPosition) {
        return _services.ViewPosition();
    }
    if (ParkInputComponent* park = ParkInputComponent::Instance(Owner().Graph())) {
        return park->GetCurrentWorldViewPosition();
    }
    return std::nullopt;
}

// Goes through all enclosures once, drops the unsuitable ones and keeps the nearest of the rest.
// It moves only the camera; the animal stays where it is.
void PlacementButtonProvider::FindFreeEnclosure() {
    const auto* animal = _entity != nullptr ? _entity->GetModule<world::IAnimalDataProvider>() : nullptr;
    if (animal == nullptr || _services.Bus == nullptr) {
        return;
    }
    const std::optional<platform::Vector3> view = CurrentViewPosition();
    if (!view) {
        platform::EngineLog::Warning("Placement: no park camera to look for a free enclosure from");
        return;
    }
    const std::string allowedType = animal->AllowedEnclosureType();
    std::optional<platform::Vector3> nearest;
    float nearestDistance = 0.0f;
    for (const world::GameEntityPtr& enclosure :
         _entity->EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        const auto* data = enclosure->GetModule<world::IEnclosureDataProvider>();
        const auto* container = enclosure->GetModule<world::IEnclosureContainerModule>();
        const auto* construction = enclosure->GetModule<world::IConstructionStateModule>();
        // The null checks come first so that the later conditions can use the pointers. An
        // enclosure without a construction module counts as finished.
        if (data == nullptr || container == nullptr || enclosure->Spatial() == nullptr ||
            data->EnclosureType() != allowedType ||
            (construction != nullptr && construction->UnderConstruction()) ||
            !container->CanHost(*_entity, false)) {
            continue;
        }
        const platform::Vector3 centre =
            world::WorldCoordinates::CellCorner(enclosure->Spatial()->OccupiedCells().CenterCell());
        const float dx = centre.x - view->x;
        const float dy = centre.y - view->y;
        const float dz = centre.z - view->z;
        // The squared distance orders the enclosures just as the real one would, so no root is
        // needed: offsets 3, 0 and 4 give 25 for a distance of 5.
        const float distance = dx * dx + dy * dy + dz * dz;
        // The first of equally near ones stays: a stable order keeps the camera from jumping.
        if (!nearest || distance < nearestDistance) {
            nearest = centre;
            nearestDistance = distance;
        }
    }
    // When no enclosure qualifies no message is sent, so this search leaves the camera alone.
    if (nearest) {
        _services.Bus->Publish(world::FocusTransformMessage(_sender, *nearest, 0.0f, false, true, false));
    }
}

void PlacementButtonProvider::PlayWobble() {
    if (_parts.ConfirmButton == nullptr) {
        return;
    }
    if (auto* animation = _parts.ConfirmButton->Owner().GetComponent<platform::Animation>()) {
        animation->Play();
    }
}

// --- PlacementButton ---

void PlacementButton::Awake() {
    // Looked up once for later activations; the group is optional, and the code below checks for
    // null.
    _canvasGroup = Owner().GetComponent<platform::CanvasGroup>();
}

// Reports whether the button can be pressed, not whether its object is active; false when there is
// no button component.
bool PlacementButton::isEnabled() const {
    const auto* button = Owner().GetComponent<platform::Button>();
    return button != nullptr && button->Interactable();
}

void PlacementButton::isEnabled(bool value) {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->SetInteractable(value);
    }
}

void PlacementButton::OnEnable() {
    // Hidden and closed to pointer input at once, because PopIn waits a frame before it sets the
    // scale and the button would otherwise show at its old size until then.
    if (_canvasGroup != nullptr) {
        _canvasGroup->SetAlpha(0.0f);
        _canvasGroup->SetBlocksRaycasts(false);
    }
    StartRoutine(PopIn());
}

platform::Routine PlacementButton::PopIn() {
    co_await platform::EndOfFrame();
    if (_canvasGroup != nullptr) {
        _canvasGroup->SetAlpha(1.0f);
    }
    // The result is kept, so the locator is asked again on a later activation only if it had no
    // tween manager.
    if (_tweens == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _tweens = locator->GetService<platform::TweenManager>();
        }
    }
    if (_tweens == nullptr) {
        // Without tweens the button is simply there.
        if (_canvasGroup != nullptr) {
            _canvasGroup->SetBlocksRaycasts(true);
        }
        co_return;
    }
    // No wait lies between raising the alpha above and this line, so the button becomes visible at
    // scale zero and not at full size.
    Owner().SetLocalScale({0.0f, 0.0f, 0.0f});
    // Copied to a local so that the completion callback captures the group alone and not this
    // component.
    platform::CanvasGroup* group = _canvasGroup;
    // Pointer input opens in the completion callback, so a button still growing cannot be pressed
    // by accident.
    _tweens->Scale(Owner(), 1.0f, PopInSeconds)->SetEase(platform::Ease::OutBounce).OnComplete([group] {
        if (group != nullptr) {
            group->SetBlocksRaycasts(true);
        }
    });
}

} // namespace mirelon::input
