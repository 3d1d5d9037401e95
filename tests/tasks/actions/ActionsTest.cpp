/*
 * Checks that JSON records turn into the right action objects and that running them changes the
 * services they work on. Most tests put fakes or real managers into a FakeServiceLocator, read one
 * or more actions, run Execute with empty global parameters and then look at the service or at
 * GetParams. The services are provided before Execute, since the actions are not handed them
 * directly. The last test needs no records: it checks where a reward effect starts and what is
 * published on the bus.
 */
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/collections/IProductCollections.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/records/AllParksManager.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IUnlockManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/EffectActions.h"
#include "tasks/actions/UnlockActions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;
using F = server::UnlockFeature;

// Keeps the unlocked features in a set, so the feature tests can ask for the state an action left
// behind.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(F feature) const override { return unlocked.count(feature) > 0; }
    // insert tells whether the feature was new, so a repeated unlock returns false and changes
    // nothing.
    bool UnlockFeature(F feature) override { return unlocked.insert(feature).second; }
    void LockFeature(F feature) override { unlocked.erase(feature); }
    std::set<F> unlocked;
};

// Records ids in a vector and not a set, so that a repeated unlock would show up in the
// comparison.
class Collections : public features::IProductCollectionUnlocks {
public:
    void UnlockCollection(const std::string& id) override { unlocked.push_back(id); }
    std::vector<std::string> unlocked;
};

// Only the canvas size and the world projection return distinct values; the other anchors give a
// default point, as the fly-in start does not depend on them.
class Anchors : public server::IEffectAnchors {
public:
    server::ScreenPoint CanvasMainSize() const override { return {800, 600}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {}; }
    server::ScreenPoint PopularityTarget() const override { return {}; }
    server::ScreenPoint ProductDropTarget() const override { return {}; }
    server::ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {}; }
    server::ScreenPoint WorldToScreenPosition(float x, float y, float z) const override {
        // z is added to X so that a position with only z set still lands away from the origin: {1,
        // 2, 3} gives 1 * 10 + 3 = 13 and 2 * 10 = 20, and {0, 0, 4} gives 4 and 0.
        return {x * 10 + z, y * 10};
    }
};

// ASSERT_NE cannot be used in a function that returns a value, so a null is reported here and
// still returned; a caller that must stop on it asserts again.
std::unique_ptr<VOAction> Read(const json& record) {
    auto action = ReadAction(record);
    EXPECT_NE(action, nullptr) << record.dump();
    return action;
}

server::GlobalActionParams NoGlobals() {
    return {};
}

// Each type reads to its own class, named so by TypeName, ToString and the debug text, and
// reports its result keys as null before it has run.
TEST(ActionReaderTest, EveryBuiltTypeReadsToItsClassWithItsParametersBeforeExecute) {
    struct Case {
        const char* type;
        json paramsBefore;
        const char* debug = nullptr; // the type name unless given
    };
    // Expected of the four actions that add a product or an animal: the key is present before
    // Execute, with null as its value.
    const json noStack = {{"user_product_id", nullptr}};
    const Case cases[] = {
        {"GrantBalanceAction", json::object()},
        {"GrantXpAction", json::object()},
        {"GrantPmaXpAction", json::object()},
        {"GrantReferrerRewardAction", {{"user_product_ids", json::array()}}},
        {"AddProductAction", noStack, "AddProductAction: 0x "},
        {"AddRandomProductOfCategoryAction", noStack},
        {"AddAnimalBabyAction", noStack, "AddAnimalBabyAction: 0x "},
        {"AddFrozenAnimalAction", noStack, "AddFrozenAnimalAction: 0x "},
        {"AddBoosterAction",
         {{"booster_id", ""}, {"amount", 0}, {"booster_ids", json::array()}, {"booster_level", 0}}},
        {"CreateTaskAction", {{"instance_id", nullptr}}},
        {"CreateTaskAndAcceptAction", {{"instance_id", nullptr}}},
        {"EndPmaQuestAction", {{"client_time", nullptr}}},
        {"PlayDialogueAction", {{"dialogue_id", ""}}},
        {"StartCutsceneAction", json::object()},
        {"MoveCameraAction", json::object()},
        {"ZoomCameraAction", json::object()},
        {"ShowHelpNotificationAction", json::object()},
        {"TutorialFinishedAction", json::object()},
        {"UnlockParkAction", json::object()},
        {"UnlockParkExtensionAction", json::object()},
        {"UnlockProductAction", {{"user_product_id", nullptr}}},
        {"UnlockProductCollectionAction", json::object()},
        {"UnlockFeatureAction", json::object()},
        {"LockFeatureAction", json::object()},
        {"OpenPiggyBankAction", json::object()},
        {"ActivateNeedAction", json::object()},
        {"ChangeToBabyAction", {{"animal_mongo", nullptr}}},
        {"IncreaseZooLevelAction", json::object()},
        {"IncreaseMaxMembersAction", json::object()},
        {"StartGuildEventAction", json::object()},
        {"UnlockStickersAction", json::object()},
        {"VOGuildAction", json::object()},
    };
    for (const Case& c : cases) {
        // Only the type is given, so parameters and debug text come from the defaults; that is why
        // a text such as "AddProductAction: 0x " ends right after the x and a blank.
        auto action = Read({{"type", c.type}});
        ASSERT_NE(action, nullptr) << c.type;
        EXPECT_EQ(action->TypeName(), c.type);
        EXPECT_EQ(action->ToString(), c.type);
        EXPECT_EQ(action->GetDebugString(), c.debug != nullptr ? c.debug : c.type);
        EXPECT_EQ(action->GetParams(), c.paramsBefore) << c.type;
        // Starts filled so that the check below proves MayExecute clears the reason and does not
        // just leave it untouched.
        std::string reason = "stale";
        EXPECT_TRUE(action->MayExecute(reason));
        EXPECT_EQ(reason, "");
    }
    std::size_t registered = 0;
    for (const ActionTypeName& name : ActionTypeNames()) {
        registered += name.registered ? 1 : 0;
    }
    EXPECT_EQ(ActionTypeNames().size(), 32u);
    // Compares numbers, not names: a type registered without a row in the table above fails here.
    // With 32 rows and 32 listed names, each listed name must also be registered.
    EXPECT_EQ(registered, std::size(cases));
}

TEST(ActionReaderTest, RecordsFillTheirMembersAndKeepTheDefaultsElsewhere) {
    auto park = Read({{"type", "UnlockParkAction"}, {"template_id", "park_2"}, {"grant_park", true}});
    // The cast to a reference throws std::bad_cast if the record was read into another class, so
    // it checks the type as well as the member.
    EXPECT_EQ(dynamic_cast<UnlockParkAction&>(*park).TemplateId, "park_2");
    EXPECT_TRUE(dynamic_cast<UnlockParkAction&>(*park).GrantPark);
    EXPECT_FALSE(dynamic_cast<UnlockParkAction&>(*Read({{"type", "UnlockParkAction"}})).GrantPark);

    // The temporary action lives until the end of the full expression, which is long enough to
    // read a member of it.
    EXPECT_EQ(
        dynamic_cast<UnlockFeatureAction&>(*Read({{"type", "UnlockFeatureAction"}, {"feature", "trade"}}))
            .Feature,
        F::trade);
    // The number 12 has to stay the value of F::booster; renumbering the enum breaks this check
    // and changes what numeric records mean.
    EXPECT_EQ(
        dynamic_cast<LockFeatureAction&>(*Read({{"type", "LockFeatureAction"}, {"feature", 12}})).Feature,
        F::booster)
        << "by number too";
    EXPECT_EQ(dynamic_cast<ActivateNeedAction&>(
                  *Read({{"type", "ActivateNeedAction"}, {"animal_need_type", "play"}}))
                  .AnimalNeedTyp,
              park::AnimalNeedType::Play);
    // The record asks for 5 so that the next check can show the amount is ignored.
    auto extension = Read({{"type", "UnlockParkExtensionAction"}, {"extension_id", "ext_3"}, {"amount", 5}});
    EXPECT_EQ(dynamic_cast<UnlockParkExtensionAction&>(*extension).ExtensionId, "ext_3");
    EXPECT_EQ(dynamic_cast<UnlockParkExtensionAction&>(*extension).Amount(), 1) << "always one area";
    EXPECT_EQ(
        dynamic_cast<StartGuildEventAction&>(*Read({{"type", "StartGuildEventAction"}, {"event_id", "ev"}}))
            .EventId,
        "ev");
}

// The collection's key carries a trailing blank: the plain key fills nothing and the unlock of
// an empty id asks the collections for nothing.
TEST(ActionReaderTest, TheCollectionIdIsReadOnlyUnderItsKeyWithTheTrailingBlank) {
    testing::FakeServiceLocator locator;
    Collections collections;
    locator.Provide<features::IProductCollectionUnlocks>(&collections);
    auto blank = Read({{"type", "UnlockProductCollectionAction"}, {"collection_id ", "fossils"}});
    auto plain = Read({{"type", "UnlockProductCollectionAction"}, {"collection_id", "fossils"}});
    auto& withBlank = dynamic_cast<UnlockProductCollectionAction&>(*blank);
    auto& withoutBlank = dynamic_cast<UnlockProductCollectionAction&>(*plain);
    EXPECT_EQ(withBlank.CollectionID, "fossils");
    EXPECT_EQ(withoutBlank.CollectionID, "");
    // The icon name is the prefix product_collection followed directly by the id, with no
    // separator.
    EXPECT_EQ(withBlank.GetIconName(), "product_collectionfossils");
    EXPECT_EQ(withBlank.GetIcon(), "product_collectionfossils");
    EXPECT_EQ(withBlank.GetAmountText(), "1");
    EXPECT_FALSE(withBlank.PlayEffect());
    EXPECT_FALSE(withBlank.PlayExecuteEffect(nullptr, 8));
    auto globals = NoGlobals();
    // Runs before the other action, while the list must still be empty; the exact comparison
    // afterwards then proves a single unlock with a single id.
    plain->Execute(globals);
    EXPECT_TRUE(collections.unlocked.empty());
    blank->Execute(globals);
    EXPECT_EQ(collections.unlocked, (std::vector<std::string>{"fossils"}));
}

// A bought piggy bank pays its tier and is collected; an empty tier only marks it collected.
TEST(ActionReaderTest, APiggyBankPayoutRunsItsTierAndMarksTheBankCollected) {
    for (const bool withTier : {true, false}) {
        SCOPED_TRACE(withTier ? "a tier with an action" : "an empty tier");
        // Everything is built anew in each round, because the first round leaves the bank
        // collected and the park level at 5.
        testing::FakeServiceLocator locator;
        testing::FakeUserManager users(
            json{{"current_level", 2}, {"piggybank", {{"spend_coins", 250}, {"collected", false}}}});
        locator.Provide<server::IUserManager>(&users);
        // json::array is spelled out because nlohmann reads a braced list made up only of pairs
        // that start with a string as an object, not as an array.
        const json tierActions =
            withTier ? json::array({{{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", 5}}})
                     : json::array();
        // The 250 collected coins equal the bank's spend_coins and lie within the tier's range of
        // 200 to 499.
        auto action =
            ReadAction({{"type", "OpenPiggyBankAction"},
                        {"event_id", "piggy_spring"},
                        {"collected_coins", 250},
                        {"tier", {{"min_value", 200}, {"max_value", 499}, {"actions", tierActions}}}});
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->TypeName(), "OpenPiggyBankAction");
        // The user record holds no zoo_level, so the starting park level is read and not assumed;
        // the empty tier has to leave it as it was.
        const auto levelBefore = users.User()->ParkLevel();
        auto globals = NoGlobals();
        action->Execute(globals);
        EXPECT_TRUE(users.User()->PiggyBank().Collected());
        EXPECT_EQ(users.User()->ParkLevel(), withTier ? 5 : levelBefore);
        EXPECT_EQ(action->GetParams(), json::object());
    }
}

// A type without a class grants nothing: it logs the warning, runs nothing and keeps its place
// in the list with an empty parameter map.
TEST(ActionReaderTest, AnUnknownTypeBecomesAPlaceholderThatGrantsNothing) {
    testing::FakeServiceLocator locator;
    testing::FakeUserManager users(json{{"current_xp", 10}, {"current_level", 2}});
    locator.Provide<server::IUserManager>(&users);
    // Has to exist before ReadActions, because the warning is logged while the records are read
    // and not when the action runs.
    testing::LogCapture log;
    // The unknown record comes first, so the level change by the second one shows that reading and
    // running carry on past it.
    auto actions = ReadActions(json::array({{{"type", "TeleportAction"}, {"amount", 7}},
                                            {{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", 4}}}));
    // Both entries are indexed or run below, so a wrong size has to stop the test here.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_TRUE(log.Contains("no action found for type TeleportAction")) << log.Text();
    EXPECT_EQ(actions[0]->TypeName(), "UnknownAction");
    auto globals = NoGlobals();
    for (auto& action : actions) {
        action->Execute(globals);
    }
    // Had the amount of 7 been granted as XP, this would read 17.
    EXPECT_EQ(users.User()->CurrentXP(), 10) << "no XP for the unknown type's amount";
    EXPECT_EQ(users.User()->ParkLevel(), 4);
    EXPECT_EQ(actions[0]->GetParams(), json::object());

    // A single record without a type reads to null, whereas the list reader keeps a slot for it,
    // so that positions in the result still match positions in the records.
    EXPECT_EQ(ReadAction({{"amount", 7}}), nullptr) << "no type at all";
    EXPECT_EQ(ReadActions(json::array({json::object()})).size(), 1u) << "still one place in the list";
}

// Going from 5 to 3 tells assignment apart from the alternatives: adding would give 8, and keeping
// the higher level would give 5.
TEST(ActionReaderTest, TheParkLevelIsSetAlsoBelowTheLevelHeld) {
    testing::FakeServiceLocator locator;
    testing::FakeUserManager users(json{{"zoo_level", 5}});
    locator.Provide<server::IUserManager>(&users);
    auto action = Read({{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", 3}});
    auto globals = NoGlobals();
    action->Execute(globals);
    EXPECT_EQ(users.User()->ParkLevel(), 3);
}

TEST(ActionReaderTest, FeatureActionsUnlockAndLockThroughTheUnlockManager) {
    testing::FakeServiceLocator locator;
    Unlocks unlocks;
    locator.Provide<server::IUnlockManager>(&unlocks);
    testing::LogCapture log;
    auto globals = NoGlobals();
    // The action is destroyed at the end of this statement, so what the next check sees is held by
    // the manager alone. The lock further down works on the same set and therefore has something
    // to remove.
    Read({{"type", "UnlockFeatureAction"}, {"feature", "friends"}})->Execute(globals);
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(F::friends));
    EXPECT_TRUE(log.Contains("unlock feature action"));
    Read({{"type", "LockFeatureAction"}, {"feature", "friends"}})->Execute(globals);
    EXPECT_FALSE(unlocks.IsFeatureUnlocked(F::friends));
    EXPECT_TRUE(log.Contains("lock feature action"));
}

// Granting a park twice leaves one entry in each list; without the grant it only becomes
// available.
TEST(ActionReaderTest, UnlockingAParkAddsItOnceToTheListsItNames) {
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    // This is the real manager and not a fake, so its handling of duplicates is part of what is
    // tested.
    park::AllParksManager parks{bus, nullptr};
    locator.Provide<park::IAllParksManager>(&parks);
    auto globals = NoGlobals();
    auto offer = Read({{"type", "UnlockParkAction"}, {"template_id", "park_ice"}});
    offer->Execute(globals);
    // The lists are handed out as pointers that can be null, so they are asserted before being
    // dereferenced.
    ASSERT_NE(parks.AvailableParks(), nullptr);
    EXPECT_EQ(*parks.AvailableParks(), (std::vector<std::string>{"park_ice"}));
    // A missing list and an empty one both count as no park unlocked.
    EXPECT_TRUE(parks.UnlockedParks() == nullptr || parks.UnlockedParks()->empty());

    auto grant = Read({{"type", "UnlockParkAction"}, {"template_id", "park_ice"}, {"grant_park", true}});
    grant->Execute(globals);
    // This is the third run for park_ice, after the offer and the first grant, and both lists must
    // still hold it once.
    grant->Execute(globals);
    EXPECT_EQ(*parks.AvailableParks(), (std::vector<std::string>{"park_ice"}));
    ASSERT_NE(parks.UnlockedParks(), nullptr);
    EXPECT_EQ(*parks.UnlockedParks(), (std::vector<std::string>{"park_ice"}));
    EXPECT_EQ(dynamic_cast<UnlockParkAction&>(*grant).GetAmountText(), "");
    EXPECT_EQ(dynamic_cast<UnlockParkAction&>(*grant).SortValue(), 0) << "sorts with the products";
}

// A product not yet in the warehouse gets an empty stack marked unlocked, reported by its id; a
// product already there keeps its stack and its units.
TEST(ActionReaderTest, UnlockingAProductMarksItsStackMadeEmptyIfNeeded) {
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    // Declared before the service and the manager that use it, so it is destroyed after them.
    testing::RecordingRemote remote;
    features::ProductService productService{remote};
    // The clock and the id generator both take functions that return constants, so the result does
    // not depend on when the test runs.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    Unlocks unlocks;
    features::ProductManager manager{
        productService, bus, &clock, &ids, nullptr, nullptr, kernel::Later<server::IUnlockManager>(unlocks)};
    locator.Provide<kernel::IMessageBus>(&bus);
    locator.Provide<server::IProductManager>(&manager);
    // Has to come before the Reply below: it queues the getProducts request, and RecordingRemote
    // fails the test when there is no such request to answer.
    manager.Initialize();
    remote.Reply("getProducts",
                 {{"templates", json::array({{{"_id", "bench"}, {"Categories", {"construction"}}},
                                             {{"_id", "palm"}, {"Categories", {"construction"}}}})}});
    // Only palm gets a stack, with four units; bench has a template but nothing in the warehouse,
    // which gives the two cases of this test.
    manager.RefreshWarehouseProducts(
        json::array({{{"_id", "5f1a2b3c4d5e6f7a8b9c0d30"}, {"product_id", "palm"}, {"count", 4}}}));

    auto globals = NoGlobals();
    auto bench = Read({{"type", "UnlockProductAction"}, {"product_id", "bench"}});
    bench->Execute(globals);
    // The id of the new stack is not known beforehand, so it is taken from the action's result. If
    // user_product_id were still null, as it is before Execute, get<std::string> would throw and
    // fail the test.
    const features::VOWarehouseProduct* stack =
        manager.GetWarehouseProductByMongoId(bench->GetParams()["user_product_id"].get<std::string>());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Product_id, "bench");
    EXPECT_EQ(stack->StackCount, 0);
    EXPECT_TRUE(stack->IsUnlocked);

    auto palm = Read({{"type", "UnlockProductAction"}, {"product_id", "palm"}});
    palm->Execute(globals);
    // The id is the one from the warehouse record, so the action reports the stack already there
    // and not a new one.
    EXPECT_EQ(palm->GetParams(), (json{{"user_product_id", "5f1a2b3c4d5e6f7a8b9c0d30"}}));
    const features::VOWarehouseProduct* palms =
        manager.GetWarehouseProductByMongoId("5f1a2b3c4d5e6f7a8b9c0d30");
    ASSERT_NE(palms, nullptr);
    EXPECT_EQ(palms->StackCount, 4);
    EXPECT_TRUE(palms->IsUnlocked);
}

// The fly-in starts at the screen position, else at the world position seen on the in-game
// canvas, else in the middle of the canvas.
TEST(RewardFlyInTest, TheStartIsTheScreenThenTheWorldPositionThenTheCanvasCentre) {
    struct Case {
        server::ScreenPoint screen;
        platform::Vector3 world;
        float x;
        float y;
    };
    // The rows follow the order of preference. A screen point of {0, 0} counts as not given, and a
    // world position counts as given as soon as one coordinate differs from zero, as z does in the
    // third row. Only when everything is zero does the start fall back to half of the 800 x 600
    // canvas, which is 400, 300.
    const Case cases[] = {
        {{12, 34}, {1, 2, 3}, 12, 34},
        {{0, 0}, {1, 2, 3}, 13, 20},
        {{0, 0}, {0, 0, 4}, 4, 0},
        {{0, 0}, {0, 0, 0}, 400, 300},
    };
    const Anchors anchors;
    for (const Case& c : cases) {
        const server::ScreenPoint start = FlyInStart(c.screen, c.world, &anchors);
        EXPECT_EQ(start.X, c.x);
        EXPECT_EQ(start.Y, c.y);
    }

    kernel::MessageBus bus;
    std::vector<server::CollectEffect> effects;
    auto token = bus.Subscribe<server::EffectMessage>(
        [&](const server::EffectMessage& m) { effects.push_back(m.Effect); });
    RewardFlyIn flyIn{"coin", {5, 6}, "CollectEffect", 1.5f, std::nullopt};
    kernel::MessageSender sender{&bus};
    EXPECT_TRUE(PublishRewardFlyIn(flyIn, 30, {1, 2}, 8, nullptr, sender, &bus));
    // The sender still refers to the bus, but the null bus argument decides: the call returns
    // false and publishes nothing, which the count of one below confirms.
    EXPECT_FALSE(PublishRewardFlyIn(flyIn, 30, {1, 2}, 8, nullptr, sender, nullptr));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "coin");
    EXPECT_EQ(effects[0].Amount, 30);
    // One coordinate of each point is enough to show they are not swapped: 1 belongs to the start
    // {1, 2} and 6 to the target {5, 6}.
    EXPECT_EQ(effects[0].Start.X, 1);
    EXPECT_EQ(effects[0].Target.Y, 6);
    EXPECT_EQ(effects[0].SortingOrder, 8);
    EXPECT_TRUE(effects[0].Drop);
    EXPECT_EQ(effects[0].TrailMaterial, "");
}

} // namespace
} // namespace mirelon::tasks
