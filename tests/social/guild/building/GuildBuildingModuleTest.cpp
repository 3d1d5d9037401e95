/*
 * Tests the guild building on a map entity: which buttons its context menu offers, what they open,
 * and when its chat pin shows. BuildingRig puts a pin module, a data provider and the guild module
 * on one entity over a real guild manager, whose chat helper is replaced by a fake. A test changes
 * the building's record, the guild or the fake's flag, and reads back labels, pins and published
 * messages. The menu is computed on request, while the pin changes on a simulation advance.
 */
#include "social/guild/building/GuildBuildingModule.h"

#include "../GuildRig.h"
#include "kernel/messages/Navigate.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/simulation/ParkState.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "social/guild/GuildHelperManagers.h"
#include "ui/menus/ContextMenuViews.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

// The frozen present in epoch seconds; completion times are set relative to it.
constexpr std::int64_t kNow = 1'900'000'000;

// Chat helper whose outdated flag a test sets by hand. The other operations do nothing, so nothing
// but that flag can move the pin.
class Chat : public PendingGuildHelper<IGuildNotificationManager> {
public:
    bool NotificationsOutdatedAfterLogin() const override { return outdated; }
    void FetchGuildNotifications(bool, bool) override {}
    void SendUserNotification(const std::string&, GuildNotificationType) override {}
    void ShowWindow() override {}
    void PinNotification(const std::string&, bool) override {}
    void DeleteNotification(const std::string&) override {}
    std::vector<std::string> GetUnlockedStickers() const override { return {}; }
    const std::optional<std::vector<VOGuildNotification>>& PinnedNotifications() const override {
        return pinned;
    }
    bool outdated = false;
    std::optional<std::vector<VOGuildNotification>> pinned;
};

// Passes the fake chat into the manager and keeps a way back to it. The manager takes the
// unique_ptr, and the rig's pointer is filled on the way to reach the same object.
class Helpers : public DefaultGuildHelperFactory {
public:
    explicit Helpers(Chat*& chat) : _chat(chat) {}
    std::unique_ptr<IGuildNotificationManager> CreateNotificationManager(GuildManager&) override {
        auto made = std::make_unique<Chat>();
        _chat = made.get();
        return made;
    }

private:
    // A reference to the rig's pointer, not a copy, so that the assignment in
    // CreateNotificationManager is seen by the rig.
    Chat*& _chat;
};

// Says whether the player is in their own park; own is switched off to play a visit to another
// one.
class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return own; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

struct BuildingRig : testing::GuildRig {
    Chat* chat = nullptr;
    Instances instances;
    park::ShownPins pins{bus};
    // Both time sources are fixed lambdas, so the building's progress depends on the record alone
    // and not on when the test runs.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOBuildingTemplate templ;
    // Tests change Completion after the provider is built and expect the menu to follow, so the
    // provider must go on reading this object and the record has to outlive it.
    park::VOBuilding record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    world::PinModule* pin = nullptr;
    GuildBuildingModule* module = nullptr;
    std::vector<std::string> windows;
    std::vector<std::string> popupTypes;
    kernel::MessageSubscriptionToken navigations = bus.Subscribe<kernel::Navigate>(
        [this](const kernel::Navigate& m) { windows.push_back(m.WindowType); });
    kernel::MessageSubscriptionToken shownPopups = bus.Subscribe<kernel::ShowPopupMessage>(
        [this](const kernel::ShowPopupMessage& m) { popupTypes.push_back(m.Type()); });
    world::ParkState state;

    // The base is built before the member chat gets its null default. Helpers may therefore only
    // bind the reference at this point; a Chat created during the base's construction would have
    // its pointer overwritten with null.
    BuildingRig() : GuildRig(std::make_unique<Helpers>(chat)) {
        // The pin module and the data provider go first, because the guild module is built from
        // references to both. After the constructor the entity's shared ownership keeps the raw
        // pointers pin and module valid.
        auto pinModule = std::make_shared<world::PinModule>(bus, instances, pins);
        pin = pinModule.get();
        entity->AddModule(pinModule);
        auto data = std::make_shared<park::BuildingDataProvider>(templ, record, &clock,
                                                                 park::BuildingDataProvider::Services{});
        entity->AddModule(data);
        auto made =
            std::make_shared<GuildBuildingModule>(*data, bus, *pin, kernel::Later<IGuildManager>(*manager));
        module = made.get();
        entity->AddModule(made);
    }
    // Starts in a guild with one member, the player, as its Lead.
    void InGuild() {
        StartInGuild(
            Guild(json::array({Member("5f00000000000000000000c1", testing::OwnUserId, "Me", "Lead", 1)})));
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const auto& button : module->GetContextMenuButtonConfigs()) {
            labels.push_back(button.Label);
        }
        return labels;
    }
    // Runs one simulation step on the guild module alone; the pin follows the chat only through
    // this.
    void Advance() { module->AdvanceSimulation(state); }
};

// Three states are compared: under construction, finished without a guild, and finished as a
// member.
TEST(GuildBuildingModuleTest, TheMenuFollowsConstructionAndTheGuild) {
    BuildingRig rig;
    rig.Start();
    // Completion lies 600 seconds after the frozen present, so the building is still under
    // construction: the guild menu is empty and Move is the one base button.
    rig.record.Completion = kernel::EpochTime(kNow + 600);
    EXPECT_TRUE(rig.Labels().empty());
    const auto base = rig.module->GetContextMenuBaseButtonConfigs();
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Move);

    // Without a completion time the building counts as finished, and the null guild answer selects
    // the menu for players outside a guild.
    rig.record.Completion.reset();
    rig.remote.Reply("getGuild", nullptr);
    EXPECT_EQ(rig.Labels(),
              (std::vector<std::string>{"guild_invites", "guild_ranking", "guild_contest_history"}));

    BuildingRig member;
    member.InGuild();
    EXPECT_EQ(member.Labels(), (std::vector<std::string>{"guild_window", "guild_search", "guild_ranking",
                                                         "guild_contest_history"}));
    auto buttons = member.module->GetContextMenuButtonConfigs();
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& tapped = graph.CreateObject("Button").AddComponent<ui::ContextMenuButton>();
    // The indices follow the labels checked above: 1 is guild_search, which navigates to a window,
    // and 2 is guild_ranking, which publishes a popup. Each list has exactly one entry, so neither
    // button does both.
    buttons[1].ClickDelegate(tapped);
    buttons[2].ClickDelegate(tapped);
    EXPECT_EQ(member.windows, std::vector<std::string>{"GuildSearchWindow"});
    EXPECT_EQ(member.popupTypes, std::vector<std::string>{"GuildGlobalRankingNotification"});
}

// The pin needs two things, an outdated chat and the player's own park, and the tap checks the
// guild again by itself.
TEST(GuildBuildingModuleTest, TheChatPinFollowsTheChatAndATapAfterLeavingOpensNothing) {
    BuildingRig rig;
    rig.InGuild();
    rig.chat->outdated = true;
    // Setting the flag alone changes nothing; the pin appears with the advance that reads it.
    rig.Advance();
    EXPECT_TRUE(rig.pins.IsPinVisible(rig.module->MessagePin()));
    rig.module->CommitPinAction(rig.module->MessagePin());
    EXPECT_EQ(rig.windows, std::vector<std::string>{"GuildNotificationWindow"});

    rig.chat->outdated = false;
    rig.Advance();
    EXPECT_FALSE(rig.pins.IsPinVisible(rig.module->MessagePin()));

    // Left the guild before the next advance: the tap opens nothing.
    rig.windows.clear();
    // No advance follows the leaving, so the module has had no step in which to react. The tap
    // itself has to notice that the guild is gone.
    rig.remote.Reply("getGuild", nullptr);
    rig.manager->OnUserLeftGuild();
    rig.module->CommitPinAction(rig.module->MessagePin());
    EXPECT_TRUE(rig.windows.empty());

    // Abroad the pin is never shown.
    BuildingRig abroad;
    abroad.InGuild();
    // The chat is outdated here too, so the foreign park is the one difference from the first case
    // and must be what hides the pin.
    abroad.instances.own = false;
    abroad.chat->outdated = true;
    abroad.Advance();
    EXPECT_FALSE(abroad.pins.IsPinVisible(abroad.module->MessagePin()));
}

} // namespace
} // namespace mirelon::social
