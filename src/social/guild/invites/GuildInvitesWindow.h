/*
 * Declares the views of a guild's invite list: a window, one cell per invite and an indicator for
 * an outdated list. The window owns its rows and the provider that pairs each VOGuildInvite with a
 * GuildInviteViewModel, and a cell points back to the window through Window. Scene references are
 * plain pointers that start as null and are handed out by name through Visit.
 * ShowGuildConfirmation takes the bus and the sender as arguments, so it depends on neither view
 * class.
 */
#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildInviteRecords.h"
#include "social/guild/invites/GuildInviteLists.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

class GuildInvitesWindow;
class IGuildInviteManager;
class IGuildManager;

// Two invites are equal when their ids are, whatever else differs, so one that changed under the
// same id still compares equal. Compare the fields themselves to notice such a change.
inline bool operator==(const VOGuildInvite& a, const VOGuildInvite& b) {
    return a.Data.Id == b.Data.Id;
}

// One invite of the guild's list: an application it received or an invitation it sent. Each
// action asks first and runs once the confirmation has closed.
class GuildInviteViewModel : public ui::ViewModelBehavior {
public:
    GuildInvitesWindow* Window = nullptr;

    const std::optional<VOGuildInvite>& Invite() const { return _invite; }
    void Invite(std::optional<VOGuildInvite> invite);
    void AcceptInvite();
    void DeclineInvite();
    void RemoveInvite();
    void VisitZoo();

    platform::SceneObject* _occupiedState = nullptr;
    platform::SceneObject* _emptyState = nullptr;
    platform::SceneObject* _byApplicantState = nullptr;
    platform::SceneObject* _byGuildState = nullptr;
    platform::TextLabel* _userName = nullptr;
    platform::TextLabel* _date = nullptr;
    platform::TextLabel* _level = nullptr;
    platform::Button* _acceptButton = nullptr;
    platform::Button* _declineButton = nullptr;
    platform::Button* _removeButton = nullptr;
    platform::Button* _visitButton = nullptr;

    // Each field goes to the visitor by reference under its own name, so the visitor can fill it.
    // A field without a line here is not seen by the visitor.
    template <class V> void Visit(V& v) {
        v("_occupiedState", _occupiedState);
        v("_emptyState", _emptyState);
        v("_byApplicantState", _byApplicantState);
        v("_byGuildState", _byGuildState);
        v("_userName", _userName);
        v("_date", _date);
        v("_level", _level);
        v("_acceptButton", _acceptButton);
        v("_declineButton", _declineButton);
        v("_removeButton", _removeButton);
        v("_visitButton", _visitButton);
    }

protected:
    void OnAwake() override;

private:
    void Refresh();
    // The operation is a pointer to a method of IGuildInviteManager that takes one string, so
    // actions differing only in texts and manager call can share this path. A manager method with
    // another signature does not fit.
    void Confirm(const char* title, const char* text, const char* image,
                 void (IGuildInviteManager::*operation)(const std::string&));
    IGuildInviteManager* Invites() const;

    // The cell's own copy, not a pointer into the window's rows, so it stays valid when those are
    // refilled. Empty while the cell has no invite.
    std::optional<VOGuildInvite> _invite;
    PopupClosedAction _pending;
    kernel::MessageSender _sender{this};
};

// The lead's and co-leads' window of the guild's invites: applications first, invitations by
// support id, opening and closing the guild for applications, visits of applicants' parks.
class GuildInvitesWindow : public GuildBaseWindow {
public:
    using ListProvider = ui::SwipeListContentProvider<GuildInviteViewModel, VOGuildInvite>;

    GuildInvitesWindow();
    ~GuildInvitesWindow() override;

    void OnUpdateInvites();
    void VisitApplicant(const VOGuildInvite& invite);
    void SendInviteToUser();
    void SetSearching(bool searching);

    // A reference to the window's own vector: refilling _rows invalidates references to its
    // elements, so copy an invite that must live longer.
    const std::vector<VOGuildInvite>& Rows() const { return _rows; }
    bool Waiting() const;

    platform::SceneObject* _waitingIndicator = nullptr;
    ui::SwipeListConfig* _inviteListConfig = nullptr;
    platform::InputField* _userSearchField = nullptr;
    platform::Button* _inviteButton = nullptr;
    platform::SceneObject* _noInvitesText = nullptr;
    platform::Button* _enabledSearchingButton = nullptr;
    platform::Button* _disabledSearchingButton = nullptr;

    template <class V> void Visit(V& v) {
        // Visit is a template and so cannot be virtual, and this one hides the base's. Without
        // this call the fields of GuildBaseWindow would not reach the visitor.
        GuildBaseWindow::Visit(v);
        v("_waitingIndicator", _waitingIndicator);
        v("_inviteListConfig", _inviteListConfig);
        v("_userSearchField", _userSearchField);
        v("_inviteButton", _inviteButton);
        v("_noInvitesText", _noInvitesText);
        v("_enabledSearchingButton", _enabledSearchingButton);
        v("_disabledSearchingButton", _disabledSearchingButton);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;

private:
    void OnAllinvitesReceived();
    void ShowWaiting(bool shown);
    void ShowSearchingButtons(bool searching);
    platform::Routine SetButtonInteractable(platform::Button* button);

    IGuildManager* _guildManager = nullptr;
    std::unique_ptr<ListProvider> _inviteListProvider;
    std::vector<VOGuildInvite> _rows;
};

// Shows its indicator while the guild's invite list is outdated.
class GuildInvitesNewIndicator : public ui::ViewModelBehavior {
public:
    void Refresh();
    platform::SceneObject* IndicatorBase = nullptr;
    template <class V> void Visit(V& v) { v("IndicatorBase", IndicatorBase); }

protected:
    void Init() override;
};

// Publishes the standard confirmation of the invite views: yes runs `onYes` after closing.
void ShowGuildConfirmation(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                           const std::string& title, const std::string& text, const std::string& image,
                           std::function<void()> onYes);

void RegisterGuildInviteViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
