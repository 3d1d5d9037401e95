/*
 * Runs the friend window: a paged list of friend slots, one of three side panels (help, detail,
 * messages) and the chest area with its heart progress. Init subscribes to list, balance and
 * booster messages; a new list goes through BuildList, which refills the slots, picks the panel
 * and refreshes the chest area, while the other two messages refresh the chest area alone.
 * RefreshChestArea also decides what the two chest buttons do, through flags that the click
 * listeners read later. Two free functions, for visiting a friend's park and for opening a friend
 * chest, work without a window instance.
 */
#include "social///friends/FriendWindow.h"

#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "content/localisation/Loca.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/avatar/AvatarViewModel.h"
#include "social/friends/gifts/FriendGiftPopupViews.h"
#include "social/friends/suggestions/FriendSuggestionNotification.h"
#include "social/friends/visit/FriendHelpCommands.h"
#include "social/friends/visit/FriendHelpedNotification.h"
#include "social/friends/visit/FriendParkQuestProgress.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "social/friends/visit/HUDWidgetFriend.h"
#include "social/friends/window/FriendPanels.h"
#include "social/friends/window/FriendTweens.h"
#include "social/friends/window/FriendViewModel.h"
#include "social/friends/window/FriendWindowRules.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"
#include "ui/windows/Navigator.h"

#include <memory>

namespace mirelon::social {

namespace {

// Help-all asks first; the request's own confirmation popup does that.
class ConfirmedHelpAllRequest final : public CompleteAllFriendJobsRequest {
public:
    using CompleteAllFriendJobsRequest::CompleteAllFriendJobsRequest;
    using CompleteAllFriendJobsRequest::ShowConfirmationPopup;
};

} // namespace

void VisitFriendPark(const VOFriend& friendRecord, kernel::IMessageBus& bus,
                     const platform::SceneGraph& graph) {
    if (ui::Navigator* navigator = ui::Navigator::Instance(graph)) {
        navigator->ClearWindowHistory();
    }
    auto sender = std::make_shared<int>(0);
    kernel::IMessageBus* buses = &bus;
    platform::EngineLog::Info("[Friends] visiting the park of " + friendRecord.Id.ToString());
    // The callback keeps a plain pointer to the bus, so the bus must outlive the message and every
    // copy of the callback. The sender is shared and lives as long as they do.
    bus.Publish(server::SwitchToOtherUserParkMessage(
        sender, friendRecord.Id.ToString(), 1,
        [buses, sender] { buses->Publish(kernel::HideLoadingScreenMessage(sender, false)); },
        std::make_shared<VisitedFriend>(friendRecord)));
}

FriendWindow::FriendWindow() = default;
FriendWindow::~FriendWindow() = default;

void FriendWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    // Without a locator both services stay null, which is why later uses of the manager test it
    // first.
    if (_serviceLocator != nullptr) {
        _friendManager = _serviceLocator->GetService<IFriendManager>();
        _userManager = _serviceLocator->GetService<server::IUserManager>();
    }
}

void FriendWindow::OnAwake() {
    BaseWindow::OnAwake();
    if (_helpProgressBar != nullptr) {
        // The same constant is the price of a chest in OpenFriendChest, so a full bar means enough
        // hearts for one chest.
        _helpProgressBar->MaxAmount(static_cast<float>(MAX_FRIENDS_HELPED));
    }
    if (_openChestOrHelpAllButton != nullptr) {
        // The listener is added once and reads _bigButton at the click, so RefreshChestArea can
        // change what the button does without touching the listeners.
        _openChestOrHelpAllButton->OnClick().AddListener([this] {
            if (_bigButton == BigButton::HelpAll) {
                HelpAll();
            } else if (_bigButton == BigButton::OpenChest) {
                OpenChest();
            }
        });
    }
    if (_chestButton != nullptr) {
        _chestButton->OnClick().AddListener([this] {
            if (_chestButtonOpens) {
                OpenChest();
            }
        });
    }
    PublishOperation("EnablePageJump", [this](const ui::BinderParameters&) { EnablePageJump(); });
}

void FriendWindow::Init() {
    BaseWindow::Init();
    _lastPage = 0;
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::FriendListRefreshMessage>([this](const auto&) {
            // The page must be read before BuildList replaces the provider's data. RestorePage
            // then goes back to it, so a refresh while page 2 is open ends on page 2 again.
            if (_friendListProvider) {
                _lastPage = _friendListProvider->CurrentPageIndex();
            }
            BuildList(_friendManager != nullptr ? _friendManager->NewestFriends() : nullptr);
        }));
        AddSubscribtionForCleanup(_bus->Subscribe<server::BalanceChangedMessage>(
            [this](const server::BalanceChangedMessage& message) {
                // Uses the balance carried by the message instead of asking the wallet again. The
                // fraction is cut off, as in HeldHearts.
                RefreshChestArea(static_cast<std::int32_t>(
                    message.NewBalance().GetBalance(server::Currency::Friend_point)));
            }));
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::BoosterChangedMessage>(
            [this](const kernel::BoosterChangedMessage&) { RefreshChestArea(HeldHearts()); }));
    }
    if (_friendManager != nullptr && _friendManager->Friends()) {
        // Sends one request per held friend; the counts arrive later and are not waited for here.
        for (const VOFriend& f : *_friendManager->Friends()) {
            _friendManager->GetMessageCount(f.Id.ToString());
        }
    }
    // The manager's list is optional: a null pointer stands for "not loaded yet", which is
    // different from a loaded but empty list.
    BuildList(_friendManager != nullptr && _friendManager->Friends() ? &*_friendManager->Friends() : nullptr);
    guidance::OpenProfilePopupWhileUnvalidated(_userManager, _bus, _sender, this);
}

void FriendWindow::WindowActionInit() {
    // An action whose friend has no relation is ignored, so the panel chosen by BuildList stays.
    // Every type other than Message opens the detail view.
    if (_windowAction == nullptr || !_windowAction->Friend.Relation) {
        return;
    }
    if (_windowAction->Type == FriendActionType::Message) {
        OpenFriendMessagesView(_windowAction->Friend);
    } else {
        OpenFriendDetailView(_windowAction->Friend);
    }
}

std::int32_t FriendWindow::HeldHearts() const {
    // Without a wallet the window counts 0 hearts, and the chest area is still drawn.
    const auto* wallet =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
    return wallet != nullptr
               ? static_cast<std::int32_t>(wallet->Balance().GetBalance(server::Currency::Friend_point))
               : 0;
}

void FriendWindow::BuildList(const std::vector<VOFriend>* friends) {
    _friends = FriendWindowList(friends);
    if (_friendListConfig != nullptr) {
        // The provider is made once and refilled on later calls, so the delegate is set only here.
        // It captures this window, which therefore has to outlive the provider's use of it.
        if (!_friendListProvider) {
            _friendListProvider = std::make_unique<SlotProvider>(*_friendListConfig);
            _friendListProvider->UpdateDelegate = [this](FriendViewModel& slot, const VOFriend& f,
                                                         std::int32_t, std::int32_t index) {
                // Named by place on its page, so the touch-screen scripts reach every slot.
                slot.Owner().SetName("Slot" + std::to_string(index));
                slot.Window = this;
                slot.Friend(f);
            };
        }
        // Page jumps stay locked while the data changes; RestorePage lifts the lock for its own
        // jump only.
        _friendListProvider->LockPageJump = true;
        _friendListProvider->UpdateData(_friends);
        _friendListConfig->UpdateDataProvider(*_friendListProvider);
        StartRoutine(RestorePage());
    }
    // During a refresh the manager still holds the previous list.
    ChoosePanel(_friendManager != nullptr && _friendManager->Friends() ? &*_friendManager->Friends()
                                                                       : nullptr);
    // Runs on every rebuild because the help-all button depends on which friends can still be
    // helped, not on hearts alone.
    RefreshChestArea(HeldHearts());
}

platform::Routine FriendWindow::RestorePage() {
    // The jump waits for the end of the frame in which the list got its new data.
    co_await platform::EndOfFrame();
    if (_friendListProvider) {
        _friendListProvider->LockPageJump = false;
        _friendListProvider->JumpToPage(_lastPage);
        _friendListProvider->LockPageJump = true;
    }
    // The remembered page is used once. A later BuildList that does not come from a refresh
    // message starts on page 0.
    _lastPage = 0;
}

void FriendWindow::EnablePageJump() {
    // Leaves the lock open until the next BuildList or RestorePage closes it again.
    if (_friendListProvider) {
        _friendListProvider->LockPageJump = false;
    }
}

void FriendWindow::ChoosePanel(const std::vector<VOFriend>* held) {
    const std::optional<VOFriend> detail = _detailPanel != nullptr ? _detailPanel->Friend() : std::nullopt;
    const std::optional<VOFriend> messages =
        _messagesPanel != nullptr ? _messagesPanel->Friend() : std::nullopt;
    // The choice weighs the friends the two panels show now against the new slots and the
    // manager's held list, so the panels must be read before any of them is changed below.
    const FriendPanelChoice choice = ChooseFriendPanel(detail, messages, _friends, held);
    std::size_t listed = 0;
    for (const VOFriend& f : _friends) {
        // Slots without a relation are padding: 3 friends in 8 slots are logged as "3 friends in 8
        // slots".
        listed += f.Relation ? 1 : 0;
    }
    static constexpr const char* panels[] = {"help", "detail", "messages"};
    platform::EngineLog::Info("[Friends] window: " + std::to_string(listed) + " friends in " +
                              std::to_string(_friends.size()) + " slots, the " +
                              panels[static_cast<int>(choice.Panel)] + " panel");
    switch (choice.Panel) {
    case FriendPanel::Messages:
        ToggleInfoPanels(false, false, true);
        return;
    case FriendPanel::Detail:
        if (choice.OpenDetail && choice.Detail) {
            OpenFriendDetailView(*choice.Detail);
        } else {
            ToggleInfoPanels(false, true, false);
        }
        return;
    case FriendPanel::Help:
        // The detail panel is updated even though it is about to be hidden, because the next
        // ChoosePanel asks it again which friend it shows.
        if (detail && _detailPanel != nullptr) {
            _detailPanel->Friend(choice.Detail);
        }
        ToggleInfoPanels(true, false, false);
        return;
    }
}

void FriendWindow::OpenFriendDetailView(const VOFriend& friendRecord) {
    if (_detailPanel != nullptr) {
        // The panel gets its window before its friend, so the link is already there when the
        // friend is set.
        _detailPanel->Window = this;
        _detailPanel->Friend(friendRecord);
    }
    ToggleInfoPanels(false, true, false);
}

void FriendWindow::OpenFriendMessagesView(const VOFriend& friendRecord) {
    ToggleInfoPanels(false, false, true);
    if (_messagesPanel != nullptr) {
        _messagesPanel->Window = this;
        _messagesPanel->Friend(friendRecord);
    }
}

// The three flags are independent, and the calls in this file set exactly one of them. Each view
// may be missing from the scene and is then skipped.
void FriendWindow::ToggleInfoPanels(bool help, bool detail, bool message) {
    if (_helpView != nullptr) {
        _helpView->SetActive(help);
    }
    if (_friendDetailsView != nullptr) {
        _friendDetailsView->SetActive(detail);
    }
    if (_friendMessagesView != nullptr) {
        _friendMessagesView->SetActive(message);
    }
}

bool FriendWindow::HelpShown() const {
    return _helpView != nullptr && _helpView->ActiveSelf();
}
bool FriendWindow::DetailShown() const {
    return _friendDetailsView != nullptr && _friendDetailsView->ActiveSelf();
}
bool FriendWindow::MessagesShown() const {
    return _friendMessagesView != nullptr && _friendMessagesView->ActiveSelf();
}

void FriendWindow::RefreshChestArea(std::int32_t hearts) {
    auto* boosters =
        _serviceLocator != nullptr ? _serviceLocator->GetService<boosters::BoosterManager>() : nullptr;
    // These are chests the player already owns; hearts that could still buy one are passed on
    // separately.
    const std::size_t chests = boosters != nullptr ? boosters->GetAvailableFriendBoosters().size() : 0;
    const bool canHelp =
        _friendManager != nullptr && !CompleteAllFriendJobsRequest::HelpableFriends(_friendManager).empty();
    const FriendChestArea area = ChestAreaFor(
        hearts, chests, _friendManager != nullptr ? _friendManager->GetFriendChestCount() : 0, canHelp);
    if (_helpProgressBar != nullptr) {
        _helpProgressBar->CurrentAmount(area.Progress);
    }
    std::string caption = content::Loca::Get(area.CaptionKey);
    if (area.ChestReady) {
        // A caption count of 2 gives the localised text followed by " (2)".
        caption += " (" + std::to_string(area.CaptionCount) + ")";
    }
    if (_openChestOrHelpAllText != nullptr) {
        _openChestOrHelpAllText->SetText(caption);
    }
    if (_openChestOrHelpAllButton != nullptr) {
        _openChestOrHelpAllButton->SetInteractable(area.ButtonUsable);
    }
    // Sets what the next click does. It must change together with the caption, or the button would
    // do something other than it says.
    _bigButton = area.ChestReady ? BigButton::OpenChest : BigButton::HelpAll;
    _chestButtonOpens = area.ChestButtonOpens;
    if (_shine != nullptr) {
        _shine->SetActive(area.ChestReady);
    }
    if (_sparkles != nullptr) {
        _sparkles->SetActive(area.ChestReady);
    }
    // ChestTweens returns null when the chest button is missing, so the button can be used in this
    // block without a test of its own.
    if (platform::TweenManager* tweens = ChestTweens()) {
        if (area.ChestReady) {
            StartCallingLoops(*tweens, _chestButton->Owner(), 10.0f, {0.25f, 0.2f, 0.25f});
        } else {
            tweens->KillAll(_chestButton->Owner());
        }
    }
    if (_chestToolTip != nullptr) {
        _chestToolTip->_locaKeyText = area.ToolTipKey;
        // Replacements of an earlier refresh are dropped first; otherwise an old number would
        // remain once no hearts are missing. With 4 missing, the list becomes "value", "4".
        _chestToolTip->ManualReplacements.clear();
        if (area.MissingHearts) {
            _chestToolTip->ManualReplacements = {"value", std::to_string(*area.MissingHearts)};
        }
    }
}

void FriendWindow::HelpAll() {
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (payments == nullptr) {
        platform::EngineLog::Warning("[Friends] no payment manager to help all friends");
        return;
    }
    // The request is shared because the popup answers after this method has returned; the copy in
    // the callback keeps it alive until then.
    auto request = std::make_shared<ConfirmedHelpAllRequest>(
        platform::Vector3{}, FriendHelpServices::FromLocator(_serviceLocator));
    request->ShowConfirmationPopup(
        content::Loca::Get("popup_friend_help_all_title"),
        content::Loca::Get("popup_friend_help_all_description"),
        [request, payments] {
            // The price is validated when the player confirms, not when the popup opens, since the
            // balance may have changed in between.
            if (request->ValidatePrice(false)) {
                payments->ExecuteRequest(*request);
            }
        },
        "help_icn_einzeln", "help_icn_einzeln", "", {}, "alert_button_yes", false, false, "", "", true);
}

void FriendWindow::OpenChest() {
    OpenFriendChest(_serviceLocator, _bus, HeldHearts());
    // The calling loops on the button end with the click, without waiting for a message to refresh
    // the chest area.
    if (platform::TweenManager* tweens = ChestTweens()) {
        tweens->KillAll(_chestButton->Owner());
    }
}

platform::TweenManager* FriendWindow::ChestTweens() const {
    if (_chestButton == nullptr || _serviceLocator == nullptr) {
        return nullptr;
    }
    return _serviceLocator->GetService<platform::TweenManager>();
}

void OpenFriendChest(kernel::IServiceLocator* locator, kernel::IMessageBus* bus, std::int32_t hearts) {
    auto* boosters = locator != nullptr ? locator->GetService<boosters::BoosterManager>() : nullptr;
    if (boosters == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<boosters::VOBooster>> chests = boosters->GetAvailableFriendBoosters();
    // A purchase happens only if the step rule asks for it, from the hearts given and the number
    // of owned chests. The hearts are the caller's figure and are not read again here.
    if (OpenChestStepFor(hearts, chests.size()) == OpenChestStep::BuyThenOpen) {
        try {
            std::make_shared<boosters::BuyBoosterCommand>(
                "booster_friend",
                server::VOPrice(static_cast<std::uint32_t>(FriendWindow::MAX_FRIENDS_HELPED),
                                server::Currency::Friend_point),
                1, *boosters)
                ->Execute();
        } catch (const std::exception& error) {
            // A failed purchase is logged and not passed on, so the click handler never sees the
            // exception. The code below then finds whatever chests are there.
            platform::EngineLog::Error(std::string("[Friends] friend chest not bought: ") + error.what());
        }
        // The first list is a copy taken before the purchase, so it has to be fetched again to
        // contain the new chest.
        chests = boosters->GetAvailableFriendBoosters();
    }
    // With no chest to show, nothing opens. With several, only the first goes to the window, and
    // the others wait for further clicks.
    if (!chests.empty() && bus != nullptr) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        options.TypedWindowAction = std::make_shared<boosters::BoosterWindowAction>(chests.front());
        bus->Publish(kernel::Navigate(std::make_shared<int>(0), "BoosterWindow", kernel::NavigateAction::Show,
                                      options));
    }
}

// Registers three components by name and leaves the rest to the helpers of the other friend views.
// A scene refers to a component by this name, so renaming one here breaks the scenes that use it.
void RegisterFriendViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FriendWindow>(registry, "FriendWindow");
    platform::RegisterComponent<FriendViewModel>(registry, "FriendViewModel");
    platform::RegisterComponent<HUDWidgetFriend>(registry, "HUDWidgetFriend");
    RegisterFriendParkQuestProgress(registry);
    RegisterFriendVisitViews(registry);
    RegisterFriendGiftViews(registry);
    RegisterFriendPanelViews(registry);
    RegisterFriendSuggestionViews(registry);
    RegisterAvatarViews(registry);
}

} // namespace mirelon::social
