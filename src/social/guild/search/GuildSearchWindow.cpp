/*
 * Runs the guild search window: the controls edit the search held by the session, the session
 * decides whether and what to ask, and the invite manager sends it. Answers arrive as bus
 * messages, are filtered by the selected language and bound to a swipe list whose tiles show one
 * guild each. Moving forward in that list fetches further results ahead of need. OnAwake has to
 * run before Init, because it creates the session that the other methods use without a check.
 */
#include "social/guild/search/GuildSearchWindow.h"

#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/ILocalization.h"
#include "content/localisation/LanguageHelper.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/invites/GuildInviteLists.h"
#include "social/guild/overview/GuildInfoNotification.h"
#include "ui/swipe/SwipeListConfig.h"

#include <algorithm>

namespace mirelon::social {

namespace {

using guildviews::SetSprite;
using guildviews::SetText;

} // namespace

void GuildSuggestionViewModel::OnAwake() {
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { ShowGuildInfo(); });
    }
}

// Tiles are reused by the list, so each new value, none included, redraws the tile at once.
void GuildSuggestionViewModel::Guild(std::optional<GuildSuggestionResult> guild) {
    _guild = std::move(guild);
    Refresh();
}

// The button's object stands for the whole tile: without a guild it is hidden and the old texts
// stay in place unseen.
void GuildSuggestionViewModel::Refresh() {
    if (_button != nullptr) {
        _button->Owner().SetActive(_guild.has_value());
    }
    if (!_guild) {
        return;
    }
    // Guild names are the players' own text, shown as written.
    SetText(_name, content::EscapeRichText(_guild->Name));
    SetText(_language, _guild->LanguageCode);
    SetText(_level, std::to_string(_guild->CurrentLevel));
    SetText(_memberInfo, std::to_string(_guild->CurrentMembers) + "/" + std::to_string(_guild->MaxMembers));
    const GuildSuggestionLook look = LookOf(*_guild);
    SetSprite(_memberImage, look.MemberImage);
    SetSprite(_levelImage, look.LevelImage);
    const std::vector<std::string>& sprites =
        look.Joinable ? _joinableButtonSprites : _notJoinableButtonSprites;
    // Only the first sprite of the chosen set is used, so an empty set leaves the button's picture
    // as it is. The cast gives null when the target graphic is not an image.
    if (_button != nullptr && !sprites.empty()) {
        if (auto* image = dynamic_cast<platform::Image*>(_button->TargetGraphic())) {
            image->SetSprite(sprites[0]);
        }
    }
}

// A click on a tile without a guild does nothing. The popup is asked for over the bus and gets the
// guild's id as text, not the record shown in the tile.
void GuildSuggestionViewModel::ShowGuildInfo() {
    if (!_guild || _serviceLocator == nullptr) {
        return;
    }
    // The popup fetches the guild's details itself and fills its texts from them.
    platform::EngineLog::Info("[Guild] search: guild info of \"" + _guild->Name + "\" asked");
    if (_bus != nullptr) {
        auto data =
            std::make_shared<GuildInfoNotificationData>(_guild->Id.ToString(), "title", "description");
        _bus->Publish(kernel::ShowPopupMessage(_sender, GuildInfoNotificationData::PopupType, std::move(data),
                                               kernel::ShowPopupOptions{0.0f, true, false}));
    }
}

// The button is looked up on this component's own object; without one there, the sort state cannot
// be changed by a click.
void GuildSearchSortButton::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnSortChanged(); });
    }
}

// The state moves on first, so the picture and the window both get the new one. From off, one
// click gives ascending, a second descending and a third off again.
void GuildSearchSortButton::OnSortChanged() {
    _sortState = NextSortState(_sortState);
    if (_image != nullptr) {
        _image->SetSprite(_sortState == GuildSearchButtonState::Ascending    ? _ascendingImage
                          : _sortState == GuildSearchButtonState::Descending ? _descendingImage
                                                                             : _offImage);
    }
    if (_window == nullptr) {
        return;
    }
    // Key 0 sorts by XP and any other value by free slots, so each sort button needs its key set
    // to match its label.
    if (_key == 0) {
        _window->SortXpState(_sortState);
    } else {
        _window->SortFreeSlotsState(_sortState);
    }
}

GuildSearchWindow::GuildSearchWindow() = default;
GuildSearchWindow::~GuildSearchWindow() = default;

void GuildSearchWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
        _tweens = _serviceLocator->GetService<platform::TweenManager>();
    }
}

// The languages are filled in before the session is made, since its default search takes the
// selected language. They also come before the drop-down's listener is added, so filling them
// starts no search.
void GuildSearchWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    FillLanguages();
    // Without a list configuration the session still needs a page size and takes 10.
    const std::int32_t perPage = _guildListConfig != nullptr ? _guildListConfig->ItemsPerPage : 10;
    _session = std::make_unique<GuildSearchSession>(perPage, DefaultGuildSearch(SelectedLanguage()));
    if (_searchField != nullptr) {
        _searchField->OnValueChanged().AddListener(
            [this](const std::string& text) { OnSearchTextChanged(text); });
    }
    if (_languageDropDown != nullptr) {
        _languageDropDown->OnValueChanged().AddListener([this](int) { OnLanguageDropDownValueChanged(); });
    }
    // Each button is optional: a missing one is skipped and the rest of the window works on.
    auto click = [](platform::Button* button, std::function<void()> action) {
        if (button != nullptr) {
            button->OnClick().AddListener(std::move(action));
        }
    };
    click(_clearTextButton, [this] { ClearSearchText(); });
    click(_searchButton, [this] { SearchForGuild(); });
    click(_showFullButton, [this] { SetShowFull(); });
    click(_showNonSearchingButton, [this] { SetShowNonSearching(); });
}

// Without a stored device language English leads the list, and without localisation the device
// language is the one option.
void GuildSearchWindow::FillLanguages() {
    if (_languageDropDown == nullptr) {
        return;
    }
    content::LanguageId device = content::LanguageId::English;
    const content::ILocalization* loca = nullptr;
    if (_serviceLocator != nullptr) {
        if (auto* stored = _serviceLocator->GetService<content::DeviceLanguage>()) {
            device = stored->Get();
        }
        loca = _serviceLocator->GetService<content::ILocalization>();
    }
    // The device language first, also when the texts do not list it; then the listed ones.
    const std::string deviceCode = content::LanguageHelper::GetLanguageCode(device);
    std::vector<std::string> options{deviceCode};
    if (loca != nullptr) {
        for (const auto& [language, name] : loca->AvailableLanguages()) {
            const std::string code = content::LanguageHelper::GetLanguageCode(language);
            // A code already listed is skipped, so the device language is not repeated. With
            // device code DE and DE, EN and FR available, the options are DE, EN, FR.
            if (std::find(options.begin(), options.end(), code) == options.end()) {
                options.push_back(code);
            }
        }
    }
    _languageDropDown->ClearOptions();
    _languageDropDown->AddOptions(options);
    // Selects the device language at the head of the list without raising the change event.
    _languageDropDown->SetValueWithoutNotify(0);
}

// The option's text is itself the language code sent to the server and compared with the results.
std::string GuildSearchWindow::SelectedLanguage() const {
    if (_languageDropDown == nullptr || _languageDropDown->Options().empty()) {
        return "EN";
    }
    // The index is held within the options: with three of them, -1 gives 0 and 7 gives 2. The
    // lower bound comes first, because a negative value cast to an unsigned type would turn huge.
    const auto index = static_cast<std::size_t>(std::max(_languageDropDown->Value(), 0));
    return _languageDropDown->Options()[std::min(index, _languageDropDown->Options().size() - 1)].text;
}

// Subscribes before the first search goes out, so that no answer can come too early to be heard.
void GuildSearchWindow::Init() {
    GuildBaseWindow::Init();
    ShowWaiting(false);
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildSuggestionsReceivedMessage>(
            [this](const GuildSuggestionsReceivedMessage& m) { OnGuildSuggestionsReceived(m.Guilds()); }));
        // A failed search ends the waiting; the list keeps what it has.
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildRequestFailedMessage>([this](const GuildRequestFailedMessage& m) {
                // The failure message is shared by other guild requests, such as the ranking
                // pages, and those must not end this window's waiting.
                if (m.Method() == "invites") {
                    ShowWaiting(false);
                }
            }));
    }
    // An empty collection makes the first request start at 0 again. The search settings themselves
    // are kept from the last opening.
    _session->ClearCollected();
    _shown.clear();
    Bind(false);
    // Passing false skips the comparison with the last search sent; reopening with unchanged
    // settings would otherwise ask nothing.
    SendGuildSearch(false);
    if (_clearTextButton != nullptr && _searchField != nullptr) {
        _clearTextButton->Owner().SetActive(!_searchField->Text().empty());
    }
}

// Typing stores the text but sends nothing, which spares a request for each letter. The text goes
// out with the next search, whichever control starts it.
void GuildSearchWindow::OnSearchTextChanged(const std::string& text) {
    if (_clearTextButton != nullptr) {
        _clearTextButton->Owner().SetActive(!text.empty());
    }
    _session->Current().SearchText = text;
}

void GuildSearchWindow::ClearSearchText() {
    if (_searchField != nullptr) {
        _searchField->SetText("");
    }
}

// The selected language counts twice: it goes into the request, and it also filters the answers
// when they are received.
void GuildSearchWindow::OnLanguageDropDownValueChanged() {
    _session->Current().LanguageCode = SelectedLanguage();
    SendGuildSearch(true);
}

// The window's flag is flipped and copied into the session before sending, as the session compares
// its current search with the last one sent. Sprite 0 stands for shown and sprite 1 for hidden, so
// both must be set for the picture to change.
void GuildSearchWindow::SetShowFull() {
    _showFull = !_showFull;
    _session->Current().ShowFull = _showFull;
    if (_showFullButton != nullptr && _showFullSprites.size() >= 2) {
        if (auto* image = dynamic_cast<platform::Image*>(_showFullButton->TargetGraphic())) {
            image->SetSprite(_showFullSprites[_showFull ? 0 : 1]);
        }
    }
    SendGuildSearch(true);
}

// Works like the switch for full guilds, with its own flag and its own pair of sprites.
void GuildSearchWindow::SetShowNonSearching() {
    _showNotSearching = !_showNotSearching;
    _session->Current().ShowNonSearching = _showNotSearching;
    if (_showNonSearchingButton != nullptr && _showNonSearchingSprites.size() >= 2) {
        if (auto* image = dynamic_cast<platform::Image*>(_showNonSearchingButton->TargetGraphic())) {
            image->SetSprite(_showNonSearchingSprites[_showNotSearching ? 0 : 1]);
        }
    }
    SendGuildSearch(true);
}

// The direction travels as its number: 1 for ascending, -1 for descending and 0 for off. The
// enum's values are therefore part of the request format.
void GuildSearchWindow::SortXpState(GuildSearchButtonState state) {
    _session->Current().SortXpState = static_cast<std::int32_t>(state);
    SendGuildSearch(true);
}

void GuildSearchWindow::SortFreeSlotsState(GuildSearchButtonState state) {
    _session->Current().SortFreeSlotsState = static_cast<std::int32_t>(state);
    SendGuildSearch(true);
}

// Shared by the controls, the opening and the paging. The session returns no request when a
// control leaves the search as it was last sent, and then the list stays untouched.
void GuildSearchWindow::SendGuildSearch(bool invokedByControl) {
    const std::optional<GuildSuggestionRequest> request = _session->Send(invokedByControl);
    if (!request || _guildManager == nullptr) {
        return;
    }
    // The tiles on show belong to the former search, so they go at once. Opening and paging pass
    // false, and paging keeps its tiles while more are fetched.
    if (invokedByControl) {
        _shown.clear();
        Bind(false);
    }
    // The waiting starts before the call, so an answer that came within the call would still end
    // it.
    ShowWaiting(true);
    _guildManager->GetInviteManager().GetGuildSuggestions(request->Search, request->StartIndex,
                                                          request->Count);
}

// Unlike paging in the list, this lets the answer replace what was collected: with 21 results held
// it asks from 21 and starts the collection anew. The tiles on show stay until that answer
// arrives.
void GuildSearchWindow::ToNextPage() {
    if (_guildManager == nullptr) {
        return;
    }
    const GuildSuggestionRequest request = _session->NextPage();
    ShowWaiting(true);
    _guildManager->GetInviteManager().GetGuildSuggestions(request.Search, request.StartIndex, request.Count);
}

void GuildSearchWindow::UpdateSearchWobble() {
    if (_tweens == nullptr || _searchButton == nullptr) {
        return;
    }
    platform::SceneObject& button = _searchButton->Owner();
    // A shake still running is stopped and the scale put back to 1 first; otherwise repeated calls
    // would start from a half-shaken size and could leave the button distorted.
    _tweens->KillAll(button);
    button.SetLocalScale({1.0f, 1.0f, 1.0f});
    _tweens->ShakeScale(button, 0.5f, {1.0f, 1.0f, 1.0f}, 10, true);
}

void GuildSearchWindow::OnGuildSuggestionsReceived(const std::vector<GuildSuggestionResult>& guilds) {
    _shown = _session->Receive(guilds, SelectedLanguage());
    // At least 1, because the page test below divides by it.
    const std::int32_t perPage =
        _guildListConfig != nullptr ? std::max(_guildListConfig->ItemsPerPage, 1) : 1;
    const std::int32_t page = _guildListProvider ? _guildListProvider->CurrentPageIndex() : 0;
    // The page is kept if the filtered list still reaches it: with 10 per page and 11 guilds, page
    // indexes 0 and 1 are kept and 3 is not.
    Bind(page <= static_cast<std::int32_t>(_shown.size()) / perPage);
    ShowWaiting(false);
    platform::EngineLog::Info("[Guild] search: " + std::to_string(_session->Collected().size()) +
                              " guilds collected, " + std::to_string(_shown.size()) + " in " +
                              SelectedLanguage());
}

// Puts the guilds in _shown into the list. The provider is made on the first call that finds a
// list configuration and is reused after that, so its delegates and its subscription are set up
// once.
void GuildSearchWindow::Bind(bool keepPage) {
    if (_noResults != nullptr) {
        _noResults->SetActive(_shown.empty() && !Waiting());
    }
    if (_guildListConfig == nullptr) {
        return;
    }
    if (!_guildListProvider) {
        _guildListProvider = std::make_unique<ListProvider>(*_guildListConfig);
        _guildListProvider->UpdateDelegate = [](GuildSuggestionViewModel& tile,
                                                const GuildSuggestionResult& guild, std::int32_t,
                                                std::int32_t index) {
            // Named by place on its page, so the touch-screen scripts reach every tile.
            tile.Owner().SetName("Slot" + std::to_string(index));
            tile.Guild(guild);
        };
        // A tile that the list resets loses its guild, which hides it and makes its click do
        // nothing.
        _guildListProvider->ResetDelegate = [](GuildSuggestionViewModel& tile, std::int32_t) {
            tile.Guild(std::nullopt);
        };
        _subsetChanged = _guildListProvider->OnSubsetChanged().Subscribe([this] { PageChanged(); });
    }
    // Read before the new data goes in, since the update may move the list to another page.
    const std::int32_t page = _guildListProvider->CurrentPageIndex();
    // While this is set, PageChanged ignores the page moves caused by the rebinding itself, which
    // would otherwise look like the player's and could send a request.
    _binding = true;
    _guildListProvider->UpdateData(_shown);
    _guildListConfig->UpdateDataProvider(*_guildListProvider);
    if (keepPage) {
        _guildListProvider->JumpToPage(page);
    }
    _binding = false;
    // Later moves are measured from the page the list really ended on.
    _lastPage = _guildListProvider->CurrentPageIndex();
}

// Going from page index 0 to 1 with 10 per page and 21 collected falls short of 30, so the next 10
// are asked from 21. Going back just records the page.
void GuildSearchWindow::PageChanged() {
    if (!_guildListProvider || _binding) {
        return;
    }
    // Only a move to a later page fetches: the list keeps the page after the one shown.
    const std::int32_t page = _guildListProvider->CurrentPageIndex();
    const bool forward = page > _lastPage;
    _lastPage = page;
    if (forward && _session->NeedsPageAfter(page)) {
        SendGuildSearch(false);
    }
}

// The indicator's own active flag is the waiting state, with no second copy to keep in step. A
// window without an indicator counts as not waiting.
bool GuildSearchWindow::Waiting() const {
    return _waitingIndicator != nullptr && _waitingIndicator->ActiveSelf();
}

void GuildSearchWindow::ShowWaiting(bool shown) {
    if (_waitingIndicator != nullptr) {
        _waitingIndicator->SetActive(shown);
    }
}

// The strings are the names the registry knows these types by, so renaming a class does not change
// its registered name.
void RegisterGuildSearchViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildSuggestionViewModel>(registry, "GuildSuggestionViewModel");
    platform::RegisterComponent<GuildSearchSortButton>(registry, "GuildSearchSortButton");
    platform::RegisterComponent<GuildSearchWindow>(registry, "GuildSearchWindow");
}

} // namespace mirelon::social
