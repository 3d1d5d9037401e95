/*
 * Exercises the do-nothing manager mostly through the IEntityManager interface, handing it
 * entities and then asking for them back. Ownership is observed from outside: a handle shares the
 * reference count of an int, so a copy kept by the manager would show as a higher count. A second
 * test steps the spawn routine by hand to its end.
 */
#include "world/entities/NullEntityManager.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirelon::world {
namespace {

// A handle that is never dereferenced: the do-nothing manager must neither keep nor touch it.
GameEntityPtr OpaqueEntity(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares the control block of owner but points at a GameEntity
    // address. Copies and releases therefore move owner's count, while dereferencing the pointer
    // would read an int as an entity.
    return GameEntityPtr(owner, reinterpret_cast<GameEntity*>(owner.get()));
}

TEST(NullEntityManagerTest, ChangesKeepNothingAndQueriesAnswerEmpty) {
    NullEntityManager manager;
    IEntityManager& contract = manager;
    const auto owner = std::make_shared<int>(0);
    const GameEntityPtr entity = OpaqueEntity(owner);
    // Already 2 here, owner plus the handle; temporaries such as the braced list in AddEntities
    // are gone again before the counts are compared.
    const long baseline = owner.use_count();

    contract.AddEntity(entity, true);
    contract.AddEntities({entity, entity}, "GameObject", true);
    contract.AddStaticEntity(entity);
    EXPECT_EQ(owner.use_count(), baseline);

    const Cell cell = Cell::GetCell(3, 4);
    const GameEntityType kinds[] = {GameEntityTypes::ANIMALS(), GameEntityTypes::PATHS()};
    EXPECT_TRUE(contract.GetEntitiesOfType(GameEntityTypes::ANIMALS()).empty());
    EXPECT_TRUE(contract.GetTemplateIds().empty());
    bool asked = false;
    // The lambda assigns and returns true, so it would accept whatever it was offered; asked
    // staying false shows it was not called.
    EXPECT_EQ(contract.FindStaticEntity([&](const GameEntity&) { return asked = true; }), nullptr);
    EXPECT_FALSE(asked);
    EXPECT_EQ(contract.GetGameEntityWithId("5f1a"), nullptr);
    EXPECT_TRUE(contract.GetEntitiesOfTypes(kinds).empty());
    EXPECT_TRUE(contract.GetGroundEntities(cell).empty());
    EXPECT_TRUE(contract.GetPathEntities(cell).empty());
    EXPECT_TRUE(contract.GetNonGroundEntitiesAt(cell, false).empty());
    EXPECT_TRUE(contract.GetLayerEntitiesAt(cell, "GameObject").empty());
    EXPECT_TRUE(contract.GetNonGroundEntitiesAtOfTypes(cell, kinds).empty());
    EXPECT_TRUE(contract.GetEntitiesOfRendererLayer("Agent").empty());
    EXPECT_TRUE(contract.GetEntities().empty());
    EXPECT_TRUE(contract.GetStaticEntities().empty());
    EXPECT_TRUE(manager.GetEntitiesRecursive().empty());
    EXPECT_TRUE(manager.GetEntitiesRecursiveOfType(GameEntityTypes::BUILDINGS()).empty());
    EXPECT_TRUE(manager.GetCardIdsRecursive().empty());

    contract.RemoveEntity(entity, false);
    contract.RemoveEntities({entity}, true, false);
    contract.RemoveStaticEntity(entity);
    manager.RemoveAllEntities();
    contract.Dispose();
    EXPECT_EQ(owner.use_count(), baseline);
    EXPECT_EQ(*owner, 0);
}

TEST(NullEntityManagerTest, SpawnEndsAfterOneFrameStep) {
    NullEntityManager manager;
    platform::Routine spawn = manager.Spawn();
    ASSERT_TRUE(spawn.Valid());
    // The first step runs up to the wait for the next frame; the second resumes after it and
    // finishes.
    const platform::RoutineStep first = spawn.Step();
    EXPECT_FALSE(first.finished);
    EXPECT_FALSE(first.failed);
    EXPECT_EQ(spawn.CurrentWait().kind, platform::RoutineWait::Kind::NextFrame);
    const platform::RoutineStep second = spawn.Step();
    EXPECT_TRUE(second.finished);
    EXPECT_FALSE(second.failed);
    EXPECT_TRUE(spawn.Done());
}

} // namespace
} // namespace mirelon::world
