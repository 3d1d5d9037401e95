/*
 * Runs the popup that follows a helped friend and leads the player on from there. ProcessData
 * fills it from the data it is given: it reads the friend points from the wallet, sets the bar and
 * the glow, and offers the next friend only when there is one to help. After that the ways out
 * part. OnYesClick and OnHomeClick leave through park switch messages on the bus and share
 * _clicked, so only the first click of the two counts. The chest and close buttons both end in
 * OnCloseClicked, which hands the data to the friend HUD.
 */
#include "social/friends/visit/FriendHelpedNotification.h"

#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "content/localisation/RichText.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectables.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/visit/ClickMiniGames.h"
#include "social/friends/visit/DragMiniGames.h"
#include "social/friends/visit/HUDWidgetFriend.h"
#include "ui/hud/HUDManager.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/windows/Navigator.h"

#include <algorithm>

namespace mirelon::social {

namespace {

constexpr platform::Vector2 ChestSize{226.0f, 158.0f};
constexpr std::int32_t InstanceTypeFriend = 1;

} // namespace

// The login is another player's text, so any markup in it is escaped before it can reach a rich
// text label.
std::string FriendHelpedNotificationData::Shown(const VOFriend& shownFriend) {
    return content::EscapeRichText(shownFriend.Login);
}

// Every button may be missing from the template; a missing one only takes away its own way out of
// the popup.
void FriendHelpedNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_yesButton != nullptr) {
        _yesButton->OnClick().AddListener([this] { OnYesClick(); });
    }
    if (_homeButton != nullptr) {
        _homeButton->OnClick().AddListener([this] { OnHomeClick(); });
    }
    if (_chestButton != nullptr) {
        _chestButton->OnClick().AddListener([this] { OnOpenChestClicked(); });
    }
    if (_closeButton != nullptr) {
        // The base closes; closing without leaving also parks the data in the friend HUD.
        _closeButton->OnClick().AddListener([this] { OnCloseClicked(); });
    }
}

// Asks the wallet at each call, so points spent in between show the next time. Without a locator
// or a wallet the answer is 0, which leaves the bar empty and keeps the chest from being bought.
std::int64_t FriendHelpedNotification::FriendPoints() const {
    auto* wallet =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
    return wallet != nullptr ? wallet->Balance().GetBalance(server::Currency::Friend_point) : 0;
}

void FriendHelpedNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // Data of another type gives null here. _friend then keeps its former value, and closing has
    // nothing to hand to the friend HUD.
    _helpedData = std::dynamic_pointer_cast<FriendHelpedNotificationData>(_data);
    _friendManager = _serviceLocator != nullptr ? _serviceLocator->GetService<IFriendManager>() : nullptr;
    if (_helpedData != nullptr) {
        _friend = _helpedData->Friend;
    }
    const std::int64_t points = FriendPoints();
    if (_progressBar != nullptr) {
        _progressBar->MaxAmount(static_cast<float>(MAX_FRIENDS_HELPED));
        // The bar stops at its end while the points may go on: 7 points show 7 of 10, and 13
        // points show 10 of 10 with the glow on. The smaller value is picked in 64 bits, before
        // the narrowing to float.
        _progressBar->CurrentAmount(static_cast<float>(std::min<std::int64_t>(points, MAX_FRIENDS_HELPED)));
    }
    // Above a full chest only, not at it.
    const bool overflowing = points > MAX_FRIENDS_HELPED;
    if (_shine != nullptr) {
        _shine->SetActive(overflowing);
    }
    if (_sparkles != nullptr) {
        _sparkles->SetActive(overflowing);
    }
    // Arms the yes and home buttons again, for a popup that is filled more than once.
    _clicked = false;
    // Has to come before the shake is started below: it stops the routine, kills the chest's
    // tweens and clears _chestShaking, so in the other order it would end the new shake.
    ResetChest();
    if (overflowing) {
        Owner().SetActive(true);
        _chestShaking = true;
        _chestRoutine = StartRoutine(ChestAnimation());
    }
    if (_yesButton != nullptr) {
        // Both must hold: the manager still allows help, and it can name a friend to receive it.
        // OnYesClick looks the friend up again, since the answer may have changed by the time of
        // the click.
        const bool someoneLeft = _friendManager != nullptr && _friendManager->CanStillHelpFriends() &&
                                 _friendManager->GetNotYetHelpedFriend() != nullptr;
        _yesButton->Owner().SetActive(someoneLeft);
    }
    platform::EngineLog::Info(
        "[Friends] helped popup: " + std::to_string(points) + " hearts, bar " +
        std::to_string(std::min<std::int64_t>(points, MAX_FRIENDS_HELPED)) + " of " +
        std::to_string(MAX_FRIENDS_HELPED) + (overflowing ? ", the chest shakes" : "") +
        (_yesButton != nullptr && _yesButton->Owner().ActiveSelf() ? ", next friend offered" : ""));
}

// Brings the chest back to rest. The routine is stopped before the tweens are killed, so it cannot
// start another shake after the kill. Scale, rotation and size are then set outright, because a
// killed tween can leave the chest in the middle of a shake.
void FriendHelpedNotification::ResetChest() {
    _chestShaking = false;
    _chestRoutine.Stop();
    if (_chestButton == nullptr) {
        return;
    }
    platform::SceneObject& chest = _chestButton->Owner();
    if (auto* tweens =
            _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr) {
        tweens->KillAll(chest);
    }
    chest.SetLocalScale(platform::Vector3::One());
    chest.SetLocalRotation(platform::Quaternion::Identity());
    if (auto* rect = chest.GetComponent<platform::RectTransform>()) {
        rect->SetSizeDelta(ChestSize);
    }
    Close();
}

// Eases the chest to its rest pose and starts the shake after the end of the frame. The routine
// does not wait for the shake: it ends right after starting it, and the tween goes on by itself
// until ResetChest or OnOpenChestClicked kills it.
platform::Routine FriendHelpedNotification::ChestAnimation() {
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (_chestButton == nullptr || tweens == nullptr) {
        co_return;
    }
    platform::SceneObject& chest = _chestButton->Owner();
    tweens->Scale(chest, platform::Vector3::One(), 0.1f);
    tweens->LocalRotate(chest, {0.0f, 0.0f, 0.0f}, 0.1f);
    co_await platform::EndOfFrame();
    // A shake that repeats as long as the popup shows the overflowing chest.
    tweens->ShakeScale(chest, 1.0f, {0.25f, 0.2f, 0.25f}, 2, true)->SetLoops(-1);
}

void FriendHelpedNotification::OnYesClick() {
    if (_clicked) {
        return;
    }
    // Set before any work is done, so a second click on this button or on the home button does
    // nothing.
    _clicked = true;
    Close();
    // A friend offered when the popup opened may no longer need help. With nobody left, the click
    // leads home instead.
    const VOFriend* next = _friendManager != nullptr ? _friendManager->GetNotYetHelpedFriend() : nullptr;
    if (next == nullptr) {
        GoHome();
        return;
    }
    ResetChest();
    if (_bus == nullptr) {
        return;
    }
    // The callback may run after this popup is gone, so it captures the bus and the sender by
    // value and not the popup. The shared pointer keeps the sender alive, and the message that
    // hides the loading screen carries the same sender as the switch.
    kernel::IMessageBus* bus = _bus;
    auto sender = std::make_shared<int>(0);
    platform::EngineLog::Info("[Friends] on to the next friend, " + next->Id.ToString());
    _bus->Publish(server::SwitchToOtherUserParkMessage(
        sender, next->Id.ToString(), InstanceTypeFriend,
        [bus, sender] { bus->Publish(kernel::HideLoadingScreenMessage(sender, true)); },
        std::make_shared<VisitedFriend>(*next)));
}

void FriendHelpedNotification::OnHomeClick() {
    if (_clicked) {
        return;
    }
    _clicked = true;
    GoHome();
}

// Reached from the home button and from OnYesClick when no friend is left. It does not look at
// _clicked, which both callers have already set.
void FriendHelpedNotification::GoHome() {
    if (ui::Navigator* navigator = ui::Navigator::Instance(Owner().Graph())) {
        // Booster windows still waiting in the queue are dropped first, so that none of them opens
        // on the way home.
        navigator->RemoveWindowTypeFromQueue("BoosterWindow");
    }
    Close();
    if (auto* screen =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoadingScreen>() : nullptr) {
        // The screen goes up before the switch is asked for; the callback in the switch message
        // takes it down again.
        screen->ParkSwitchLoadingScreen();
    }
    if (_bus == nullptr) {
        return;
    }
    kernel::IMessageBus* bus = _bus;
    auto sender = std::make_shared<int>(0);
    platform::EngineLog::Info("[Friends] home from the helped popup");
    _bus->Publish(content::SwitchToOwnParkMessage(
        sender, [bus, sender] { bus->Publish(kernel::HideLoadingScreenMessage(sender, true)); }, std::nullopt,
        0.0f));
}

// The player stays in the friend's park. If the HUD there is not a HUDWidgetFriend, the popup just
// closes.
void FriendHelpedNotification::OnCloseClicked() {
    if (ui::HUDManager* hud = ui::HUDManager::Instance(Owner().Graph())) {
        if (auto* friendHud = dynamic_cast<HUDWidgetFriend*>(hud->GetFriendHud())) {
            if (_helpedData != nullptr) {
                friendHud->SetNotifcationData(_helpedData);
            }
        }
    }
    Close();
}

// A chest the player already has is opened first, and points are spent only when there is none.
// With 12 points and no chest, one is bought for 10; with 9 points nothing is bought, and without
// a chest no window opens.
void FriendHelpedNotification::OnOpenChestClicked() {
    auto* boosters =
        _serviceLocator != nullptr ? _serviceLocator->GetService<boosters::BoosterManager>() : nullptr;
    if (boosters != nullptr) {
        if (FriendPoints() > 9 && boosters->GetAvailableFriendBoosters().empty()) {
            auto command = std::make_shared<boosters::BuyBoosterCommand>(
                FriendChestTemplate, server::VOPrice(MAX_FRIENDS_HELPED, server::Currency::Friend_point), 1,
                *boosters);
            if (auto* payments = _serviceLocator->GetService<server::IPaymentManager>()) {
                payments->ExecuteRequest(*command);
            } else {
                command->Execute();
            }
        }
        // Read anew, because the purchase above may have added a chest. If the list is still
        // empty, the popup closes without a booster window.
        const auto chests = boosters->GetAvailableFriendBoosters();
        if (!chests.empty() && _bus != nullptr) {
            kernel::NavigateOptions options; // fully modal
            options.TypedWindowAction = std::make_shared<boosters::BoosterWindowAction>(chests.front());
            _bus->Publish(kernel::Navigate(_sender, "BoosterWindow", kernel::NavigateAction::Show, options));
        }
    }
    if (_chestButton != nullptr) {
        if (auto* tweens = _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>()
                                                      : nullptr) {
            // The shake loops without end, so it has to be killed here before the popup closes.
            tweens->KillAll(_chestButton->Owner());
        }
    }
    OnCloseClicked();
}

void RegisterFriendVisitViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FriendHelpedNotification>(registry, "FriendHelpedNotification");
    RegisterClickMiniGameViews(registry);
    RegisterDragMiniGameViews(registry);
}

} // namespace mirelon::social
