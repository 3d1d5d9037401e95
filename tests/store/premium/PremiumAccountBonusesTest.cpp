/*
 * Checks single premium account bonuses: how a JSON record becomes a typed bonus, how its
 * percentage is applied, and how bonuses are compared, sorted, named and limited to parks. Nearly
 * every test builds a record with one of the small JSON helpers, passes it through
 * ReadPremiumAccountBonus and then questions the result, either through the common base or as its
 * concrete class. Unknown types come back as null, whereas malformed records throw. No state is
 * shared between the tests.
 */
#include "store/premium/PremiumAccountBonuses.h"

#include "kernel/seams/ILoca.h"
#include "park/records/ParkType.h"
#include "platform/json/JsonError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using nlohmann::json;

BonusPtr Read(const json& record) {
    return ReadPremiumAccountBonus(record, "bonus");
}

// Reads a record and expects a given class. ASSERT_NE cannot be used in a function that returns a
// value, so a mismatch is recorded as a failure together with the record, and null is returned.
template <class T> std::shared_ptr<const T> ReadAs(const json& record) {
    auto bonus = std::dynamic_pointer_cast<const T>(Read(record));
    EXPECT_NE(bonus, nullptr) << record.dump();
    return bonus;
}

// The source and habitat are json so that tests can pass either a name or a number. Without a
// habitat the enclosure key is left out.
json Xp(int percent, json source, json habitat = nullptr) {
    json bonus{{"type", "PremiumAccountXpBonus"}, {"source", std::move(source)}, {"xp_percent", percent}};
    if (!habitat.is_null()) {
        bonus["enclosure_type"] = std::move(habitat);
    }
    return bonus;
}
json Breeding(const char* source, const char* habitat, int percent = 5) {
    return {{"type", "PremiumAccountBreedingBonus"},
            {"source", source},
            {"chance_percent", percent},
            {"enclosure_type", habitat}};
}
json Balance(const char* source, int percent = 5) {
    return {{"type", "PremiumAccountBalanceBonus"}, {"source", source}, {"balance_percent", percent}};
}
// A daily bonus wraps a whole action record, and the action decides what the bonus compares as.
json Daily(json action) {
    return {{"type", "DailyActionBonus"}, {"action", std::move(action)}};
}
json Product(const char* id, int amount = 1) {
    return {{"type", "AddProductAction"}, {"product_id", id}, {"amount", amount}};
}

// Gives names for two parks and one text with a $parks$ placeholder. Other keys are echoed, which
// makes the composed key visible in the result.
class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        if (key == "park_type_main_name") {
            return "Main park";
        }
        if (key == "park_type_jurassic_name") {
            return "Jurassic park";
        }
        if (key == "pma_bonus_balance_store_name") {
            return "store income in $parks$";
        }
        return std::string(key);
    }
};

// Every percentage is 32-bit with the division truncating toward zero.
TEST(PremiumAccountBonusesTest, ThePercentagesTruncate) {
    const auto xp = ReadAs<PremiumAccountXpBonus>(Xp(10, "zookeeper"));
    const auto duration = ReadAs<PremiumAccountDurationBonus>(
        {{"type", "PremiumAccountDurationBonus"}, {"source", "constructiontime"}, {"duration_percent", 25}});
    const auto balance = ReadAs<PremiumAccountBalanceBonus>(Balance("store"));
    const auto chance = ReadAs<PremiumAccountBreedingBonus>(Breeding("enclosure", "sand", 50));
    struct Case {
        const char* what;
        std::int32_t full;
        std::int32_t bonus;
        std::int32_t expectedFull;
        std::int32_t expectedBonus;
    };
    // The bonus is cut to a whole number first and then added to the base: 10 % of 15 is 1.5, so 1
    // is added and the total is 16, while 10 % of 9 is 0.9 and adds nothing. Likewise 5 % of 1999
    // is 99.95, giving 99 and 2098. The duration is added as well: 3600 + 900 = 4500.
    const Case cases[] = {
        {"10 % of 15 XP", xp->CalcXp(15), xp->GetBonusXp(15), 16, 1},
        {"10 % of 9 XP", xp->CalcXp(9), xp->GetBonusXp(9), 9, 0},
        {"25 % of 3600 s", duration->CalcDuration(3600), duration->GetBonusDuration(3600), 4500, 900},
        {"5 % of 1999 coins", balance->CalcAmount(1999), balance->GetBonusAmount(1999), 2098, 99},
        {"50 % of a 7 % chance", chance->CalcChance(7), chance->GetBonusAmount(7), 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.full, c.expectedFull);
        EXPECT_EQ(c.bonus, c.expectedBonus);
    }
}

TEST(PremiumAccountBonusesTest, SameKindNeedsTheClassTheSourceAndTheEnclosureType) {
    struct Case {
        json a;
        json b;
        bool same;
    };
    // The amount never matters: 5 and 9 % of one source are the same kind, as are 1 and 3 hay.
    // Names ignore case and match their numbers, so "playcarefood" with "Sand" equals source 0
    // with enclosure 2. A missing enclosure is a value of its own and differs from sand. The store
    // balance and XP source 0 still differ by class, and daily bonuses differ by action type and
    // by product.
    const Case cases[] = {
        {Xp(5, "zookeeper"), Xp(9, "Zookeeper"), true},
        {Xp(5, "playcarefood", "sand"), Xp(5, "playcarefood", "ice"), false},
        {Xp(5, "playcarefood", "sand"), Xp(5, "playcarefood"), false},
        {Xp(5, "playcarefood", "Sand"), Xp(7, 0, 2), true},
        {Breeding("enclosure", "sand"), Breeding("enclosure", "ice"), false},
        {Breeding("twins", "grass"), Breeding("twins", "grass", 20), true},
        {Balance("store"), Balance("ticketoffice"), false},
        {Balance("store"), Xp(5, 0), false},
        {Daily(Product("hay")), Daily(Product("hay", 3)), true},
        {Daily(Product("hay")), Daily(Product("straw")), false},
        {Daily({{"type", "GrantBalanceAction"}, {"amount", 5}, {"currency", "default"}}),
         Daily({{"type", "GrantBalanceAction"}, {"amount", 9}, {"currency", "default"}}), true},
        {Daily({{"type", "GrantBalanceAction"}, {"amount", 5}, {"currency", "default"}}),
         Daily(Product("hay")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.dump() + " / " + c.b.dump());
        EXPECT_EQ(Read(c.a)->Equals(*Read(c.b)), c.same);
    }
}

TEST(PremiumAccountBonusesTest, SortingGoesByClassThenSourceWithAnAbsentEnclosureLowest) {
    // The input is shuffled across classes and sources, so the expected order cannot come from
    // leaving it as it was.
    const std::vector<BonusPtr> sorted = SortPremiumAccountBonuses(
        {Read(Daily(Product("hay"))), Read(Xp(5, "waterplant")), Read(Xp(5, "playcarefood", "ice")),
         Read(Balance("ticketoffice")), Read(Xp(5, "playcarefood")), Read(Balance("store")),
         Read(Breeding("twins", "grass"))});
    ASSERT_EQ(sorted.size(), 7u);
    EXPECT_EQ(sorted.back()->SortingOrder(), 5) << "the daily bonus comes last";
    std::vector<std::string> icons;
    // The last element is the daily bonus, already checked by its sorting order, so its icon is
    // left out.
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        icons.push_back(sorted[i]->Icon());
    }
    // The classes run balance, XP, breeding. Within one XP source the bonus without an enclosure
    // comes before ice, and its icon ends in a bare underscore where the enclosure name would
    // stand.
    EXPECT_EQ(icons, (std::vector<std::string>{
                         "icon_pma_bonus_balance_store", "icon_pma_bonus_balance_ticketoffice",
                         "icon_pma_bonus_xp_playcarefood_", "icon_pma_bonus_xp_playcarefood_ice",
                         "icon_pma_bonus_xp_waterplant", "icon_pma_bonus_breeding_twins"}));
}

// Products compare by crafting price when both have one that differs, else by id descending.
TEST(PremiumAccountBonusesTest, DailyProductsOrderByCraftingPriceThenIdDescending) {
    // Bone and claw share a price to force a tie, and products such as hay have none, which brings
    // in the fallback to the id.
    const DailyActionBonus::CraftingPrice prices = [](const std::string& id) -> std::optional<std::int64_t> {
        if (id == "amber") {
            return 50;
        }
        if (id == "bone" || id == "claw") {
            return 10;
        }
        return std::nullopt;
    };
    auto daily = [&](const char* id) { return ReadPremiumAccountBonus(Daily(Product(id)), "bonus", prices); };
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Bone at 10 sorts before amber at 50. Bone and claw cost the same, so the ids decide in
    // descending order and bone comes after claw. Hay has no price, so its id is compared with
    // amber's and the later letter goes first.
    for (const Case& c : {Case{"bone", "amber", -1}, Case{"amber", "bone", 1}, Case{"bone", "claw", 1},
                          Case{"hay", "amber", -1}, Case{"hay", "hay", 0}}) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const std::int32_t order = daily(c.a)->CompareTo(*daily(c.b));
        // Reduces the result to -1, 0 or 1, since only the sign of CompareTo is checked and not
        // its size.
        EXPECT_EQ((order > 0) - (order < 0), c.sign);
    }
}

TEST(PremiumAccountBonusesTest, IconsTextsAndParks) {
    Loca loca;
    const auto twins = ReadAs<PremiumAccountBreedingBonus>(Breeding("twins", "grass"));
    EXPECT_EQ(twins->BabyAmount(), 2);
    EXPECT_EQ(ReadAs<PremiumAccountBreedingBonus>(Breeding("triplets", "grass"))->BabyAmount(), 3);
    // An enclosure bonus is not about multiple births, so its baby amount is 0.
    EXPECT_EQ(ReadAs<PremiumAccountBreedingBonus>(Breeding("enclosure", "sand"))->BabyAmount(), 0);
    EXPECT_EQ(twins->Icon(), "icon_pma_bonus_breeding_twins");
    // Here the enclosure type is part of the icon name, unlike for twins, whose icon stays the
    // same although the record names grass.
    EXPECT_EQ(Read(Breeding("enclosure", "forest_steppe"))->Icon(),
              "icon_pma_bonus_breeding_enclosure_forest_steppe");

    json store = Balance("store", 5);
    // The parks are translated one by one, joined with a comma in the order listed, and put in
    // place of $parks$.
    store["park_types"] = {"main", "jurassic"};
    const BonusPtr bonus = Read(store);
    EXPECT_EQ(bonus->DisplayNameAndAmount(&loca), "+5% store income in Main park, Jurassic park");
    json jurassic = Balance("store");
    jurassic["park_types"] = {"jurassic"};
    // A list of parks limits the bonus to those parks, while a record without the list applies to
    // the main park too.
    EXPECT_FALSE(Read(jurassic)->AppliesToPark(park::ParkType::main));
    EXPECT_TRUE(Read(jurassic)->AppliesToPark(park::ParkType::jurassic));
    EXPECT_TRUE(Read(Balance("store"))->AppliesToPark(park::ParkType::main));
    // The doubled underscore is expected: the empty enclosure leaves one at the end of the name,
    // and "_name" adds the other.
    EXPECT_EQ(Read(Xp(10, "playcarefood"))->DisplayNameAndAmount(&loca),
              "+10% pma_bonus_xp_playcarefood__name");
}

TEST(PremiumAccountBonusesTest, AnUnknownTypeIsSkippedAndBadFieldsAreRefused) {
    // A type that is not known yields null, so callers can skip such a record and still read its
    // neighbours.
    EXPECT_EQ(Read({{"type", "PremiumAccountLuckBonus"}, {"luck_percent", 5}}), nullptr);
    // A missing type is an error, unlike an unknown one. The others are an unknown source name, a
    // source number out of range, a record that is no object, a percentage given as text, an
    // unknown enclosure and an action that is a bare number.
    for (const json& bad :
         {json{{"source", "store"}}, Balance("forever"), Xp(5, 99), json(5),
          json{{"type", "PremiumAccountXpBonus"}, {"source", "zookeeper"}, {"xp_percent", "lots"}},
          Breeding("twins", "moon"), Daily(json(3))}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(Read(bad), platform::json::JsonError);
    }
}

} // namespace
} // namespace mirelon::store
