/*
 * Drives the bottom menu and the pet overlay from clicks and bus messages. The classes hold no
 * pointers to one another: the drop-down publishes its toggles and moves its animator when the
 * message comes back, the menu bar asks for windows by name, and the buttons and the overlay
 * follow messages about unlocking and pet mode. Services are fetched in RegisterServices and
 * checked for null where they are used, so a missing one turns off just the part that depends on
 * it.
 */
#include "ui/hud/MenuViews.h"

#include "kernel/messages/HudMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "ui/hud/UnlockMessages.h"

#include <utility>

namespace mirelon::ui {

// Menu button

void MenuButtonViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _unlockManager = _serviceLocator->GetService<server::IUnlockManager>();
        _tweens = _serviceLocator->GetService<platform::TweenManager>();
    }
}

// The lock image has two sources: an unlock message clears it if it names this button's feature,
// and a setup message works it out afresh from the unlock manager.
void MenuButtonViewModel::OnAwake() {
    _btn = Owner().GetComponent<platform::Button>();
    if (_btn != nullptr) {
        _btn->OnClick().AddListener([this] { OnClick(); });
    }
    if (_bus != nullptr) {
        _lifetimeSubscriptions.push_back(_bus->Subscribe<ui::UnlockedNewFeatureMessage>(
            [this](const ui::UnlockedNewFeatureMessage& message) {
                if (message.Feature == UnlockFeature) {
                    ShowLock(false);
                }
            }));
        _lifetimeSubscriptions.push_back(
            _bus->Subscribe<ui::SetupFeaturesMessage>([this](const ui::SetupFeaturesMessage&) {
                // Without an unlock manager the feature counts as locked.
                ShowLock(_unlockManager == nullptr || !_unlockManager->IsFeatureUnlocked(UnlockFeature));
            }));
    }
}

void MenuButtonViewModel::ShowLock(bool locked) {
    if (_lockImage != nullptr) {
        _lockImage->Owner().SetActive(locked);
    }
}

// Chains three scale steps, tall, wide, then back to 1, which at BounceStepSeconds of 0.08 take
// 0.24 seconds together. The last step sets a fixed scale, so a button laid out at another scale
// would end at 1.
void MenuButtonViewModel::OnClick() {
    if (_btn == nullptr || _tweens == nullptr) {
        return;
    }
    platform::SceneObject& button = _btn->Owner();
    auto sequence = _tweens->MakeSequence();
    for (const platform::Vector3 scale :
         {platform::Vector3{1.0f, 1.15f, 1.0f}, platform::Vector3{1.1f, 1.0f, 1.0f},
          platform::Vector3{1.0f, 1.0f, 1.0f}}) {
        auto step = _tweens->Scale(button, scale, BounceStepSeconds);
        step->SetEase(platform::Ease::InOutBounce);
        sequence->Append(step);
    }
    sequence->SetTarget(&button);
}

// Menu drop-down

void MenuDropdown::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_stonebottomCanvas != nullptr) {
        // The layer is added before the canvas refers to it by name.
        Owner().Graph().Extension<platform::UiSystem>().AddSortingLayer("UI");
        _stonebottomCanvas->SetSortingLayerName("UI");
    }
    // Starting from Close makes the first ToggleMenu publish Open.
    _action = kernel::MenuAction::Close;
    if (_bus != nullptr) {
        _toggleSubscription = _bus->Subscribe<kernel::ToggleMenuMessage>(
            [this](const kernel::ToggleMenuMessage& message) { OnToggleMenu(message); });
    }
}

void MenuDropdown::OnAwake() {
    RegisterMethod("ToggleMenu", [this](const platform::MethodArgument&) { ToggleMenu(); });
    RegisterMethod("PlayParticles", [this](const platform::MethodArgument&) { PlayParticles(); });
    PublishOperation("ToggleMenu", [this](const BinderParameters&) { ToggleMenu(); });
}

void HudMenuBar::OnAwake() {
    const std::pair<const char*, const char*> buttons[] = {{"OpenSettings", "SettingsMenuWindow"},
                                                           {"OpenStatistics", "StatisticsWindow"},
                                                           {"OpenHelp", "HelpWindow"},
                                                           {"OpenSystemLog", "SystemLogWindow"}};
    for (const auto& [operation, window] : buttons) {
        // The init-capture gives each handler its own string, which stays valid after the loop and
        // its table are gone.
        PublishOperation(operation,
                         [this, type = std::string(window)](const BinderParameters&) { OpenWindow(type); });
    }
}

void HudMenuBar::OpenWindow(const std::string& windowType) {
    if (_bus == nullptr) {
        platform::EngineLog::Warning("HudMenuBar: no bus, " + windowType + " stays closed");
        return;
    }
    kernel::NavigateOptions options;
    options.ShowFadeIn = true;
    _bus->Publish(kernel::Navigate(_sender, windowType, kernel::NavigateAction::Show, options));
}

// Flips the state and announces it, leaving the animator to OnToggleMenu, so a toggle from here
// and one from another sender take the same path. Does nothing while the object is inactive in the
// hierarchy.
void MenuDropdown::ToggleMenu() {
    if (!Owner().ActiveInHierarchy()) {
        return;
    }
    const kernel::MenuAction next =
        _action == kernel::MenuAction::Open ? kernel::MenuAction::Close : kernel::MenuAction::Open;
    // Stored before publishing, so that code reading Action() while handling the message sees the
    // new state.
    _action = next;
    if (_bus != nullptr) {
        _bus->Publish(kernel::ToggleMenuMessage(_sender, next));
    }
}

// Takes over the action from any sender, which keeps the next toggle in step: after someone else
// publishes Open, ToggleMenu publishes Close. Any action other than Close fires the Open trigger.
void MenuDropdown::OnToggleMenu(const kernel::ToggleMenuMessage& message) {
    _action = message.Action;
    if (_menuAnimator != nullptr) {
        _menuAnimator->SetTrigger(message.Action == kernel::MenuAction::Close ? "Close" : "Open");
    }
}

void MenuDropdown::PlayParticles() {
    if (_particlesDust != nullptr) {
        _particlesDust->Stop();
        _particlesDust->Play();
    }
}

// Pet overlay

void PetWidget::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _input = _serviceLocator->GetService<kernel::IInputManager>();
    }
}

void PetWidget::OnAwake() {
    RegisterMethod("OnCloseButtonClicked",
                   [this](const platform::MethodArgument&) { OnCloseButtonClicked(); });
    if (_closeButton != nullptr) {
        _closeButton->OnClick().AddListener([this] { OnCloseButtonClicked(); });
    }
}

void PetWidget::Init() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::TogglePetInterfaceMessage>(
            [this](const kernel::TogglePetInterfaceMessage& message) { ToggleInterface(message.Show); }));
    }
}

// Sets both sides from the one flag, so repeating a call with the same value leaves the same
// result. Empty entries in the list are skipped.
void PetWidget::ToggleInterface(bool show) {
    for (platform::SceneObject* object : _hideOnShow) {
        if (object != nullptr) {
            object->SetActive(!show);
        }
    }
    if (_closeButton != nullptr) {
        _closeButton->Owner().SetActive(show);
    }
}

void PetWidget::OnCloseButtonClicked() {
    // The HUD is restored directly, without waiting for a message, so it returns even when there
    // is no input manager to cancel the mode.
    ToggleInterface(false);
    if (_input != nullptr) {
        _input->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

} // namespace mirelon::ui
