#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

// How the ground renderer draws one ground material.
struct GroundDefinition {
    // Both the texture name and the key of the material entry.
    std::string MaterialId;
    // The texture of the border atlas; may be empty.
    std::string TransitionMaterialId;
    std::uint8_t GroupId = 0;
    float Margin = 0;
    // The height of the material's surface.
    float YOffset = 0;
    std::optional<float> MinAlpha;
    std::optional<float> MaxAlpha;
    // HTML colour texts.
    std::optional<std::string> ColorFrom;
    std::optional<std::string> ColorTo;
    std::string State;
    float TilingX = 0;
    float TilingY = 0;
    friend bool operator==(const GroundDefinition&, const GroundDefinition&) = default;
};

// The ground definition of one terrain template, from the "terrains" manifest.
struct TerrainDefinition : GroundDefinition {
    std::string TemplateId;
};

// One kind of terrain a park cell can have.
class ITerrainTemplate {
public:
    virtual ~ITerrainTemplate() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual const server::VOPrice& Price() const = 0;
    virtual const std::vector<std::string>& BaseForPark() const = 0;
    // Empty: offered in every park.
    virtual const std::vector<std::string>& AvailableParks() const = 0;
    virtual bool IsWater() const = 0;
    // Null until the manifest's definition is attached.
    virtual const park::TerrainDefinition* TerrainDefinition() const = 0;
};

// A terrain template as the server sends it ("getTerrain").
class VOTerrainTemplate : public ITerrainTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("price", _price);
        v("base_for_park", _baseForPark);
        v("available_in_park", _availableParks);
        v("is_water", _isWater);
    }

    const kernel::MongoId& Id() const override { return _id; }
    void Id(kernel::MongoId value) { _id = std::move(value); }
    // The price of one 2 x 2 block in the terrain editor.
    const server::VOPrice& Price() const override { return _price; }
    void Price(server::VOPrice value) { _price = value; }
    const std::vector<std::string>& BaseForPark() const override { return _baseForPark; }
    void BaseForPark(std::vector<std::string> value) { _baseForPark = std::move(value); }
    const std::vector<std::string>& AvailableParks() const override { return _availableParks; }
    bool IsWater() const override { return _isWater; }
    void IsWater(bool value) { _isWater = value; }
    const park::TerrainDefinition* TerrainDefinition() const override {
        return _definition ? &*_definition : nullptr;
    }
    void TerrainDefinition(std::optional<park::TerrainDefinition> value) { _definition = std::move(value); }
    std::string Icon() const { return "icon_" + std::string(_id.Value().value_or("")); }

private:
    kernel::MongoId _id;
    server::VOPrice _price;
    std::vector<std::string> _baseForPark;
    std::vector<std::string> _availableParks;
    bool _isWater = false;
    std::optional<park::TerrainDefinition> _definition;
};

} // namespace mirelon::park
