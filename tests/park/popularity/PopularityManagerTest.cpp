/*
 * Tests how a park's popularity is worked out: what one object gives, which visitor level a total
 * reaches, and how a running total follows builds, removals, thirst, enclosure needs and entrance
 * connections. The fixture joins a PopularityManager to small fakes, a message bus, a frame loop
 * and a remote whose answers the tests give by hand; its helpers make entities with data
 * providers, and its subscriptions record announced totals and popups. A running-total test
 * changes the entities and then publishes the message or calls the correction that reports it,
 * while a removal is announced with the entity still in place. Builds are counted when the loop is
 * stepped. The main check compares RunningTotal with GetTotalPopularityForInstance, a fresh count
 * over the same entities.
 */
#include "park/popularity/PopularityManager.h"

#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/ParkRig.h"
#include "park/PlacementFakes.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/managers/PopularityService.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/paths/PathMessages.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/PopularityMessages.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IUnlockManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SilentEntityManager.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using world::GameEntityPtr;

// Holds the two numbers the animal formula uses. The level factor is a percentage for each level
// above the first and the baby factor multiplies the result: an animal of 40 at level 3 gives 40 *
// (1 + 2 * 10 / 100) = 48.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        // The map compares plain std::string keys and has no transparent comparator, so the
        // string_view has to be turned into a string before the lookup.
        const auto found = numbers.find(std::string(key));
        if (found == numbers.end()) {
            // A missing number throws instead of reading as 0, so a test can tell an absent
            // constant from a factor of zero.
            throw std::out_of_range("Game Constant not found " + std::string(key));
        }
        return found->second;
    }
    const std::string& GetString(std::string_view) const override { return empty; }
    bool HasConstant(std::string_view key) const override { return numbers.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> numbers{{"animal_baby_popularity_factor", 0.5f},
                                         {"animal_level_popularity_factor", 10.0f}};
    // A member because GetString returns a reference; a string local to that method would be gone
    // before the caller read it.
    std::string empty;
};

// The manager's view of the park being shown. Clearing own makes it a friend's park, and entities
// selects what a full count goes through. A test that points entities at a local manager has to
// point it back before that local is destroyed.
class Park : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return own; }
    world::IEntityManager* CurrentEntityManager() const override { return entities; }
    bool own = true;
    // Null until the body of the fixture's constructor sets it.
    world::IEntityManager* entities = nullptr;
};

// An animal's provider as the enclosures area makes it: typed over the animal records, its
// popularity the template's.
class Animal : public TypedParkObjectDataProvider<VOAnimalTemplate, VOAnimal>, public IPopularityProvider {
public:
    Animal(VOAnimalTemplate& templ, VOAnimal& data)
        : TypedParkObjectDataProvider(templ, data, world::GameEntityTypes::ANIMALS(), {"c", "u", "r"}) {}
    // The raw template value. The level and baby factors are left to the manager, which is why the
    // expected results for animals can differ from this number.
    std::int32_t Popularity() const override { return Template().Popularity; }
};

// An animal's membership of its enclosure, as its real provider keeps it.
class Membership : public world::GameEntityModule, public world::IObjectInEnclosureModule {
public:
    std::string AllowedEnclosureType() const override { return "grass"; }
    // Null when no enclosure was set or when it has been destroyed, since the weak pointer can no
    // longer be locked.
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return enclosure.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& value) override { enclosure = value; }
    // Weak on purpose: the enclosure's container holds shared pointers to its contents, so a
    // shared pointer back would form a cycle and neither entity would ever be freed.
    std::weak_ptr<world::GameEntity> enclosure;
};

// Says whether its owner is linked to the entrance. A full count goes by this flag, while
// EntranceConnectionChangedMessage brings a record with a flag of its own, so a test that compares
// the running total with a recount has to set both alike.
class Connection : public world::IEntranceConnectionModule {
public:
    explicit Connection(bool connected) : connected(connected) {}
    bool IsConnected() const override { return connected; }
    bool connected;
};

// The placement tests' container, as a module that knows its enclosure.
class Container : public world::GameEntityModule, public fakes::EnclosureContainer {};

// One need of an enclosure, switched by the tests. Setting the field tells nobody: a recount sees
// the new state by itself, but the running total follows only after CorrectForEnclosureNeed is
// called.
class Need : public IEnclosureNeedState {
public:
    bool NeedActive() const override { return active; }
    bool active = false;
};

// The record carried by a connection message. It is independent of the Connection module on the
// entity, so the tests set its flag themselves before publishing.
class ConnectionRecord : public IEntranceConnectionData {
public:
    const kernel::MongoId& Id() const override { return id; }
    bool ConnectedToEntrance() const override { return connected; }
    void ConnectedToEntrance(bool value) override { connected = value; }
    kernel::MongoId id{std::string("e1")};
    bool connected = true;
};

class Unlocks : public server::IUnlockManager {
public:
    // Answers for the visitors feature alone; the other features read as locked whatever the field
    // holds. The lock and unlock calls below do nothing, so the field is the one way to change the
    // answer.
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return visitors && feature == server::UnlockFeature::visitors;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool visitors = true;
};

// Hands out one shared Settings object. A test that changes a value through the pointer changes
// what later readers of the same object see, without saving or replacing it.
class SettingsService : public server::ISettingsManager {
public:
    std::shared_ptr<server::Settings> Settings() const override { return settings; }
    void Settings(std::shared_ptr<server::Settings> value) override { settings = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings>) override {}
    std::shared_ptr<server::Settings> settings = std::make_shared<server::Settings>();
};

// Member order matters here, because members are built from top to bottom and destroyed in
// reverse. The bus, service, park, constants, loop, unlocks and settings precede the manager that
// is given them, the records precede the entities whose providers were made from them, and the
// subscription tokens come after the vectors their handlers write to.
struct PopularityTest : ::testing::Test {
    PopularityTest() {
        park.entities = &entities;
        settings.settings->ShowVisitorNotification(true);
        // Records the announced totals in order, so a test can check that a change was announced
        // once and with which value, and that a friend's park announced nothing.
        token = bus.Subscribe<PopularityChangedMessage>(
            [this](const PopularityChangedMessage& m) { announced.push_back(m.PopularityInfo.Popularity); });
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            // The payload is reached through its base type, so the cast gives null for another
            // kind of data. The title then reads as ? and the check below fails at its null test
            // before it touches the other fields.
            const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(m.Data().get());
            // Type and title are joined into one string so that a test can compare the whole list
            // of popups at once, for example "NewVisitorNotification: 2 visitors_new_popup".
            popups.push_back(m.Type() + ": " + (data != nullptr ? data->Title : "?"));
            EXPECT_TRUE(data != nullptr && !data->ShowPopupOverlay &&
                        data->ImageName == "char_visitorboy_big");
        });
    }

    // A plant of `popularity`; thirsty when its water time has passed, never watered without one.
    DecorationDataProvider& Plant(std::int32_t popularity, std::optional<std::int64_t> waterTime) {
        // Each template and record lives behind its own unique_ptr, so its address stays the same
        // when the vector grows and a reference given to an earlier provider remains valid.
        auto& templ = decorationTemplates.emplace_back(std::make_unique<VODecorationTemplate>());
        templ->popularity = popularity;
        auto& record = decorations.emplace_back(std::make_unique<VODecoration>());
        // Without a value the record's water time stays unset, which is a different case from a
        // time in the past: the plant then gives its full popularity and is not thirsty.
        if (waterTime) {
            record->WaterTime = kernel::EpochTime(*waterTime);
        }
        auto provider = std::make_shared<DecorationDataProvider>(
            *templ, *record, DecorationDataProvider::Services{&bus, &clock});
        Entity().AddModule(provider);
        // The local shared_ptr ends here, but the entity has the provider as a module and the
        // fixture holds the entity, so the returned reference is good for the rest of the test.
        return *provider;
    }
    Animal& MakeAnimal(std::int32_t popularity, std::int32_t level, bool baby) {
        auto& templ = animalTemplates.emplace_back(std::make_unique<VOAnimalTemplate>());
        templ->Popularity = popularity;
        auto& record = animals.emplace_back(std::make_unique<VOAnimal>());
        record->Level = level;
        // A baby is an animal whose adult time is still ahead, here by an hour of the fixture's
        // clock. An adult has no adult time at all.
        if (baby) {
            record->AdultTime = kernel::EpochTime(now + 3600);
        }
        auto provider = std::make_shared<Animal>(*templ, *record);
        world::GameEntity& entity = Entity();
        entity.AddModule(provider);
        // Gives the animal a place to keep its enclosure. It starts without one, and the tests
        // that need the link set it through IObjectInEnclosureModule.
        entity.AddModule(std::make_shared<Membership>());
        return *provider;
    }
    EnclosureDecorationDataProvider& MakeEnclosureDecoration(std::int32_t popularity) {
        auto& templ =
            enclosureDecorationTemplates.emplace_back(std::make_unique<VOEnclosureDecorationTemplate>());
        templ->popularity = popularity;
        auto& record = enclosureDecorations.emplace_back(std::make_unique<VOEnclosureDecoration>());
        auto provider = std::make_shared<EnclosureDecorationDataProvider>(*templ, *record);
        Entity().AddModule(provider);
        return *provider;
    }
    // A building's provider: no popularity of its own.
    ParkObjectDataProvider& Building() {
        auto provider = std::make_shared<ParkObjectDataProvider>(buildingTemplate, building,
                                                                 world::GameEntityTypes::BUILDINGS(),
                                                                 ParkObjectDataProvider::Actions{});
        Entity().AddModule(provider);
        return *provider;
    }
    // An enclosure holding the entities of the given providers.
    world::GameEntity& Enclosure(const std::vector<ParkObjectDataProvider*>& contents, bool connected) {
        // Fills the container but does not tell the contents which enclosure they are in. Tests in
        // which an object is built or removed on its own also call SetEnclosureEntity, because the
        // count then has to find the enclosure from the object's side.
        world::GameEntity& enclosure = Entity();
        enclosure.AddModule(std::make_shared<ParkObjectDataProvider>(enclosureTemplate, enclosureRecord,
                                                                     world::GameEntityTypes::ENCLOSURES(),
                                                                     ParkObjectDataProvider::Actions{}));
        auto container = std::make_shared<Container>();
        for (ParkObjectDataProvider* item : contents) {
            // shared_from_this needs an entity that is already owned by a shared_ptr; Entity()
            // sees to that by storing it in held first.
            container->contained.push_back(item->Owner()->shared_from_this());
        }
        enclosure.AddModule(container);
        enclosure.AddModule(std::make_shared<Connection>(connected));
        return enclosure;
    }
    // Keeps a shared pointer for the length of the test, so entities that were taken out of the
    // park can still be reached through raw pointers. The reference is to the entity and not to
    // the vector's slot, so it survives the growth of held.
    world::GameEntity& Entity() { return *held.emplace_back(world::GameEntity::Create()); }
    // Initialize comes first because it sends the request that the reply answers. An empty array
    // is a valid answer for tests that look at totals and not at levels.
    void Start(const nlohmann::json& table) {
        manager.Initialize();
        remote.Reply("getPopularityTemplates", table);
    }

    kernel::MessageBus bus;
    testing::ParkRemote remote;
    PopularityService service{remote};
    Park park;
    Constants constants;
    platform::FrameLoop loop;
    Unlocks unlocks;
    SettingsService settings;
    // Built without a factory manager, so looking up the popularity of a bare record gives 0 here;
    // the test of records makes a manager of its own with factories. Initialize is not called, so
    // a test that needs the manager to listen has to start it.
    PopularityManager manager{bus,
                              service,
                              park,
                              &constants,
                              &loop,
                              kernel::Later<server::IUnlockManager>(unlocks),
                              kernel::Later<server::ISettingsManager>(settings)};
    world::SilentEntityManager entities{bus};
    // The time the clock below returns, read anew at each call. Raising it makes a plant thirsty
    // without waiting, as a water time equal to now already counts as passed.
    std::int64_t now = 1'900'000'000;
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    std::vector<std::unique_ptr<VODecorationTemplate>> decorationTemplates;
    std::vector<std::unique_ptr<VODecoration>> decorations;
    std::vector<std::unique_ptr<VOAnimalTemplate>> animalTemplates;
    std::vector<std::unique_ptr<VOAnimal>> animals;
    std::vector<std::unique_ptr<VOEnclosureDecorationTemplate>> enclosureDecorationTemplates;
    std::vector<std::unique_ptr<VOEnclosureDecoration>> enclosureDecorations;
    VOBuildingTemplate buildingTemplate;
    VOBuilding building;
    VOEnclosureTemplate enclosureTemplate;
    VOEnclosure enclosureRecord;
    // Declared after the templates and records so that it is destroyed before them: the providers
    // go away while what they were made from still exists.
    std::vector<GameEntityPtr> held;
    std::vector<std::int64_t> announced;
    std::vector<std::string> popups;
    kernel::MessageSubscriptionToken token;
    kernel::MessageSubscriptionToken popupToken;
    kernel::MessageSender sender{this};
};

TEST_F(PopularityTest, WhatOneObjectGives) {
    struct Case {
        const char* what;
        // Makes the object when its case runs and not when the table is built, so nothing but the
        // objects of this and earlier cases exists at that point and the time is read from the
        // fixture.
        std::function<ParkObjectDataProvider&(PopularityTest&)> make;
        bool ignoreNeed;
        std::int32_t expected;
    };
    // A thirsty plant gives 80 % rounded down: 25 gives 20, and 7 gives 5.6 and so 5. The baby of
    // 45 at level 2 has one step of 10 %, 49.5, and half of that is 24.75, which ends as 24. Its
    // ignoreNeed is true, so the flag leaves the baby factor in force.
    const std::vector<Case> cases = {
        {"watered plant",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.Plant(25, t.now + 60); }, false, 25},
        {"thirsty plant", [](PopularityTest& t) -> ParkObjectDataProvider& { return t.Plant(25, t.now); },
         false, 20},
        {"thirsty plant, rounded down",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.Plant(7, t.now - 5); }, false, 5},
        {"thirsty plant, need ignored",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.Plant(25, t.now); }, true, 25},
        {"never watered",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.Plant(25, std::nullopt); }, false, 25},
        {"adult animal of level 1",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.MakeAnimal(40, 1, false); }, false, 40},
        {"adult animal of level 3: two steps of 10 %",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.MakeAnimal(40, 3, false); }, false, 48},
        {"level 0 counts as level 1",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.MakeAnimal(40, 0, false); }, false, 40},
        {"baby of level 2: the level step, then the baby factor",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.MakeAnimal(45, 2, true); }, true, 24},
        {"enclosure decoration",
         [](PopularityTest& t) -> ParkObjectDataProvider& { return t.MakeEnclosureDecoration(12); }, false,
         12},
        {"building: no popularity", [](PopularityTest& t) -> ParkObjectDataProvider& { return t.Building(); },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager has not been initialized in this test: what one object gives depends on its
        // provider and the constants, not on the level table or the running total.
        EXPECT_EQ(manager.GetPopularity(c.make(*this), c.ignoreNeed), c.expected);
    }
}

TEST_F(PopularityTest, AnAnimalWithoutItsConstantsIsAnError) {
    constants.numbers.erase("animal_level_popularity_factor");
    // The animal is an adult of level 1, for which the level factor would change nothing, and the
    // missing constant still has to throw. The error must not depend on the level.
    EXPECT_THROW(manager.GetPopularity(MakeAnimal(40, 1, false), false), std::out_of_range);
    // A decoration needs no constants.
    EXPECT_EQ(manager.GetPopularity(Plant(9, std::nullopt), false), 9);
}

TEST_F(PopularityTest, TheLevelIsTheHighestRowReachedAndTheEarliestOfATie) {
    // Rows three and four both need 250, and the first of them has to win: a total of 399 gives 3
    // visitors and not 9, although 9 is the larger number.
    Start(
        nlohmann::json::parse(R"([{"visitors":1,"needed_popularity":0},{"visitors":2,"needed_popularity":100},
        {"visitors":3,"needed_popularity":250},{"visitors":9,"needed_popularity":250},
        {"visitors":4,"needed_popularity":400}])"));
    EXPECT_TRUE(manager.IsInitialized());
    struct Case {
        std::int64_t total;
        std::int32_t level;
        std::int64_t current, next;
    };
    // A total of -1 reaches no row, so all fields are 0, even the next threshold. 99 is still in
    // the row of 0 and 100 is already in the next, so a threshold belongs to its own level. At
    // 5000 the last row is reached and a next threshold of 0 stands for no further level.
    const Case cases[] = {{-1, 0, 0, 0},      {0, 1, 0, 100},     {99, 1, 0, 100},
                          {100, 2, 100, 250}, {399, 3, 250, 400}, {5000, 4, 400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const VOPopularityLevel level = manager.GetPopularityLevelForValue(c.total);
        EXPECT_EQ(level.Popularity, c.total);
        EXPECT_EQ(level.CurrentLevel, c.level);
        EXPECT_EQ(level.CurrentLevelPopularity, c.current);
        EXPECT_EQ(level.NextLevelPopularity, c.next);
    }
    // Asking for the level of some value is a pure question. The park's own level stays null until
    // the park has been counted.
    EXPECT_EQ(manager.PopularityLevel(), nullptr);
}

TEST_F(PopularityTest, WithoutTheTableEveryLevelIsZero) {
    manager.Initialize();
    remote.Fail("getPopularityTemplates", "down");
    EXPECT_FALSE(manager.IsInitialized());
    // Without rows no level can be reached, however high the total, and the question is answered
    // with zeros instead of an error.
    const VOPopularityLevel level = manager.GetPopularityLevelForValue(500);
    EXPECT_EQ(level.CurrentLevel, 0);
    EXPECT_EQ(level.NextLevelPopularity, 0);
}

TEST_F(PopularityTest, ALostTableIsAskedForAFewTimesThenGivenUp) {
    manager.Initialize();
    // Each failure has to lead to a new request. After TemplateRetries failures the first request
    // and all retries but the last are used up, so one request is still open below.
    for (int failure = 0; failure < PopularityManager::TemplateRetries; ++failure) {
        ASSERT_TRUE(remote.Pending("getPopularityTemplates")) << "asked again after failure " << failure;
        remote.Fail("getPopularityTemplates", "down");
    }
    ASSERT_TRUE(remote.Pending("getPopularityTemplates"));
    remote.Reply("getPopularityTemplates",
                 nlohmann::json::parse(R"([{"visitors":3,"needed_popularity":0}])"));
    EXPECT_TRUE(manager.IsInitialized()) << "the last retry's answer is taken";
    EXPECT_EQ(manager.GetPopularityLevelForValue(1).CurrentLevel, 3);

    // Left without unlock and settings managers, which loading the table does not need. It shares
    // the remote with the fixture's manager, whose table has already arrived and which asks for
    // nothing more.
    PopularityManager second{bus, service, park, &constants, &loop};
    // Drops the requests of the first manager, so that the number counted at the end is that of
    // the second one alone.
    remote.sent.clear();
    second.Initialize();
    // Runs one time more than the loop above, so the last retry fails too. The total is then the
    // first request plus TemplateRetries repeats.
    for (int failure = 0; failure <= PopularityManager::TemplateRetries; ++failure) {
        remote.Fail("getPopularityTemplates", "down");
    }
    EXPECT_FALSE(remote.Pending("getPopularityTemplates")) << "no endless asking";
    EXPECT_EQ(remote.Params("getPopularityTemplates").size(),
              static_cast<std::size_t>(PopularityManager::TemplateRetries + 1));
    EXPECT_FALSE(second.IsInitialized());
}

TEST_F(PopularityTest, AnEnclosureGivesItsContentsLessWhileANeedIsActive) {
    Animal& animal = MakeAnimal(40, 1, false);
    EnclosureDecorationDataProvider& rock = MakeEnclosureDecoration(13);
    world::GameEntity& enclosure = Enclosure({&animal, &rock}, true);
    // Two need modules are added and the second is the one that changes, which would go unnoticed
    // if only the first module found were asked.
    auto needs = std::make_shared<Need>();
    enclosure.AddModule(std::make_shared<Need>());
    enclosure.AddModule(needs);
    const auto& container = *enclosure.GetModule<world::IEnclosureContainerModule>();
    EXPECT_EQ(manager.GetPopularityForEnclosure(container, false), 53);
    needs->active = true; // the second need module counts as well
    // 40 + 13 = 53, and 80 % of that is 42.4, which is cut to 42.
    EXPECT_EQ(manager.GetPopularityForEnclosure(container, false), 42);
    EXPECT_EQ(manager.GetPopularityForEnclosure(container, true), 53);
}

TEST_F(PopularityTest, TheOwnParkIsCountedInFullOnceLoadedAndThenCorrected) {
    Start(nlohmann::json::parse(
        R"([{"visitors":5,"needed_popularity":50},{"visitors":6,"needed_popularity":80}])"));
    // The water time equals the current time, so this plant is thirsty from the start: 80 % of 30
    // is 24.
    DecorationDataProvider& thirsty = Plant(30, now);   // gives 24
    DecorationDataProvider& palm = Plant(30, now + 10); // gives 30 until its water time passes
    Animal& trex = MakeAnimal(40, 1, false);
    Animal& raptor = MakeAnimal(50, 1, false);
    world::GameEntity& linked = Enclosure({&trex}, true);
    // Cut off from the entrance, so the raptor's 50 is missing from the totals until the
    // connection message further down brings it in.
    world::GameEntity& cutOff = Enclosure({&raptor}, false);
    for (world::GameEntity* entity : {thirsty.Owner(), palm.Owner(), &linked, &cutOff, Building().Owner()}) {
        entities.AddEntity(entity->shared_from_this(), false);
    }
    // With needs ignored the thirsty plant gives its full 30. The building adds 0 and the
    // enclosure that is cut off adds nothing, whatever the flag.
    EXPECT_EQ(manager.GetTotalPopularityForInstance(entities, true), 30 + 30 + 40);

    park.own = false;
    // The same message is sent for both kinds of park. The level stays null for a friend's park
    // and nothing is announced, as the list at the end begins with 94.
    bus.Publish(CompleteParkHandledMessage(sender));
    EXPECT_EQ(manager.PopularityLevel(), nullptr) << "a friend's park is not counted";
    park.own = true;
    bus.Publish(CompleteParkHandledMessage(sender));
    ASSERT_NE(manager.PopularityLevel(), nullptr);
    EXPECT_EQ(manager.PopularityLevel()->Popularity, 24 + 30 + 40);
    // 94 lies above the threshold of 80, so the level is 6; the later total of 54 is between 50
    // and 80 and gives 5.
    EXPECT_EQ(manager.CurrentPopularityLevel(), 6);

    now += 10; // the palm gets thirsty: it gives 6 less until it is watered
    // Moving the clock alone changes nothing in the running total. The plant has to look at its
    // need again before the manager can take off 30 - 24 = 6.
    palm.UpdatePinNeed();
    EXPECT_EQ(manager.RunningTotal(), 88);
    palm.Data().WaterTime = kernel::EpochTime(now + 600);
    palm.UpdatePinNeed();
    EXPECT_EQ(manager.RunningTotal(), 94);

    ConnectionRecord record;
    record.connected = false;
    // The Connection module of the enclosure is left as it was. The expected totals follow the
    // flag in the record: 94 - 40 = 54 here, and 54 + 50 = 104 for the other enclosure.
    bus.Publish(EntranceConnectionChangedMessage(sender, record, linked.shared_from_this()));
    EXPECT_EQ(manager.RunningTotal(), 54);
    EXPECT_EQ(manager.CurrentPopularityLevel(), 5);
    record.connected = true;
    bus.Publish(EntranceConnectionChangedMessage(sender, record, cutOff.shared_from_this()));
    EXPECT_EQ(manager.RunningTotal(), 104);

    bus.Publish(world::EntityRemovingMessage(sender, thirsty.Owner()->shared_from_this()));
    // The plant is still thirsty, so its removal takes off the 24 it was counted with and not its
    // full 30.
    EXPECT_EQ(manager.RunningTotal(), 80);
    // One entry for each change and none repeated; the count of the friend's park left no trace.
    EXPECT_EQ(announced, (std::vector<std::int64_t>{94, 88, 94, 54, 104, 80}));
}

TEST_F(PopularityTest, ABuiltObjectCountsAtTheEndOfItsFrameUnlessItsEnclosureIsCutOff) {
    Start(nlohmann::json::array());
    world::GameEntity& linked = Enclosure({}, true);
    world::GameEntity& cutOff = Enclosure({}, false);
    EnclosureDecorationDataProvider& inLinked = MakeEnclosureDecoration(12);
    // A built object is judged by its enclosure, so both directions are set: the object knows its
    // enclosure, and the container lists the object.
    inLinked.SetEnclosureEntity(linked.shared_from_this());
    linked.GetModule<Container>()->contained.push_back(inLinked.Owner()->shared_from_this());
    EnclosureDecorationDataProvider& inCutOff = MakeEnclosureDecoration(20);
    inCutOff.SetEnclosureEntity(cutOff.shared_from_this());
    cutOff.GetModule<Container>()->contained.push_back(inCutOff.Owner()->shared_from_this());
    DecorationDataProvider& plant = Plant(15, std::nullopt);
    world::GameEntity& unlinkedBuilding = *Plant(7, std::nullopt).Owner();
    // A connection module can also sit on the object itself. This plant has one that is not
    // linked, so its 7 must not be counted although it stands in no enclosure.
    unlinkedBuilding.AddModule(std::make_shared<Connection>(false));

    for (world::GameEntity* built : {inLinked.Owner(), inCutOff.Owner(), plant.Owner(), &unlinkedBuilding}) {
        bus.Publish(world::EntityBuiltMessage(sender, built->shared_from_this()));
    }
    // Nothing is added while the messages are handled. The step below ends the frame, and the 20
    // in the cut-off enclosure and the 7 of the unlinked plant stay out.
    EXPECT_EQ(manager.RunningTotal(), 0);
    loop.Step(0.1f);
    EXPECT_EQ(manager.RunningTotal(), 12 + 15);
}

TEST_F(PopularityTest, ARiseInPlayAtHomeShowsTheNewVisitorPopup) {
    // Levels 1 at 5 and 2 at 10; the counted enclosure's decoration gives 80 % of itself while
    // its need is unmet: 8 of 10 (level 1), 4 of 5 (level 0).
    struct Case {
        const char* what;
        std::int32_t decoration;
        bool started, own, silent, unlocked, wanted, needActive;
        std::vector<std::string> expected;
    };
    // Each of the six quiet cases changes one condition of the first, so a popup that appears
    // wrongly points to the check that failed.
    const std::vector<Case> cases = {
        {"rise to 2",
         10,
         true,
         true,
         false,
         true,
         true,
         false,
         {"NewVisitorNotification: 2 visitors_new_popup"}},
        {"rise to 1: the singular",
         5,
         true,
         true,
         false,
         true,
         true,
         false,
         {"NewVisitorNotification: 1 visitor_new_popup"}},
        {"still loading", 10, false, true, false, true, true, false, {}},
        {"silent change", 10, true, true, true, true, true, false, {}},
        {"a friend's park", 10, true, false, false, true, true, false, {}},
        {"visitors locked", 10, true, true, false, false, true, false, {}},
        {"the player turned it off", 10, true, true, false, true, false, false, {}},
        {"a fall", 10, true, true, false, true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popups.clear();
        // A new manager for each case, so that neither a total nor the started state is carried
        // over. The fixture's own manager is not initialized here and so adds no popups of its
        // own.
        PopularityManager local{bus,
                                service,
                                park,
                                &constants,
                                &loop,
                                kernel::Later<server::IUnlockManager>(unlocks),
                                kernel::Later<server::ISettingsManager>(settings)};
        local.Initialize();
        remote.Reply("getPopularityTemplates", nlohmann::json::parse(
                                                   R"([{"visitors":1,"needed_popularity":5},
                                                       {"visitors":2,"needed_popularity":10}])"));
        park.own = c.own;
        unlocks.visitors = c.unlocked;
        settings.settings->ShowVisitorNotification(c.wanted);
        if (c.started) {
            // Published after the manager has been initialized, so that it is listening when the
            // message comes. Without it the manager takes the park as still loading and shows
            // nothing.
            bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
        }
        EnclosureDecorationDataProvider& rock = MakeEnclosureDecoration(c.decoration);
        world::GameEntity& enclosure = Enclosure({&rock}, true);
        auto need = std::make_shared<Need>();
        // Starts with the opposite of the state to be tested, so the correction below is a real
        // change: a decoration of 10 goes from 8 to 10, or from 10 to 8 in the case of a fall.
        need->active = !c.needActive;
        enclosure.AddModule(need);
        world::SilentEntityManager counted{bus};
        counted.AddEntity(enclosure.shared_from_this(), false);
        park.entities = &counted;
        // Sets the starting total. In the first case this already takes the level from none to 1,
        // and since one popup is expected, for 2 visitors, the first count must not show one.
        local.SetNewPopularity();
        need->active = c.needActive;
        local.CorrectForEnclosureNeed(*enclosure.GetModule<world::IEnclosureContainerModule>(), c.needActive,
                                      c.silent);
        // The total changes in the quiet cases too; what they hold back is the popup alone.
        EXPECT_EQ(local.RunningTotal(), c.needActive ? c.decoration * 4 / 5 : c.decoration);
        EXPECT_EQ(popups, c.expected);
        local.DeInitialize();
        // Done while counted still exists, as it ends with this pass and the park would otherwise
        // point to a destroyed manager.
        park.entities = &entities;
    }
    park.own = true;
}

TEST_F(PopularityTest, ACutOffEnclosureIgnoresNeedsAndRemovalsLikeARecount) {
    Start(nlohmann::json::array());
    EnclosureDecorationDataProvider& inCutOff = MakeEnclosureDecoration(20);
    world::GameEntity& cutOff = Enclosure({&inCutOff}, false);
    inCutOff.SetEnclosureEntity(cutOff.shared_from_this());
    EnclosureDecorationDataProvider& inLinked = MakeEnclosureDecoration(30);
    world::GameEntity& linked = Enclosure({&inLinked}, true);
    inLinked.SetEnclosureEntity(linked.shared_from_this());
    entities.AddEntity(cutOff.shared_from_this(), false);
    entities.AddEntity(linked.shared_from_this(), false);
    // Sets the starting total from a full count: the linked enclosure's 30 counts and the other's
    // 20 does not.
    bus.Publish(CompleteParkHandledMessage(sender));
    ASSERT_EQ(manager.RunningTotal(), 30);

    auto cutOffNeed = std::make_shared<Need>();
    cutOff.AddModule(cutOffNeed);
    auto linkedNeed = std::make_shared<Need>();
    linked.AddModule(linkedNeed);
    cutOffNeed->active = true;
    // The flag was set before the call, as it is at every correction here: the method is told of a
    // change that has already happened. Taking a fifth of 20 off would wrongly leave 26.
    manager.CorrectForEnclosureNeed(*cutOff.GetModule<world::IEnclosureContainerModule>(), true, false);
    EXPECT_EQ(manager.RunningTotal(), 30) << "what was never counted loses nothing";
    linkedNeed->active = true;
    manager.CorrectForEnclosureNeed(*linked.GetModule<world::IEnclosureContainerModule>(), true, false);
    // 80 % of 30 is 24. When the need is met again the 6 must come back exactly, so that repeated
    // changes do not let the total drift.
    EXPECT_EQ(manager.RunningTotal(), 24);
    linkedNeed->active = false;
    manager.CorrectForEnclosureNeed(*linked.GetModule<world::IEnclosureContainerModule>(), false, false);
    EXPECT_EQ(manager.RunningTotal(), 30);

    bus.Publish(world::EntityRemovingMessage(sender, inCutOff.Owner()->shared_from_this()));
    EXPECT_EQ(manager.RunningTotal(), 30) << "a removal in a cut-off enclosure takes nothing off";
    bus.Publish(world::EntityRemovingMessage(sender, inLinked.Owner()->shared_from_this()));
    EXPECT_EQ(manager.RunningTotal(), 0);
}

// Builds, removals (in cut-off enclosures too), thirst, need and connection changes in a seeded
// order: after every step the running total is what a full recount gives.
TEST_F(PopularityTest, TheRunningTotalStaysTheRecountThroughAnyOrderOfChanges) {
    Start(nlohmann::json::array());
    // Raw pointers to one enclosure and its modules, so a step can change a flag directly. They
    // stay valid because the fixture holds the enclosures to the end.
    struct Pen {
        world::GameEntity* entity;
        Container* container;
        Connection* connection;
        Need* need;
    };
    std::vector<Pen> pens;
    for (bool connected : {true, true, false}) {
        world::GameEntity& enclosure = Enclosure({}, connected);
        auto need = std::make_shared<Need>();
        enclosure.AddModule(need);
        entities.AddEntity(enclosure.shared_from_this(), false);
        pens.push_back(
            {&enclosure, enclosure.GetModule<Container>(), enclosure.GetModule<Connection>(), need.get()});
    }
    bus.Publish(CompleteParkHandledMessage(sender));
    // These lists and the park live across the seeds. A later seed goes on from the park the
    // earlier ones left, with the same running total, so a small error would remain visible in
    // later steps.
    std::vector<DecorationDataProvider*> plants;
    // Points into pens, which is filled before this and not changed in size afterwards; adding a
    // pen later could move the elements and leave these pointers dangling.
    std::vector<std::pair<EnclosureDecorationDataProvider*, Pen*>> inPens;

    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        // Gives an index from 0 to n - 1, so n must not be 0. The steps that choose from a list
        // check first that it is not empty.
        const auto pick = [&random](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        for (int step = 0; step < 60; ++step) {
            std::string what;
            switch (pick(7)) {
            case 0: { // a plant is built
                const auto thirst = pick(3);
                DecorationDataProvider& plant =
                    Plant(static_cast<std::int32_t>(5 + pick(40)),
                          thirst == 0 ? std::nullopt
                                      : std::optional<std::int64_t>(thirst == 1 ? now - 5 : now + 500));
                entities.AddEntity(plant.Owner()->shared_from_this(), false);
                bus.Publish(world::EntityBuiltMessage(sender, plant.Owner()->shared_from_this()));
                // The frame is ended at once, so no build is waiting when the totals are compared
                // below.
                loop.Step(0.02f);
                plants.push_back(&plant);
                what = "plant built";
                break;
            }
            case 1: { // a decoration is built in an enclosure
                Pen& pen = pens[pick(pens.size())];
                EnclosureDecorationDataProvider& item =
                    MakeEnclosureDecoration(static_cast<std::int32_t>(5 + pick(40)));
                item.SetEnclosureEntity(pen.entity->shared_from_this());
                pen.container->contained.push_back(item.Owner()->shared_from_this());
                bus.Publish(world::EntityBuiltMessage(sender, item.Owner()->shared_from_this()));
                loop.Step(0.02f);
                inPens.emplace_back(&item, &pen);
                what = std::string("enclosure decoration built") + (pen.need->active ? " under a need" : "") +
                       (pen.connection->connected ? "" : " cut off");
                break;
            }
            case 2: { // a plant goes
                if (plants.empty()) {
                    // Continues the loop over the steps and not the switch, so a step with nothing
                    // to remove is used up without a comparison.
                    continue;
                }
                const std::size_t at = pick(plants.size());
                const GameEntityPtr entity = plants[at]->Owner()->shared_from_this();
                // Announced before the entity leaves the manager, the order in which the running
                // total has to take off what the plant still gives, thirsty or not.
                bus.Publish(world::EntityRemovingMessage(sender, entity));
                entities.RemoveEntity(entity, false);
                plants.erase(plants.begin() + static_cast<std::ptrdiff_t>(at));
                what = "plant removed";
                break;
            }
            case 3: { // a decoration leaves its enclosure
                if (inPens.empty()) {
                    continue;
                }
                const std::size_t at = pick(inPens.size());
                // Copies both pointers out of the pair. The pair is erased a few lines down, and
                // references into it would no longer be valid for the text built after that.
                auto [item, pen] = inPens[at];
                const GameEntityPtr entity = item->Owner()->shared_from_this();
                bus.Publish(world::EntityRemovingMessage(sender, entity));
                std::erase(pen->container->contained, entity);
                inPens.erase(inPens.begin() + static_cast<std::ptrdiff_t>(at));
                what = std::string("enclosure decoration removed") +
                       (pen->need->active ? " under a need" : "") +
                       (pen->connection->connected ? "" : " cut off");
                break;
            }
            case 4: { // a plant gets thirsty or is watered
                if (plants.empty()) {
                    continue;
                }
                DecorationDataProvider& plant = *plants[pick(plants.size())];
                // Turns the state round: a thirsty plant is watered for 500 seconds ahead, another
                // gets a time 5 seconds past. UpdatePinNeed then has to report the change for the
                // total to follow.
                plant.Data().WaterTime = kernel::EpochTime(plant.NeedsWater() ? now + 500 : now - 5);
                plant.UpdatePinNeed();
                what = "thirst changed";
                break;
            }
            case 5: { // an enclosure's need changes
                Pen& pen = pens[pick(pens.size())];
                pen.need->active = !pen.need->active;
                manager.CorrectForEnclosureNeed(*pen.container, pen.need->active, false);
                what = "need changed";
                break;
            }
            default: { // an enclosure is linked to the entrance or cut off
                Pen& pen = pens[pick(pens.size())];
                // The module's flag is what the recount reads and the record's flag is what the
                // message reports, so both are set to the same value before publishing.
                pen.connection->connected = !pen.connection->connected;
                ConnectionRecord record;
                record.connected = pen.connection->connected;
                bus.Publish(EntranceConnectionChangedMessage(sender, record, pen.entity->shared_from_this()));
                what = "connection changed";
                break;
            }
            }
            // Needs are not ignored in the recount, so thirst and unmet enclosure needs have to be
            // included in the running total as well.
            ASSERT_EQ(manager.RunningTotal(), manager.GetTotalPopularityForInstance(entities, false))
                << "seed " << seed << ", step " << step << ": " << what;
        }
    }
}

// Builds whose count still waits for the end of their frame, with needs, thirst, connections and
// removals changing before that frame ends: at each frame's end, and whenever nothing waits, the
// running total is what a full recount gives.
TEST_F(PopularityTest, CorrectionsWhileABuiltObjectWaitsForItsFrameKeepTheRecount) {
    Start(nlohmann::json::array());
    struct Pen {
        world::GameEntity* entity;
        Container* container;
        Connection* connection;
        std::vector<Need*> needs;
    };
    std::vector<Pen> pens;
    for (bool connected : {true, true, false}) {
        world::GameEntity& enclosure = Enclosure({}, connected);
        Pen pen{&enclosure, enclosure.GetModule<Container>(), enclosure.GetModule<Connection>(), {}};
        // Two needs for each enclosure: when one is met while the other is still unmet, the
        // contents must stay at 80 %, and a second unmet need must not lower them again.
        for (int i = 0; i < 2; ++i) {
            auto need = std::make_shared<Need>();
            enclosure.AddModule(need);
            pen.needs.push_back(need.get());
        }
        entities.AddEntity(enclosure.shared_from_this(), false);
        pens.push_back(pen);
    }
    bus.Publish(CompleteParkHandledMessage(sender));
    std::vector<DecorationDataProvider*> plants;
    std::vector<std::pair<ParkObjectDataProvider*, Pen*>> inPens;

    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        // True while a build may still wait for its frame. The recount sees such an object at
        // once, as it is already in a container or the entity manager, but the running total does
        // not, so the two may differ until the frame ends.
        bool waiting = false;
        // The steps of this seed so far, printed when the comparison fails, because the error may
        // come from an earlier step than the one at which it shows.
        std::vector<std::string> script;
        for (int step = 0; step < 40; ++step) {
            switch (pick(8)) {
            case 0: { // an animal or a decoration is placed in an enclosure
                Pen& pen = pens[pick(pens.size())];
                ParkObjectDataProvider* item = nullptr;
                if (pick(2) == 0) {
                    item = &MakeEnclosureDecoration(static_cast<std::int32_t>(5 + pick(40)));
                } else {
                    item = &MakeAnimal(static_cast<std::int32_t>(5 + pick(40)), 1, pick(3) == 0);
                }
                if (auto* member = item->Owner()->GetModule<world::IObjectInEnclosureModule>()) {
                    member->SetEnclosureEntity(pen.entity->shared_from_this());
                }
                pen.container->contained.push_back(item->Owner()->shared_from_this());
                bus.Publish(world::EntityBuiltMessage(sender, item->Owner()->shared_from_this()));
                inPens.emplace_back(item, &pen);
                // No loop step follows, unlike in the test before. Later steps can now change
                // needs or connections, or take the object away, before it has been counted.
                waiting = true;
                script.push_back("placed in a pen");
                break;
            }
            case 1: { // a plant is built
                DecorationDataProvider& plant =
                    Plant(static_cast<std::int32_t>(5 + pick(40)),
                          pick(2) == 0 ? std::nullopt : std::optional<std::int64_t>(now - 5));
                entities.AddEntity(plant.Owner()->shared_from_this(), false);
                bus.Publish(world::EntityBuiltMessage(sender, plant.Owner()->shared_from_this()));
                plants.push_back(&plant);
                waiting = true;
                script.push_back("plant built");
                break;
            }
            case 2: { // something leaves an enclosure, perhaps in the frame it came
                if (inPens.empty()) {
                    continue;
                }
                const std::size_t at = pick(inPens.size());
                auto [item, pen] = inPens[at];
                const GameEntityPtr entity = item->Owner()->shared_from_this();
                // The object may have been built in the same frame and not be counted yet. Its
                // removal must then take nothing off, and the waiting count must not add it later.
                bus.Publish(world::EntityRemovingMessage(sender, entity));
                std::erase(pen->container->contained, entity);
                inPens.erase(inPens.begin() + static_cast<std::ptrdiff_t>(at));
                script.push_back("left a pen");
                break;
            }
            case 3: { // a plant goes
                if (plants.empty()) {
                    continue;
                }
                const std::size_t at = pick(plants.size());
                const GameEntityPtr entity = plants[at]->Owner()->shared_from_this();
                bus.Publish(world::EntityRemovingMessage(sender, entity));
                entities.RemoveEntity(entity, false);
                plants.erase(plants.begin() + static_cast<std::ptrdiff_t>(at));
                script.push_back("plant removed");
                break;
            }
            // Two of the eight values lead here, so needs change twice as often as the other
            // states and meet waiting builds more often.
            case 4:
            case 5: { // one of an enclosure's needs changes
                Pen& pen = pens[pick(pens.size())];
                Need& need = *pen.needs[pick(pen.needs.size())];
                need.active = !need.active;
                // Passes the state of the one need that changed, which need not be the state of
                // the enclosure: the other need may still be unmet.
                manager.CorrectForEnclosureNeed(*pen.container, need.active, false);
                script.push_back(need.active ? "need unmet" : "need met");
                break;
            }
            case 6: { // an enclosure is linked to the entrance or cut off
                Pen& pen = pens[pick(pens.size())];
                pen.connection->connected = !pen.connection->connected;
                ConnectionRecord record;
                record.connected = pen.connection->connected;
                bus.Publish(EntranceConnectionChangedMessage(sender, record, pen.entity->shared_from_this()));
                script.push_back("connection changed");
                break;
            }
            default: { // the frame ends, or a plant's thirst changes
                // The random number is drawn before the list is looked at, so an empty list does
                // not change how many draws this step takes. With no plants the frame ends
                // instead.
                if (pick(2) == 0 && !plants.empty()) {
                    DecorationDataProvider& plant = *plants[pick(plants.size())];
                    plant.Data().WaterTime = kernel::EpochTime(plant.NeedsWater() ? now + 500 : now - 5);
                    plant.UpdatePinNeed();
                    script.push_back("thirst changed");
                } else {
                    loop.Step(0.02f);
                    waiting = false;
                    script.push_back("frame end");
                }
                break;
            }
            }
            if (!waiting) {
                std::string steps;
                for (const std::string& s : script) {
                    steps += s + "; ";
                }
                ASSERT_EQ(manager.RunningTotal(), manager.GetTotalPopularityForInstance(entities, false))
                    << "seed " << seed << ": " << steps;
            }
        }
        // Ends a frame that is still open, so the next seed can rightly begin with nothing
        // waiting, and the totals are compared even if no earlier step of this seed could be.
        loop.Step(0.02f);
        ASSERT_EQ(manager.RunningTotal(), manager.GetTotalPopularityForInstance(entities, false))
            << "seed " << seed << " at its end";
    }
}

// An animal placed in an enclosure: the placement resets the enclosure's needs (which meets an
// unmet one) before the animal is announced as built, and the animal's count waits for the end of
// its frame.
TEST_F(PopularityTest, AnAnimalPlacedWhileItsEnclosuresNeedChangesCountsAsARecountDoes) {
    struct Case {
        const char* what;
        bool unmetBefore;
        bool unmetAfter;
        std::int64_t before;
        std::int64_t after;
    };
    // The resident gives 40 and the newcomer 30. Together they are 70, or 56 while the need is
    // unmet; the resident alone is 40 or 32. In the first case 32 has to become 40 for the
    // resident plus a full 30 for the newcomer, which gives 70.
    const Case cases[] = {{"the placement meets the unmet need", true, false, 32, 70},
                          {"a need turns unmet as it comes", false, true, 40, 56},
                          {"the need stays unmet", true, true, 32, 56}};
    Start(nlohmann::json::array());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animal& resident = MakeAnimal(40, 1, false);
        world::GameEntity& enclosure = Enclosure({&resident}, true);
        auto need = std::make_shared<Need>();
        need->active = c.unmetBefore;
        enclosure.AddModule(need);
        // Hides the fixture's park inside the loop, which is why the member is written as
        // this->park below. Each case counts its own enclosure alone.
        world::SilentEntityManager park{bus};
        park.AddEntity(enclosure.shared_from_this(), false);
        this->park.entities = &park;
        // Replaces the total left by the case before with a count of this case's park.
        manager.SetNewPopularity();
        ASSERT_EQ(manager.RunningTotal(), c.before);

        Animal& placed = MakeAnimal(30, 1, false);
        placed.Owner()->GetModule<world::IObjectInEnclosureModule>()->SetEnclosureEntity(
            enclosure.shared_from_this());
        enclosure.GetModule<Container>()->contained.push_back(placed.Owner()->shared_from_this());
        need->active = c.unmetAfter;
        // The correction runs while the newcomer is already in the container but not yet
        // announced. If it added the newcomer's share as well, the build below would count the
        // animal twice. When the need stays as it was there is no change to report, so it is not
        // called.
        if (c.unmetAfter != c.unmetBefore) {
            manager.CorrectForEnclosureNeed(*enclosure.GetModule<world::IEnclosureContainerModule>(),
                                            c.unmetAfter, false);
        }
        bus.Publish(world::EntityBuiltMessage(sender, placed.Owner()->shared_from_this()));
        loop.Step(0.02f);
        EXPECT_EQ(manager.RunningTotal(), c.after);
        EXPECT_EQ(manager.RunningTotal(), manager.GetTotalPopularityForInstance(park, false));
        // Put back before the local manager is destroyed at the end of this pass.
        this->park.entities = &entities;
    }
}

// A removed enclosure takes its contents with it, whatever comes for it afterwards: its contents'
// own removals and a count that was still waiting for the end of the frame.
TEST_F(PopularityTest, ARemovedEnclosureTakesItsContentsAndStaysOut) {
    Start(nlohmann::json::array());
    EnclosureDecorationDataProvider& rock = MakeEnclosureDecoration(30);
    world::GameEntity& enclosure = Enclosure({&rock}, true);
    rock.SetEnclosureEntity(enclosure.shared_from_this());
    entities.AddEntity(enclosure.shared_from_this(), false);
    DecorationDataProvider& plant = Plant(12, std::nullopt);
    entities.AddEntity(plant.Owner()->shared_from_this(), false);
    bus.Publish(CompleteParkHandledMessage(sender));
    // 30 for the rock in its linked enclosure and 12 for the plant.
    ASSERT_EQ(manager.RunningTotal(), 42);

    Animal& late = MakeAnimal(20, 1, false);
    late.Owner()->GetModule<world::IObjectInEnclosureModule>()->SetEnclosureEntity(
        enclosure.shared_from_this());
    enclosure.GetModule<Container>()->contained.push_back(late.Owner()->shared_from_this());
    // Leaves the animal's 20 waiting, as the loop is not stepped before the enclosure is removed.
    bus.Publish(world::EntityBuiltMessage(sender, late.Owner()->shared_from_this()));
    bus.Publish(world::EntityRemovingMessage(sender, enclosure.shared_from_this()));
    entities.RemoveEntity(enclosure.shared_from_this(), false);
    // The removal takes the rock's 30 off with the enclosure. The waiting animal was never added,
    // so taking off its 20 too would give a wrong -8.
    EXPECT_EQ(manager.RunningTotal(), 12);
    // The rock's 30 has already gone with the enclosure, and its own removal must not take it off
    // a second time. The step after it ends the frame for the waiting animal, which must stay out.
    bus.Publish(world::EntityRemovingMessage(sender, rock.Owner()->shared_from_this()));
    loop.Step(0.02f);
    EXPECT_EQ(manager.RunningTotal(), 12) << "neither the contents nor the waiting count bring it back";
    EXPECT_EQ(manager.RunningTotal(), manager.GetTotalPopularityForInstance(entities, false));
}

// One kind's templates by id, as a factory holds them.
class TemplateKind : public IGameEntityFactory {
public:
    std::shared_ptr<world::GameEntity> CreateNewEntityByTemplateId(const std::string&,
                                                                   const DataParams&) override {
        return nullptr;
    }
    std::shared_ptr<world::GameEntity> CreateEntity(VOParkObject&, const DataParams&) override {
        return nullptr;
    }
    std::shared_ptr<world::GameObjectDefinition> GetGameObjectDefinition(const std::string&) const override {
        return nullptr;
    }
    // Null for an unknown id. The returned pointer is not owned here: the templates belong to the
    // test and must outlive the lookup.
    const VOParkObjectTemplate* GetTemplate(const std::string& id) const override {
        const auto found = templates.find(id);
        return found != templates.end() ? found->second : nullptr;
    }
    std::map<std::string, const VOParkObjectTemplate*> templates;
};

// Offers a list of kinds for lookups by id. The list holds plain pointers, so the kinds have to
// live as long as this object is used.
class FactoriesWithTemplates : public testing::RecordingFactory {
public:
    std::vector<IGameEntityFactory*> TemplateFactories() const override { return kinds; }
    std::vector<IGameEntityFactory*> kinds;
};

TEST_F(PopularityTest, ARecordsPopularityIsItsTemplatesWithoutFactors) {
    VOAnimalTemplate trex;
    trex.Popularity = 40;
    VODecorationTemplate palm;
    palm.popularity = 25;
    VOEnclosureDecorationTemplate rock;
    rock.popularity = 12;
    TemplateKind animalKind, decorationKind;
    animalKind.templates = {{"animal_trex", &trex}};
    // A decoration template of the animal's id must not answer for the animal.
    decorationKind.templates = {{"palm", &palm}, {"rock", &rock}, {"animal_x", &palm}};
    FactoriesWithTemplates factories;
    // The decorations come first, so a search for animal_x meets the decoration template under
    // that id before it gets to the animals. It must be passed over for its type, and the answer
    // is then 0 and not 25.
    factories.kinds = {&decorationKind, &animalKind};
    PopularityManager local{bus,   service, park, &constants,
                            &loop, {},      {},   kernel::Later<IFactoryManager>(factories)};

    VOAnimal baby;
    baby.animal_id = "animal_trex";
    baby.Level = 3;
    baby.AdultTime = kernel::EpochTime(now + 3600);
    // The same values on a live provider would give 40 * 1.2 * 0.5 = 24. A bare record is answered
    // from its template alone.
    EXPECT_EQ(local.GetPopularityForVOAnimal(baby), 40) << "no level or baby factor";
    VOAnimal unknown;
    unknown.animal_id = "animal_x";
    EXPECT_EQ(local.GetPopularityForVOAnimal(unknown), 0);
    VODecoration plant;
    plant.decoration_id = "palm";
    plant.WaterTime = kernel::EpochTime(now - 10);
    EXPECT_EQ(local.GetPopularityForVODecoration(plant), 25) << "a thirsty plant's template counts in full";
    VOEnclosureDecoration stone;
    stone.EnclosureDecorationId = "rock";
    EXPECT_EQ(local.GetPopularityForVOEnclosureDecoration(stone), 12);
    EXPECT_EQ(manager.GetPopularityForVODecoration(plant), 0) << "without factories nothing is known";
}

} // namespace
} // namespace mirelon::park
