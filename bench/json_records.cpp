// Parse and convert a player-record-sized reply (about 1 MB) through the record field lists.

#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench {

using mirelon::kernel::EpochTime;
using mirelon::kernel::MongoId;

enum class Currency { Default, Premium, Amber, Friend_point, Event, Fuel };

} // namespace bench

template <> struct mirelon::platform::json::EnumNames<bench::Currency> {
    static constexpr EnumMember<bench::Currency> Members[] = {
        {bench::Currency::Default, "Default"}, {bench::Currency::Premium, "Premium"},
        {bench::Currency::Amber, "Amber"},     {bench::Currency::Friend_point, "Friend_point"},
        {bench::Currency::Event, "Event"},     {bench::Currency::Fuel, "Fuel"}};
};

namespace bench {

struct Price {
    std::uint32_t price = 0;
    Currency currency = Currency::Default;
    bool discounted = false;
    template <class V> void Visit(V& v) {
        v("price", price);
        v("Currency", currency);
        v("Discounted", discounted);
    }
};

struct WarehouseProduct {
    MongoId id;
    std::string productId;
    std::int32_t amount = 0;
    std::optional<EpochTime> added;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("product_id", productId);
        v("amount", amount);
        v("added", added);
    }
};

class Action {
public:
    virtual ~Action() = default;
    std::string type;
    template <class V> void Visit(V& v) { v("type", type); }
};

class GrantBalanceAction : public Action {
public:
    Price price;
    template <class V> void Visit(V& v) {
        Action::Visit(v);
        v("price", price);
    }
};

class GrantXpAction : public Action {
public:
    double amount = 0;
    template <class V> void Visit(V& v) {
        Action::Visit(v);
        v("amount", amount);
    }
};

struct Task {
    MongoId id;
    std::string templateId;
    std::string state;
    std::vector<float> progress;
    std::vector<std::unique_ptr<Action>> actions;
    std::optional<EpochTime> end;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("template_id", templateId);
        v("state", state);
        v("progress", progress);
        v("actions", actions);
        v("end_time", end);
    }
};

struct User {
    MongoId id;
    std::int64_t paymentId = 0;
    std::string username;
    std::int32_t currentLevel = 0;
    double currentXp = 0;
    std::map<std::string, float> statistics;
    std::unordered_set<MongoId> unlockedObjects;
    std::vector<WarehouseProduct> warehouse;
    std::vector<Task> tasks;
    std::vector<EpochTime> videoAds;
    std::vector<std::string> dialoguesFinished;
    nlohmann::json settings;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("portal_game_unr", paymentId);
        v("username", username);
        v("current_level", currentLevel);
        v("current_xp", currentXp);
        v("statistics", statistics);
        v("unlocked_objects", unlockedObjects);
        v("warehouse", warehouse);
        v("Tasks", tasks);
        v("video_ads", videoAds);
        v("dialogues_finished", dialoguesFinished);
        v("settings", settings);
    }
};

} // namespace bench

template <> struct mirelon::platform::json::Polymorphic<bench::Action> {
    static const TypeRegistry<bench::Action>& Registry() {
        static const TypeRegistry<bench::Action> registry = [] {
            TypeRegistry<bench::Action> r("Action");
            r.Add<bench::GrantBalanceAction>("GrantBalanceAction").Add<bench::GrantXpAction>("GrantXpAction");
            return r;
        }();
        return registry;
    }
};

namespace {

std::string Hex24(std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(24, '0');
    for (std::size_t i = 0; i < 24 && n; ++i, n >>= 4) {
        s[23 - i] = digits[n & 15];
    }
    return s;
}

// About 1 MB: the player record of a long-played account.
const std::string& Reply() {
    static const std::string text = [] {
        nlohmann::json user;
        user["_id"] = Hex24(1);
        user["portal_game_unr"] = 123456789012;
        user["username"] = "Player";
        user["current_level"] = 57;
        user["current_xp"] = 1234567.5;
        user["settings"] = {{"music", true}, {"sound", 0.7}, {"language", "en"}};
        for (int i = 0; i < 1500; ++i) {
            user["statistics"]["buildings_built_" + std::to_string(i)] = i * 1.5;
            user["unlocked_objects"].push_back(Hex24(10'000 + i));
            user["dialogues_finished"].push_back("dialogue_" + std::to_string(i));
        }
        for (int i = 0; i < 3000; ++i) {
            user["warehouse"].push_back({{"_id", {{"$oid", Hex24(20'000 + i)}}},
                                         {"product_id", "product_" + std::to_string(i % 300)},
                                         {"amount", i % 50},
                                         {"added", 1600000000 + i}});
        }
        for (int i = 0; i < 2200; ++i) {
            nlohmann::json task = {{"_id", Hex24(30'000 + i)},
                                   {"template_id", "task_" + std::to_string(i)},
                                   {"state", i % 3 ? "active" : "redeemed"},
                                   {"progress", {0.5, 1.0, i}},
                                   {"end_time", std::to_string(1700000000 + i)}};
            task["actions"].push_back({{"type", "GrantXpAction"}, {"amount", 25 * i}});
            task["actions"].push_back(
                {{"type", "GrantBalanceAction"},
                 {"price", {{"price", i}, {"Currency", "premium"}, {"Discounted", false}}}});
            user["Tasks"].push_back(task);
        }
        for (int i = 0; i < 200; ++i) {
            user["video_ads"].push_back(1600000000 + 60 * i);
        }
        return user.dump();
    }();
    return text;
}

void BM_ParseObjectModel(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mirelon::platform::json::Parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}

void BM_ParseAndConvert(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        auto user = mirelon::platform::json::ReadText<bench::User>(text);
        benchmark::DoNotOptimize(user);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ConvertOnly(benchmark::State& state) {
    const nlohmann::json model = mirelon::platform::json::Parse(Reply());
    for (auto _ : state) {
        auto user = mirelon::platform::json::Read<bench::User>(model);
        benchmark::DoNotOptimize(user);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Reply().size()));
}

void BM_Write(benchmark::State& state) {
    const auto user = mirelon::platform::json::ReadText<bench::User>(Reply());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = mirelon::platform::json::WriteText(user);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_ParseObjectModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
