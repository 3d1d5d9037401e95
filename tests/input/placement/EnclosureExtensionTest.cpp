/*
 * Tests the input mode that adds 4 by 4 pieces to an enclosure or takes them away, using fakes for
 * the wallet, the popups and the extension service. The fixture starts the mode through a
 * PlacementModeRunner, moves the pointer by injecting cells and ends the mode through the
 * switchboard. While the mode runs, the enclosure's own occupied cells show the preview, so the
 * tests read the shape directly from the entity. Cancelling or failing to pay must bring back the
 * recorded shape, while a successful commit passes the previewed one to the service.
 */
#include "input/modes/InputManager.h"
#include "input/placement/EnclosureExtensionInputMode.h"
#include "input/placement/EnclosureExtensionSeams.h"
#include "input/placement/PlacementKit.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/PlacementModeRunner.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/loop/FrameLoop.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/EntityMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using testing::At;
using testing::KitPlaceable;

// Turns cells into an ordered set of coordinate pairs, so two shapes compare equal whatever order
// their cells are visited in.
std::set<std::pair<int, int>> Cells(const CellSet& cells) {
    std::set<std::pair<int, int>> out;
    for (const Cell c : cells) {
        out.insert({c.X(), c.Y()});
    }
    return out;
}

struct EnclosureData : world::GameEntityModule, world::IEnclosureDataProvider {
    std::string EnclosureType() const override { return "grass"; }
};

// Writes each call down as text, including how many cells the enclosure occupies at that moment.
// This lets a test see that the shape had already changed when the service was called.
struct Extensions : IEnclosureExtensions {
    server::VOPrice ExtensionPrice(const world::GameEntity&) const override { return price; }
    std::int32_t ExtensionSellPrice(const world::GameEntity&) const override { return 30; }
    bool MayRemoveEnclosureExtension(world::GameEntity&) override { return mayRemove; }
    std::optional<EnclosureCapacity> Capacity(const world::GameEntity&) const override {
        return std::nullopt;
    }
    void ExtendEnclosure(world::GameEntity& enclosure, const server::VOPrice&, Cell cell) override {
        calls.push_back("extend at " + std::to_string(cell.X()) + "," + std::to_string(cell.Y()) + " with " +
                        std::to_string(enclosure.Spatial()->OccupiedCells().Count()) + " cells");
    }
    void RemoveEnclosureExtension(world::GameEntity& enclosure, Cell cell, const CellSet& removed) override {
        calls.push_back("remove at " + std::to_string(cell.X()) + "," + std::to_string(cell.Y()) + " " +
                        std::to_string(removed.Count()) + " leaving " +
                        std::to_string(enclosure.Spatial()->OccupiedCells().Count()));
    }
    server::VOPrice price{200, server::Currency::Default};
    bool mayRemove = true;
    std::vector<std::string> calls;
};

// A price is affordable up to and including the coins held: with a price of 200, 200 coins pass
// and 199 fail. Paying does not lower the coins, so a test sets them itself.
struct Wallet : server::IBalanceProvider {
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance) override {}
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price, std::uint32_t) override {
        return price.Price() <= coins ? server::PaymentFailure::None : server::PaymentFailure::Balance;
    }
    std::int64_t Pay(const server::IBasePrice&, std::uint32_t) override { return 0; }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance;
    std::uint32_t coins = 1000;
};

struct Popups : IPlacementPopups {
    void ShowPremiumBuy(PremiumBuyPopup) override {}
    void ShowInsufficientCurrency(InsufficientCurrencyPopup popup) override {
        shortage.push_back(popup.Title);
    }
    std::vector<std::string> shortage;
};

class ExtensionTest : public ::testing::Test {
protected:
    // An enclosure at (20, 32) of 8 × 8 cells.
    ExtensionTest() : enclosure(testing::KitObject(At(20, 32), 8, 8)) {
        enclosure->AddModule(std::make_shared<EnclosureData>());
        // Deformed entities and shown cells share one counter, so an unchanged count means that
        // neither kind of message was sent.
        tokens.push_back(bus.Subscribe<world::EntityDeformedMessage>(
            [this](const world::EntityDeformedMessage&) { ++published; }));
        tokens.push_back(bus.Subscribe<ShowCellsMessage>([this](const ShowCellsMessage&) { ++published; }));
        tokens.push_back(
            bus.Subscribe<SetPlacementButtonActiveMessage>([this](const SetPlacementButtonActiveMessage& m) {
                // Button states are kept in order of arrival, and tests read the last one as the
                // current state.
                buttons.push_back(static_cast<int>(m.Types));
            }));
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) { texts.push_back(m.Text); }));
    }

    EnclosureExtensionServices Services() {
        EnclosureExtensionServices services;
        services.Move.Bus = &bus;
        services.Move.Input = &input;
        services.Move.Loop = &loop;
        services.Extensions = &extensions;
        services.MakePiecePlaceable = [this](world::GameEntity&, const std::string&) {
            auto placeable = std::make_shared<KitPlaceable>();
            // The set is copied when a piece is made, so a test fills blocked before it calls Run;
            // later changes do not reach that piece.
            placeable->blocked = blocked;
            return placeable;
        };
        services.Runner = &runner;
        services.Balance = &wallet;
        services.Popups = &popups;
        return services;
    }

    // Starts the mode and gives the runner a frame of zero length, so that the mode is active
    // before Current looks for it. The optional previous cell decides where the first piece goes.
    EnclosureExtensionInputMode& Run(bool removal, std::optional<Cell> previous = std::nullopt) {
        runner.Start(std::make_unique<EnclosureExtensionInputMode>(enclosure, previous, removal, Services()));
        loop.Step(0.0f);
        return Current();
    }
    // Casting to a reference throws if another kind of mode is active, which fails the test at
    // that point. Ask again after a commit or a toggle instead of keeping the reference, since the
    // mode may have been replaced.
    EnclosureExtensionInputMode& Current() {
        return dynamic_cast<EnclosureExtensionInputMode&>(*input.GetCurrentInputMode());
    }
    // The mode's entity is the movable piece; the enclosure it belongs to is read through Shape.
    Cell Piece() { return Current().Entity()->Spatial()->GetCell(); }
    std::set<std::pair<int, int>> Shape() { return Cells(enclosure->Spatial()->OccupiedCells()); }

    platform::FrameLoop loop;
    kernel::MessageBus bus;
    InputManager input;
    Extensions extensions;
    Wallet wallet;
    Popups popups;
    world::GameEntityPtr enclosure;
    std::set<std::pair<int, int>> blocked;
    int published = 0;
    std::vector<int> buttons;
    std::vector<std::string> texts;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    // Declared last because it refers to the input and the loop: it is built after them and
    // destroyed before them.
    PlacementModeRunner runner{input, loop};
};

TEST_F(ExtensionTest, CandidatesBorderTheEnclosureOnItsGrid) {
    const EnclosureExtensionInputMode& mode = Run(false);
    const CellSet& candidates = mode.ValidExtensionCells();
    // Above (24, 40), right of (28, 35), left of (19, 35), below (22, 31).
    for (const Cell expected : {At(24, 40), At(28, 32), At(16, 32), At(20, 28)}) {
        EXPECT_TRUE(candidates.Contains(expected)) << expected.X() << "," << expected.Y();
    }
    // A side of 8 cells has room for two pieces of 4, and four sides make 2 × 4 = 8. Places that
    // touch the enclosure only at a corner are not among them.
    EXPECT_EQ(candidates.Count(), 8);
    // Each coordinate drops to the grid line at or below it, in steps of four: 19 becomes 16 and
    // 35 becomes 32.
    EXPECT_EQ(mode.Aligned(At(19, 35)), At(16, 32));
    // The order is part of the check: up, right, down, left, each one piece of four cells away.
    EXPECT_EQ(EnclosureExtensionInputMode::GetNeighbours(At(8, 8)),
              (std::vector<Cell>{At(8, 12), At(12, 8), At(8, 4), At(4, 8)}));
}

TEST_F(ExtensionTest, RemovalOffersThePieceCornersOfTheEnclosure) {
    const EnclosureExtensionInputMode& mode = Run(true);
    // The 64 cells split into four pieces of 16, each named by its lowest corner.
    EXPECT_EQ(Cells(mode.ValidExtensionCells()),
              (std::set<std::pair<int, int>>{{20, 32}, {24, 32}, {20, 36}, {24, 36}}));
}

TEST_F(ExtensionTest, ThePieceSnapsToTheNearestCandidateAndPreviewsTheShape) {
    Run(false, At(24, 44));
    EXPECT_EQ(Piece(), At(24, 40)); // the candidate nearest the previous piece
    // The 64 cells of the enclosure plus the 16 of the piece. The cell checked next, (27, 43), is
    // the far corner of a piece at (24, 40).
    EXPECT_EQ(Shape().size(), 80u);
    EXPECT_TRUE(Shape().contains({27, 43}));

    // Cell (29, 33) lies inside the candidate that covers 28 to 31 and 32 to 35, so the piece
    // jumps there. The old piece's cells must leave the shape, or previews would pile up.
    input.InjectCurrentCell(At(29, 33));
    EXPECT_EQ(Piece(), At(28, 32));
    EXPECT_TRUE(Shape().contains({31, 35}));
    EXPECT_FALSE(Shape().contains({27, 43}));
    // Within the area of the same candidate nothing is published.
    const int before = published;
    input.InjectCurrentCell(At(30, 34));
    input.InjectCurrentCell(At(31, 35));
    EXPECT_EQ(published, before);

    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_EQ(Shape(), Cells(CellSet(20, 32, 8, 8)));
}

TEST_F(ExtensionTest, APaidExtensionGoesOnWithTheNextPiece) {
    Run(false, At(24, 44));
    input.StopInputMode(InputModeStop::Commit);
    // The cell passed on lies one step inside the piece, (24 + 1, 40 + 1), and the count of 80
    // shows that the preview was still in place during the call.
    EXPECT_EQ(extensions.calls, (std::vector<std::string>{"extend at 25,41 with 80 cells"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"-200"}));
    // The next mode records the enclosure as it now stands.
    loop.Step(0.0f);
    // Cell (24, 44) borders the new piece and not the original enclosure, so it is a candidate
    // only if the next mode started from the extended shape.
    EXPECT_EQ(Current().ValidExtensionCells().Contains(At(24, 44)), true);
    EXPECT_FALSE(Current().RemovalMode());
}

TEST_F(ExtensionTest, AnExtensionThePlayerCannotPayLeavesTheRecordedShape) {
    // One coin short of the price of 200.
    wallet.coins = 199;
    Run(false, At(24, 44));
    input.StopInputMode(InputModeStop::Commit);
    EXPECT_TRUE(extensions.calls.empty());
    EXPECT_EQ(popups.shortage, (std::vector<std::string>{"purchase_error_balance_default_title"}));
    EXPECT_EQ(Shape(), Cells(CellSet(20, 32, 8, 8)));
    // No further piece is offered after a failed payment, unlike after a paid one.
    EXPECT_TRUE(input.IsDefaultInputMode());
}

TEST_F(ExtensionTest, ABlockedCandidateIsSkippedAndCannotBeConfirmed) {
    // Blocking one cell of the piece is enough to rule out the whole candidate.
    blocked = {{24, 40}};
    Run(false, At(24, 44));
    EXPECT_NE(Piece(), At(24, 40));
    // The first piece avoids the blocked place, but the pointer may still move there; it is the
    // confirmation that refuses.
    input.InjectCurrentCell(At(25, 41));
    EXPECT_EQ(Piece(), At(24, 40));
    EXPECT_EQ(buttons.back(), 6);
    // Starts as true, so the false expected below can only come from the callback having been
    // called.
    bool confirmed = true;
    Current().ConfirmPlacement([&](bool ok) { confirmed = ok; });
    EXPECT_FALSE(confirmed);
}

TEST_F(ExtensionTest, RemovalKeepsConfirmOffWhileTheShapeWouldFallApart) {
    Run(true, At(24, 36));
    EXPECT_EQ(buttons.back(), 3);
    // Marks the current piece as one whose removal would split the enclosure. The mark applies to
    // this piece and is gone once another is chosen.
    Current().SetInvalidIntegrity();
    EXPECT_EQ(buttons.back(), 2);
    bool confirmed = true;
    Current().ConfirmPlacement([&](bool ok) { confirmed = ok; });
    EXPECT_FALSE(confirmed);
    // Another piece is judged afresh.
    input.InjectCurrentCell(At(21, 33));
    EXPECT_EQ(buttons.back(), 3);

    // This does not stop the removal already under way; it keeps a next one from being offered, so
    // the commit ends in the default mode.
    extensions.mayRemove = false;
    input.StopInputMode(InputModeStop::Commit);
    // Taking 16 of the 64 cells leaves 48, and the smaller shape is already in place when the
    // service is called. Here the cell is the piece's corner itself.
    EXPECT_EQ(extensions.calls, (std::vector<std::string>{"remove at 20,32 16 leaving 48"}));
    EXPECT_TRUE(input.IsDefaultInputMode());
}

TEST_F(ExtensionTest, TheToggleSwitchesModesOnlyWhenAPieceMayGo) {
    Run(false);
    // No frame is stepped between the toggles, so each switch has to take effect at once.
    Current().ToggleMode();
    EXPECT_TRUE(Current().RemovalMode());
    Current().ToggleMode();
    EXPECT_FALSE(Current().RemovalMode());
    // With no piece allowed to go, the toggle ends the extension altogether instead of staying in
    // it, and the preview is taken back to the original 64 cells.
    extensions.mayRemove = false;
    Current().ToggleMode();
    EXPECT_TRUE(input.IsDefaultInputMode());
    EXPECT_EQ(Shape(), Cells(CellSet(20, 32, 8, 8)));
}

} // namespace
} // namespace mirelon::input
