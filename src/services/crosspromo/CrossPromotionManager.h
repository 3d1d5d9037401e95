/*
 * Declares the button interface, the scene component that implements it and the manager that
 * drives it. The manager knows the button only through the interface, so another implementation
 * can take its place. Its services, apart from the message bus, are late handles that are looked
 * up at the time of use and may still be empty. Subscriptions sit in optional tokens, so resetting
 * a token ends that subscription, and two flags tell a started setup from a finished one.
 */
#pragma once

#include "kernel/services/InitializableService.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <optional>

namespace corvane::modules::core {
class ModuleManager;
}
namespace mirelon::kernel {
class Bootstrap;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class RectTransform;
class RoutineHost;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::services::crosspromo {

class CrossPromotion2Module;

// The container's cross-promotion entry; it declares nothing.
class ICrossPromotionManager {
public:
    virtual ~ICrossPromotionManager() = default;
};

// The menu's cross-promotion button, as the manager drives it.
class ICrossPromotionButton {
public:
    virtual ~ICrossPromotionButton() = default;
    virtual void SetShown(bool shown) = 0;
    virtual void SetOnClick(std::function<void()> onClick) = 0; // none clears
    // Tweens the anchored position, in-out cubic.
    virtual void SlideTo(float x, float y, float seconds) = 0;
};

// The button in the menu template: a button and its rectangle.
class CrossPromotionButton : public platform::Component, public ICrossPromotionButton {
public:
    // Filled from the template through Visit. If it is null, Awake adds no listener and presses
    // have no effect.
    platform::Button* _button = nullptr;
    template <class V> void Visit(V& v) { v("_button", _button); }

    // Adds one listener that reads _onClick at the moment of the press, so SetOnClick works before
    // and after it.
    void Awake() override;
    void SetShown(bool shown) override;
    // Replaces the earlier action; there is never more than one.
    void SetOnClick(std::function<void()> onClick) override { _onClick = std::move(onClick); }
    void SlideTo(float x, float y, float seconds) override;
    // The scene's tweens, set by the client.
    static void UseTweens(platform::TweenManager* tweens);

private:
    std::function<void()> _onClick;
};

// Keeps the cross-promotion button hidden until "crosspromo" is unlocked, then shows it, hands
// the module the player's id, opens the page on a press and slides the button with the menu.
class CrossPromotionManager : public kernel::InitializableService, public ICrossPromotionManager {
public:
    // Anchored x positions: opening the menu moves the button from -142 to -464.5, that is 322.5
    // units to the left, while y stays at ButtonY.
    static constexpr float OpenX = -464.5f;
    static constexpr float ClosedX = -142.0f;
    static constexpr float ButtonY = 121.0f;
    static constexpr float SlideSeconds = 0.5f;

    using ModuleRegistry = corvane::modules::core::ModuleManager;
    using Inject = kernel::Inject<kernel::IMessageBus, kernel::Later<server::IUnlockManager>,
                                  kernel::Later<server::IUserManager>, kernel::Later<platform::RoutineHost>,
                                  kernel::Later<CrossPromotion2Module>, kernel::Later<ICrossPromotionButton>,
                                  kernel::Later<ModuleRegistry>, kernel::Later<kernel::Bootstrap>>;
    // The parameters follow the order of the Inject list. The last two may be left out: without a
    // registry the module stays unregistered, and without a root the dev mode is off.
    CrossPromotionManager(kernel::IMessageBus& bus, kernel::Later<server::IUnlockManager> unlocks,
                          kernel::Later<server::IUserManager> users,
                          kernel::Later<platform::RoutineHost> routines,
                          kernel::Later<CrossPromotion2Module> module,
                          kernel::Later<ICrossPromotionButton> button,
                          kernel::Later<ModuleRegistry> registry = {},
                          kernel::Later<kernel::Bootstrap> root = {});
    ~CrossPromotionManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::Done; }
    // True once the module has the game data, which can be a frame after the button appears.
    bool IsSetup() const { return _isSetup; }
    // True from the first check that finds the feature locked until Setup or DeInitializeSelf.
    bool WaitsForUnlock() const { return _token.has_value(); }

    // May be called repeatedly: it does nothing while module or button is missing, or once setup
    // has started.
    void CheckSetup();

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    // Needs a registered button; call it through CheckSetup, which makes sure of that and of a
    // single run.
    void Setup();
    void OnToggleMenu(bool open);

    kernel::IMessageBus& _messageBus;
    kernel::Later<server::IUnlockManager> _unlocks;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<platform::RoutineHost> _routines;
    kernel::Later<CrossPromotion2Module> _module;
    kernel::Later<ICrossPromotionButton> _button;
    kernel::Later<ModuleRegistry> _registry;
    kernel::Later<kernel::Bootstrap> _root;
    // Unlock message; held only while the feature is locked.
    std::optional<kernel::MessageSubscriptionToken> _token;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    std::optional<kernel::MessageSubscriptionToken> _menuToken;
    std::optional<kernel::MessageSubscriptionToken> _resumeToken;
    // Set in the constructor, dropped by DeInitializeSelf and renewed by InitializeSelf.
    std::optional<kernel::MessageSubscriptionToken> _tickToken;
    platform::Subscription _moduleErrors;
    // Tells whether _moduleErrors holds a live subscription.
    bool _moduleErrorsHeld = false;
    platform::RoutineHandle _setupRoutine;
    // Blocks a second Setup; set before the first one begins and cleared by DeInitializeSelf.
    bool _setupStarted = false;
    // Set at the end of the hand-over; from then on ticks no longer call CheckSetup.
    bool _isSetup = false;
};

} // namespace mirelon::services::crosspromo
