/*
 * Declares the guild search screen: the tile that shows one found guild, the button that steps a
 * sort key through its states, and the window around them. ListProvider pairs the tile type with
 * the result type, so each list entry is one GuildSuggestionResult shown by one
 * GuildSuggestionViewModel. The sort button points back to the window, which has a separate setter
 * for each sort key. The window owns the search session and the list provider, while the widgets
 * are plain pointers handed to a visitor by name through Visit.
 */
#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/core/Subscription.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/search/GuildSearchSession.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
// Forward declarations are enough here because the header only uses pointers and references to
// these types. Code that calls into them has to include their full headers.
class Button;
class ComponentRegistry;
class Dropdown;
class Image;
class InputField;
class SceneObject;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

// Named ahead of its definition because the sort button below holds a pointer to the window.
class GuildSearchWindow;
class IGuildManager;

// The result list finds a guild by its id.
inline bool operator==(const GuildSuggestionResult& a, const GuildSuggestionResult& b) {
    // Only the id counts: two results for guild 7 with different levels or member counts still
    // compare equal. Equality therefore can't be used to find out whether a guild's data has
    // changed.
    return a.Id == b.Id;
}

// One guild of the search results: name, language, level and members, joinable or not.
class GuildSuggestionViewModel : public ui::ViewModelBehavior {
public:
    // Empty until a guild is set. The reference is to the tile's own member, so it shows the new
    // value after the next set.
    const std::optional<GuildSuggestionResult>& Guild() const { return _guild; }
    // Setting refreshes; none hides the tile's button.
    void Guild(std::optional<GuildSuggestionResult> guild);
    void ShowGuildInfo();

    // The widget pointers start null and the tile doesn't delete them.
    platform::Button* _button = nullptr;
    platform::TextLabel* _name = nullptr;
    platform::TextLabel* _language = nullptr;
    platform::TextLabel* _level = nullptr;
    platform::TextLabel* _memberInfo = nullptr;
    platform::Image* _levelImage = nullptr;
    platform::Image* _memberImage = nullptr;
    std::vector<std::string> _joinableButtonSprites;
    std::vector<std::string> _notJoinableButtonSprites;

    // Hands each widget and sprite list to the visitor under the member's name. A new field that
    // is not added here stays unknown to the visitor, and renaming a string breaks the match with
    // whatever uses that name.
    template <class V> void Visit(V& v) {
        v("_button", _button);
        v("_name", _name);
        v("_language", _language);
        v("_level", _level);
        v("_memberInfo", _memberInfo);
        v("_levelImage", _levelImage);
        v("_memberImage", _memberImage);
        v("_joinableButtonSprites", _joinableButtonSprites);
        v("_notJoinableButtonSprites", _notJoinableButtonSprites);
    }

protected:
    void OnAwake() override;

private:
    void Refresh();
    // Private and left out of Visit, so it changes only through the setter, which also refreshes
    // the tile.
    std::optional<GuildSuggestionResult> _guild;
    kernel::MessageSender _sender{this};
};

// A sort key's button: each tap moves it off, ascending, descending, off.
class GuildSearchSortButton : public ui::ViewModelBehavior {
public:
    void OnSortChanged();
    GuildSearchButtonState State() const { return _sortState; }

    // Null until it is bound. The window takes the two keys through SortXpState and
    // SortFreeSlotsState.
    GuildSearchWindow* _window = nullptr;
    // 0 sorts by experience, 1 by free member places.
    std::int32_t _key = 0;
    // One picture for each of the three sort states.
    std::string _ascendingImage;
    std::string _descendingImage;
    std::string _offImage;
    platform::Image* _image = nullptr;

    template <class V> void Visit(V& v) {
        v("_window", _window);
        v("_key", _key);
        v("_ascendingImage", _ascendingImage);
        v("_descendingImage", _descendingImage);
        v("_offImage", _offImage);
        v("_image", _image);
    }

protected:
    void OnAwake() override;

private:
    // Not part of Visit, so a new button starts at off and its first tap leads to ascending.
    GuildSearchButtonState _sortState = GuildSearchButtonState::Off;
};

// The guild search: a name part, a language, two sort keys and two filters; results collected
// page by page from the server and shown for the chosen language.
class GuildSearchWindow : public GuildBaseWindow {
public:
    using ListProvider = ui::SwipeListContentProvider<GuildSuggestionViewModel, GuildSuggestionResult>;

    GuildSearchWindow();
    ~GuildSearchWindow() override;

    // Passes true to mark the search as one started by a control rather than by the window itself.
    void SearchForGuild() { SendGuildSearch(true); }
    void OnSearchTextChanged(const std::string& text);
    void ClearSearchText();
    void OnLanguageDropDownValueChanged();
    void SetShowFull();
    void SetShowNonSearching();
    void SortXpState(GuildSearchButtonState state);
    void SortFreeSlotsState(GuildSearchButtonState state);
    void PageChanged();
    // The page after the collected results, replacing them.
    void ToNextPage();
    // The search button shakes its scale once, from its normal size.
    void UpdateSearchWobble();

    // Null as long as no session has been created, so callers must check it. The window keeps the
    // ownership.
    const GuildSearchSession* Session() const { return _session.get(); }
    // A reference to the window's own list: copy it if it has to outlast the next change of the
    // results.
    const std::vector<GuildSuggestionResult>& Shown() const { return _shown; }
    bool Waiting() const;

    platform::InputField* _searchField = nullptr;
    platform::Dropdown* _languageDropDown = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    platform::Button* _clearTextButton = nullptr;
    platform::Button* _searchButton = nullptr;
    platform::Button* _showFullButton = nullptr;
    platform::Button* _showNonSearchingButton = nullptr;
    std::vector<std::string> _showFullSprites;
    std::vector<std::string> _showNonSearchingSprites;
    ui::SwipeListConfig* _guildListConfig = nullptr;
    platform::SceneObject* _noResults = nullptr;

    template <class V> void Visit(V& v) {
        // The base window's fields go first. Without this call the visitor would never see them.
        GuildBaseWindow::Visit(v);
        v("_searchField", _searchField);
        v("_languageDropDown", _languageDropDown);
        v("_waitingIndicator", _waitingIndicator);
        v("_clearTextButton", _clearTextButton);
        v("_searchButton", _searchButton);
        v("_showFullButton", _showFullButton);
        v("_showNonSearchingButton", _showNonSearchingButton);
        v("_showFullSprites", _showFullSprites);
        v("_showNonSearchingSprites", _showNonSearchingSprites);
        v("_guildListConfig", _guildListConfig);
        v("_noResults", _noResults);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;

private:
    void FillLanguages();
    std::string SelectedLanguage() const;
    void SendGuildSearch(bool invokedByControl);
    void OnGuildSuggestionsReceived(const std::vector<GuildSuggestionResult>& guilds);
    void Bind(bool keepPage);
    void ShowWaiting(bool shown);

    IGuildManager* _guildManager = nullptr;
    platform::TweenManager* _tweens = nullptr;
    // Owned by the window and empty until it is created; Session() hands out the bare pointer.
    std::unique_ptr<GuildSearchSession> _session;
    std::unique_ptr<ListProvider> _guildListProvider;
    std::vector<GuildSuggestionResult> _shown;
    // Both flags start as true, before any tap on their buttons.
    bool _showFull = true;
    bool _showNotSearching = true;
    // Declared after the session, the list provider and the shown results, so it is destroyed
    // before them when the window goes.
    platform::Subscription _subsetChanged;
    std::int32_t _lastPage = 0;
    bool _binding = false;
};

void RegisterGuildSearchViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
