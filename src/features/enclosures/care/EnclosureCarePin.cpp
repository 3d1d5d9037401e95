/*
 * Builds the care pin's scene objects and runs its wobble, click sound and drag. MakeCarePinView
 * assembles the view, and UseCarePinView makes it the factory for the care pins of the pin layer.
 * On waking, the component arms a timer if the user's tutorial is unfinished; OnUpdate runs it
 * down and then replays CarePinPunch on the pin's scale. A drag asks DragControl for a control
 * bound to the enclosure that is found through the pin's follower.
 */
#include "features/enclosures/care/EnclosureCarePin.h"

#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/care/EnclosureCareWidget.h"
#include "input/dragdrop/DragObject.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISoundManager.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinUIRenderManager.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IPinProvider.h"

#include <cmath>
#include <numbers>

namespace mirelon::features {

namespace {

constexpr float PinSize = 90.0f;

} // namespace

// The sine crosses zero whenever t grows by 1 / vibrato, and the factor 1 - t shrinks the swings.
// With strength 0.2 and vibrato 10, t = 0.05 gives 0.2 * 0.95 * 1 = 0.19 and t = 0.15 gives 0.2 *
// 0.85 * -1 = -0.17.
float CarePinPunch(float t, float strength, int vibrato) {
    if (t <= 0.0f || t >= 1.0f) {
        return 0.0f;
    }
    return strength * (1.0f - t) * std::sin(t * static_cast<float>(vibrato) * std::numbers::pi_v<float>);
}

void EnclosureCarePinComponent::OnAwake() {
    PinComponent::OnAwake();
    const auto* users =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    // Without a locator, user manager or user the timer stays 0, which OnUpdate reads as no
    // wobble.
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    // Until the tutorial is done the pin draws the eye to itself.
    _tutorialWobbleTimer = user != nullptr && !user->TutorialFinished() ? WobbleDelay : 0.0f;
}

void EnclosureCarePinComponent::OnUpdate(float dt) {
    if (_wobbling) {
        // A pause, then the punch, without end.
        _wobbleClock = std::fmod(_wobbleClock + dt, WobblePause + PunchSeconds);
        const float offset =
            _wobbleClock < WobblePause
                ? 0.0f
                : CarePinPunch((_wobbleClock - WobblePause) / PunchSeconds, PunchStrength, PunchVibrato);
        // The offset is added to the stored base, not to the current scale, so the frames do not
        // add up to a drift.
        Owner().SetLocalScale({_baseScale.x + offset, _baseScale.y + offset, _baseScale.z + offset});
        return;
    }
    if (_tutorialWobbleTimer <= 0.0f) {
        return;
    }
    _tutorialWobbleTimer -= dt;
    if (_tutorialWobbleTimer <= 0.0f) {
        _tutorialWobbleTimer = 0.0f;
        _wobbling = true;
        _wobbleClock = 0.0f;
        // Taken when the wobble starts, not on waking, so a scale set during the delay is the one
        // the punches swing around.
        _baseScale = Owner().LocalScale();
        platform::EngineLog::Info("[Cleaning] the care pin wobbles: the tutorial is not finished");
    }
}

void EnclosureCarePinComponent::OnClick() {
    PinComponent::OnClick();
    if (auto* sounds =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISoundManager>() : nullptr) {
        sounds->PlaySound(ClickSound, server::SoundType::SFX);
    }
}

std::any EnclosureCarePinComponent::DragSource() const {
    // std::any_cast matches the stored type exactly, so a reader must ask for the non-const
    // pointer; hence the cast.
    return std::any(const_cast<EnclosureCarePinComponent*>(this));
}

EnclosureDataProvider* EnclosureCarePinComponent::Enclosure() const {
    world::IPinProvider* provider = MoveToGameObject != nullptr ? MoveToGameObject->InfoProvider() : nullptr;
    world::GameEntity* entity = provider != nullptr ? provider->Entity() : nullptr;
    return entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
}

input::DragDropControl* EnclosureCarePinComponent::DragControl() {
    // The pin owns the control: a new drag destroys the previous one, and the returned pointer is
    // only borrowed.
    _control = std::make_unique<EnclosureCareControl>(DragSource(), Enclosure());
    _control->ShouldScrollAtBorder(true);
    return _control.get();
}

platform::SceneObject& MakeCarePinView(platform::SceneGraph& graph, platform::SceneObject& parent) {
    platform::SceneObject& root = graph.CreateObject("EnclosureCarePin", &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    auto& follower = middle.AddComponent<ui::PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    object.SetActive(false);
    // A rectangle of its own, so that a finger (and the scripted touch screen) can take the pin up.
    object.AddComponent<platform::RectTransform>().SetSizeDelta({PinSize, PinSize});
    auto& view = object.AddComponent<EnclosureCarePinComponent>();
    // Enclosure() reaches the entity through this link; without it the control would have no
    // enclosure.
    view.MoveToGameObject = &follower;
    object.AddComponent<presentation::AppearingEffects>();
    object.AddComponent<input::DragObject>();
    platform::SceneObject& icon = graph.CreateObject("Icon", &object);
    icon.AddComponent<platform::RectTransform>().SetSizeDelta({PinSize, PinSize});
    view.IconImage = &icon.AddComponent<platform::Image>();
    return root;
}

void UseCarePinView(ui::PinUIRenderManager& pins) {
    for (ui::PinTypeGameObjectPair& pair : pins.Prefabs) {
        if (pair.Type == world::PinBaseType::EnclosureCarePin) {
            pair.GameObject = MakeCarePinView;
        }
    }
}

} // namespace mirelon::features
