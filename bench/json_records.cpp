// Server replies read into records through their field lists: a player record (about 1 MB) and a
// park of 5,000 building-like records (about 2 MB), each beside simdjson's own DOM parse of the same
// bytes in the same run, and the heap high-water mark and allocation count of one read.
// The alternated runs take the two in turns, so that a shared machine's swings reach both alike.

#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "server/transport/JsonRpcResponse.h"
#include "server/transport/StandardJsonConverter.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <simdjson.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench {

using mirelon::kernel::EpochTime;
using mirelon::kernel::MongoId;

// EnumNames below pairs these enumerators with their text. Nothing ties the two lists together at
// compile time, so a new enumerator needs its pair added there as well.
enum class Currency { Default, Premium, Amber, Friend_point, Event, Fuel };
enum class BuildingState { Idle, Producing, Ready, Upgrading };

} // namespace bench

// Stands between the two halves of namespace bench because a specialisation must be declared in a
// namespace enclosing the template's own. It must also come before the first instantiation that
// needs it, such as reading a Price.
template <> struct mirelon::platform::json::EnumNames<bench::Currency> {
    static constexpr EnumMember<bench::Currency> Members[] = {
        {bench::Currency::Default, "Default"}, {bench::Currency::Premium, "Premium"},
        {bench::Currency::Amber, "Amber"},     {bench::Currency::Friend_point, "Friend_point"},
        {bench::Currency::Event, "Event"},     {bench::Currency::Fuel, "Fuel"}};
};

template <> struct mirelon::platform::json::EnumNames<bench::BuildingState> {
    static constexpr EnumMember<bench::BuildingState> Members[] = {
        {bench::BuildingState::Idle, "Idle"},
        {bench::BuildingState::Producing, "Producing"},
        {bench::BuildingState::Ready, "Ready"},
        {bench::BuildingState::Upgrading, "Upgrading"}};
};

namespace bench {

struct Price {
    std::uint32_t price = 0;
    Currency currency = Currency::Default;
    bool discounted = false;
    // The visitor is a template parameter so that one field list serves both reading and writing:
    // BM_Write sends the same records back to text. The keys must match those Reply writes,
    // capitals included.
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
    // Task owns its actions through unique_ptr<Action>, so deleting a derived action through the
    // base needs this to be virtual.
    virtual ~Action() = default;
    std::string type;
    // A member template cannot be virtual, so calling Visit on an Action reaches only `type`. The
    // registry in Polymorphic<Action> supplies the concrete class whose own Visit lists the rest.
    template <class V> void Visit(V& v) { v("type", type); }
};

class GrantBalanceAction : public Action {
public:
    Price price;
    // Hides the base's Visit, so it has to call it explicitly; without that call `type` would drop
    // out of the field list.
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
    // The unique_ptr elements make a Task movable but not copyable, and the same then holds for
    // User, which stores Tasks by value.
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
    // Needs 64 bits: Reply writes 123456789012 here, beyond the range of a 32-bit integer.
    std::int64_t paymentId = 0;
    std::string username;
    std::int32_t currentLevel = 0;
    double currentXp = 0;
    std::map<std::string, float> statistics;
    // A set, so a repeated id would be kept once. The 1,500 ids that Reply writes are all
    // different.
    std::unordered_set<MongoId> unlockedObjects;
    std::vector<WarehouseProduct> warehouse;
    std::vector<Task> tasks;
    std::vector<EpochTime> videoAds;
    std::vector<std::string> dialoguesFinished;
    // Kept as an object model rather than a record, so its members need no field list here.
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

struct Position {
    std::int32_t x = 0;
    std::int32_t y = 0;
    template <class V> void Visit(V& v) {
        v("x", x);
        v("y", y);
    }
};

struct Production {
    std::string productId;
    std::int32_t amount = 0;
    std::optional<EpochTime> readyAt;
    template <class V> void Visit(V& v) {
        v("product_id", productId);
        v("amount", amount);
        v("ready_at", readyAt);
    }
};

// Mixes ids, text, a nested record, an enum, an optional time, numbers and two arrays, so that one
// park read passes through many kinds of field.
struct Building {
    MongoId id;
    std::string templateId;
    Position position;
    std::int32_t rotation = 0;
    BuildingState state = BuildingState::Idle;
    std::int32_t level = 0;
    std::optional<EpochTime> built;
    std::vector<Production> production;
    std::vector<std::int32_t> cells;
    bool flipped = false;
    double happiness = 0;
    std::string name;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("template_id", templateId);
        v("position", position);
        v("rotation", rotation);
        v("state", state);
        v("level", level);
        v("built", built);
        v("production", production);
        v("cells", cells);
        v("flipped", flipped);
        v("happiness", happiness);
        v("name", name);
    }
};

struct Park {
    MongoId id;
    std::string name;
    std::vector<Building> buildings;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("name", name);
        v("buildings", buildings);
    }
};

} // namespace bench

// Tells the reader which class to create for an element of a vector of Action pointers. A new
// action class must be added here under the exact text its `type` carries in the reply.
template <> struct mirelon::platform::json::Polymorphic<bench::Action> {
    static const TypeRegistry<bench::Action>& Registry() {
        // Built once, on the first call, and shared from then on, so later reads do not pay for
        // the registrations.
        static const TypeRegistry<bench::Action> registry = [] {
            TypeRegistry<bench::Action> r("Action");
            r.Add<bench::GrantBalanceAction>("GrantBalanceAction").Add<bench::GrantXpAction>("GrantXpAction");
            return r;
        }();
        return registry;
    }
};

// Live heap bytes, for the high-water mark of one read.
namespace heap {
// Counted only while a read is measured, so that the timed runs pay nothing for it.
std::atomic<bool> tracking{false};
// These counters have constant initialisers, so they are ready before dynamic initialisation
// starts. That matters because operator new already runs while other static objects are being
// built.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> allocations{0};

// Counts the usable size of the block, not the size asked for, because Release gets only the
// pointer and must be able to subtract the same amount.
void Add(void* p) {
    allocations.fetch_add(1);
    // fetch_add returns the value before the addition, so the size is added once more: with 100
    // bytes live and a block of 32, `now` is 132.
    const std::size_t now = live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t seen = peak.load();
    // Raises the peak only if it is still lower. A failed exchange reloads `seen`, so the loop
    // also ends when another thread has stored a higher peak.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
// Takes memory from malloc because the operators new below call this function; a `new` in here or
// in Add would call itself again.
void* Allocate(std::size_t n) {
    // malloc(0) may return null, which the throwing operator new would take for a failure, so an
    // empty request asks for one byte.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr && tracking.load(std::memory_order_relaxed)) {
        Add(p);
    }
    return p;
}
void Release(void* p) {
    if (p != nullptr) {
        // The size has to be read before the block is freed, as the pointer means nothing to
        // malloc_usable_size afterwards.
        if (tracking.load(std::memory_order_relaxed)) {
            live.fetch_sub(malloc_usable_size(p));
        }
        std::free(p);
    }
}
} // namespace heap

namespace {

// Writes n as hex digits from the right into 24 zeros, stopping once n runs out: 10,000 is 0x2710,
// so the text ends in 2710 after twenty zeros.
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
    // Built on the first call and returned by reference afterwards. The benchmarks call it before
    // their timed loops, so building the text is not part of the measured time.
    static const std::string text = [] {
        nlohmann::json user;
        user["_id"] = Hex24(1);
        user["portal_game_unr"] = 123456789012;
        user["username"] = "Player";
        user["current_level"] = 57;
        user["current_xp"] = 1234567.5;
        user["settings"] = {{"music", true}, {"sound", 0.7}, {"language", "en"}};
        // The members start as null: indexing by a key turns `statistics` into an object, and
        // push_back turns the other two into arrays.
        for (int i = 0; i < 1500; ++i) {
            user["statistics"]["buildings_built_" + std::to_string(i)] = i * 1.5;
            user["unlocked_objects"].push_back(Hex24(10'000 + i));
            user["dialogues_finished"].push_back("dialogue_" + std::to_string(i));
        }
        // Ids here are wrapped in an `$oid` object while those of the tasks are bare text, so one
        // reply exercises both forms. The 3,000 entries share 300 product ids, ten entries to
        // each.
        for (int i = 0; i < 3000; ++i) {
            user["warehouse"].push_back({{"_id", {{"$oid", Hex24(20'000 + i)}}},
                                         {"product_id", "product_" + std::to_string(i % 300)},
                                         {"amount", i % 50},
                                         {"added", 1600000000 + i}});
        }
        // The progress array mixes fractions with an integer, and end_time is seconds written as
        // text, whereas the warehouse's `added` is a plain number.
        for (int i = 0; i < 2200; ++i) {
            nlohmann::json task = {{"_id", Hex24(30'000 + i)},
                                   {"template_id", "task_" + std::to_string(i)},
                                   {"state", i % 3 ? "active" : "redeemed"},
                                   {"progress", {0.5, 1.0, i}},
                                   {"end_time", std::to_string(1700000000 + i)}};
            // nlohmann::json keeps object keys sorted, so in the dumped text `amount` and `price`
            // come before `type`. The reader therefore meets an action's data before the name that
            // selects its class.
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

// About 2 MB: the park reply of a full park, 5,000 building-like records in the reply envelope.
const std::string& ParkReply() {
    // The building values follow from the index, so each run reads the same bytes. For i = 11, x
    // is 407 % 400 - 200 = -193, the rotation is 270 and the state is "upgrading".
    static const std::string text = [] {
        static constexpr const char* states[] = {"idle", "producing", "ready", "upgrading"};
        nlohmann::json park;
        park["_id"] = {{"$oid", Hex24(7)}};
        park["name"] = "Cretaceous Gardens";
        for (int i = 0; i < 5000; ++i) {
            nlohmann::json b = {{"_id", {{"$oid", Hex24(100'000 + i)}}},
                                {"template_id", "building_template_" + std::to_string(i % 250)},
                                {"position", {{"x", (i * 37) % 400 - 200}, {"y", (i * 91) % 400 - 200}}},
                                {"rotation", (i % 4) * 90},
                                {"state", states[i % 4]},
                                {"level", 1 + i % 10},
                                {"built", 1650000000 + i},
                                {"flipped", i % 2 == 0},
                                {"happiness", 0.25 * (i % 17)},
                                {"name", "Enclosure of the herd number " + std::to_string(i)}};
            for (int p = 0; p < 2; ++p) {
                b["production"].push_back({{"product_id", "product_" + std::to_string((i + p) % 300)},
                                           {"amount", (i + p) % 50},
                                           {"ready_at", 1700000000 + i * 10 + p}});
            }
            // Sixteen numbers are set apart for each building and twelve used, so cells never
            // repeat between buildings: building 2 has 32 to 43 and building 3 starts at 48.
            for (int c = 0; c < 12; ++c) {
                b["cells"].push_back(i * 16 + c);
            }
            park["buildings"].push_back(std::move(b));
        }
        // The park must sit under `result`, the part that BM_ReplyToRecords checks after the read.
        return nlohmann::json{{"jsonrpc", "2.0"}, {"id", "1"}, {"result", park}}.dump();
    }();
    return text;
}

// Wraps the finished text of Reply by joining strings, so the enveloped and the bare benchmarks
// work on the same player bytes.
const std::string& PlayerReply() {
    static const std::string text = R"({"jsonrpc":"2.0","id":"1","result":)" + Reply() + "}";
    return text;
}

// Times whole replies read into JsonRpcResponse<T>, then measures the heap in separate reads after
// the loop, so that counting allocations does not slow the timed ones.
template <class T> void BM_ReplyToRecords(benchmark::State& state, const std::string& (*reply)()) {
    const std::string& text = reply();
    const mirelon::server::StandardJsonConverter converter;
    for (auto _ : state) {
        auto response = converter.DeserializeObject<mirelon::server::JsonRpcResponse<T>>(text);
        // Two things can be absent: the response as a whole, or the value inside its result.
        // Either one marks the run as failed, so no time is reported for a reply that was not
        // read.
        if (!response || !response->result.value) {
            state.SkipWithError("the reply was not read");
        }
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // One more read with the converter's parser kept from the runs above (as the game keeps it),
    // and one with a new converter: the heap high-water mark of the read over the text size.
    const auto measure = [&](const mirelon::server::StandardJsonConverter& with) {
        // The counters are cleared before tracking is switched on, so they start from zero and
        // cover this one read. A peak of 3 MB for a 1 MB text comes out as 3.0.
        heap::live.store(0);
        heap::peak.store(0);
        heap::allocations.store(0);
        heap::tracking.store(true);
        {
            // The response is destroyed at the end of this block, still under tracking; the peak
            // keeps its maximum although the live count falls again.
            const auto response = with.DeserializeObject<mirelon::server::JsonRpcResponse<T>>(text);
            benchmark::DoNotOptimize(response);
        }
        heap::tracking.store(false);
        return static_cast<double>(heap::peak.load()) / static_cast<double>(text.size());
    };
    state.counters["heap_peak_per_text_byte"] = measure(converter);
    // Must be taken before the next call of measure, which clears the allocation count. The figure
    // thus belongs to the read with the kept parser.
    state.counters["allocations_per_read"] = static_cast<double>(heap::allocations.load());
    const mirelon::server::StandardJsonConverter fresh;
    state.counters["heap_peak_per_text_byte_cold"] = measure(fresh);
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}

// One simdjson parse, then one read into records of the same text, each iteration: the median of
// the records' time over simdjson's, pair by pair.
template <class T> void BM_AlternatedWithSimdjson(benchmark::State& state, const std::string& (*reply)()) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = reply();
    const mirelon::server::StandardJsonConverter converter;
    // Lives outside the loop so that its buffers are reused between iterations. `root` refers to
    // memory owned by this parser and is valid only until the next parse.
    simdjson::dom::parser parser;
    std::vector<double> ratios;
    std::vector<double> records;
    std::vector<double> dom;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the reply");
        }
        benchmark::DoNotOptimize(root);
        const Clock::time_point parsed = Clock::now();
        {
            // The block ends before the clock is read again, so the records' time includes freeing
            // them. The DOM stays in its parser and has no such cost inside the pair.
            auto response = converter.DeserializeObject<mirelon::server::JsonRpcResponse<T>>(text);
            if (!response || !response->result.value) {
                state.SkipWithError("the reply was not read");
            }
            benchmark::DoNotOptimize(response);
        }
        const Clock::time_point read = Clock::now();
        const double domTime = std::chrono::duration<double, std::milli>(parsed - start).count();
        const double recordsTime = std::chrono::duration<double, std::milli>(read - parsed).count();
        dom.push_back(domTime);
        records.push_back(recordsTime);
        // Formed inside the loop, while the two times still belong to the same iteration: 6 ms of
        // records over 2 ms of simdjson gives 3.0.
        ratios.push_back(recordsTime / domTime);
    }
    // Reorders the vector it is given, which is harmless once the ratios exist. For an even count
    // it takes the upper middle value, so 1, 2, 3, 4 gives 3; with no samples it gives 0.
    const auto median = [](std::vector<double>& v) {
        if (v.empty()) {
            return 0.0;
        }
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The median of the ratios, which need not equal the quotient of the two medians reported
    // after it.
    state.counters["records_over_simdjson"] = median(ratios);
    state.counters["records_ms"] = median(records);
    state.counters["simdjson_ms"] = median(dom);
}

// A plain function per record type gives BENCHMARK_CAPTURE a readable name to report instead of a
// template's.
void BM_ParkAlternatedWithSimdjson(benchmark::State& state, const std::string& (*reply)()) {
    BM_AlternatedWithSimdjson<bench::Park>(state, reply);
}

void BM_PlayerAlternatedWithSimdjson(benchmark::State& state, const std::string& (*reply)()) {
    BM_AlternatedWithSimdjson<bench::User>(state, reply);
}

void BM_ParkReplyToRecords(benchmark::State& state, const std::string& (*reply)()) {
    BM_ReplyToRecords<bench::Park>(state, reply);
}

void BM_PlayerReplyToRecords(benchmark::State& state, const std::string& (*reply)()) {
    BM_ReplyToRecords<bench::User>(state, reply);
}

// The baseline for the reads into records: the same text and a reused parser, but no records
// filled.
void BM_SimdjsonDom(benchmark::State& state, const std::string& (*reply)()) {
    const std::string& text = reply();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the reply");
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Builds only the object model from the bare player text, with no envelope and no records.
void BM_ParseObjectModel(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mirelon::platform::json::Parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}

// Goes from text to User in a single call, for comparison with BM_ParseObjectModel and
// BM_ConvertOnly on the same player.
void BM_ParseAndConvert(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        auto user = mirelon::platform::json::ReadText<bench::User>(text);
        benchmark::DoNotOptimize(user);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The text is parsed once before the loop, so only filling the User from the model is timed. The
// byte rate still refers to the source text, which keeps it comparable with the other player runs.
void BM_ConvertOnly(benchmark::State& state) {
    const nlohmann::json model = mirelon::platform::json::Parse(Reply());
    for (auto _ : state) {
        auto user = mirelon::platform::json::Read<bench::User>(model);
        benchmark::DoNotOptimize(user);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Reply().size()));
}

// Sums the size of the text actually written, since the writer's output need not be as long as
// Reply's.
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

// The function itself is passed, not its result, so a reply is built when its benchmark first runs
// and not during static initialisation.
BENCHMARK_CAPTURE(BM_SimdjsonDom, park, ParkReply)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParkReplyToRecords, park, ParkReply)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimdjsonDom, player, PlayerReply)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayerReplyToRecords, player, PlayerReply)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParkAlternatedWithSimdjson, park, ParkReply)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayerAlternatedWithSimdjson, player, PlayerReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseObjectModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Replaces the global operator for the whole program, so allocations made through `new` inside the
// libraries are counted too. Memory taken directly from malloc does not pass through here.
void* operator new(std::size_t n) {
    if (void* p = heap::Allocate(n)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
// The nothrow forms hand a null back to the caller, where the plain form throws bad_alloc.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return heap::Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return heap::Allocate(n);
}
// The delete forms have to be replaced together with the new forms: blocks come from malloc and
// must go back through free.
void operator delete(void* p) noexcept {
    heap::Release(p);
}
void operator delete[](void* p) noexcept {
    heap::Release(p);
}
// The size passed by the compiler is ignored, because Release asks the allocator for the usable
// size that Add counted.
void operator delete(void* p, std::size_t) noexcept {
    heap::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    heap::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    heap::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    heap::Release(p);
}
