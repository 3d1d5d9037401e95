// The fixture park's objects repeated with fresh ids and cells up to a number of objects: the
// 5,000-object park of the start and local-server benchmarks.
#pragma once

#include "localserver/LocalServer.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace mirelon::bench {

inline nlohmann::json BigPark(int count) {
    std::ifstream in(localserver::LocalServerOptions::DefaultFixturesDir() + "/complete_park.json");
    nlohmann::json park = nlohmann::json::parse(in);
    const char* lists[] = {"Grounds",           "Enclosures", "Buildings", "enclosure_decos",
                           "enclosure_objects", "Animals",    "decoration"};
    std::vector<std::pair<const char*, nlohmann::json>> samples;
    int have = 0;
    for (const char* list : lists) {
        samples.emplace_back(list, park[list]);
        have += static_cast<int>(park[list].size());
    }
    int serial = 0;
    while (have < count) {
        for (auto& [list, objects] : samples) {
            for (const nlohmann::json& sample : objects) {
                if (have >= count) {
                    break;
                }
                nlohmann::json copy = sample;
                char id[32];
                std::snprintf(id, sizeof id, "%024x", 0x7000000 + serial);
                copy["_id"] = id;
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

} // namespace mirelon::bench
