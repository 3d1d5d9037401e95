/*
 * Supplies a small hand-made server state and a builder for placement commands, shared by tests of
 * the stores. The documents refer to each other by id, from park to template, from object to
 * prototype and from stack to product, so an id changed in one place must be changed in the
 * others. Tests count on the exact cells, prices and amounts.
 */
#pragma once

#include "localserver/ServerState.h"

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver::store_fixtures {

using nlohmann::json;

constexpr const char* Enclosure = "e00000000000000000000001";
constexpr const char* Trough = "o00000000000000000000001";
constexpr const char* Tile = "0123456789abcdef01234567";
inline const std::string Device(128, 'A');
inline const std::string OtherDevice(128, 'B');

// A 20 x 20 open park with a 4 x 4 enclosure at (10, 10) holding a trough.
inline ServerState Fixtures() {
    // Built anew for each caller, who may alter the copy freely.
    ServerState state;
    state.documents["game_prototypes"] = {{"parks",
                                           {{{"_id", "park_test"},
                                             {"extensions",
                                              {{{"_id", "ext_a"},
                                                {"cell_x", 0},
                                                {"cell_y", 0},
                                                {"width", 20},
                                                {"height", 20},
                                                {"initially_unlocked", true}}}}}}},
                                          {"grounds", {{{"_id", "ground_path"}}}},
                                          {"enclosures", {{{"_id", "enclosure_small"}}}},
                                          {"enclosure_objects", {{{"_id", "eo_trough"}}}}};
    state.documents["complete_park"] = {
        {"template_id", "park_test"},
        {"unlocked_extensions", json::array()},
        {"Enclosures",
         {{{"_id", Enclosure}, {"cell_x", 10}, {"cell_y", 10}, {"enclosure_id", "enclosure_small"}}}},
        {"enclosure_objects",
         {{{"_id", Trough},
           {"cell_x", 11},
           {"cell_y", 11},
           {"enclosure_instance_id", Enclosure},
           {"enclosure_object_id", "eo_trough"}}}}};
    // The enclosure covers cells 10 to 13 both ways, so the trough at (11, 11) lies inside and (2,
    // 2) is free for a tile.
    state.documents["footprints"] = {{"enclosure_small", {{"width", 4}, {"height", 4}}}};
    state.documents["products"] = json::array({{{"_id", "product_ground_path"},
                                                {"shop_info", {{"sell_price", 7}}},
                                                {"construction_info", {{"object_id", "ground_path"}}}}});
    // Three path tiles and one trough are in stock for placing or selling.
    state.documents["player"] = {
        {"_id", "p1"},
        {"balance", {{"balance_default", 100}}},
        {"warehouse",
         {{{"_id", "w-path"}, {"product_id", "product_ground_path"}, {"count", 3}},
          {{"_id", "w-trough"}, {"product_id", "product_eo_trough"}, {"count", 1}}}}};
    return state;
}

// Only what the tests vary is a parameter. The id is sent as forced_id, so a test knows the new
// object's id beforehand and can look it up or remove it later.
inline json Place(const std::string& command, const std::string& prototype, int x, int y,
                  const std::string& stack, const std::string& id) {
    return {{"command_name", command},
            {"prototype_id", prototype},
            {"cell_x", x},
            {"cell_y", y},
            {"cell_z", 0},
            {"scale", 1},
            {"rotation", 0},
            {"forced_id", id},
            {"construction_id", nullptr},
            {"user_product_id", stack},
            {"client_time", 1800000000}};
}

} // namespace mirelon::localserver::store_fixtures
