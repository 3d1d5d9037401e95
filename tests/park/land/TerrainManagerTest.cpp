/*
 * Tests the terrain manager on the way from server templates and a park's byte record to the cells
 * of a 512 x 512 map, and back to bytes. Most tests answer the template request, set a park, then
 * query or edit cells and compare. Two coordinate systems meet here: the bytes count map cells
 * from 0, while the manager's cell methods take positions that are 20 lower, so map [20, 20] is
 * (0, 0). A second fixture feeds terrain definitions through a manifest loader and checks that the
 * templates are requested only after those are read.
 */
#include "park/land/TerrainManager.h"

#include "content/resources/IManifestLoader.h"
#include "content/xml/XmlGraphSerializerFactory.h"
#include "kernel/services/MessageBus.h"
#include "park/ParkRig.h"
#include "park/land/ExtensionManager.h"
#include "park/land/TerrainBytes.h"
#include "park/land/TerrainMessages.h"
#include "park/managers/ParkService.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/codec/Codec.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "support/FakeGameConstants.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    return platform::codec::Base64Encode(std::string(bytes.begin(), bytes.end()));
}

// The order of the list is part of the tests. Sand and rock both list park_desert, and sand comes
// first; grass is not first, so the fallback to grass and the fallback to the first template give
// different answers.
const json Templates = json::array({
    {{"_id", "terrain_sand"},
     {"price", {{"price", 3}}},
     {"base_for_park", {"park_desert"}},
     {"is_water", false}},
    {{"_id", "terrain_grass"},
     {"price", {{"price", 0}}},
     {"base_for_park", json::array()},
     {"is_water", false}},
    {{"_id", "terrain_water"},
     {"price", {{"price", 5}}},
     {"base_for_park", {"park_lagoon"}},
     {"available_in_park", nullptr},
     {"is_water", true}},
    {{"_id", "terrain_rock"},
     {"price", {{"price", 2}}},
     {"base_for_park", {"park_desert"}},
     {"is_water", false}},
});

std::shared_ptr<VOPark> Park(const json& terrain) {
    auto park = std::make_shared<VOPark>();
    platform::json::Read(json{{"template_id", "park_main"}, {"terrain", terrain}}, *park);
    return park;
}

// With the default empty extensions only the id matters; it is what the choice of the base terrain
// looks up in base_for_park.
VOParkTemplate ParkTemplate(const std::string& id, const json& extensions = json::array()) {
    VOParkTemplate templ;
    platform::json::Read(json{{"_id", id}, {"extensions", extensions}}, templ);
    return templ;
}

// Initialize sends the getTerrain request, which stays pending until AnswerTemplates replies, so a
// test can set its park before or after the templates arrive.
class TerrainRig : public ::testing::Test {
protected:
    TerrainRig() { terrain.Initialize(); }

    void AnswerTemplates(const json& templates = Templates) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(remote.Pending("getTerrain"));
        remote.Reply("getTerrain", templates);
    }
    std::string IdAt(std::int32_t x, std::int32_t y) const {
        const ITerrainTemplate* t = terrain.GetTerrainAt(x, y);
        return t != nullptr ? t->Id().ToString() : "none";
    }

    kernel::MessageBus bus;
    testing::ParkRemote remote;
    ParkService service{remote};
    ExtensionManager extensions{bus};
    testing::FakeGameConstants constants;
    TerrainManager terrain{bus, service, kernel::Later<IExtensionManager>(extensions), &constants};
};

TEST_F(TerrainRig, AParkSetBeforeTheTemplatesIsAppliedWhenTheyArrive) {
    std::vector<TerrainChangedMessage> changes;
    auto token = bus.Subscribe<TerrainChangedMessage>([&](const auto& m) { changes.push_back(m); });
    // 00, 01 00 00 00, 05 00, 07 00, 02, 01: map cells [5, 7] and [6, 7].
    terrain.SetPark(Park({{"terrain_water", Base64({0, 1, 0, 0, 0, 5, 0, 7, 0, 2, 1})}}), nullptr);
    // Map [5, 7] is (5 - 20, 7 - 20) = (-15, -13). Until the templates arrive even the base is
    // unknown, so the cell has no terrain and no change is announced.
    EXPECT_EQ(IdAt(-15, -13), "none");
    EXPECT_TRUE(changes.empty());

    AnswerTemplates();
    EXPECT_TRUE(terrain.IsCellWater(-15, -13));
    EXPECT_TRUE(terrain.IsCellWater(-14, -13));
    EXPECT_FALSE(terrain.IsCellWater(-13, -13));
    // This is map [4, 7], one cell left of the rectangle; the check before it looks at map [7, 7],
    // one cell right of it.
    EXPECT_EQ(IdAt(-16, -13), "terrain_grass");
    // The base is not counted: water alone gives 1, although grass fills the rest of the map.
    EXPECT_EQ(terrain.TerrainCount(), 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].RebuildAll);
    // The base terrain's price 0 is replaced by the game constant.
    EXPECT_EQ(terrain.GetBaseTerrain()->Price().Price(), 100u);
}

TEST_F(TerrainRig, TheBaseTerrainIsTheFirstListedForTheParkThenGrassThenTheFirst) {
    AnswerTemplates();
    struct Case {
        const char* parkTemplate;
        const char* base;
    };
    const std::vector<Case> cases = {
        {"park_desert", "terrain_sand"}, // rock lists it too, later
        {"park_lagoon", "terrain_water"},
        {"park_main", "terrain_grass"},
        {nullptr, "terrain_grass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const VOParkTemplate templ = ParkTemplate(c.parkTemplate != nullptr ? c.parkTemplate : "x");
        terrain.SetPark(Park(json::object()), c.parkTemplate != nullptr ? &templ : nullptr);
        EXPECT_EQ(terrain.GetBaseTerrain()->Id().ToString(), c.base);
        EXPECT_EQ(IdAt(100, 100), c.base);
        EXPECT_EQ(terrain.TerrainCount(), 0);
    }
    json noGrass = Templates;
    // Index 1 is grass. Sand, water and rock remain, and with no park template the first of them,
    // sand, becomes the base.
    noGrass.erase(1);
    terrain.OnTemplates(platform::json::Read<std::vector<VOTerrainTemplate>>(noGrass));
    terrain.SetPark(Park(json::object()), nullptr);
    EXPECT_EQ(terrain.GetBaseTerrain()->Id().ToString(), "terrain_sand");
}

TEST_F(TerrainRig, MalformedOrUnknownEntriesAreSkippedAndTheRestApplies) {
    AnswerTemplates();
    testing::LogCapture log;
    // The water entry has 4 bytes, fewer than the 5 that come before the first rectangle. The rock
    // entry has 12 where one rectangle takes 11. The sand entry holds two rectangles: 254, 1 is
    // 254 + 256 = 510 with width 9, and 244, 1 is 244 + 256 = 500 with width 2.
    terrain.SetPark(Park({
                        {"terrain_water", Base64({0, 1, 2, 255})},                        // too short
                        {"terrain_rock", Base64({0, 1, 0, 0, 0, 30, 0, 30, 0, 1, 1, 9})}, // trailing byte
                        {"terrain_lava", Base64({0, 1, 0, 0, 0, 40, 0, 40, 0, 1, 1})},    // no such template
                        // x 510..518 reaches out and is refused; x 500..501 is read.
                        {"terrain_sand", Base64({0, 2, 0, 0, 0, 254, 1, 0, 0, 9, 1, 244, 1, 0, 0, 2, 1})},
                    }),
                    nullptr);
    // (10, 10) is map [30, 30], the corner of the rock entry: one byte too many costs the entry
    // its well-formed rectangle too.
    EXPECT_EQ(IdAt(10, 10), "terrain_grass");
    EXPECT_EQ(IdAt(480, -20), "terrain_sand");
    EXPECT_EQ(IdAt(481, -20), "terrain_sand");
    // (490, -20) is map [510, 0], which is inside the map but belongs to the refused rectangle.
    // Such a rectangle is dropped whole, not clipped to columns 510 and 511.
    EXPECT_EQ(IdAt(490, -20), "terrain_grass");
    // Only sand counts; a skipped entry leaves no kind behind.
    EXPECT_EQ(terrain.TerrainCount(), 1);
    // One warning for the park says all of it.
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("[Terrain] park "));
    EXPECT_TRUE(log.Contains("terrain_water skipped"));
    EXPECT_TRUE(log.Contains("terrain_rock skipped"));
    EXPECT_TRUE(log.Contains("terrain_sand 1 rectangles refused"));
    EXPECT_TRUE(log.Contains("1 rectangles outside the 512 x 512 map"));
}

TEST_F(TerrainRig, QueriesOutsideTheMapAnswerNone) {
    AnswerTemplates();
    terrain.SetPark(Park({{"terrain_water", Base64({0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1})}}), nullptr);
    EXPECT_TRUE(terrain.IsCellWater(-20, -20));
    // Valid positions run from -20 to 491 on both axes, so the first four pairs are one step
    // outside. INT32_MAX + 20 does not fit a 32-bit int, so the bounds have to hold without
    // relying on that sum.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {-21, 0}, {0, -21}, {492, 0}, {0, 492}, {INT32_MAX, 0}, {INT32_MIN, INT32_MIN}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(terrain.GetTerrainAt(x, y), nullptr);
        EXPECT_FALSE(terrain.IsCellWater(x, y));
        // Outside the map this must change nothing, neither by writing elsewhere nor by moving to
        // the nearest edge; the far corner is checked after the loop.
        terrain.SetTerrainAt(x, y, terrain.GetTemplate("terrain_water"));
    }
    EXPECT_EQ(IdAt(491, 491), "terrain_grass");
}

TEST_F(TerrainRig, SerialisingRebuildsTheKindsOverTheParkExtentOnly) {
    AnswerTemplates();
    // Extent 31 x 40: columns 0 .. 51 (31 + 20 = 51, raised to 52) and rows 0 .. 59.
    const VOParkTemplate templ = ParkTemplate(
        "park_main",
        json::array({{{"_id", "e"}, {"cell_x", 1}, {"cell_y", 20}, {"width", 30}, {"height", 20}}}));
    // The extent that serialising scans comes from the extension manager, so it needs the template
    // as well as the terrain manager.
    extensions.SetPark(Park(json::object()), &templ);
    terrain.SetPark(Park(json::object()), &templ);
    const ITerrainTemplate* water = terrain.GetTemplate("terrain_water");
    const ITerrainTemplate* rock = terrain.GetTemplate("terrain_rock");
    terrain.SetTerrainAt(0, 0, water);    // map [20, 20]
    terrain.SetTerrainAt(31, 39, water);  // map [51, 59], the last cell scanned
    terrain.SetTerrainAt(32, 0, rock);    // map [52, 20], outside
    terrain.SetTerrainAt(0, 40, rock);    // map [20, 60], outside
    EXPECT_EQ(terrain.TerrainCount(), 0); // single changes leave the kinds alone

    const auto data = terrain.GetSerializedTerrainData();
    // Rock lies only outside the extent, so it gets no entry, and the recount that comes with
    // serialising ends at 1.
    ASSERT_EQ(data.size(), 1u);
    const TerrainBytes::ReadResult water2 = TerrainBytes::Read(data.at("terrain_water"));
    world::CellSet expected;
    expected.Add(world::Cell::GetCell(20, 20));
    expected.Add(world::Cell::GetCell(51, 59));
    // Compared as a set of cells, so the test does not depend on how the cells are cut into
    // rectangles.
    EXPECT_EQ(water2.Cells, expected);
    EXPECT_EQ(terrain.TerrainCount(), 1);
}

TEST_F(TerrainRig, OneChangedCellSerialisesAsOneRectangleAndTheBaseAsNothing) {
    AnswerTemplates();
    const VOParkTemplate templ = ParkTemplate(
        "park_main",
        json::array({{{"_id", "e"}, {"cell_x", 0}, {"cell_y", 0}, {"width", 10}, {"height", 10}}}));
    extensions.SetPark(Park(json::object()), &templ);
    terrain.SetPark(Park(json::object()), &templ);
    terrain.SetTerrainAt(0, 0, terrain.GetTemplate("terrain_water"));
    const auto data = terrain.GetSerializedTerrainData();
    ASSERT_EQ(data.size(), 1u);
    // The 20s are map positions, (0, 0) shifted by 20 on each axis. Grass needs no entry, since
    // reading a record fills the map with the base first.
    EXPECT_EQ(data.at("terrain_water"), (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 20, 0, 20, 0, 1, 1}));
}

TEST_F(TerrainRig, ARoundTripThroughTheParkRecordKeepsARandomMap) {
    AnswerTemplates();
    // The extent is 0 + 492 by 20 + 472 = 492; the shift of 20 makes it 512 x 512, so the whole
    // map is scanned and no edit falls outside.
    const VOParkTemplate templ = ParkTemplate(
        "park_main",
        json::array({{{"_id", "e"}, {"cell_x", 0}, {"cell_y", 20}, {"width", 492}, {"height", 472}}}));
    extensions.SetPark(Park(json::object()), &templ);
    terrain.SetPark(Park(json::object()), &templ);
    // The seed is fixed, but uniform_int_distribution may draw other values with another standard
    // library. The test compares before with after and needs no particular map.
    std::mt19937 random(7);
    const std::vector<std::string> kinds = {"terrain_grass", "terrain_water", "terrain_rock", "terrain_sand"};
    for (int i = 0; i < 3000; ++i) {
        const int x = std::uniform_int_distribution<int>(-20, 491)(random);
        const int y = std::uniform_int_distribution<int>(-20, 491)(random);
        // Grass is among the kinds, so an edit can also put a changed cell back to the base.
        terrain.SetTerrainAt(x, y, terrain.GetTemplate(kinds[random() % kinds.size()]));
    }
    std::vector<std::string> before;
    for (int x = -20; x < 492; ++x) {
        for (int y = -20; y < 492; ++y) {
            before.push_back(IdAt(x, y));
        }
    }
    json record = json::object();
    for (const auto& [id, bytes] : terrain.GetSerializedTerrainData()) {
        record[id] = Base64(bytes);
    }
    EXPECT_FALSE(record.contains("terrain_grass"));
    // Wipes the edits first. Without this step, cells left over from the edits could pass for
    // cells read from the record.
    terrain.SetPark(Park(json::object()), &templ);
    terrain.SetPark(Park(record), &templ);
    std::vector<std::string> after;
    for (int x = -20; x < 492; ++x) {
        for (int y = -20; y < 492; ++y) {
            after.push_back(IdAt(x, y));
        }
    }
    EXPECT_EQ(after, before);
}

TEST_F(TerrainRig, NoTemplatesLeaveTheMapWithoutTerrain) {
    // An empty reply is not the same as no reply: setting a park now logs the lack of templates,
    // and with no base to fall back on, queries return null and serialising yields no entries.
    AnswerTemplates(json::array());
    testing::LogCapture log;
    terrain.SetPark(Park(json::object()), nullptr);
    EXPECT_EQ(terrain.GetBaseTerrain(), nullptr);
    EXPECT_EQ(terrain.GetTerrainAt(0, 0), nullptr);
    EXPECT_TRUE(terrain.GetSerializedTerrainData().empty());
    EXPECT_TRUE(log.Contains("no terrain templates"));
}

// Here the manager is given a manifest loader and registers under "terrains" as soon as it is
// built. The tests run its Load routine by hand and step the frame loop to drive it.
class TerrainManifestTest : public ::testing::Test {
protected:
    content::GraphNode Manifest(const std::string& xml) {
        return content::GraphNode(factory.CreateSerializer("terrains", xml));
    }
    void Run(const std::string& xml) {
        handle = routines.Start(terrain.Load(
            Manifest(xml), [this] { ++callbacks; }, false));
        // The load advances with the frame loop; ten steps are enough for it to finish, which the
        // callback count confirms.
        for (int i = 0; i < 10; ++i) {
            loop.Step(0.1f);
        }
    }

    content::XmlGraphSerializerFactory factory;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    platform::RoutineHandle handle;
    kernel::MessageBus bus;
    testing::ParkRemote remote;
    ParkService service{remote};
    ExtensionManager extensions{bus};
    // Reads "terrains" through the manifest: the templates are asked once it is read.
    class Manifests : public content::IManifestLoader {
    public:
        // Only records the registration. LoadManifest does nothing, so no definitions arrive until
        // a test calls Run.
        void AddLoader(const std::string& name, content::IGraphLoader* loader) override {
            added.emplace_back(name, loader);
        }
        void LoadManifest(const std::string&, bool) override {}
        std::vector<std::pair<std::string, content::IGraphLoader*>> added;
    } manifests;
    // Declared after manifests, because its constructor already calls AddLoader on it.
    TerrainManager terrain{bus, service, kernel::Later<IExtensionManager>(extensions), nullptr, &manifests};
    int callbacks = 0;
};

TEST_F(TerrainManifestTest, DefinitionsAreReadOncePerIdAndTheTemplatesAskedAfterwards) {
    ASSERT_EQ(manifests.added.size(), 1u);
    EXPECT_EQ(manifests.added[0].first, "terrains");
    terrain.Initialize();
    // With a manifest loader present, Initialize holds back the request that it sends at once in
    // TerrainRig.
    EXPECT_FALSE(remote.Pending("getTerrain"));

    std::vector<GroundDefinition> ensured;
    auto token =
        bus.Subscribe<EnsureTerrainMatMessage>([&](const auto& m) { ensured.push_back(m.GroundDefinition); });
    testing::LogCapture log;
    // Two of the five entries are kept. The second terrain_grass is passed over because its id is
    // already taken, so its unreadable groupId and yOffset do no harm. terrain_mud lacks a
    // yOffset, and terrain_lava is turned away for its groupId of 300.
    Run(R"(<terrains>
        <terrain id="terrain_grass" materialId="terrain.base" transitionId="grass_border" groupId="1"
                 yOffset="0.25" colorFrom="#112233" tilingX="4"/>
        <terrain id="terrain_grass" materialId="other" groupId="x" yOffset="y"/>
        <terrain id="terrain_mud" materialId="mud" groupId="2"/>
        <terrain id="terrain_lava" materialId="lava" groupId="300" yOffset="0"/>
        <terrain id="terrain_water" materialId="terrain.water" groupId="3" yOffset="-0.5"/>
    </terrains>)");

    EXPECT_EQ(callbacks, 1);
    ASSERT_EQ(terrain.TerrainDefinitions().size(), 2u);
    const TerrainDefinition& grass = terrain.TerrainDefinitions().at("terrain_grass");
    EXPECT_EQ(grass.MaterialId, "terrain.base");
    EXPECT_EQ(grass.TransitionMaterialId, "grass_border");
    EXPECT_EQ(grass.GroupId, 1);
    EXPECT_FLOAT_EQ(grass.YOffset, 0.25f);
    EXPECT_EQ(grass.ColorFrom, std::optional<std::string>("#112233"));
    EXPECT_EQ(grass.ColorTo, std::nullopt);
    EXPECT_FLOAT_EQ(grass.TilingX, 4);
    // The XML gives no tilingY, so 2 is the default; a missing colour has no default and stays
    // nullopt.
    EXPECT_FLOAT_EQ(grass.TilingY, 2);
    EXPECT_FLOAT_EQ(terrain.TerrainDefinitions().at("terrain_water").YOffset, -0.5f);
    // One message for each definition that was kept; the duplicate and the skipped entries send
    // none.
    ASSERT_EQ(ensured.size(), 2u);
    EXPECT_EQ(ensured[0].MaterialId, "terrain.base");
    EXPECT_TRUE(log.Contains("terrain_mud skipped: yOffset is missing"));
    EXPECT_TRUE(log.Contains("terrain_lava skipped: groupId"));

    ASSERT_TRUE(remote.Pending("getTerrain"));
    remote.Reply("getTerrain", Templates);
    EXPECT_EQ(terrain.GetTemplates()->size(), 4u);
    EXPECT_EQ(terrain.GetTemplate("terrain_grass")->TerrainDefinition()->MaterialId, "terrain.base");
    // A template without a definition is still kept among the four, so code that uses
    // TerrainDefinition() has to expect null.
    EXPECT_EQ(terrain.GetTemplate("terrain_sand")->TerrainDefinition(), nullptr);
    EXPECT_TRUE(log.Contains("No Terrain definition found for template terrain_sand"));
}

} // namespace
} // namespace mirelon::park
