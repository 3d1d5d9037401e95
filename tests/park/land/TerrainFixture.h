/*
 * Builds a terrain map for tests from four terrain templates and a park record, with no server
 * answering. The constructor hands the templates straight to the terrain manager and describes one
 * unlocked area; SetPark then replaces the park in both the extension manager and the terrain
 * manager. A test calls SetPark before it looks at the terrain and reads the result through the
 * manager or IdAt.
 */
#pragma once

#include "kernel/services/MessageBus.h"
#include "park/ParkRig.h"
#include "park/land/ExtensionManager.h"
#include "park/land/TerrainManager.h"
#include "park/managers/ParkService.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "support/FakeGameConstants.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park::testing {

// Grass (the base, price 0 -> "base_terrain_price"), sand 3, water 5, rock 2.
inline const nlohmann::json TerrainTemplates = nlohmann::json::array({
    {{"_id", "terrain_grass"}, {"price", {{"price", 0}}}, {"is_water", false}},
    {{"_id", "terrain_sand"}, {"price", {{"price", 3}}}, {"is_water", false}},
    {{"_id", "terrain_water"}, {"price", {{"price", 5}}}, {"is_water", true}},
    {{"_id", "terrain_rock"}, {"price", {{"price", 2}}}, {"is_water", false}},
});

// A terrain map with the templates above and a park record, without a server.
struct TerrainMap {
    TerrainMap() {
        // Takes the place of the server's reply. Terrain entries of a park can only become cells
        // once the templates are known.
        terrain.OnTemplates(platform::json::Read<std::vector<VOTerrainTemplate>>(TerrainTemplates));
        // One owned area, cells (0, 20) .. (59, 59); the rest of the map stays locked.
        platform::json::Read(nlohmann::json{{"_id", "park_main"},
                                            {"extensions",
                                             {{{"_id", "extension001"},
                                               {"cell_x", 0},
                                               {"cell_y", 20},
                                               {"width", 60},
                                               {"height", 40},
                                               {"initially_unlocked", true}}}}},
                             parkTemplate);
        extensions.Initialize();
    }
    // terrain: template id -> base64 bytes, as the park record carries it.
    void SetPark(const nlohmann::json& terrainEntry = nlohmann::json::object()) {
        // A new record on each call, so entries of an earlier park cannot carry over through it.
        park = std::make_shared<VOPark>();
        platform::json::Read(nlohmann::json{{"template_id", "park_main"}, {"terrain", terrainEntry}}, *park);
        extensions.SetPark(park, &parkTemplate);
        // Without a park template the base falls to terrain_grass. The extension manager does get
        // the template, because the areas are described there.
        terrain.SetPark(park, nullptr);
    }
    std::string IdAt(std::int32_t x, std::int32_t y) const {
        const ITerrainTemplate* t = terrain.GetTerrainAt(x, y);
        return t != nullptr ? t->Id().ToString() : "none";
    }

    // The order of the members matters: service, extensions and terrain are built from members
    // declared above them.
    kernel::MessageBus bus;
    ::mirelon::testing::ParkRemote remote;
    ParkService service{remote};
    ExtensionManager extensions{bus};
    ::mirelon::testing::FakeGameConstants constants;
    TerrainManager terrain{bus, service, kernel::Later<IExtensionManager>(extensions), &constants};
    VOParkTemplate parkTemplate;
    std::shared_ptr<VOPark> park;
};

} // namespace mirelon::park::testing
