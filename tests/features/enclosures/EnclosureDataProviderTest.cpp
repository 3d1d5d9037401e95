/*
 * Checks how an enclosure's shape, extensions and space travel between its record, the entity's
 * footprint and the warehouse. Each test fills a record, has the park's factory build an entity
 * from it, and then reads the record, the spatial module or the data provider. The records belong
 * to the tests, because loading and commands write back into them, and they have to outlive the
 * entity. Tests that remove or place an enclosure also rely on the services and the batch manager
 * that the fixture's constructor sets up.
 */
#include "features/enclosures/EnclosureDataProvider.h"

#include "features/enclosures/EnclosureServices.h"
#include "kernel/seams/ILoca.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PlacementFakes.h"
#include "park/factories/FactoryRig.h"
#include "park/records/EnclosureCells.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/codec/Codec.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/Cell.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using world::Cell;
using world::CellSet;

CellSet Cells(std::initializer_list<std::pair<int, int>> cells) {
    CellSet set;
    for (auto [x, y] : cells) {
        set.Add(Cell::GetCell(x, y));
    }
    return set;
}

// Expected shapes are written relative to the record's cell; this moves them to their place on the
// grid. With by at (5, 7), the cell (2, 0) becomes (7, 7).
CellSet Shifted(const CellSet& cells, Cell by) {
    CellSet set;
    for (const Cell cell : cells) {
        set.Add(Cell::GetCell(cell.X() + by.X(), cell.Y() + by.Y()));
    }
    return set;
}

// Marks what it translated.
class MarkedTexts : public kernel::ILoca {
public:
    // The prefix proves that a name passed through this object: the key "product_pen_name" comes
    // out as "T:product_pen_name".
    std::string Get(std::string_view key) const override { return "T:" + std::string(key); }
};

// The enclosure factory of the park with this area's providers, over a 3 x 2 definition.
class EnclosureDataProviderTest : public ::testing::Test {
protected:
    EnclosureDataProviderTest() {
        templ.Id = "pen";
        templ.Type = "sand";
        // Set apart from the record's own space: a record that was never extended reports 0 to the
        // warehouse, not this 12.
        templ.Space = 12;
        templ.DecoSpace = 10;
        // Added once per extension: with 2 extensions, 10 + 2 x 4 gives the 18 expected below.
        templ.DecoSpaceIncrease = 4;
        factory.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{templ});
        factory.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 3, 2));
        // Commands find their services through the locator and not through the factory, so these
        // must be in place before a test executes one.
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        batches.Initialize();
    }

    // Called by the initialiser of factory, so rig and providers have to stay declared above it,
    // and texts above providers in turn.
    park::FactoryServices Services() {
        park::FactoryServices services = rig.Services();
        services.DataProviders = &providers;
        return services;
    }

    // Sets the ids alone; position, rotation, shape and extensions are for the test to fill in
    // before the call. The record is passed as a changeable reference, since the factory may write
    // its shape.
    world::GameEntityPtr Build(park::VOEnclosure& record) {
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId("e1");
        return factory.CreateEntity(record, {});
    }

    // Dereferences without a check, so the entity must exist and come from this fixture's factory.
    // The reference is good while the entity lives.
    static EnclosureDataProvider& Provider(const world::GameEntityPtr& entity) {
        return *entity->GetModule<EnclosureDataProvider>();
    }

    testing::FactoryRig rig;
    // The commands' services; no warehouse to take a removed enclosure back.
    testing::FakeServiceLocator locator;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    park::fakes::Warehouse warehouse;
    // A fixed time and device name keep the generator's input the same on each run.
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'767'225'600'000}; }, "device-1"};
    MarkedTexts texts;
    KindDataProviders providers{
        kernel::Later<kernel::DateUtils>(), {}, {}, kernel::Later<kernel::ILoca>(texts)};
    park::VOEnclosureTemplate templ;
    park::EnclosureFactory factory{Services()};
};

TEST_F(EnclosureDataProviderTest, TheMenuNamesTheEnclosureInTheTextsTheFactoryHandsIn) {
    park::VOEnclosure record;
    const world::GameEntityPtr entity = Build(record);
    EXPECT_EQ(Provider(entity).GetName(), (std::vector<std::string>{"T:product_pen_name"}));
}

TEST_F(EnclosureDataProviderTest, TheFactoryGivesTheEnclosureItsFenceTypeAndSpaces) {
    park::VOEnclosure record;
    record.Extensions = 2;
    const world::GameEntityPtr entity = Build(record);

    const auto* data = entity->GetModule<world::IEnclosureDataProvider>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->EnclosureType(), "sand");
    EXPECT_EQ(Provider(entity).DecoSpace(), 18);
    // The 3 x 2 definition counted in cells.
    EXPECT_EQ(Provider(entity).Size(), 6);
    EXPECT_EQ(Provider(entity).TemplateName(), "enclosures");
}

// An empty "cells" is written from the footprint the factory made (x and y exchanged for 90 and
// 270), before the rotation is applied; the rotated shape's bottom-left cell lies on the record's.
TEST_F(EnclosureDataProviderTest, AnEmptyShapeIsRecordedFromTheFootprintBeforeTheRotation) {
    struct Case {
        std::int32_t rotation;
        CellSet recorded;
        // Tells apart what is stored from what is occupied; the two differ when the rotation is a
        // quarter turn.
        CellSet placed; // relative to the record's cell
    };
    // With 90, the footprint is first exchanged to 2 x 3, and that is what the record gets. The
    // turn then makes it 3 x 2 again, so all three rotations end up on the same cells.
    const Case cases[] = {
        {0, CellSet(0, 0, 3, 2), CellSet(0, 0, 3, 2)},
        {180, CellSet(0, 0, 3, 2), CellSet(0, 0, 3, 2)},
        {90, CellSet(0, 0, 2, 3), CellSet(0, 0, 3, 2)},
    };
    for (const Case& c : cases) {
        park::VOEnclosure record;
        // Different values for x and y, so exchanged coordinates would show.
        record.CellX = 20;
        record.CellY = 30;
        record.Rotation = c.rotation;
        const world::GameEntityPtr entity = Build(record);

        const park::EnclosureCells::DecodeResult stored = park::EnclosureCells::Decode(record.cells);
        // Decoding gives either cells or an error text. The assertion stops the test before the
        // cells are dereferenced and prints the reason.
        ASSERT_TRUE(stored.cells) << c.rotation << ": " << stored.error;
        EXPECT_EQ(*stored.cells, c.recorded) << c.rotation;
        EXPECT_EQ(entity->Spatial()->GetCell(), Cell::GetCell(20, 30)) << c.rotation;
        EXPECT_EQ(entity->Spatial()->OccupiedCells(), Shifted(c.placed, Cell::GetCell(20, 30))) << c.rotation;
        EXPECT_EQ(Provider(entity).OriginalCellCount(), 6);
    }
}

// A stored L shape replaces the footprint; a rotation of 90 turns it counter-clockwise (x right,
// y up) and puts the turned shape's bottom-left cell on the record's cell.
TEST_F(EnclosureDataProviderTest, AStoredShapeIsRestoredAndTurnedAroundTheRecordCell) {
    const CellSet lShape = Cells({{0, 0}, {1, 0}, {2, 0}, {0, 1}});
    struct Case {
        std::int32_t rotation;
        CellSet placed;
    };
    // The quarter turn sends (x, y) to (-y, x): (0,0), (1,0), (2,0), (0,1) become (0,0), (0,1),
    // (0,2), (-1,0). Moving them right by one, so that the lowest left cell is (0,0), gives (1,0),
    // (1,1), (1,2), (0,0), the second shape.
    const Case cases[] = {
        {0, lShape},
        {90, Cells({{0, 0}, {1, 0}, {1, 1}, {1, 2}})},
    };
    for (const Case& c : cases) {
        park::VOEnclosure record;
        record.cells = park::EnclosureCells::Encode(lShape);
        // Copied before Build, which may write to the record, so there is something to compare
        // with afterwards.
        const std::string stored = record.cells;
        record.CellX = 5;
        record.CellY = 7;
        record.Rotation = c.rotation;
        const world::GameEntityPtr entity = Build(record);

        EXPECT_EQ(entity->Spatial()->OccupiedCells(), Shifted(c.placed, Cell::GetCell(5, 7))) << c.rotation;
        EXPECT_EQ(record.cells, stored) << "loading leaves the stored text as it is";
        EXPECT_EQ(Provider(entity).OriginalCellCount(), 6) << "counted before the shape was restored";
        EXPECT_EQ(Provider(entity).Size(), 4);
    }
}

// The server's text may be anything: the enclosure keeps its footprint, the record keeps the text
// (the server's copy is not overwritten by the client), and the reason is logged with the id.
TEST_F(EnclosureDataProviderTest, AMalformedStoredShapeIsLoggedAndLeftInTheRecord) {
    // Packed with the real codec, so hex and compression are in order and the content itself is
    // what must be refused. By contrast, "abc" has an odd length and "zz00" has letters that are
    // not hex digits.
    const std::string tooManyCells = [] {
        std::string compact(1, static_cast<char>(2));
        // A constant that does not fit into char may not stand in a braced list, hence the casts.
        compact += std::string{0, 0, static_cast<char>(255), static_cast<char>(255)};
        compact += std::string{static_cast<char>(-128), static_cast<char>(-128), static_cast<char>(255),
                               static_cast<char>(255)};
        return platform::codec::HexLower(platform::codec::DeflateRaw(compact));
    }();
    const std::string texts[] = {"abc", "zz00", "00ff00ff", tooManyCells};
    for (const std::string& text : texts) {
        // A new capture for each text, so that a message from the text before cannot satisfy the
        // check.
        testing::LogCapture log;
        park::VOEnclosure record;
        record.cells = text;
        const world::GameEntityPtr entity = Build(record);

        EXPECT_EQ(record.cells, text);
        EXPECT_EQ(entity->Spatial()->LocalCells(), CellSet(0, 0, 3, 2)) << text;
        EXPECT_TRUE(log.Contains("Enclosure e1 keeps its definition footprint")) << text << "\n"
                                                                                 << log.Text();
    }
}

TEST_F(EnclosureDataProviderTest, DeserializeResetsTheShapeOnlyForGoodBytes) {
    park::VOEnclosure record;
    const world::GameEntityPtr entity = Build(record);
    EnclosureDataProvider& provider = Provider(entity);

    const std::vector<std::uint8_t> oneCell{1, 0, 0, 1, 1};
    EXPECT_TRUE(provider.Deserialize(EnclosureDataProvider::Deflate(oneCell)));
    EXPECT_EQ(entity->Spatial()->LocalCells(), CellSet(0, 0, 1, 1));
    // Compared after inflating, since deflate may pack the same content in more than one way.
    EXPECT_EQ(EnclosureDataProvider::Inflate(provider.Serialize()), oneCell);

    // Started after the good call, so the two warnings counted below belong to the two refused
    // inputs.
    testing::LogCapture log;
    const std::vector<std::uint8_t> notDeflate{0xff, 0xff, 0xff};
    // Refused one step later than the bytes above: it inflates, but its content is not a complete
    // shape.
    const std::vector<std::uint8_t> shortForm{3, 0, 0, 1};
    EXPECT_FALSE(provider.Deserialize(notDeflate));
    EXPECT_FALSE(provider.Deserialize(EnclosureDataProvider::Deflate(shortForm)));
    // A refused input leaves the shape last set, one cell, and does not bring back the 3 x 2
    // definition.
    EXPECT_EQ(entity->Spatial()->LocalCells(), CellSet(0, 0, 1, 1));
    EXPECT_EQ(log.Count(platform::LogType::Warning), 2u) << log.Text();
}

TEST_F(EnclosureDataProviderTest, TheWarehouseKeepsTheShapeOnlyOfAFinishedEnclosureWithExtensions) {
    park::VOEnclosure building;
    // This moment is long past, yet no product info is given: what counts is that the record has a
    // completion time, not whether it has been reached.
    building.Completion = kernel::EpochTime(std::int64_t{1});
    EXPECT_FALSE(Provider(Build(building)).GetWarehouseProductInfo());

    park::VOEnclosure plain;
    // The entity is a temporary that lives to the end of this statement, long enough for the
    // reference from Provider. The result is kept by value.
    const auto plainInfo = Provider(Build(plain)).GetWarehouseProductInfo();
    ASSERT_TRUE(plainInfo);
    EXPECT_TRUE(plainInfo->Completed);
    // Loading did write a shape into this record, but without extensions the warehouse gets none.
    EXPECT_FALSE(plainInfo->Cells);
    EXPECT_EQ(plainInfo->Extensions, 0);
    EXPECT_EQ(plainInfo->Space, 0);

    park::VOEnclosure extended;
    extended.cells = park::EnclosureCells::Encode(CellSet(0, 0, 4, 3));
    extended.Extensions = 2;
    extended.Space = 20;
    const auto info = Provider(Build(extended)).GetWarehouseProductInfo();
    ASSERT_TRUE(info && info->Cells);
    EXPECT_EQ(*park::EnclosureCells::Decode(*info->Cells).cells, CellSet(0, 0, 4, 3));
    EXPECT_EQ(info->Extensions, 2);
    EXPECT_EQ(info->Space, 20);
}

// Taking a turned enclosure to the warehouse turns it back first (the removal itself is refused
// here, as there is no warehouse), so the kept shape is the unrotated one.
TEST_F(EnclosureDataProviderTest, RemovalTurnsTheEnclosureBackSoTheWarehouseKeepsTheUnrotatedShape) {
    const CellSet lShape = Cells({{0, 0}, {1, 0}, {2, 0}, {0, 1}});
    // -90 and 270 are the same turn written in two ways, and both must lead back to the unrotated
    // shape.
    for (const std::int32_t rotation : {90, -90, 270}) {
        park::VOEnclosure record;
        record.cells = park::EnclosureCells::Encode(lShape);
        // Without an extension the product info would carry no cells, and there would be nothing
        // to compare.
        record.Extensions = 1;
        record.Rotation = rotation;
        const world::GameEntityPtr entity = Build(record);
        // Makes sure the enclosure really is turned at this point; otherwise the comparison at the
        // end would prove nothing.
        ASSERT_NE(entity->Spatial()->LocalCells(), lShape);

        testing::LogCapture quiet;
        // The turn back happens before the removal is attempted, so its effect can be read from
        // the entity, which is still there.
        Provider(entity).CommitEntityRemoval();

        const auto info = Provider(entity).GetWarehouseProductInfo();
        ASSERT_TRUE(info && info->Cells);
        EXPECT_EQ(*park::EnclosureCells::Decode(*info->Cells).cells, lShape) << rotation;
    }
}

// A placement from the warehouse brings back the kept shape, extensions and space; a kept shape
// that cannot be read leaves the record's and the entity's footprint (and is logged).
TEST_F(EnclosureDataProviderTest, APlacementFromTheWarehouseRestoresTheKeptShape) {
    park::fakes::Product product("product_pen");

    const CellSet kept = Cells({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}});
    struct Case {
        std::string cells;
        CellSet shape;
        std::string recordCells;
    };
    const std::string footprint = park::EnclosureCells::Encode(CellSet(0, 0, 3, 2));
    // The second text has a "g", which is not a hex digit. Its record then keeps the text that
    // Build wrote from the 3 x 2 footprint, since the record started without cells.
    const Case cases[] = {
        {park::EnclosureCells::Encode(kept), kept, park::EnclosureCells::Encode(kept)},
        {"0g", CellSet(0, 0, 3, 2), footprint},
    };
    for (const Case& c : cases) {
        park::VOEnclosure record;
        const world::GameEntityPtr entity = Build(record);
        park::fakes::Stack stack("w-pen", 1, 0);
        stack.info = park::WarehouseProductInfo{};
        stack.info->Completed = true;
        stack.info->Cells = c.cells;
        stack.info->Extensions = 3;
        stack.info->Space = 30;
        // The warehouse holds a plain pointer to a stack that lives for one pass of the loop,
        // which is why the entry is cleared at the end.
        warehouse.byProduct["product_pen"] = &stack;

        testing::LogCapture log;
        auto command = Provider(entity).CreateEntityCommand(product, &stack);
        ASSERT_TRUE(command->Execute().Ok());
        EXPECT_EQ(entity->Spatial()->LocalCells(), c.shape) << c.cells;
        EXPECT_EQ(record.cells, c.recordCells) << c.cells;
        // Extensions and space are taken over in both cases; an unreadable shape does not hold
        // them back.
        EXPECT_EQ(record.Extensions, 3);
        EXPECT_EQ(record.Space, 30);
        EXPECT_FALSE(record.Completion);
        // Ties the message to the outcome: it must appear for the unreadable shape and must be
        // absent when the kept one was restored.
        EXPECT_EQ(log.Contains("Enclosure e1 keeps its shape"), c.shape != kept) << log.Text();
        warehouse.byProduct.clear();
    }
}

} // namespace
} // namespace mirelon::features
