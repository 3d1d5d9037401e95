/*
 * Runs the HUD of a visit to a friend's park, from the title through one mini game to the way
 * home. SetFriend stores whom the player visits, and a later park switch to a friend park makes
 * InitGame choose and start a game with that friend. A finished game can leave popup data through
 * SetNotifcationData, which the exit button shows once before it lets the player go. Leaving
 * publishes the message that the widget itself subscribes to, so the games are also reset on that
 * path.
 */
#include "social/friends/visit/HUDWidgetFriend.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSeed.h"
#include "platform/loop/RoutineHost.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/visit/FriendHelpedNotification.h"
#include "social/friends/visit/FriendVisitMiniGame.h"

#include <random>
#include <sstream>
#include <string>

namespace mirelon::social {

HUDWidgetFriend::HUDWidgetFriend() = default;
HUDWidgetFriend::~HUDWidgetFriend() = default;

// The pointers are left alone without a locator, so the methods that use these services test them
// for null first.
void HUDWidgetFriend::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _loadingScreen = _serviceLocator->GetService<kernel::ILoadingScreen>();
        _instances = _serviceLocator->GetService<park::IInstanceManager>();
        _constants = _serviceLocator->GetService<kernel::IGameConstants>();
    }
}

void HUDWidgetFriend::OnAwake() {
    if (_exitButton != nullptr) {
        _exitButton->OnClick().AddListener([this] { OnExitParkClick(); });
    }
    if (_bus != nullptr) {
        _parkSwitched = _bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& message) { InitGame(message); });
        // Both ways of ending a visit, going home and shutting down, hide and clean up the games
        // through the same method.
        _switchHome = _bus->Subscribe<content::SwitchToOwnParkMessage>(
            [this](const content::SwitchToOwnParkMessage&) { ResetGames(); });
        _deinit = _bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const kernel::DeInitializeApplicationMessage&) { ResetGames(); });
    }
}

// Keeps its own copy of the friend's data. A record that VisitedFriend::Of does not recognise
// clears the friend, and the title is then built with an empty name.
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
    // Only hides the games; which one is shown is decided later, when InitGame hears of the park
    // switch.
    for (BaseFriendVisitMiniGame* game : _miniGames) {
        if (game != nullptr) {
            game->ToggleVisible(false);
        }
    }
}

void HUDWidgetFriend::InitGame(const park::ParkSwitchedMessage& message) {
    if (message.New() == nullptr || message.New()->InstanceTyp() != park::InstanceType::Friend) {
        return;
    }
    // Null slots are dropped first, so the index from PickGame refers to this list and not to
    // _miniGames.
    std::vector<BaseFriendVisitMiniGame*> games;
    for (BaseFriendVisitMiniGame* game : _miniGames) {
        if (game != nullptr) {
            games.push_back(game);
        }
    }
    const std::string visited = _friend ? _friend->Id.ToString() : std::string("a park");
    if (games.empty()) {
        platform::EngineLog::Warning("[Friends] visit of " + visited + ": the panel has no mini games");
        return;
    }
    const std::size_t index = PickGame(games);
    platform::EngineLog::Info("[Friends] visit of " + visited + ", titled \"" +
                              (_parkTitleText != nullptr ? _parkTitleText->Text() : std::string()) +
                              "\": mini game " + games[index]->GameName());
    // A park where the chosen game places nothing gets the next one; when none places anything the
    // help counts as done.
    for (std::size_t tried = 0; tried < games.size(); ++tried) {
        // Wraps round so that each game gets one try: with three games and index 2 the order is 2,
        // 0, 1.
        BaseFriendVisitMiniGame* game = games[(index + tried) % games.size()];
        _activeMiniGame = game;
        // The widget and the friend are set before MiniGameInit, so that the game can already use
        // them while it places its objects.
        game->FriendWidget = this;
        game->Friend = _friend;
        game->ToggleVisible(true);
        game->MiniGameInit();
        // The step count is known only after MiniGameInit. Zero means nothing was placed, so the
        // game is hidden and cleaned up before the next one is tried.
        if (game->StepsMax() > 0) {
            return;
        }
        game->ToggleVisible(false);
        game->CleanUp();
    }
    // Goes back to the game picked first. It is made active before it finishes, because
    // SetNotifcationData hides whichever game is active.
    _activeMiniGame = games[index];
    _activeMiniGame->ToggleVisible(true);
    _activeMiniGame->FinishWithoutSteps();
}

// Returns an index into games, which must not be empty: both the modulo and the upper bound of the
// draw depend on its size. A scripted list has priority, then the _pick function, then a random
// draw.
std::size_t HUDWidgetFriend::PickGame(const std::vector<BaseFriendVisitMiniGame*>& games) {
    // Counts each call, however the game is chosen, and so sets the position in the scripted list.
    const std::size_t visit = _visits++;
    if (_constants != nullptr && _constants->HasStringConstant(ScriptedGamesConstant)) {
        std::vector<std::string> names;
        std::stringstream list(_constants->GetString(ScriptedGamesConstant));
        for (std::string name; std::getline(list, name, ',');) {
            if (!name.empty()) {
                names.push_back(name);
            }
        }
        if (!names.empty()) {
            // The list repeats: "a,,b" gives the names a and b, so visits 0, 1 and 2 take a, b and
            // a. Names are compared exactly, so a space after a comma counts as part of the name.
            const std::string& name = names[visit % names.size()];
            for (std::size_t i = 0; i < games.size(); ++i) {
                if (games[i]->GameName() == name) {
                    return i;
                }
            }
            platform::EngineLog::Warning("[Friends] the scripted mini game " + name +
                                         " is not on the panel: the game is drawn");
        }
    }
    if (_pick) {
        // The modulo keeps any returned number inside the list.
        return _pick(games.size()) % games.size();
    }
    std::mt19937 random(platform::NextRandomSeed());
    return std::uniform_int_distribution<std::size_t>(0, games.size() - 1)(random);
}

// Cleans up every game, not just the active one. With no active game left, SetNotifcationData
// merely stores its data.
void HUDWidgetFriend::ResetGames() {
    for (BaseFriendVisitMiniGame* game : _miniGames) {
        if (game != nullptr) {
            game->ToggleVisible(false);
            game->CleanUp();
        }
    }
    _activeMiniGame = nullptr;
}

void HUDWidgetFriend::SetNotifcationData(std::shared_ptr<FriendHelpedNotificationData> data) {
    _notificationData = std::move(data);
    if (_activeMiniGame != nullptr) {
        _activeMiniGame->ToggleVisible(false);
    }
}

// Ignored while a loading screen shows or a park switch is running. With popup data waiting, the
// first click shows the popup and the next one starts the return.
void HUDWidgetFriend::OnExitParkClick() {
    if (_loadingScreen != nullptr && _loadingScreen->IsVisible()) {
        return;
    }
    if (_instances != nullptr && _instances->Switching()) {
        return;
    }
    if (_notificationData != nullptr) {
        // The player does not leave yet: the popup offers the way home.
        if (_bus != nullptr) {
            _bus->Publish(kernel::ShowPopupMessage(_sender, FriendHelpedNotificationData::PopupType,
                                                   std::move(_notificationData), {0.0f, true, false}));
        }
        // Also drops the data when there is no bus to show it, so the next click can leave.
        _notificationData = nullptr;
        return;
    }
    if (_returning) {
        return;
    }
    // Set before the routine starts, so further clicks during the delay do not start a second
    // return.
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
        // The callback captures copies of the bus pointer and the sender instead of this, so it
        // does not touch the widget when it runs.
        kernel::IMessageBus* bus = _bus;
        std::shared_ptr<int> sender = _sender;
        platform::EngineLog::Info("[Friends] back to the own park");
        _bus->Publish(content::SwitchToOwnParkMessage(
            _sender, [bus, sender] { bus->Publish(kernel::HideLoadingScreenMessage(sender, true)); }));
    }
    _returning = false;
    // Popup data that arrived during the delay is discarded, so it cannot hold up the exit of the
    // next visit.
    _notificationData = nullptr;
}

} // namespace mirelon::social
