#pragma once

#include "park/land/VOTerrainTemplate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {

class IParkTemplate;
class VOPark;

// The terrain of every park cell. Coordinates are grid cells; the map covers -20 .. 491 on both
// axes, and a query outside it answers none or false.
class ITerrainManager {
public:
    // Map index = grid coordinate + Offset.
    static constexpr std::int32_t Offset = 20;
    static constexpr std::int32_t MapSize = 512;

    virtual ~ITerrainManager() = default;
    // Null before the templates have arrived.
    virtual const VOTerrainTemplate* GetBaseTerrain() const = 0;
    // Null outside the map and before a park has been set.
    virtual const ITerrainTemplate* GetTerrainAt(std::int32_t x, std::int32_t y) const = 0;
    // Does nothing outside the map. The per-kind cell sets are not touched.
    virtual void SetTerrainAt(std::int32_t x, std::int32_t y, const ITerrainTemplate* terrain) = 0;
    virtual const ITerrainTemplate* GetTemplate(const std::string& id) const = 0;
    // Builds the map of a park, own or foreign. The template may be null.
    virtual void SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) = 0;
    // Every terrain kind but the base one, in the compact byte form.
    virtual std::map<std::string, std::vector<std::uint8_t>> GetSerializedTerrainData() = 0;
    // Null before the templates have arrived.
    virtual const std::vector<VOTerrainTemplate>* GetTemplates() const = 0;
    virtual bool IsCellWater(std::int32_t x, std::int32_t y) const = 0;
    // The kinds with cells as of the last SetPark or serialisation.
    virtual std::int32_t TerrainCount() const = 0;
};

} // namespace mirelon::park
