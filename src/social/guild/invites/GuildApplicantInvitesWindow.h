/*
 * Declares the player's invites window, the view of one of its rows and the row data that passes
 * between them. The window owns the rows and the list provider, and the provider's delegates give
 * each view its window and its invite. The views keep their own copy of the invite and call back
 * into the window after an action.
 */
#pragma once

#include "kernel/messages/MessageSender.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildInviteRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::server {
class IUserManager;
}
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

class GuildApplicantInvitesWindow;
class IGuildManager;

// A row of the player's window: an own application, an invitation from a guild, or an empty row.
struct ApplicantInviteRow {
    std::optional<VOApplicantGuildInvite> Invite;
    // Two rows are equal when both are empty or when their invite ids match; name, date and
    // direction are not compared. The first test settles the mixed case, so both sides hold an
    // invite when the ids are read.
    bool operator==(const ApplicantInviteRow& other) const {
        return Invite.has_value() == other.Invite.has_value() &&
               (!Invite || Invite->Data.Id == other.Invite->Data.Id);
    }
};

// One row of the list. Refresh picks its state from the invite and the search flag, and the button
// methods ask for confirmation before anything goes to the invite manager.
class GuildApplicantInviteViewModel : public ui::ViewModelBehavior {
public:
    // Set by the window's update delegate and not owned. While it is null, a confirmed request
    // still goes out but no window is told, and the search button does nothing.
    GuildApplicantInvitesWindow* Window = nullptr;

    void SetData(std::optional<VOApplicantGuildInvite> invite, bool showSearchButton);
    const std::optional<VOApplicantGuildInvite>& Invite() const { return _invite; }
    void DeleteInvite();
    void AcceptInvite();
    void DeclineInvite();
    void GotoGuildSearch();

    platform::SceneObject* OccupiedState = nullptr;
    platform::SceneObject* EmptyState = nullptr;
    platform::SceneObject* ByApplicantState = nullptr;
    platform::SceneObject* ByGuildState = nullptr;
    platform::TextLabel* GuildName = nullptr;
    platform::TextLabel* Date = nullptr;
    platform::Button* _deleteButton = nullptr;
    platform::Button* _acceptButton = nullptr;
    platform::Button* _declineButton = nullptr;
    platform::Button* _searchButton = nullptr;

    template <class V> void Visit(V& v) {
        v("OccupiedState", OccupiedState);
        v("EmptyState", EmptyState);
        v("ByApplicantState", ByApplicantState);
        v("ByGuildState", ByGuildState);
        v("GuildName", GuildName);
        v("Date", Date);
        v("_deleteButton", _deleteButton);
        v("_acceptButton", _acceptButton);
        v("_declineButton", _declineButton);
        v("_searchButton", _searchButton);
    }

protected:
    void OnAwake() override;

private:
    void Refresh();
    IGuildManager* Guilds() const;

    std::optional<VOApplicantGuildInvite> _invite;
    // Matters only while there is no invite: it tells an empty row that offers the search from a
    // reset row that shows nothing.
    bool _showSearchButton = false;
    kernel::MessageSender _sender{this};
};

// The player's own applications and the invitations he received, padded with rows that lead to
// the guild search.
class GuildApplicantInvitesWindow : public GuildBaseWindow {
public:
    using ListProvider = ui::SwipeListContentProvider<GuildApplicantInviteViewModel, ApplicantInviteRow>;

    GuildApplicantInvitesWindow();
    ~GuildApplicantInvitesWindow() override;

    // Raises the waiting indicator after a row's deletion or refusal; the next received list or a
    // failed request lowers it.
    void OnDeletedInvite();
    void OnCloseClicked() override;
    void GotoGuildSearch();
    void GotoGuildCreation();

    const std::vector<ApplicantInviteRow>& Rows() const { return _rows; }
    bool Waiting() const;

    // May be null; Waiting then reports false.
    platform::SceneObject* _waitingIndicator = nullptr;
    ui::SwipeListConfig* _inviteListConfig = nullptr;

    template <class V> void Visit(V& v) {
        GuildBaseWindow::Visit(v);
        v("_waitingIndicator", _waitingIndicator);
        v("_inviteListConfig", _inviteListConfig);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void LateInit() override;

private:
    void OnAllGuildInvitesFetched();
    void ShowWaiting(bool shown);

    IGuildManager* _guildManager = nullptr;
    server::IUserManager* _userManager = nullptr;
    // Null until the first list arrives. Its update delegate captures this window, so the window
    // owns it.
    std::unique_ptr<ListProvider> _inviteListProvider;
    // Cleared and refilled with each received list, empty rows included, so its size can exceed
    // the number of invites.
    std::vector<ApplicantInviteRow> _rows;
};

void RegisterGuildApplicantViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
