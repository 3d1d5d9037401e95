#pragma once

#include "server/seams/IAction.h"
#include "server/seams/IAttributionService.h"
#include "server/seams/IProductManager.h"
#include "support/FakeUserManager.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::testing {

// The attribution service, counting the finished-tutorial reports; the level milestones go nowhere.
class TutorialAttribution : public server::IAttributionService {
public:
    void SendLevel10LevelUp() override {}
    void SendLevel12LevelUp() override {}
    void SendLevel15LevelUp() override {}
    void SendLevelUp(std::int32_t) override {}
    void SendCustomTutorialCompleted() override { ++tutorials; }
    int tutorials = 0;
};

// An action that records what was done with it. A product grant books a warehouse stack named
// after the product, as the task area's product grant does.
class FakeAction : public server::IVisualizableAction {
public:
    FakeAction(server::ActionType type, std::string what, std::int64_t amount,
               server::Currency currency = server::Currency::Default)
        : type(type), what(std::move(what)), amount(amount), currency(currency) {}
    server::ActionType Type() const override { return type; }
    // Notes the address of the shared parameters so that tests can check that several actions
    // received the same record. The pointer is for comparing only, as the record may be gone once
    // the caller returns.
    void Execute(server::GlobalActionParams& globals) override {
        ++executions;
        sharedParams = &globals;
    }
    nlohmann::json GetParams() const override {
        // The stack id exists only after Execute(). A caller that asks too early gets {}, which
        // lets a test notice parameters read in the wrong order.
        if (type == server::ActionType::AddProduct && executions > 0) {
            // A product the catalogue lacks is added nowhere, as the real grant does.
            return what == "unknown" ? nlohmann::json{{"user_product_id", nullptr}}
                                     : nlohmann::json{{"user_product_id", "stack-" + what}};
        }
        return nlohmann::json::object();
    }
    bool PlayEffect() const override { return playEffect; }
    void PlayEffect(bool value) override { playEffect = value; }
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    std::string GetSubIcon() const override { return "booster_icon_" + what; }

    server::ActionType type;
    std::string what;
    std::int64_t amount;
    server::Currency currency;
    int executions = 0;
    // Starts as true, so a false seen later means that the caller turned it off.
    bool playEffect = true;
    const server::GlobalActionParams* sharedParams = nullptr;
};

// Builds FakeActions; a JSON record {"type", "id"} becomes an action named by "id".
class FakeActionFactory : public server::IActionFactory {
public:
    // Expects a JSON object, as value() throws on other kinds. Types other than the two named here
    // become Other: {"type": "GrantXpAction", "id": "xp"} gives an Other action called "xp" with
    // amount 0.
    std::shared_ptr<server::IVisualizableAction> CreateAction(const nlohmann::json& record) override {
        const std::string type = record.value("type", "");
        const auto kind = type == "GrantBalanceAction" ? server::ActionType::GrantBalance
                          : type == "AddProductAction" ? server::ActionType::AddProduct
                                                       : server::ActionType::Other;
        // Without an "id" the action is named after its type, so it can still be told apart in a
        // test.
        return Keep(std::make_shared<FakeAction>(kind, record.value("id", type), record.value("amount", 0)));
    }
    std::shared_ptr<server::IVisualizableAction> CreateGrantBalance(server::Currency currency,
                                                                    std::int64_t amount) override {
        return Keep(
            std::make_shared<FakeAction>(server::ActionType::GrantBalance, "balance", amount, currency));
    }
    std::shared_ptr<server::IVisualizableAction> CreateAddProduct(const std::string& productId,
                                                                  std::uint32_t amount) override {
        return Keep(std::make_shared<FakeAction>(server::ActionType::AddProduct, productId, amount));
    }
    std::shared_ptr<server::IVisualizableAction> CreateAddBooster(const std::string& boosterId,
                                                                  std::int32_t amount) override {
        return Keep(std::make_shared<FakeAction>(server::ActionType::AddBooster, boosterId, amount));
    }
    // The list and the caller share one object, so later executions show up in the list too.
    // Entries stand in order of creation, which tests rely on to check reward order; clearing the
    // list drops only the factory's share.
    std::shared_ptr<FakeAction> Keep(std::shared_ptr<FakeAction> action) {
        made.push_back(action);
        return action;
    }
    std::vector<std::shared_ptr<FakeAction>> made;
};

// A product whose level and category flags are fixed at construction, while isNew, convertible and
// parkTypes can be changed by a test. The include, shop and sub values are returned as given;
// filtering by them is left to the code under test.
class FakeProduct : public server::IProduct {
public:
    FakeProduct(std::string id, std::uint32_t minLevel, std::uint32_t include, std::uint32_t shop = 0,
                std::uint32_t sub = 0)
        : _id(id), _minLevel(minLevel), _include(include), _shop(shop), _sub(sub), name("Name of " + id) {}
    const kernel::MongoId& Id() const override { return _id; }
    std::uint32_t MinLevel() const override { return _minLevel; }
    std::string Skin() const override { return "skin_" + _id.ToString(); }
    std::string LocalizedName() const override { return name; }
    std::uint32_t IncludeCategory() const override { return _include; }
    std::uint32_t ShopCategory() const override { return _shop; }
    std::uint32_t ShopSubCategory() const override { return _sub; }
    bool IsNew() const override { return isNew; }
    void IsNew(bool value) override { isNew = value; }
    bool HasConvertibleInfo() const override { return convertible; }
    bool IsAllowedInPark(std::int32_t parkType) const override {
        // An empty list means no restriction: the product is allowed in every park type until a
        // test adds one.
        return parkTypes.empty() ||
               std::find(parkTypes.begin(), parkTypes.end(), parkType) != parkTypes.end();
    }

    bool isNew = false;
    bool convertible = false;
    std::vector<std::int32_t> parkTypes;

private:
    kernel::MongoId _id;
    std::uint32_t _minLevel, _include, _shop, _sub;

public:
    std::string name;
};

class FakeProductManager : public server::IProductManager {
public:
    // Searches in insertion order, so the first of two products with the same id wins. An id that
    // is not found gives null.
    const server::IProduct* GetProduct(const kernel::MongoId& id) const override {
        for (const auto& p : products) {
            if (p->Id() == id) {
                return p.get();
            }
        }
        return nullptr;
    }
    // The pointers are borrowed. They stay valid while the products remain in the manager, even if
    // more are added.
    std::vector<server::IProduct*> GetProducts() override {
        std::vector<server::IProduct*> all;
        for (auto& p : products) {
            all.push_back(p.get());
        }
        return all;
    }
    // The warehouse is always empty here: the count is 0 and the lookup below gives null for every
    // id.
    std::int32_t GetProductCount(const kernel::MongoId&) const override { return 0; }
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId&, const std::string*,
                                                               bool, bool) override {
        return nullptr;
    }
    void RemoveWarehouseProduct(const kernel::MongoId&, std::int32_t, bool) override {}
    void RefreshWarehouseProducts(const nlohmann::json& warehouse) override {
        // Keeps the JSON for inspection and does not apply it, so a refresh changes neither the
        // products nor the counts.
        refreshed.push_back(warehouse);
    }
    void LoadNewWarehouseProductsList() override { ++newListLoads; }
    void SaveNewShopProductsList() override { ++saves; }

    std::vector<std::unique_ptr<FakeProduct>> products;
    std::vector<nlohmann::json> refreshed;
    int newListLoads = 0;
    int saves = 0;
};

} // namespace mirelon::testing
