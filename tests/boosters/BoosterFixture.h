/*
 * Builds a working BoosterManager over fakes, so that tests can feed it server answers and watch
 * what it sends and publishes. The JSON helpers make the catalogue, the templates and the player's
 * boosters; BoosterFixture wires the services together in its constructor, and Start loads the
 * data into them. Commands leave through the batch manager into a fake service, where Sent reads
 * them and Answer replies. Popups, navigations and booster changes are recorded from the shared
 * message bus.
 */
#pragma once

#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "boosters/BoosterService.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PaymentFakes.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IEffectAnchors.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::boosters::testing {

using json = nlohmann::json;

// Game constants that a test can change through the public map, before or after the manager is
// started.
class Constants : public kernel::IGameConstants {
public:
    // Throws std::out_of_range for a key that is not in the map, so code that reads a new constant
    // needs an entry here or must ask HasConstant first.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    // Returns a reference, which is why the empty string is a member: a local one would be gone by
    // the time the caller reads it.
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values{{"booster_free_cards_amount", 3.0f}, {"booster_level_range", 0.0f}};

private:
    std::string _empty;
};

// The catalogue entry for a card product. The include category ties it to a kind of booster or to
// the shop.
inline json Product(const std::string& id, const std::string& rarity, const std::string& include,
                    int minLevel = 1) {
    return {{"_id", id},
            {"Categories", {"convertible"}},
            {"Rarity", rarity},
            {"min_level", minLevel},
            {"include_category", include}};
}

// Two products belong to the ingame booster and "hay" only to the shop. The last entry is the key,
// sold for 10 Premium; key stacks in a test's warehouse refer to it by its id.
inline json Catalogue() {
    return json::array({Product("dna_rex", "Rare", "include_booster_ingame"),
                        Product("dna_raptor", "Common", "include_booster_ingame"),
                        Product("hay", "Common", "include_shop"),
                        {{"_id", "product_booster_key"},
                         {"Categories", {"booster_key"}},
                         {"Rarity", "Common"},
                         {"shop_info", {{"price", {{"price", 10}, {"Currency", "Premium"}}}}}}});
}

// The ingame template has a price, a chance table and a boosted item, while the friend template
// has only a price, so the reader also meets absent fields.
inline json Templates() {
    return json::array(
        {{{"_id", "booster_ingame"},
          {"base_price", {{"price", 40}, {"Currency", "Default"}}},
          {"rarities", {{{"rarity", "Common"}, {"chance", 70}, {"fixed_amount", 0}}}},
          {"boosted", {{{"item_id", "dna_rex"}}}}},
         {{"_id", "booster_friend"}, {"base_price", {{"price", 10}, {"Currency", "Friend_point"}}}}});
}

// A booster record of the player: `turned` of its `cards` face up (all cards "dna_rex").
inline json OpenedBooster(const std::string& id, int cards, int turned) {
    json items = json::array();
    for (int i = 0; i < cards; ++i) {
        // The first 22 characters of the booster id plus a two-digit index give a 24-character
        // card id, so card 7 of a booster ending in "0f01" ends in "0f07". This holds for up to
        // 100 cards. Boosters that share those 22 characters get the same card ids, so the ids are
        // unique only within one booster.
        items.push_back({{"_id", id.substr(0, 22) + (i < 10 ? "0" : "") + std::to_string(i)},
                         {"product_id", "dna_rex"},
                         {"Opened", i < turned}});
    }
    return {{"_id", id}, {"template_id", "booster_ingame"}, {"opened", true}, {"items", items}};
}

// The booster manager over a real warehouse and batch, with the catalogue and the templates
// loaded once Start() ran.
// Fixed screen points for the fly-ins: the product target at (10, 20).
class Anchors : public server::IEffectAnchors {
public:
    server::ScreenPoint CanvasMainSize() const override { return {800, 600}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {1, 1}; }
    server::ScreenPoint PopularityTarget() const override { return {2, 2}; }
    server::ScreenPoint ProductDropTarget() const override { return {10, 20}; }
    server::ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {0, 0}; }
};

// Members are declared in the order they depend on each other, since C++ builds them in that order
// and destroys them in reverse. The constructor leaves out the user manager, which needs a player
// record and is provided by Start.
class BoosterFixture : public ::testing::Test {
protected:
    BoosterFixture() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        // One wallet serves as both balance and payments, so a test's funds are the ones a
        // purchase is checked against.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<server::IStatistics>(&statistics);
        batches.Initialize();
        // The handlers write to members of this fixture. Their tokens are declared last, so they
        // are the first of its members to be destroyed, ahead of the lists and the bus.
        popups = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& message) { popupTypes.push_back(message.Type()); });
        windows = bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& message) {
            navigations.push_back(message.WindowType);
            lastAction = message.TypedWindowAction;
        });
        changes = bus.Subscribe<kernel::BoosterChangedMessage>(
            [this](const kernel::BoosterChangedMessage&) { ++changed; });
    }

    // The player record's "boosters" and "warehouse", then the catalogue and the templates answer.
    void Start(const json& boosters = json::array(), const json& warehouse = json::array(), int level = 10,
               const json& templates = Templates()) {
        // The user manager must be provided before the managers are initialized, as they work on
        // its record.
        users = std::make_unique<mirelon::testing::FakeUserManager>(
            json{{"current_level", level}, {"boosters", boosters}});
        locator.Provide<server::IUserManager>(users.get());
        products.Initialize();
        // Each reply follows the Initialize call that makes the request, so there is one waiting
        // to be answered. The warehouse comes after the catalogue, because its stacks name
        // products by id.
        remote.Reply("getProducts", {{"templates", Catalogue()}});
        products.RefreshWarehouseProducts(warehouse);
        manager.Initialize();
        remote.Reply("getBoosterTemplates", templates);
    }

    // The payloads sent so far, in every batch.
    std::vector<json> Sent() const {
        std::vector<json> all;
        for (const auto& batch : batchService.sent) {
            for (const json& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }
    // Answers the last batch sent: each entry's success and data.
    void Answer(const std::vector<std::pair<bool, json>>& entries) {
        json batch = json::array();
        for (const auto& [success, data] : entries) {
            batch.push_back(
                {{"action", "x"}, {"success", success}, {"created_object_id", ""}, {"data", data}});
        }
        // Echoes the id of the latest batch, so at least one must have been sent before Answer is
        // called.
        batchService.ReplyJson(
            {{"batch", batch}, {"batch_id", batchService.sent.back().batchId}, {"exception", nullptr}});
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    mirelon::testing::Wallet wallet;
    mirelon::testing::RecordedStatistics statistics;
    mirelon::testing::RecordingRemote remote;
    std::int64_t nowSeconds = 1'700'000'000;
    // Reads nowSeconds at each call and turns it into milliseconds, so a test can move the time by
    // changing that field.
    kernel::MongoIdGenerator ids{[this] { return nowSeconds * 1000; }, "device"};
    features::ProductService productService{remote};
    features::ProductManager products{productService, bus, nullptr, &ids};
    BoosterService service{remote};
    Constants constants;
    platform::MemoryKeyValueStore store;
    Anchors anchors;
    // The source returns 7 at every call, which keeps random choices the same from run to run.
    kernel::MirelontasticRandomNumbers random{[] { return std::optional<std::int32_t>(7); }};
    std::unique_ptr<mirelon::testing::FakeUserManager> users;
    // Built before any user manager exists, so that one is looked up through the locator when
    // needed. The other dependencies are members declared above and are passed directly.
    BoosterManager manager{bus,
                           service,
                           kernel::Later<server::IUserManager>(locator),
                           kernel::Later<features::ProductManager>(products),
                           kernel::Later<kernel::IGameConstants>(constants),
                           kernel::Later<kernel::MongoIdGenerator>(ids),
                           {},
                           &store,
                           kernel::Later<kernel::MirelontasticRandomNumbers>(random),
                           {},
                           kernel::Later<server::IEffectAnchors>(anchors)};

    std::vector<std::string> popupTypes;
    std::vector<std::string> navigations;
    // Holds only the latest window action, while navigations keeps every window type. Tests cast
    // it to the action class they expect.
    std::shared_ptr<kernel::BaseWindowAction> lastAction;
    // Start-up can raise this as well, so a test of a single action should compare it with a count
    // taken just before.
    int changed = 0;
    kernel::MessageSubscriptionToken popups, windows, changes;
};

} // namespace mirelon::boosters::testing
