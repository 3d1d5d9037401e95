/*
 * Checks the figures that walk the player's park for each accepted friend: where they are placed,
 * what their pins and menus offer, and when they are stepped. CharacterRig holds real services and
 * a path network, and its tests lay paths first, then spawn figures from a friend list, then drive
 * them by loop steps, direct calls or bus messages. Effects are read back from the sound and pin
 * doubles, the friend manager double and bus subscriptions. The last test uses the real
 * FriendManager, to see when it creates a spawner at all.
 */
#include "FakeFriendManager.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/MessageBus.h"
#include "movement/PathGroups.h"
#include "movement/agents/AgentModule.h"
#include "movement/blockers/PathRig.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/texts/TextEffectMessages.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendService.h"
#include "social/friends/visit/FriendCharacterSpawner.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/ITemplateNameProviderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IPinUIRenderManager.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace mirelon::social {
namespace {

constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";
// This moment lies 64,000 seconds after midnight UTC, about 17:46, so subtracting 60 seconds stays
// on the same day. A value nearer to midnight would turn the "helped today" dates of the tests
// into yesterday.
constexpr std::int64_t kNow = 1'900'000'000;

struct PathKind : world::GameEntityModule, world::ITemplateNameProviderModule {
    std::string TemplateName() const override { return "paths"; }
    world::GameEntityType GameEntityType() const override {
        return world::GameEntityType::FromString("paths");
    }
};

// Remembers visible pins by the address of their config, not by content. A copied config therefore
// counts as not visible, even if its fields are equal.
struct Pins : world::IPinUIRenderManager {
    bool IsPinVisible(const world::PinConfig& config) const override { return shown.contains(&config); }
    void ShowPin(world::PinConfig& config) override { shown.insert(&config); }
    void HidePin(world::PinConfig& config) override { shown.erase(&config); }
    void RefreshPinComponent(world::GameEntity&) override {}
    std::set<const world::PinConfig*> shown;
};

struct Sounds : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

// An accepted friend; the days are the last helps of each side.
VOFriend Friend(char id, const std::string& login, std::optional<std::int64_t> friendHelped = std::nullopt,
                std::optional<std::int64_t> playerHelped = std::nullopt, const std::string& gender = "male") {
    nlohmann::json theirs = {{"user_id", std::string(24, id)}, {"State", 3}};
    // Only the player's own entry carries points, so a 7 shown in a menu must have come from this
    // side of the relation.
    nlohmann::json own = {{"user_id", Me}, {"State", 3}, {"collected_points", 7}};
    if (friendHelped) {
        theirs["job_done_date"] = *friendHelped;
    }
    if (playerHelped) {
        own["job_done_date"] = *playerHelped;
    }
    // The relation id is the letter after the friend's: friend 'b' has relation "cc…c". Tests
    // therefore step ids by two (b, d, f, h), which keeps friend ids and relation ids apart.
    return platform::json::Read<VOFriend>(nlohmann::json{
        {"_id", std::string(24, id)},
        {"login", login},
        {"avatar", {{"gender", gender}}},
        {"relation", {{"_id", std::string(24, static_cast<char>(id + 1))}, {"Friends", {theirs, own}}}}});
}

// The own park with a real path network, the figures' services and a friend manager double.
struct CharacterRig {
    // The result holds plain pointers into the rig, so whatever receives it must be gone before
    // the rig's services are destroyed.
    FriendCharacterServices Services() {
        FriendCharacterServices services;
        services.Bus = &bus;
        services.Instances = &parks;
        services.Pins = &pins;
        services.Updater = &updater;
        services.Routines = &routines;
        services.Sound = &sounds;
        return services;
    }

    // Path tiles of the own park, w x h cells from (x, y), open for the park's walkers.
    void Path(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // The cell set is relative to the position: Path(36, 28, 2, 1) covers the cells (36, 28)
        // and (37, 28).
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, w, h));
        entity->AddModule(std::make_shared<PathKind>());
        parks.own->EntityManager().AddEntity(entity, false);
        // Cells are opened first and the entrance connections worked out afterwards; in the other
        // order the new tiles would be missing from the connections that decide where figures may
        // stand.
        parks.Network().SetAccessibleCells(&spatial->OccupiedCells(), movement::PathGroups::ParkPaths);
        parks.Network().RefreshEntranceConnections();
    }

    FriendCharacterSpawner& Spawn(const std::vector<VOFriend>& list) {
        // The tiles must be laid before this call, as the tests expect the figures to be in place
        // when it returns.
        spawner = std::make_unique<FriendCharacterSpawner>(list, friends, Services());
        return *spawner;
    }

    FriendCharacterModule& Figure(std::size_t i) {
        return *spawner->Figures().at(i)->GetModule<FriendCharacterModule>();
    }
    std::string PinIcon(std::size_t i) {
        // Bound as a reference because Pins compares addresses; a copy here would give "none" for
        // a visible pin too.
        const world::PinConfig& pin = Figure(i).PinConfig();
        return pins.shown.contains(&pin) ? pin.IconName : "none";
    }

    kernel::MessageBus bus;
    Pins pins;
    kernel::ApplicationUpdater updater;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    Sounds sounds;
    // After the services its figures' modules talk to on their way out.
    mirelon::testing::PathParks parks{bus};
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    testing::FakeFriendManager friends{clock};
    // Declared after the parks, the bus and the friend double, so it is destroyed before them and
    // its figures never outlive what they point to.
    std::unique_ptr<FriendCharacterSpawner> spawner;
    kernel::MessageSender sender{this};
};

// Inheriting the rig gives every TEST_F a fresh one with its members in direct reach; the
// placement test builds its own rig per case instead.
class FriendCharacterTest : public ::testing::Test, public CharacterRig {};

// The entrance chunk: cells 36..39 x 28..31.
TEST(FriendCharacterPlacementTest, FiguresStandOnlyOnPathsConnectedWithTheEntrance) {
    struct Case {
        const char* name;
        bool connectedPath;
        std::size_t friends;
        std::size_t figures;
    };
    const Case cases[] = {
        {"more friends than cells share the cells", true, 5, 5},
        {"one friend", true, 1, 1},
        {"only a path far from the entrance", false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterRig rig;
        if (c.connectedPath) {
            rig.Path(36, 28, 2, 1);
        }
        // Laid in every case: with the connected path it proves that figures avoid this one, and
        // alone it proves that open cells are not enough without a link to the entrance.
        rig.Path(200, 200, 3, 3);
        std::vector<VOFriend> list;
        for (std::size_t i = 0; i < c.friends; ++i) {
            list.push_back(Friend(static_cast<char>('b' + 2 * i), "f"));
        }
        std::vector<std::size_t> added;
        auto token =
            rig.bus.Subscribe<world::EntitiesAddedMessage>([&](const world::EntitiesAddedMessage& m) {
                // Other layers are filtered out. The path tiles do not count either, as they were
                // added before the subscription.
                if (m.Layer() == "GameObject") {
                    added.push_back(m.Entities().size());
                }
            });
        rig.Spawn(list);
        const auto figures = rig.spawner->Figures();
        ASSERT_EQ(figures.size(), c.figures);
        // Each figure is announced as it is filed, then all of them at once.
        ASSERT_FALSE(added.empty());
        // This also covers the case without figures, where an announcement with zero entities is
        // still expected.
        EXPECT_EQ(added.back(), c.figures);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const world::Cell cell = figures[i]->Spatial()->GetCell();
            EXPECT_TRUE(cell.Y() == 28 && (cell.X() == 36 || cell.X() == 37)) << cell.X() << "," << cell.Y();
            // The turn follows the list index and is not wrapped: the five figures have 0, 90,
            // 180, 270 and 360.
            EXPECT_EQ(figures[i]->Spatial()->Rotation(), static_cast<std::int32_t>(i) * 90);
            EXPECT_TRUE(rig.updater.Contains(figures[i]->GetModule<movement::AgentModule>()));
        }
    }
}

TEST_F(FriendCharacterTest, NamesFloatTwoSecondsLaterShortenedAndEscaped) {
    Path(36, 28, 3, 1);
    std::vector<std::string> names;
    auto token = bus.Subscribe<presentation::ShowTextEffectMessageMessage>(
        [&](const presentation::ShowTextEffectMessageMessage& m) {
            names.push_back(m.Data.State->Text());
            EXPECT_EQ(m.Data.FixOffset.y, 450.0f);
        });
    Spawn({Friend('b', "fifteen_letters"), Friend('d', "sixteen_letters!"), Friend('f', "<b>bold</b>")});
    // Nineteen steps make about 1.9 seconds, and the next one of 0.2 passes 2.0 clearly. Stepping
    // to exactly 2.0 would leave the result to float rounding.
    for (int i = 0; i < 19; ++i) {
        loop.Step(0.1f);
    }
    EXPECT_TRUE(names.empty());
    loop.Step(0.2f);
    // Fifteen characters stay whole; sixteen become the first thirteen plus three dots. The length
    // is judged before escaping, since the third name has 11 raw characters and is not cut
    // although its escaped form is far longer. Each "<" is wrapped on its own, so the text shows
    // the tag instead of applying it.
    EXPECT_EQ(names, (std::vector<std::string>{"fifteen_letters", "sixteen_lette...",
                                               "<noparse><</noparse>b>bold<noparse><</noparse>/b>"}));
}

TEST_F(FriendCharacterTest, PinShowsTheGiftFirstThenTheHelpToReturn) {
    Path(36, 28, 4, 1);
    const std::int64_t today = kNow - 60;
    // Two full days back, so it is an earlier day whatever the time of day in kNow.
    const std::int64_t yesterday = kNow - 2 * 86400;
    Spawn({Friend('b', "gift and help", today), Friend('d', "helped both ways", today, today),
           Friend('f', "helped yesterday", yesterday), Friend('h', "never")});
    ReceivedFriendGifts gift;
    // The gift names the relation, not the friend: "cc…c" is the relation of friend 'b', so it
    // belongs to figure 0.
    gift.InviteId = kernel::MongoId(std::string(24, 'c'));
    friends.receivedGifts.push_back(gift);
    // Pins are brought up to date by the simulation step, so it has to run before the icons are
    // read.
    for (std::size_t i = 0; i < 4; ++i) {
        Figure(i).UpdateSimulation();
    }
    EXPECT_EQ(PinIcon(0), "gift");
    EXPECT_EQ(PinIcon(1), "none");
    EXPECT_EQ(PinIcon(2), "none");
    EXPECT_EQ(PinIcon(3), "none");

    // A copy is passed, so the argument keeps its values whatever the action does to the figure's
    // own config.
    world::PinConfig shown = Figure(0).PinConfig();
    Figure(0).CommitPinAction(shown);
    EXPECT_EQ(friends.shownGifts, std::vector<std::string>{std::string(24, 'c')});
    EXPECT_EQ(sounds.played, std::vector<std::string>{"back-button-03"});
    // The commit made the double drop the gift, so this step falls through to the help that 'b'
    // gave today and the player has not returned.
    Figure(0).UpdateSimulation();
    EXPECT_EQ(PinIcon(0), "help_icn_3");

    std::vector<std::string> visits;
    auto token = bus.Subscribe<server::SwitchToOtherUserParkMessage>(
        [&](const server::SwitchToOtherUserParkMessage& m) { visits.push_back(m.UserId()); });
    world::PinConfig help = Figure(0).PinConfig();
    Figure(0).CommitPinAction(help);
    // The visit is addressed by the friend's user id, whereas the gift above went by the relation
    // id.
    EXPECT_EQ(visits, std::vector<std::string>{std::string(24, 'b')});
}

TEST_F(FriendCharacterTest, ContextMenuOffersHelpOnlyWhileTheFriendWasNotHelpedToday) {
    Path(36, 28, 2, 1);
    Spawn({Friend('b', "open"), Friend('d', "done", std::nullopt, kNow - 60)});
    std::vector<std::string> visits;
    auto token = bus.Subscribe<server::SwitchToOtherUserParkMessage>(
        [&](const server::SwitchToOtherUserParkMessage& m) { visits.push_back(m.UserId()); });
    for (std::size_t i = 0; i < 2; ++i) {
        auto buttons = Figure(i).GetContextMenuButtonConfigs();
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons[0].Enabled, i == 0);
        EXPECT_EQ(buttons[1].Label, "button_message");
        EXPECT_EQ(buttons[2].Label, "button_info");
        // Called for the disabled figure too. The single visit expected after the loop shows that
        // the action itself refuses a friend already helped today, not just the button.
        Figure(i).OnHelp();
        EXPECT_EQ(Figure(i).GetContextMenuInfoElementConfigs().at(0).Label, "7");
    }
    EXPECT_EQ(visits, std::vector<std::string>{std::string(24, 'b')});
    EXPECT_EQ(Figure(0).GetName().at(1), "context_menu_friend_never_helped");
}

TEST_F(FriendCharacterTest, FiguresPauseInAFriendsParkAndWalkOnAtHome) {
    Path(36, 28, 2, 1);
    Spawn({Friend('b', "one"), Friend('d', "two")});
    // Counts figures whose agent is registered with the updater, which is what gets them stepped.
    const auto agents = [&] {
        std::size_t n = 0;
        for (const auto& figure : spawner->Figures()) {
            n += updater.Contains(figure->GetModule<movement::AgentModule>()) ? 1 : 0;
        }
        return n;
    };
    // The total is compared as well as the agents, so a leftover or doubled registration of
    // another kind would also show.
    const std::size_t before = updater.Count();
    EXPECT_EQ(agents(), 2u);
    bus.Publish(park::ParkSwitchedMessage(sender, parks.own.get(), parks.visited.get(), false));
    EXPECT_EQ(agents(), 0u);
    bus.Publish(park::ParkSwitchedMessage(sender, parks.visited.get(), parks.own.get(), true));
    EXPECT_EQ(agents(), 2u);
    EXPECT_EQ(updater.Count(), before);
    // A second way home adds nothing: no figure is stepped twice a frame.
    bus.Publish(park::ParkSwitchedMessage(sender, parks.visited.get(), parks.own.get(), true));
    EXPECT_EQ(updater.Count(), before);
}

TEST_F(FriendCharacterTest, LaterListsRefreshTheRelationsOnly) {
    Path(36, 28, 2, 1);
    Spawn({Friend('b', "one")});
    EXPECT_EQ(Figure(0).GetContextMenuButtonConfigs().at(0).Enabled, true);
    // The same friend returns with a help dated today and a new friend joins. The existing figure
    // must take over the new relation, and 'd' must get no figure.
    spawner->UpdateFriendCharacters({Friend('b', "one", std::nullopt, kNow - 60), Friend('d', "new")});
    EXPECT_EQ(spawner->Figures().size(), 1u);
    EXPECT_EQ(Figure(0).GetContextMenuButtonConfigs().at(0).Enabled, false);
}

TEST_F(FriendCharacterTest, TheManagerMakesFiguresOnlyInTheOwnParkAndOnlyForAcceptedFriends) {
    Path(36, 28, 3, 1);
    // Builds a server reply with two entries: one friend with state 3 on both sides, and an
    // invitation where the player's own state is still 0.
    const auto list = [](char accepted) {
        nlohmann::json invited = nlohmann::json::parse(R"({"_id": "eeeeeeeeeeeeeeeeeeeeeeee", "login": "e",
            "relation": {"_id": "ffffffffffffffffffffffff", "Friends": [
              {"user_id": "eeeeeeeeeeeeeeeeeeeeeeee", "State": 3}, {"user_id": "aaaaaaaaaaaaaaaaaaaaaaaa", "State": 0}]}})");
        return nlohmann::json{{"data",
                               {{{"_id", std::string(24, accepted)},
                                 {"login", std::string(1, accepted)},
                                 {"relation",
                                  {{"_id", std::string(24, 'r')},
                                   {"Friends",
                                    {{{"user_id", std::string(24, accepted)}, {"State", 3}},
                                     {{"user_id", Me}, {"State", 3}}}}}}},
                                invited}}};
    };
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own park" : "a friend's park");
        parks.showVisited = !own;
        mirelon::testing::RecordingRemote remote;
        FriendService service{remote};
        FriendManager manager{service, bus, &clock, {}, kernel::Later<park::IInstanceManager>(parks)};
        // Handed over before the list is requested, because the spawner is created while the reply
        // is handled and needs these services then.
        manager.SetFriendCharacterServices(Services());
        manager.GetFriends(16, 0);
        remote.Reply("getFriends", list('b'));
        // An assertion that stops the test, since the lines below dereference the spawner.
        ASSERT_EQ(manager.CharacterSpawner() != nullptr, own);
        if (own) {
            EXPECT_EQ(manager.CharacterSpawner()->Figures().size(), 1u) << "the invitation gets no figure";
            manager.GetFriends(16, 0);
            remote.Reply("getFriends", list('b'));
            EXPECT_EQ(manager.CharacterSpawner()->Figures().size(), 1u) << "a later list adds none";
        }
    }
}

} // namespace
} // namespace mirelon::social
