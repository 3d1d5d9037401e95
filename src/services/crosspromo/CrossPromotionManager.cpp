/*
 * Connects the menu's cross-promotion button to its module once the feature is unlocked.
 * CheckSetup is triggered by the cores-initialized message, by simulation ticks and by the unlock
 * message; it waits for module and button, then either hides the button or runs Setup. Setup shows
 * the button, follows menu and resume messages and gives the module its game data, one frame later
 * if a routine host exists. DeInitializeSelf releases this and clears the flags, so the same path
 * can run again.
 */
#include "services/crosspromo/CrossPromotionManager.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/packages/ModuleManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IUnlockManager.h"
#include "services/crosspromo/CrossPromotionModule.h"
#include "ui/hud/UnlockMessages.h"

namespace mirelon::services::crosspromo {

namespace {

// One pointer shared by all buttons and not owned. It is returned by reference so that UseTweens
// can assign it.
platform::TweenManager*& Tweens() {
    static platform::TweenManager* tweens = nullptr;
    return tweens;
}

} // namespace

void CrossPromotionButton::UseTweens(platform::TweenManager* tweens) {
    Tweens() = tweens;
}

void CrossPromotionButton::Awake() {
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] {
            // Calls a copy, because the action may itself replace _onClick through SetOnClick
            // while it runs. With no action set, a press does nothing.
            if (auto action = _onClick) {
                action();
            }
        });
    }
}

void CrossPromotionButton::SetShown(bool shown) {
    Owner().SetActive(shown);
}

void CrossPromotionButton::SlideTo(float x, float y, float seconds) {
    auto* rect = Owner().GetComponent<platform::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // Without tweens the button jumps straight to the target, so it ends in the same place.
    if (Tweens() == nullptr) {
        rect->SetAnchoredPosition({x, y});
        return;
    }
    Tweens()->AnchorPos(*rect, {x, y}, seconds)->SetEase(platform::Ease::InOutCubic);
}

CrossPromotionManager::CrossPromotionManager(
    kernel::IMessageBus& bus, kernel::Later<server::IUnlockManager> unlocks,
    kernel::Later<server::IUserManager> users, kernel::Later<platform::RoutineHost> routines,
    kernel::Later<CrossPromotion2Module> module, kernel::Later<ICrossPromotionButton> button,
    kernel::Later<ModuleRegistry> registry, kernel::Later<kernel::Bootstrap> root)
    : InitializableService(bus), _messageBus(bus), _unlocks(unlocks), _users(users), _routines(routines),
      _module(module), _button(button), _registry(registry), _root(root) {
    // This subscription is kept through DeInitializeSelf, unlike the tick subscription below.
    _subscriptions.push_back(
        bus.Subscribe<kernel::AllCoresInitializedMessage>([this](const auto&) { CheckSetup(); }));
    // The tick repeats the check because module, button or unlock manager may turn up after the
    // cores message.
    _tickToken = bus.Subscribe<park::SimTickMessage>([this](const auto&) {
        if (!_isSetup) {
            CheckSetup();
        }
    });
}

CrossPromotionManager::~CrossPromotionManager() {
    // The waiting routine captures this manager and must not run after it is gone.
    _setupRoutine.Stop();
}

void CrossPromotionManager::InitializeSelf() {
    // On the first start the constructor's subscription still exists; after DeInitializeSelf it
    // has to be made anew.
    if (!_tickToken) {
        _tickToken = _messageBus.Subscribe<park::SimTickMessage>([this](const auto&) {
            if (!_isSetup) {
                CheckSetup();
            }
        });
    }
    // The flag keeps a repeated initialization from subscribing to the errors twice.
    if (CrossPromotion2Module* module = _module.Get(); module != nullptr && !_moduleErrorsHeld) {
        _moduleErrorsHeld = true;
        _moduleErrors = module->EventError().Subscribe([](const std::string& message) {
            platform::EngineLog::Warning("[CrossPromotion] an error occured in module: " + message);
        });
    }
    IsInitializedSelf(true);
}

void CrossPromotionManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    // Stopped first, so that a pending hand-over cannot register the module again after it was
    // unregistered below.
    _setupRoutine.Stop();
    if (ModuleRegistry* registry = _registry.Get(); registry != nullptr && _module.Get() != nullptr) {
        registry->UnregisterModule<ICrossPromotion2Module>();
    }
    if (ICrossPromotionButton* button = _button.Get()) {
        // The click action captures this manager, so the button must not keep it.
        button->SetOnClick(nullptr);
    }
    _token.reset();
    _menuToken.reset();
    _resumeToken.reset();
    _tickToken.reset();
    _moduleErrors = {};
    _moduleErrorsHeld = false;
    // A reload sets up again.
    _setupStarted = false;
    _isSetup = false;
}

void CrossPromotionManager::CheckSetup() {
    ICrossPromotionButton* button = _button.Get();
    if (_module.Get() == nullptr || button == nullptr || _setupStarted) {
        return;
    }
    // A missing unlock manager counts as locked: the button stays hidden and a later tick asks
    // again.
    server::IUnlockManager* unlocks = _unlocks.Get();
    if (unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::crosspromo)) {
        // Set before Setup because the game data may follow a frame later. Until then _isSetup is
        // false and ticks still call in here; this flag turns them away.
        _setupStarted = true;
        Setup();
        return;
    }
    button->SetShown(false);
    button->SetOnClick(nullptr);
    // Ticks repeat this branch while the feature is locked, so the subscription is made just once.
    if (!_token) {
        _token = _messageBus.Subscribe<ui::UnlockedNewFeatureMessage>([this](const auto& message) {
            if (message.Feature == server::UnlockFeature::crosspromo) {
                CheckSetup();
            }
        });
    }
}

void CrossPromotionManager::Setup() {
    // Not checked for null here: CheckSetup, the one caller, has done so.
    ICrossPromotionButton* button = _button.Get();
    button->SetShown(true);
    button->SetOnClick([this] {
        if (CrossPromotion2Module* module = _module.Get()) {
            module->Open();
        }
    });
    // Ends the wait for the unlock, which also makes WaitsForUnlock false.
    _token.reset();
    _menuToken =
        _messageBus.Subscribe<kernel::ToggleMenuMessage>([this](const kernel::ToggleMenuMessage& message) {
            // Every action other than Open slides the button to the closed position.
            OnToggleMenu(message.Action == kernel::MenuAction::Open);
        });
    // An app installed from the page while the game was in the background is reported on return.
    _resumeToken = _messageBus.Subscribe<kernel::GameResumedMessage>([this](const auto&) {
        if (CrossPromotion2Module* module = _module.Get()) {
            module->CheckForNewInstallations();
        }
    });
    // Services are looked up when this runs, not when it is created, since a frame may lie between
    // the two.
    auto giveGameData = [this] {
        CrossPromotion2Module* module = _module.Get();
        server::IUserManager* users = _users.Get();
        if (module == nullptr) {
            return;
        }
        if (ModuleRegistry* registry = _registry.Get()) {
            registry->RegisterModule<ICrossPromotion2Module>(*module);
            platform::EngineLog::Info("[CrossPromotion] the module is in the module registry (" +
                                      std::to_string(registry->Count()) + " modules)");
            const kernel::Bootstrap* root = _root.Get();
            // Without a bootstrap the dev mode is off.
            registry->SetIsDevMode(root != nullptr && root->LoginToDevelopServer());
        } else {
            platform::EngineLog::Warning(
                "[CrossPromotion] no module registry: the module stays unregistered");
        }
        // 0 is passed on when there is no user manager or no user.
        const std::int64_t paymentId =
            users != nullptr && users->User() != nullptr ? users->User()->PaymentId() : 0;
        module->SetGameData(paymentId, module->Settings().GameId, 0);
        _isSetup = true;
        platform::EngineLog::Info("[CrossPromotion] button shown; the module has the player's data");
    };
    if (platform::RoutineHost* routines = _routines.Get()) {
        // The handle is kept so that shutdown or destruction can cancel the hand-over.
        _setupRoutine = routines->WaitTillNextFrame(std::move(giveGameData));
    } else {
        giveGameData();
    }
}

void CrossPromotionManager::OnToggleMenu(bool open) {
    if (ICrossPromotionButton* button = _button.Get()) {
        button->SlideTo(open ? OpenX : ClosedX, ButtonY, SlideSeconds);
    }
}

} // namespace mirelon::services::crosspromo
