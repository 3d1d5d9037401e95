/*
 * Shows the global guild ranking one page at a time, out of the list that the ranking manager
 * holds. A button press starts a request, the answer arrives as a message on the bus, and
 * OnRankingReceived then works out the page and has Show fill the rows. While a request is under
 * way, the fetching flag turns further presses away. A failure ends the fetch and keeps what was
 * asked for, so that Retry can repeat it.
 */
#include "social/guild/ranking/GuildGlobalRankingNotification.h"

#include "content/localisation/RichText.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/ranking/GuildRankingManager.h"
#include "social/guild/ranking/GuildRankingPaging.h"

#include <algorithm>

namespace mirelon::social {

namespace {

using guildviews::SetActive;

void SetShown(platform::Button* button, bool shown) {
    if (button != nullptr) {
        button->Owner().SetActive(shown);
    }
}

} // namespace

// An empty value is how the popup clears a row it has no guild for.
void GuildRankViewModel::Rank(std::optional<VOGuildRank> rank) {
    _rank = std::move(rank);
    Refresh();
}

void GuildRankViewModel::Refresh() {
    SetActive(_base, _rank.has_value());
    // The row is already hidden, so its old texts can stay until it is given a guild again.
    if (!_rank) {
        return;
    }
    if (_guildName != nullptr) {
        _guildName->SetText(content::EscapeRichText(_rank->Name));
    }
    if (_guildLevel != nullptr) {
        _guildLevel->SetText(std::to_string(_rank->CurrentLevel));
    }
    // The look depends on the rank alone. When it has a medal, the icon takes the place of the
    // number, so one of the two is shown and not both.
    const GuildRankRowLook look = RankRowLook(_rank->Rank);
    if (_guildRank != nullptr) {
        _guildRank->SetText(std::to_string(_rank->Rank));
        _guildRank->Owner().SetActive(!look.Medal.has_value());
    }
    if (_rankIcon != nullptr) {
        _rankIcon->Owner().SetActive(look.Medal.has_value());
        _rankIcon->SetSprite(look.Medal.value_or(""));
    }
    if (_background != nullptr) {
        _background->SetColor(
            platform::Color{look.Background[0], look.Background[1], look.Background[2], look.Background[3]});
    }
}

// Looked up on each call and null without a locator, so callers check the result.
IGuildManager* GuildGlobalRankingNotification::Guilds() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
}

void GuildGlobalRankingNotification::OnAwake() {
    BaseNotification::OnAwake();
    auto click = [](platform::Button* button, std::function<void()> action) {
        if (button != nullptr) {
            button->OnClick().AddListener(std::move(action));
        }
    };
    click(_nextButton, [this] { NextPage(); });
    click(_previousButton, [this] { PreviousPage(); });
    click(_ownRankButton, [this] { ShowOwnRank(); });
    click(_retryButton, [this] { Retry(); });
}

void GuildGlobalRankingNotification::Init() {
    BaseNotification::Init();
    _pageChangeTarget = -1;
    _failedRank.reset();
    SetShown(_retryButton, false);
    IGuildManager* guilds = Guilds();
    // Jumping to the own rank makes sense only for a player who is in a guild.
    SetShown(_ownRankButton, guilds != nullptr && guilds->Guild() != nullptr);
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GlobalGuildRankingReceivedMessage>(
            [this](const GlobalGuildRankingReceivedMessage& m) { OnRankingReceived(m.CachedData()); }));
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildRequestFailedMessage>([this](const GuildRequestFailedMessage& m) {
                // Failures of other guild requests arrive as the same message type and must not
                // end this fetch.
                if (m.Method() == "getGlobalGuildRankingPage") {
                    OnFailed();
                }
            }));
    }
    // Makes the first answer land on page 0.
    _initialFetch = true;
    _lastFetchedRank = 1;
    _page = 0;
    // Ranks already held appear at once, before the answer. The request comes last, after the
    // subscriptions, so that even an immediate answer is heard.
    Show();
    Request(1);
}

// Without rows there is no page to fill, so nothing is sent.
void GuildGlobalRankingNotification::Request(std::int32_t startRank) {
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr || _rows.empty()) {
        return;
    }
    // Set before the call: an answer that came during it would clear the flag, and setting it
    // afterwards would leave the popup waiting.
    SetFetching(true);
    // Noted for every request, not just failed ones; it is the start rank that Retry asks for
    // again.
    _failedRank = startRank;
    guilds->GetRankingManager().GetGlobalRankingPage(startRank, PageSize());
}

// A new fetch hides the retry button, but ending one does not show it; that is left to OnFailed.
void GuildGlobalRankingNotification::SetFetching(bool fetching) {
    _fetching = fetching;
    SetActive(_waitingForServer, fetching);
    if (fetching) {
        SetShown(_retryButton, false);
    }
}

void GuildGlobalRankingNotification::NextPage() {
    if (_fetching || !MayShowNext()) {
        return;
    }
    ++_page;
    // With pages of 10, going on from start rank 1 asks for 11, and then for 21. The rows change
    // only once the answer is in.
    _pageChangeTarget = _lastFetchedRank + PageSize();
    _lastFetchedRank = _pageChangeTarget;
    Request(_pageChangeTarget);
}

void GuildGlobalRankingNotification::PreviousPage() {
    if (_fetching || !MayShowPrevious()) {
        return;
    }
    _page = std::max(_page - 1, 0);
    // Held at rank 1 or above: with pages of 10, start rank 11 goes back to 1, and so would 5.
    _pageChangeTarget = std::max(_lastFetchedRank - PageSize(), 1);
    _lastFetchedRank = _pageChangeTarget;
    Request(_pageChangeTarget);
}

void GuildGlobalRankingNotification::ShowOwnRank() {
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr || guilds->Guild() == nullptr || _fetching || _rows.empty()) {
        return;
    }
    SetFetching(true);
    // The start rank is not known yet, so this flag replaces it: it tells Retry what to repeat and
    // OnRankingReceived to look for the player's guild.
    _waitingForOwnRank = true;
    _failedRank.reset();
    guilds->GetRankingManager().GetGlobalRankingPageForUsersGuild(PageSize());
}

void GuildGlobalRankingNotification::Retry() {
    if (_fetching) {
        return;
    }
    // The flag is still set after a failed own-rank request; ShowOwnRank sets it again when it
    // sends the new one.
    if (_waitingForOwnRank) {
        _waitingForOwnRank = false;
        ShowOwnRank();
        return;
    }
    // Calls Request directly, because NextPage or PreviousPage would move the page a second time.
    // The page target is still set from the failed attempt.
    Request(_failedRank.value_or(_lastFetchedRank));
}

void GuildGlobalRankingNotification::OnFailed() {
    // A failure that arrives while nothing is being fetched here is ignored.
    if (!_fetching) {
        return;
    }
    // Sound behaviour: the popup stops fetching and offers the same request again.
    SetFetching(false);
    SetShown(_retryButton, true);
    platform::EngineLog::Warning("[Guild] ranking: the page could not be fetched; a retry is offered");
}

void GuildGlobalRankingNotification::OnRankingReceived(bool cachedData) {
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr) {
        return;
    }
    const std::vector<VOGuildRank>& held = guilds->GetRankingManager().GlobalRanking();
    // At least 1, so that the divisions below are defined even without rows.
    const std::int32_t n = std::max(PageSize(), 1);
    if (_initialFetch) {
        _page = 0;
    }
    // A kept answer leaves the page where the button moved it. A fresh one finds it from the
    // target's place in the list: position 20 with 10 to a page gives page 2.
    if (_pageChangeTarget > 0 && !cachedData) {
        // An absent entry (-1) gives the first page, as the division truncates toward zero.
        _page = RankPosition(held, _pageChangeTarget) / n;
    }
    SetFetching(false);
    _initialFetch = false;
    _pageChangeTarget = -1;
    if (_waitingForOwnRank) {
        const IGuild* guild = guilds->Guild();
        const auto own = guild != nullptr
                             ? std::find_if(held.begin(), held.end(),
                                            [&](const VOGuildRank& e) { return e.Id == guild->Id(); })
                             : held.end();
        if (own != held.end()) {
            _lastFetchedRank = RankingPageStart(own->Rank, n);
            // Uses the place in the held list, not the rank, because Show indexes that list: place
            // 23 with 10 to a page is page 2. If the guild is not in the list, the page stays as
            // it was.
            _page = static_cast<std::int32_t>(own - held.begin()) / n;
        }
        _waitingForOwnRank = false;
    }
    Show();
    platform::EngineLog::Info("[Guild] ranking: " + std::to_string(held.size()) + " ranks held, page " +
                              std::to_string(_page + 1) + (cachedData ? " (kept)" : ""));
}

bool GuildGlobalRankingNotification::MayShowNext() const {
    const IGuildManager* guilds = Guilds();
    const std::size_t held =
        guilds != nullptr ? const_cast<IGuildManager*>(guilds)->GetRankingManager().GlobalRanking().size()
                          : 0;
    return RankingMayShowNext(held, PageSize(), _page);
}

bool GuildGlobalRankingNotification::MayShowPrevious() const {
    IGuildManager* guilds = Guilds();
    static const std::vector<VOGuildRank> none;
    return RankingMayShowPrevious(guilds != nullptr ? guilds->GetRankingManager().GlobalRanking() : none,
                                  _page);
}

void GuildGlobalRankingNotification::Show() {
    IGuildManager* guilds = Guilds();
    // Static, so that the reference below stays valid when there is no manager.
    static const std::vector<VOGuildRank> none;
    const std::vector<VOGuildRank>& held =
        guilds != nullptr ? guilds->GetRankingManager().GlobalRanking() : none;
    // Page 2 with 10 rows starts at index 20. If 23 ranks are held, three rows are filled and the
    // other seven are cleared, which hides them.
    const std::size_t first = static_cast<std::size_t>(_page) * _rows.size();
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i] == nullptr) {
            continue;
        }
        const std::size_t at = first + i;
        _rows[i]->Rank(at < held.size() ? std::optional<VOGuildRank>(held[at]) : std::nullopt);
    }
    // Both answers depend on the page and the held list, so the buttons are refreshed with each
    // redraw.
    SetShown(_nextButton, MayShowNext());
    SetShown(_previousButton, MayShowPrevious());
}

void RegisterGuildRankingViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildRankViewModel>(registry, "GuildRankViewModel");
    platform::RegisterComponent<GuildGlobalRankingNotification>(registry, "GuildGlobalRankingNotification");
}

} // namespace mirelon::social
