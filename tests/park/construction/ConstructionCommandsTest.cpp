/*
 * Runs the commands that finish a construction, buy a park and fetch a support reward against a
 * real message bus, batch manager and frame loop, with fakes for the server, the statistics and
 * the factories. The fixtures register these services with the fake locator first, and the tests
 * build their commands afterwards. What a command sends is read back from the fake batch service,
 * either after flushing the lazy batch or straight after an instant one. Delayed effects, such as
 * the baby window, appear only when a test steps the frame loop. The purchase tests also answer
 * the sent batch, because confirming or undoing a purchase depends on that reply.
 */
#include "kernel/messages/Navigate.h"
#include "kernel/services/MessageBus.h"
#include "park/construction/BuyParkCommand.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/ConstructionSeams.h"
#include "park/construction/FetchSupportRewardCommand.h"
#include "park/construction/FinishConstructionCommand.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/IStatistics.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/factories/placement/PlacementRoles.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

using RecordedStats = mirelon::testing::RecordedStatistics;

// Records the template id of each animal for which a change-to-baby action is requested, so a test
// can tell whether the baby branch was taken.
class BabyActions : public IChangeToBabyActionFactory {
public:
    std::shared_ptr<server::IAction> CreateChangeToBabyAction(const std::string& animalTemplateId) override {
        made.push_back(animalTemplateId);
        return std::make_shared<testing::FakeAction>(server::ActionType::Other, animalTemplateId, 0);
    }
    std::vector<std::string> made;
};

// An enclosure's container with its add-animal pin.
class Container : public world::IEnclosureContainerModule, public IAddAnimalPin {
public:
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        // An empty list means no cell is objected to, so the container never stands in the way of
        // a test.
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return cells; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return {}; }
    void RegisterContainedEntity(const world::GameEntityPtr&) override {}
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}
    // The count is what the enclosure test reads; it catches a pin that is missing as well as one
    // shown twice.
    void ShowAddDinoPin() override { ++pinsShown; }
    world::CellSet cells;
    int pinsShown = 0;
};

// The commands' world: bus, batch, statistics and a routine host on a frame loop.
class CommandRig : public ::testing::Test {
protected:
    // The services are registered before the batch manager is initialized, and the subscription
    // starts before any test body runs, so no window request is missed.
    CommandRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<platform::RoutineHost>(&routines);
        batches.Initialize();
        token = bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { windows.push_back(m); });
    }
    void Step(float seconds) {
        // Time moves in frames of a tenth of a second, not in one jump, so routines get their
        // regular updates. Step(0.4f), for example, runs four frames.
        for (float t = 0; t < seconds; t += 0.1f) {
            loop.Step(0.1f);
        }
    }
    // The payloads the lazy batch holds once flushed.
    json Flush() {
        batches.LazyBatch().Execute();
        // Returns only the payloads of the newest batch, or a null json when nothing was ever
        // sent, which avoids calling back() on an empty list.
        return service.sent.empty() ? json() : service.sent.back().payloads;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    // The loop is declared before the routine host, and the bus and service before the batch
    // manager, because members are built in this order and the later ones refer to the earlier
    // ones.
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    kernel::MessageSubscriptionToken token;
    std::vector<kernel::Navigate> windows;
};

// An object under construction: its record, template, data provider and construction module.
struct Site {
    // The provider and the module work on this struct's own record and template, so a Site has to
    // stay where it was built for as long as its entity is used.
    Site(const world::GameEntityType& kind, const char* commandName, const char* id, const char* templateId) {
        record.InstanceId = kernel::MongoId(id);
        record.animal_id = templateId;
        // A completion time that is set marks the object as under construction; without one it
        // counts as finished and the command refuses it.
        record.Completion = kernel::EpochTime(1'900'000'000);
        templ.Id = templateId;
        entity->AddModule(
            std::make_shared<ParkObjectDataProvider>(templ, record, kind, ParkObjectDataProvider::Actions{}));
        // The command name is the ending of the sent command: "Building" leads to
        // "finishBuilding". The pin module and the clock are null because these tests neither
        // click pins nor run the timer.
        auto module = std::make_shared<ConstructionModule>(record, templ, nullptr, commandName, nullptr);
        construction = module.get();
        entity->AddModule(module);
    }
    // The animal record stands for every kind: only its id, template and completion time are read.
    VOAnimal record;
    VOAnimalTemplate templ;
    // Declared after the record and the template, so the entity is released before the data its
    // modules work on.
    world::GameEntityPtr entity = world::GameEntity::Create();
    // Not owned: the entity holds the module, and this pointer is valid only while the entity
    // lives.
    ConstructionModule* construction = nullptr;
};

// Adds the baby factory, which finishing the first frozen animal calls for.
class FinishConstructionTest : public CommandRig {
protected:
    FinishConstructionTest() { locator.Provide<IChangeToBabyActionFactory>(&babies); }
    BabyActions babies;
};

TEST_F(FinishConstructionTest, OnlyTheFirstFrozenAnimalBecomesABabyAndEveryOneOpensTheBabyWindowLater) {
    struct Case {
        // The value of "frozen_finished" before the command runs. Zero means this is the first
        // frozen animal, which becomes a baby; three means it is not.
        float frozenBefore;
        const char* payload;
        std::vector<std::string> babyActions;
    };
    const Case cases[] = {
        {0, R"({"command_name":"finishAnimal","instance_id":"a1","baby":true})", {"raptor"}},
        {3, R"({"command_name":"finishAnimal","instance_id":"a1"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frozenBefore);
        // Replacing the whole map also drops "raptor_finished" from the previous case, so the
        // expected count is 1 in both.
        stats.stats = {{"frozen_finished", c.frozenBefore}};
        babies.made.clear();
        windows.clear();
        Site site(world::GameEntityTypes::ANIMALS(), "Animal", "a1", "raptor");
        auto command = std::make_shared<FinishConstructionCommand>(*site.construction);
        ASSERT_TRUE(command->Execute().Ok());

        // The "baby" key is left out when it does not apply; it is not sent as false.
        EXPECT_EQ(command->TransferText(), c.payload);
        EXPECT_EQ(babies.made, c.babyActions);
        EXPECT_TRUE(site.construction->WaitingForFinishAnimation()) << "the ice block is breaking";
        EXPECT_EQ(stats.GetStatValue("raptor_finished"), 1);

        // Together with the next step this brackets the delay: nothing has opened after 6.8
        // seconds, and the window is there by about 7.2.
        Step(6.8f);
        EXPECT_TRUE(windows.empty());
        // The frozen count rises only with the window, while the animal's own finished count has
        // already risen during Execute.
        EXPECT_EQ(stats.GetStatValue("frozen_finished"), c.frozenBefore);
        command.reset(); // the batch entry and the routine keep it alive
        Step(0.4f);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].WindowType, "BabyWindow");
        EXPECT_EQ(windows[0].Action, kernel::NavigateAction::Show);
        EXPECT_EQ(windows[0].Mode, kernel::WindowMode::FullyModal);
        // The window's parameters travel as JSON text, so they are parsed before comparing; key
        // order then does not matter.
        EXPECT_EQ(json::parse(*windows[0].WindowAction),
                  (json{{"new_babies", {"a1"}}, {"was_frozen", true}}));
        EXPECT_TRUE(windows[0].ShowFadeIn && windows[0].ShowAdvisor && windows[0].Tracking &&
                    windows[0].ShowNextWindowInHistory && windows[0].ForceWindowClose);
        EXPECT_FALSE(windows[0].StartNewTracking || windows[0].DeleteHistory);
        // The count rises in both cases, also when no baby action was made.
        EXPECT_EQ(stats.GetStatValue("frozen_finished"), c.frozenBefore + 1);
    }
}

TEST_F(FinishConstructionTest, BuildingsAndEnclosuresOpenNoWindowAndAnEnclosureShowsItsAddAnimalPin) {
    Site building(world::GameEntityTypes::BUILDINGS(), "Building", "b1", "shop_1");
    Site enclosure(world::GameEntityTypes::ENCLOSURES(), "Enclosure", "e1", "pen_1");
    auto container = std::make_shared<Container>();
    enclosure.entity->AddModule(container);

    // Each command is dropped right after Execute, so whatever it still has to do must not rely on
    // the caller holding it.
    std::make_shared<FinishConstructionCommand>(*building.construction)->Execute();
    std::make_shared<FinishConstructionCommand>(*enclosure.construction)->Execute();
    // Eight seconds is longer than the baby window's delay, so a window opened by mistake would
    // have appeared by now.
    Step(8);

    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(container->pinsShown, 1);
    EXPECT_EQ(stats.GetStatValue("shop_1_finished"), 1);
    EXPECT_EQ(stats.GetStatValue("pen_1_finished"), 1);
    // Finishing clears the time in the very record the Site owns, which shows that the module
    // writes through to it.
    EXPECT_FALSE(building.record.Completion);
    // Both commands wait in the lazy batch and leave together, in the order they were executed.
    EXPECT_EQ(Flush(), json::parse(R"([{"command_name":"finishBuilding","instance_id":"b1"},
                                       {"command_name":"finishEnclosure","instance_id":"e1"}])"));
}

TEST_F(FinishConstructionTest, AFinishedObjectCannotBeFinishedAgain) {
    Site site(world::GameEntityTypes::BUILDINGS(), "Building", "b1", "shop_1");
    // Clearing the time is what makes the object finished in the module's eyes.
    site.record.Completion.reset();
    auto command = std::make_shared<FinishConstructionCommand>(*site.construction);
    EXPECT_FALSE(command->Execute().Ok());
    // A refusal must leave no trace: an entry in the queue would reach the server, and a raised
    // statistic would count the object twice.
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_TRUE(stats.stats.empty());
}

// Wraps a real user service around a recording remote, so a fresh read of the player record shows
// up as a "getUser" call. The remote comes first because the service is built on it.
class Players : public testing::FakeUserManager {
public:
    server::UserService& GetUserService() override { return service; }
    testing::RecordingRemote remote;
    server::UserService service{remote, nullptr};
};

// Keeps every notification in order, so a test sees both how often the window was told and with
// what value.
class Window : public ITransportWindow {
public:
    void JurassicEraParkBackendUnlocked(bool unlocked) override { flags.push_back(unlocked); }
    std::vector<bool> flags;
};

class Discount : public IParkUnlockDiscount {
public:
    // A discount without a park type applies to any park.
    Discount(std::optional<ParkType> type, std::uint32_t price) : type(type), price(price) {}
    std::optional<ParkType> DiscountedParkType() const override { return type; }
    server::VOPrice GetDiscountedPrice(const server::VOPrice& full) const override {
        // Replaces the amount but keeps the full price's currency, so a premium price stays
        // premium.
        return server::VOPrice(price, full.Currency(), false, true);
    }
    std::optional<ParkType> type;
    std::uint32_t price;
};

class Discounts : public IParkUnlockDiscounts {
public:
    std::vector<const IParkUnlockDiscount*> ActiveParkUnlockDiscounts() const override {
        std::vector<const IParkUnlockDiscount*> result;
        for (const auto& d : active) {
            // The pointers lead into the active list, so they hold only until that list is changed
            // or replaced.
            result.push_back(&d);
        }
        return result;
    }
    std::vector<Discount> active;
};

VOParkTemplate ParkTemplate(const char* id, ParkType type) {
    VOParkTemplate templ;
    // Filled through the JSON reader, with the park type given as its integer value.
    platform::json::Read(json{{"_id", id}, {"type", static_cast<int>(type)}}, templ);
    return templ;
}

class BuyParkTest : public CommandRig {
protected:
    BuyParkTest() {
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<IAllParksManager>(&parks);
        locator.Provide<server::IUserManager>(&players);
        locator.Provide<IParkUnlockDiscounts>(&discounts);
        wallet.Initialize();
        // The second amount is the premium balance: 200 here, enough for one purchase at 100.
        wallet.OnUserDataReceived(server::Balance(0, 200, 0, 0, 0, 0));
        parks.SetParkTemplates({ParkTemplate("park_main", ParkType::main), jurassic});
        // The main park is unlocked up front, so the refusal test can show that only the bought
        // park is taken back.
        parks.UnlockPark("park_main");
    }
    bool Unlocked(const std::string& id) const {
        const auto* list = parks.UnlockedParks();
        // A missing list counts as nothing unlocked.
        return list != nullptr && std::find(list->begin(), list->end(), id) != list->end();
    }
    // Answers the instant batch with the payment result.
    void Answer(const json& payment) {
        // A failed assertion leaves only this helper, not the calling test; it keeps back() from
        // being called on an empty list.
        ASSERT_FALSE(service.sent.empty());
        // The entry itself reports success even for a refused payment; the refusal sits in the
        // data's Result. The batch id must be that of the batch just sent.
        service.ReplyJson(
            {{"batch",
              {{{"action", "buyPark"}, {"success", true}, {"created_object_id", ""}, {"data", payment}}}},
             {"batch_id", service.sent.back().batchId},
             {"exception", nullptr}});
    }

    server::PaymentManager wallet{nullptr, bus, nullptr};
    AllParksManager parks{bus, nullptr};
    Players players;
    Discounts discounts;
    Window window;
    VOParkTemplate jurassic = ParkTemplate("park_jurassic", ParkType::jurassic);
    server::VOPrice price{100, server::Currency::Premium};
};

TEST_F(BuyParkTest, TheFirstMatchingParkUnlockDiscountSetsThePrice) {
    struct Case {
        const char* name;
        std::vector<Discount> active;
        std::int64_t paid;
    };
    // In the last case the discount for the main park is skipped and the jurassic one gives 70.
    // The general one at 20 is cheaper but comes later, so order decides, not the lowest price.
    const std::vector<Case> cases = {
        {"none", {}, 100},
        {"any park", {Discount(std::nullopt, 60)}, 60},
        {"another park", {Discount(ParkType::main, 60)}, 100},
        {"first that matches",
         {Discount(ParkType::main, 10), Discount(ParkType::jurassic, 70), Discount(std::nullopt, 20)},
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        discounts.active = c.active;
        // The price is already chosen when the command is constructed; nothing is executed, so the
        // wallet stays untouched between cases.
        auto command = std::make_shared<BuyParkCommand>(jurassic, price, nullptr);
        EXPECT_EQ(command->SelectedPrice()->Price(), static_cast<std::uint32_t>(c.paid));
    }
}

TEST_F(BuyParkTest, APurchaseUnlocksAtOnceAndTellsTheWindowWhenTheServerConfirms) {
    auto command = std::make_shared<BuyParkCommand>(jurassic, price, &window);
    ASSERT_TRUE(command->Execute().Ok());
    EXPECT_TRUE(Unlocked("park_jurassic"));
    // Of the 200 premium, 100 is taken at once, before the server has answered.
    EXPECT_EQ(wallet.Balance().BalancePremium(), 100);
    ASSERT_EQ(service.sent.size(), 1u); // instant: sent at once
    EXPECT_EQ(service.sent[0].texts[0],
              R"({"command_name":"buyPark","price_payed":100,"template_id":"park_jurassic"})");
    EXPECT_TRUE(window.flags.empty());

    Answer({{"Result", 0}});
    EXPECT_EQ(window.flags, std::vector<bool>{true});
    EXPECT_TRUE(Unlocked("park_jurassic"));
    // A confirmed purchase needs no fresh read of the player record.
    EXPECT_TRUE(players.remote.Methods().empty());
}

TEST_F(BuyParkTest, ARefusedPurchaseTakesTheUnlockBackAndReadsThePlayerRecordAgain) {
    auto command = std::make_shared<BuyParkCommand>(jurassic, price, &window);
    ASSERT_TRUE(command->Execute().Ok());
    // Any Result other than the 0 of the confirmed case would do to tell the two apart; here it is
    // 1, with a reason and a message.
    Answer({{"Result", 1}, {"error_reason", 3}, {"Exception", "premium balance too low"}});

    EXPECT_FALSE(Unlocked("park_jurassic"));
    EXPECT_TRUE(Unlocked("park_main"));
    // The client has already changed its own state, so after a refusal it asks the server for the
    // player record.
    EXPECT_EQ(players.remote.Methods(), std::vector<std::string>{"getUser"});
    // A refusal is an answer as well: a flight waiting for it must not wait for ever.
    EXPECT_EQ(window.flags, std::vector<bool>{true});
}

TEST_F(BuyParkTest, TooLittleBalanceUnlocksNothing) {
    // With 50 premium against a price of 100, the command fails before anything is unlocked or
    // sent.
    wallet.OnUserDataReceived(server::Balance(0, 50, 0, 0, 0, 0));
    auto command = std::make_shared<BuyParkCommand>(jurassic, price, &window);
    EXPECT_FALSE(command->Execute().Ok());
    EXPECT_FALSE(Unlocked("park_jurassic"));
    EXPECT_TRUE(service.sent.empty());
}

class SupportRewardTest : public CommandRig {
protected:
    SupportRewardTest() { locator.Provide<server::IActionFactory>(&actions); }
    testing::FakeActionFactory actions;
};

TEST_F(SupportRewardTest, ActionsRunInOrderOnOneDictionaryAndReportWhatTheyDid) {
    SupportRewardTemplate reward;
    reward.Id = "sr1";
    // Each action is described by plain key and value pairs, from which the action factory builds
    // it.
    reward.Actions = {{{"type", "AddProductAction"}, {"id", "egg"}},
                      {{"type", "GrantBalanceAction"}, {"id", "coins"}}};
    auto command = std::make_shared<FetchSupportRewardCommand>(reward);
    ASSERT_TRUE(command->Execute().Ok());

    ASSERT_EQ(actions.made.size(), 2u);
    EXPECT_EQ(actions.made[0]->executions, 1);
    // Both actions must see the same parameters, so that a later one can use what an earlier one
    // left there.
    EXPECT_EQ(actions.made[0]->sharedParams, actions.made[1]->sharedParams);
    ASSERT_EQ(service.sent.size(), 1u);
    // The report has one entry per action in running order; an action with nothing to report still
    // gets an empty object, so positions match.
    EXPECT_EQ(
        service.sent[0].texts[0],
        R"({"command_name":"fetchSupportReward","support_reward_id":"sr1","action_params":[{"user_product_id":"stack-egg"},{}]})");

    service.Reply({true}, service.sent.back().batchId);
    // A reward without actions is valid: it succeeds and sends an empty list instead of leaving
    // the key out.
    auto empty = std::make_shared<FetchSupportRewardCommand>(SupportRewardTemplate{"sr2", {}, false});
    ASSERT_TRUE(empty->Execute().Ok());
    EXPECT_EQ(service.sent.back().texts.back(),
              R"({"command_name":"fetchSupportReward","support_reward_id":"sr2","action_params":[]})");
}

} // namespace
} // namespace mirelon::park
