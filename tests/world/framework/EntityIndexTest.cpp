/*
 * Tests the entity index and the managers built on it: what is filed under cells, kinds, layers,
 * templates and ids, when an entity is filed again, and what is announced. Cell and layer queries
 * read what was filed when an entity was added or last announced, so a test that changes an entity
 * publishes the matching message before expecting new answers. IndexFixture uses the silent
 * manager for the index alone, while AnnouncingFixture subscribes to the bus and writes down what
 * EntityManager publishes and the state of the entities at that moment.
 */
#include "EntityIndexFixture.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/BorderModule.h"
#include "world/entities/EntityCollection.h"
#include "world/entities/EntityManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/PinModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mirelon::world {
namespace {

using fixtures::EntityBuilder;

Cell At(int x, int y) {
    return Cell::GetCell(x, y);
}

TEST(EntityCollectionHash, BucketsWrapByTheFloatRemainderAndFoldTheSign) {
    struct Case {
        int x, y, bucket;
    };
    // The bucket is x * y modulo 500 without its sign: 25 * 30 = 750 gives 250, and -3 * 5 gives
    // 15. 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; unwrapped it would give 296. Cells
    // on an axis land in bucket 0.
    const Case cases[] = {{3, 4, 12},    {4, 3, 12},  {6, 2, 12},    {0, 9, 0},        {9, 0, 0},
                          {25, 30, 250}, {-3, 5, 15}, {499, 1, 499}, {65536, 65536, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EntityCollection::CellHash(c.x, c.y), c.bucket) << c.x << "," << c.y;
    }
}

class IndexFixture : public ::testing::Test {
protected:
    kernel::MessageBus bus;
    EntityBuilder make{bus};
    SilentEntityManager manager{bus};
};

TEST_F(IndexFixture, CellQueriesTellBucketMatesApartByOccupancy) {
    // The cells (3, 4), (4, 3) and (6, 2) share bucket 12, and so does (2, 6) asked for below; (0,
    // 5), (7, 0) and (0, 0) share bucket 0. A bucket is thus just a preselection, and the query
    // has to compare the cells themselves.
    auto diagonal = make.Footprint({{3, 4}, {4, 3}});
    auto mate = make.Footprint({{6, 2}});
    auto onYAxis = make.Footprint({{0, 5}});
    auto onXAxis = make.Footprint({{7, 0}});
    manager.AddEntities({diagonal, mate, onYAxis, onXAxis}, "GameObject", false);

    // Two of its cells fall into this one bucket, yet the entity is answered once.
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(3, 4), true), EntitySequence{diagonal});
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(4, 3), true), EntitySequence{diagonal});
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(6, 2), true), EntitySequence{mate});
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(2, 6), true).empty()) << "same bucket, nobody there";
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(0, 5), true), EntitySequence{onYAxis});
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(7, 0), true), EntitySequence{onXAxis});
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(0, 0), true).empty());
    EXPECT_EQ(&diagonal->EntityManager(), &manager);
}

TEST_F(IndexFixture, QueriesByKindLayerTemplateAndId) {
    auto building = make.Object(GameEntityTypes::BUILDINGS(), "b1", "ticket_office", {{1, 1}});
    auto plant = make.Object(GameEntityTypes::DECORATIONS(), "d1", "palm", {{2, 2}});
    auto path = make.Footprint({{2, 2}}, "Path");
    auto hidden = make.Object(GameEntityTypes::DECORATIONS(), "d2", "rock", {{5, 5}});
    // Set before the entity is added, so its cells are already ignored when it is first filed;
    // kind, layer and template queries still find it.
    hidden->Spatial()->SetIgnorePlacement(true);
    auto visitor = make.Character(2, 2);
    manager.AddEntities({building, plant, path, hidden, visitor}, "GameObject", false);

    EXPECT_EQ(manager.GetEntitiesOfType(GameEntityTypes::DECORATIONS()), (EntitySequence{plant, hidden}));
    EXPECT_TRUE(manager.GetEntitiesOfType(GameEntityTypes::ANIMALS()).empty());
    // A kind asked for twice is answered twice: the results are joined without removing
    // duplicates.
    const GameEntityType twice[] = {GameEntityTypes::BUILDINGS(), GameEntityTypes::BUILDINGS()};
    EXPECT_EQ(manager.GetEntitiesOfTypes(twice), (EntitySequence{building, building}));
    // Entities without a data module, here the path and the character, are filed under this name.
    EXPECT_EQ(manager.Collection().GetEntitiesOfTypeName(EntityCollection::UnknownKind),
              (EntitySequence{path, visitor}));

    // Filed by the renderer's own layer, not by the layer passed to AddEntities: the path and the
    // character came in with the same call and are missing here.
    EXPECT_EQ(manager.GetEntitiesOfRendererLayer("GameObject"), (EntitySequence{building, plant, hidden}));
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(5, 5), false).empty())
        << "IgnorePlacement keeps it off every cell";
    EXPECT_EQ(manager.GetPathEntities(At(2, 2)), EntitySequence{path});
    EXPECT_TRUE(manager.GetGroundEntities(At(2, 2)).empty());
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(2, 2), false), (EntitySequence{plant, visitor}));
    // The flag decides whether the character is part of the answer: false gave the plant and the
    // visitor, true drops the visitor.
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(2, 2), true), EntitySequence{plant});
    const GameEntityType decorations[] = {GameEntityTypes::DECORATIONS()};
    EXPECT_EQ(manager.GetNonGroundEntitiesAtOfTypes(At(2, 2), decorations), EntitySequence{plant});

    EXPECT_EQ(manager.GetGameEntityWithId("d1"), plant);
    EXPECT_EQ(manager.GetGameEntityWithId("nope"), nullptr);
    manager.RemoveEntity(plant, false);
    EXPECT_EQ(manager.GetTemplateIds(), (std::vector<std::string>{"ticket_office", "palm", "rock"}))
        << "template ids outlive their entities";
}

TEST_F(IndexFixture, MovesFlipsAndDeformationsReindexButRotationsAloneDoNot) {
    auto entity = make.Footprint({{3, 4}});
    manager.AddEntity(entity, false);
    kernel::MessageSender sender(this);

    // The footprint is local cell plus position: (3, 4) + (10, 11) = (13, 15).
    entity->Spatial()->MoveTo(At(10, 11)); // footprint now (13, 15)
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(13, 15), true).empty())
        << "not re-indexed before the message";
    bus.Publish(EntityMovedMessage(sender, entity, std::nullopt, At(10, 11)));
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(3, 4), true).empty());
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(13, 15), true), EntitySequence{entity});

    // Flipping swaps local x and y, so (3, 4) becomes (4, 3), and (4, 3) + (10, 11) = (14, 14).
    entity->Spatial()->Flip(); // local (4, 3): footprint (14, 14)
    // A rotation message alone is not acted on; the flip already made shows in the index after the
    // flip message.
    bus.Publish(EntityRotatedMessage(sender, entity));
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(14, 14), true).empty());
    bus.Publish(EntityFlippedMessage(sender, entity));
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(14, 14), true), EntitySequence{entity});

    // The new cells are placed at (10, 11) and include local (1, 0), which is the (11, 11) asked
    // for.
    entity->Spatial()->Reset(10.0f, 11.0f, CellSet(0, 0, 2, 1), std::nullopt);
    bus.Publish(EntityDeformedMessage(sender, entity));
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(11, 11), true), EntitySequence{entity});

    auto stranger = make.Footprint({{1, 1}});
    bus.Publish(EntityMovedMessage(sender, stranger, At(0, 0), At(1, 1)));
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(1, 1), true).empty())
        << "an entity nobody holds is not indexed";
}

TEST_F(IndexFixture, AMovedEntityKeepsItsPlaceUnlessItsLayerChanged) {
    // Buckets 12 and 0; the move keeps bucket 0, drops 12 and adds 15.
    auto moved = make.Object(GameEntityTypes::DECORATIONS(), "d1", "palm", {{3, 4}, {0, 7}});
    // A neighbour in each of the two old buckets, 12 here and 0 for the third, shows that taking
    // the moved entity out leaves the others in place.
    auto second = make.Object(GameEntityTypes::DECORATIONS(), "d2", "palm", {{6, 2}});
    auto third = make.Object(GameEntityTypes::DECORATIONS(), "d3", "rock", {{9, 0}});
    manager.AddEntities({moved, second, third}, "GameObject", false);
    kernel::MessageSender sender(this);
    const std::uint64_t before = manager.Collection().Revision();

    // (3, 5) goes to bucket 15 and (0, 8) stays in bucket 0, where a second entry would make the
    // query answer twice.
    moved->Spatial()->MoveTo(At(0, 1)); // footprint (3, 5) and (0, 8)
    bus.Publish(EntityMovedMessage(sender, moved, At(0, 0), At(0, 1)));

    EXPECT_NE(manager.Collection().Revision(), before);
    const EntitySequence inOrder{moved, second, third};
    EXPECT_EQ(manager.GetEntitiesOfType(GameEntityTypes::DECORATIONS()), inOrder);
    EXPECT_EQ(manager.GetEntitiesOfRendererLayer("GameObject"), inOrder);
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(3, 5), true), EntitySequence{moved});
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(0, 8), true), EntitySequence{moved}) << "filed once";
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(3, 4), true).empty());
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(0, 7), true).empty());
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(6, 2), true), EntitySequence{second});
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(9, 0), true), EntitySequence{third});

    moved->Renderer()->SetLayer("Ground");
    // From and to are the same cell; the message still makes the manager look at the renderer's
    // layer again.
    bus.Publish(EntityMovedMessage(sender, moved, At(0, 1), At(0, 1)));
    EXPECT_EQ(manager.GetEntitiesOfRendererLayer("GameObject"), (EntitySequence{second, third}));
    EXPECT_EQ(manager.GetEntitiesOfRendererLayer("Ground"), EntitySequence{moved});
    EXPECT_EQ(manager.GetEntitiesOfType(GameEntityTypes::DECORATIONS()),
              (EntitySequence{second, third, moved}))
        << "filed anew, last";
    EXPECT_EQ(manager.GetGroundEntities(At(0, 8)), EntitySequence{moved});

    // Removal has to clear the layer the entity was filed under last, not the one it was added
    // with.
    manager.RemoveEntity(moved, false);
    EXPECT_TRUE(manager.GetGroundEntities(At(0, 8)).empty());
    EXPECT_EQ(manager.GetEntities(), (EntitySequence{second, third}));
}

TEST_F(IndexFixture, NoIndexKeepsARemovedEntityWhateverHappenedToItsCells) {
    auto stale = make.Footprint({{3, 4}, {4, 3}});
    auto other = make.Footprint({{6, 2}});
    manager.AddEntities({stale, other}, "GameObject", false);
    // Moved without an announcement: the index still files it under its old buckets.
    stale->Spatial()->MoveTo(At(1, 1));
    std::weak_ptr<GameEntity> watch = stale;

    manager.RemoveEntity(stale, false);
    EXPECT_TRUE(stale->Disposed());
    // Drops the test's own reference, the last one outside the index, so watch expires only if the
    // index let go too.
    stale.reset();
    EXPECT_TRUE(watch.expired()) << "nothing in the index still holds the entity";
    EXPECT_EQ(manager.GetNonGroundEntitiesAt(At(6, 2), true), EntitySequence{other});
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(3, 4), true).empty());
    EXPECT_EQ(manager.GetEntities(), EntitySequence{other});
}

TEST_F(IndexFixture, SoftAndPreviewRemovalsKeepTheEntityAlive) {
    auto entity = make.Footprint({{1, 1}});
    entity->SetCurrentState(GameEntityState::Selected);
    manager.AddEntity(entity, false);
    // The second argument marks a soft removal: the entity leaves the index and its manager but is
    // not disposed and keeps its state.
    manager.RemoveEntity(entity, true);
    EXPECT_FALSE(entity->Disposed());
    EXPECT_NE(&entity->EntityManager(), &manager);
    EXPECT_EQ(entity->CurrentState(), GameEntityState::Selected);
    EXPECT_TRUE(manager.GetEntities().empty());

    manager.AddEntity(entity, false);
    // The third argument marks a preview removal, which also sets the state to Placing; the entity
    // was Selected until then.
    manager.RemoveEntities({entity}, true, true);
    EXPECT_EQ(entity->CurrentState(), GameEntityState::Placing);
    EXPECT_FALSE(entity->Disposed());
}

TEST_F(IndexFixture, StaticEntitiesStayOutOfTheIndex) {
    auto bordered = make.Footprint({{1, 1}});
    bordered->AddModule(std::make_shared<BorderModule>());
    auto plain = make.Footprint({{1, 1}});
    manager.AddStaticEntity(plain);
    manager.AddStaticEntity(bordered);
    // The same entity may be listed twice; the list is now plain, bordered, plain, and one removal
    // takes the first plain.
    manager.AddStaticEntity(plain);
    EXPECT_EQ(manager.GetStaticEntityOfType<BorderModule>(), bordered);
    EXPECT_EQ(manager.GetStaticEntityOfType<PinModule>(), nullptr);
    EXPECT_TRUE(manager.GetNonGroundEntitiesAt(At(1, 1), true).empty());

    manager.RemoveStaticEntity(plain);
    EXPECT_EQ(manager.GetStaticEntities(), (EntitySequence{bordered, plain}))
        << "only the first occurrence goes";
}

TEST_F(IndexFixture, DisposingTheManagerDisposesItsEntitiesOnceAndStopsReindexing) {
    auto a = make.Footprint({{1, 1}});
    auto b = make.Footprint({{2, 2}});
    manager.AddEntities({a, b}, "GameObject", false);
    manager.Dispose();
    manager.Dispose();
    EXPECT_TRUE(a->Disposed());
    EXPECT_TRUE(b->Disposed());
    kernel::MessageSender sender(this);
    // The bus is still alive, but the entity has lost its modules; a manager still listening would
    // try to file a disposed entity.
    EXPECT_NO_THROW(bus.Publish(EntityMovedMessage(sender, a, std::nullopt, At(1, 1))));
}

TEST(EntityManagerLifetime, EntitiesThatOutliveAnUndisposedManagerFallBackToTheirOwnManager) {
    kernel::MessageBus bus;
    EntityBuilder make{bus};
    auto survivor = make.Footprint({{1, 1}});
    {
        SilentEntityManager manager(bus);
        manager.AddEntity(survivor, false);
    }
    // The manager was destroyed without Dispose, so its destructor has to detach the entity;
    // otherwise EntityManager() would refer to a dead object.
    EXPECT_TRUE(survivor->EntityManager().GetEntities().empty());
    EXPECT_FALSE(survivor->Disposed());
    survivor->EntityManager().RemoveEntity(survivor, false);
    EXPECT_FALSE(survivor->Disposed()) << "the do-nothing manager changes nothing";
}

// The own park's manager, with the instance service saying which manager is current.
class AnnouncingFixture : public ::testing::Test {
protected:
    struct Instances : IParkInstanceView {
        bool IsOwn() const override { return true; }
        IEntityManager* CurrentEntityManager() const override { return current; }
        IEntityManager* current = nullptr;
    };

    AnnouncingFixture() {
        instances.current = &manager;
        // The handlers look at the entities while the message is being delivered, because the
        // order of indexing, disposing and announcing can no longer be seen afterwards.
        _added = bus.Subscribe<EntitiesAddedMessage>([this](const EntitiesAddedMessage& m) {
            for (const auto& e : m.Entities()) {
                seen.push_back(&e->EntityManager() == &manager && manager.Collection().Contains(*e)
                                   ? "added+indexed"
                                   : "added-early");
            }
            addedLayers.push_back(m.Layer());
            lastAdded = m.Entities();
        });
        _silent = bus.Subscribe<EntitiesAddedSilentMessage>(
            [this](const EntitiesAddedSilentMessage&) { seen.push_back("silent"); });
        _removed = bus.Subscribe<EntitiesRemovedMessage>([this](const EntitiesRemovedMessage& m) {
            for (const auto& e : m.Entities()) {
                // Whole means still indexed, not disposed and with its spatial module, so a
                // listener can read the entity during its removal.
                seen.push_back(manager.Collection().Contains(*e) && !e->Disposed() && e->Spatial() != nullptr
                                   ? "removing-whole"
                                   : "removing-gone");
            }
            if (m.Entities().empty()) {
                seen.push_back("removing-none");
            }
        });
    }

    Instances instances;
    kernel::MessageBus bus;
    EntityBuilder make{bus};
    EntityManager manager{bus, &instances};
    std::vector<std::string> seen;
    std::vector<std::string> addedLayers;
    EntitySequence lastAdded;

private:
    // Last members, hence first destroyed: the tokens go while the vectors and the manager used by
    // the handlers still exist.
    kernel::MessageSubscriptionToken _added;
    kernel::MessageSubscriptionToken _silent;
    kernel::MessageSubscriptionToken _removed;
};

TEST_F(AnnouncingFixture, AdditionsAreAnnouncedAfterIndexingAndOnlyForTheCurrentInstance) {
    auto a = make.Footprint({{1, 1}});
    manager.AddEntity(a, true);
    manager.AddEntity(make.Footprint({{2, 2}}), false);
    EXPECT_EQ(seen, (std::vector<std::string>{"added+indexed"}));
    EXPECT_EQ(addedLayers, (std::vector<std::string>{"GameObject"}));

    SilentEntityManager foreign(bus);
    instances.current = &foreign;
    // The manager is no longer the current one, so the addition goes out as the silent message
    // instead, and the entity still counts towards the three held.
    manager.AddEntity(make.Footprint({{3, 3}}), true);
    EXPECT_EQ(seen.back(), "silent") << "the own park while a foreign park is shown";
    EXPECT_EQ(manager.GetEntities().size(), 3u);
}

TEST_F(AnnouncingFixture, RemovalsAreAnnouncedFirstAlwaysWithTheEntitiesWhole) {
    auto a = make.Footprint({{1, 1}});
    manager.AddEntity(a, false);
    manager.RemoveEntity(a, false);
    // Already removed and disposed, yet the message goes out again, and even an empty list is
    // announced: removal does not look first whether there is something to remove.
    manager.RemoveEntity(a, false);
    manager.RemoveEntities({}, false, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"removing-whole", "removing-gone", "removing-none"}));
}

TEST_F(AnnouncingFixture, SpawnAnnouncesEveryEntityNearestToTheSpawnCentreFirst) {
    auto far = make.Footprint({{0, 0}});
    auto centre = make.Footprint({{0, 0}});
    auto tieFirst = make.Footprint({{0, 0}});
    auto tieSecond = make.Footprint({{0, 0}});
    auto path = make.Footprint({{0, 0}}, "Path");
    // Moved before being added, so no move messages are needed. Distances from (74, 80): centre 0,
    // path 1, both ties 3, far about 109. The ties keep their order of addition, so sorting must
    // not reorder equal distances.
    far->Spatial()->MoveTo(At(0, 0));
    centre->Spatial()->MoveTo(At(74, 80));
    tieFirst->Spatial()->MoveTo(At(77, 80));
    tieSecond->Spatial()->MoveTo(At(74, 83));
    path->Spatial()->MoveTo(At(75, 80));
    manager.AddEntities({far, tieFirst, centre, tieSecond, path}, "GameObject", false);

    platform::Routine spawn = manager.Spawn();
    EXPECT_FALSE(spawn.Step().finished) << "waits for the end of the frame";
    // Published in the first step, before the routine suspends; one message carries the five
    // entities, the path included, under one layer.
    EXPECT_EQ(lastAdded, (EntitySequence{centre, path, tieFirst, tieSecond, far}));
    EXPECT_EQ(addedLayers, (std::vector<std::string>{"GameObject"}));
    EXPECT_TRUE(spawn.Step().finished);
}

} // namespace
// A record not yet saved has no id, and its data provider throws when asked for one (as the park's
// does): the search skips it instead of failing.
class UnsavedDataProvider : public GameEntityModule, public IParkObjectDataProvider {
public:
    std::string TemplateName() const override { return "decorations"; }
    world::GameEntityType GameEntityType() const override { return GameEntityTypes::DECORATIONS(); }
    std::string Id() const override { throw std::invalid_argument("id: the id holds no text"); }
    std::string TemplateId() const override { return "palm"; }
};

TEST_F(IndexFixture, ARecordWithoutIdIsNoEntityWithAnId) {
    // Added first, so a search in order of addition meets the throwing provider before it reaches
    // d1; d9 makes it go past both.
    auto unsaved = make.Footprint({{1, 1}});
    unsaved->AddModule(std::make_shared<UnsavedDataProvider>());
    auto saved = make.Object(GameEntityTypes::DECORATIONS(), "d1", "palm", {{2, 2}});
    manager.AddEntities({unsaved, saved}, "GameObject", false);

    EXPECT_EQ(manager.GetGameEntityWithId("d1"), saved);
    EXPECT_EQ(manager.GetGameEntityWithId("d9"), nullptr);
}

} // namespace mirelon::world
