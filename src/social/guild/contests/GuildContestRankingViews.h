/*
 * Declares the three contest ranking popups: all guilds of a contest, the members of the player's
 * guild, and the reward tiers. For each popup a data class carries what it is opened with, the
 * popup keeps the records to list in a vector of its own, and a PagedListProvider type pairs that
 * record with the row view model showing it. Global ranking and rewards also take ranking
 * messages, so part of their state is filled after opening. Page, rank and tier arithmetic lives
 * in the contest rules, apart from these widgets.
 */
#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/contests/GuildContestRecords.h"
#include "social/guild/contests/GuildContestRules.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/lists/ListBinders.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
// Only pointers and references to these types appear below, so forward declarations are enough and
// the widget headers stay out of every file that includes this one.
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ActionViewModel;
class PagedListConfig;
class PagedLoadingPagerViewModel;
} // namespace mirelon::ui

namespace mirelon::social {

class GuildContestManager;
class GuildContestRankingReceivedMessage;

// A ranking row: the name, the score, a medal on its colour for the first three, else the rank on
// alternating colours. Hidden without an entry.
class ContestRankRow : public ui::ViewModelBehavior {
public:
    // Rank and score are neighbouring parameters of the same type, so swapping them at a call
    // compiles without complaint.
    void Show(const std::string& name, std::int32_t rank, std::int32_t score);
    void Hide();

    // The widget pointers start out null, and nothing in this class deletes them. Visit passes
    // each one on by name so that a visitor can fill it in.
    platform::SceneObject* _base = nullptr;
    platform::TextLabel* _nameText = nullptr;
    platform::TextLabel* _rankText = nullptr;
    platform::TextLabel* _scoreText = nullptr;
    platform::Image* _rankIcon = nullptr;
    platform::Image* _background = nullptr;

    // The string is the key the visitor sees, independent of the C++ name: renaming a field leaves
    // the key as it was, and changing the key changes what the visitor looks up. Both row classes
    // below add no fields, so they inherit this Visit as it stands.
    template <class V> void Visit(V& v) {
        v("_base", _base);
        v("_nameText", _nameText);
        v("_rankText", _rankText);
        v("_scoreText", _scoreText);
        v("_rankIcon", _rankIcon);
        v("_background", _background);
    }
};

// One guild of a contest's global ranking.
class GuildScoreViewModel : public ContestRankRow {
public:
    void Score(const VOGuildScore* score);
};

// One member of the guild's own ranking in a contest.
class GuildContestGuildRankViewModel : public ContestRankRow {
public:
    void Rank(const GuildContestGuildRank* rank);
};

class GuildContestGlobalRankingNotificationData : public kernel::StandardNotificationData {
public:
    GuildContestGlobalRankingNotificationData(std::string contestId, std::shared_ptr<IGuildContest> contest,
                                              bool isPastContest);
    std::string ContestId;
    // Shared ownership keeps the contest alive for as long as this data exists, even if the
    // contest list it came from is replaced meanwhile.
    std::shared_ptr<IGuildContest> Contest;
    bool IsPastContest = false;
};

// The guilds of one contest, a page at a time as the server sends them, with a jump to the page of
// the player's guild. A failed request keeps the waiting indicator and ignores the pager until the
// popup is opened again.
class GuildContestGlobalRankingNotification : public ui::BaseNotification {
public:
    using ScoreProvider = ui::PagedListProvider<VOGuildScore, GuildScoreViewModel>;

    void ShowOwnRank();
    bool ShowNextPager() const;
    bool ShowPreviousPager() const;
    // A borrowed pointer: the popup keeps ownership, and the result is null as long as no provider
    // has been created.
    ScoreProvider* Provider() const { return _provider.get(); }
    std::int32_t LastFetchedRank() const { return _lastFetchedRank; }

    ui::PagedListConfig* _listConfig = nullptr;
    ui::PagedLoadingPagerViewModel* _pager = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    platform::Button* _ownRankButton = nullptr;
    platform::TextLabel* _lastUpdateText = nullptr;
    platform::TextLabel* _contestName = nullptr;
    platform::Image* _figure = nullptr;

    template <class V> void Visit(V& v) {
        // Visit is a template and cannot be virtual, so this one hides the base version. Without
        // the explicit call the base popup's own fields would not reach the visitor.
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
        v("_pager", _pager);
        v("_waitingIndicator", _waitingIndicator);
        v("_ownRankButton", _ownRankButton);
        v("_lastUpdateText", _lastUpdateText);
        v("_contestName", _contestName);
        v("_figure", _figure);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void DeInit() override;

private:
    // The n of the ranking rules. With 10 rows to a page, rank 57 belongs to the block that
    // RankingPageStart begins at 51.
    std::int32_t PageSize() const;
    // The step is signed, so one handler can serve both paging directions.
    void OnPage(std::int32_t step);
    void OnRanking(const GuildContestRankingReceivedMessage& message);
    void OnContests(const GuildContestList& contests);
    void StartFetch();
    GuildContestManager* Contests() const;

    std::shared_ptr<GuildContestGlobalRankingNotificationData> _info;
    std::unique_ptr<ScoreProvider> _provider;
    std::vector<VOGuildScore> _scores;
    // Kept beside the vector because an empty vector alone cannot tell a ranking without guilds
    // from one that has not arrived.
    bool _hasScores = false;
    // Starts at 1, the first rank of the first block, since ranks count from 1 and not from 0.
    std::int32_t _lastFetchedRank = 1;
    // 0 is not a rank, so it can stand for no jump being wanted.
    std::int32_t _rankToJump = 0;
    bool _fetching = false;
    bool _ownRankPending = false;
    std::vector<platform::Subscription> _pageEvents;
};

class GuildContestGuildRankingNotificationData : public kernel::StandardNotificationData {
public:
    GuildContestGuildRankingNotificationData(std::optional<GuildContestScores> guildScores,
                                             std::string productName, bool isPastContest);
    // Held by value, so later changes to the contest's scores do not reach an open popup. No value
    // means the guild has no scores, which RankMembers turns into an empty list.
    std::optional<GuildContestScores> GuildScores;
    std::string ProductName;
    bool IsPastContest = false;
};

// The members' scores in one contest, highest first.
class GuildContestGuildRankingNotification : public ui::BaseNotification {
public:
    using RankProvider = ui::PagedListProvider<GuildContestGuildRank, GuildContestGuildRankViewModel>;

    const std::vector<GuildContestGuildRank>& Ranks() const { return _ranks; }

    ui::PagedListConfig* _listConfig = nullptr;
    platform::TextLabel* _emptyText = nullptr;
    platform::TextLabel* _lastUpdateText = nullptr;
    platform::TextLabel* _contestName = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
        v("_emptyText", _emptyText);
        v("_lastUpdateText", _lastUpdateText);
        v("_contestName", _contestName);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::vector<GuildContestGuildRank> _ranks;
    // Declared after _ranks and therefore destroyed before it, so the provider does not outlive
    // the entries. Keep this order when adding members.
    std::unique_ptr<RankProvider> _provider;
};

// One reward tier: its ranks, the guild XP, a medal for the first three places and the reward
// parts it pays; highlighted when it holds the guild's rank.
struct GuildContestRewardTier {
    GuildContestRewardInfo Tier;
    std::string RewardProductId;
    // The full amount of reward parts, of which a tier pays a percentage through TierParts: 50
    // parts at 30 percent give 15.
    std::int32_t RequiredAmount = 0;
    bool Highlighted = false;
    // Compares every member, Highlighted included, so a tier whose highlight changes counts as a
    // different entry although its ranks and reward stay the same.
    bool operator==(const GuildContestRewardTier&) const = default;
};

class GuildContestRewardInfoViewModel : public ui::ViewModelBehavior {
public:
    void Tier(const GuildContestRewardTier* tier);

    platform::SceneObject* _highlightBackground = nullptr;
    platform::SceneObject* _normalBackground = nullptr;
    platform::TextLabel* _rankText = nullptr;
    platform::TextLabel* _xpText = nullptr;
    platform::Image* _rankIcon = nullptr;
    ui::ActionViewModel* _actionView = nullptr;

    template <class V> void Visit(V& v) {
        v("_highlightBackground", _highlightBackground);
        v("_normalBackground", _normalBackground);
        v("_rankText", _rankText);
        v("_xpText", _xpText);
        v("_rankIcon", _rankIcon);
        v("_actionView", _actionView);
    }
};

class GuildContestRewardsInfoNotificationData : public kernel::StandardNotificationData {
public:
    GuildContestRewardsInfoNotificationData(std::shared_ptr<IGuildContest> contest, std::string templateId);
    std::shared_ptr<IGuildContest> Contest;
    std::string TemplateId;
};

// The reward tiers of a contest, the guild's current tier highlighted. Without the contest's
// template the tiers stay empty.
class GuildContestRewardsInfoNotification : public ui::BaseNotification {
public:
    using TierProvider = ui::PagedListProvider<GuildContestRewardTier, GuildContestRewardInfoViewModel>;

    const std::vector<GuildContestRewardTier>& Tiers() const { return _tiers; }
    std::int32_t CurrentRank() const { return _currentRank; }

    ui::PagedListConfig* _listConfig = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    platform::TextLabel* _guildName = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
        v("_waitingIndicator", _waitingIndicator);
        v("_guildName", _guildName);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
    void DeInit() override;

private:
    void OnRanking(const GuildContestRankingReceivedMessage& message);

    std::shared_ptr<GuildContestRewardsInfoNotificationData> _info;
    // Not owned, so the template must outlive its use here. Null stands for a contest without a
    // template.
    const VOGuildContestTemplate* _template = nullptr;
    std::int32_t _requiredAmount = 0;
    // Same value as RankOfGuild returns for a guild that is not in the list. With tier bounds of 0
    // and up, IsTierHighlighted then matches no tier.
    std::int32_t _currentRank = -1;
    std::vector<GuildContestRewardTier> _tiers;
    // Declared after _tiers, so it is destroyed before the entries, as in the member ranking.
    std::unique_ptr<TierProvider> _provider;
    kernel::MessageSubscriptionToken _rankings;
};

// The popups the contest rows open.
void ShowGlobalRankingPopup(kernel::IMessageBus* bus, std::shared_ptr<IGuildContest> contest, bool past);
// Takes a plain reference, unlike its two neighbours: the data of this popup holds scores and a
// product name and keeps no contest alive.
void ShowGuildRankingPopup(kernel::IMessageBus* bus, const IGuildContest& contest, bool past);
void ShowRewardsInfoPopup(kernel::IMessageBus* bus, std::shared_ptr<IGuildContest> contest);

void RegisterGuildContestRankingViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
