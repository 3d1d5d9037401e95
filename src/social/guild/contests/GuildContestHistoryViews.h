#pragma once

#include "social/guild/contests/GuildContestRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <string>

namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

// One past contest: its animal, participants and end date; with the guild's member scores, how
// many members took part and a button to their ranking.
class GuildContestHistoryViewModel : public ui::ViewModelBehavior {
public:
    const std::shared_ptr<IGuildContest>& Contest() const { return _contest; }
    // Setting refreshes the row; none hides it.
    void Contest(std::shared_ptr<IGuildContest> contest);
    void OnButtonClicked();
    void OnMemberButtonClicked();

    platform::TextLabel* _title = nullptr;
    platform::TextLabel* _participants = nullptr;
    platform::TextLabel* _endDate = nullptr;
    platform::TextLabel* _memberCount = nullptr;
    platform::SceneObject* _memberCountParent = nullptr;
    platform::SceneObject* _memberButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_title", _title);
        v("_participants", _participants);
        v("_endDate", _endDate);
        v("_memberCount", _memberCount);
        v("_memberCountParent", _memberCountParent);
        v("_memberButton", _memberButton);
    }

protected:
    void OnAwake() override;

private:
    std::shared_ptr<IGuildContest> _contest;
};

// The past contests, also for a player without a guild.
class GuildContestHistoryWindow : public ui::BaseWindow {
public:
    static constexpr const char* WindowType = "GuildContestHistoryWindow";
    using ContestProvider =
        ui::SwipeListContentProvider<GuildContestHistoryViewModel, std::shared_ptr<IGuildContest>>;

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::TextLabel* _emptyText = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_listConfig", _listConfig);
        v("_emptyText", _emptyText);
        v("_waitingIndicator", _waitingIndicator);
    }

protected:
    void Init() override;

private:
    void OnPastContests(const GuildContestList& contests);

    std::unique_ptr<ContestProvider> _provider;
};

void RegisterGuildContestHistoryViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
