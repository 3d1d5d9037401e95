#pragma once

#include "social/guild/ranking/GuildRankRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

class IGuildManager;

// One row of the global ranking: a medal for the first three, else the rank on alternating colours.
class GuildRankViewModel : public ui::ViewModelBehavior {
public:
    const std::optional<VOGuildRank>& Rank() const { return _rank; }
    // Setting refreshes; none empties the row.
    void Rank(std::optional<VOGuildRank> rank);

    platform::SceneObject* _base = nullptr;
    platform::TextLabel* _guildName = nullptr;
    platform::TextLabel* _guildRank = nullptr;
    platform::TextLabel* _guildLevel = nullptr;
    platform::Image* _background = nullptr;
    platform::Image* _rankIcon = nullptr;

    template <class V> void Visit(V& v) {
        v("_base", _base);
        v("_guildName", _guildName);
        v("_guildRank", _guildRank);
        v("_guildLevel", _guildLevel);
        v("_background", _background);
        v("_rankIcon", _rankIcon);
    }

private:
    void Refresh();
    std::optional<VOGuildRank> _rank;
};

// The global guild ranking, a page of rows at a time, with a jump to the own guild's page. A failed
// request stops the waiting and offers the page again.
class GuildGlobalRankingNotification : public ui::BaseNotification {
public:
    void NextPage();
    void PreviousPage();
    void ShowOwnRank();
    void Retry();

    bool Fetching() const { return _fetching; }
    std::int32_t PageIndex() const { return _page; }
    std::int32_t PageSize() const { return static_cast<std::int32_t>(_rows.size()); }
    bool MayShowNext() const;
    bool MayShowPrevious() const;

    std::vector<GuildRankViewModel*> _rows;
    platform::SceneObject* _waitingForServer = nullptr;
    platform::Button* _ownRankButton = nullptr;
    platform::Button* _nextButton = nullptr;
    platform::Button* _previousButton = nullptr;
    platform::Button* _retryButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_rows", _rows);
        v("_waitingForServer", _waitingForServer);
        v("_ownRankButton", _ownRankButton);
        v("_nextButton", _nextButton);
        v("_previousButton", _previousButton);
        v("_retryButton", _retryButton);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    void OnRankingReceived(bool cachedData);
    void OnFailed();
    void Request(std::int32_t startRank);
    void Show();
    void SetFetching(bool fetching);
    IGuildManager* Guilds() const;

    std::int32_t _page = 0;
    bool _fetching = false;
    bool _waitingForOwnRank = false;
    bool _initialFetch = false;
    std::int32_t _pageChangeTarget = -1;
    std::int32_t _lastFetchedRank = 1;
    std::optional<std::int32_t> _failedRank;
};

void RegisterGuildRankingViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
