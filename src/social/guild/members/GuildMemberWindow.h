#pragma once

#include "social/guild/GuildBaseWindow.h"
#include "social/guild/members/GuildMemberPopups.h"
#include "social/guild/members/GuildMemberSlots.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/lists/ListBinders.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ListConfig;
class SwipeListConfig;
class SwipeListPager;
} // namespace mirelon::ui

namespace mirelon::social {

class GuildDonationEntryViewModel;
class GuildMemberWindow;
class IGuildManager;

inline bool operator==(const GuildMemberSlotData& a, const GuildMemberSlotData& b) {
    return a.Member == b.Member && a.Locked == b.Locked;
}

// A member's name, role, member rank and park level.
class GuildMemberViewModel : public ui::ViewModelBehavior {
public:
    void Member(const IGuildMember* member);
    const IGuildMember* Member() const { return _member; }

    platform::Image* _avatarImage = nullptr;
    platform::TextLabel* _name = nullptr;
    platform::TextLabel* _roleTitle = nullptr;
    platform::Image* _roleIcon = nullptr;
    platform::Image* _roleFrame = nullptr;
    platform::TextLabel* _rankTitle = nullptr;
    platform::Image* _rankIcon = nullptr;
    platform::TextLabel* _rankBarLevel = nullptr;
    platform::TextLabel* _userLevelText = nullptr;
    platform::TextLabel* _memberLevelText = nullptr;
    GuildMemberRankProgressBar* _rankBar = nullptr;

    template <class V> void Visit(V& v) {
        v("_avatarImage", _avatarImage);
        v("_name", _name);
        v("_roleTitle", _roleTitle);
        v("_roleIcon", _roleIcon);
        v("_roleFrame", _roleFrame);
        v("_rankTitle", _rankTitle);
        v("_rankIcon", _rankIcon);
        v("_rankBarLevel", _rankBarLevel);
        v("_userLevelText", _userLevelText);
        v("_memberLevelText", _memberLevelText);
        v("_rankBar", _rankBar);
    }

private:
    const IGuildMember* _member = nullptr;
};

// One place of the member window: a member, a free place or the locked place.
class GuildMemberSlotViewModel : public ui::ViewModelBehavior {
public:
    GuildMemberWindow* Window = nullptr;

    void Data(std::optional<GuildMemberSlotData> data);
    const std::optional<GuildMemberSlotData>& Data() const { return _data; }
    void SelectedMemberId(const std::optional<kernel::MongoId>& id);

    GuildMemberViewModel* _occupiedState = nullptr;
    platform::SceneObject* _emptyState = nullptr;
    platform::SceneObject* _lockedState = nullptr;
    platform::SceneObject* _selectionHighlight = nullptr;

    template <class V> void Visit(V& v) {
        v("_occupiedState", _occupiedState);
        v("_emptyState", _emptyState);
        v("_lockedState", _lockedState);
        v("_selectionHighlight", _selectionHighlight);
    }

protected:
    void OnAwake() override;

private:
    std::optional<GuildMemberSlotData> _data;
};

// The guild's member places with a detail view of the selected member (visit, role, leave) and
// the members' donation ranking of the last 30 days.
class GuildMemberWindow : public GuildBaseWindow {
public:
    using SlotProvider = ui::SwipeListContentProvider<GuildMemberSlotViewModel, GuildMemberSlotData>;

    GuildMemberWindow();
    ~GuildMemberWindow() override;

    void SlotSelected(const GuildMemberSlotData& slot);
    void OnVisitClicked();
    void OnRoleClicked();
    void OnLeaveClicked();
    void OnHideDetailView();

    const std::vector<GuildMemberSlotData>& Slots() const { return _slots; }
    // The selected member as the current slots hold it; none when nothing is selected.
    const IGuildMember* Selected() const;
    bool DetailShown() const;
    const std::vector<GuildDonationRankingEntry>& Ranking() const { return _ranking; }

    ui::SwipeListConfig* _memberListConfig = nullptr;
    GuildMemberViewModel* _detailView = nullptr;
    platform::Button* _visitButton = nullptr;
    platform::Button* _roleButton = nullptr;
    platform::Button* _leaveButton = nullptr;
    platform::SceneObject* _waitForServer = nullptr;
    platform::SceneObject* _waitForServerRanking = nullptr;
    platform::SceneObject* _defaultDonationContainer = nullptr;
    // One line per ranked member, under a scroll view: a full guild ranks more than fit at once.
    ui::ListConfig* _donationRankingConfig = nullptr;
    platform::TextLabel* _donationRankingTimeText = nullptr;
    // Its object shows with the slots; the member list hands it the pages.
    ui::SwipeListPager* _swipelistPager = nullptr;

    template <class V> void Visit(V& v) {
        GuildBaseWindow::Visit(v);
        v("_memberListConfig", _memberListConfig);
        v("_detailView", _detailView);
        v("_visitButton", _visitButton);
        v("_roleButton", _roleButton);
        v("_leaveButton", _leaveButton);
        v("_waitForServer", _waitForServer);
        v("_waitForServerRanking", _waitForServerRanking);
        v("_defaultDonationContainer", _defaultDonationContainer);
        v("_donationRankingConfig", _donationRankingConfig);
        v("_donationRankingTimeText", _donationRankingTimeText);
        v("_swipelistPager", _swipelistPager);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    void LateInit() override;

private:
    void OnMemberData();
    void BuildSlots();
    void SetButtons();
    void Highlight(const IGuildMember* member);
    void OnDonationRanking();
    void ShowNotice(const char* title, const char* text, const char* button, bool openRanking);

    IGuildManager* _guildManager = nullptr;
    std::unique_ptr<SlotProvider> _slotProvider;
    std::vector<GuildMemberSlotData> _slots;
    // By id: the records behind the slots are made anew with every member list.
    std::optional<kernel::MongoId> _currentlySelected;
    std::vector<GuildDonationRankingEntry> _ranking;
    std::unique_ptr<ui::ListProvider<GuildDonationRankingEntry, GuildDonationEntryViewModel>> _rankingList;
};

void RegisterGuildMemberViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
