/*
 * Puts together a guild client for contest tests: the real guild, contest, batch and wallet
 * managers run against a recorded remote and in-memory fakes. Start builds the guild manager,
 * answers the template and guild requests and sets a mark, so that Sent lists what a test causes
 * afterwards; Contests needs Start to have run. Batches reach the fake batch service through
 * Batch, warehouse and purchase calls land in the fakes' journals, and window changes are
 * collected from the message bus. Time comes from `now`, which a test moves by hand.
 */
#pragma once

#include "features/products/BuyItemCommand.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/BackendNotifications.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/PaymentManager.h"
#include "social/guild/GuildHelperManagers.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildService.h"
#include "social/guild/contests/GuildContestManager.h"
#include "support/FakeServiceLocator.h"
#include "support/PopupRequests.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social::testing {

using nlohmann::json;
using namespace mirelon::testing;

// In seconds, as the rig's clock reads it; contests get an end date relative to it, such as kNow +
// 3600 for one with an hour left.
inline constexpr std::int64_t kNow = 1800000000;
inline constexpr const char* kGuildId = "5f1a2b3c4d5e6f7a8b9c1a01";

// The warehouse's removals and returns, in order.
class ContestWarehouse : public FakeProductManager, public park::IWarehouseReturns {
public:
    // Writes the call down without keeping stock: two used pieces of product p become "remove p 2
    // used".
    void RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) override {
        journal.push_back("remove " + id.ToString() + " " + std::to_string(amount) + (used ? " used" : ""));
    }
    // Finds nothing, so a test that needs real products points the rig's `catalogue` at another
    // product manager before Start.
    const server::IProduct* GetProductByObjectTemplateId(const std::string&,
                                                         const std::optional<std::string>&) const override {
        return nullptr;
    }
    // The level is added just when the animal's info came along, as in "return
    // product_animal_raptor_baby 1 level 4"; without info the entry ends at the amount. The bool
    // is not recorded, and the caller gets no stack back.
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                                   bool, const park::WarehouseProductInfo* info) override {
        journal.push_back("return " + productId.ToString() + " " + std::to_string(amount) +
                          (info != nullptr ? " level " + std::to_string(info->Level()) : ""));
        return nullptr;
    }
    std::vector<std::string> journal;
};

// The contest animal's shop stack, whose buy count a donation lowers; none until `stack` is set.
class ContestPurchases : public features::IPurchaseWarehouse {
public:
    class Stack : public features::IPurchaseStack {
    public:
        const kernel::MongoId& Id() const override { return id; }
        std::int32_t Count() const override { return count; }
        void Count(std::int32_t value) override { count = value; }
        std::int32_t BuyCount() const override { return buyCount; }
        void BuyCount(std::int32_t value) override { buyCount = value; }
        kernel::MongoId id{"5f1a2b3c4d5e6f7a8b9c0b01"};
        std::int32_t count = 0;
        std::int32_t buyCount = 0;
    };
    // Hands out the one stack whatever product is asked for; `asked` tells a test which product it
    // was. The pointer leads into the optional, so it is good until `stack` is reset.
    features::IPurchaseStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId) override {
        asked.push_back(productId.ToString());
        return stack ? &*stack : nullptr;
    }
    features::IPurchaseStack* AddWarehouseProduct(const kernel::MongoId&, std::int32_t, bool, bool) override {
        return nullptr;
    }
    // Keeps the buy count as it stands at the call, so later changes to the stack leave earlier
    // entries alone.
    void UpdateWarehouseProduct(features::IPurchaseStack& updated) override {
        updates.push_back(updated.BuyCount());
    }
    std::optional<Stack> stack;
    std::vector<std::string> asked;
    std::vector<std::int32_t> updates;
};

class NoNotifications : public server::IBackendNotificationManager {
public:
    void SetNotificationFetched(const kernel::MongoId&) override {}
    void SetNotificationFetched(const kernel::MongoId&,
                                const std::optional<std::map<std::string, json>>&) override {}
    // The handler is dropped without being called, so work that waits for it does not run in these
    // tests.
    void SetNotificationFetched(const kernel::MongoId&, const std::optional<std::map<std::string, json>>&,
                                server::NotificationFetchedHandler) override {}
    void SetNotificationFetched_OnComplete(const kernel::MongoId&) override {}
};

// The running client's helpers, the contest manager on the rig's clock, warehouse and actions.
class ContestHelpers : public DefaultGuildHelperFactory {
public:
    explicit ContestHelpers(GuildContestServices services) : _services(services) {}
    // Replaces the contest manager alone; other helpers still come from DefaultGuildHelperFactory.
    // `_services` is passed as an lvalue and stays usable for another call.
    std::unique_ptr<IGuildContestManager> CreateContestManager(GuildManager& manager) override {
        return std::make_unique<GuildContestManager>(manager, _services);
    }

private:
    GuildContestServices _services;
};

// A contest as the remote lists it. The template id matches the first template answered in Start,
// which is what lets a contest find its reward tiers; `endDate` is in the same seconds as kNow.
inline json Contest(const std::string& id, std::int64_t endDate, const std::string& type = "AnimalContest") {
    return {{"type", type},
            {"_id", id},
            {"end_date", endDate},
            {"reward_product_id", "product_animal_raptor_red"},
            {"template_id", "contest_dna_hunt"},
            {"provider", "ranger"},
            {"participants", 4},
            {"product_id", "product_animal_raptor"}};
}

// A guild manager whose player leads the fixture guild, over a recording remote; the contest
// manager is the real one.
class GuildContestRig {
public:
    GuildContestRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(5000, 100, 0, 0, 0, 0));
        // The callback holds `this`, as the clock's does, so a rig must not be copied or moved.
        // The token is kept in `tokens` for the rig's lifetime.
        tokens.push_back(bus.Subscribe<kernel::Navigate>(
            [this](const kernel::Navigate& n) { windows.push_back(n.WindowType); }));
    }

    // Can be called again for a fresh guild manager, which replaces the former one. `role` is the
    // player's role as the guild data spells it; with `inGuild` false the guild request is
    // answered with null.
    void Start(bool inGuild = true, const char* role = "Lead") {
        // `*catalogue` is bound here, so setting the pointer after Start has no effect on the
        // contest manager.
        guilds = std::make_unique<GuildManager>(
            bus, service, kernel::Later<IGuildHistory>(), notifications,
            kernel::Later<server::IUserManager>(users), kernel::Later<kernel::IGameConstants>(),
            kernel::Later<server::IPaymentManager>(wallet), kernel::Later<platform::IKeyValueStore>(store),
            std::make_unique<ContestHelpers>(GuildContestServices{
                kernel::Later<kernel::DateUtils>(clock), kernel::Later<server::IProductManager>(*catalogue),
                kernel::Later<server::IActionFactory>(actions),
                kernel::Later<park::IWarehouseReturns>(warehouse),
                kernel::Later<features::IPurchaseWarehouse>(purchases)}));
        guilds->Initialize();
        // Rank 1 in contest_dna_hunt is worth 500 points, the figure the reward popup's test
        // expects. A max_rank of 0 leaves a tier open at the top.
        remote.Reply(
            "getGuildTemplates",
            {{"contest_templates",
              {{{"_id", "contest_dna_hunt"},
                {"rewards", {{{"min_rank", 1}, {"max_rank", 1}, {"xp", 500}, {"parts_percent", 100}}}}},
               // Tiers out of order, as a template may list them.
               {{"_id", "contest_tiers"},
                {"rewards",
                 {{{"min_rank", 11}, {"max_rank", 0}, {"xp", 100}},
                  {{"min_rank", 1}, {"max_rank", 1}, {"xp", 500}},
                  {{"min_rank", 4}, {"max_rank", 10}, {"xp", 200}},
                  {{"min_rank", 2}, {"max_rank", 3}, {"xp", 300}}}}}}}});
        // The user id is the one held by `users`, which makes this member the player.
        const json lead = {{"_id", "m1"}, {"user_id", "u1"}, {"user_name", "Ana"}, {"Role", role}};
        remote.Reply("getGuild", inGuild
                                     ? json{{"_id", kGuildId}, {"name", "Rangers"}, {"guild_members", {lead}}}
                                     : json(nullptr));
        // Leaves the requests made while starting out of Sent.
        Mark();
    }
    // The static cast holds because ContestHelpers makes a GuildContestManager and nothing else.
    // Before Start `guilds` is null.
    GuildContestManager& Contests() { return static_cast<GuildContestManager&>(guilds->GetContestManager()); }
    // Requests since the last mark.
    void Mark() { baseline = remote.sent.size(); }
    // Method names in sending order; a request body without "method" makes `at` throw.
    std::vector<std::string> Sent() const {
        std::vector<std::string> methods;
        for (std::size_t i = baseline; i < remote.sent.size(); ++i) {
            methods.push_back(remote.sent[i].body.at("method"));
        }
        return methods;
    }
    // Pushes the batch manager's time on by 3 and returns the newest batch sent. If nothing new
    // went out, that is the previous batch again, and null JSON if there has been none.
    json Batch() {
        batches.TimedUpdate(3.0f, false);
        return batchService.sent.empty() ? json() : batchService.sent.back().payloads;
    }

    // The clock calls back for this value, so assigning it takes effect at the next reading.
    std::int64_t now = kNow;
    FakeServiceLocator locator;
    // Declared ahead of the batch manager, wallet and popups, which take it in their initialisers;
    // members are built in the order written here.
    kernel::MessageBus bus;
    RecordingRemote remote;
    GuildService service{remote};
    FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    RecordedStatistics statistics;
    ContestWarehouse warehouse;
    ContestPurchases purchases;
    // The contest manager's catalogue and warehouse; the returns always go to `warehouse`.
    server::IProductManager* catalogue = &warehouse;
    FakeActionFactory actions;
    platform::MemoryKeyValueStore store;
    NoNotifications notifications;
    FakeUserManager users{json{{"_id", "u1"}}};
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    PopupRequests popups{bus};
    // Declared after the services it was given, so it is destroyed before them.
    std::unique_ptr<GuildManager> guilds;
    std::size_t baseline = 0;
    // Window types of the Navigate messages published since the rig was built, oldest first.
    std::vector<std::string> windows;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

} // namespace mirelon::social::testing
