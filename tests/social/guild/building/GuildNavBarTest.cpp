/*
 * Builds each guild window from its template and inspects the navigation row inside it, so a
 * template with a missing tab, an unset reference or the wrong active tab is caught by name. The
 * windows are instantiated directly under the root and not opened through the navigator, so the
 * test depends on the templates and their registered components alone.
 */
#include "social/guild/building/GuildNavBar.h"

#include "../GuildViewRig.h"
#include "platform/scene/SceneObject.h"
#include "social/guild/chat/GuildNotificationWindow.h"
#include "social/guild/contests/GuildContestRankingViews.h"
#include "social/guild/contests/GuildContestViews.h"
#include "social/guild/donations/GuildDonationViews.h"
#include "social/guild/overview/GuildOverviewWindow.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace mirelon::social {
namespace {

using testing::GuildViewRig;

// Every window that a tab opens carries the whole tab row with its own tab marked, so each guild
// page reaches every other; the search window, which no tab opens, marks none.
TEST(GuildNavBarTest, EveryTabsWindowCarriesTheWholeRowWithItsOwnTab) {
    GuildViewRig rig;
    // These components must be known before the first Instantiate, since the templates in the
    // table use them and the rig's constructor doesn't cover all of these windows.
    RegisterGuildOverviewViews(rig.graph.Components());
    RegisterGuildChatViews(rig.graph.Components());
    RegisterGuildContestViews(rig.graph.Components());
    RegisterGuildContestRankingViews(rig.graph.Components());
    RegisterGuildDonationViews(rig.graph.Components());
    // ownTab is the type number of the tab to be marked, or -1 when the window belongs to none.
    struct Case {
        const char* window;
        int ownTab;
    };
    const Case cases[] = {
        {"GuildNotificationWindow", 0}, {"GuildDonationRankingWindow", 1},
        {"GuildContestWindow", 2},      {"GuildContestParticipationWindow", 3},
        {"GuildOverviewWindow", 4},     {"GuildInvitesWindow", 5},
        {"GuildMemberWindow", 6},       {"GuildSearchWindow", -1},
    };
    for (const Case& c : cases) {
        platform::SceneObject* made =
            rig.graph.Instantiate(std::string("Prefabs/UI/Windows/") + c.window, &rig.root);
        ASSERT_NE(made, nullptr) << c.window;
        platform::SceneObject* row = made->FindChild("NavBar");
        ASSERT_NE(row, nullptr) << c.window;
        auto* bar = row->GetComponent<GuildNavBar>();
        ASSERT_NE(bar, nullptr) << c.window;
        EXPECT_EQ(bar->ActiveTab, c.ownTab) << c.window;
        // A set makes the order of the tabs irrelevant. In a row of seven, two tabs with the same
        // type would leave another type missing and fail the comparison.
        std::set<int> types;
        for (GuildNavBarTab* tab : bar->Tabs) {
            // An entry can be null when the template's reference doesn't resolve, so it is checked
            // before the tab is used.
            ASSERT_NE(tab, nullptr) << c.window;
            EXPECT_NE(tab->TabToggle(), nullptr) << c.window;
            types.insert(tab->Type);
        }
        EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6})) << c.window;
        // Removed before the next round, so that the windows don't pile up under the root.
        rig.graph.Destroy(*made);
    }
}

} // namespace
} // namespace mirelon::social
