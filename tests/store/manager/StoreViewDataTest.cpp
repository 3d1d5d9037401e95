/*
 * Builds store rows from packages, payment items, running rules and an optional payment event, and
 * compares them with hand-worked lists. A Rows fixture holds the inputs and wires them into the
 * sources with small lambdas for the store, the texts and the animal check. Build reads the
 * current state, so an input changed between two calls shows in the next result. Sorting, rule
 * times and the lookup by id are tested through their own functions.
 */
#include "store/manager/StoreViewData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using corvane::payment::PaymentEventType;

// The icon is derived from the stored identifier because id has been moved from by then; "A" gives
// "icon_A".
VOPaymentConfig Package(std::string id, int coins, int bonus = 0) {
    VOPaymentConfig package;
    package.ProductIdentifier = std::move(id);
    package.Coins = coins;
    package.Bonus = bonus;
    package.Icon = "icon_" + package.ProductIdentifier;
    return package;
}

// Rows over a store that knows the given prices; texts come back as "key[token=value,...]".
struct Rows {
    // sources points at these lists and its store lambda captures this, so a copied or moved Rows
    // would still read the old object. Tests therefore build one in place and keep it while they
    // use its sources.
    std::vector<VOPaymentConfig> packages;
    std::vector<VOPaymentItem> items;
    std::map<std::string, std::string> prices;
    StoreViewSources sources;

    Rows() {
        sources.Packages = &packages;
        sources.Items = &items;
        sources.Store =
            [this](const std::string& id) -> std::optional<corvane::payment::PaymentStorePackageDefinition> {
            const auto found = prices.find(id);
            // An id without a price plays a product the store lacks. The map is searched at call
            // time, so prices set or erased after construction count.
            if (found == prices.end()) {
                return std::nullopt;
            }
            corvane::payment::PaymentStorePackageDefinition definition;
            definition.Identifier = id;
            definition.LocalizedPrice = found->second;
            return definition;
        };
        // Makes key and tokens visible in one string, in the order the dictionary yields them:
        // amount=100 and an empty boni give "key[amount=100,boni=]". Without tokens the bare key
        // comes back.
        sources.Text = [](const std::string& key, const content::TokenDictionary& tokens) {
            std::string text = key;
            if (!tokens.empty()) {
                text += "[";
                for (const auto& [name, value] : tokens) {
                    text += name + "=" + value + ",";
                }
                // Turns the comma after the last token into the closing bracket; the loop has run
                // at least once here, so there is one.
                text.back() = ']';
            }
            return text;
        };
        sources.IsAnimal = [](const std::string& id) { return id.starts_with("animal"); };
    }
    std::vector<StorePaymentItemViewData> Build() const { return BuildStorePaymentViewData(sources); }
    static std::vector<std::string> Ids(const std::vector<StorePaymentItemViewData>& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) {
            ids.push_back(row.Identifier);
        }
        return ids;
    }
};

TEST(StoreViewDataTest, WhichPackagesAreListed) {
    struct Case {
        const char* name;
        std::vector<VOPaymentConfig> packages;
        std::vector<std::string> known;
        std::vector<std::string> listed;
    };
    VOPaymentConfig aDiscount = Package("A_discount", 200);
    aDiscount.ReplacedPackageName = "A";
    VOPaymentConfig unknownReplaced = Package("B", 100);
    unknownReplaced.ReplacedPackageName = "Z";
    // Like the variant above but hidden. It yields no row itself, yet A vanishes too, hence the
    // empty list expected below.
    VOPaymentConfig hidden = Package("A_discount", 200);
    hidden.ReplacedPackageName = "A";
    hidden.HideInShop = true;
    const std::vector<Case> cases{
        {"a variant naming its known original replaces it",
         {Package("A", 100), aDiscount},
         {"A", "A_discount"},
         {"A_discount"}},
        {"an unknown replaced product lists the package without old price", {unknownReplaced}, {"B"}, {"B"}},
        {"an id extending another hides the shorter one",
         {Package("A", 100), Package("A0", 50)},
         {"A", "A0"},
         {"A0"}},
        {"hide_in_shop is never listed, also not as replacement",
         {Package("A", 100), hidden},
         {"A", "A_discount"},
         {}},
        {"a package the store lacks gives no row", {Package("A", 100), Package("C", 10)}, {"C"}, {"C"}},
    };
    for (const Case& c : cases) {
        // A new fixture per case keeps the prices of one case from making products known in the
        // next.
        Rows rows;
        rows.packages = c.packages;
        for (const std::string& id : c.known) {
            rows.prices[id] = id == "A" ? "4.99" : "2.99";
        }
        EXPECT_EQ(Rows::Ids(rows.Build()), c.listed) << c.name;
    }
}

// The variant takes its old price and title from A but keeps its own price and icon. B names the
// unknown Z and so has no old price.
TEST(StoreViewDataTest, DiscountRowCarriesTheOldPriceAndTheOriginalsTitle) {
    Rows rows;
    VOPaymentConfig variant = Package("A_discount", 200, 100);
    variant.ReplacedPackageName = "A";
    variant.IsBestPrice = true;
    rows.packages = {Package("A", 100), variant, [] {
                         VOPaymentConfig unknown = Package("B", 100);
                         unknown.ReplacedPackageName = "Z";
                         return unknown;
                     }()};
    rows.prices = {{"A", "4.99"}, {"A_discount", "2.99"}, {"B", "1.99"}};
    const auto built = rows.Build();
    // Stops here if the rows differ, because the checks below index into the list.
    ASSERT_EQ(Rows::Ids(built), (std::vector<std::string>{"B", "A_discount"}));
    const StorePaymentItemViewData& row = built[1];
    EXPECT_EQ(row.OldPrice, "4.99");
    EXPECT_EQ(row.LocalizedPrice, "2.99");
    EXPECT_EQ(row.LocalizedName, "payment_package_A_title");
    EXPECT_EQ(row.CoinsWithoutDiscount, 100);
    EXPECT_TRUE(row.IsBestPrice);
    EXPECT_EQ(row.ImageName, "icon_A_discount");
    EXPECT_EQ(built[0].OldPrice, std::nullopt);
    EXPECT_EQ(built[0].LocalizedDescription,
              "payment_package_desc[amount=100,currency_premium=currency_premium,boni=]");
}

TEST(StoreViewDataTest, RunningRulesAddBonusItemsAndTheFirstPaymentLine) {
    Rows rows;
    rows.packages = {Package("small", 100), Package("big", 1000),
                     Package("com.corvane.mirelongame.package6", 500)};
    rows.prices = {{"small", "1"}, {"big", "9"}, {"com.corvane.mirelongame.package6", "5"}};
    // rex grants an animal and can become a bonus item; the second item grants currency and is
    // left out of BonusItems even though an option names it.
    VOPaymentItem rex;
    rex.Id = kernel::MongoId("5f00000000000000000000a1");
    rex.RewardAction = {{"type", "AddProductAction"}, {"product_id", "animal_rex"}, {"amount", 1}};
    VOPaymentItem coins;
    coins.Id = kernel::MongoId("5f00000000000000000000a2");
    coins.RewardAction = {{"type", "GrantBalanceAction"}, {"amount", 5}};
    rows.items = {rex, coins};
    VOPaymentItemsConfig rule;
    rule.MinCoins = 500;
    rule.MaxCoins = 0; // no upper bound
    // Two options, each mapping item ids to amounts. The first loses its currency entry and leaves
    // animal_rex with 2, the second gives animal_rex with 3.
    rule.PaymentItemOptions = {{{"5f00000000000000000000a2", 9}, {"5f00000000000000000000a1", 2}},
                               {{"5f00000000000000000000a1", 3}}};
    rows.sources.ActiveRules = {rule};
    // While a rule runs, an outstanding first payment adds its line to small as well, although 100
    // coins miss the rule's minimum of 500.
    rows.sources.FirstPaymentItemReceived = false;
    const auto built = rows.Build();
    ASSERT_EQ(Rows::Ids(built),
              (std::vector<std::string>{"small", "com.corvane.mirelongame.package6", "big"}));
    EXPECT_EQ(built[0].BonusItems, std::nullopt) << "100 is below the rule's range";
    EXPECT_EQ(built[0].LocalizedDescription,
              "payment_package_desc[amount=100,currency_premium=currency_premium,boni=\n+ "
              "payment_package_desc_first_payment]");
    ASSERT_TRUE(built[2].BonusItems.has_value());
    EXPECT_EQ(*built[2].BonusItems,
              (std::vector<std::vector<StoreBonusItem>>{{{"animal_rex", 2}}, {{"animal_rex", 3}}}))
        << "a currency reward is no bonus item";
    EXPECT_EQ(built[2].LocalizedDescription,
              "payment_package_desc[amount=1000,currency_premium=currency_premium,boni=\n+ "
              "payment_package_desc_2bonus\n+ payment_package_desc_first_payment]");
    EXPECT_NE(built[1].LocalizedDescription.find("boni=\n+ payment_package_desc_vip\n+ "), std::string::npos);

    // The first payment flag is still false here, so this shows that its line depends on a running
    // rule too.
    rows.sources.ActiveRules.clear();
    EXPECT_EQ(rows.Build()[2].LocalizedDescription,
              "payment_package_desc[amount=1000,currency_premium=currency_premium,boni=]")
        << "no running rule: no bonus text at all";
}

// Both bounds are exclusive: with 100 to 200 the rule is off at 100, on at 101 and off again at
// 200.
TEST(StoreViewDataTest, RulesRunStrictlyBetweenStartAndEnd) {
    VOPaymentItemsConfig rule;
    rule.StartUnix = 100;
    rule.EndUnix = 200;
    EXPECT_TRUE(ActivePaymentItemRules({rule}, 100).empty());
    EXPECT_EQ(ActivePaymentItemRules({rule}, 101).size(), 1u);
    EXPECT_TRUE(ActivePaymentItemRules({rule}, 200).empty());
}

TEST(StoreViewDataTest, FlatrateEventRowComesFirstWithItsDays) {
    Rows rows;
    rows.packages = {Package("big", 1000), Package("small", 100)};
    rows.prices = {{"big", "9"}, {"small", "1"}, {"rate", "19.99"}};
    auto rate = std::make_shared<corvane::payment::FlatratePaymentPackage>();
    rate->Type = PaymentEventType::flatrate;
    rate->Identifier = "rate";
    rate->Coins = 3000;
    rate->DailyCoins = 100;
    rate->Bonus = 25;
    // The sources share this object, so the later change to DailyCoins reaches the next Build
    // without setting the event again.
    rows.sources.CurrentEvent = rate;
    const auto built = rows.Build();
    // The event row leads although its 3000 coins are the most; the packages after it go up from
    // 100 to 1000.
    ASSERT_EQ(Rows::Ids(built), (std::vector<std::string>{"rate", "small", "big"}));
    // 3000 coins at 100 a day last 30 days.
    EXPECT_EQ(built[0].RemainingTime, 30.0f);
    EXPECT_EQ(built[0].PayEventType, PaymentEventType::flatrate);
    // 3000 / 1.25 = 2400: the coins with the 25 percent bonus taken out.
    EXPECT_EQ(built[0].CoinsWithoutDiscount, 2400);
    EXPECT_EQ(built[0].ImageName, "sparstar_icon");
    EXPECT_EQ(built[0].LocalizedName, "payment_package_rate_flatrate_title");

    rate->DailyCoins = 0;
    EXPECT_EQ(rows.Build()[0].RemainingTime, 0.0f) << "no daily coins: no division";
    rows.prices.erase("rate");
    EXPECT_EQ(Rows::Ids(rows.Build()), (std::vector<std::string>{"small", "big"}))
        << "an event product the store lacks adds no row";
}

// Sorts 5! = 120 input orders and expects one result, so a comparer that contradicted itself for
// some pair would show up. The loyalty row leads despite the highest premium; the inactive rows
// rise by premium.
TEST(StoreViewDataTest, EveryPermutationSortsAlike) {
    auto row = [](std::string id, int premium, PaymentEventType type = PaymentEventType::inactive) {
        StorePaymentItemViewData data;
        data.Identifier = std::move(id);
        data.Premium = premium;
        data.PayEventType = type;
        return data;
    };
    std::vector<StorePaymentItemViewData> set{row("p100", 100), row("p550", 550), row("p550b", 550),
                                              row("loyal", 5000, PaymentEventType::loyalty), row("p10", 10)};
    // next_permutation visits every order only when it starts from the ascending one.
    std::vector<int> order{0, 1, 2, 3, 4};
    std::optional<std::vector<std::string>> first;
    do {
        std::vector<StorePaymentItemViewData> rows;
        for (int i : order) {
            rows.push_back(set[static_cast<std::size_t>(i)]);
        }
        std::stable_sort(rows.begin(), rows.end(), StorePaymentItemComparer{});
        std::vector<std::string> ids = Rows::Ids(rows);
        // Equal premiums may keep the order they came in; everything else is fixed.
        for (std::string& id : ids) {
            if (id == "p550b") {
                id = "p550";
            }
        }
        if (!first) {
            first = ids;
        }
        ASSERT_EQ(ids, *first);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(*first, (std::vector<std::string>{"loyal", "p10", "p100", "p550", "p550"}));
}

// A row fetched by id has a description without the boni token, unlike rows from the list. The
// error text names the lookup that failed.
TEST(StoreViewDataTest, OneRowById) {
    Rows rows;
    rows.packages = {Package("piggy", 700, 40)};
    rows.prices = {{"piggy", "2.49"}};
    std::string error;
    const auto row = BuildPaymentViewDataById(rows.sources, "piggy", &error);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->LocalizedDescription,
              "payment_package_desc[amount=700,currency_premium=currency_premium]");
    EXPECT_EQ(row->LocalizedPrice, "2.49");
    // "other" has neither package nor price; the error names the package, so that lookup comes
    // first.
    EXPECT_FALSE(BuildPaymentViewDataById(rows.sources, "other", &error).has_value());
    EXPECT_EQ(error, "paymentValueObject");
    rows.prices.clear();
    EXPECT_FALSE(BuildPaymentViewDataById(rows.sources, "piggy", &error).has_value());
    EXPECT_EQ(error, "paymentStorePackageDefinition");
}

} // namespace
} // namespace mirelon::store
