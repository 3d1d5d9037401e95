/*
 * Checks the records that describe a player's parks and the objects in them. VOParkHolder keeps
 * the park records, while AllParksManager combines templates with the player's unlocked and
 * available ids and passes feature unlocks on to an unlock manager. Its data arrives either
 * through direct setters or through bus messages, and both ways are tested. The remaining tests
 * cover value rules: constants by park type, component cloning, the price for skipping a cooldown,
 * and the matching of objects with products. A fixed clock and fixed prices keep the cooldown
 * results repeatable.
 */
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/AllParksManager.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/GameObjectComponentDefinition.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IPaymentManager.h"
#include "support/LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace mirelon::park {
namespace {

// Each call makes a new record. Shared pointers compare by address, so the expectations below
// check which record is held and not merely that its contents are equal.
std::shared_ptr<VOPark> Park(ParkType type, const char* templateId) {
    auto park = std::make_shared<VOPark>();
    park->ParkType = type;
    park->TemplateId(kernel::MongoId(templateId));
    return park;
}

TEST(ParkHolder, LooksUpByTypeWithTheFirstRecordAsFallback) {
    VOParkHolder holder;
    // An empty holder has no first record to fall back on, so the answer is null.
    EXPECT_EQ(holder.GetVOPark(ParkType::main), nullptr);

    const auto jurassic = Park(ParkType::jurassic, "park_jurassic");
    const auto main = Park(ParkType::main, "park_main");
    holder.AddVOPark(jurassic);
    holder.AddVOPark(main);
    holder.AddVOPark(jurassic); // the same record again
    ASSERT_EQ(holder.AllParksData().size(), 2u);

    EXPECT_EQ(holder.GetVOPark(ParkType::main), main);
    // The fallback goes by insertion order: jurassic was added before main, so it is returned even
    // though a main park exists.
    EXPECT_EQ(holder.GetVOPark(ParkType::triassic), jurassic); // none of that type: the first
    EXPECT_TRUE(holder.HasVOPark("park_main"));
    EXPECT_FALSE(holder.HasVOPark("park_triassic"));

    // An equal but separate record is a new entry.
    holder.AddVOPark(Park(ParkType::main, "park_main"));
    EXPECT_EQ(holder.AllParksData().size(), 3u);
}

TEST(ParkHolder, ReplacingSwapsTheRecordOfTheType) {
    VOParkHolder holder;
    const auto main = Park(ParkType::main, "park_main");
    const auto jurassic = Park(ParkType::jurassic, "park_jurassic");
    holder.AddVOPark(main);
    holder.AddVOPark(jurassic);

    // A null replacement is ignored; it does not remove the record of that type.
    holder.ReplaceVOPark(ParkType::jurassic, nullptr);
    EXPECT_EQ(holder.AllParksData().size(), 2u);

    const auto newJurassic = Park(ParkType::jurassic, "park_jurassic");
    holder.ReplaceVOPark(ParkType::jurassic, newJurassic);
    EXPECT_EQ(holder.AllParksData(), (std::vector<std::shared_ptr<VOPark>>{main, newJurassic}));

    // Without a current park the main park is replaced; the current park is never changed.
    const auto newMain = Park(ParkType::main, "park_main");
    holder.ReplaceCurrentVOPark(newMain);
    // The replaced record leaves its slot and the new one goes to the end: {main, newJurassic}
    // becomes {newJurassic, newMain}. This matters because the first record is the fallback of
    // GetVOPark.
    EXPECT_EQ(holder.AllParksData(), (std::vector<std::shared_ptr<VOPark>>{newJurassic, newMain}));
    EXPECT_EQ(holder.GetCurrentVoPark(), nullptr);

    holder.SetCurrentVoPark(newJurassic);
    const auto thirdJurassic = Park(ParkType::jurassic, "park_jurassic");
    holder.ReplaceCurrentVOPark(thirdJurassic);
    EXPECT_EQ(holder.AllParksData(), (std::vector<std::shared_ptr<VOPark>>{newMain, thirdJurassic}));
    // The current park is held apart from the list, so it still points to newJurassic although the
    // list now has thirdJurassic in its place. Callers that want the new record as current have to
    // set it themselves.
    EXPECT_EQ(holder.GetCurrentVoPark(), newJurassic);
}

// The bus is declared before the manager that is built on it, so it is also destroyed after it.
// The manager gets no unlock manager here, so these tests look at the lists alone.
class ParkAccounts : public ::testing::Test {
protected:
    // Two templates share the type main so that the choice of the first one can be seen, and a
    // jurassic one precedes them so that the default cannot simply be the first in the list.
    std::vector<VOParkTemplate> Templates() {
        return platform::json::ReadText<std::vector<VOParkTemplate>>(R"([
            {"_id": "park_jurassic", "type": "jurassic", "Unlock": "jurassic_era"},
            {"_id": "park_main", "type": "main"},
            {"_id": "park_main_2", "type": "main"},
            {"_id": "park_triassic", "type": "triassic"}])");
    }
    kernel::MessageBus bus;
    AllParksManager manager{bus, nullptr};
    kernel::MessageSender sender{this};
};

TEST_F(ParkAccounts, UnlockedParksDecideWhichTypesThePlayerHas) {
    manager.SetParkTemplates(Templates());
    server::User user;
    user.AvailableParks({"park_jurassic"});
    // An id without a template stays in the unlocked list and does not get in the way of the known
    // id after it.
    user.UnlockedParks({"park_unknown", "park_main"});
    manager.SetParksOfUser(user);

    EXPECT_TRUE(manager.UserHasParkType(ParkType::main));
    EXPECT_FALSE(manager.UserHasParkType(ParkType::jurassic)); // only available
    // The id is already in the available list, so adding it again leaves the size at 1.
    manager.MakeParkAvailable("park_jurassic");
    EXPECT_EQ(manager.AvailableParks()->size(), 1u);

    // Unlocking twice adds one entry, at the end of the list. The order of the ids that came with
    // the user is kept.
    manager.UnlockPark("park_jurassic");
    manager.UnlockPark("park_jurassic");
    EXPECT_EQ(*manager.UnlockedParks(),
              (std::vector<std::string>{"park_unknown", "park_main", "park_jurassic"}));
    EXPECT_TRUE(manager.UserHasParkType(ParkType::jurassic));
    EXPECT_FALSE(manager.UserHasParkType(ParkType::triassic));
}

TEST(ParkUnlocks, UnlockingAParkUnlocksTheFeatureItsTemplateNames) {
    // Records each call in order, repeats included, so a feature that is unlocked twice would show
    // up as two entries.
    struct Unlocks : server::IUnlockManager {
        bool IsFeatureUnlocked(server::UnlockFeature) const override { return false; }
        bool UnlockFeature(server::UnlockFeature feature) override {
            unlocked.push_back(feature);
            return true;
        }
        void LockFeature(server::UnlockFeature) override {}
        std::vector<server::UnlockFeature> unlocked;
    } unlocks;
    kernel::MessageBus bus;
    // The manager refers to the unlock manager and does not own it; the local object is declared
    // first and therefore outlives it.
    AllParksManager manager{bus, nullptr, {}, kernel::Later<server::IUnlockManager>(unlocks)};
    // The template writes ParkJurassic while the enumerator is parkjurassic, so the expectation
    // below holds only if upper and lower case are treated alike. The last name matches no feature
    // in any case.
    manager.SetParkTemplates(platform::json::ReadText<std::vector<VOParkTemplate>>(R"([
        {"_id": "park_main", "type": "main"},
        {"_id": "park_jurassic", "type": "jurassic", "Unlock": "ParkJurassic"},
        {"_id": "park_triassic", "type": "triassic", "Unlock": "triassic_era"}])"));
    // The capture has to be in place before the first unlock, since the expected messages are
    // written during those calls.
    testing::LogCapture log;

    manager.UnlockPark("park_jurassic");
    manager.UnlockPark("park_main");     // no feature
    manager.UnlockPark("park_unknown");  // no template
    manager.UnlockPark("park_triassic"); // a name no feature has
    // Four parks are unlocked but only one feature call results: no feature, no template and an
    // unknown name each end without a call. All four ids still enter the unlocked list, so a
    // feature problem never costs the player the park.
    EXPECT_EQ(unlocks.unlocked, (std::vector<server::UnlockFeature>{server::UnlockFeature::parkjurassic}));
    EXPECT_TRUE(log.Contains("unknown feature to unlock: triassic_era"));
    EXPECT_EQ(*manager.UnlockedParks(),
              (std::vector<std::string>{"park_jurassic", "park_main", "park_unknown", "park_triassic"}));

    // Without an unlock manager the park is still unlocked, and the lost feature is reported.
    AllParksManager alone{bus, nullptr};
    // ParkTemplates can be null before any templates are set, hence the check before it is
    // dereferenced.
    alone.SetParkTemplates(manager.ParkTemplates() ? *manager.ParkTemplates()
                                                   : std::vector<VOParkTemplate>{});
    alone.UnlockPark("park_jurassic");
    EXPECT_EQ(*alone.UnlockedParks(), std::vector<std::string>{"park_jurassic"});
    EXPECT_TRUE(log.Contains("No unlock manager: park park_jurassic leaves its feature ParkJurassic locked"));
}

// A refused purchase takes the park back: the feature its unlock opened closes again, but a feature
// the player had before stays open.
TEST(ParkUnlocks, RelockingAParkLocksAgainOnlyTheFeatureItsUnlockOpened) {
    struct Unlocks : server::IUnlockManager {
        bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
            return open.count(feature) > 0;
        }
        // The result is true only if the feature was closed until now, because insert reports
        // whether the set changed. That is what lets the manager tell a feature it opened from one
        // that was open already.
        bool UnlockFeature(server::UnlockFeature feature) override { return open.insert(feature).second; }
        void LockFeature(server::UnlockFeature feature) override { open.erase(feature); }
        std::set<server::UnlockFeature> open;
    } unlocks;
    kernel::MessageBus bus;
    AllParksManager manager{bus, nullptr, {}, kernel::Later<server::IUnlockManager>(unlocks)};
    manager.SetParkTemplates(platform::json::ReadText<std::vector<VOParkTemplate>>(R"([
        {"_id": "park_main", "type": "main"},
        {"_id": "park_jurassic", "type": "jurassic", "Unlock": "parkjurassic"},
        {"_id": "park_triassic", "type": "triassic", "Unlock": "parktriassic"}])"));
    // Opened before its park is unlocked, so the later UnlockFeature call returns false and
    // relocking the park must leave the feature open.
    unlocks.open.insert(server::UnlockFeature::parktriassic);

    manager.UnlockPark("park_jurassic");
    manager.UnlockPark("park_triassic");
    ASSERT_TRUE(unlocks.IsFeatureUnlocked(server::UnlockFeature::parkjurassic));
    manager.RelockPark("park_jurassic");
    manager.RelockPark("park_triassic");

    EXPECT_FALSE(unlocks.IsFeatureUnlocked(server::UnlockFeature::parkjurassic));
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(server::UnlockFeature::parktriassic)) << "it was open before";
    EXPECT_TRUE(manager.UnlockedParks()->empty());

    // A second relock of the same park changes nothing.
    unlocks.open.insert(server::UnlockFeature::parkjurassic);
    manager.RelockPark("park_jurassic");
    EXPECT_TRUE(unlocks.IsFeatureUnlocked(server::UnlockFeature::parkjurassic));
}

TEST_F(ParkAccounts, TemplatesAnswerByIdAndType) {
    // Null stands for templates that have not been set yet, so callers have to check before they
    // use the default.
    EXPECT_EQ(manager.DefaultParkTemplate(), nullptr);
    manager.SetParkTemplates(Templates());
    ASSERT_NE(manager.DefaultParkTemplate(), nullptr);
    // The default is park_main, the second entry of the list: jurassic comes first but has the
    // wrong type, and park_main_2 comes later.
    EXPECT_EQ(manager.DefaultParkTemplate()->Id(), "park_main"); // the first of type main
    EXPECT_EQ(manager.GetParkTypeById("park_triassic"), ParkType::triassic);
    EXPECT_EQ(manager.GetTemplateIdByParkType(ParkType::main), "park_main");
    // The lookups by id and type throw where DefaultParkTemplate returns null, so they are meant
    // for values known to have a template. The type permian exists as an enumerator, but no
    // template uses it.
    EXPECT_THROW(manager.GetParkTypeById("park_none"), std::out_of_range);
    EXPECT_THROW(manager.GetTemplateIdByParkType(ParkType::permian), std::out_of_range);

    // A list without a main park is a data error and keeps the templates held.
    EXPECT_THROW(manager.SetParkTemplates(platform::json::ReadText<std::vector<VOParkTemplate>>(
                     R"([{"_id": "x", "type": "jurassic"}])")),
                 std::invalid_argument);
    // Still the four templates from before: the new list is rejected as a whole and not partly
    // taken over.
    EXPECT_EQ(manager.ParkTemplates()->size(), 4u);
}

TEST_F(ParkAccounts, WithoutDataYetTheListsComeFromTheMessages) {
    // Called before the messages are published, as the lists are to be filled from them. Until
    // then both are null, which is different from empty, and the type query answers false instead
    // of failing.
    manager.InitializeTemplatesAndParks();
    EXPECT_EQ(manager.ParkTemplates(), nullptr);
    EXPECT_EQ(manager.UnlockedParks(), nullptr);
    EXPECT_FALSE(manager.UserHasParkType(ParkType::main));

    auto prototypes = std::make_shared<GetGamePrototypesResponse>();
    prototypes->Parks = Templates();
    bus.Publish(AllGamePrototypesReceivedMessage(sender, prototypes));
    auto user = std::make_shared<server::User>();
    user->UnlockedParks({"park_triassic"});
    bus.Publish(server::UserDataReceivedMessage(sender, user));

    ASSERT_NE(manager.ParkTemplates(), nullptr);
    EXPECT_EQ(manager.ParkTemplates()->size(), 4u);
    EXPECT_TRUE(manager.UserHasParkType(ParkType::triassic));
    ASSERT_NE(manager.AvailableParks(), nullptr);
    // The user message sets both lists. This user has no available parks, so that list is now
    // present but empty.
    EXPECT_TRUE(manager.AvailableParks()->empty());
}

TEST(ParkTypeValues, OnlyTheJurassicParkDiffers) {
    for (int t = 0; t <= 9; ++t) {
        // The values are cast from plain numbers, so a type added within 0 to 9 is covered without
        // a change here and is expected to behave like the common case.
        const auto type = static_cast<ParkType>(t);
        const bool jurassic = type == ParkType::jurassic;
        EXPECT_EQ(ParkTypeExtensions::NavRectSize(type), jurassic ? 8 : 4) << t;
        EXPECT_EQ(ParkTypeExtensions::EnclosurePinOffset(type), jurassic ? 175 : 0) << t;
        EXPECT_FLOAT_EQ(ParkTypeExtensions::EnclosureGroundHeight(type), jurassic ? 2.0f : 0.0f) << t;
        EXPECT_FLOAT_EQ(ParkTypeExtensions::VisitorScale(type), jurassic ? 4.0f : 1.0f) << t;
    }
}

TEST(ComponentDefinition, CloneKeepsTheStateForAnEmptyOneAndTheSkinForAnEmptySuffix) {
    const GameObjectComponentDefinition definition{"animal.trex", "idle", 0.5f, "mesh"};
    const auto recoloured = definition.Clone("_blue", "");
    EXPECT_EQ(recoloured.Skin, "animal.trex_blue");
    EXPECT_EQ(recoloured.State, "idle");
    EXPECT_FLOAT_EQ(recoloured.BabyScale, 0.5f);
    EXPECT_EQ(recoloured.Type, "mesh");
    // The two arguments work differently: the first is appended to the skin, so "animal.trex" with
    // "_blue" gives "animal.trex_blue", while the second replaces the state as a whole, so "idle"
    // becomes "_baby" and not "idle_baby".
    const auto restated = definition.Clone("", "_baby");
    EXPECT_EQ(restated.Skin, "animal.trex");
    EXPECT_EQ(restated.State, "_baby");
}

// Offers a price under one identifier only. A lookup under any other name gets no option and would
// end in the price 1 of the missing case, so the table below also checks which identifier is asked
// for.
class FixedBuyOptions : public server::IPaymentManager {
public:
    explicit FixedBuyOptions(std::optional<std::uint32_t> base) : _base(base) {}
    std::optional<server::VOPrice> GetBuyOption(const std::string& identifier) const override {
        if (identifier != "refresh_animal_base" || !_base) {
            return std::nullopt;
        }
        return server::VOPrice(*_base, server::Currency::Premium);
    }
    void GetPaymentData() override {}
    void ExecuteRequest(server::IPaymentRequest&) override {}
    server::VOPrice GetCompletionPrice(float, float, float, float) const override { return {}; }
    const server::VOPromoRewardTemplate* GetPromoReward(const std::string&) const override { return nullptr; }
    const server::VOPaymentReward* GetPaymentReward(const std::string&) const override { return nullptr; }
    std::shared_ptr<const server::VOPaymentEvent> PaymentEvent() const override { return nullptr; }

private:
    std::optional<std::uint32_t> _base;
};

// A fixed second taken as the present, so that the time left in each case is exact and does not
// depend on when the test runs.
constexpr std::int64_t Now = 1800000000;

kernel::DateUtils FixedClock() {
    return kernel::DateUtils([] { return kernel::UtcTime(std::chrono::seconds(Now)); },
                             [] { return kernel::TimeSpan(0); });
}

TEST(AnimalCooldown, SkipPriceIsBaseTimesStartedHoursLessOne) {
    const kernel::DateUtils clock = FixedClock();
    struct Case {
        std::int64_t secondsLeft;
        std::optional<std::uint32_t> base;
        std::uint32_t expected;
    };
    // Hours are rounded up, multiplied by the base and lowered by one, with 1 as the minimum. 3600
    // s is one hour: 1 * 5 - 1 = 4. 3601 s has started a second hour: 2 * 5 - 1 = 9. 86400 s is 24
    // hours: 24 * 3 - 1 = 71. A base of 1 with one hour gives 0 and is raised to 1.
    const Case cases[] = {
        {1, 5, 4},      {3600, 5, 4},         {3601, 5, 9}, {7200, 5, 9}, {3600, 1, 1}, // never 0
        {86400, 3, 71}, {1, std::nullopt, 1},                                           // no buy option
    };
    for (const Case& c : cases) {
        VOAnimal animal;
        animal.BreedingCooldown = kernel::EpochTime(Now + c.secondsLeft);
        // Checked first because a price only makes sense while the cooldown runs; the shortest
        // case has one second left.
        ASSERT_TRUE(animal.IsCoolingDown(clock));
        const server::VOPrice price = animal.GetSkipCooldownPrice(FixedBuyOptions(c.base), clock);
        EXPECT_EQ(price.Price(), c.expected) << c.secondsLeft << " s left";
        EXPECT_EQ(price.Currency(), server::Currency::Premium);
        EXPECT_FALSE(price.IsPriceGain());
        EXPECT_FALSE(price.Discounted());
    }
}

TEST(AnimalCooldown, PastOrMissingCooldownIsNotCoolingDown) {
    const kernel::DateUtils clock = FixedClock();
    VOAnimal animal;
    EXPECT_FALSE(animal.IsCoolingDown(clock));
    animal.BreedingCooldown = kernel::EpochTime(Now - 10);
    EXPECT_FALSE(animal.IsCoolingDown(clock));
    // The boundary belongs to the finished side: a cooldown that ends at this very second is over.
    animal.BreedingCooldown = kernel::EpochTime(Now);
    EXPECT_FALSE(animal.IsCoolingDown(clock));
}

TEST(ParkObjectTemplates, TemplateIdsByKind) {
    EXPECT_EQ(VOParkObject().TemplateId(), "0");
    VOEnclosureObject object;
    // An enclosure object without an id reports no template at all, whereas the plain park object
    // above answers "0". Callers must not take the two for the same.
    EXPECT_FALSE(object.TemplateId().has_value());
    object.EnclosureObjectId = kernel::MongoId("enclosure_object_toy");
    EXPECT_EQ(object.TemplateId(), "enclosure_object_toy");
}

TEST(ParkObjectTemplates, MatchesWithProduct) {
    VOAnimal animal;
    animal.animal_id = "animal_trex";
    animal.Level = 3;
    VODecoration deco;
    deco.decoration_id = "deco_bench";
    // The products differ in one field each. VariantId is optional, so trex has none, blueTrex
    // names one and emptyVariantTrex holds an empty string, while anything names neither object
    // nor variant.
    ConstructionInfo trex;
    trex.ObjectId = "animal_trex";
    ConstructionInfo blueTrex = trex;
    blueTrex.VariantId = "animal_trex_blue";
    ConstructionInfo emptyVariantTrex = trex;
    emptyVariantTrex.VariantId = "";
    const ConstructionInfo anything;
    ConstructionInfo bench;
    bench.ObjectId = "deco_bench";

    // The level passed in is a minimum: the animal has level 3, so 3 is met and 4 is not.
    EXPECT_TRUE(animal.MatchesWithProduct(&trex, 3));
    EXPECT_FALSE(animal.MatchesWithProduct(&trex, 4)); // below the level
    EXPECT_FALSE(animal.MatchesWithProduct(&blueTrex, 1));
    EXPECT_FALSE(animal.MatchesWithProduct(&emptyVariantTrex, 1)); // missing differs from empty
    // A product without an object id puts no limit on the kind of object, so it fits the animal.
    EXPECT_TRUE(animal.MatchesWithProduct(&anything, 1));
    animal.VariantId = "animal_trex_blue";
    EXPECT_TRUE(animal.MatchesWithProduct(&blueTrex, 1));
    // The variant counts in both directions: an animal that has one no longer fits a product that
    // names none, just as the animal without one did not fit blueTrex.
    EXPECT_FALSE(animal.MatchesWithProduct(&trex, 1));

    EXPECT_TRUE(deco.MatchesWithProduct(&bench, 99)); // the level only matters for animals
    EXPECT_FALSE(deco.MatchesWithProduct(&trex, 0));
    EXPECT_TRUE(deco.MatchesWithProduct(&anything, 0));
    // A missing product is treated like one without limits and matches.
    EXPECT_TRUE(deco.MatchesWithProduct(nullptr, 0));
}

} // namespace
} // namespace mirelon::park
