/*
 * Drives the row of tabs that switches between guild windows. OnAwake connects each toggle to
 * OnTabClicked, and Init sets the toggles to match ActiveTab and hides the Invites tab from plain
 * members. A click on another tab closes the current window and then asks the matching manager, or
 * the bus, for the new one. While Init changes the tabs, _validating makes OnTabClicked ignore the
 * change events.
 */
#include "social/guild/building/GuildNavBar.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/IGuildContestManager.h"

namespace mirelon::social {

// Looked up at first use and then kept. A failed lookup is not remembered, so the next call
// searches again.
platform::Toggle* GuildNavBarTab::TabToggle() {
    if (_toggle == nullptr) {
        _toggle = Owner().GetComponent<platform::Toggle>();
    }
    return _toggle;
}

bool GuildNavBarTab::isOn() {
    platform::Toggle* toggle = TabToggle();
    return toggle != nullptr && toggle->IsOn();
}

void GuildNavBarTab::isOn(bool on) {
    if (platform::Toggle* toggle = TabToggle()) {
        // Set without notification: OnTabClicked calls this from within a change event, and a
        // notifying setter would call it again.
        toggle->SetIsOnWithoutNotify(on);
    }
}

void GuildNavBar::OnAwake() {
    for (GuildNavBarTab* tab : Tabs) {
        if (tab != nullptr && tab->TabToggle() != nullptr) {
            // The new value is dropped here because OnTabClicked reads the toggle itself. The tab
            // pointer is captured, so the tabs must live as long as their toggles can report.
            tab->TabToggle()->OnValueChanged().AddListener([this, tab](bool) { OnTabClicked(*tab); });
        }
    }
}

void GuildNavBar::Init() {
    _guildManager = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    const IGuildMember* own = _guildManager != nullptr ? _guildManager->UserMember() : nullptr;
    // Without a manager or an own member record the lowest role is assumed, which keeps the
    // Invites tab hidden.
    const GuildMemberRole role = own != nullptr ? own->Role() : GuildMemberRole::Member;
    _validating = true;
    for (GuildNavBarTab* tab : Tabs) {
        if (tab != nullptr) {
            ValidateTab(*tab, role);
        }
    }
    _validating = false;
}

void GuildNavBar::ValidateTab(GuildNavBarTab& tab, GuildMemberRole role) {
    if (tab.TabType() == GuildNavBarTabType::Invites) {
        tab.Owner().SetActive(role != GuildMemberRole::Member);
    }
    // At most the tabs whose Type equals ActiveTab are on. With ActiveTab -1 no tab of a listed
    // type matches, so the whole row is off.
    tab.isOn(tab.Type == ActiveTab);
}

void GuildNavBar::OnTabClicked(GuildNavBarTab& tab) {
    if (_validating) {
        return;
    }
    if (tab.Type == ActiveTab) {
        // A tap on the open window's tab switched it off: it stays marked, and nothing opens.
        tab.isOn(true);
        return;
    }
    // A toggle reports going off as well as going on; just the tab that was switched on may open a
    // window.
    if (_guildManager == nullptr || !tab.isOn() || _bus == nullptr) {
        return;
    }
    // Closing comes first so that it meets the old window; after the switch it would be aimed at
    // the one just opened.
    _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, true));
    switch (tab.TabType()) {
    case GuildNavBarTabType::Notifications:
        _guildManager->GetNotificationManager().ShowWindow();
        break;
    case GuildNavBarTabType::Donations:
        _guildManager->GetDonationManager().ShowWindow();
        break;
    case GuildNavBarTabType::Contests:
        _guildManager->GetContestManager().ShowWindow();
        break;
    case GuildNavBarTabType::ContestOverview:
        _guildManager->GetContestManager().ShowOverviewWindow();
        break;
    case GuildNavBarTabType::Overview:
        _guildManager->ShowOverviewWindow();
        break;
    case GuildNavBarTabType::Invites:
        _guildManager->GetInviteManager().ShowGuildInviteWindow();
        break;
    case GuildNavBarTabType::Members: {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        _bus->Publish(
            kernel::Navigate(_sender, "GuildMemberWindow", kernel::NavigateAction::Show, std::move(options)));
        break;
    }
    case GuildNavBarTabType::EmblemEditor:
        // No emblem editor exists: the tab only closes the current window.
        break;
    }
}

void RegisterGuildNavBarViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildNavBarTab>(registry, "GuildNavBarTab");
    platform::RegisterComponent<GuildNavBar>(registry, "GuildNavBar");
}

} // namespace mirelon::social
