/*
 * Checks the removal of one extension piece: the rules that permit it, and what the command does
 * to the record, the contents, the balance and the JSON it sends. The fixture builds an 8 x 8
 * enclosure and cuts its shape at once, so when Remove runs the spatial module is already smaller
 * while the record still holds the old space and piece count. Add places members whose counters
 * show what was done to them, and bus subscriptions collect texts, effects and popups. The gate
 * MayRemoveEnclosureExtension is tested by itself; the other tests execute the command without
 * asking it.
 */
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/extension/EnclosureExtensions.h"
#include "features/enclosures/extension/RemoveEnclosureExtensionCommand.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/EnclosureCells.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/placement/PlacementFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

class Constants : public kernel::IGameConstants {
public:
    // Gives 10 for whatever key is asked, even while HasConstant denies it, so a missing constant
    // shows only through HasConstant.
    float GetNumber(std::string_view) const override { return 10.0f; }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override {
        return present && key == "enclosure_extension_space_added";
    }
    bool HasStringConstant(std::string_view) const override { return false; }
    bool present = true;

private:
    std::string _empty;
};

// A member of the enclosure that records what is done to it instead of sending commands.
template <class Role> class MemberData : public park::ParkObjectDataProvider, public Role {
public:
    // Every role is created with the entity type ANIMALS, so what sets animals, objects and
    // decorations apart here is the Role interface they implement, not the type.
    MemberData(park::VOParkObjectTemplate& templ, park::VOParkObject& record)
        : ParkObjectDataProvider(templ, record, world::GameEntityTypes::ANIMALS(), {}) {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AllowedEnclosureType() const override { return "grass"; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
    // Only counts. The entity stays in its container, so a test can still inspect it after the
    // removal, and a second call would show as 2.
    void CommitEntityRemoval() override { ++removals; }
    void CommitUpdate(bool) override { ++updates; }
    int removals = 0;
    int updates = 0;
};

class AnimalData : public MemberData<world::IAnimalDataProvider> {
public:
    using MemberData::MemberData;
    std::string AnimalTemplateId() const override { return "rex"; }
    void RefreshAnimations() override {}
};

class ObjectData : public MemberData<world::IEnclosureObjectDataProvider> {
public:
    using MemberData::MemberData;
    std::string EnclosureObjectType() const override { return "Toy"; }
    std::string ChargedAnimalId() const override { return ""; }
};

class DecorationData : public MemberData<world::IEnclosureDecorationDataProvider> {
public:
    using MemberData::MemberData;
};

// An 8 x 8 enclosure at (20, 32), space 45 with 2 pieces, whose top-right 4 x 4 square (cells
// 24..27 x 36..39) the extension mode has just cut away; a piece refunds 250 coins.
class RemoveEnclosureExtensionTest : public ::testing::Test {
protected:
    // The services are in the locator before the managers are initialised and before the provider
    // is created. The shape is cut last, once the enclosure has its provider and container, which
    // is the state the command expects to find.
    RemoveEnclosureExtensionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(1000, 0, 0, 0, 0, 0));
        tokens.push_back(bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) { texts.push_back(m.Text); }));
        tokens.push_back(bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // The cast is unchecked, so it holds only as long as the popups raised in these tests
            // carry StandardNotificationData.
            popups.push_back(static_cast<const kernel::StandardNotificationData&>(*m.Data()).Text);
        }));
        templ.Id = "enclosure_grass";
        templ.ExtensionSellPrice = 250;
        templ.DecoSpace = 10;
        templ.DecoSpaceIncrease = 4;
        animalTemplate.NeededSpace = 10;
        record.InstanceId = kernel::MongoId(std::string("000000005f00000000000078"));
        record.CellX = 20;
        record.CellY = 32;
        record.Space = 45;
        record.Extensions = 2;

        enclosure = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(enclosure.get());
        enclosure->SetSpatial(spatial);
        spatial->Init(20.0f, 32.0f, world::CellSet(0, 0, 8, 8));
        provider = std::make_shared<EnclosureDataProvider>(*enclosure, templ, record);
        enclosure->AddModule(provider);
        container = std::make_shared<world::placement_fixtures::FakeContainer>();
        enclosure->AddModule(container);
        // The remaining shape is an L in local cells: the lower half of 8 x 4 plus 4 x 4 above its
        // left side, 32 + 16 = 48 cells.
        world::CellSet cut(0, 0, 8, 4);
        cut.Add(0, 4, 4, 4);
        // The position stays (20, 32); only the cells change. Without this step the contents would
        // be compared with the uncut 8 x 8 shape.
        spatial->Reset(20.0f, 32.0f, cut, std::nullopt);
    }
    // Disposes the members from the list of everything made and not from the container, which
    // tests empty between cases. The enclosure goes last.
    ~RemoveEnclosureExtensionTest() override {
        for (const world::GameEntityPtr& entity : made) {
            entity->Dispose();
        }
        enclosure->Dispose();
    }

    template <class Data>
    Data& Add(int x, int y, int width, int height, park::VOParkObjectTemplate& memberTemplate) {
        // The member is placed by its world cell, with its own cells counted from there: an object
        // of 2 x 2 at (21, 33) covers 21..22 x 33..34.
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, width, height));
        // Each record is allocated separately because the data module takes it by reference;
        // growth of the vector then moves the pointers but not the records.
        records.push_back(std::make_unique<park::VOParkObject>());
        auto data = std::make_shared<Data>(memberTemplate, *records.back());
        entity->AddModule(data);
        container->contained.push_back(entity);
        // Keeps the entity alive after a test clears the container, so references returned earlier
        // stay usable until the fixture is destroyed.
        made.push_back(entity);
        return *data;
    }
    // All animals share one template, so setting its NeededSpace applies to each of them at once.
    AnimalData& AddAnimal(int x, int y) { return Add<AnimalData>(x, y, 1, 1, animalTemplate); }

    // Passes the removed piece in world cells, 24..27 x 36..39, and executes the command directly,
    // without the gate. The command is returned after a refusal as well, so callers check
    // Executed(). Tests that leave out the search have no animal standing on the cut.
    std::shared_ptr<RemoveEnclosureExtensionCommand>
    Remove(RemoveEnclosureExtensionCommand::FreeCellSearch freeCell = {}) {
        auto command = std::make_shared<RemoveEnclosureExtensionCommand>(
            *provider, world::Cell::GetCell(24, 36), world::CellSet(24, 36, 4, 4), std::move(freeCell));
        command->Execute();
        return command;
    }
    bool Shown(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The bus and the service are declared before the managers that are built from them, and the
    // tokens last, so they go before the lists their callbacks fill.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Constants constants;
    park::VOEnclosureTemplate templ;
    park::VOEnclosure record;
    park::VOAnimalTemplate animalTemplate;
    park::VOEnclosureObjectTemplate objectTemplate;
    park::VOEnclosureDecorationTemplate decorationTemplate;
    std::vector<std::unique_ptr<park::VOParkObject>> records;
    std::vector<world::GameEntityPtr> made;
    world::GameEntityPtr enclosure;
    std::shared_ptr<EnclosureDataProvider> provider;
    std::shared_ptr<world::placement_fixtures::FakeContainer> container;
    std::vector<std::string> texts;
    std::vector<server::CollectEffect> effects;
    std::vector<std::string> popups;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(RemoveEnclosureExtensionTest, TheSpaceTextShowsWhenFewerAnimalsFitByIntegerDivision) {
    struct Case {
        std::int32_t space;
        std::int32_t needed;
        bool shown;
    };
    // Each removal takes 10 off the space, and the counts are rounded down: 45 / 10 = 4 falls to
    // 35 / 10 = 3, while 39 / 20 and 29 / 20 both give 1. A need of 0 must not reach the division.
    const Case cases[] = {
        {45, 10, true},  // 4 fit, then 3 (no room-mate cap when shrinking)
        {40, 20, true},  // 2, then 1
        {39, 20, false}, // 1 and 1
        {45, 0, false},  // no need: no text
    };
    for (const Case& c : cases) {
        texts.clear();
        // The command lowers both values in the shared record, so each case sets them again before
        // it runs.
        record.Space = c.space;
        record.Extensions = 2;
        animalTemplate.NeededSpace = c.needed;
        // Leaves only this case's animal in the enclosure; the earlier ones live on in the list of
        // made entities.
        container->contained.clear();
        AddAnimal(21, 33);
        ASSERT_TRUE(Remove()->Executed()) << c.space;
        EXPECT_EQ(record.Space, c.space - 10);
        EXPECT_EQ(record.Extensions, 1);
        EXPECT_EQ(Shown("enclosure_space_decreased_texteffect"), c.shown) << c.space << " " << c.needed;
    }
}

TEST_F(RemoveEnclosureExtensionTest, ContentsTouchingARemovedCellByAnEdgeGoToTheWarehouse) {
    // Stands outside the former 8 x 8 shape, whose last column is 27. Touching a removed cell is
    // enough, on whichever side of the fence.
    ObjectData& edge = Add<ObjectData>(28, 36, 1, 1, objectTemplate);   // right of (27, 36)
    ObjectData& corner = Add<ObjectData>(28, 40, 1, 1, objectTemplate); // diagonal to (27, 39)
    ObjectData& inside = Add<ObjectData>(21, 33, 2, 2, objectTemplate);
    DecorationData& onTheCut = Add<DecorationData>(25, 37, 1, 1, decorationTemplate);
    // Row 35 still belongs to the enclosure after the cut, but the object shares an edge with the
    // removed cell above it and has to go too.
    DecorationData& below = Add<DecorationData>(25, 35, 1, 1, decorationTemplate); // under (25, 36)
    ASSERT_TRUE(Remove()->Executed());
    EXPECT_EQ(edge.removals, 1);
    // A shared corner does not count as touching: (28, 40) differs from (27, 39) in both the
    // column and the row.
    EXPECT_EQ(corner.removals, 0);
    EXPECT_EQ(inside.removals, 0);
    // Cell (25, 37) is removed itself and has removed cells on all four sides, yet the decoration
    // may be taken away only once.
    EXPECT_EQ(onTheCut.removals, 1);
    EXPECT_EQ(below.removals, 1);
}

TEST_F(RemoveEnclosureExtensionTest, AnimalsOnTheCutMoveBackInAndTheOthersStay) {
    struct Case {
        const char* what;
        std::optional<world::Cell> freeCell;
        world::Cell expected;
    };
    // The second case falls back on distance: from (26, 39) the kept cell (23, 39) is 3 columns
    // away, while the nearest one straight below, (26, 35), is 4 rows away.
    const Case cases[] = {
        {"the nearest free cell", world::Cell::GetCell(22, 34), world::Cell::GetCell(22, 34)},
        // (23, 39) is the enclosure cell nearest to (26, 39), whether or not an animal stands there.
        {"no free cell: the closest enclosure cell", std::nullopt, world::Cell::GetCell(23, 39)},
    };
    for (const Case& c : cases) {
        container->contained.clear();
        record.Extensions = 2;
        AnimalData& outside = AddAnimal(26, 39);
        AnimalData& staying = AddAnimal(21, 33);
        // The container lists members in the order they were added, so index 0 is the animal on
        // the cut. The pointers are copied before the command runs.
        world::GameEntityPtr outsideEntity = container->contained[0];
        world::GameEntityPtr stayingEntity = container->contained[1];
        std::vector<world::Cell> asked;
        // The search receives the animal's present cell and the cells it may move to, both in
        // world cells. The removed cells must already be missing from that set, or the animal
        // could be sent back onto the cut.
        ASSERT_TRUE(Remove([&](world::Cell from, const world::CellSet& within) {
                        EXPECT_FALSE(within.Contains(world::Cell::GetCell(26, 39)));
                        asked.push_back(from);
                        return c.freeCell;
                    })->Executed())
            << c.what;
        EXPECT_EQ(outsideEntity->Spatial()->GetCell(), c.expected) << c.what;
        // The moved animal is saved exactly once, and the one that stays causes no update.
        EXPECT_EQ(outside.updates, 1) << c.what;
        EXPECT_EQ(stayingEntity->Spatial()->GetCell(), world::Cell::GetCell(21, 33)) << c.what;
        EXPECT_EQ(staying.updates, 0) << c.what;
        // One entry proves that the search ran only for the animal on the cut and not for the one
        // at (21, 33).
        EXPECT_EQ(asked, (std::vector<world::Cell>{world::Cell::GetCell(26, 39)})) << c.what;
    }
}

TEST_F(RemoveEnclosureExtensionTest, TheSmallerShapeIsSentAndKeptInTheRecordAfterTheUpdate) {
    const auto command = Remove();
    ASSERT_TRUE(command->Executed());
    const nlohmann::json sent = nlohmann::json::parse(command->TransferText());
    EXPECT_EQ(sent["command_name"], "removeEnclosureExtension");
    EXPECT_EQ(sent["instance_id"], "000000005f00000000000078");
    EXPECT_EQ(sent["cell_x"], 20);
    EXPECT_EQ(sent["cell_y"], 32);
    // The record must hold the very text that was sent, so a later load of it gives the same
    // shape.
    EXPECT_EQ(record.cells, sent["cells"]);
    const park::EnclosureCells::DecodeResult shape = park::EnclosureCells::Decode(record.cells);
    ASSERT_TRUE(shape.cells.has_value()) << shape.error;
    // The full 64 cells less the 16 of the removed square.
    EXPECT_EQ(shape.cells->Count(), 48u);
    // The stored cells are relative to the enclosure's position, so (5, 5) stands for (25, 37) in
    // the world, which was cut away.
    EXPECT_FALSE(shape.cells->Contains(world::Cell::GetCell(5, 5)));
    EXPECT_FALSE(sent.contains("price_payed"));
}

TEST_F(RemoveEnclosureExtensionTest, TheRefundIsCreditedOnceWhenTheCoinsLandOrTheirEffectIsDropped) {
    // The first pass completes the effect by hand, the second only lets go of it. Both must end
    // with the same balance.
    for (const bool played : {true, false}) {
        effects.clear();
        record.Extensions = 2;
        // Sets the balance back, since the pass before has raised it to 1250.
        wallet.OnUserDataReceived(server::Balance(1000, 0, 0, 0, 0, 0));
        ASSERT_TRUE(Remove()->Executed());
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].Sprite, "coin_big");
        EXPECT_EQ(effects[0].Amount, 250);
        // Nothing is credited while the coins fly.
        EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000) << played;
        // The recorded effect shares ownership of the completion. It is copied out and the list is
        // cleared, so that the reset further down really releases the last holder.
        std::shared_ptr<server::EffectCompletion> done = effects[0].Done;
        effects.clear();
        if (played) {
            done->Complete();
            // A repeated call must not pay again, and neither may the release that follows: 1000 +
            // 250 stays 1250.
            done->Complete();
        }
        done.reset(); // the last holder lets go: a dropped effect completes here
        EXPECT_EQ(wallet.Balance().BalanceDefault(), 1250) << played;
    }
}

TEST_F(RemoveEnclosureExtensionTest, AtNoExtensionOrWithoutTheConstantNothingChanges) {
    const std::string cells = record.cells;
    for (const bool noExtension : {true, false}) {
        // Each pass has a single cause for the refusal: first no piece with the constant present,
        // then two pieces without the constant.
        record.Extensions = noExtension ? 0 : 2;
        constants.present = noExtension;
        EXPECT_FALSE(Remove()->Executed()) << noExtension;
        EXPECT_EQ(record.Space, 45);
        // No effect means that no refund is on its way either.
        EXPECT_TRUE(effects.empty());
        EXPECT_EQ(record.cells, cells);
        EXPECT_EQ(record.Extensions, noExtension ? 0 : 2);
    }
}

// The order of the rules is pieces, then animal space, then decoration space. Each is judged by
// what would remain after the removal.
TEST_F(RemoveEnclosureExtensionTest, TheRemovalGateStopsAtTheFirstRuleThatFails) {
    struct Case {
        const char* what;
        std::int32_t extensions;
        std::int32_t space;
        int animals;
        int decorationsNeed;
        const char* blocked; // null: allowed
    };
    // Three animals need 3 x 10 = 30. A space of 35 leaves 25, which is too little; 40 leaves
    // exactly 30, which is enough. With one piece the decorations have 10 + 4 = 14, and after its
    // removal 10, so a need of 12 is refused and one of 10 passes.
    const Case cases[] = {
        {"no piece, even empty", 0, 45, 0, 0, "popup_remove_enclosure_extension_min_size_description"},
        {"30 > 25", 1, 35, 3, 0, "popup_remove_enclosure_extension_needed_animal_space_description"},
        {"30 of 35", 1, 40, 3, 0, nullptr},
        {"decorations 12 > 10", 1, 45, 0, 12,
         "popup_remove_enclosure_extension_needed_deco_space_description"},
        {"decorations 10 of 10", 1, 45, 0, 10, nullptr},
    };
    const kernel::MessageSender sender{this};
    for (const Case& c : cases) {
        popups.clear();
        container->contained.clear();
        record.Extensions = c.extensions;
        record.Space = c.space;
        for (int i = 0; i < c.animals; ++i) {
            // All of them stand on the same cell, since the gate looks at the space they need and
            // not at where they are.
            AddAnimal(21, 33);
        }
        // The template keeps its need from one case to the next, but it counts only when a
        // decoration is in the container, which was emptied above.
        if (c.decorationsNeed > 0) {
            decorationTemplate.needed_space = c.decorationsNeed;
            Add<DecorationData>(22, 33, 1, 1, decorationTemplate);
        }
        const bool allowed = MayRemoveEnclosureExtension(*provider, &constants, &bus, nullptr, sender);
        EXPECT_EQ(allowed, c.blocked == nullptr) << c.what;
        if (c.blocked != nullptr) {
            // The list must hold exactly this one popup; a gate that went on after a failed rule
            // could add a second.
            EXPECT_EQ(popups, (std::vector<std::string>{c.blocked})) << c.what;
        } else {
            EXPECT_TRUE(popups.empty()) << c.what;
        }
    }
}

} // namespace
} // namespace mirelon::features
