/*
 * Checks the modules that put an entity on screen: the render module's states, position and
 * visual, the mapping from grid cells to world coordinates, and the border outline built from a
 * footprint. State changes are observed through a real message bus and rejected ones through
 * captured log entries. A fake visual counts position writes and notes when its render module
 * goes. Render module and visual point at each other, so whichever goes first has to let the other
 * know.
 */
#include "kernel/services/MessageBus.h"
#include "support/LogCapture.h"
#include "world/entities/BorderModule.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/entities/WorldCoordinates.h"
#include "world/seams/ISceneVisual.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
namespace {

class FakeVisual : public ISceneVisual {
public:
    Vector3 Position() const override { return position; }
    void SetPosition(Vector3 p) override {
        position = p;
        // Counts writes rather than changes, so a redundant write of the same position shows up.
        ++writes;
    }
    void RenderModuleDestroyed() override { moduleGone = true; }
    Vector3 position;
    int writes = 0;
    bool moduleGone = false;
};

class MeshRenderModuleTest : public ::testing::Test {
protected:
    MeshRenderModuleTest() {
        _token = bus.Subscribe<EntityStateChangedMessage>(
            [this](const EntityStateChangedMessage& m) { announced.push_back(m.Entity()); });
        render = std::make_shared<MeshRenderModule>(bus);
        // The log message names the entity by this prefab name.
        render->SetPrefabName("building.ticket_office");
        entity->SetRenderer(render);
    }

    kernel::MessageBus bus;
    std::shared_ptr<GameEntity> entity = GameEntity::Create();
    std::shared_ptr<MeshRenderModule> render;
    std::vector<GameEntityPtr> announced;

private:
    kernel::MessageSubscriptionToken _token;
};

TEST_F(MeshRenderModuleTest, AnUnknownStateIsLoggedWithTheAllowedOnesAndIgnored) {
    render->AddRenderState("default");
    render->AddRenderState(std::nullopt);
    render->SetState("default");
    // Drops the announcement of the valid first state, so that what follows is counted from zero.
    announced.clear();

    testing::LogCapture log;
    render->SetState("_baby");
    render->SetState(std::nullopt); // none is allowed: it is in the list
    render->SetState("winter");

    // Two of the three calls fail. The one in between succeeds and accounts for the single
    // announcement, and "winter" after it must leave the state at none.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].type, platform::LogType::Error);
    EXPECT_EQ(log.entries[0].text, "RenderState \"_baby\" for Entity \"building.ticket_office\" not found. "
                                   "Available states:\ndefault, null");
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(render->State(), std::nullopt);
}

TEST_F(MeshRenderModuleTest, EveryRealChangeIsAnnouncedWithTheOwner) {
    render->AddRenderState(std::nullopt);
    render->AddRenderState("_baby");
    render->SetState(std::nullopt); // the first set always announces, also for none
    render->SetState("_baby");
    render->SetState("_baby");
    // One for the first set and one for "_baby"; repeating the current state is silent.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], entity);
    EXPECT_EQ(render->State(), "_baby");
}

TEST_F(MeshRenderModuleTest, AStateAddedToASharedListReachesOnlyItsOwnModule) {
    const auto shared = std::make_shared<const MeshRenderModule::RenderStateList>(
        MeshRenderModule::RenderStateList{"default", std::nullopt});
    MeshRenderModule other(bus);
    render->SetSharedRenderStates(shared);
    other.SetSharedRenderStates(shared);

    // The first addition has to give the module a list of its own, as the shared one is const and
    // used by others. The second must extend that copy and not start again from the shared list,
    // or "_winter" would be lost.
    render->AddRenderState("_winter");
    render->AddRenderState("_night");
    render->SetState("_night");
    testing::LogCapture log;
    other.SetState("_winter"); // not allowed there: logged, not taken
    EXPECT_EQ(log.entries.size(), 1u);

    const MeshRenderModule::RenderStateList own{"default", std::nullopt, "_winter", "_night"};
    EXPECT_EQ(render->RenderStates(), own);
    EXPECT_EQ(render->State(), "_night");
    EXPECT_EQ(*shared, (MeshRenderModule::RenderStateList{"default", std::nullopt}));
    // Compares addresses: a module that adds nothing keeps using the shared list itself, without a
    // copy.
    EXPECT_EQ(&other.RenderStates(), shared.get());
    EXPECT_EQ(other.State(), std::nullopt);

    // Sharing again drops the module's own list.
    render->SetSharedRenderStates(shared);
    // Copies afresh from the shared list, so "_winter" and "_night" do not return.
    render->AddRenderState("_rain");
    EXPECT_EQ(render->RenderStates(), (MeshRenderModule::RenderStateList{"default", std::nullopt, "_rain"}));
    EXPECT_EQ(shared->size(), 2u);
}

TEST_F(MeshRenderModuleTest, RefreshPutsTheVisualOnTheCentreOfTheBottomLeftCell) {
    auto spatial = std::make_shared<SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    // The footprint is two by two, so its middle would be (4, 8). The expected (3.5, 7.5) is the
    // centre of the cell at (3, 7).
    spatial->Init(3.0f, 7.0f, CellSet(0, 0, 2, 2));
    FakeVisual visual;
    render->SetPrefabInstance(&visual);

    render->Refresh();
    EXPECT_EQ(visual.position, (Vector3{3.5f, 0.0f, 7.5f}));
    render->Refresh();
    EXPECT_EQ(visual.writes, 1) << "an unchanged position is not written again";
    // A visual lets go of its module before it goes, as the scene's visuals do.
    render->SetPrefabInstance(nullptr);
}

// Entities can be released before their pooled visuals are destroyed: the visual must then stop
// reaching back into the freed module.
TEST(MeshRenderModuleLifetimeTest, AModuleThatGoesFirstTellsItsVisual) {
    kernel::MessageBus bus;
    FakeVisual visual;
    auto render = std::make_shared<MeshRenderModule>(bus);
    render->SetPrefabInstance(&visual);
    // The test holds the last owner, so the destructor runs here while the visual is still
    // attached.
    render.reset();
    EXPECT_TRUE(visual.moduleGone);

    auto detached = std::make_shared<MeshRenderModule>(bus);
    FakeVisual other;
    detached->SetPrefabInstance(&other);
    // Detaching clears the module's pointer, so its destructor has nobody to tell.
    detached->SetPrefabInstance(nullptr);
    detached.reset();
    EXPECT_FALSE(other.moduleGone) << "a visual that let go is not told";
}

// The single convention between the grid and the world: grid x is world x, grid y is world z.
// The renderer, the pin anchors and the actors' way back to cells must all agree on it.
TEST(WorldCoordinatesTest, CellsMapToWorldSquaresAlongXAndZ) {
    const Cell cell = Cell::GetCell(3, 7);
    // The corner is the cell's own numbers at height 0; the centre adds half a unit to x and z and
    // takes its height from the caller.
    EXPECT_EQ(WorldCoordinates::CellCorner(cell), (Vector3{3.0f, 0.0f, 7.0f}));
    EXPECT_EQ(WorldCoordinates::CellCentre(cell, 2.0f), (Vector3{3.5f, 2.0f, 7.5f}));
}

TEST(BorderModuleTest, TheOutlineFollowsTheSpatialRevisionAndCopiesShareNothing) {
    auto entity = GameEntity::Create();
    auto spatial = std::make_shared<SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    auto border = std::make_shared<BorderModule>();
    entity->AddModule(border);
    // A single cell is all rim, so no inner cell is left.
    spatial->Init(5.0f, 5.0f, CellSet(0, 0, 1, 1));
    EXPECT_TRUE(border->InnerCells().Empty());

    // Nine cells leave one inner cell and eight on the rim. The inner one is (1, 1) and not (6,
    // 6), as the outline does not include the entity's position.
    spatial->Reset(5.0f, 5.0f, CellSet(0, 0, 3, 3), std::nullopt);
    EXPECT_EQ(border->InnerCells(), CellSet(1, 1, 1, 1)) << "local cells, rebuilt after the deformation";
    EXPECT_EQ(border->RimCells().Count(), 8);

    TileChunk copy = border->GetChunk();
    // Moves the copy's tiles; if they were shared with the module, the next chunk would come out
    // shifted.
    copy.translate(10, 10);
    const TileChunk again = border->GetChunk();
    // Guards the comparison below, which two empty outlines would also pass.
    ASSERT_FALSE(again.tiles.empty());
    EXPECT_EQ(again.getRimCells(), border->RimCells());

    // Belongs to no entity and so has no footprint to build from, which is reported by an
    // exception.
    BorderModule orphan;
    EXPECT_THROW(orphan.ValidateChunk(), std::logic_error);
}

} // namespace
} // namespace mirelon::world
