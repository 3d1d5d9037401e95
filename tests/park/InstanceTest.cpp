/*
 * Checks how an Instance ends its parts and how entities are traced back to their instance. The
 * counting fakes report into a Counts record that the test owns, so the results can still be read
 * after the instance has destroyed the fakes. MakeInstance assembles an instance from these fakes,
 * and TwoParks puts two such instances behind the instance manager interface. Two endings are told
 * apart: plain destruction, where the order of the parts matters, and an explicit Dispose, which
 * has to work once however often it is called.
 */
#include "park/instances/Instance.h"

#include "kernel/services/MessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "support/IdleParkManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/SilentEntityManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mirelon::park {
namespace {

// The fakes hold this by reference and write to it even from a destructor, so it has to be
// declared before the instance that owns them. Disposals are counted rather than flagged, because
// a flag could not show a second call.
struct Counts {
    int managerDisposals = 0;
    int networkDisposals = 0;
    bool networkAlive = false;
};

class CountingManager : public world::SilentEntityManager {
public:
    CountingManager(kernel::IMessageBus& bus, Counts& counts) : SilentEntityManager(bus), _counts(counts) {}
    // Counts first and then forwards, so the real disposal still takes place and the test can
    // expect the entities to be disposed too.
    void Dispose() override {
        ++_counts.managerDisposals;
        SilentEntityManager::Dispose();
    }

private:
    Counts& _counts;
};

class CountingNetwork : public park::IPathNetwork {
public:
    // The flag follows the object's lifetime, not Dispose: a disposed network that still exists
    // counts as alive. Two networks that share one Counts, as in TwoParks, overwrite each other's
    // flag.
    explicit CountingNetwork(Counts& counts) : _counts(counts) { _counts.networkAlive = true; }
    ~CountingNetwork() override { _counts.networkAlive = false; }
    void Init() override {}
    void DeInit() override {}
    void Dispose() override { ++_counts.networkDisposals; }

private:
    Counts& _counts;
};

// The own flag is derived from the type, so the two cannot disagree: Own passes true, while
// GuildMember and Friend pass false.
std::unique_ptr<Instance> MakeInstance(kernel::IMessageBus& bus, Counts& counts, InstanceType type) {
    return std::make_unique<Instance>(
        std::make_unique<CountingManager>(bus, counts), std::make_unique<testing::IdleParkManager>(),
        std::make_unique<CountingNetwork>(counts), type == InstanceType::Own, type);
}

// Entities released by an instance that is destroyed undisposed still find its path network: their
// modules re-register on it when they leave the entity manager.
TEST(InstanceTest, AnUndisposedInstanceReleasesItsEntitiesBeforeItsPathNetwork) {
    // Samples the network flag at each manager notification, so the vector holds what an entity
    // module would have found at that moment.
    struct Listener : world::GameEntityModule, world::IGameEntityManagerListener {
        explicit Listener(const Counts& counts) : counts(counts) {}
        void OnNewEntityManager(world::IEntityManager&) override { seen.push_back(counts.networkAlive); }
        const Counts& counts;
        std::vector<bool> seen;
    };
    kernel::MessageBus bus;
    Counts counts;
    auto instance = MakeInstance(bus, counts, InstanceType::Own);
    auto entity = world::GameEntity::Create();
    auto listener = std::make_shared<Listener>(counts);
    entity->AddModule(listener);
    instance->EntityManager().AddEntity(entity, false);
    // Drops whatever was recorded while the entity was added, which leaves only the notifications
    // caused by the destruction.
    listener->seen.clear();
    // No Dispose comes before this. Exactly one entry with true is expected; if the network were
    // destroyed ahead of the entity manager, the entry would be false.
    instance.reset();
    EXPECT_EQ(listener->seen, std::vector<bool>{true});
}

TEST(InstanceTest, DisposingTwiceDisposesTheEntityManagerAndPathNetworkOnce) {
    kernel::MessageBus bus;
    Counts counts;
    auto instance = MakeInstance(bus, counts, InstanceType::GuildMember);
    auto entity = world::GameEntity::Create();
    instance->EntityManager().AddEntity(entity, false);

    instance->Dispose();
    instance->Dispose();
    EXPECT_EQ(counts.managerDisposals, 1);
    EXPECT_EQ(counts.networkDisposals, 1);
    EXPECT_TRUE(instance->Disposed());
    EXPECT_TRUE(entity->Disposed()) << "the park's entities end with it";
    EXPECT_FALSE(instance->IsOwn());
    EXPECT_EQ(instance->InstanceTyp(), InstanceType::GuildMember);
}

TEST(InstanceTest, AnInstanceNeedsAllItsParts) {
    kernel::MessageBus bus;
    Counts counts;
    // Only the entity manager is missing here; the other parts are valid, so the exception can be
    // put down to that one null.
    EXPECT_THROW(Instance(nullptr, std::make_unique<testing::IdleParkManager>(),
                          std::make_unique<CountingNetwork>(counts), true, InstanceType::Own),
                 std::invalid_argument);
}

class TwoParks : public IInstanceManager {
public:
    TwoParks(kernel::IMessageBus& bus, Counts& counts)
        : own(MakeInstance(bus, counts, InstanceType::Own)),
          foreign(MakeInstance(bus, counts, InstanceType::Friend)) {}
    Instance& Own() const override { return *own; }
    // The foreign instance stays alive while hidden, so an entity of that park still holds its
    // manager although the interface no longer offers the park.
    Instance* Friend() const override { return showForeign ? foreign.get() : nullptr; }
    Instance& Current() const override { return showForeign ? *foreign : *own; }
    bool IsOwn() const override { return &Current() == own.get(); }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &Current().EntityManager(); }

    std::unique_ptr<Instance> own;
    std::unique_ptr<Instance> foreign;
    bool showForeign = true;
};

TEST(InstanceManagerTest, EntitiesBelongToTheInstanceWhoseManagerTheyHold) {
    kernel::MessageBus bus;
    Counts counts;
    TwoParks parks(bus, counts);
    auto mine = world::GameEntity::Create();
    auto theirs = world::GameEntity::Create();
    auto nobodys = world::GameEntity::Create();
    parks.own->EntityManager().AddEntity(mine, false);
    parks.foreign->EntityManager().AddEntity(theirs, false);

    // TwoParks does not override this lookup, so the inherited one is tested on top of the
    // accessors above. An entity that was never added belongs to no instance and gives null.
    EXPECT_EQ(parks.GetInstanceByGameEntity(*mine), parks.own.get());
    EXPECT_EQ(parks.GetInstanceByGameEntity(*theirs), parks.foreign.get());
    EXPECT_EQ(parks.GetInstanceByGameEntity(*nobodys), nullptr);
    EXPECT_EQ(parks.CurrentEntityManager(), &parks.foreign->EntityManager());
    EXPECT_FALSE(parks.IsOwn());

    parks.showForeign = false;
    EXPECT_EQ(parks.GetInstanceByGameEntity(*theirs), nullptr) << "no foreign park loaded";
    EXPECT_TRUE(parks.IsOwn());
}

} // namespace
} // namespace mirelon::park
