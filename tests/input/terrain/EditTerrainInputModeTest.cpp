/*
 * Paints terrain through a real editor, wallet and batch manager, and checks the map, the price,
 * the fuel and the command that is sent. The fixture starts an editor on a map of grass with 100
 * fuel; Paint picks a kind and moves the touch over cells, and the editor changes whole blocks of
 * two by two cells. A confirm raises a popup, and pressing its button makes the editor ask Stopper
 * to end it, which calls back into the same editor. A paid edit waits in the lazy batch until that
 * is executed. Two further tests check the static rules without the fixture.
 */
#include "input/terrain/EditTerrainInputMode.h"

#include "kernel/messages/PopupMessages.h"
#include "park/land/TerrainFixture.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkHolder.h"
#include "platform/codec/Codec.h"
#include "server/account/IStatistics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/FakeServiceLocator.h"
#include "support/PopupRequests.h"
#include "support/RecordedStatistics.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using json = nlohmann::json;
using world::NotPlaceableReason;

// Prices chosen so that the fuel examples read as in the rules: grass (the base) 10, sand 20,
// water 40.
const json Templates = json::array({
    {{"_id", "terrain_grass"}, {"price", {{"price", 10}}}, {"is_water", false}},
    {{"_id", "terrain_sand"}, {"price", {{"price", 20}}}, {"is_water", false}},
    {{"_id", "terrain_water"}, {"price", {{"price", 40}}}, {"is_water", true}},
});

// Stands in for the input manager and closes the loop the editor depends on: a stop asked for by
// the editor comes back to it as CommitInternal or CancelInternal. An editor must therefore cope
// with a second CommitInternal after the player has said yes.
class Stopper : public kernel::IInputManager {
public:
    kernel::IInputMode* GetCurrentInputMode() override { return mode; }
    void StopInputMode(kernel::InputModeStop stop) override {
        // Recorded before the null check, so a stop that finds no mode is still counted and a
        // repeated request shows up in the list.
        stops.push_back(stop);
        if (mode == nullptr) {
            return;
        }
        if (stop == kernel::InputModeStop::Commit) {
            mode->CommitInternal();
        } else {
            mode->CancelInternal();
        }
        // Cleared only after the callback, so GetCurrentInputMode still returns the editor while
        // it commits or cancels. Later stops then no longer reach it.
        mode = nullptr;
    }
    EditTerrainInputMode* mode = nullptr;
    std::vector<kernel::InputModeStop> stops;
};

using NoStats = mirelon::testing::RecordedStatistics;

// Members are built in declaration order, and Services() hands out the addresses of the wallet,
// holder and stopper. The editor must stay below them, so that they exist before it and are
// destroyed after it.
class EditTerrainTest : public ::testing::Test, protected park::testing::TerrainMap {
protected:
    EditTerrainTest() {
        terrain.OnTemplates(platform::json::Read<std::vector<park::VOTerrainTemplate>>(Templates));
        SetPark();
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        Fuel(100);
        holder.SetCurrentVoPark(park);
        holder.AddVOPark(park);
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) {
                texts.push_back(m.Text + "@" + m.At.ToString());
            }));
        // Subscribed before editor.Start(), or the first true in shown would be missed.
        tokens.push_back(bus.Subscribe<EditTerrainModeStartetMessage>(
            [this](const EditTerrainModeStartetMessage& m) { shown.push_back(m.Show); }));
        stopper.mode = &editor;
        editor.Start();
    }
    // Replaces the balance, it does not add to it: Fuel(10) after Fuel(100) leaves 10.
    void Fuel(std::int64_t fuel) { wallet.OnUserDataReceived(server::Balance(0, 0, 0, 0, 0, fuel)); }
    void Paint(const char* kind, std::vector<std::pair<int, int>> cells) {
        // Selecting the active kind again deselects it, so the kind is set only when it differs.
        // Without this check a second Paint("terrain_sand") in a row would paint nothing.
        if (editor.ActiveTerrain() == nullptr || editor.ActiveTerrain()->Id().ToString() != kind) {
            editor.SetActiveTerrain(kind);
        }
        for (const auto& [x, y] : cells) {
            editor.SetCurrentCell(world::Cell::GetCell(x, y));
        }
    }
    // The wallet fills two roles, reading the balance and taking the payment, so a price check and
    // the payment see the same fuel.
    EditTerrainServices Services() {
        EditTerrainServices s;
        s.Bus = &bus;
        s.Terrain = &terrain;
        s.Extensions = &extensions;
        s.Balance = &wallet;
        s.Payments = &wallet;
        s.Input = &stopper;
        s.Parks = &holder;
        return s;
    }
    // Presses the confirm button of the last popup.
    void Confirm() {
        ASSERT_FALSE(popups.empty());
        const ::mirelon::testing::RequestedPopup& offer = popups.back();
        // The popup must be a payment question with exactly one button. A failed ASSERT leaves
        // only this helper, not the test that called it, so the test's later checks still run.
        ASSERT_NE(dynamic_cast<server::PaymentNotificationData*>(offer.data.get()), nullptr);
        ASSERT_EQ(offer.data->Config.NotificationButtons.size(), 1u);
        ::mirelon::testing::ClosingPopup view;
        offer.Press(view);
    }

    ::mirelon::testing::FakeServiceLocator locator;
    ::mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    NoStats stats;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    park::VOParkHolder holder;
    Stopper stopper;
    EditTerrainInputMode editor{Services()};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    ::mirelon::testing::PopupRequests popups{bus};
    std::vector<std::string> texts;
    std::vector<bool> shown;
};

TEST(EditTerrainRulesTest, BlockOriginsRoundDownToEven) {
    struct Case {
        int x, y, bx, by;
    };
    // The negative rows tell rounding down from cutting off: -3 must give -4, where -3 / 2 * 2 in
    // C++ gives -2, and -1 must give -2, not 0.
    const std::vector<Case> cases = {
        {3, 5, 2, 4}, {2, 4, 2, 4}, {0, 0, 0, 0}, {-3, 5, -4, 4}, {-1, -2, -2, -2}};
    for (const Case& c : cases) {
        const world::Cell origin = EditTerrainInputMode::BlockOrigin(world::Cell::GetCell(c.x, c.y));
        EXPECT_EQ(origin.X(), c.bx) << c.x << "," << c.y;
        EXPECT_EQ(origin.Y(), c.by) << c.x << "," << c.y;
    }
}

TEST(EditTerrainRulesTest, ObjectsRefuseTheTerrainTheyCannotStandOn) {
    struct Case {
        bool waterPlaceable, groundPlaceable, paintingWater;
        const NotPlaceableReason* reason;
    };
    const NotPlaceableReason& ground = NotPlaceableReason::GroundTerrainNeeded();
    const NotPlaceableReason& water = NotPlaceableReason::WaterTerrainNeeded();
    // All eight combinations of the three flags; a null reason means the object may stay. An
    // object that can stand on both kinds is never refused, and one that can stand on neither gets
    // a reason that depends on the paint.
    const std::vector<Case> cases = {
        {true, true, true, nullptr},   {true, true, false, nullptr},  {true, false, true, nullptr},
        {true, false, false, &ground}, {false, true, true, &ground},  {false, true, false, nullptr},
        {false, false, true, &ground}, {false, false, false, &water},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.waterPlaceable << c.groundPlaceable << c.paintingWater);
        const auto refusal =
            EditTerrainInputMode::TerrainRefusal(c.waterPlaceable, c.groundPlaceable, c.paintingWater);
        ASSERT_EQ(refusal.has_value(), c.reason != nullptr);
        if (refusal) {
            EXPECT_TRUE(*refusal == *c.reason);
        }
    }
}

TEST_F(EditTerrainTest, ATouchPaintsItsWholeBlockOfUnlockedCellsOnly) {
    // Cell (3, 25) belongs to the block that starts at (2, 24), so its four cells turn to sand.
    // The next block, from x 4, stays grass.
    Paint("terrain_sand", {{3, 25}, {3, 18}});
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 24}, {3, 24}, {2, 25}, {3, 25}}) {
        EXPECT_EQ(IdAt(x, y), "terrain_sand") << x << "," << y;
    }
    EXPECT_EQ(IdAt(4, 24), "terrain_grass");
    EXPECT_EQ(IdAt(2, 18), "terrain_grass"); // y 18 lies outside the owned area
    // The price is per block, not per cell: one sand block costs 20, not 80. The grass it replaces
    // is not deducted either, and the refused block adds nothing.
    EXPECT_EQ(editor.GetPriceAmount(), 20);
    EXPECT_EQ(editor.TerrainDic(), (std::map<std::string, std::int32_t>{{"terrain_sand", 1}}));
}

TEST_F(EditTerrainTest, PaintingABlockBackCostsNothing) {
    Paint("terrain_water", {{10, 30}, {12, 30}});
    ASSERT_EQ(editor.GetPriceAmount(), 80);
    Paint("terrain_grass", {{10, 30}});
    EXPECT_EQ(IdAt(10, 30), "terrain_grass");
    // Two water blocks cost 40 + 40 = 80. A block back at its first terrain leaves the bill
    // entirely, so 40 remains and not 40 plus 10 for the grass.
    EXPECT_EQ(editor.GetPriceAmount(), 40);
    EXPECT_EQ(editor.TerrainDic(), (std::map<std::string, std::int32_t>{{"terrain_water", 1}}));
}

TEST_F(EditTerrainTest, FuelReachedExactlyStillPaintsAndTheNextBlockIsRefusedWithAReason) {
    Paint("terrain_sand", {{0, 30}, {2, 30}, {4, 30}});
    ASSERT_EQ(editor.GetPriceAmount(), 60);
    // Three sand blocks make 60 and this water block brings the sum to 100, equal to the fuel, so
    // the limit is inclusive. The next water block would need 140.
    Paint("terrain_water", {{6, 30}});
    EXPECT_EQ(IdAt(6, 30), "terrain_water");
    EXPECT_EQ(editor.GetPriceAmount(), 100);
    EXPECT_TRUE(editor.Reasons().empty()); // the edit is affordable

    Paint("terrain_water", {{8, 30}});
    EXPECT_EQ(IdAt(8, 30), "terrain_grass");
    ASSERT_EQ(editor.Reasons().size(), 1u);
    EXPECT_TRUE(editor.Reasons()[0] == NotPlaceableReason::NotEnoughFuel());

    // Lifting the finger shows the collected reason as a text at that cell and then empties the
    // list, so the next touch starts without old reasons.
    editor.SetDown(false, world::Cell::GetCell(8, 30), false, false);
    EXPECT_EQ(texts, std::vector<std::string>{std::string(NotPlaceableReason::NotEnoughFuel().Display()) +
                                              "@" + world::Cell::GetCell(8, 30).ToString()});
    EXPECT_TRUE(editor.Reasons().empty());
}

TEST_F(EditTerrainTest, ACheaperTerrainOverAnEditedBlockNeedsNoFuelLeft) {
    Fuel(40);
    Paint("terrain_water", {{20, 40}});
    ASSERT_EQ(editor.GetPriceAmount(), 40);
    // All 40 fuel is bound up in the water block, yet sand is accepted because the total falls
    // from 40 to 20. The check has to use the new total, not the fuel left over.
    Paint("terrain_sand", {{20, 40}});
    EXPECT_EQ(IdAt(21, 41), "terrain_sand");
    EXPECT_EQ(editor.GetPriceAmount(), 20);
    // A block not edited before is not cheaper than what it had.
    Paint("terrain_sand", {{30, 40}});
    EXPECT_EQ(IdAt(30, 40), "terrain_sand");
    Paint("terrain_water", {{32, 40}});
    EXPECT_EQ(IdAt(32, 40), "terrain_grass");
}

TEST_F(EditTerrainTest, CameraModeAndNoSelectionPaintNothing) {
    editor.ToggleCameraMode();
    // Paint still selects sand here; only the painting is held back. The selection outlives the
    // camera mode, which is why choosing sand once more below deselects it.
    Paint("terrain_sand", {{10, 30}});
    EXPECT_EQ(IdAt(10, 30), "terrain_grass");
    editor.ToggleCameraMode();
    editor.SetActiveTerrain("terrain_sand"); // selected twice: deselected
    EXPECT_EQ(editor.ActiveTerrain(), nullptr);
    editor.SetCurrentCell(world::Cell::GetCell(10, 30));
    EXPECT_EQ(IdAt(10, 30), "terrain_grass");
}

TEST_F(EditTerrainTest, ConfirmingWithoutPaintingEndsTheEditorThroughTheUndo) {
    // With nothing to pay the editor skips the question and ends at once. The two values in shown
    // come from its start and its end.
    editor.CommitInternal();
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
}

// The confirm's command, taken before the confirm: it neither asks, nor pays, nor undoes a block.
TEST_F(EditTerrainTest, TheEditsCommandComesWithoutAskingOrPaying) {
    EXPECT_EQ(editor.EditCommand(), nullptr) << "nothing painted yet";
    Paint("terrain_sand", {{10, 30}});
    Paint("terrain_water", {{12, 32}});
    const std::shared_ptr<park::ChangeTerrainCommand> command = editor.EditCommand();
    ASSERT_NE(command, nullptr);
    // The amount counts blocks: one sand and one water make 2, not eight cells.
    EXPECT_EQ(command->ChangedAmount(), 2);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Fuel), 100);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_EQ(IdAt(12, 32), "terrain_water");
}

TEST_F(EditTerrainTest, CancellingPutsEveryBlockBack) {
    Paint("terrain_sand", {{10, 30}});
    // The block at (10, 30) is painted twice, so the undo must go back to the grass from before
    // the edit and not to the sand in between.
    Paint("terrain_water", {{10, 30}, {12, 32}});
    stopper.StopInputMode(kernel::InputModeStop::Cancel);
    EXPECT_EQ(IdAt(10, 30), "terrain_grass");
    EXPECT_EQ(IdAt(13, 33), "terrain_grass");
    EXPECT_EQ(shown.back(), false);
}

TEST_F(EditTerrainTest, AConfirmedEditPaysFuelAndSendsOnlyTheChangedKinds) {
    // Start from a park with rock-free sand at map (60, 60) and water at map (70, 70).
    const auto rect = [](std::uint8_t x, std::uint8_t y) {
        return platform::codec::Base64Encode(
            std::string{0, 1, 0, 0, 0, static_cast<char>(x), 0, static_cast<char>(y), 0, 2, 2});
    };
    SetPark({{"terrain_sand", rect(60, 60)}, {"terrain_water", rect(70, 70)}});
    holder.SetCurrentVoPark(park);
    holder.AddVOPark(park);
    EditTerrainInputMode fresh(Services());
    // The fixture's editor was started on the earlier park. The stopper must point at the new one,
    // or the stop after the confirm would reach the wrong editor.
    stopper.mode = &fresh;
    fresh.Start();
    // Water (map 70, 70 = grid 50, 50) painted over by grass; a new sand block; a block painted
    // and painted back.
    fresh.SetActiveTerrain("terrain_grass");
    fresh.SetCurrentCell(world::Cell::GetCell(50, 50));
    fresh.SetActiveTerrain("terrain_sand");
    fresh.SetCurrentCell(world::Cell::GetCell(10, 30));
    fresh.SetCurrentCell(world::Cell::GetCell(14, 30));
    fresh.SetActiveTerrain("terrain_grass");
    fresh.SetCurrentCell(world::Cell::GetCell(14, 30));
    // 10 for the grass over water plus 20 for the sand block. The block at (14, 30) ended as it
    // began and costs nothing.
    ASSERT_EQ(fresh.GetPriceAmount(), 30);

    // The first call raises the question. The press then pays and stops with Commit, and Stopper
    // calls CommitInternal again, which must not ask or pay a second time.
    fresh.CommitInternal();
    Confirm();
    EXPECT_EQ(stopper.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Commit});
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Fuel), 70);
    EXPECT_EQ(stats.GetStatValue("type_terrain_edited"), 2);
    EXPECT_EQ(stats.GetStatValue("terrain_sand_terrain_edited"), 1);
    EXPECT_EQ(stats.GetStatValue("terrain_grass_terrain_edited"), 1);
    EXPECT_EQ(IdAt(10, 30), "terrain_sand"); // the commit keeps the painting

    // The command only waits in the lazy batch until now; the fake service receives nothing before
    // Execute.
    batches.LazyBatch().Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    const json payload = json::parse(service.sent[0].texts[0]);
    EXPECT_EQ(payload["command_name"], "changeTerrain");
    EXPECT_EQ(payload["price_payed"], 30);
    EXPECT_EQ(payload["price"]["price"], 30);
    EXPECT_EQ(payload["price"]["Currency"], "fuel");
    // The counts include grass, although the terrain object below has no entry for it: there only
    // sand and water changed.
    EXPECT_EQ(payload["changed_terrain"], (json{{"terrain_grass", 1}, {"terrain_sand", 1}}));
    // Sand gained a block; water vanished and is cleared; nothing else is sent.
    ASSERT_EQ(payload["terrain"].size(), 2u);
    EXPECT_EQ(payload["terrain"]["terrain_water"], "");
    EXPECT_NE(payload["terrain"]["terrain_sand"], rect(60, 60));
    EXPECT_EQ(park->Terrain().count("terrain_water"), 0u);
    // The park record holds raw bytes while the payload carries Base64, so the payload is decoded
    // before the two are compared. This shows that the local record matches what was sent.
    EXPECT_EQ(park->Terrain().at("terrain_sand").Data,
              *platform::codec::Base64Decode(payload["terrain"]["terrain_sand"].get<std::string>()));
}

TEST_F(EditTerrainTest, TheGroundPanelsConfirmAsksOnceAndPaysOnce) {
    // The panel asks while the editor is current; the switchboard then commits it once more.
    Paint("terrain_water", {{10, 30}});
    // This is the panel's own way in, and the confirm leads back through Stopper to
    // CommitInternal. One water block must take 40 from 100 just once and queue one command.
    editor.ForwardCommitInternal();
    ASSERT_EQ(popups.size(), 1u);
    Confirm();
    EXPECT_EQ(popups.size(), 1u) << "the switchboard's commit asked again, and a yes would pay again";
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Fuel), 60);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
    EXPECT_EQ(IdAt(10, 30), "terrain_water");
}

TEST_F(EditTerrainTest, AnEditTheWalletCannotPayAnyMoreIsUndone) {
    Paint("terrain_water", {{10, 30}});
    editor.CommitInternal();
    // The question was raised with 100 fuel for a price of 40. The balance is checked again at the
    // press, so 10 fuel turns the yes into a Cancel: the block goes back, and the 10 stays
    // untouched.
    Fuel(10); // spent elsewhere while the question was open
    Confirm();
    EXPECT_EQ(stopper.stops, std::vector<kernel::InputModeStop>{kernel::InputModeStop::Cancel});
    EXPECT_EQ(IdAt(10, 30), "terrain_grass");
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_EQ(wallet.Balance().GetBalance(server::Currency::Fuel), 10);
}

} // namespace
} // namespace mirelon::input
