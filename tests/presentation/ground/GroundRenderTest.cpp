/*
 * Drives GroundRenderComponent the way the park does: a test changes FakeTerrain, publishes a
 * message on the bus, ticks the ListUpdater and then looks at the chunks, their child objects,
 * meshes and materials. The fixture connects the component, the texture repository and the fake
 * terrain, so all of them act on the same state. Order matters for a rebuild: a change message
 * marks chunks dirty, a park message lifts the suspension, the material entries must exist, and an
 * update then builds the meshes. Changing the fake's cells alone marks nothing dirty. Child
 * objects carry the material id as their name, with ".border" added for the border piece.
 */
#include "kernel/messages/InitializationMessages.h"
#include "park/land/ITerrainManager.h"
#include "park/land/TerrainMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "presentation/RenderRig.h"
#include "presentation/ground/GroundRenderComponent.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>

using namespace mirelon;
using presentation::GroundRenderChunk;
using presentation::GroundRenderComponent;

namespace {

// Every cell of the map carries the fill terrain unless set otherwise; outside the map, none.
class FakeTerrain : public park::ITerrainManager {
public:
    const park::VOTerrainTemplate* GetBaseTerrain() const override { return nullptr; }
    const park::ITerrainTemplate* GetTerrainAt(std::int32_t x, std::int32_t y) const override {
        // Cell coordinates start at -Offset on both axes, so the last one on the map is MapSize -
        // Offset - 1. The check comes before the lookup: a cell set outside the map is stored but
        // still answers null.
        if (x < -Offset || y < -Offset || x >= MapSize - Offset || y >= MapSize - Offset) {
            return nullptr;
        }
        // Presence of the key decides, not its value: a cell set explicitly to null answers null,
        // not the fill.
        const auto it = cells.find({x, y});
        return it != cells.end() ? it->second : fill;
    }
    void SetTerrainAt(std::int32_t x, std::int32_t y, const park::ITerrainTemplate* terrain) override {
        // Stores the pointer only, so the template must live as long as the fake uses it, as the
        // fixture's base, water and sand do. A second write to a cell replaces the first. No
        // message goes out; the test publishes the change itself.
        cells[{x, y}] = terrain;
    }
    const park::ITerrainTemplate* GetTemplate(const std::string&) const override { return nullptr; }
    void SetPark(const std::shared_ptr<park::VOPark>&, const park::IParkTemplate*) override {}
    std::map<std::string, std::vector<std::uint8_t>> GetSerializedTerrainData() override { return {}; }
    const std::vector<park::VOTerrainTemplate>* GetTemplates() const override { return nullptr; }
    bool IsCellWater(std::int32_t, std::int32_t) const override { return false; }
    std::int32_t TerrainCount() const override { return 0; }

    // Null until the fixture's constructor points it at base. Clearing the cells map returns the
    // whole map to this terrain.
    const park::ITerrainTemplate* fill = nullptr;
    std::map<std::pair<std::int32_t, std::int32_t>, const park::ITerrainTemplate*> cells;
};

// The tilings differ, 2 and 3, so exchanged axes would show in a texture scale. The group ranks
// the kinds for borders: the tests expect water (1) to border on base (0), and sand (2) on water.
// An empty border id, as base has, gives no border child.
park::VOTerrainTemplate Terrain(const std::string& material, const std::string& border, std::uint8_t group) {
    park::TerrainDefinition definition;
    definition.MaterialId = material;
    definition.TransitionMaterialId = border;
    definition.GroupId = group;
    definition.TilingX = 2;
    definition.TilingY = 3;
    park::VOTerrainTemplate terrain;
    terrain.Id(kernel::MongoId("terrain_" + material));
    terrain.TerrainDefinition(definition);
    return terrain;
}

// The texture carries the name it is registered under, so a test can tell from a material's main
// texture which picture it received.
std::shared_ptr<platform::Texture> Picture(const std::string& name, platform::Rgba colour) {
    auto texture = std::make_shared<platform::Texture>(name, 2, 2);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            texture->SetPixel(x, y, colour);
        }
    }
    return texture;
}

// Members are constructed in declaration order and some take earlier ones: graph takes loop, and
// textures takes bus. Keep that order when adding members. Each test gets a fresh fixture, so
// dirty marks, entries and the suspension never carry over. The ground pointer refers to a
// component added to an object of the graph and is not deleted here.
class GroundRenderTest : public ::testing::Test {
protected:
    GroundRenderTest() {
        auto& object = graph.CreateObject("Ground");
        ground = &object.AddComponent<GroundRenderComponent>();
        // The materials are assigned before Init because the tiles present after construction are
        // expected to hold this very GroundMaterial, by pointer.
        ground->GroundMaterial = std::make_shared<platform::Material>("Ground", "terrain_shader", "");
        ground->PathGroundMaterial = std::make_shared<platform::Material>("PathGround", "terrain_shader", "");
        ground->TransitionMaterial = std::make_shared<platform::Material>("Transition", "terrain_shader", "");
        ground->SpecialTransitionMaterials.push_back(
            {"transitions.ground_water_waves", std::make_shared<platform::Material>("Waves", "waves", "")});
        ground->SetServices({&textures, &resources, &bus, &terrain, &updater});
        ground->Init();
        // Until here the fake answers null for every cell. It is set before any update runs, so a
        // rebuild finds a terrain under each cell of the map.
        terrain.fill = &base;
    }

    // The three kinds of the park, their textures present.
    void EnsureMaterials() {
        // The pictures go in before the definitions are published, so the entries find them
        // present. The opposite order is what AMaterialWaitsForItsTextureAndIsMadeWhenItArrives
        // covers. Base needs no border picture, as its border id is empty.
        for (const char* name : {"terrain.base", "terrain.water", "terrain.water_border", "terrain.sand",
                                 "terrain.sand_border"}) {
            textures.Add(name, {Picture(name, {0.2f, 0.4f, 0.9f, 1})});
        }
        for (const park::VOTerrainTemplate* kind : {&base, &water, &sand}) {
            bus.Publish(park::EnsureTerrainMatMessage(sender, *kind->TerrainDefinition()));
        }
    }

    void ShowPark() {
        // The park pointer is null: the message alone ends the suspension. The single update after
        // it rebuilds the chunks that are dirty by then.
        bus.Publish(park::ParkMessage(sender, nullptr));
        updater.Update(0.02f, false);
    }

    std::set<std::pair<std::int32_t, std::int32_t>> DirtyChunks() const {
        // A set of origins compares equal whatever the order of Chunks().
        std::set<std::pair<std::int32_t, std::int32_t>> dirty;
        for (const GroundRenderChunk* chunk : ground->Chunks()) {
            if (chunk->Dirty()) {
                dirty.insert({chunk->X(), chunk->Y()});
            }
        }
        return dirty;
    }

    void ClearDirty() {
        // Drops the marks without rebuilding anything, so the next check sees only what the
        // following message marked.
        for (GroundRenderChunk* chunk : ground->Chunks()) {
            chunk->SetDirty(false);
        }
    }

    platform::SceneObject* Child(std::int32_t chunkX, std::int32_t chunkY, const std::string& name) {
        // The lookup does not create, and its result is used unchecked: the caller must name a
        // chunk that exists.
        platform::SceneObject* chunk = ground->GetChunkFor(chunkX, chunkY, false)->Object();
        platform::SceneObject* child = chunk->FindChild(name);
        // A child whose destruction is requested may still be found under its parent. Counting it
        // as gone lets a test look right after the update.
        return child && !child->DestroyRequested() ? child : nullptr;
    }

    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    content::TextureRepository textures{bus};
    mirelon::testing::RecordingResources resources;
    mirelon::testing::ListUpdater updater;
    FakeTerrain terrain;
    park::VOTerrainTemplate base = Terrain("terrain.base", "", 0);
    park::VOTerrainTemplate water = Terrain("terrain.water", "terrain.water_border", 1);
    park::VOTerrainTemplate sand = Terrain("terrain.sand", "terrain.sand_border", 2);
    GroundRenderComponent* ground = nullptr;
};

// Origins run in steps of 20 from -20 to 360 on x and from -20 to 260 on y: 20 columns of 15
// chunks make 300. y runs fastest, so the second chunk is (-20, 0) and not (0, -20).
TEST_F(GroundRenderTest, CreationLaysTheBaseTilesAndThreeHundredChunksColumnByColumn) {
    const auto chunks = ground->Chunks();
    ASSERT_EQ(chunks.size(), 300u);
    EXPECT_EQ(std::make_pair(chunks[0]->X(), chunks[0]->Y()), std::make_pair(-20, -20));
    EXPECT_EQ(std::make_pair(chunks[1]->X(), chunks[1]->Y()), std::make_pair(-20, 0));
    EXPECT_EQ(std::make_pair(chunks.back()->X(), chunks.back()->Y()), std::make_pair(360, 260));
    EXPECT_EQ(chunks[1]->Object()->Name(), "-20_0");
    EXPECT_EQ(chunks[1]->Object()->LocalPosition(), (platform::Vector3{-20, 0, 0}));
    EXPECT_TRUE(chunks[1]->Object()->IsStatic());

    std::size_t tiles = 0;
    for (const platform::SceneObject* child : ground->Owner().Children()) {
        // Searching backwards from position 0 can match only at the start of the name, so this
        // counts names with the prefix and leaves out the chunk objects, named like "-20_0".
        tiles += child->Name().rfind("GroundTile_", 0) == 0 ? 1 : 0;
    }
    // Tiles lie 4 cells apart: -20 to 396 gives 105 on x, -20 to 296 gives 80 on y, and 105 * 80 =
    // 8400.
    EXPECT_EQ(tiles, 8400u);
    platform::SceneObject* last = ground->Owner().FindChild("GroundTile_396_296");
    ASSERT_NE(last, nullptr);
    auto* renderer = last->GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial(), ground->GroundMaterial) << "the template itself, not a copy";
    EXPECT_FALSE(renderer->CastShadows() || renderer->ReceiveShadows() || renderer->UseLightProbes() ||
                 renderer->UseReflectionProbes());
    // The first and the last tile hold the same mesh pointer, so a change made through one tile's
    // shared mesh would show on the other.
    EXPECT_EQ(
        last->GetComponent<platform::MeshFilter>()->SharedMesh(),
        ground->Owner().FindChild("GroundTile_-20_-20")->GetComponent<platform::MeshFilter>()->SharedMesh());
    EXPECT_TRUE(ground->Suspended());
}

TEST_F(GroundRenderTest, ChunkOriginsFloorNegativeCellsToo) {
    struct Case {
        std::int32_t x, y, originX, originY;
    };
    // Cell -1 belongs to the chunk at -20; an integer division that truncates towards zero would
    // put it into chunk 0. Cell -21 goes one chunk further, to -40, while -40 is itself an origin
    // and stays. On the far side 379 and 279 are the last cells of the chunks at 360 and 260.
    for (const Case c :
         {Case{-1, 5, -20, 0}, Case{0, 0, 0, 0}, Case{379, 279, 360, 260}, Case{-21, -40, -40, -40}}) {
        EXPECT_EQ(GroundRenderComponent::ChunkOrigin(c.x), c.originX) << c.x;
        EXPECT_EQ(GroundRenderComponent::ChunkOrigin(c.y), c.originY) << c.y;
    }
    const GroundRenderChunk* chunk = ground->GetChunkFor(-1, 5, false);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(std::make_pair(chunk->X(), chunk->Y()), std::make_pair(-20, 0));
    EXPECT_EQ(ground->GetChunkFor(-21, 0, false), nullptr) << "no chunk is made by a lookup without create";
}

TEST_F(GroundRenderTest, ACellEditDirtiesTheChunksAroundItsNeighbourhood) {
    using Chunks = std::set<std::pair<std::int32_t, std::int32_t>>;
    struct Case {
        std::int32_t x, y;
        Chunks dirty;
    };
    // A change of one cell also affects the borders of the cells around it. For (20, 20) the cells
    // 19 to 21 lie in chunks 0 and 20 on both axes, so four chunks are marked. For (25, 25) the
    // cells 24 to 26 stay inside one chunk. For (39, 10) x reaches 40, the next chunk, while y
    // stays within 9 to 11.
    const Case cases[] = {
        {20, 20, {{0, 0}, {20, 0}, {0, 20}, {20, 20}}},
        {25, 25, {{20, 20}}},
        {39, 10, {{20, 0}, {40, 0}}},
    };
    for (const Case& c : cases) {
        ClearDirty();
        bus.Publish(park::TerrainChangedMessage(sender, c.x, c.y, 1, false));
        EXPECT_EQ(DirtyChunks(), c.dirty) << c.x << ", " << c.y;
    }
    ClearDirty();
    // With the last argument true the position plays no part: all 300 chunks are marked.
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    EXPECT_EQ(DirtyChunks().size(), 300u);
}

TEST_F(GroundRenderTest, NothingIsBuiltBeforeTheFirstParkAndEditsAppearTheFrameAfterIt) {
    EnsureMaterials();
    // The marks are made while the component is suspended. The update below builds nothing but
    // must not lose them, as ShowPark then builds the chunk without another change message.
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    updater.Update(0.02f, false);
    EXPECT_EQ(Child(0, 0, "terrain.base"), nullptr) << "suspended";

    ShowPark();
    platform::SceneObject* baseChild = Child(0, 0, "terrain.base");
    ASSERT_NE(baseChild, nullptr);
    // Holding the pointer keeps the mesh object alive after the chunk has let go of it, so
    // Destroyed() can still be asked further down.
    const std::shared_ptr<platform::Mesh> mesh =
        baseChild->GetComponent<platform::MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Vertices.size(), 400u) << "a hundred 2 x 2 blocks";
    EXPECT_EQ(baseChild->LocalPosition().y, -0.01f);
    EXPECT_TRUE(DirtyChunks().empty());

    terrain.SetTerrainAt(4, 4, &water);
    bus.Publish(park::TerrainChangedMessage(sender, 4, 4, 2, false));
    updater.Update(0.02f, false);
    EXPECT_NE(Child(0, 0, "terrain.water"), nullptr);
    EXPECT_TRUE(mesh->Destroyed()) << "the replaced base mesh is destroyed";

    // From here the fake's terrain and the drawn ground part ways: the cells return to base and
    // the change is published, yet the water child stays, because the update no longer rebuilds.
    bus.Publish(kernel::DeInitializeApplicationMessage(sender));
    terrain.cells.clear();
    bus.Publish(park::TerrainChangedMessage(sender, 4, 4, 1, false));
    updater.Update(0.02f, false);
    EXPECT_NE(Child(0, 0, "terrain.water"), nullptr) << "suspended again";
}

// The left side gives 1, the right side 4, the side at y + 1 gives 8, and the diagonal at (x + 1,
// y - 1) gives 32. So (5, 5) with water at its left and above has 1 + 8 = 9. At (15, 15) two
// diagonals are water as well, but the left side is set, so they add nothing and the byte is 1.
TEST_F(GroundRenderTest, TransitionBytesTakeSideBitsBeforeDiagonals) {
    EnsureMaterials();
    struct Case {
        std::int32_t x, y;
        std::vector<std::pair<std::int32_t, std::int32_t>> water;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {5, 5, {{4, 5}, {5, 6}}, 9},
        {15, 5, {{16, 4}}, 32},
        {5, 15, {{4, 15}, {6, 15}}, 5},
        {15, 15, {{14, 15}, {14, 14}, {16, 16}}, 1},
    };
    for (const Case& c : cases) {
        // Five by five cells of sand give the tested cell and its eight neighbours one material,
        // so only the water sets bits. The sand is laid first, or it would cover the water.
        // Patches around 5 and 15 span 3 to 7 and 13 to 17 and do not overlap.
        for (std::int32_t x = c.x - 2; x <= c.x + 2; ++x) {
            for (std::int32_t y = c.y - 2; y <= c.y + 2; ++y) {
                terrain.SetTerrainAt(x, y, &sand);
            }
        }
        for (const auto& [x, y] : c.water) {
            terrain.SetTerrainAt(x, y, &water);
        }
    }
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    ShowPark();
    const GroundRenderChunk& chunk = *ground->GetChunkFor(0, 0, false);
    for (const Case& c : cases) {
        EXPECT_EQ(chunk.GetTransitionIdAt(c.x, c.y), c.byte) << c.x << ", " << c.y;
    }
    EXPECT_EQ(chunk.GetTransitionIdAt(0, 0), 0) << "base cells never border";
}

TEST_F(GroundRenderTest, BordersReadNeighbourChunksRefreshedInTheSameFrame) {
    EnsureMaterials();
    // This first round builds the whole map from base, so the update at the end has only the two
    // edits to deal with.
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    ShowPark();
    // Sand at the left edge of chunk (20, 0) next to water in chunk (0, 0), set in one frame.
    terrain.SetTerrainAt(20, 5, &sand);
    terrain.SetTerrainAt(19, 5, &water);
    terrain.SetTerrainAt(21, 5, &sand);
    terrain.SetTerrainAt(20, 4, &sand);
    terrain.SetTerrainAt(20, 6, &sand);
    bus.Publish(park::TerrainChangedMessage(sender, 20, 5, 3, false));
    bus.Publish(park::TerrainChangedMessage(sender, 19, 5, 2, false));
    updater.Update(0.02f, false);
    // The water at (19, 5) gives the left bit, 1. The other three sides are sand and give none.
    // The diagonal cells are base, a lower group too, but diagonals do not count once a side is
    // set.
    EXPECT_EQ(ground->GetChunkFor(20, 0, false)->GetTransitionIdAt(20, 5), 1);
}

TEST_F(GroundRenderTest, AWaterBorderWearsItsBorderMaterialAndTheWaves) {
    EnsureMaterials();
    terrain.SetTerrainAt(6, 6, &water);
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    ShowPark();
    platform::SceneObject* border = Child(0, 0, "terrain.water.border");
    ASSERT_NE(border, nullptr);
    const auto& materials = border->GetComponent<platform::MeshRenderer>()->SharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], ground->FindEntry("terrain.water")->transitionMaterial);
    // The waves are the registered material itself, compared by pointer, and come second, after
    // the entry's own border material.
    EXPECT_EQ(materials[1], ground->SpecialTransitionMaterials[0].Mat);
    EXPECT_EQ(border->LocalPosition().y, 0.0f);
    // Its neighbours are base cells, a lower group: no byte draws a piece for a lone cell (15).
    EXPECT_EQ(ground->GetChunkFor(0, 0, false)->GetTransitionIdAt(6, 6), 15);

    // A chunk of base cells only: its base child, and no border child, as base has no border.
    EXPECT_NE(Child(40, 40, "terrain.base"), nullptr);
    EXPECT_EQ(Child(40, 40, "terrain.base.border"), nullptr);
}

TEST_F(GroundRenderTest, FullChunksShareOneGeometryAndAnEditedChunkTakesItsOwn) {
    EnsureMaterials();
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    ShowPark();
    const auto meshAt = [&](std::int32_t x, std::int32_t y) {
        return Child(x, y, "terrain.base")->GetComponent<platform::MeshFilter>()->SharedMesh();
    };
    const auto left = meshAt(0, 0);
    const auto right = meshAt(20, 0);
    EXPECT_TRUE(right->Vertices.SharesWith(left->Vertices) && right->Triangles.SharesWith(left->Triangles) &&
                right->Normals.SharesWith(left->Normals));
    // Texture coordinates follow the position on the map, so two chunks of the same shape still
    // need separate lists.
    EXPECT_NE(right->Uv, left->Uv) << "each chunk keeps its own texture coordinates";

    // (4, 4) is the even anchor cell of its 2 x 2 block, so the base loses that block as a whole:
    // 99 blocks of 4 vertices make 396. The other three cells of the block are still base but draw
    // nothing of it.
    terrain.SetTerrainAt(4, 4, &water);
    bus.Publish(park::TerrainChangedMessage(sender, 4, 4, 2, false));
    updater.Update(0.02f, false);
    const auto edited = meshAt(0, 0);
    EXPECT_EQ(edited->Vertices.size(), 396u) << "one block fewer";
    EXPECT_FALSE(edited->Vertices.SharesWith(right->Vertices));
    // The neighbour was not dirty, so it keeps the same mesh object, and its shared lists are
    // untouched by the edit.
    EXPECT_EQ(meshAt(20, 0), right);
    EXPECT_EQ(right->Vertices.size(), 400u);
}

TEST_F(GroundRenderTest, AMaterialThatLeavesAChunkTakesItsChildrenWithIt) {
    EnsureMaterials();
    // Sixteen cells from 4 to 7 hold four even anchors, (4, 4), (4, 6), (6, 4) and (6, 6): four
    // blocks, hence the 16 vertices expected below.
    for (std::int32_t x = 4; x < 8; ++x) {
        for (std::int32_t y = 4; y < 8; ++y) {
            terrain.SetTerrainAt(x, y, &sand);
        }
    }
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    ShowPark();
    platform::SceneObject* sandChild = Child(0, 0, "terrain.sand");
    ASSERT_NE(sandChild, nullptr);
    ASSERT_NE(Child(0, 0, "terrain.sand.border"), nullptr);
    const auto mesh = sandChild->GetComponent<platform::MeshFilter>()->SharedMesh();
    EXPECT_EQ(mesh->Vertices.size(), 16u);
    // Twelve of the sixteen cells lie on the patch's rim and touch base with one side or two
    // adjacent ones, so there are border pieces. The inner four touch only sand.
    EXPECT_GT(Child(0, 0, "terrain.sand.border")
                  ->GetComponent<platform::MeshFilter>()
                  ->SharedMesh()
                  ->Vertices.size(),
              0u);

    terrain.cells.clear();
    bus.Publish(park::TerrainChangedMessage(sender, 0, 0, 0, true));
    updater.Update(0.02f, false);
    EXPECT_EQ(Child(0, 0, "terrain.sand"), nullptr);
    EXPECT_EQ(Child(0, 0, "terrain.sand.border"), nullptr);
    EXPECT_TRUE(mesh->Destroyed());
}

TEST_F(GroundRenderTest, ChunksBeyondTheMapAreEmptiedOnceInsteadOfFailingEveryFrame) {
    EnsureMaterials();
    std::vector<std::string> warnings;
    // Everything but plain log entries is gathered, errors included. The list is declared before
    // the listener, so it is still there for as long as the callback can write to it by reference.
    auto listen = platform::EngineLog::Listen([&](const platform::LogEntry& entry) {
        if (entry.type != platform::LogType::Log) {
            warnings.push_back(entry.text);
        }
    });
    // The neighbourhood of (-20, 0) spans x from -21 to -19 and y from -1 to 1, so the origins -40
    // and -20 meet -20 and 0. Two of those four chunks exist already; the two at x = -40 are new,
    // which makes 302.
    bus.Publish(park::TerrainChangedMessage(sender, -20, 0, 1, false));
    ASSERT_NE(ground->GetChunkFor(-40, 0, false), nullptr) << "the outer ring reaches a new chunk";
    ASSERT_NE(ground->GetChunkFor(-40, -20, false), nullptr);
    EXPECT_EQ(ground->Chunks().size(), 302u);
    ShowPark();
    // A chunk left dirty is tried again in each update, so one whose cells have no terrain must
    // still come out clean.
    EXPECT_TRUE(DirtyChunks().empty());
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? std::string() : warnings.front());
    EXPECT_NE(Child(-20, 0, "terrain.base"), nullptr);
}

TEST_F(GroundRenderTest, ARebuildFailureWarnsOncePerParkAndIsRetried) {
    std::vector<std::string> warnings;
    auto listen = platform::EngineLog::Listen([&](const platform::LogEntry& entry) {
        if (entry.type == platform::LogType::Warning) {
            warnings.push_back(entry.text);
        }
    });
    // No material entries: the terrain's material has none.
    bus.Publish(park::TerrainChangedMessage(sender, 5, 5, 1, false));
    ShowPark();
    // A second failing update in the same park: the chunk is tried again but adds no warning.
    updater.Update(0.02f, false);
    ASSERT_EQ(warnings.size(), 1u);
    // Compares the start of the text only, so whatever follows the message does not matter.
    EXPECT_EQ(warnings[0].rfind(
                  "failed to rebuild chunks \n exception:no ground material entry for 'terrain.base'", 0),
              0u)
        << warnings[0];
    EXPECT_FALSE(DirtyChunks().empty()) << "kept for the next frame";

    ShowPark();
    EXPECT_EQ(warnings.size(), 2u) << "a new park re-arms the warning";

    // With the entries in place, a plain update is enough: the chunks are still dirty, and neither
    // an edit nor a new park is published.
    EnsureMaterials();
    updater.Update(0.02f, false);
    EXPECT_TRUE(DirtyChunks().empty());
    EXPECT_NE(Child(0, 0, "terrain.base"), nullptr);
}

TEST_F(GroundRenderTest, AMaterialWaitsForItsTextureAndIsMadeWhenItArrives) {
    bus.Publish(park::EnsureTerrainMatMessage(sender, *water.TerrainDefinition()));
    // Published twice on purpose: the second definition must find the first entry and not request
    // its pictures again.
    bus.Publish(park::EnsureTerrainMatMessage(sender, *water.TerrainDefinition()));
    EXPECT_EQ(resources.Count("terrain.water"), 1) << "one entry per definition";
    EXPECT_EQ(resources.Count("terrain.water_border"), 1);
    presentation::GroundMaterialEntry* entry = ground->FindEntry("terrain.water");
    ASSERT_NE(entry, nullptr);
    // Ids start at 1, because 0 in a chunk's cells stands for no material.
    EXPECT_EQ(entry->internalId, 1);
    EXPECT_EQ(entry->material, nullptr);

    // Cleared so that the 300 marks counted below come from the arriving texture alone.
    ClearDirty();
    textures.Add("terrain.water", {Picture("terrain.water", {0, 0, 1, 1})});
    ASSERT_NE(entry->material, nullptr);
    EXPECT_EQ(entry->material->MainTexture()->Name(), "terrain.water");
    // The scale is the definition's TilingX and TilingY, in that order.
    EXPECT_EQ(entry->material->MainTextureScale(), (platform::Vector2{2, 3}));
    EXPECT_EQ(entry->material->Name(), "Ground") << "a copy of the ground template";
    EXPECT_EQ(DirtyChunks().size(), 300u);

    // Kept so the replaced material can still be asked whether it was destroyed; the entry itself
    // points at the new one by then.
    const auto first = entry->material;
    textures.Add("terrain.water", {Picture("terrain.water", {0, 0, 1, 1})});
    EXPECT_TRUE(first->Destroyed()) << "a new texture replaces the material";
    textures.Add("terrain.water_border", {Picture("terrain.water_border", {1, 1, 1, 1})});
    ASSERT_NE(entry->transitionMaterial, nullptr);
    EXPECT_EQ(entry->transitionMaterial->Name(), "Transition");
    // The border material ignores the definition's tiling of 2 by 3: its pieces address cells of
    // an atlas, which a scale would shift.
    EXPECT_EQ(entry->transitionMaterial->MainTextureScale(), (platform::Vector2{1, 1}));
}

TEST_F(GroundRenderTest, TemplateMaterialsAreChosenByOverrideThenKind) {
    auto special = std::make_shared<platform::Material>("Lava", "lava", "");
    // The override is named "Lava" and has a shader of its own, so a result can be told from the
    // Ground template by its shader.
    ground->SpecialBaseMaterials.push_back({"terrain.lava", special});
    EXPECT_EQ(ground->GetMatInstanceByName("terrain.lava", false)->ShaderName(), "lava");
    EXPECT_NE(ground->GetMatInstanceByName("terrain.lava", false), special) << "always a copy";
    // An override for the base does not reach the border: the same name asked for as a transition
    // gives the Transition template.
    EXPECT_EQ(ground->GetMatInstanceByName("terrain.lava", true)->Name(), "Transition");
    EXPECT_EQ(ground->GetMatInstanceByName("ground.path_stone", false)->Name(), "PathGround");
    EXPECT_EQ(ground->GetMatInstanceByName("terrain.sand", false)->Name(), "Ground");
}

TEST_F(GroundRenderTest, TheTwoHundredFiftySixthMaterialIsRefusedInsteadOfWrappingToNone) {
    std::vector<std::string> errors;
    auto listen = platform::EngineLog::Listen([&](const platform::LogEntry& entry) {
        if (entry.type == platform::LogType::Error) {
            errors.push_back(entry.text);
        }
    });
    park::GroundDefinition definition;
    // Ids are stored per cell as one byte with 0 meaning none, which leaves 1 to 255. The loop
    // uses up exactly those; one more would become 256, which a byte turns into 0.
    for (int i = 1; i <= 255; ++i) {
        definition.MaterialId = "m" + std::to_string(i);
        ASSERT_NE(ground->EnsureGroundMaterialEntry(definition), nullptr);
    }
    EXPECT_EQ(ground->FindEntry("m255")->internalId, 255);
    definition.MaterialId = "m256";
    // The refusal must leave no trace but one error that names the material: a null result and no
    // entry to be found later.
    EXPECT_EQ(ground->EnsureGroundMaterialEntry(definition), nullptr);
    EXPECT_EQ(ground->FindEntry("m256"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("m256"), std::string::npos);
}

} // namespace
