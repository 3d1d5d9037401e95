/*
 * Joins a window navigator and a real guild manager on one message bus, so that tests can open
 * guild windows from the template files and act on them as a player would. The constructor
 * registers the view components, provides the services and adds the window prefabs; Open then
 * navigates to a window and returns it typed. Popups aren't shown by the rig: a test presses a
 * button on the last recorded one and announces its closing itself.
 */
#pragma once

#include "GuildRig.h"
#include "social/guild/building/GuildNavBar.h"
#include "social/guild/donations/GuildDonationViews.h"
#include "social/guild/invites/GuildApplicantInvitesWindow.h"
#include "social/guild/invites/GuildHudWidgets.h"
#include "social/guild/invites/GuildInvitesWindow.h"
#include "social/guild/members/GuildMemberWindow.h"
#include "social/guild/ranking/GuildGlobalRankingNotification.h"
#include "social/guild/search/GuildSearchWindow.h"
#include "ui/popups/PopupMessages.h"
#include "ui/testing/WindowRig.h"

#include <stdexcept>
#include <string>

namespace mirelon::social::testing {

// The guild windows from their templates over the real guild manager.
struct GuildViewRig : ui::testing::NavigatorRig, GuildParts {
    // Stands in for the view that a popup's button handler receives; Press passes it on.
    mirelon::testing::ClosingPopup popupView;

    // The bus comes from NavigatorRig, which is listed first among the bases and so is complete
    // when GuildParts takes it.
    GuildViewRig() : GuildParts(bus) {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterGuildSearchViews(graph.Components());
        RegisterGuildInviteViews(graph.Components());
        RegisterGuildApplicantViews(graph.Components());
        RegisterGuildMemberViews(graph.Components());
        RegisterGuildDonationViews(graph.Components()); // the member window's ranking lines
        locator.Provide<kernel::IGameConstants>(&constants);
        RegisterGuildHudViews(graph.Components());
        RegisterGuildRankingViews(graph.Components());
        RegisterGuildNavBarViews(graph.Components());
        // The locator gets a plain pointer; the rig goes on owning the manager.
        locator.Provide<IGuildManager>(manager.get());
        // Open reaches just the windows added here. A test for another window has to add its
        // prefab and register its components first.
        for (const char* window : {"GuildInvitesWindow", "GuildSearchWindow", "GuildApplicantInvitesWindow",
                                   "GuildMemberWindow"}) {
            navigator->AddWindowPrefab(std::string("Prefabs/UI/Windows/") + window);
        }
        LoadingScreenHidden();
    }

    // Publishes the navigation, advances the rig by 0.1 so that it can take effect, then looks the
    // window up by type. The cast gives null both when no window is there and when it is of
    // another class than W, and either case throws, so a test stops with the window's name.
    template <class W> W& Open(const std::string& type) {
        bus.Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show));
        Advance(0.1f);
        auto* window = dynamic_cast<W*>(Window(type));
        if (window == nullptr) {
            throw std::logic_error(type + " did not open");
        }
        return *window;
    }
    // The last popup's button pressed, as its view would.
    void Press(std::size_t button) { popups.back().Press(popupView, button); }
    // Tells the bus that a popup of this type has closed. Press doesn't do so, so a test that
    // needs the closing calls this as well.
    void PopupClosed(const std::string& type = "StandardNotification") {
        bus.Publish(ui::PopupClosedMessage(sender, type));
    }
};

} // namespace mirelon::social::testing
