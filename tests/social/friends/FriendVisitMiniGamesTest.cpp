/*
 * Tests how the games place their objects in the visited park, and how taps or a payment bring a
 * game to its end. Each test opens cells with Area, creates a game and calls MiniGameInit, which
 * places the objects and sets the number of steps. Steps, sounds and effects change within a tap,
 * while a finished object leaves the park when the frame ends, so the loop is stepped before
 * Disposed is checked. The tests hold copies of the entity lists, as the game empties its own.
 */
#include "social/friends/FriendVisitRig.h"
#include "social/friends/visit/ClickMiniGames.h"
#include "social/friends/visit/DragMiniGames.h"
#include "social/friends/visit/FriendHelpedNotification.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace mirelon::social {
namespace {

using visit_testing::FriendVisitRig;

// Lists the turns in the order of placing and as stored, without reducing them to one full turn,
// so a test can tell 360 from 0.
std::vector<std::int32_t> Rotations(const SpawningFriendVisitMiniGame& game) {
    std::vector<std::int32_t> rotations;
    for (const auto& entity : game.SpawnedEntities()) {
        rotations.push_back(entity->Spatial()->Rotation());
    }
    return rotations;
}

// Taps the object n times as the park's pointer does.
void Tap(world::GameEntity& entity, int n = 1) {
    for (int i = 0; i < n; ++i) {
        // The modules are looked up anew for each tap, and each clickable module of the entity
        // hears it. The loop is not stepped here, so all n taps fall into the same frame.
        for (world::IEntityClickedModule* module : entity.GetModules<world::IEntityClickedModule>()) {
            module->EntityClicked(false);
        }
    }
}

TEST(FriendVisitSpawningTest, ObjectsTakeFreeCellsOfTheirAreaUpToTheirMaximum) {
    struct Case {
        const char* game;
        std::int32_t pathCells; // in one row; 0: no path at all
        // Bounds rather than one number, because two draws can meet on a cell: three cells may end
        // up with one, two or three fossils. Where both bounds are equal, the result is fixed.
        std::int32_t atMost;
        std::int32_t atLeast;
    };
    // A single cell is drawn again and again: one object, the other attempts used up.
    for (const Case& c : {Case{"fossils", 0, 0, 0}, Case{"fossils", 1, 1, 1}, Case{"fossils", 3, 3, 1},
                          Case{"catch_dinos", 6, 6, 1}, Case{"balloons", 400, 5, 5}}) {
        FriendVisitRig rig;
        // For 0 cells no area is added, so the game must end up with no objects and no steps, and
        // the loop over the placed objects does not run.
        if (c.pathCells > 0) {
            rig.Area("paths", 40, 40, c.pathCells, 1, movement::PathGroups::ParkPaths);
        }
        SpawningFriendVisitMiniGame* game = nullptr;
        if (std::string(c.game) == "fossils") {
            game = &rig.Game<FossilsMiniGame>();
        } else if (std::string(c.game) == "catch_dinos") {
            game = &rig.Game<CatchDinosMiniGame>();
        } else {
            game = &rig.Game<BalloonsMiniGame>();
        }
        game->MiniGameInit();
        const auto placed = game->SpawnedEntities();
        SCOPED_TRACE(std::string(c.game) + " on " + std::to_string(c.pathCells) + " cells");
        EXPECT_LE(static_cast<std::int32_t>(placed.size()), c.atMost);
        EXPECT_GE(static_cast<std::int32_t>(placed.size()), c.atLeast);
        EXPECT_EQ(game->StepsMax(), static_cast<std::int32_t>(placed.size())) << "one step per object";
        // The set drops duplicates, so its size matches the number of objects only if no two of
        // them share a cell.
        std::set<std::pair<std::int32_t, std::int32_t>> cells;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const auto& entity = placed[i];
            const auto* data = entity->GetModule<MiniGameObjectData>();
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Id(), "minigame_" + std::string(c.game) + "_" + std::to_string(i))
                << "ids count the placed objects, draws that found a taken cell leave no gap";
            const world::Cell cell = entity->Spatial()->GetCell();
            cells.insert({cell.X(), cell.Y()});
            EXPECT_EQ(cell.Y(), 40);
            EXPECT_TRUE(cell.X() >= 40 && cell.X() < 40 + c.pathCells) << "on the path";
            EXPECT_EQ(&entity->EntityManager(), &rig.parks.visited->EntityManager()) << "in the visited park";
        }
        EXPECT_EQ(cells.size(), placed.size()) << "a cell holds one object";
    }
}

TEST(FriendVisitSpawningTest, ObjectsTurnAQuarterPerAttemptAndIntrudersAvoidWater) {
    FriendVisitRig rig;
    rig.Area("paths", 10, 10, 40, 10, movement::PathGroups::ParkPaths);
    auto& fossils = rig.Game<FossilsMiniGame>();
    fossils.MiniGameInit();
    // Attempt i turns its object by i times 90 degrees, so the fifth has 4 * 90 = 360 and is not
    // set back to 0. Five values also show that each of the five attempts on these 400 cells found
    // a free one.
    EXPECT_EQ(Rotations(fossils), (std::vector<std::int32_t>{0, 90, 180, 270, 360}));
    for (const auto& fossil : fossils.SpawnedEntities()) {
        const std::string skin = fossil->Renderer()->PrefabName();
        EXPECT_NE(std::find(FossilsMiniGame::_prefabNames.begin(), FossilsMiniGame::_prefabNames.end(), skin),
                  FossilsMiniGame::_prefabNames.end())
            << skin;
    }

    // Water covers x 60 to 64, land x 80 to 99 and the paths x 10 to 49, so a cell with x of at
    // least 80 can only lie in the land enclosure.
    rig.Area("enclosures", 60, 60, 5, 5, movement::PathGroups::Enclosure, "water");
    rig.Area("enclosures", 80, 80, 20, 20, movement::PathGroups::Enclosure, "land");
    auto& intruders = rig.Game<ChaseIntruderMiniGame>();
    intruders.MiniGameInit();
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_GE(intruders.StepsMax(), 1);
    for (const auto& intruder : intruders.SpawnedEntities()) {
        EXPECT_GE(intruder->Spatial()->GetCell().X(), 80) << "never in the water enclosure";
        EXPECT_EQ(intruder->Renderer()->PrefabName(), ChaseIntruderMiniGame::IntruderPrefab);
        EXPECT_NE(intruder->GetModule<world::IAnimalDataProvider>(), nullptr) << "on the figures' layer";
    }
}

TEST(FriendVisitClickGamesTest, FifteenTapsFinishFiveFossilsAndSendOneHelp) {
    FriendVisitRig rig;
    rig.Area("paths", 10, 10, 40, 10, movement::PathGroups::ParkPaths);
    auto& game = rig.Game<FossilsMiniGame>();
    game.ToggleVisible(true);
    game.MiniGameInit();
    const auto fossils = game.SpawnedEntities();
    ASSERT_EQ(fossils.size(), 5u);
    // Drops what was played while the game was shown and set up, so the counts below belong to the
    // taps alone.
    rig.sounds.played.clear();

    // Holds the step count after each of the fifteen counted taps: the first two taps on a fossil
    // leave it as it is, the third adds one.
    std::vector<std::int32_t> bar;
    for (const auto& fossil : fossils) {
        for (int tap = 0; tap < 3; ++tap) {
            Tap(*fossil);
            bar.push_back(game.StepsCurrent());
        }
        Tap(*fossil, 2); // later taps before the end of the frame count nothing
    }
    EXPECT_EQ(bar, (std::vector<std::int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5}));
    EXPECT_TRUE(game.Finished());
    // Three taps on a fossil play the sound 1 + 1 + 2 = 4 times, which makes 20 for five fossils.
    // The two surplus taps on each add nothing, and the dust effect below follows the same count.
    EXPECT_EQ(std::count(rig.sounds.played.begin(), rig.sounds.played.end(), "broom_sweeping_34"), 20)
        << "once per tap, twice on each third";
    EXPECT_EQ(std::count(rig.sounds.played.begin(), rig.sounds.played.end(), "scoring_point"), 5);
    EXPECT_EQ(std::count(rig.effects.begin(), rig.effects.end(), "FossilDustParticleEffect"), 20);
    EXPECT_EQ(rig.popups, (std::vector<std::string>{FriendHelpedNotificationData::PopupType}));
    const auto sent = rig.Sent();
    // One help for the whole game, not one per fossil. Its invite_id "rb" is the relation id that
    // FriendJson builds from "r" and the friend's letter.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0],
        (nlohmann::json{
            {"command_name", "friendJobDone"}, {"invite_id", "rb"}, {"count", 1}, {"game_type", "fossils"}}));
    // The rig's wallet starts with 12 friend points, and the one help adds 1.
    EXPECT_EQ(rig.Points(), 13);

    // The finished fossils leave the park at the end of the frame.
    EXPECT_EQ(rig.parks.visited->EntityManager().GetEntitiesOfType(world::GameEntityTypes::PATHS()).size(),
              1u);
    // Nothing above has stepped the loop, so all the taps fell into one frame and the fossils are
    // still there. The short step below ends that frame.
    EXPECT_FALSE(fossils.front()->Disposed());
    rig.loop.Step(0.02f);
    for (const auto& fossil : fossils) {
        EXPECT_TRUE(fossil->Disposed());
    }
    EXPECT_TRUE(game.SpawnedEntities().empty());
}

TEST(FriendVisitClickGamesTest, AnIntruderKeepsItsTapsAndItsThirdTapChasesItAway) {
    FriendVisitRig rig;
    rig.Area("enclosures", 80, 80, 20, 20, movement::PathGroups::Enclosure, "land");
    auto& game = rig.Game<ChaseIntruderMiniGame>();
    game.MiniGameInit();
    auto intruder = game.SpawnedEntities().front();
    // A plain pointer into the intruder, valid because the shared pointer above keeps the entity
    // alive.
    auto* module = intruder->GetModule<ChaseIntruderModule>();
    ASSERT_NE(module, nullptr);

    Tap(*intruder, 2);
    EXPECT_EQ(rig.effects, (std::vector<std::string>{"FeatherParticleEffect", "FeatherParticleEffect"}));
    rig.loop.Step(1.0f); // left alone
    // Time alone does not reset the taps: after a pause of one second there are still two, so a
    // single further tap is enough.
    EXPECT_EQ(module->Clicked(), 2);
    EXPECT_EQ(game.StepsCurrent(), 0);

    // Emptied so that the lists below show the third tap alone: two dust clouds and two sweeps,
    // and no feather effect any more.
    rig.effects.clear();
    rig.sounds.played.clear();
    Tap(*intruder);
    EXPECT_EQ(game.StepsCurrent(), 1);
    EXPECT_EQ(rig.effects, (std::vector<std::string>{"DustCloudParticleEffect", "DustCloudParticleEffect"}));
    EXPECT_EQ(std::count(rig.sounds.played.begin(), rig.sounds.played.end(), "broom_sweeping_34"), 2);
    EXPECT_TRUE(rig.Sent().empty()) << "four intruders are left";
}

TEST(FriendVisitPaidCompletionTest, PayingFinishesEveryStepRemovesTheObjectsAndSendsNoJobDone) {
    FriendVisitRig rig;
    rig.Area("paths", 10, 10, 40, 10, movement::PathGroups::ParkPaths);
    auto& game = rig.Game<FossilsMiniGame>();
    game.MiniGameInit();
    const auto fossils = game.SpawnedEntities();
    // Three taps dig out one fossil before the payment, so paying has to complete a game that is
    // already part done, without going past StepsMax.
    Tap(*fossils.front(), 3);

    std::shared_ptr<kernel::INotificationData> confirmation;
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        // Keeps the first popup only. Paying brings up the help popup later, and that must not
        // replace the confirmation whose button is pressed below.
        if (confirmation == nullptr) {
            confirmation = m.Data();
        }
    });
    game.AccelerateOnClick();
    ASSERT_NE(confirmation, nullptr) << "the price is confirmed first";
    // Points into the data that confirmation owns, so it stays valid while that shared pointer is
    // held.
    auto* standard = dynamic_cast<kernel::StandardNotificationData*>(confirmation.get());
    ASSERT_NE(standard, nullptr);
    ASSERT_FALSE(standard->Config.NotificationButtons.empty());
    EXPECT_FALSE(game.Finished());

    struct Popup : kernel::INotification {
        void Close() override { ++closed; }
        int closed = 0;
    } popup;
    // This press is what pays: asking for the completion above only opened the confirmation and
    // left the game unfinished.
    standard->Config.NotificationButtons.front().OnClick(popup);
    EXPECT_TRUE(game.Finished());
    EXPECT_EQ(game.StepsCurrent(), game.StepsMax());
    rig.loop.Step(0.02f); // the fossil dug out before leaves at the end of its frame
    for (const auto& fossil : fossils) {
        EXPECT_TRUE(fossil->Disposed()) << "no object stays in the park";
    }
    // CommandNames() flushes the batch first. The paid way sends this one command in place of the
    // friendJobDone that a game played to its end sends, yet it earns the same single point.
    EXPECT_EQ(rig.CommandNames(), (std::vector<std::string>{"completeFriendJobs"}));
    EXPECT_EQ(std::count(rig.popups.begin(), rig.popups.end(), FriendHelpedNotificationData::PopupType), 1);
    EXPECT_EQ(rig.Points(), 13);
}

} // namespace
} // namespace mirelon::social
