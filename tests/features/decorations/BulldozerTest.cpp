#include "features/decorations/BulldozerInputMode.h"
#include "input/modes/InputManager.h"
#include "input/placement/PlacementMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/PlacementFakes.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/assets/Asset.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IBasePrice.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using world::Cell;

Cell At(std::int32_t x, std::int32_t y) {
    return Cell::GetCell(x, y);
}

// Fuel only; every other price is refused.
class FuelWallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        // The whole group is priced at once: four objects at 1 fuel each against a balance of 3
        // are refused, against 4 they pass.
        return balance.BalanceFuel() >= price.Price() * amount ? server::PaymentFailure::None
                                                               : server::PaymentFailure::Balance;
    }
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        // Deducts without checking, so the balance would go negative if HasSufficientBalance were
        // not asked first.
        const std::int64_t total = price.Price() * amount;
        balance.BalanceFuel(balance.BalanceFuel() - total);
        return total;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        // Only counted; no popup is built, and the refused commit is recognised by this number.
        ++alerts;
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

    server::Balance balance{0, 0, 0, 0, 0, 10};
    int alerts = 0;
};

// Every cell is unlocked but the listed ones.
struct Land {
    // Pairs of x and y. Mode() hands out a check that looks here at every call, so a test may lock
    // cells at any time before the mode asks.
    std::set<std::pair<std::int32_t, std::int32_t>> locked;
};

// Reports every occupied cell as questionable, so that only the mode's own rule decides.
class Placeable : public world::GameEntityModule, public world::IPlaceableModule {
public:
    std::vector<Cell> GetInvalidCells(std::vector<world::NotPlaceableReason>& reasons) override {
        // Replaces whatever the list held with a single reason, even when the object stands on
        // free ground. The mode has to sort out which of these cells really are blocked.
        reasons.assign(1, world::NotPlaceableReason::PlaceOccupied());
        const auto& cells = Owner()->Spatial()->OccupiedCells();
        return {cells.begin(), cells.end()};
    }
    world::CellSet GetOccupiedCells() const override { return Owner()->Spatial()->OccupiedCells(); }
    // Null means that nothing is invalid, so all occupied cells come back; otherwise the listed
    // ones are left out.
    std::vector<Cell> GetValidCells(const std::vector<Cell>* invalid) const override {
        std::vector<Cell> valid;
        for (const Cell& cell : Owner()->Spatial()->OccupiedCells()) {
            if (invalid == nullptr || std::find(invalid->begin(), invalid->end(), cell) == invalid->end()) {
                valid.push_back(cell);
            }
        }
        return valid;
    }
    bool AnyInvalidCellsAt(Cell, bool) override { return false; }
    void HighlightEntities() override {}
    // Lets a test see that leaving move mode cancels each object's placement exactly once.
    void PlacementCanceled() override { ++cancels; }
    void PlacementCommit() override {}
    Cell PlacementStartCell() const override { return {}; }
    void SetPlacementStartCell(Cell) override {}
    std::int32_t PlacementStartRotation() const override { return 0; }
    void SetPlacementStartRotation(std::int32_t) override {}
    // Answers at once and inside the call, so a commit finishes before the test's next line.
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override { confirmed(true); }
    bool MayStartPlacement() override { return true; }
    int cancels = 0;
};

// Stacks the warehouse hands back, one per product.
class Returns : public park::IWarehouseReturns {
public:
    const server::IProduct* GetProductByObjectTemplateId(const std::string& templateId,
                                                         const std::optional<std::string>&) const override {
        // Only the plain bench gets a product in the fixture, so an event lantern finds none and
        // yields null.
        const auto found = products.find(templateId);
        return found != products.end() ? &found->second : nullptr;
    }
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                                   bool, const park::WarehouseProductInfo*) override {
        auto& stack = stacks[productId.ToString()];
        // The first return of a product creates its stack with a count of zero, and later returns
        // add to the same one. The map owns the stacks through pointers, so a returned address
        // stays good when more products arrive. The id "stack-product_deco_bench" shows up again
        // in the remove command.
        if (!stack) {
            stack = std::make_unique<park::fakes::Stack>("stack-" + productId.ToString(), 0, 0);
        }
        stack->count += amount;
        return stack.get();
    }
    std::map<std::string, park::fakes::Product> products;
    std::map<std::string, std::unique_ptr<park::fakes::Stack>> stacks;
};

// Does nothing on purpose. It is the default mode, and tests compare the current mode with its
// address to see that the bulldozer has ended.
class IdleMode : public input::InputMode {
public:
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// The own park with decorations on single cells, a fuel wallet, the batch and the input manager.
class BulldozerTest : public ::testing::Test {
protected:
    BulldozerTest() {
        // The locator gets plain addresses of fixture members, so they have to live as long as
        // anything that looks them up.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<park::IWarehouseReturns>(&returns);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<server::IStatistics>(&statistics);
        batches.Initialize();
        plainTemplate.Id = "deco_bench";
        eventTemplate.Id = "deco_lantern";
        // Apart from the id, this is what sets the two templates apart: event info turns the
        // lantern into an event decoration, which the marking treats differently.
        eventTemplate.EventInfo = park::VOEventDecorationInfo{nlohmann::json{{"event_id", "harvest"}}};
        returns.products.emplace("deco_bench", park::fakes::Product("product_deco_bench"));
        constants.factor = 3; // the selection limit
        // The default is set before the stop, so that stopping has a mode to fall back on and
        // every test begins in the idle mode.
        input.SetDefaultInputMode(idle);
        input.StopInputMode(kernel::InputModeStop::Cancel);
        tokens.push_back(bus.Subscribe<kernel::ReopenWindowMessage>(
            [this](const kernel::ReopenWindowMessage&) { ++reopens; }));
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) {
                // Packs position, colour and fading into one string, for example
                // "no_fuel_scrolling_message at 0,6 red". A colour without any green counts as
                // red.
                texts.push_back(m.Text + " at " + std::to_string(m.At.X()) + "," + std::to_string(m.At.Y()) +
                                (m.TextColour.g == 0.0f ? " red" : "") + (m.AlphaFading ? " fading" : ""));
            }));
    }

    world::GameEntityPtr Decoration(Cell cell, bool event = false) {
        auto entity = world::GameEntity::Create();
        auto render = std::make_shared<world::MeshRenderModule>(bus);
        render->SetLayer(world::SilentEntityManager::LAYER_GAME_OBJECT);
        entity->SetRenderer(render);
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
        // Records are held by pointer because the data provider is given a reference, and growing
        // the vector must not move them. As the record is added before its id is made, the first
        // decoration is d1, the second d2, and so on in order of creation.
        records.push_back(std::make_unique<park::VODecoration>());
        park::VODecoration& record = *records.back();
        record.InstanceId = kernel::MongoId("d" + std::to_string(records.size()));
        record.decoration_id = event ? "deco_lantern" : "deco_bench";
        entity->AddModule(std::make_shared<park::DecorationDataProvider>(
            event ? eventTemplate : plainTemplate, record, park::DecorationDataProvider::Services{&bus}));
        // Placeable reads its owner's spatial module, so that module has to be set on the entity
        // before any placement question.
        entity->AddModule(std::make_shared<Placeable>());
        // The mode finds decorations through this manager, so an entity not added here could not
        // be marked.
        own.AddEntity(entity, false);
        return entity;
    }

    // A visual of two mesh renderers in their own colour; returns the renderers.
    std::vector<platform::Renderer*> Visual(const world::GameEntityPtr& entity) {
        platform::SceneObject& object = graph.CreateObject("deco");
        auto& view = object.AddComponent<world::GameEntityComponent>();
        // The link is set in both directions: the component knows its entity, and the entity knows
        // its component.
        view.SetGameEntity(entity);
        entity->SetEntityComponent(&view);
        std::vector<platform::Renderer*> renderers;
        for (const char* part : {"Trunk", "Crown"}) {
            auto& renderer = graph.CreateObject(part, &object).AddComponent<platform::MeshRenderer>();
            // Coloured before any marking, so a restored colour can be compared with a known
            // value.
            renderer.SetColour(Own);
            renderers.push_back(&renderer);
        }
        return renderers;
    }
    static constexpr platform::Rgba Own{0.2f, 0.6f, 0.3f, 1.0f};
    static bool AllRed(const std::vector<platform::Renderer*>& renderers) {
        return std::all_of(renderers.begin(), renderers.end(), [](const platform::Renderer* r) {
            // Thresholds leave the exact marking red open. Own has too little red and too much
            // green to pass, so no renderer can satisfy both this check and AllOwn.
            return r->Colour().r > 0.8f && r->Colour().g < 0.2f;
        });
    }
    static bool AllOwn(const std::vector<platform::Renderer*>& renderers) {
        // Exact equality: the stored colour has to come back unchanged, not merely close.
        return std::all_of(renderers.begin(), renderers.end(),
                           [](const platform::Renderer* r) { return r->Colour() == Own; });
    }

    // Returns a mode that is not started yet. It keeps pointers to fixture members, so tests hold
    // it in a local variable that goes away before the fixture does.
    std::unique_ptr<BulldozerInputMode> Mode() {
        BulldozerServices services;
        services.Bus = &bus;
        services.Input = &input;
        services.Entities = &own;
        services.Balance = &wallet;
        services.IsPositionUnlocked = [this](Cell cell) {
            return land.locked.count({cell.X(), cell.Y()}) == 0;
        };
        services.Constants = &constants;
        return std::make_unique<BulldozerInputMode>(services);
    }

    // A finger put down on one cell, moved to another and lifted there.
    static void Drag(BulldozerInputMode& mode, Cell from, Cell to) {
        mode.SetDown(true, from, false, false);
        mode.SetCurrentCell(from);
        mode.SetCurrentCell(to);
        mode.SetDown(false, to, false, false);
    }

    // The command names of every entry, sent or still queued, in batch order.
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& payload : batch.payloads) {
                // The full JSON text of the entry rather than just its name, which is why tests
                // can also look for instance ids and the price in it.
                names.push_back(payload.dump());
            }
        }
        for (const auto& entry : batches.LazyBatch().TakeQueued()) {
            names.push_back(entry.Data->dump());
        }
        return names;
    }

    static Cell CellOf(const world::GameEntityPtr& entity) { return entity->Spatial()->GetCell(); }

    // The order of these members matters. Those built from others follow them, such as the batch
    // manager after bus and service, or routines and graph after the loop. The entity manager
    // comes after templates and records, so its entities go first. The tokens are last, so the
    // subscriptions end before the counters and texts they write to.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    FuelWallet wallet;
    Land land;
    testing::FakeGameConstants constants;
    park::VODecorationTemplate plainTemplate;
    park::VODecorationTemplate eventTemplate;
    std::vector<std::unique_ptr<park::VODecoration>> records;
    Returns returns;
    park::fakes::Warehouse warehouse;
    park::fakes::Statistics statistics;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    world::SilentEntityManager own{bus};
    platform::SceneGraph graph{loop};
    input::InputManager input;
    IdleMode idle;
    int reopens = 0;
    std::vector<std::string> texts;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(BulldozerTest, TheMarkingRectangleHoldsBothCornerCellsWhicheverWayItIsDrawn) {
    struct Case {
        const char* name;
        Cell from, to;
        std::size_t cells;
    };
    // Both corners belong to the rectangle: 10 to 12 is three cells each way, hence 9, and 3 back
    // to 0 in one row gives 4.
    for (const Case& c : {Case{"down and right", At(10, 10), At(12, 12), 9},
                          Case{"back up and left", At(12, 12), At(10, 10), 9},
                          Case{"one cell", At(5, 5), At(5, 5), 1}, Case{"one row", At(3, 1), At(0, 1), 4}}) {
        SCOPED_TRACE(c.name);
        const auto cells = BulldozerInputMode::GetSetFromCorners(c.from, c.to);
        EXPECT_EQ(cells.size(), c.cells);
        EXPECT_NE(std::find(cells.begin(), cells.end(), c.from), cells.end());
        EXPECT_NE(std::find(cells.begin(), cells.end(), c.to), cells.end());
    }
    // The lowest x decides, and y only settles a tie: 3,1 beats 3,9, while 5,0 loses despite
    // having the lowest y. No cells at all gives 0,0.
    EXPECT_EQ(BulldozerInputMode::GetTopLeftCell({At(4, 2), At(3, 9), At(3, 1), At(5, 0)}), At(3, 1));
    EXPECT_EQ(BulldozerInputMode::GetTopLeftCell({}), At(0, 0));
}

TEST_F(BulldozerTest, DraggingMarksTheDecorationsInTheRectangleIncludingTheStartCell) {
    // Raised above the number of decorations, so that the selection limit plays no part here.
    constants.factor = 20;
    auto corner = Decoration(At(10, 10));
    auto middle = Decoration(At(11, 11));
    auto far = Decoration(At(12, 12));
    auto outside = Decoration(At(13, 10));
    auto mode = Mode();
    mode->Start();

    // Drawn from the far corner back, yet the result lists the near corner first, so the order
    // does not depend on the drag's direction. The fourth decoration at x 13 lies just past the
    // edge.
    Drag(*mode, At(12, 12), At(10, 10));
    EXPECT_EQ(mode->GetEntities(), (std::vector<world::GameEntityPtr>{corner, middle, far}))
        << "in the order the rectangle meets them, row by row from the lowest";
    EXPECT_EQ(mode->SelectedCount(), 3);
    EXPECT_EQ(mode->GetPriceAmount(), 3);

    // A drag that stays in its cell marks what stands there; the tap ending it does not unmark it.
    Drag(*mode, At(13, 10), At(13, 10));
    mode->OnEntitySelected(outside.get());
    EXPECT_EQ(mode->GetPriceAmount(), 4);

    // A later tap on a marked decoration unmarks it, the next one marks it again.
    mode->SetDown(true, At(11, 11), false, false);
    mode->OnEntitySelected(middle.get());
    EXPECT_EQ(mode->GetPriceAmount(), 3);
    mode->OnEntitySelected(middle.get());
    EXPECT_EQ(mode->GetPriceAmount(), 4);
    EXPECT_EQ(mode->SelectedCount(), 4);
}

// Each case drags over five decorations in a row. With the limit of 3 from the fixture, 10 fuel
// marks three and 2 fuel marks two. Without fuel, plain ones stay unmarked and a red text appears.
// Five event decorations are all marked, yet the amount text still names the limit of 3 and the
// fuel text still shows.
TEST_F(BulldozerTest, TheSelectionLimitAndTheFuelBalanceBoundTheMarkingButNotEventDecorations) {
    struct Case {
        const char* name;
        std::int64_t fuel;
        int events;
        std::int32_t marked;
        std::string amountText;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"a limit of 3 with 10 fuel", 10, 0, 3, "input_multiple_object_amount_limit_reached 3", {}},
        {"2 fuel", 2, 0, 2, "input_multiple_object_amount 2", {}},
        {"no fuel", 0, 0, 0, "", {"no_fuel_scrolling_message at 0,0 red"}},
        {"event decorations past the limit without fuel",
         0,
         5,
         5,
         "input_multiple_object_amount_limit_reached 3",
         {"no_fuel_scrolling_message at 0,0 red"}},
    };
    std::int32_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        wallet.balance.BalanceFuel(c.fuel);
        // Every case gets a fresh row, since decorations from earlier cases stay in the entity
        // manager and would otherwise be caught by the drag.
        row += 2;
        for (std::int32_t x = 0; x < 5; ++x) {
            // The count decides how many from the left are event decorations: 0 makes the row
            // plain, 5 makes it all events.
            Decoration(At(x, row), x < c.events);
        }
        auto mode = Mode();
        mode->Start();
        Drag(*mode, At(0, row), At(4, row));
        EXPECT_EQ(mode->GetPriceAmount(), c.marked);
        EXPECT_EQ(mode->GetAmountText(), c.amountText);
        std::vector<std::string> expected;
        for (const std::string& text : c.texts) {
            // The cases are written with position 0,0 because the row is known only here. For the
            // third case the row is 6, so the expected text becomes "no_fuel_scrolling_message at
            // 0,6 red".
            expected.push_back(text.substr(0, text.find(" at ")) + " at 0," + std::to_string(row) + " red");
        }
        EXPECT_EQ(texts, expected);
    }
}

TEST_F(BulldozerTest, FiveQuarterTurnsStoreNinetyAndLeavingMoveModeTurnsAndMovesEverythingBack) {
    auto left = Decoration(At(10, 10));
    auto right = Decoration(At(12, 10));
    auto mode = Mode();
    mode->Start();
    Drag(*mode, At(10, 10), At(12, 10));
    ASSERT_EQ(mode->GetPriceAmount(), 2);
    // The return value is the new state: true on entering move mode, false on leaving it further
    // down.
    ASSERT_TRUE(mode->ToggleMoveMode());
    EXPECT_EQ(left->CurrentState(), world::GameEntityState::Placing);

    for (int spin = 0; spin < 5; ++spin) {
        mode->SpinSelected(90, true);
    }
    // Five turns make 450 degrees, and the stored angle wraps around to 90.
    EXPECT_FLOAT_EQ(mode->Degree(), 90.0f);
    EXPECT_EQ(left->Spatial()->Rotation(), 90);
    // Turned about the middle of the pair: the two ends now share a column.
    EXPECT_EQ(CellOf(left).X(), CellOf(right).X());
    EXPECT_NE(CellOf(left), At(10, 10));

    // Three cells right with the arrow, then out of move mode without a commit.
    const Cell turned = CellOf(left);
    for (int step = 0; step < 3; ++step) {
        // Each arrow message moves the group by one cell along the given direction.
        bus.Publish(input::MoveArrowClickedMessage(sender, {1.0f, 0.0f}));
    }
    EXPECT_EQ(CellOf(left), At(turned.X() + 3, turned.Y()));
    // Leaving without a commit has to undo both the arrow steps and the turn, and return every
    // object to its default state, or the park would show places that were never stored.
    EXPECT_FALSE(mode->ToggleMoveMode());
    EXPECT_EQ(left->Spatial()->Rotation(), 0);
    EXPECT_EQ(CellOf(left), At(10, 10));
    EXPECT_EQ(CellOf(right), At(12, 10));
    EXPECT_EQ(left->CurrentState(), world::GameEntityState::Default);
    EXPECT_EQ(right->CurrentState(), world::GameEntityState::Default);
    EXPECT_EQ(left->GetModule<Placeable>()->cancels, 1);
}

TEST_F(BulldozerTest, OnlyObjectsOutsideTheGroupAndLockedLandStandInTheWay) {
    auto first = Decoration(At(0, 0));
    auto second = Decoration(At(1, 0));
    auto stranger = Decoration(At(5, 0));
    land.locked = {{6, 0}};
    auto mode = Mode();
    mode->Start();
    Drag(*mode, At(0, 0), At(1, 0));
    mode->ToggleMoveMode();
    // The placeable fake reports even these cells as occupied, so a valid result proves that the
    // mode disregards the cells of its own group.
    EXPECT_FALSE(mode->Invalid()) << "the group's own cells are no obstacle";

    // The target is where the group's top left cell goes: the first object lands on 4,0 and the
    // second on 5,0.
    mode->MoveTo(At(4, 0)); // the second object onto the stranger
    EXPECT_TRUE(mode->Invalid());
    EXPECT_EQ(mode->InvalidReasons().size(), 1u);
    // Now the first object is on the stranger at 5,0 and the second on locked 6,0. The one reason
    // comes from the stranger, as locked land makes the place invalid without adding a reason.
    mode->OnClicked(At(5, 0)); // the second object onto locked land: invalid, no reason text
    EXPECT_TRUE(mode->Invalid());
    EXPECT_EQ(mode->InvalidReasons().size(), 1u);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "not_placable_reason_scrollingmessage_place_occupied at 5,0 fading"}));
    // Cells 7 and 8 lie past both obstacles, and the old reason has to be gone as well.
    mode->MoveTo(At(7, 0));
    EXPECT_FALSE(mode->Invalid());
    EXPECT_TRUE(mode->InvalidReasons().empty());
}

TEST_F(BulldozerTest, AMoveCommitQueuesEachObjectsUpdateBeforeTheMovePayingOneFuelEach) {
    // Exactly the price of four objects, so the commit just passes and leaves a balance of 0.
    wallet.balance.BalanceFuel(4);
    constants.factor = 20;
    std::vector<world::GameEntityPtr> group;
    for (std::int32_t x = 0; x < 4; ++x) {
        group.push_back(Decoration(At(x, 0)));
    }
    auto mode = Mode();
    input.StartInputMode(*mode);
    Drag(*mode, At(0, 0), At(3, 0));
    mode->ToggleMoveMode();
    mode->MoveTo(At(0, 2));
    mode->ForwardCommitInternal();

    const std::vector<std::string> entries = Entries();
    // Four updates and one closing move command. The updates follow the order of creation, d1 to
    // d4, and the move comes last with the price for the whole group.
    ASSERT_EQ(entries.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(entries[i].find("\"command_name\":\"updateDecoration\""), std::string::npos) << entries[i];
        EXPECT_NE(entries[i].find("\"instance_id\":\"d" + std::to_string(i + 1) + "\""), std::string::npos);
    }
    EXPECT_EQ(entries[4], R"({"command_name":"moveMultiple","price_payed":4})");
    EXPECT_EQ(wallet.balance.BalanceFuel(), 0);
    EXPECT_EQ(CellOf(group[0]), At(0, 2)) << "the group stays where it was put";
    EXPECT_EQ(group[0]->CurrentState(), world::GameEntityState::Default);
    EXPECT_FALSE(mode->Started());
    // The commit ends the mode: it is no longer started, the idle mode is current, and the window
    // is asked to reopen once.
    EXPECT_EQ(input.GetCurrentInputMode(), &idle);
    EXPECT_EQ(reopens, 1);
}

TEST_F(BulldozerTest, ACommitShortOfFuelChangesNothingAndTheModeStays) {
    // One fuel short for four objects. Event decorations get all four marked anyway, so the
    // shortage first shows at the commit.
    wallet.balance.BalanceFuel(3);
    constants.factor = 20;
    for (std::int32_t x = 0; x < 4; ++x) {
        Decoration(At(x, 0), true); // event decorations skip the fuel check when marked
    }
    auto mode = Mode();
    input.StartInputMode(*mode);
    Drag(*mode, At(0, 0), At(3, 0));
    mode->ToggleMoveMode();
    mode->MoveTo(At(0, 2));
    mode->ForwardCommitInternal();
    // A refused commit queues no command and takes no fuel. It raises one alert and stays in move
    // mode, so the player can go on from the same point.
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(wallet.alerts, 1);
    EXPECT_EQ(wallet.balance.BalanceFuel(), 3);
    EXPECT_TRUE(mode->Started());
    EXPECT_TRUE(mode->MoveModeActive());
    EXPECT_EQ(input.GetCurrentInputMode(), mode.get());
    EXPECT_EQ(reopens, 0);

    // Outside move mode an empty marking commits nothing at all.
    mode->ForwardCancelInternal();
    auto empty = Mode();
    input.StartInputMode(*empty);
    empty->ForwardCommitInternal();
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(empty->Started());
}

TEST_F(BulldozerTest, RemovingSendsTheMarkedDecorationsToTheWarehouseAndEveryEndReopensTheWindowOnce) {
    auto bench = Decoration(At(2, 2));
    auto mode = Mode();
    input.StartInputMode(*mode);
    Drag(*mode, At(2, 2), At(2, 2));
    mode->ForwardCommitInternal();
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    // The list pairs the decoration's instance id with the warehouse stack that took it in, and
    // one object costs 1 fuel.
    EXPECT_EQ(entries[0], R"({"command_name":"removeMultiple","deco_list":{"d1":"stack-product_deco_bench"},)"
                          R"("ground_list":{},"price_payed":1})");
    // The entity is gone from the park as soon as the commit returns.
    EXPECT_TRUE(bench->Disposed());
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(input.GetCurrentInputMode(), &idle);

    // A cancel, moving back what move mode moved, reopens once as well, also when asked again.
    auto stone = Decoration(At(8, 8));
    auto second = Mode();
    input.StartInputMode(*second);
    Drag(*second, At(8, 8), At(8, 8));
    second->ToggleMoveMode();
    second->MoveTo(At(9, 9));
    second->ForwardCancelInternal();
    // Called directly on a mode that has already ended. The count of 2 is one for the removal
    // above and one for this mode, so the repeated cancel adds nothing.
    second->CancelInternal();
    EXPECT_EQ(reopens, 2);
    EXPECT_EQ(CellOf(stone), At(8, 8));
    EXPECT_EQ(input.GetCurrentInputMode(), &idle);
}

TEST_F(BulldozerTest, MarkedObjectsTurnRedAndGetTheirOwnColourBackWhenTheyLeaveTheMarking) {
    constants.factor = 20;
    auto near = Decoration(At(1, 1));
    auto far = Decoration(At(3, 1));
    // The visuals are attached before the mode starts, so their own colours are in place when
    // marking paints over them.
    const auto nearLook = Visual(near);
    const auto farLook = Visual(far);
    auto mode = Mode();
    input.StartInputMode(*mode);

    // While the finger is down the rectangle paints what it holds, and gives back what it leaves.
    mode->SetDown(true, At(1, 1), false, false);
    mode->SetCurrentCell(At(1, 1));
    mode->SetCurrentCell(At(3, 1));
    EXPECT_TRUE(AllRed(nearLook));
    EXPECT_TRUE(AllRed(farLook));
    // Pulling back to x 2 shrinks the rectangle to x 1 and 2, so the far object at x 3 drops out
    // while the finger is still down.
    mode->SetCurrentCell(At(2, 1));
    EXPECT_TRUE(AllRed(nearLook));
    EXPECT_TRUE(AllOwn(farLook)) << "left the rectangle";
    mode->SetCurrentCell(At(3, 1));
    // Lifting the finger turns the painted rectangle into the lasting marking, and the colours
    // must not change in that step.
    mode->SetDown(false, At(3, 1), false, false);
    EXPECT_TRUE(AllRed(nearLook));
    EXPECT_TRUE(AllRed(farLook));

    // A tap unmarks and gives the colour back; the next one paints it again.
    mode->SetDown(true, At(3, 1), false, false);
    mode->OnEntitySelected(far.get());
    EXPECT_TRUE(AllOwn(farLook));
    mode->OnEntitySelected(far.get());
    EXPECT_TRUE(AllRed(farLook));

    // Every end gives every colour back.
    mode->ForwardCancelInternal();
    EXPECT_TRUE(AllOwn(nearLook));
    EXPECT_TRUE(AllOwn(farLook));
}

TEST_F(BulldozerTest, MarkedPartsWithATreeUnlitOrWavingShaderWearTheMarkingMaterialAndOthersKeepTheirLook) {
    auto tree = Decoration(At(1, 1));
    platform::SceneObject& object = graph.CreateObject("tree");
    auto& view = object.AddComponent<world::GameEntityComponent>();
    view.SetGameEntity(tree);
    tree->SetEntityComponent(&view);
    const auto picture = std::make_shared<platform::Texture>("leaves", 2, 2);
    // Adds one child renderer with the given materials and a known colour, and returns its address
    // so the test can compare its look before and after.
    auto part = [&](const char* name, std::vector<std::shared_ptr<platform::Material>> materials) {
        auto& renderer = graph.CreateObject(name, &object).AddComponent<platform::MeshRenderer>();
        renderer.SetSharedMaterials(std::move(materials));
        renderer.SetColour(Own);
        return &renderer;
    };
    auto foliage = std::make_shared<platform::Material>("foliage", BulldozerInputMode::SwayingTreeShader, "");
    foliage->SetMainTexture(picture);
    // The marking material has a cutout property under another name, so this 0.4 has to be carried
    // across from one property to the other.
    foliage->SetFloat(platform::Material::PropertyToID(BulldozerInputMode::TreeCutoutProperty), 0.4f);
    auto bark = std::make_shared<platform::Material>("bark", BulldozerInputMode::UnlitShader, "");
    bark->SetMainTexture(picture);
    auto moss = std::make_shared<platform::Material>("moss", BulldozerInputMode::WavingShader, "");
    auto stone = std::make_shared<platform::Material>("stone", "terrain", "");
    platform::Renderer* crown = part("Crown", {foliage});
    // Two materials on one renderer: both have to be replaced, in their order and without changing
    // the number of slots.
    platform::Renderer* trunk = part("Trunk", {bark, moss});
    // The control part, whose shader is not among the three that get the marking material.
    platform::Renderer* base = part("Base", {stone});

    auto mode = Mode();
    input.StartInputMode(*mode);
    Drag(*mode, At(1, 1), At(1, 1));

    ASSERT_EQ(crown->SharedMaterials().size(), 1u);
    const auto& marked = crown->SharedMaterial();
    EXPECT_EQ(marked->ShaderName(), BulldozerInputMode::MarkingShader);
    // The leaf picture and cutout move over to the marking material, so the crown keeps its
    // outline while it is red.
    EXPECT_EQ(marked->MainTexture(), picture);
    EXPECT_EQ(marked->GetFloat(platform::Material::PropertyToID(BulldozerInputMode::MarkingCutoutProperty)),
              0.4f);
    ASSERT_EQ(trunk->SharedMaterials().size(), 2u);
    for (const auto& material : trunk->SharedMaterials()) {
        EXPECT_EQ(material->ShaderName(), BulldozerInputMode::MarkingShader);
    }
    EXPECT_EQ(trunk->SharedMaterials()[0]->MainTexture(), picture);
    EXPECT_TRUE(AllRed({crown, trunk}));
    EXPECT_EQ(base->SharedMaterial(), stone) << "another shader keeps its look";
    // Neither material nor colour changes on this part, even though it belongs to a marked object.
    EXPECT_EQ(base->Colour(), Own);

    // The end puts every stored material back.
    mode->ForwardCancelInternal();
    // Shared pointers compare by address, so the very same material objects have to return, not
    // equal copies, and each to its old slot.
    EXPECT_EQ(crown->SharedMaterial(), foliage);
    ASSERT_EQ(trunk->SharedMaterials().size(), 2u);
    EXPECT_EQ(trunk->SharedMaterials()[0], bark);
    EXPECT_EQ(trunk->SharedMaterials()[1], moss);
    EXPECT_EQ(base->SharedMaterial(), stone);
    EXPECT_TRUE(AllOwn({crown, trunk, base}));
}

} // namespace
} // namespace mirelon::features
