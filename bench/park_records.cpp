// Parse a 5,000-object park reply into park records, beside simdjson's DOM parse of the same bytes.

#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "platform/json/Reader.h"
#include "server/transport/StandardJsonConverter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>

namespace {

// Measures how fast a large park reply becomes park records, with a plain simdjson DOM parse as
// the yardstick. ParkReply generates the JSON from Base objects, and Reply keeps one copy of the
// text, so all three benchmarks read the same bytes. Two of them build a VOPark, through the JSON
// converter or through ReadText; the third stops at the DOM. Each reports bytes per second over
// the same text size, so the rows compare directly.
nlohmann::json Base(int i, int x, int y) {
    // Even objects carry a plain string id and odd ones an $oid wrapper, so the reader meets both
    // forms. The hex base is printed in decimal: i = 0 gives "1593835520".
    nlohmann::json o = {{"_id", i % 2 == 0 ? nlohmann::json(std::to_string(0x5f000000 + i))
                                           : nlohmann::json{{"$oid", std::to_string(0x5f000000 + i)}}},
                        {"cell_x", x},
                        {"cell_y", y},
                        {"Rotation", (i % 4) * 90},
                        {"flipped", i % 2 == 1},
                        {"upgrade_stage", i % 3},
                        {"Upgrades", nlohmann::json::array()}};
    // Multiples of ten are also case 0 of the switch in ParkReply, so only path tiles carry a
    // finished upgrade, 500 of them in 5,000 objects.
    if (i % 10 == 0) {
        o["Upgrades"].push_back(
            {{"upgrade_id", "upgrade_1"}, {"completion_time", 1798000000 + i}, {"Finished", true}});
    }
    return o;
}

// Roughly the mix of a grown park: many path tiles and decorations, fewer of the rest.
std::string ParkReply(int objects) {
    nlohmann::json park = {{"type", "main"},
                           {"template_id", {{"$oid", "park_main"}}},
                           {"last_sim_update", 1798000000},
                           {"last_sim_tick", 10},
                           {"pending_waste", 3.5},
                           {"terrain", {{"terrain_grass", std::string(4096, 'A')}}}};
    // Every list exists even when nothing is added to it; enclosure_decos stays an empty array in
    // the reply.
    for (const char* key : {"Grounds", "decoration", "Buildings", "Enclosures", "enclosure_decos",
                            "enclosure_objects", "Animals"}) {
        park[key] = nlohmann::json::array();
    }
    for (int i = 0; i < objects; ++i) {
        // Fills rows of 500, so no two objects share a cell: i = 1234 lands at x = 234, y = 2.
        const int x = i % 500;
        const int y = i / 500;
        nlohmann::json o = Base(i, x, y);
        // Each run of ten gives three path tiles, three decorations and one of each other kind;
        // for 5,000 objects that is 1,500, 1,500 and four times 500.
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            o["ground_id"] = "ground_path_sand";
            park["Grounds"].push_back(o);
            break;
        case 3:
        case 4:
        case 5:
            o["decoration_id"] = "deco_tree_palm";
            // The LL suffix matters, as the product is far beyond 32 bits: i = 3 gives
            // 1798000003000. Times come in several JSON shapes: a wrapped string here, a bare
            // string in food_time, a fraction in breeding_cooldown.
            o["water_time"] = {{"$numberLong", std::to_string((1798000000LL + i) * 1000)}};
            park["decoration"].push_back(o);
            break;
        case 6:
            o["building_id"] = "building_store";
            o["store_info"] = {{"money", i}, {"money_cap", 5000}};
            o["connected_to_entrance"] = true;
            park["Buildings"].push_back(o);
            break;
        case 7:
            o["enclosure_id"] = "enclosure_grass";
            o["cells"] = "63646060630300";
            o["food_time"] = std::to_string(1798000000 + i);
            park["Enclosures"].push_back(o);
            break;
        case 8:
            o["enclosure_object_id"] = "enclosure_object_water";
            o["enclosure_instance_id"] = "5f000007";
            o["Charges"] = 3;
            park["enclosure_objects"].push_back(o);
            break;
        default:
            o["animal_id"] = "animal_trex";
            o["enclosure_instance_id"] = "5f000007";
            o["level"] = 4;
            o["gender"] = "female";
            o["breeding_cooldown"] = 1798000000.5 + i;
            park["Animals"].push_back(o);
            break;
        }
    }
    return park.dump();
}

const std::string& Reply() {
    static const std::string text = ParkReply(5000);
    return text;
}

// As the game reads a reply: the JSON service, whose parser keeps its buffers between replies.
void BM_ParkReplyIntoRecords(benchmark::State& state) {
    const std::string& text = Reply();
    const mirelon::server::StandardJsonConverter converter;
    for (auto _ : state) {
        // The record lives for one pass, so the timing covers destroying it as well as building
        // it.
        auto park = converter.DeserializeObject<mirelon::park::VOPark>(text);
        if (!park) {
            state.SkipWithError("the reply was not read");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(park);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParkReplyIntoRecords)->Unit(benchmark::kMillisecond);

// A stored text read on its own, with the parser ReadText keeps for the thread.
void BM_ParkTextIntoRecords(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        mirelon::park::VOPark park = mirelon::platform::json::ReadText<mirelon::park::VOPark>(text);
        benchmark::DoNotOptimize(park);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParkTextIntoRecords)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomOfTheSameBytes(benchmark::State& state) {
    const std::string& text = Reply();
    simdjson::dom::parser parser;
    // simdjson may read a little past the end of its input, so the text is copied once into a
    // padded buffer, outside the timed loop.
    const simdjson::padded_string padded(text);
    for (auto _ : state) {
        // The element points into the parser's own buffers, so it is valid only until the next
        // parse and while the parser lives.
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the reply");
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonDomOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
