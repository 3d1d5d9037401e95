/*
 * Drives three contest popups: the global ranking of guilds, the ranking of members inside a guild
 * and the reward tiers, along with their list rows and the functions that open them. An opener
 * packs a contest into notification data, and the popup reads that data back when it is set up.
 * The global ranking and the reward popup subscribe to ranking messages first and then ask
 * GuildContestManager for a ranking, so their lists fill when the answer arrives on the bus. The
 * member ranking requests nothing, because its scores travel in the notification data. Each popup
 * object creates its list provider once and refills it afterwards.
 */
#include "social/guild/contests/GuildContestRankingViews.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/contests/GuildContestMessages.h"
#include "social/guild/contests/GuildContestViewParts.h"
#include "ui/lists/ListConfig.h"
#include "ui/lists/Pagers.h"
#include "ui/popups/ActionViewModel.h"

#include <algorithm>
#include <utility>

namespace mirelon::social {
namespace {

using contestviews::AnimalName;
using contestviews::ContestsOf;
using contestviews::ShowPopup;
using guildviews::SetActive;
using guildviews::SetText;

IGuildManager* GuildsOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<IGuildManager>() : nullptr;
}

const features::VOProduct* ProductOf(kernel::IServiceLocator* locator, const std::string& id) {
    // FindProduct is called on the concrete ProductManager, hence the cast from the interface. A
    // missing locator, a missing service or another implementation all end as null here, and the
    // caller gets no product.
    auto* products = dynamic_cast<features::ProductManager*>(
        locator != nullptr ? locator->GetService<server::IProductManager>() : nullptr);
    return products != nullptr ? products->FindProduct(id) : nullptr;
}

std::string Number(std::int64_t value) {
    return kernel::StringUtils::FormatNumber(
        value, [] { return content::Loca::Get("string_format_separator_thousand"); });
}

// "date" is the calendar day of the instant in UTC, "time" the instant on the device's clock.
content::TokenDictionary DateAndTime(const kernel::EpochTime& instant, const kernel::DateUtils* clock) {
    const kernel::UtcTime utc = kernel::DateUtils::FromUnixTime(instant.ToLong());
    kernel::TimeSpan offset{0};
    if (clock != nullptr) {
        // The device's offset is the difference between its local and its UTC time of now. With
        // 14:00 local and 12:00 UTC it is two hours, so an instant at 18:00 UTC gets the time
        // 20:00. Without a clock the offset stays zero and the time is shown in UTC.
        offset = clock->DateTimeLocalNow(kernel::TimeSpan{0}).time_since_epoch() -
                 clock->DateTimeUtcNow(kernel::TimeSpan{0}).time_since_epoch();
    }
    return {{"date", kernel::DateUtils::FormatDate(utc, "d")},
            {"time", kernel::DateUtils::FormatDate(kernel::LocalTime{utc.time_since_epoch() + offset}, "t")}};
}

const kernel::DateUtils* ClockOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<kernel::DateUtils>() : nullptr;
}

kernel::NotificationConfig ConfigOf(const char* type) {
    return kernel::NotificationConfig(type, {});
}

} // namespace

// --- rows ---------------------------------------------------------------------------------------------

void ContestRankRow::Show(const std::string& name, std::int32_t rank, std::int32_t score) {
    // _base is optional: without it the row's own object is switched. Hide picks its target in the
    // same way, and the two must agree or a hidden row would not come back.
    SetActive(_base != nullptr ? _base : &Owner(), true);
    // Names are free text, so they are escaped before they reach a text field that interprets
    // markup.
    SetText(_nameText, content::EscapeRichText(name));
    SetText(_scoreText, std::to_string(score));
    const RankLook look = RankLookOf(rank);
    if (_rankText != nullptr) {
        _rankText->SetText(std::to_string(rank));
        // A rank shows either its number or a medal: an empty medal name turns the number on and
        // the icon off. Both are set on every call because rows are reused for other ranks.
        _rankText->Owner().SetActive(look.medal.empty());
    }
    if (_rankIcon != nullptr) {
        _rankIcon->Owner().SetActive(!look.medal.empty());
        _rankIcon->SetSprite(look.medal);
    }
    if (_background != nullptr) {
        // The look holds channels from 0 to 255 and the colour wants 0 to 1, so a channel of 51
        // becomes 0.2. The float divisor also prevents an integer division, which would turn
        // everything below 255 into 0.
        _background->SetColor(platform::Color{look.color[0] / 255.0f, look.color[1] / 255.0f,
                                              look.color[2] / 255.0f, look.color[3] / 255.0f});
    }
}

void ContestRankRow::Hide() {
    SetActive(_base != nullptr ? _base : &Owner(), false);
}

void GuildScoreViewModel::Score(const VOGuildScore* score) {
    // Null stands for a slot without an entry; the provider's ResetDelegate passes it to blank the
    // row.
    if (score == nullptr) {
        Hide();
        return;
    }
    Show(score->Guildname, score->Rank, score->Score);
}

void GuildContestGuildRankViewModel::Rank(const GuildContestGuildRank* rank) {
    if (rank == nullptr) {
        Hide();
        return;
    }
    Show(rank->Username, rank->Rank, rank->Score);
}

// --- the global ranking -------------------------------------------------------------------------------

GuildContestGlobalRankingNotificationData::GuildContestGlobalRankingNotificationData(
    std::string contestId, std::shared_ptr<IGuildContest> contest, bool isPastContest)
    : StandardNotificationData(ConfigOf("GuildContestGlobalRankingNotification"),
                               content::Loca::Get("guild_contest_global_ranking_title"), "", true, "",
                               kernel::PopupPriority::PRIORITY_STANDARD, false),
      ContestId(std::move(contestId)), Contest(std::move(contest)), IsPastContest(isPastContest) {}

GuildContestManager* GuildContestGlobalRankingNotification::Contests() const {
    return ContestsOf(_serviceLocator);
}

std::int32_t GuildContestGlobalRankingNotification::PageSize() const {
    // At least 1, even without a list configuration or with a configured 0. OnPage multiplies its
    // step by this value, so a page size of 0 would ask for the same rank again and again.
    return _listConfig != nullptr ? std::max(_listConfig->ItemsPerPage, 1) : 1;
}

void GuildContestGlobalRankingNotification::OnAwake() {
    BaseNotification::OnAwake();
    // ShowOwnRank can be reached in two ways, through the published operation and through the
    // button, which is why it checks its preconditions itself instead of relying on the button's
    // state.
    PublishOperation("ShowOwnRank", [this](const ui::BinderParameters&) { ShowOwnRank(); });
    guildviews::OnClick(_ownRankButton, [this] { ShowOwnRank(); });
}

void GuildContestGlobalRankingNotification::Init() {
    BaseNotification::Init();
    _info = std::dynamic_pointer_cast<GuildContestGlobalRankingNotificationData>(GetData());
    if (_pager != nullptr) {
        _pager->HasNextPage = [this] { return ShowNextPager(); };
        _pager->HasPreviousPage = [this] { return ShowPreviousPager(); };
    }
    if (_figure != nullptr) {
        _figure->SetSprite("char_butler_big");
    }
    // The popup object can be set up more than once, so whatever an earlier contest left behind is
    // reset. A _rankToJump of 0 means no jump is wanted, which works because ranks start at 1.
    _scores.clear();
    _hasScores = false;
    _lastFetchedRank = 1;
    _rankToJump = 0;
    _ownRankPending = false;
    // The provider survives a repeated Init; only its data is replaced. Its delegates capture
    // nothing and work purely on the row and entry they are given.
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<ScoreProvider>(*_listConfig, false);
        _provider->UpdateDelegate = [](GuildScoreViewModel& row, const VOGuildScore& score,
                                       std::int32_t slot) {
            row.Owner().SetName("Score" + std::to_string(slot));
            row.Score(&score);
        };
        _provider->ResetDelegate = [](GuildScoreViewModel& row, std::int32_t) { row.Score(nullptr); };
    }
    if (_info == nullptr) {
        return;
    }
    GuildContestManager* contests = Contests();
    const bool past = _info->IsPastContest;
    bool ownRank = false;
    if (past) {
        // For a past contest the own rank is offered when the contest carries a score. For a
        // running one, the contest must be among the manager's active guild contests, compared by
        // id.
        ownRank = _info->Contest != nullptr && _info->Contest->Score().has_value();
    } else if (contests != nullptr) {
        const GuildContestList& active = contests->ActiveGuildContests();
        ownRank = std::any_of(active.begin(), active.end(), [&](const std::shared_ptr<IGuildContest>& c) {
            return c != nullptr && c->Id().ToString() == _info->ContestId;
        });
    }
    if (_ownRankButton != nullptr) {
        _ownRankButton->SetInteractable(ownRank);
    }
    SetActive(_lastUpdateText != nullptr ? &_lastUpdateText->Owner() : nullptr, !past);
    // Paging and the own-rank jump are blocked from here until the first matching ranking arrives
    // in OnRanking.
    StartFetch();
    if (_provider) {
        // The tokens of an earlier Init go first, so that one page turn is not handled twice.
        _pageEvents.clear();
        _pageEvents.push_back(_provider->SubscribeNextPage([this] { OnPage(+1); }));
        _pageEvents.push_back(_provider->SubscribePrevPage([this] { OnPage(-1); }));
        _provider->UpdateData(_scores);
    }
    if (_bus != nullptr) {
        // The subscriptions come before the requests at the end of Init. An answer delivered while
        // a request call is still running would otherwise be missed.
        AddSubscribtionForCleanup(_bus->Subscribe<GuildContestRankingReceivedMessage>(
            [this](const GuildContestRankingReceivedMessage& m) { OnRanking(m); }));
        if (past) {
            AddSubscribtionForCleanup(_bus->Subscribe<GuildPastContestsReceivedMessage>(
                [this](const GuildPastContestsReceivedMessage& m) { OnContests(m.PastContests()); }));
        } else {
            AddSubscribtionForCleanup(_bus->Subscribe<GuildContestReceivedMessage>(
                [this](const GuildContestReceivedMessage& m) { OnContests(m.Contests()); }));
        }
    }
    if (contests == nullptr) {
        return;
    }
    // The contest list is requested only for the title, which OnContests fills in. It has to match
    // the message type subscribed to above: past contests for a past popup, current ones
    // otherwise.
    if (past) {
        contests->GetPastContests();
    } else {
        contests->RefreshCurrentContest(false);
    }
    if (!_info->ContestId.empty()) {
        // The first page starts at rank 1 and asks for exactly as many entries as the list shows
        // at once.
        contests->GetGlobalRankingForContest(_info->ContestId, 1, PageSize());
    }
}

void GuildContestGlobalRankingNotification::DeInit() {
    BaseNotification::DeInit();
    _pageEvents.clear();
    if (_pager != nullptr) {
        // Both pager callbacks capture this popup, so they are taken back before it goes out of
        // use.
        _pager->HasNextPage = nullptr;
        _pager->HasPreviousPage = nullptr;
    }
    // A null _info also serves as the closed state: OnContests, OnPage, OnRanking and ShowOwnRank
    // return at once when they find it.
    _info = nullptr;
}

void GuildContestGlobalRankingNotification::StartFetch() {
    _fetching = true;
    SetActive(_waitingIndicator, true);
}

void GuildContestGlobalRankingNotification::OnContests(const GuildContestList& contests) {
    if (_info == nullptr) {
        return;
    }
    // The contest handed over on opening is the fallback. An entry with the same id in the
    // received list replaces it, so the title follows the newer record.
    std::shared_ptr<IGuildContest> contest = _info->Contest;
    for (const auto& candidate : contests) {
        if (candidate != nullptr && candidate->Id().ToString() == _info->ContestId) {
            contest = candidate;
        }
    }
    // The title needs a product name, which is read only from an AnimalContest. For another kind
    // of contest, or for none, the cast gives null and the title stays as it was.
    if (const auto* animal = dynamic_cast<const AnimalContest*>(contest.get())) {
        SetText(_contestName,
                content::Loca::Get("window_guild_contest_title", "product", AnimalName(animal->ProductId())));
    }
}

void GuildContestGlobalRankingNotification::OnPage(std::int32_t step) {
    GuildContestManager* contests = Contests();
    // A page turn during a running fetch is ignored, so quick repeated clicks cannot move
    // _lastFetchedRank ahead of the data.
    if (_fetching || _info == nullptr || contests == nullptr) {
        return;
    }
    // The flag is raised before the request, so an answer that arrives within the call can still
    // clear it.
    StartFetch();
    // The list is server-paged: a step before rank 1 asks for the first page instead.
    _lastFetchedRank = std::max(_lastFetchedRank + step * PageSize(), 1);
    // Remembered until the answer arrives, when OnRanking opens the page holding this rank. With
    // 10 entries per page, a step forward from rank 1 asks for 11; a step back from rank 5 gives
    // -5, which is raised to 1.
    _rankToJump = _lastFetchedRank;
    contests->GetGlobalRankingForContest(_info->ContestId, _lastFetchedRank, PageSize());
}

void GuildContestGlobalRankingNotification::OnRanking(const GuildContestRankingReceivedMessage& message) {
    // The bus carries rankings of every contest, also those requested by other views, so the id
    // decides. Any ranking of this contest ends the wait, whoever asked for it.
    if (_info == nullptr || message.ContestId() != _info->ContestId) {
        return;
    }
    const std::int32_t n = PageSize();
    _scores = message.ScoreList();
    // Separates an empty ranking from one that has not arrived yet; ShowPreviousPager depends on
    // that difference.
    _hasScores = true;
    if (_provider) {
        _provider->UpdateData(_scores, true);
        // The data is updated before the jump, because the target page is worked out from the new
        // scores.
        if (_rankToJump > 0) {
            _provider->JumpToPage(RankingPageOf(_scores, _rankToJump, n));
        }
    }
    // Without an end of validity the text keeps its last value. For a past contest Init has
    // already hidden it.
    if (message.ValidUntil()) {
        SetText(_lastUpdateText,
                content::Loca::Get("popup_guild_contest_ranking_next_update",
                                   DateAndTime(*message.ValidUntil(), ClockOf(_serviceLocator))));
    }
    SetActive(_waitingIndicator, false);
    _fetching = false;
    _rankToJump = 0;
    // Set only by ShowOwnRank. It never meets a pending page jump, since both start only when
    // nothing is being fetched and both are cleared by the same answer.
    if (_ownRankPending) {
        _ownRankPending = false;
        IGuildManager* guilds = GuildsOf(_serviceLocator);
        const IGuild* guild = guilds != nullptr ? guilds->Guild() : nullptr;
        // The rank is looked up by guild id in the answer just received. No guild gives -1, and
        // without a positive rank the list stays on its page and only a warning is logged.
        const std::int32_t rank = guild != nullptr ? RankOfGuild(_scores, guild->Id().ToString()) : -1;
        if (rank > 0) {
            // Moves the paging base along with the view, so the next page turn continues from the
            // own guild's page and not from the page fetched before.
            _lastFetchedRank = RankingPageStart(rank, n);
            if (_provider) {
                _provider->JumpToPage(RankingPageOf(_scores, rank, n));
            }
        } else {
            platform::EngineLog::Warning("[Guild] contest ranking: the own guild is not in the answer");
        }
    }
    if (_pager != nullptr) {
        // Refreshed last, because HasNextPage and HasPreviousPage read the scores and the page
        // index that were changed above.
        _pager->Refresh();
    }
    platform::EngineLog::Info("[Guild] contest ranking shows " + std::to_string(_scores.size()) +
                              " guild(s), page " +
                              std::to_string((_provider ? _provider->CurrentPageIndex() : 0) + 1));
}

void GuildContestGlobalRankingNotification::ShowOwnRank() {
    IGuildManager* guilds = GuildsOf(_serviceLocator);
    GuildContestManager* contests = Contests();
    if (guilds == nullptr || guilds->Guild() == nullptr || contests == nullptr || _info == nullptr ||
        _fetching || (_ownRankButton != nullptr && !_ownRankButton->Interactable())) {
        return;
    }
    StartFetch();
    // The own rank is unknown until the answer comes, so only the wish is noted and OnRanking does
    // the jump.
    _ownRankPending = true;
    contests->FetchRankingPageForUserGuild(_info->ContestId, PageSize(), true);
}

bool GuildContestGlobalRankingNotification::ShowPreviousPager() const {
    const std::int32_t page = _provider ? _provider->CurrentPageIndex() : 0;
    // Until the first answer null is passed instead of the empty list, so the helper can tell "not
    // loaded" from "no entries".
    return HasPreviousRankingPage(page, _hasScores ? &_scores : nullptr);
}

bool GuildContestGlobalRankingNotification::ShowNextPager() const {
    const std::int32_t page = _provider ? _provider->CurrentPageIndex() : 0;
    return HasNextRankingPage(_scores.size(), PageSize(), page);
}

// --- the member ranking -------------------------------------------------------------------------------

GuildContestGuildRankingNotificationData::GuildContestGuildRankingNotificationData(
    std::optional<GuildContestScores> guildScores, std::string productName, bool isPastContest)
    : StandardNotificationData(ConfigOf("GuildContestGuildRankingNotification"), "", "", true, "",
                               kernel::PopupPriority::PRIORITY_STANDARD, false),
      GuildScores(std::move(guildScores)), ProductName(std::move(productName)), IsPastContest(isPastContest) {
}

void GuildContestGuildRankingNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<GuildContestGuildRankingNotificationData>(GetData());
    if (data == nullptr) {
        return;
    }
    SetText(_titel, content::Loca::Get("guild_contest_guild_ranking_notification_title"));
    IGuildManager* guilds = GuildsOf(_serviceLocator);
    _ranks = RankMembers(
        data->GuildScores,
        [guilds](const std::string& userId) -> std::optional<std::string> {
            // Scores are keyed by user id, so names come from the current member list. An id not
            // found there gives no name, and the unknown_user text is handed to RankMembers for
            // that case.
            const IGuildMember* member =
                guilds != nullptr ? guilds->GetMemberManager().GetMemberByUserId(userId) : nullptr;
            return member != nullptr ? std::optional<std::string>(member->Username()) : std::nullopt;
        },
        content::Loca::Get("unknown_user"));
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, _ranks.empty());
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<RankProvider>(*_listConfig, false);
        _provider->UpdateDelegate = [](GuildContestGuildRankViewModel& row, const GuildContestGuildRank& rank,
                                       std::int32_t slot) {
            row.Owner().SetName("Member" + std::to_string(slot));
            row.Rank(&rank);
        };
        _provider->ResetDelegate = [](GuildContestGuildRankViewModel& row, std::int32_t) {
            row.Rank(nullptr);
        };
    }
    if (_provider) {
        _provider->UpdateData(_ranks);
        // The provider is kept between showings and could still stand on a later page of the
        // previous ranking.
        _provider->FirstPage();
    }
    GuildContestManager* contests = ContestsOf(_serviceLocator);
    // The two branches differ in value category, so the result is a temporary copy, and binding it
    // to a const reference keeps it alive until the end of the method.
    const auto& lastUpdate =
        contests != nullptr ? contests->LastCurrentContestUpdate() : std::optional<std::int64_t>();
    SetText(_lastUpdateText, lastUpdate ? content::Loca::Get("popup_guild_contest_guild_ranking_last_update",
                                                             DateAndTime(kernel::EpochTime(*lastUpdate),
                                                                         ClockOf(_serviceLocator)))
                                        : std::string());
    // The stamp belongs to the current contests, so it is hidden for a past one.
    SetActive(_lastUpdateText != nullptr ? &_lastUpdateText->Owner() : nullptr, !data->IsPastContest);
    SetText(_contestName, content::Loca::Get("window_guild_contest_title", "product", data->ProductName));
}

// --- the reward tiers ---------------------------------------------------------------------------------

void GuildContestRewardInfoViewModel::Tier(const GuildContestRewardTier* tier) {
    if (tier == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    // Both backgrounds are set each time, since a reused row may have shown a tier with the other
    // highlight before.
    SetActive(_highlightBackground, tier->Highlighted);
    SetActive(_normalBackground, !tier->Highlighted);
    SetText(_rankText, TierRankText(tier->Tier, content::Loca::Get("rank_place_text"), Number));
    SetText(_xpText, Number(tier->Tier.GuildXp));
    const std::string medal = TierMedal(tier->Tier);
    if (_rankIcon != nullptr) {
        _rankIcon->Owner().SetActive(!medal.empty());
        _rankIcon->SetSprite(medal);
    }
    const std::int32_t parts = TierParts(tier->RequiredAmount, tier->Tier.PartsPercent);
    GuildContestManager* contests = ContestsOf(_serviceLocator);
    std::shared_ptr<server::IVisualizableAction> action;
    // Only a positive number of parts becomes an action. The check must precede the unsigned cast,
    // where -1 would turn into 4294967295 parts.
    if (parts > 0 && contests != nullptr && contests->Actions() != nullptr) {
        action =
            contests->Actions()->CreateAddProduct(tier->RewardProductId, static_cast<std::uint32_t>(parts));
    }
    if (_actionView != nullptr) {
        // A tier without product parts hides the action view, so a reused row does not keep
        // showing the reward of another tier.
        _actionView->Owner().SetActive(action != nullptr);
        if (action != nullptr) {
            _actionView->Action(std::move(action));
        }
    }
}

GuildContestRewardsInfoNotificationData::GuildContestRewardsInfoNotificationData(
    std::shared_ptr<IGuildContest> contest, std::string templateId)
    : StandardNotificationData(ConfigOf("GuildContestRewardsInfoNotification"), "", "", true, "",
                               kernel::PopupPriority::PRIORITY_STANDARD, false),
      Contest(std::move(contest)), TemplateId(std::move(templateId)) {}

void GuildContestRewardsInfoNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _info = std::dynamic_pointer_cast<GuildContestRewardsInfoNotificationData>(GetData());
    _tiers.clear();
    // -1 stands for no known rank until OnRanking has found one.
    _currentRank = -1;
    GuildContestManager* contests = ContestsOf(_serviceLocator);
    if (_info == nullptr || _info->Contest == nullptr || contests == nullptr) {
        return;
    }
    // The template is borrowed from the manager and not owned by the popup; OnRanking reads it
    // later to build the tiers.
    _template = contests->GetTemplate(_info->TemplateId);
    const features::VOProduct* reward = ProductOf(_serviceLocator, _info->Contest->RewardProductId());
    // A reward product that is unknown or not convertible counts as 0 required parts, and
    // TierParts is then called with that 0.
    _requiredAmount =
        reward != nullptr && reward->ConvertibleData() ? reward->ConvertibleData()->RequiredAmount : 0;
    // An unknown template does not stop the setup: the ranking is still requested, and its answer
    // takes the waiting indicator away over an empty list.
    if (_template == nullptr) {
        platform::EngineLog::Warning("[Guild] contest template " + _info->TemplateId +
                                     " unknown: its reward tiers stay empty");
    }
    SetActive(_waitingIndicator, true);
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<TierProvider>(*_listConfig, false);
        _provider->UpdateDelegate = [](GuildContestRewardInfoViewModel& row,
                                       const GuildContestRewardTier& tier, std::int32_t slot) {
            row.Owner().SetName("Tier" + std::to_string(slot));
            row.Tier(&tier);
        };
        _provider->ResetDelegate = [](GuildContestRewardInfoViewModel& row, std::int32_t) {
            row.Tier(nullptr);
        };
    }
    if (_bus != nullptr) {
        // Assigning to the single token replaces the subscription of an earlier showing instead of
        // adding a second one. It happens before the request below, so the answer finds its
        // listener.
        _rankings = _bus->Subscribe<GuildContestRankingReceivedMessage>(
            [this](const GuildContestRankingReceivedMessage& m) { OnRanking(m); });
    }
    IGuildManager* guilds = GuildsOf(_serviceLocator);
    const IGuild* guild = guilds != nullptr ? guilds->Guild() : nullptr;
    SetText(_guildName, guild != nullptr ? content::EscapeRichText(guild->Name()) : std::string());
    // One entry is enough, because only the guild's own rank matters here. No forced refresh is
    // asked for, unlike in ShowOwnRank.
    contests->FetchRankingPageForUserGuild(_info->Contest->Id().ToString(), 1, false);
}

void GuildContestRewardsInfoNotification::DeInit() {
    BaseNotification::DeInit();
    // Overwriting the token with an empty one ends the subscription, so a closed popup no longer
    // reacts to rankings.
    _rankings = kernel::MessageSubscriptionToken();
}

void GuildContestRewardsInfoNotification::OnRanking(const GuildContestRankingReceivedMessage& message) {
    // Another contest's ranking says nothing about this contest's tier.
    if (_info == nullptr || _info->Contest == nullptr ||
        message.ContestId() != _info->Contest->Id().ToString()) {
        return;
    }
    IGuildManager* guilds = GuildsOf(_serviceLocator);
    const IGuild* guild = guilds != nullptr ? guilds->Guild() : nullptr;
    _currentRank = guild != nullptr ? RankOfGuild(message.ScoreList(), guild->Id().ToString()) : -1;
    // The tiers are rebuilt from scratch for each answer, as the highlight depends on the new rank
    // and a second answer would otherwise append every tier again.
    _tiers.clear();
    if (_template != nullptr) {
        for (const GuildContestRewardInfo& tier : SortedTiers(*_template)) {
            _tiers.push_back({tier, _info->Contest->RewardProductId(), _requiredAmount,
                              IsTierHighlighted(tier, _currentRank)});
        }
    }
    if (_provider) {
        _provider->UpdateData(_tiers);
    }
    SetActive(_waitingIndicator, false);
    platform::EngineLog::Info("[Guild] contest rewards: " + std::to_string(_tiers.size()) +
                              " tier(s), the guild at rank " + std::to_string(_currentRank));
}

// --- openers ------------------------------------------------------------------------------------------

void ShowGlobalRankingPopup(kernel::IMessageBus* bus, std::shared_ptr<IGuildContest> contest, bool past) {
    if (contest == nullptr) {
        return;
    }
    // The id is copied before the contest is moved into the data; reading it afterwards would go
    // through an empty pointer.
    const std::string id = contest->Id().ToString();
    ShowPopup(bus, "GuildContestGlobalRankingNotification",
              std::make_shared<GuildContestGlobalRankingNotificationData>(id, std::move(contest), past));
}

void ShowGuildRankingPopup(kernel::IMessageBus* bus, const IGuildContest& contest, bool past) {
    // The popup receives a copy of the scores and a finished product name, not the contest, so the
    // caller's contest need not outlive the call. Contests of another kind leave the name empty.
    const auto* animal = dynamic_cast<const AnimalContest*>(&contest);
    ShowPopup(
        bus, "GuildContestGuildRankingNotification",
        std::make_shared<GuildContestGuildRankingNotificationData>(
            contest.Score(), animal != nullptr ? AnimalName(animal->ProductId()) : std::string(), past));
}

void ShowRewardsInfoPopup(kernel::IMessageBus* bus, std::shared_ptr<IGuildContest> contest) {
    if (contest == nullptr) {
        return;
    }
    // Copied first for the same reason as in ShowGlobalRankingPopup: the contest pointer is moved
    // away in the next statement.
    const std::string templateId = contest->TemplateId();
    ShowPopup(bus, "GuildContestRewardsInfoNotification",
              std::make_shared<GuildContestRewardsInfoNotificationData>(std::move(contest), templateId));
}

// The three popup names registered here are the same strings that the openers pass to ShowPopup
// and the data classes to ConfigOf, so a renamed popup has to change in all three places.
void RegisterGuildContestRankingViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildScoreViewModel>(registry, "GuildScoreViewModel");
    platform::RegisterComponent<GuildContestGuildRankViewModel>(registry, "GuildContestGuildRankViewModel");
    platform::RegisterComponent<GuildContestRewardInfoViewModel>(registry, "GuildContestRewardInfoViewModel");
    platform::RegisterComponent<GuildContestGlobalRankingNotification>(
        registry, "GuildContestGlobalRankingNotification");
    platform::RegisterComponent<GuildContestGuildRankingNotification>(registry,
                                                                      "GuildContestGuildRankingNotification");
    platform::RegisterComponent<GuildContestRewardsInfoNotification>(registry,
                                                                     "GuildContestRewardsInfoNotification");
}

} // namespace mirelon::social
