#include "social/friends/visit/HUDWidgetFriend.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/SwitchToOwnParkMessage.h"
#include "social/friends/VisitedFriend.h"

namespace mirelon::social {

HUDWidgetFriend::HUDWidgetFriend() = default;
HUDWidgetFriend::~HUDWidgetFriend() = default;

void HUDWidgetFriend::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _loadingScreen = _serviceLocator->GetService<kernel::ILoadingScreen>();
        _instances = _serviceLocator->GetService<park::IInstanceManager>();
    }
}

void HUDWidgetFriend::OnAwake() {
    if (_exitButton != nullptr) {
        _exitButton->OnClick().AddListener([this] { OnExitParkClick(); });
    }
    if (_bus != nullptr) {
        _parkSwitched = _bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& message) { InitGame(message); });
    }
}

void HUDWidgetFriend::SetFriend(std::shared_ptr<const server::IVisitedFriend> friendRecord) {
    const VOFriend* visited = VisitedFriend::Of(friendRecord);
    _friend = visited != nullptr ? std::optional<VOFriend>(*visited) : std::nullopt;
    Refresh();
}

void HUDWidgetFriend::Refresh() {
    if (_parkTitleText == nullptr) {
        return;
    }
    // Another player's name goes into the title as plain characters.
    const std::string login = _friend ? content::EscapeRichText(_friend->Login) : std::string();
    std::string title = content::Loca::Get("friend_visit_title", "friend", login);
    // Without the text the title is at least the friend's name.
    _parkTitleText->SetText(title == "friend_visit_title" ? login : std::move(title));
}

void HUDWidgetFriend::InitGame(const park::ParkSwitchedMessage& message) {
    if (message.New() == nullptr || message.New()->InstanceTyp() != park::InstanceType::Friend) {
        return;
    }
    // No mini game is built for the visit yet.
    platform::EngineLog::Info(
        "[Friends] visit of " + (_friend ? _friend->Id.ToString() : std::string("a park")) + ", titled \"" +
        (_parkTitleText != nullptr ? _parkTitleText->Text() : std::string()) + "\": no mini game to start");
}

void HUDWidgetFriend::OnExitParkClick() {
    if (_loadingScreen != nullptr && _loadingScreen->IsVisible()) {
        return;
    }
    if (_instances != nullptr && _instances->Switching()) {
        return;
    }
    if (_returning) {
        return;
    }
    _returning = true;
    // On the scene's host, so the return outlives the panel that the switch hides.
    platform::RoutineHost* host =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::RoutineHost>() : nullptr;
    _delayCoroutine = host != nullptr ? host->Start(DelayedReturn()) : StartRoutine(DelayedReturn());
}

platform::Routine HUDWidgetFriend::DelayedReturn() {
    if (_loadingScreen != nullptr) {
        _loadingScreen->ParkSwitchLoadingScreen();
    }
    co_await platform::WaitSeconds(ReturnDelaySeconds);
    if (_bus != nullptr) {
        kernel::IMessageBus* bus = _bus;
        std::shared_ptr<int> sender = _sender;
        platform::EngineLog::Info("[Friends] back to the own park");
        _bus->Publish(server::SwitchToOwnParkMessage(
            _sender, [bus, sender] { bus->Publish(kernel::HideLoadingScreenMessage(sender, true)); }));
    }
    _returning = false;
}

} // namespace mirelon::social
