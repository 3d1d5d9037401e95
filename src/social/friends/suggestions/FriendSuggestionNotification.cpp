/*
 * Shows suggested players and the hits of a name search in two lists, only one of which is meant
 * to be visible at a time, and turns a tap on an item into an invitation. Requests go out through
 * the friend manager, while answers come back as bus messages that ProcessData subscribes to. Both
 * lists share one way of filling items, and each item points back to the popup to report its tap.
 * An invite result closes the popup, and any result but "ok" raises an error popup.
 */
#include "social/friends/suggestions/FriendSuggestionNotification.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/StringUtils.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "social/friends/FriendMessages.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/window/FriendTweens.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/ToolTip.h"

namespace mirelon::social {

// --- one suggestion -------------------------------------------------------------------------------------

void FriendSuggestionViewModel::OnAwake() {
    // The operation is published by name, so the string has to match the one used by the binding.
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

void FriendSuggestionViewModel::Suggestion(std::optional<VOFriendSuggestion> suggestion) {
    _suggestion = std::move(suggestion);
    Refresh();
}

// Draws the item from scratch each time, because the same item can be given another player later.
void FriendSuggestionViewModel::Refresh() {
    if (!_suggestion) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    const std::string& login = _suggestion->Login;
    // The limit of 10 affects only the displayed name; the full login stays in the suggestion and
    // is compared below to see whether it was changed.
    const std::string shown = kernel::StringUtils::CheckNameLength(login, 10);
    if (_name != nullptr) {
        _name->SetText(content::EscapeRichText(shown));
    }
    ui::ToolTip* tip = Owner().GetComponent<ui::ToolTip>();
    // A changed name gets a tooltip with the full login. If the name fits, a tooltip left from an
    // earlier player has to go, or it would show the wrong login.
    if (shown != login) {
        ui::ToolTip::FindOrCreateToolTip(Owner()).SetTextAlreadyTranslatet("", login);
    } else if (tip != nullptr) {
        Owner().RemoveComponent(*tip);
    }
    if (_level != nullptr) {
        _level->SetText(content::Loca::Get("level_label_short") + " " +
                        std::to_string(_suggestion->CurrentLevel));
    }
    if (_avatar != nullptr) {
        _avatar->SetSprite(_suggestion->AvatarId);
    }
}

void FriendSuggestionViewModel::OnClick() {
    // An item without a player or without its popup ignores taps.
    if (Notification == nullptr || !_suggestion) {
        return;
    }
    Notification->OnSuggestionClick(*_suggestion);
    // The wobble is decoration: without a tween manager the invitation has still been sent.
    if (auto* tweens =
            _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr) {
        Wobble(*tweens, Owner());
    }
}

// --- the popup ------------------------------------------------------------------------------------------

IFriendManager* FriendSuggestionNotification::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IFriendManager>() : nullptr;
}

void FriendSuggestionNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnSearchClicked", [this](const ui::BinderParameters&) { OnSearchClicked(); });
    PublishOperation("OnCloseSearchSuggestions",
                     [this](const ui::BinderParameters&) { OnCloseSearchSuggestions(); });
}

void FriendSuggestionNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // Old tokens go first, so filling the popup again does not leave two subscriptions to the same
    // message.
    _tokens.clear();
    if (_bus != nullptr) {
        _tokens.push_back(_bus->Subscribe<GetFriendSuggestionsMessage>(
            [this](const GetFriendSuggestionsMessage& m) { OnSuggestions(m.Suggestions); }));
        _tokens.push_back(_bus->Subscribe<FriendInviteResultMessage>(
            [this](const FriendInviteResultMessage& m) { OnInviteResult(m.Result); }));
        _tokens.push_back(_bus->Subscribe<GetFriendSearchSuggestionsMessage>(
            [this](const GetFriendSearchSuggestionsMessage& m) { OnSearchResults(m.Suggestions); }));
    }
    // Asked only after subscribing, so even an answer published during this call reaches
    // OnSuggestions.
    if (IFriendManager* manager = Manager()) {
        manager->GetFriendSuggestions();
    }
    if (_inputField != nullptr) {
        _inputField->SetText("");
    }
    ShowSearch(false);
}

// The two containers are switched as opposites; either may be missing.
void FriendSuggestionNotification::ShowSearch(bool search) {
    if (_searchSuggestionContainer != nullptr) {
        _searchSuggestionContainer->SetActive(search);
    }
    if (_suggestionContainer != nullptr) {
        _suggestionContainer->SetActive(!search);
    }
}

// Reads the state from the container, since no separate flag is kept; without a search container
// the answer is false.
bool FriendSuggestionNotification::SearchShown() const {
    return _searchSuggestionContainer != nullptr && _searchSuggestionContainer->ActiveSelf();
}

// Serves both lists. The delegate captures this, and the popup owns the providers it stores. The
// row at index 3 is named "Item3" and gets its back pointer before its player. ResetDelegate is
// left to the caller.
std::unique_ptr<FriendSuggestionNotification::SuggestionProvider>
FriendSuggestionNotification::MakeProvider(ui::SwipeListConfig& config) {
    auto provider = std::make_unique<SuggestionProvider>(config);
    provider->UpdateDelegate = [this](FriendSuggestionViewModel& item, const VOFriendSuggestion& suggestion,
                                      std::int32_t, std::int32_t index) {
        item.Owner().SetName("Item" + std::to_string(index));
        item.Notification = this;
        item.Suggestion(suggestion);
    };
    return provider;
}

void FriendSuggestionNotification::OnSuggestions(const std::vector<VOFriendSuggestion>& suggestions) {
    if (_suggestionListConfig == nullptr) {
        return;
    }
    if (!_suggestionListProvider) {
        _suggestionListProvider = MakeProvider(*_suggestionListConfig);
    }
    // The provider already exists at this point even if no suggestion has ever arrived.
    if (suggestions.empty()) {
        // The list keeps what it showed.
        if (_noSuggestionsFoundText != nullptr) {
            _noSuggestionsFoundText->Owner().SetActive(true);
        }
        return;
    }
    _suggestionListProvider->UpdateData(suggestions);
    _suggestionListConfig->UpdateDataProvider(*_suggestionListProvider);
    // The jump is put off to the end of the frame, after the list has been given its new data.
    StartRoutine(JumpToFirstPage());
    if (_noSuggestionsFoundText != nullptr) {
        _noSuggestionsFoundText->Owner().SetActive(false);
    }
}

platform::Routine FriendSuggestionNotification::JumpToFirstPage() {
    co_await platform::EndOfFrame();
    if (_suggestionListProvider) {
        _suggestionListProvider->JumpToPage(0);
    }
}

void FriendSuggestionNotification::OnSearchClicked() {
    // An empty search is not sent, and the view stays as it is.
    if (_inputField == nullptr || _inputField->Text().empty()) {
        return;
    }
    if (IFriendManager* manager = Manager()) {
        manager->SearchInvite(_inputField->Text());
    }
}

// Switches to the search view even without hits, so the "no results" text can be seen. Unlike
// OnSuggestions, an empty result is passed on to the list, which replaces the previous hits.
void FriendSuggestionNotification::OnSearchResults(const std::vector<VOFriendSuggestion>& results) {
    ShowSearch(true);
    if (_noSearchResultsText != nullptr) {
        _noSearchResultsText->Owner().SetActive(results.empty());
    }
    if (_searchSuggestionListConfig == nullptr) {
        return;
    }
    if (!_searchSuggestionListProvider) {
        _searchSuggestionListProvider = MakeProvider(*_searchSuggestionListConfig);
        // Clearing the suggestion hides the item and makes it ignore taps.
        _searchSuggestionListProvider->ResetDelegate = [](FriendSuggestionViewModel& item, std::int32_t) {
            item.Suggestion(std::nullopt);
        };
    }
    _searchSuggestionListProvider->UpdateData(results);
    _searchSuggestionListConfig->UpdateDataProvider(*_searchSuggestionListProvider);
}

void FriendSuggestionNotification::OnCloseSearchSuggestions() {
    // Only the view changes; the typed text and the search provider are kept.
    ShowSearch(false);
}

void FriendSuggestionNotification::OnSuggestionClick(const VOFriendSuggestion& suggestion) {
    if (IFriendManager* manager = Manager()) {
        // The id goes out as text, with the invite type telling the manager how to read it. The
        // outcome arrives later in OnInviteResult.
        manager->CreateInvite(suggestion.Id.ToString(), InviteTypes::id);
    }
}

// Closes on every result, then returns on "ok". Any other result becomes the end of a text key:
// "x" looks up "popup_friend_invite_error_description_x", so each refusal the server can send
// needs its own text.
void FriendSuggestionNotification::OnInviteResult(const std::string& result) {
    Close();
    if (result == "ok") {
        return;
    }
    if (IFriendManager* manager = Manager()) {
        manager->GetFriendSuggestions();
    }
    if (_bus == nullptr) {
        return;
    }
    // The button closes the popup it is handed and captures nothing, so it does not depend on this
    // one, which is already closed.
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        content::Loca::Get("alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        content::Loca::Get("popup_friend_invite_error_title"),
        content::Loca::Get("popup_friend_invite_error_description_" + result), true, "attention",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(std::make_shared<int>(0), "StandardNotification", std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

// Tokens are dropped before the base class closes, so late answers do not reach a closed popup;
// ProcessData subscribes anew.
void FriendSuggestionNotification::Close() {
    _tokens.clear();
    BaseNotification::Close();
}

void RegisterFriendSuggestionViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FriendSuggestionNotification>(registry, "FriendSuggestionNotification");
    platform::RegisterComponent<FriendSuggestionViewModel>(registry, "FriendSuggestionViewModel");
}

} // namespace mirelon::social
