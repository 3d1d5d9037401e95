/*
 * Builds the water pin view and runs the drag that starts from it. The pin supplies a
 * WaterPlantControl for a drag, and that control creates the WaterPlantInputMode, which picks out
 * water pins under the drag and spaces out the splash sound. Plants reach this through
 * WaterPinDrags, which recognises a dragged water pin by its address and forwards splash requests
 * to the current input mode. A shared list of live pins, kept by the pin's constructor and
 * destructor, backs the address check.
 */
#include "features/decorations/WaterPlantPin.h"

#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragObject.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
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
#include <optional>
#include <vector>

namespace mirelon::features {

namespace {

constexpr float PinSize = 90.0f;

// The water pins alive now: a dragged object is one of them only while it is in this list.
std::vector<const WaterPlantPinComponent*>& LivePins() {
    static std::vector<const WaterPlantPinComponent*> pins;
    return pins;
}

platform::Routine Splash(server::ISoundManager* sound) {
    if (sound != nullptr) {
        sound->PlaySound(WaterPlantInputMode::SplashSound, server::SoundType::SFX);
    }
    // The wait is the gap between splashes: the routine counts as running until it ends, and
    // PlayDelayedWaterSound starts no other meanwhile. It applies even without a sound manager.
    co_await platform::WaitSeconds(WaterPlantInputMode::SoundSpacing);
}

} // namespace

bool IsWaterPinDrag(const void* draggedObject) {
    const auto& pins = LivePins();
    return draggedObject != nullptr &&
           std::any_of(pins.begin(), pins.end(), [&](const WaterPlantPinComponent* pin) {
               // The pin has two base classes, so its address as a drag data provider can differ
               // from its address as a pin; both are compared. The pointer is never dereferenced,
               // so the question can be asked about an object that no longer exists.
               return draggedObject == pin ||
                      draggedObject == static_cast<const input::IDragObjectDataProvider*>(pin);
           });
}

WaterPlantPinComponent::WaterPlantPinComponent() {
    LivePins().push_back(this);
}

WaterPlantPinComponent::~WaterPlantPinComponent() {
    auto& pins = LivePins();
    // Leaving the list here keeps a destroyed pin from being matched. Copying is deleted, so no
    // pin can exist without having passed through the constructor that lists it.
    pins.erase(std::remove(pins.begin(), pins.end(), this), pins.end());
}

void WaterPlantPinComponent::PlayEffect() {
    if (_bus == nullptr) {
        return;
    }
    // The effects play at the move target when one is set, otherwise at the pin itself.
    const platform::Vector3 at =
        MoveToGameObject != nullptr ? MoveToGameObject->WorldPosition() : Owner().Position();
    presentation::EffectManager* effects = presentation::EffectManager::Find(Owner().Graph());
    platform::SceneObject* parent = effects != nullptr ? effects->ParentTransform() : nullptr;
    for (const char* effect :
         {"PinClickedParticleEffectWater", "Effect_BtnSwitch", "PinClickedParticleEffectWaterDrop"}) {
        _bus->Publish(presentation::EffectMessage(
            _sender, std::make_shared<presentation::ParticleEffect>(at, platform::Vector3{}, effect,
                                                                    platform::Vector3{}, platform::Vector3{},
                                                                    parent, platform::Vector3{})));
    }
}

std::any WaterPlantPinComponent::DragSource() const {
    // std::any_cast needs the exact stored type, so the const is removed to store the same
    // non-const pin pointer type that the WaterPlantControl constructor stores.
    return std::any(const_cast<WaterPlantPinComponent*>(this));
}

input::DragDropControl* WaterPlantPinComponent::DragControl() {
    // Assigning the new control destroys the previous one, so a returned pointer holds only until
    // the next call or the end of the pin. The input mode is built with a reference to this
    // control and is bound by the same limit.
    _control = std::make_unique<WaterPlantControl>(*this);
    return _control.get();
}

WaterPlantControl::WaterPlantControl(WaterPlantPinComponent& pin) : DragDropControl(std::any(&pin)) {
    ShouldScrollAtBorder(true);
}

std::unique_ptr<input::DragDropInputMode> WaterPlantControl::CreateInputMode(input::DragDropManager& manager,
                                                                             kernel::IMessageBus* messageBus,
                                                                             const std::any& draggedObject,
                                                                             platform::Image& icon) {
    return std::make_unique<WaterPlantInputMode>(*this, manager, messageBus, draggedObject, icon);
}

WaterPlantInputMode::WaterPlantInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                                         kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                         platform::Image& cursor)
    : PinCollectInputMode(control, manager, messageBus, draggedObject, cursor,
                          PinCollectKind{HintKey, StartSound}) {}

void WaterPlantInputMode::PlayDelayedWaterSound() {
    // A splash asked for during the gap is dropped, not queued. With a spacing of 0.1 seconds,
    // requests at 0, 0.04 and 0.12 give splashes for the first and the third.
    if (_waterSoundRoutine.Running()) {
        return;
    }
    _waterSoundRoutine = _manager->StartRoutine(Splash(_manager->Services().Sound));
}

ui::PinComponent* WaterPlantInputMode::PinUnder(platform::SceneObject& element) const {
    return FindPinOfKind<WaterPlantPinComponent>(element);
}

bool WaterPinDrags::PlayDelayedWaterSound() const {
    kernel::IInputManager* input = _input.Get();
    auto* mode =
        input != nullptr ? dynamic_cast<WaterPlantInputMode*>(input->GetCurrentInputMode()) : nullptr;
    // False means no watering drag is the current mode and nothing was started here. True means
    // the mode took the request, even if it dropped the splash because one was still running.
    if (mode == nullptr) {
        return false;
    }
    mode->PlayDelayedWaterSound();
    return true;
}

// Builds the chain root, Follower, Pin, Icon. The Pin object is made inactive before it gets its
// components, and IconImage is set while it is still inactive; nothing here activates it.
platform::SceneObject& MakeWaterPinView(platform::SceneGraph& graph, platform::SceneObject& parent) {
    platform::SceneObject& root = graph.CreateObject("WaterPlantPin", &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    middle.AddComponent<ui::PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    object.SetActive(false);
    // A rectangle of its own, so that a finger (and the scripted touch screen) can find the pin.
    object.AddComponent<platform::RectTransform>().SetSizeDelta({PinSize, PinSize});
    auto& view = object.AddComponent<WaterPlantPinComponent>();
    object.AddComponent<presentation::AppearingEffects>();
    object.AddComponent<input::DragObject>();
    platform::SceneObject& icon = graph.CreateObject("Icon", &object);
    icon.AddComponent<platform::RectTransform>().SetSizeDelta({PinSize, PinSize});
    view.IconImage = &icon.AddComponent<platform::Image>();
    return root;
}

void UseWaterPinView(ui::PinUIRenderManager& pins) {
    // Every entry of the water pin type gets the builder function; other types keep theirs, and no
    // entry is added if the type is absent.
    for (ui::PinTypeGameObjectPair& pair : pins.Prefabs) {
        if (pair.Type == world::PinBaseType::WaterPlantPin) {
            pair.GameObject = MakeWaterPinView;
        }
    }
}

void AddWaterPlantServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto drags = std::make_shared<WaterPinDrags>(kernel::Later<kernel::IInputManager>(services));
        // The service manager is given a raw pointer, so the returned shared_ptr is what carries
        // ownership to the catalog; without it the object would be destroyed when this function
        // ends.
        services.RegisterInstance<park::IWaterPinDrags>(std::nullopt, drags.get());
        return drags;
    });
}

} // namespace mirelon::features
