/*
 * Runs the travel window, which shows the jurassic park's state, sells that park and starts
 * flights to owned parks. The action from the opener is applied once the window is active and
 * leads either to a refresh or to a flight target. A flight passes through the helicopter
 * animation, or skips it, into SwitchPark, which closes the window and publishes the park switch.
 * After a purchase _backendUnlocked is false, and a flight to the jurassic park then waits behind
 * the loading screen until the flag is set or time runs out.
 */
#include "features/buildings/transport/TransportWindow.h"

#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "movement/helicopter/HelicopterAnimationHandler.h"
#include "park/construction/BuyParkCommand.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/json/EnumNames.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "ui/widgets/Displays.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace mirelon::features {

namespace {

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Switches the whole scene object that carries the component, so anything else on that object
// appears and disappears with it.
template <class C> void ShowComponent(C* component, bool shown) {
    if (component != nullptr) {
        component->Owner().SetActive(shown);
    }
}

// Builds the id from the enum name, so jurassic becomes park_jurassic. A value without a name
// falls back to its number: an unnamed 7 would give park_7.
std::string ParkTemplateIdOf(park::ParkType type) {
    for (const auto& member : platform::json::EnumNames<park::ParkType>::Members) {
        if (member.value == type) {
            return "park_" + std::string(member.name);
        }
    }
    return "park_" + std::to_string(static_cast<std::int32_t>(type));
}

} // namespace

TransportWindow::TransportWindow() = default;
TransportWindow::~TransportWindow() = default;

void TransportWindow::OnAwake() {
    WindowWithAction::OnAwake();
    if (_mainParkEnterButton != nullptr) {
        _mainParkEnterButton->OnClick().AddListener([this] { EnterMainPark(); });
    }
    if (_jurassicParkEnterButton != nullptr) {
        _jurassicParkEnterButton->OnClick().AddListener([this] { EnterJurassicEraPark(); });
    }
    if (_jurassicParkPriceButton != nullptr) {
        _jurassicParkPriceButton->OnClick().AddListener([this] { BuyJurassicEraPark(); });
    }
}

void TransportWindow::RegisterServices() {
    WindowWithAction::RegisterServices();
    if (_serviceLocator == nullptr) {
        return;
    }
    _services = TransportServices::From(*_serviceLocator);
    if (_bus != nullptr) {
        // Any park message closes the window; CloseNow ignores it while the window is not active.
        _parkLoaded = _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage&) { CloseNow(); });
    }
    // Both are cleared before the search, so a repeated registration cannot keep a template or
    // price from an earlier list.
    _jurassicParkTemplate = nullptr;
    _jurassicParkPrice.reset();
    if (const park::IAllParksManager* parks = _services.AllParks.Get()) {
        if (const auto* templates = parks->ParkTemplates()) {
            for (const park::VOParkTemplate& candidate : *templates) {
                if (candidate.Type() == park::ParkType::jurassic) {
                    // The template is a pointer into the manager's list, while the price is a
                    // separate object built from it. The first jurassic entry wins.
                    _jurassicParkTemplate = &candidate;
                    _jurassicParkPrice = server::VOPrice(candidate.Price(), candidate.Currency());
                    break;
                }
            }
        }
    }
}

void TransportWindow::Init() {
    WindowWithAction::Init();
    _switching = false;
}

void TransportWindow::DeInit() {
    // With a routine host the wait goes on after the window closes and deals with the loading
    // screen itself, so this branch must leave it alone.
    if (_waitingForPurchase && _services.Routines.Get() == nullptr) {
        _waitingForPurchase = false;
        // The wait ran on this window and ends with it: nobody would take the loading screen away.
        _delayedSwitch.Stop();
        platform::EngineLog::Warning(
            "[Transport] the travel window closed while waiting for the purchase; no flight");
        if (_bus != nullptr) {
            _bus->Publish(kernel::HideLoadingScreenMessage(_sender, false));
        }
    }
    _switching = false;
    WindowTransitionValue(WindowTransition::Reset);
    WindowWithAction::DeInit();
}

void TransportWindow::WindowActionInit() {
    // The navigator hands the action over before it shows the window: a flight (which may close
    // the window at once) starts once the window is up.
    _actionPending = true;
    // If the window is already up, the action runs here and clears the pending flag, so
    // SpecialInit does not run it again. Otherwise SpecialInit picks it up.
    if (Owner().ActiveInHierarchy()) {
        ApplyWindowAction();
    }
}

void TransportWindow::SpecialInit() {
    WindowWithAction::SpecialInit();
    if (_actionPending) {
        ApplyWindowAction();
    }
}

void TransportWindow::ApplyWindowAction() {
    // Cleared first, because a flight target can close the window within this very call.
    _actionPending = false;
    if (_windowAction != nullptr && _windowAction->FlightTarget) {
        SetFlightTarget(*_windowAction->FlightTarget);
    } else {
        Refresh();
    }
}

void TransportWindow::Refresh() {
    _switching = false;
    Show(_windowElements, true);
    Show(_windowOverlay, false);
    const kernel::ILoca* loca = _services.Loca.Get();
    if (_jurassicParkHeader != nullptr) {
        // Without a localisation service the key itself is shown.
        _jurassicParkHeader->SetText(loca != nullptr ? loca->Get("park_jurassic_name")
                                                     : "park_jurassic_name");
    }
    const park::IAllParksManager* parks = _services.AllParks.Get();
    // Ownership selects one of two layouts: description and enter button, or price button with
    // level and lock. A missing parks manager counts as not owned.
    const bool owned = parks != nullptr && parks->UserHasParkType(park::ParkType::jurassic);
    ShowComponent(_jurassicParkDescription, owned);
    ShowComponent(_jurassicParkEnterButton, owned);
    ShowComponent(_jurassicParkPriceButton, !owned);
    if (owned) {
        if (_jurassicParkDescription != nullptr) {
            _jurassicParkDescription->SetText(loca != nullptr
                                                  ? loca->Get("window_transport_jurassic_description")
                                                  : "window_transport_jurassic_description");
        }
        Show(_jurassicParkLock, false);
        return;
    }
    if (_jurassicParkPriceDisplay != nullptr && _jurassicParkPrice) {
        _jurassicParkPriceDisplay->VoPrice(*_jurassicParkPrice);
    }
    // A missing template requires level 0, and a missing user below counts as level 0.
    const std::int32_t required = _jurassicParkTemplate != nullptr ? _jurassicParkTemplate->Level() : 0;
    if (_jurassicParkLevel != nullptr) {
        _jurassicParkLevel->SetText(std::to_string(required));
    }
    const server::IUserManager* users = _services.Users.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    const std::int32_t level = user != nullptr ? user->CurrentLevel() : 0;
    // Lock and button use opposite tests on the same numbers. If level 20 is required, level 19
    // shows the lock and disables the button, while level 20 hides the lock and enables it.
    Show(_jurassicParkLock, level < required);
    if (_jurassicParkPriceButton != nullptr) {
        _jurassicParkPriceButton->SetInteractable(level >= required);
    }
}

std::optional<park::ParkType> TransportWindow::CurrentParkType() const {
    const park::IAllParksManager* parks = _services.AllParks.Get();
    const std::string current = _services.CurrentParkTemplateId();
    if (parks == nullptr || current.empty()) {
        return std::nullopt;
    }
    // An out_of_range from the lookup is turned into "unknown"; other exceptions pass through.
    try {
        return parks->GetParkTypeById(current);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

void TransportWindow::SetFlightTarget(park::ParkType type) {
    const park::IAllParksManager* parks = _services.AllParks.Get();
    // A park the user does not own, or the one already shown, ends the trip before it starts. An
    // unknown current park is nullopt, which equals no type and therefore does not block the
    // flight.
    if (parks == nullptr || !parks->UserHasParkType(type) || CurrentParkType() == type) {
        CloseNow();
        return;
    }
    // Stored before either path below, since SwitchPark takes no argument and reads the target
    // from here.
    _flightTarget = type;
    Show(_windowElements, false);
    Show(_windowOverlay, true);
    movement::HelicopterAnimationHandler* helicopter =
        _windowAction != nullptr ? _windowAction->AnimationHandler.Get() : nullptr;
    if (helicopter == nullptr ||
        helicopter->Mode() != movement::HelicopterAnimationHandler::AnimationMode::Starting) {
        // A pad without its helicopter visual, or an engine that is not running (a popup stopped
        // it, or low graphics): the helicopter would never call back, so the flight is over at once.
        SwitchPark();
        return;
    }
    helicopter->PlayFlyAnimation([this] { SwitchPark(); });
}

void TransportWindow::SwitchPark() {
    // A late callback (the helicopter's reset) after the window has closed: the trip is over.
    if (!Owner().ActiveInHierarchy()) {
        return;
    }
    // A second call during a running switch only closes the window, so the park switch is not sent
    // twice.
    if (_switching) {
        CloseNow();
        return;
    }
    _switching = true;
    if (_windowAction != nullptr) {
        if (movement::HelicopterAnimationHandler* helicopter = _windowAction->AnimationHandler.Get()) {
            helicopter->LowerVolumeOverTime();
        }
    }
    if (_flightTarget == park::ParkType::jurassic && !_backendUnlocked) {
        // On the scene's host, so the wait outlives a window closed meanwhile.
        platform::RoutineHost* host = _services.Routines.Get();
        _delayedSwitch = host != nullptr ? host->Start(DelayedSwitch()) : StartRoutine(DelayedSwitch());
        return;
    }
    // Closing does not lose the target: DeInit resets _switching but leaves _flightTarget as it
    // is.
    CloseNow();
    SendSwitch(_flightTarget);
}

void TransportWindow::SendSwitch(park::ParkType type) {
    kernel::IMessageBus* bus = _services.Bus.Get();
    if (bus == nullptr) {
        platform::EngineLog::Error("[Transport] no message bus: the park switch cannot start");
        return;
    }
    platform::EngineLog::Info("[Transport] flying to " + ParkTemplateIdOf(type));
    // The callback takes the loading screen away. It captures the bus pointer and this window, so
    // both must still exist when it runs.
    bus->Publish(content::SwitchToOwnParkMessage(
        _sender, [bus, this] { bus->Publish(kernel::HideLoadingScreenMessage(_sender, false)); },
        ParkTemplateIdOf(type), 0.0f));
}

platform::Routine TransportWindow::DelayedSwitch() {
    // Tells DeInit that a wait is running, which matters when this routine runs on the window
    // itself.
    _waitingForPurchase = true;
    if (kernel::ILoadingScreen* screen = _services.LoadingScreen.Get()) {
        screen->ParkSwitchLoadingScreen();
    }
    // The answer may never come (a failed batch entry answers nothing): the wait ends after a while.
    float waited = 0.0f;
    while (!_backendUnlocked && waited < AnswerTimeoutSeconds) {
        co_await platform::NextFrame();
        // Unscaled time keeps the timeout running when game time is slowed or paused. Frames of
        // 0.05 seconds add up to one second after 20 rounds.
        waited += Owner().Graph().Loop().UnscaledDeltaTime();
    }
    // Cleared before CloseNow, so a DeInit that follows does not mistake this routine for an
    // unfinished wait and stop it.
    _waitingForPurchase = false;
    const park::IAllParksManager* parks = _services.AllParks.Get();
    const bool owned = parks != nullptr && parks->UserHasParkType(park::ParkType::jurassic);
    // Both conditions are needed: a timeout leaves the flag false, while an answer can arrive with
    // the park no longer owned.
    if (!_backendUnlocked || !owned) {
        // Refused, or no answer: the player stays where they are, out from behind the loading screen.
        platform::EngineLog::Error(std::string("[Transport] the purchase of park_jurassic was ") +
                                   (owned ? "not answered in time" : "refused") + "; no flight");
        // The wait is over, so the flag goes back to true; otherwise the next flight to this park
        // would wait again for the same purchase.
        _backendUnlocked = true;
        CloseNow();
        if (_bus != nullptr) {
            // No switch message is sent on this path, so its callback cannot hide the loading
            // screen and it has to be done here.
            _bus->Publish(kernel::HideLoadingScreenMessage(_sender, false));
        }
        co_return;
    }
    CloseNow();
    SendSwitch(park::ParkType::jurassic);
}

void TransportWindow::BuyJurassicEraPark() {
    const park::IAllParksManager* parks = _services.AllParks.Get();
    if (parks == nullptr || parks->UserHasParkType(park::ParkType::jurassic)) {
        return;
    }
    if (_jurassicParkTemplate == nullptr || !_jurassicParkPrice) {
        platform::EngineLog::Error("[Transport] no jurassic park template: nothing to buy");
        return;
    }
    // The confirmation handler holds a shared pointer to the command, which keeps it alive after
    // this method has returned.
    auto command = std::make_shared<park::BuyParkCommand>(*_jurassicParkTemplate, *_jurassicParkPrice, this);
    command->ShowConfirmation([this, command] {
        command->Execute();
        if (_bus != nullptr) {
            _bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
        }
        // From here on a flight to the jurassic park goes through DelayedSwitch until the flag is
        // true again. The refresh comes after Execute, so the layout follows the ownership as it
        // stands then.
        _backendUnlocked = false;
        Refresh();
    });
}

void TransportWindow::CloseNow() {
    // The check makes the call harmless on an inactive window, which late callbacks, park messages
    // and a wait that outlived the window rely on.
    if (Owner().ActiveInHierarchy()) {
        Close(CloseType::NeverAnimate, false);
    }
}

} // namespace mirelon::features
