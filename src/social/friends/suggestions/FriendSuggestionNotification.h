/*
 * Declares the suggestion popup and the item view used in both of its lists. The popup's providers
 * hand each item a player and a pointer back to the popup; a tap travels from the item to the
 * popup and on to the friend manager. Answers come in through bus subscriptions that last from
 * ProcessData to Close.
 */
#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

class FriendSuggestionNotification;
class IFriendManager;

// One suggested player: name, level and avatar; a tap invites them.
class FriendSuggestionViewModel : public ui::ViewModelBehavior {
public:
    // Not owned; set by the popup's update delegate when the item is filled. While null, taps do
    // nothing.
    FriendSuggestionNotification* Notification = nullptr;

    // Empty while the item is hidden.
    const std::optional<VOFriendSuggestion>& Suggestion() const { return _suggestion; }
    // Setting refreshes; none hides the item.
    void Suggestion(std::optional<VOFriendSuggestion> suggestion);
    void OnClick();

    platform::TextLabel* _name = nullptr;
    platform::TextLabel* _level = nullptr;
    platform::Image* _avatar = nullptr;

    template <class V> void Visit(V& v) {
        v("_name", _name);
        v("_level", _level);
        v("_avatar", _avatar);
    }

protected:
    void OnAwake() override;

private:
    void Refresh();
    // What Refresh draws and what a tap invites; change it through the setter, or the display
    // falls behind.
    std::optional<VOFriendSuggestion> _suggestion;
};

// Players the server suggests and a name search; tapping one invites them by id. A refused
// invitation closes the popup and explains why.
class FriendSuggestionNotification : public ui::BaseNotification {
public:
    using SuggestionProvider = ui::SwipeListContentProvider<FriendSuggestionViewModel, VOFriendSuggestion>;

    void OnSearchClicked();
    void OnCloseSearchSuggestions();
    void OnSuggestionClick(const VOFriendSuggestion& suggestion);
    // Also ends the message subscriptions, so closing has to go through this override.
    void Close() override;

    bool SearchShown() const;
    // Null until the first suggestion answer arrives while a list config is set.
    SuggestionProvider* Suggestions() const { return _suggestionListProvider.get(); }

    // These fields are filled from outside through Visit, under their own names. The code checks
    // each for null before use, so a layout may leave some out.
    platform::InputField* _inputField = nullptr;
    ui::SwipeListConfig* _suggestionListConfig = nullptr;
    ui::SwipeListConfig* _searchSuggestionListConfig = nullptr;
    platform::SceneObject* _suggestionContainer = nullptr;
    platform::SceneObject* _searchSuggestionContainer = nullptr;
    platform::TextLabel* _noSearchResultsText = nullptr;
    platform::TextLabel* _noSuggestionsFoundText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_inputField", _inputField);
        v("_suggestionListConfig", _suggestionListConfig);
        v("_searchSuggestionListConfig", _searchSuggestionListConfig);
        v("_suggestionContainer", _suggestionContainer);
        v("_searchSuggestionContainer", _searchSuggestionContainer);
        v("_noSearchResultsText", _noSearchResultsText);
        v("_noSuggestionsFoundText", _noSuggestionsFoundText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void OnSuggestions(const std::vector<VOFriendSuggestion>& suggestions);
    void OnSearchResults(const std::vector<VOFriendSuggestion>& results);
    void OnInviteResult(const std::string& result);
    void ShowSearch(bool search);
    // Used for both lists; the caller stores the result in the matching member.
    std::unique_ptr<SuggestionProvider> MakeProvider(ui::SwipeListConfig& config);
    platform::Routine JumpToFirstPage();
    // Looked up on each call; null without a locator or a registered manager, and callers then
    // skip the request.
    IFriendManager* Manager() const;

    // Both providers are created on the first answer for their list and then reused.
    std::unique_ptr<SuggestionProvider> _suggestionListProvider;
    std::unique_ptr<SuggestionProvider> _searchSuggestionListProvider;
    // Holds the three message subscriptions; cleared in Close and before subscribing again.
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

void RegisterFriendSuggestionViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
