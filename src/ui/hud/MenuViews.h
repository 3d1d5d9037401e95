#pragma once

#include "kernel/messages/MenuMessages.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "server/seams/IUnlockManager.h"
#include "ui/binding/ViewModelBehavior.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Animator;
class Button;
class Canvas;
class Image;
class ParticleSystem;
class SceneObject;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::kernel {
class IInputManager;
}

namespace mirelon::ui {

// A bottom-menu button: its lock image shows while its feature is locked, and a click bounces it.
// What the click opens is the menu bar's business.
class MenuButtonViewModel : public ViewModelBehavior {
public:
    static constexpr float BounceStepSeconds = 0.08f;

    void OnClick();

    platform::Image* _lockImage = nullptr;
    server::UnlockFeature UnlockFeature = server::UnlockFeature::menubuttons;

    template <class V> void Visit(V& v) {
        v("_lockImage", _lockImage);
        v("UnlockFeature", UnlockFeature);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void ShowLock(bool locked);

    server::IUnlockManager* _unlockManager = nullptr;
    platform::TweenManager* _tweens = nullptr;
    platform::Button* _btn = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _lifetimeSubscriptions;
};

// The bottom menu's drop-down: opens and closes by animator trigger on ToggleMenuMessage from anyone.
class MenuDropdown : public ViewModelBehavior {
public:
    void ToggleMenu();
    void PlayParticles();
    std::optional<kernel::MenuAction> Action() const { return _action; }

    platform::ParticleSystem* _particlesDust = nullptr;
    platform::Animator* _menuAnimator = nullptr;
    platform::Canvas* _stonebottomCanvas = nullptr;

    template <class V> void Visit(V& v) {
        v("_particlesDust", _particlesDust);
        v("_menuAnimator", _menuAnimator);
        v("_stonebottomCanvas", _stonebottomCanvas);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void OnToggleMenu(const kernel::ToggleMenuMessage& message);

    kernel::MessageSender _sender{this};
    std::optional<kernel::MenuAction> _action;
    kernel::MessageSubscriptionToken _toggleSubscription;
};

// The main HUD's menu bar: its buttons open the windows through the navigator.
class HudMenuBar : public ViewModelBehavior {
public:
    // Asks the navigator for the window of the class, fully modal with its fade-in.
    void OpenWindow(const std::string& windowType);

protected:
    void OnAwake() override;

private:
    kernel::MessageSender _sender{this};
};

// Swaps the HUD for the pet mode's close button while the pet mode runs.
class PetWidget : public ViewModelBehavior {
public:
    void ToggleInterface(bool show);
    void OnCloseButtonClicked();

    std::vector<platform::SceneObject*> _hideOnShow;
    platform::Button* _closeButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_hideOnShow", _hideOnShow);
        v("_closeButton", _closeButton);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;

private:
    kernel::IInputManager* _input = nullptr;
};

} // namespace mirelon::ui
