// The fixture park's objects repeated with fresh ids and cells up to a number of objects: the
// 5,000-object park of the start and local-server benchmarks. Each repeat is a park of its own:
// the animals, objects and decorations of an enclosure copied in one round belong to that
// round's copy of their enclosure, so a park scaled 16 times has 16 times the enclosures, each
// as full as the fixture's.
#pragma once

#include "localserver/LocalServer.h"
#include "localserver/ParkStore.h"
#include "localserver/ServerState.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::bench {

// An id as a record holds it: a text, a number, {"$oid": text} or {"$id": text}.
inline std::string IdText(const nlohmann::json& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_number_integer()) {
        return id.dump();
    }
    if (!id.is_object()) {
        return std::string();
    }
    for (const char* key : {"$oid", "$id"}) {
        if (const auto it = id.find(key); it != id.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return std::string();
}

inline constexpr const char* ParkObjectLists[] = {
    "Grounds", "Enclosures", "Buildings", "enclosure_decos", "enclosure_objects", "Animals", "decoration"};

inline nlohmann::json FixturePark() {
    std::ifstream in(localserver::LocalServerOptions::DefaultFixturesDir() + "/complete_park.json");
    return nlohmann::json::parse(in);
}

inline nlohmann::json BigPark(int count) {
    nlohmann::json park = FixturePark();
    std::vector<std::pair<const char*, nlohmann::json>> samples;
    int have = 0;
    for (const char* list : ParkObjectLists) {
        samples.emplace_back(list, park[list]);
        have += static_cast<int>(park[list].size());
    }
    int serial = 0;
    while (have < count) {
        std::map<std::string, std::string> enclosureCopies; // this round's, by the fixture's id
        for (auto& [list, objects] : samples) {
            for (const nlohmann::json& sample : objects) {
                if (have >= count) {
                    break;
                }
                nlohmann::json copy = sample;
                char id[32];
                std::snprintf(id, sizeof id, "%024x", 0x7000000 + serial);
                copy["_id"] = id;
                if (std::string_view(list) == "Enclosures") {
                    enclosureCopies[IdText(sample["_id"])] = id;
                } else if (const auto it = copy.find("enclosure_instance_id"); it != copy.end()) {
                    if (const auto found = enclosureCopies.find(IdText(*it));
                        found != enclosureCopies.end()) {
                        *it = found->second;
                    }
                }
                copy["cell_x"] = 40 + serial % 400;
                copy["cell_y"] = 40 + (serial / 400) % 400;
                ++serial;
                park[list].push_back(std::move(copy));
                ++have;
            }
        }
    }
    return park;
}

// The fixture park and `repeats - 1` copies of it laid beside one another in rows and columns,
// each copy the whole fixture moved by whole strides of the cells it covers: its animals, objects
// and decorations stand in their own copy of their enclosure as they do in the fixture, so every
// copied enclosure is as full and as needy as its original (the parks a grown player has, where
// BigPark scatters). Every copy lies where the client places objects (a record's cell at most
// 491, every covered cell at most 510); std::runtime_error when that many copies do not fit.
inline nlohmann::json TiledPark(int repeats) {
    constexpr int MaxRecordCell = 491;  // the client refuses a record whose cell lies beyond
    constexpr int MaxCoveredCell = 510; // the last cell of the walkability grid
    constexpr int Margin = 4;           // free cells between copies
    nlohmann::json park = FixturePark();
    localserver::ServerState state =
        localserver::ServerState::FromFixtures(localserver::LocalServerOptions::DefaultFixturesDir());
    nlohmann::json account = {{"park", park}};
    const localserver::ParkStore store(state, account);
    localserver::GridCell low{1 << 20, 1 << 20};
    localserver::GridCell high{-(1 << 20), -(1 << 20)};
    localserver::GridCell highRecord = high;
    for (const localserver::ParkObjectKind& kind : localserver::ParkObjectKinds()) {
        for (const nlohmann::json& object : park[kind.parkList]) {
            highRecord.x = std::max(highRecord.x, object.value("cell_x", 0));
            highRecord.y = std::max(highRecord.y, object.value("cell_y", 0));
            for (const localserver::GridCell& cell : store.OccupiedCells(kind, object)) {
                low = {std::min(low.x, cell.x), std::min(low.y, cell.y)};
                high = {std::max(high.x, cell.x), std::max(high.y, cell.y)};
            }
        }
    }
    const int strideX = high.x - low.x + 1 + Margin;
    const int strideY = high.y - low.y + 1 + Margin;
    const int columns = 1 + std::min(MaxRecordCell - highRecord.x, MaxCoveredCell - high.x) / strideX;
    const int rows = 1 + std::min(MaxRecordCell - highRecord.y, MaxCoveredCell - high.y) / strideY;
    if (columns * rows < repeats) {
        throw std::runtime_error("the grid holds " + std::to_string(columns * rows) +
                                 " copies of the fixture park, not " + std::to_string(repeats));
    }
    std::vector<std::pair<const char*, nlohmann::json>> samples;
    for (const char* list : ParkObjectLists) {
        samples.emplace_back(list, park[list]);
    }
    int serial = 0;
    for (int copy = 1; copy < repeats; ++copy) {
        const int dx = (copy % columns) * strideX;
        const int dy = (copy / columns) * strideY;
        std::map<std::string, std::string> enclosureCopies; // this copy's, by the fixture's id
        for (auto& [list, objects] : samples) {
            for (const nlohmann::json& sample : objects) {
                nlohmann::json moved = sample;
                char id[32];
                std::snprintf(id, sizeof id, "%024x", 0x7000000 + serial++);
                moved["_id"] = id;
                if (std::string_view(list) == "Enclosures") {
                    enclosureCopies[IdText(sample["_id"])] = id;
                } else if (const auto it = moved.find("enclosure_instance_id"); it != moved.end()) {
                    if (const auto found = enclosureCopies.find(IdText(*it));
                        found != enclosureCopies.end()) {
                        *it = found->second;
                    }
                }
                moved["cell_x"] = sample.value("cell_x", 0) + dx;
                moved["cell_y"] = sample.value("cell_y", 0) + dy;
                park[list].push_back(std::move(moved));
            }
        }
    }
    return park;
}

// The ids of the placed objects of a park record, every list's.
inline std::vector<std::string> PlacedIds(const nlohmann::json& park) {
    std::vector<std::string> ids;
    for (const char* list : ParkObjectLists) {
        for (const nlohmann::json& object : park[list]) {
            ids.push_back(IdText(object["_id"]));
        }
    }
    return ids;
}

} // namespace mirelon::bench
