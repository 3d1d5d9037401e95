/*
 * Measures creating MongoIds and reading EpochTimes from JSON. The id run drives its generator
 * with a hand-moved clock; the two time runs share one set of documents, the first converting
 * ready-made values and the second also parsing them from text.
 */
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/MongoIdGenerator.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using mirelon::kernel::EpochTime;
using mirelon::kernel::MongoId;
using mirelon::kernel::MongoIdGenerator;

void BM_MongoIdCreateNew(benchmark::State& state) {
    std::int64_t now = 1'600'000'000'000;
    // The clock lambda captures `now` by reference, so the increment in the loop reaches the
    // generator and each id is made at a new clock value.
    MongoIdGenerator generator([&] { return now; }, "3f9ac0de1b2c4d5e6f708192a3b4c5d6");
    for (auto _ : state) {
        MongoId id = generator.CreateNew();
        benchmark::DoNotOptimize(id);
        ++now;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MongoIdCreateNew);

// The forms a player record mixes: plain integers mostly, some strings, floats and extended objects.
std::vector<nlohmann::json> EpochTimeDocuments() {
    std::vector<nlohmann::json> documents;
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t seconds = 1'600'000'000 + i;
        // Of 1,000 documents, 500 are integers, 250 are text and 250 are `$numberLong` objects.
        switch (i % 4) {
        case 0:
        case 1:
            documents.emplace_back(seconds);
            break;
        case 2:
            documents.emplace_back(std::to_string(seconds));
            break;
        default:
            // This form holds the time multiplied by 1,000, again as text: i = 3 gives
            // "1600000003000".
            documents.push_back(nlohmann::json{{"$numberLong", std::to_string(seconds * 1000)}});
        }
    }
    return documents;
}

// The documents are built before the loop, so only the conversions are timed; one iteration makes
// 1,000 of them.
void BM_EpochTimeFromJson(benchmark::State& state) {
    const auto documents = EpochTimeDocuments();
    for (auto _ : state) {
        for (const auto& document : documents) {
            auto time = EpochTime::FromJson(document);
            benchmark::DoNotOptimize(time);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(documents.size()));
}
BENCHMARK(BM_EpochTimeFromJson);

void BM_EpochTimeFromJsonText(benchmark::State& state) {
    nlohmann::json array = EpochTimeDocuments();
    const std::string text = array.dump();
    for (auto _ : state) {
        // Parsed anew in each iteration, so the difference from BM_EpochTimeFromJson is mostly the
        // cost of the JSON parse.
        auto parsed = nlohmann::json::parse(text);
        for (const auto& document : parsed) {
            auto time = EpochTime::FromJson(document);
            benchmark::DoNotOptimize(time);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(array.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_EpochTimeFromJsonText);

} // namespace

BENCHMARK_MAIN();
