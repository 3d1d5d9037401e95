/*
 * Sells animals from the warehouse on the client and checks that the local server reaches the same
 * price by itself. The fixture gives both sides the same factor, base price and balance, and
 * offers the wallet, warehouse and constants through the service locator. A sale books on the
 * client at once, and stepping the batches then brings the server's result, seen in its record or
 * in the error log. A last test checks the price calculation alone, without client or server.
 */
#include "features/products/SellItemCommand.h"
#include "park/records/WarehouseProductInfo.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeGameConstants.h"
#include "support/TransportFixture.h"

#include <nlohmann/json.hpp>

namespace mirelon::features {
namespace {

// The client's view of one warehouse stack.
class Stack : public park::IWarehouseStack {
public:
    Stack(std::string id, std::int32_t count, std::optional<park::WarehouseProductInfo> info)
        : _id(std::move(id)), count(count), info(std::move(info)) {}
    const kernel::MongoId& Id() const override { return _id; }
    std::int32_t Count() const override { return count; }
    std::int32_t XpCount() const override { return 0; }
    // Null stands for a stack without extra data; otherwise the pointer leads into this object and
    // is valid as long as the stack lives.
    const park::WarehouseProductInfo* Info() const override { return info ? &*info : nullptr; }

    kernel::MongoId _id;
    std::int32_t count;
    std::optional<park::WarehouseProductInfo> info;
};

// Notes each removal as text, such as "w-rex x2", and leaves the stacks alone, so a Stack keeps
// its count after a sale.
class Warehouse : public testing::FakeProductManager {
public:
    void RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) override {
        removed.push_back(id.ToString() + " x" + std::to_string(amount) + (used ? " used" : ""));
    }
    std::vector<std::string> removed;
};

park::WarehouseProductInfo Level(std::int32_t level) {
    park::WarehouseProductInfo info;
    info.Level(level);
    return info;
}

// Selling animals from the warehouse: the client's price and the server's agree on the level bonus.
class SellAnimalIntegrationTest : public testing::BatchFixture {
protected:
    SellAnimalIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            // Must equal the client's constants.factor below; with different factors the two sides
            // would compute different prices.
            state.documents["constants"] = {{"animal_level_sell_factor", 10}};
            // The explicit array call keeps a single product a list of one, where nested braces
            // alone could be read differently.
            state.documents["products"] = nlohmann::json::array(
                {{{"_id", "product_rex"},
                  {"shop_info", {{"sell_price", 250}, {"shop_categories", {"animal"}}}}}});
            state.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"balance", {{"balance_default", 5}, {"balance_premium", 0}}},
                  {"warehouse",
                   {{{"_id", "w-rex"},
                     {"product_id", "product_rex"},
                     {"count", 2},
                     {"info", {{"level", 3}}}}}}}}};
        });
        constants.factor = 10;
        // SellItemCommand is not handed these services as arguments, so they have to be provided
        // before a sale is executed.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IProductManager>(&warehouse);
        locator.Provide<kernel::IGameConstants>(&constants);
        TickBatches();
        wallet.Initialize();

        LogIn();
        wallet.OnUserDataReceived(server::Balance(5, 0, 0, 0, 0, 0));
        // This second manager only keeps the product alive for the tests; the one the locator
        // offers is the warehouse.
        rex.products.push_back(
            std::make_unique<testing::FakeProduct>("product_rex", 1, 0, AnimalShopCategory));
    }

    // Collects the messages logged as errors since the start of the test, so refusals by the
    // server can be counted.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : gameLog_) {
            if (line.level == kernel::LogLevel::Error) {
                errors.push_back(line.message);
            }
        }
        return errors;
    }

    std::int64_t ServerCoins() {
        return ServerAccount()["record"]["balance"]["balance_default"].get<std::int64_t>();
    }

    testing::FakeGameConstants constants;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Warehouse warehouse;
    testing::FakeProductManager rex;
};

TEST_F(SellAnimalIntegrationTest, ALevelThreeAnimalSellsForTheSamePriceOnBothSides) {
    Stack stack("w-rex", 2, Level(3));
    // The command is given the base price of 250 and adds the level bonus itself: 10 x 2 x 2 = 40
    // for level 3, so 290 for each animal and 585 coins in the end.
    auto sale = std::make_shared<SellItemCommand>(stack, *rex.products.front(), 250, 2, std::nullopt);
    ASSERT_TRUE(sale->Execute().Ok());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 5 + 2 * 290);
    EXPECT_EQ(warehouse.removed, (std::vector<std::string>{"w-rex x2"}));
    // The command carries no price. The server has to work out its own from the stack's level,
    // which is why the equal balances below mean something.
    EXPECT_EQ(nlohmann::json::parse(sale->TransferText()), (nlohmann::json{{"command_name", "sellItem"},
                                                                           {"shop_type", "product"},
                                                                           {"id", "product_rex"},
                                                                           {"amount", 2},
                                                                           {"user_product_id", "w-rex"}}));

    ASSERT_TRUE(StepUntilBatchesAnswered());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(ServerCoins(), 5 + 2 * 290);
}

// The client refuses more units than its stack holds; a stack the server does not know (the
// client's warehouse is stale) is refused there and logged as an error.
TEST_F(SellAnimalIntegrationTest, SalesOfUnitsThePlayerDoesNotHoldAreRefused) {
    // Three units are asked of a stack of two, and the refusal must leave both the wallet and the
    // warehouse untouched.
    Stack stack("w-rex", 2, Level(3));
    auto tooMany = std::make_shared<SellItemCommand>(stack, *rex.products.front(), 250, 3, std::nullopt);
    EXPECT_FALSE(tooMany->Execute().Ok());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 5);
    EXPECT_TRUE(warehouse.removed.empty());

    // The client sees one unit and lets the sale pass; only the server can notice that it has no
    // stack with this id.
    Stack stale("w-gone", 1, Level(3));
    ASSERT_TRUE(std::make_shared<SellItemCommand>(stale, *rex.products.front(), 250, 1, std::nullopt)
                    ->Execute()
                    .Ok());
    ASSERT_TRUE(StepUntilBatchesAnswered());
    const std::vector<std::string> errors = Errors();
    // Exactly one error also shows that the sale refused on the client caused none. The check is
    // fatal because the next lines read the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Command 'sellItem' failed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("no warehouse stack w-gone"), std::string::npos) << errors[0];
    EXPECT_EQ(ServerCoins(), 5);
}

TEST(AnimalSellPrice, TheLevelRaisesOnlyAnAnimalsPriceWithKeptData) {
    // Named variables, since the table keeps pointers to them.
    const park::WarehouseProductInfo level3 = Level(3);
    const park::WarehouseProductInfo level0 = Level(0);
    struct Case {
        std::int32_t price;
        std::uint32_t category;
        const park::WarehouseProductInfo* info;
        float factor;
        std::int32_t expected;
    };
    // A bonus needs a price above 99, a level above 0, kept data and the animal category alone.
    // The animal flag combined with another one gives the base price, so the category is compared
    // as a whole and not as a single bit.
    const Case cases[] = {
        {250, AnimalShopCategory, &level3, 10.0f, 290},
        {250, AnimalShopCategory, &level3, 0.75f, 253}, // floor(0.75 x 2 x 2) = 3
        {99, AnimalShopCategory, &level3, 10.0f, 99},
        {250, AnimalShopCategory, &level0, 10.0f, 250},
        {250, AnimalShopCategory, nullptr, 10.0f, 250},
        {250, AnimalShopCategory | 2, &level3, 10.0f, 250},
        {250, 2, &level3, 10.0f, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalculateAnimalSellPrice(c.price, c.category, c.info, c.factor), c.expected)
            << c.price << " " << c.category << " " << c.factor;
    }
}

} // namespace
} // namespace mirelon::features
