/*
 * Drives the guild member window: a paged list of places, a detail view of one member and a
 * donation ranking. LateInit shows the waiting state and asks the managers for data; the bus
 * messages subscribed in Init bring the answers, which rebuild _slots or _ranking. A tapped cell
 * calls SlotSelected, which shows the member, opens the invites or publishes a notice. The
 * selection is kept as an id and looked up in _slots by Selected, so after a change of members
 * _slots must be rebuilt before the selection is used.
 */
#include "social/guild/members/GuildMemberWindow.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/friends/window/FriendViewModel.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/donations/GuildDonationViews.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListPagers.h"

#include <algorithm>

namespace mirelon::social {

namespace {

using guildviews::OnClick;
using guildviews::SetActive;
using guildviews::SetSprite;
using guildviews::SetText;

constexpr std::int64_t RankingPeriodSeconds = 2'592'000; // 30 days

// The text key needs the role's name in lower case. The lambda takes unsigned char because tolower
// is undefined for most negative values, which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

} // namespace

void GuildMemberViewModel::Member(const IGuildMember* member) {
    // The pointer is kept, not the record, so it has to be set again when the guild's records are
    // replaced; BuildSlots does this.
    _member = member;
    // Being shown follows from having a member: null hides the object and returns, leaving the old
    // texts in place unseen.
    Owner().SetActive(member != nullptr);
    if (member == nullptr) {
        return;
    }
    if (_rankBar != nullptr) {
        _rankBar->SetData(member);
    }
    // A player's name can hold characters that the label would read as markup, hence the escaping.
    SetText(_name, content::EscapeRichText(member->Username()));
    SetSprite(_avatarImage, member->AvatarId());
    SetText(_roleTitle, content::Loca::Get("guild_role_" + Lower(GuildMemberRoleName(member->Role()))));
    for (auto [image, sprite] :
         {std::pair{_roleIcon, GuildMemberRoleExtensions::GetIconName(member->Role())},
          std::pair{_roleFrame, GuildMemberRoleExtensions::GetBackgroundImageName(member->Role())}}) {
        if (image != nullptr) {
            image->SetSprite(sprite);
            image->Owner().SetActive(true);
        }
    }
    // Level is the member's rank in the guild, UserLevel another number with its own label. Rank 4
    // gives the sprite icon_member_rank_4 and the key window_guild_member_detail_rank_4_title.
    const std::string rank = std::to_string(member->Level());
    SetText(_userLevelText, std::to_string(member->UserLevel()));
    SetText(_memberLevelText, rank);
    SetText(_rankTitle, content::Loca::Get("window_guild_member_detail_rank_" + rank + "_title"));
    SetSprite(_rankIcon, "icon_member_rank_" + rank);
    SetText(_rankBarLevel, rank);
}

void GuildMemberSlotViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] {
            // Both are read at the tap, not when the listener is added, because the list can hand
            // the same cell other slots over time.
            if (_data && Window != nullptr) {
                Window->SlotSelected(*_data);
            }
        });
    }
}

void GuildMemberSlotViewModel::Data(std::optional<GuildMemberSlotData> data) {
    _data = data;
    // An occupied, free or locked place turns on one of the three states; an empty optional turns
    // on none.
    const bool member = _data && _data->Member != nullptr;
    if (_occupiedState != nullptr) {
        _occupiedState->Member(member ? _data->Member : nullptr);
    }
    SetActive(_emptyState, _data && !member && !_data->Locked);
    SetActive(_lockedState, _data && !member && _data->Locked);
    // A reused cell could still carry the mark of its former member. It is cleared here, so
    // SelectedMemberId has to be called after Data, not before.
    SetActive(_selectionHighlight, false);
}

void GuildMemberSlotViewModel::SelectedMemberId(const std::optional<kernel::MongoId>& id) {
    // Without an id the mark goes out; a free or locked place is never marked.
    SetActive(_selectionHighlight, id && _data && _data->Member != nullptr && _data->Member->Id() == *id);
}

GuildMemberWindow::GuildMemberWindow() = default;
GuildMemberWindow::~GuildMemberWindow() = default;

void GuildMemberWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

void GuildMemberWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    OnClick(_visitButton, [this] { OnVisitClicked(); });
    OnClick(_roleButton, [this] { OnRoleClicked(); });
    OnClick(_leaveButton, [this] { OnLeaveClicked(); });
}

void GuildMemberWindow::Init() {
    GuildBaseWindow::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildMemberDataReceivedMessage>(
            [this](const GuildMemberDataReceivedMessage&) { OnMemberData(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<GuildMemberDeletedMessage>(
            [this](const GuildMemberDeletedMessage&) { BuildSlots(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<DonationRankingChangedMessage>(
            [this](const DonationRankingChangedMessage&) { OnDonationRanking(); }));
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildMemberRoleChangedMessage>([this](const GuildMemberRoleChangedMessage&) {
                // The rebuild comes first: Selected searches _slots, so only then does it yield
                // the current record, and SlotSelected redraws the detail and the buttons for the
                // new role.
                BuildSlots();
                if (Selected() != nullptr) {
                    SlotSelected(GuildMemberSlotData{Selected(), false});
                }
            }));
    }
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    if (clock != nullptr) {
        // This date only feeds the label, as the ranking's start 30 days before now; the entries
        // themselves are not filtered by it here.
        const kernel::EpochTime start(kernel::EpochTime::NOW(*clock).ToLong() - RankingPeriodSeconds);
        SetText(_donationRankingTimeText, content::Loca::Get("window_guild_member_don_ranking_time", "time",
                                                             FriendShortDate(_serviceLocator, start)));
    }
    if (_donationRankingConfig != nullptr && !_rankingList) {
        _rankingList =
            std::make_unique<ui::ListProvider<GuildDonationRankingEntry, GuildDonationEntryViewModel>>(
                *_donationRankingConfig);
        _rankingList->UpdateWithIndexDelegate = [](GuildDonationEntryViewModel& line,
                                                   const GuildDonationRankingEntry& entry,
                                                   std::int32_t position) { line.SetData(entry, position); };
    }
}

void GuildMemberWindow::LateInit() {
    // Everything is put into the waiting state before the requests go out. An answer arriving
    // during a request would show the list, and hiding it afterwards would undo that.
    SetActive(_waitForServer, true);
    if (_memberListConfig != nullptr) {
        _memberListConfig->Owner().SetActive(false);
    }
    if (_detailView != nullptr) {
        _detailView->Owner().SetActive(false);
    }
    SetActive(_defaultDonationContainer, false);
    SetActive(_waitForServerRanking, true);
    if (_swipelistPager != nullptr) {
        _swipelistPager->Owner().SetActive(false);
    }
    if (_guildManager != nullptr) {
        _guildManager->GetMemberManager().RefreshMemberList();
        _guildManager->GetDonationManager().RefreshRanking();
    }
}

void GuildMemberWindow::OnMemberData() {
    BuildSlots();
    // The first place of the current page becomes the selection without showing it; a page that
    // starts with a free or locked place selects nothing.
    const std::int32_t perPage =
        _memberListConfig != nullptr ? std::max(_memberListConfig->ItemsPerPage, 1) : 1;
    // Page 2, counted from 0, with 6 places a page begins at place 12. A missing provider counts
    // as page 0, and perPage is at least 1.
    const std::size_t first =
        static_cast<std::size_t>(_slotProvider ? _slotProvider->CurrentPageIndex() : 0) *
        static_cast<std::size_t>(perPage);
    _currentlySelected.reset();
    if (first < _slots.size() && _slots[first].Member != nullptr) {
        _currentlySelected = _slots[first].Member->Id();
    }
    SetActive(_waitForServer, false);
    if (_memberListConfig != nullptr) {
        _memberListConfig->Owner().SetActive(true);
    }
    SetActive(_defaultDonationContainer, true);
    if (_swipelistPager != nullptr) {
        _swipelistPager->Owner().SetActive(true);
    }
    // BuildSlots may have shown the detail again by giving it a member, so it is hidden after that
    // call, not before.
    if (_detailView != nullptr) {
        _detailView->Owner().SetActive(false);
    }
    Highlight(nullptr);
    const auto members = std::count_if(
        _slots.begin(), _slots.end(), [](const GuildMemberSlotData& slot) { return slot.Member != nullptr; });
    platform::EngineLog::Info("[Guild] member window: " + std::to_string(members) + " members in " +
                              std::to_string(_slots.size()) + " places");
}

void GuildMemberWindow::BuildSlots() {
    const IGuild* guild = _guildManager != nullptr ? _guildManager->Guild() : nullptr;
    // No guild gives no places at all, not even the locked one.
    _slots = guild != nullptr ? BuildMemberSlots(*guild) : std::vector<GuildMemberSlotData>{};
    if (_memberListConfig != nullptr) {
        if (!_slotProvider) {
            _slotProvider = std::make_unique<SlotProvider>(*_memberListConfig);
            _slotProvider->UpdateDelegate = [this](GuildMemberSlotViewModel& view,
                                                   const GuildMemberSlotData& slot, std::int32_t,
                                                   std::int32_t index) {
                view.Owner().SetName("Slot" + std::to_string(index));
                view.Window = this;
                view.Data(slot);
                // Data has just cleared the mark, so it is set again here, and only while the
                // detail is shown: the selection OnMemberData makes for a page stays unmarked.
                view.SelectedMemberId(DetailShown() ? _currentlySelected : std::nullopt);
            };
            _slotProvider->ResetDelegate = [](GuildMemberSlotViewModel& view, std::int32_t) {
                view.Data(std::nullopt);
                view.Owner().SetActive(false);
            };
        }
        _slotProvider->UpdateData(_slots);
        _memberListConfig->UpdateDataProvider(*_slotProvider);
    }
    // The detail still holds a pointer to the record from before the rebuild. It gets the current
    // one found by id, or null, which hides it, when the member no longer has a place.
    if (_detailView != nullptr && _detailView->Member() != nullptr) {
        _detailView->Member(Selected());
    }
}

// Finds the selection by id, so it survives the replacement of the member records. The result is
// null if nothing is selected or the member has no place, and is good only until the records are
// replaced again.
const IGuildMember* GuildMemberWindow::Selected() const {
    if (!_currentlySelected) {
        return nullptr;
    }
    for (const GuildMemberSlotData& slot : _slots) {
        if (slot.Member != nullptr && slot.Member->Id() == *_currentlySelected) {
            return slot.Member;
        }
    }
    return nullptr;
}

bool GuildMemberWindow::DetailShown() const {
    return _detailView != nullptr && _detailView->Owner().ActiveSelf();
}

void GuildMemberWindow::SlotSelected(const GuildMemberSlotData& slot) {
    const IGuildMember* own = _guildManager != nullptr ? _guildManager->UserMember() : nullptr;
    // An unknown own member is treated as a plain Member, the role with the fewest rights, so a
    // tap on a free place then gives the notice about the role.
    switch (TapOutcome(slot, own != nullptr ? own->Role() : GuildMemberRole::Member)) {
    case GuildSlotTap::SelectMember:
        // Has to be set before SetButtons, which reads the choice back through Selected.
        _currentlySelected = slot.Member->Id();
        if (_detailView != nullptr) {
            _detailView->Member(slot.Member);
        }
        SetButtons();
        Highlight(slot.Member);
        break;
    case GuildSlotTap::OpenInvites:
        // TapOutcome returns OpenInvites only for an own role other than Member, which takes an
        // own member and so a manager; the pointer is not null here.
        _guildManager->GetInviteManager().ShowGuildInviteWindow();
        break;
    case GuildSlotTap::InsufficientRole:
        ShowNotice("guild_member_slot_insufficient_role_title", "guild_member_slot_insufficient_role_text",
                   "alert_button_ok", false);
        break;
    case GuildSlotTap::Locked:
        ShowNotice("guild_member_slot_locked_title", "guild_member_slot_locked_text",
                   "goto_guild_donation_window", true);
        break;
    }
}

void GuildMemberWindow::SetButtons() {
    const IGuildMember* detail = Selected();
    const IGuildMember* own = _guildManager != nullptr ? _guildManager->UserMember() : nullptr;
    const IGuild* guild = _guildManager != nullptr ? _guildManager->Guild() : nullptr;
    // All three default to false, so with the member, the player or the guild missing every button
    // is hidden.
    GuildMemberButtons buttons;
    if (detail != nullptr && own != nullptr && guild != nullptr) {
        // The guild's full count is passed, not the filled places, so members beyond the limit
        // still keep a Lead from leaving.
        buttons = MemberButtons(*detail, *own, guild->Members().size());
    }
    for (auto [button, shown] : {std::pair{_visitButton, buttons.Visit}, std::pair{_roleButton, buttons.Role},
                                 std::pair{_leaveButton, buttons.Leave}}) {
        if (button != nullptr) {
            button->Owner().SetActive(shown);
        }
    }
}

void GuildMemberWindow::Highlight(const IGuildMember* member) {
    if (!_slotProvider) {
        return;
    }
    const std::optional<kernel::MongoId> id = member != nullptr ? std::optional(member->Id()) : std::nullopt;
    // This reaches the cells that exist now; cells filled later get their mark from the update
    // delegate.
    for (GuildMemberSlotViewModel* view : Owner().GetComponentsInChildren<GuildMemberSlotViewModel>()) {
        view->SelectedMemberId(id);
    }
}

void GuildMemberWindow::OnHideDetailView() {
    if (_detailView != nullptr) {
        _detailView->Owner().SetActive(false);
    }
    Highlight(nullptr);
}

void GuildMemberWindow::OnVisitClicked() {
    const IGuildMember* member = Selected();
    if (member == nullptr || _guildManager == nullptr) {
        return;
    }
    // Copied before the window closes, as the visit starts afterwards and should not lean on a
    // record that may be gone.
    const std::string userId = member->UserId().ToString();
    const std::string name = member->Username();
    OnCloseClicked();
    _guildManager->GetMemberManager().VisitGuildMember(userId, name);
}

void GuildMemberWindow::OnRoleClicked() {
    const auto* member = dynamic_cast<const VOGuildMember*>(Selected());
    if (member == nullptr || _bus == nullptr) {
        return;
    }
    auto data = std::make_shared<ChangeRoleNotificationData>(
        *member, content::Loca::Get("header_manage_member"),
        content::Loca::Get("guild_choose_new_role_for_member", "user",
                           content::EscapeRichText(member->Username())));
    _bus->Publish(kernel::ShowPopupMessage(_sender, ChangeRoleNotificationData::PopupType, std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

void GuildMemberWindow::OnLeaveClicked() {
    const IGuildMember* own = _guildManager != nullptr ? _guildManager->UserMember() : nullptr;
    if (own != nullptr) {
        // Leaving is the deletion of one's own member. MemberButtons decides who gets the button,
        // and it is hidden from the Lead of a guild with other members.
        _guildManager->GetMemberManager().DeleteMember(own->Id());
    }
}

void GuildMemberWindow::OnDonationRanking() {
    SetActive(_waitForServerRanking, false);
    // Members and ranking may answer in either order, so both handlers switch this container on.
    SetActive(_defaultDonationContainer, true);
    if (_guildManager == nullptr) {
        return;
    }
    const kernel::IGameConstants* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    // With a factor of 10, a member who gave 5 premium and 20 of another currency is ranked at 70.
    // Without the constant the factor is 1 and premium counts as it stands.
    const float factor =
        constants != nullptr && constants->HasConstant(kernel::constkeys::DefaultToPremiumFactor)
            ? constants->GetNumber(kernel::constkeys::DefaultToPremiumFactor)
            : 1.0f;
    IGuildMemberManager& members = _guildManager->GetMemberManager();
    _ranking =
        MergeDonationRanking(_guildManager->GetDonationManager().DonationRankingEntries(), factor,
                             [&members](const std::string& memberId) -> std::optional<std::string> {
                                 // No record means the donor is not a current member, and the
                                 // merge then keeps the name stored in the entry.
                                 const IGuildMember* member = members.GetMemberByMemberId(memberId);
                                 return member != nullptr ? std::optional(member->Username()) : std::nullopt;
                             });
    if (!_rankingList) {
        return;
    }
    _rankingList->UpdateData(_ranking);
    const auto& lines = _rankingList->DataProvider();
    std::string shown;
    // The log is read back from the labels, so it tells what the lines show; their number is set
    // against the size of _ranking.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const GuildDonationEntryViewModel& line = *lines[i];
        shown += (i == 0 ? "" : ", ") + std::to_string(i + 1) + ". " +
                 (line._nameText != nullptr ? line._nameText->Text() : std::string()) + " " +
                 (line._amountText != nullptr ? line._amountText->Text() : std::string());
    }
    platform::EngineLog::Info("[Guild] member window ranking: " + std::to_string(lines.size()) + " of " +
                              std::to_string(_ranking.size()) + " ranked listed: " + shown);
}

void GuildMemberWindow::ShowNotice(const char* title, const char* text, const char* button,
                                   bool openRanking) {
    if (_bus == nullptr) {
        return;
    }
    kernel::IMessageBus* bus = _bus;
    const kernel::MessageSender* sender = &_sender;
    kernel::NotificationButton only(
        content::Loca::Get(button), [bus, sender, openRanking](kernel::INotification& popup) {
            // The popup closes before the ranking opens, so the two do not overlap.
            popup.Close();
            if (openRanking) {
                kernel::NavigateOptions options;
                options.Mode = kernel::WindowMode::FullyModal;
                bus->Publish(kernel::Navigate(*sender, "GuildDonationRankingWindow",
                                              kernel::NavigateAction::Show, std::move(options)));
            }
        });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(only)}), content::Loca::Get(title), "",
        true, "attention_yellow", kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts.push_back(content::Loca::Get(text));
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

void RegisterGuildMemberViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildMemberViewModel>(registry, "GuildMemberViewModel");
    platform::RegisterComponent<GuildMemberSlotViewModel>(registry, "GuildMemberSlotViewModel");
    platform::RegisterComponent<GuildMemberWindow>(registry, "GuildMemberWindow");
    RegisterGuildMemberPopupViews(registry);
}

} // namespace mirelon::social
