/*
 * Prepares guild screens that cost currency so they can be tested without a server. The
 * constructor builds a guild manager over the wallet, store and remote of the base rig, feeds it
 * canned replies, publishes it through the locator and registers the view components. A test then
 * opens a view with Instantiate or OpenPopup, which also advance the frame loop, and finds the
 * popups it asked for through Last. Setup order matters: the services go into the locator and the
 * component types into the graph before a test creates a view.
 */
#pragma once

#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRegistry.h"
#include "server/wallet/VOBuyOption.h"
#include "social/guild/building/GuildNavBar.h"
#include "social/guild/contests/GuildContestRig.h"
#include "social/guild/creation/GuildCreationWindow.h"
#include "social/guild/donations/GuildDonationViews.h"
#include "social/guild/overview/GuildOverviewWindow.h"
#include "support/FakeGameConstants.h"
#include "ui/UiViews.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::social::testing {

// Four templates that differ in level, reuse and currency. At the rig's default level 2 only the
// statue, with min_level 3, lies above the guild; the stickers alone cost premium currency.
inline json DonationTemplates() {
    return {{"donation_templates",
             {{{"_id", "donation_fountain_1"},
               {"min_level", 1},
               {"reusable", true},
               {"price", 1000},
               {"currency", "default"}},
              {{"_id", "donation_statue_1"},
               {"min_level", 3},
               {"reusable", false},
               {"price", 5000},
               {"currency", "default"}},
              {{"_id", "donation_stickers_1"},
               {"min_level", 1},
               {"reusable", false},
               {"price", 30},
               {"currency", "premium"}},
              {{"_id", "donation_bench_1"},
               {"min_level", 2},
               {"reusable", false},
               {"price", 300},
               {"currency", "default"}}}}};
}

// The guild "Rangers" at a level, the player in a role, the donation templates above and the
// buy options of a rename and a founding; the donation, overview and creation views from their templates;
// every popup request kept with its data.
class GuildPaidViewRig : public GuildContestRig {
public:
    // The role is sent as text in the member record, so it has to be one of the names the role
    // reader accepts, such as Lead or CoLead. The player is the guild's single member.
    explicit GuildPaidViewRig(const char* role = "Lead", std::int32_t level = 2) {
        constants.factor = 10;
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<platform::TweenManager>(&tweens);
        guilds = std::make_unique<GuildManager>(
            bus, service, kernel::Later<IGuildHistory>(), notifications,
            kernel::Later<server::IUserManager>(users), kernel::Later<kernel::IGameConstants>(constants),
            kernel::Later<server::IPaymentManager>(wallet), kernel::Later<platform::IKeyValueStore>(store),
            std::make_unique<DefaultGuildHelperFactory>());
        guilds->Initialize();
        remote.Reply("getGuildTemplates", DonationTemplates());
        const json own = {{"_id", "m1"}, {"user_id", "u1"}, {"user_name", "Ana"}, {"Role", role}};
        remote.Reply(
            "getGuild",
            {{"_id", kGuildId}, {"name", "Rangers"}, {"current_level", level}, {"guild_members", {own}}});
        locator.Provide<IGuildManager>(guilds.get());
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterGuildDonationViews(graph.Components());
        RegisterGuildOverviewViews(graph.Components());
        RegisterGuildCreationViews(graph.Components());
        RegisterGuildNavBarViews(graph.Components());
        locator.Provide<server::IPaymentManager>(&wallet);
        // Here a price is a nested object, 20 premium for the rename and 50 premium for the
        // founding, unlike the flat number in a donation template.
        wallet.OnBuyOptionsReceived(platform::json::Read<std::vector<server::VOBuyOption>>(json::array(
            {{{"_id", "change_guild_name_price_premium"},
              {"price", {{"price", 20}, {"Currency", "premium"}}}},
             {{"_id", "create_guild_price_premium"}, {"price", {{"price", 50}, {"Currency", "premium"}}}}})));
        // Subscribed at the end of the setup, so popup messages handled before this point are not
        // in requests.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            requests.push_back({m.Type(), m.Data()});
        }));
        Mark();
    }
    IGuildDonationManager& Donations() { return guilds->GetDonationManager(); }
    // Flags the donations as outdated, asks for a refresh and then answers it; projects is the
    // whole reply body, not a single project.
    void HoldProjects(const json& projects) {
        Donations().DonationsOutdated(true);
        Donations().RefreshDonations();
        remote.Reply("refreshDonations", projects);
        Mark();
    }
    platform::SceneObject* Instantiate(const char* prefab) {
        platform::SceneObject* root = graph.Instantiate(prefab);
        root->SetActive(true);
        loop.Step(0.02f);
        return root;
    }
    // The prefab's root has to carry a P. Data arrives after the frame run by Instantiate, and a
    // second frame follows, so the loop has advanced 0.04 in total when the popup is returned.
    template <class P> P& OpenPopup(const char* prefab, std::shared_ptr<kernel::INotificationData> data) {
        P* popup = Instantiate(prefab)->GetComponent<P>();
        popup->SetData(std::move(data));
        loop.Step(0.02f);
        return *popup;
    }
    // Searches from the newest request back and stops at the first with this type. If that one's
    // data is not a D the result is null, even when an older request would fit; null also means no
    // such request.
    template <class D> std::shared_ptr<D> Last(const std::string& type) const {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->first == type) {
                return std::dynamic_pointer_cast<D>(it->second);
            }
        }
        return nullptr;
    }

    mirelon::testing::FakeGameConstants constants;
    // Has to stay declared above graph and tweens: both are constructed with it, and members are
    // destroyed in reverse order.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    std::vector<std::pair<std::string, std::shared_ptr<kernel::INotificationData>>> requests;
    ClosingPopup popupView;
};

} // namespace mirelon::social::testing
