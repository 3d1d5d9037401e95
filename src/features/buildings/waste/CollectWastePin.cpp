/*
 * Lets the player sweep up waste by dragging a pin, and builds the scene objects such a pin
 * consists of. A drag asks the pin for a control, the control creates the input mode, and that
 * mode looks for further waste pins under the finger and spaces out the broom sound. Pins enter a
 * shared list when constructed and leave it when destroyed; IsWastePinDrag checks a bare pointer
 * against that list, which is how a waste bin recognises what is dragged over it. UseWastePinView
 * plugs the view builder into the pin layer's prefab table.
 */
#include "features/buildings/waste/CollectWastePin.h"

#include "features/buildings/waste/WasteModule.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragObject.h"
#include "kernel/services/IMessageBus.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/ISoundManager.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinUIRenderManager.h"

#include <algorithm>
#include <vector>

namespace mirelon::features {

namespace {

// The waste pins alive now: a dragged object is one of them only while it is in this list.
std::vector<const CollectWastePinComponent*>& LivePins() {
    // The static lives inside the function, so the list exists before the first pin registers,
    // whichever caller comes first.
    static std::vector<const CollectWastePinComponent*> pins;
    return pins;
}

platform::Routine BroomSound(server::ISoundManager* sound) {
    if (sound != nullptr) {
        sound->PlaySound(WasteModule::BroomSound, server::SoundType::SFX);
    }
    // The routine counts as running during this wait, and PlayDelayedWasteSound uses that as its
    // gate. The wait happens without a sound manager too.
    co_await platform::WaitSeconds(CollectWasteInputMode::SoundSpacing);
}

} // namespace

bool IsWastePinDrag(const void* draggedObject) {
    // The drag hands the park objects the pin as its drag data provider; the pin itself counts too.
    const auto& pins = LivePins();
    // Pointers are only compared, not followed, so the address of a pin that is already destroyed
    // simply isn't found. Null matches nothing.
    return draggedObject != nullptr &&
           std::any_of(pins.begin(), pins.end(), [&](const CollectWastePinComponent* pin) {
               // The provider base can lie at another address than the pin itself, and a void
               // pointer has no type to adjust it by, so both addresses are tested.
               return draggedObject == pin ||
                      draggedObject == static_cast<const input::IDragObjectDataProvider*>(pin);
           });
}

CollectWastePinComponent::CollectWastePinComponent() {
    LivePins().push_back(this);
}

CollectWastePinComponent::~CollectWastePinComponent() {
    auto& pins = LivePins();
    // Without this, the list would keep a dangling address that a later, unrelated object could
    // match.
    pins.erase(std::remove(pins.begin(), pins.end(), this), pins.end());
}

void CollectWastePinComponent::PlayEffect() {
    if (_bus == nullptr) {
        return;
    }
    // A set MoveToGameObject decides where the effects appear; otherwise they appear at the pin's
    // own position.
    const platform::Vector3 at =
        MoveToGameObject != nullptr ? MoveToGameObject->WorldPosition() : Owner().Position();
    presentation::EffectManager* effects = presentation::EffectManager::Find(Owner().Graph());
    platform::SceneObject* parent = effects != nullptr ? effects->ParentTransform() : nullptr;
    for (const char* effect : {"PinClickedParticleEffectDust", "Effect_BtnSwitch"}) {
        _bus->Publish(presentation::EffectMessage(
            _sender, std::make_shared<presentation::ParticleEffect>(at, platform::Vector3{}, effect,
                                                                    platform::Vector3{}, platform::Vector3{},
                                                                    parent, platform::Vector3{})));
    }
}

std::any CollectWastePinComponent::DragSource() const {
    // std::any hands a value back only for the exact stored type, so the const is cast away to
    // store the same pointer type that CollectWasteControl passes to its base.
    return std::any(const_cast<CollectWastePinComponent*>(this));
}

input::DragDropControl* CollectWastePinComponent::DragControl() {
    // The pin owns the control and gives out a bare pointer. The next call destroys the previous
    // control, so a pointer from an earlier drag must not be kept.
    _control = std::make_unique<CollectWasteControl>(*this);
    return _control.get();
}

CollectWasteControl::CollectWasteControl(CollectWastePinComponent& pin) : DragDropControl(std::any(&pin)) {
    ShouldScrollAtBorder(true);
}

std::unique_ptr<input::DragDropInputMode>
CollectWasteControl::CreateInputMode(input::DragDropManager& manager, kernel::IMessageBus* messageBus,
                                     const std::any& draggedObject, platform::Image& icon) {
    return std::make_unique<CollectWasteInputMode>(*this, manager, messageBus, draggedObject, icon);
}

CollectWasteInputMode::CollectWasteInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                                             kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                             platform::Image& cursor)
    : PinCollectInputMode(control, manager, messageBus, draggedObject, cursor,
                          PinCollectKind{HintKey, StartSound}) {}

void CollectWasteInputMode::PlayDelayedWasteSound() {
    // A call during the wait is dropped, not queued: calls at 0, 0.04, 0.08 and 0.12 seconds play
    // at 0 and 0.12.
    if (_wasteSoundRoutine.Running()) {
        return;
    }
    _wasteSoundRoutine = _manager->StartRoutine(BroomSound(_manager->Services().Sound));
}

ui::PinComponent* CollectWasteInputMode::PinUnder(platform::SceneObject& element) const {
    return FindPinOfKind<CollectWastePinComponent>(element);
}

namespace {
constexpr float WastePinSize = 90.0f;
}

platform::SceneObject& MakeWastePinView(platform::SceneGraph& graph, platform::SceneObject& parent) {
    platform::SceneObject& root = graph.CreateObject("CollectWastePin", &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    middle.AddComponent<ui::PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    // The pin object is switched off before it gets its components, and nothing in this function
    // switches it on again.
    object.SetActive(false);
    // Rectangles of their own, so that a finger (and the scripted touch screen) finds the pin.
    object.AddComponent<platform::RectTransform>().SetSizeDelta({WastePinSize, WastePinSize});
    auto& view = object.AddComponent<CollectWastePinComponent>();
    object.AddComponent<presentation::AppearingEffects>();
    object.AddComponent<input::DragObject>();
    platform::SceneObject& icon = graph.CreateObject("Icon", &object);
    icon.AddComponent<platform::RectTransform>().SetSizeDelta({WastePinSize, WastePinSize});
    view.IconImage = &icon.AddComponent<platform::Image>();
    // The caller gets the outermost object, two levels above the pin component: root, follower,
    // pin, then icon.
    return root;
}

void UseWastePinView(ui::PinUIRenderManager& pins) {
    // Every matching entry gets the builder, and other pin types keep theirs. A table without a
    // waste entry stays as it is; none is added.
    for (ui::PinTypeGameObjectPair& pair : pins.Prefabs) {
        if (pair.Type == world::PinBaseType::CollectWastePin) {
            pair.GameObject = MakeWastePinView;
        }
    }
}

} // namespace mirelon::features
