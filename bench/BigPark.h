// The fixture park's objects repeated with fresh ids and cells up to a number of objects: the
// 5,000-object park of the start and local-server benchmarks. Each repeat is a park of its own:
// the animals, objects and decorations of an enclosure copied in one round belong to that
// round's copy of their enclosure, so a park scaled 16 times has 16 times the enclosures, each
// as full as the fixture's.
#pragma once

#include "localserver/LocalServer.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::bench {

// An id as a record holds it: a text, a number, or {"$oid": text}.
inline std::string IdText(const nlohmann::json& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_number_integer()) {
        return id.dump();
    }
    return id.is_object() && id.contains("$oid") && id["$oid"].is_string() ? id["$oid"].get<std::string>()
                                                                           : std::string();
}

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

} // namespace mirelon::bench
