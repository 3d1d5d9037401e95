/*
 * Shows the list of past contests and fills its rows. The window asks the contest manager for the
 * list and receives it through a bus message, whether it came from the manager's cache or from the
 * server. A provider then hands each contest to a row, which sets its own texts, and the row's
 * buttons open the global or the guild ranking. Rows are reused, so a row given no contest hides
 * itself until it gets the next one.
 */
#include "social/guild/contests/GuildContestHistoryViews.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestMessages.h"
#include "social/guild/contests/GuildContestRankingViews.h"
#include "social/guild/contests/GuildContestViewParts.h"
#include "social/guild/contests/IGuildContestManager.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::social {
namespace {

using guildviews::SetActive;
using guildviews::SetText;

} // namespace

void GuildContestHistoryViewModel::OnAwake() {
    PublishOperation("OnButtonClicked", [this](const ui::BinderParameters&) { OnButtonClicked(); });
    PublishOperation("OnMemberButtonClicked",
                     [this](const ui::BinderParameters&) { OnMemberButtonClicked(); });
}

// Serves both provider delegates: UpdateDelegate passes a contest to show, ResetDelegate passes
// null to hide the row. The score decides on the member button for any kind of contest, while the
// texts below need an AnimalContest.
void GuildContestHistoryViewModel::Contest(std::shared_ptr<IGuildContest> contest) {
    _contest = std::move(contest);
    Owner().SetActive(_contest != nullptr);
    if (_contest == nullptr) {
        return;
    }
    const bool scored = _contest->Score().has_value();
    SetActive(_memberButton, scored);
    const auto* animal = dynamic_cast<const AnimalContest*>(_contest.get());
    if (animal == nullptr) {
        return;
    }
    SetText(_title, content::Loca::Get("window_guild_contest_title", "product",
                                       contestviews::AnimalName(animal->ProductId())));
    SetText(_participants, std::to_string(animal->Participants()));
    const auto& end = animal->EndData();
    // A contest without an end date gets an empty text, which also clears the date a reused row
    // showed before.
    SetText(_endDate,
            end ? kernel::DateUtils::FormatDate(kernel::DateUtils::FromUnixTime(end->ToLong()), "dd.MM.yyyy")
                : std::string());
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    const IGuild* guild = guilds != nullptr ? guilds->Guild() : nullptr;
    // Without a guild there is no member count to set the scores against.
    const bool counted = scored && guild != nullptr;
    SetActive(_memberCountParent, counted);
    if (counted) {
        SetText(_memberCount,
                std::to_string(_contest->Score()->size()) + "/" + std::to_string(guild->Members().size()));
    }
}

void GuildContestHistoryViewModel::OnButtonClicked() {
    ShowGlobalRankingPopup(_bus, _contest, true);
}

void GuildContestHistoryViewModel::OnMemberButtonClicked() {
    // The ranking popup takes the contest by reference, so an empty row must stop here; without
    // scores there is no member ranking to show.
    if (_contest != nullptr && _contest->Score()) {
        ShowGuildRankingPopup(_bus, *_contest, true);
    }
}

void GuildContestHistoryWindow::Init() {
    BaseWindow::Init();
    SetActive(_waitingIndicator, true);
    // Owner() can only be asked of a label that is set, so a missing one is passed on as null.
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, false);
    // Built once and kept, so a repeated Init does not replace a provider the list may already be
    // using.
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<ContestProvider>(*_listConfig);
        _provider->UpdateDelegate = [](GuildContestHistoryViewModel& row,
                                       const std::shared_ptr<IGuildContest>& contest, std::int32_t,
                                       std::int32_t index) {
            row.Owner().SetName("Contest" + std::to_string(index));
            row.Contest(contest);
        };
        _provider->ResetDelegate = [](GuildContestHistoryViewModel& row, std::int32_t) {
            row.Contest(nullptr);
        };
    }
    // Subscribing has to come before the request below: GetPastContests publishes straight from
    // its cache when that is still fresh, and a later subscription would miss that message.
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildPastContestsReceivedMessage>(
            [this](const GuildPastContestsReceivedMessage& m) { OnPastContests(m.PastContests()); }));
    }
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    if (guilds != nullptr) {
        // No guild id is needed for this request, so the window also fills for a player in no
        // guild.
        guilds->GetContestManager().GetPastContests();
    }
}

// Runs for an empty list too: the waiting indicator goes, the empty text appears and the provider
// drops its former rows' data.
void GuildContestHistoryWindow::OnPastContests(const GuildContestList& contests) {
    SetActive(_waitingIndicator, false);
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, contests.empty());
    if (_provider && _listConfig != nullptr) {
        // The provider takes the new contests before the list is given the provider, so the list
        // does not build its rows from the old ones.
        _provider->UpdateData(contests);
        _listConfig->UpdateDataProvider(*_provider);
    }
    platform::EngineLog::Info("[Guild] contest history shows " + std::to_string(contests.size()) +
                              " past contest(s)");
}

// The window is registered under its own WindowType constant, the row under a literal that has to
// be kept in step by hand.
void RegisterGuildContestHistoryViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildContestHistoryWindow>(registry, GuildContestHistoryWindow::WindowType);
    platform::RegisterComponent<GuildContestHistoryViewModel>(registry, "GuildContestHistoryViewModel");
}

} // namespace mirelon::social
