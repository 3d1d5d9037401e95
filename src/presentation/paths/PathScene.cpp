/*
 * Registers what PathRenderComponent looks up when it draws: sixteen tile templates and a material
 * for each named surface. A tile is 4 by 4 units, made of a centre box and up to four arms chosen
 * by the bits of its type.
 */
#include "presentation/paths/PathScene.h"

#include "platform/assets/Asset.h"
#include "platform/json/EnumNames.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/paths/PathRenderComponent.h"

#include <string>

namespace mirelon::presentation {

namespace {

constexpr float Thickness = 0.02f;
constexpr platform::Rgba PathColour{0.55f, 0.5f, 0.42f, 1.0f};

// A flat box over the tile-local rectangle (x, y, width, height).
void AddBox(platform::SceneObject& object, float x, float y, float width, float height) {
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    // Raised by half the thickness so that the box rests on height 0. The rectangle (1, 1, 2, 2)
    // gets its centre at (2, 0.01, 2).
    renderer.SetCenter({x + width / 2.0f, Thickness / 2.0f, y + height / 2.0f});
    renderer.SetSize({width, Thickness, height});
    renderer.SetColour(PathColour);
}

// Each bit of type adds one arm to the centre. Type 5 is 1 + 4, so left and right join the centre
// into a strip from x 0 to 4; type 0 has the centre alone.
void TileTemplate(platform::SceneObject& root, std::int32_t type) {
    AddBox(root, 1, 1, 2, 2);
    platform::SceneGraph& graph = root.Graph();
    const struct {
        std::int32_t bit;
        const char* name;
        float x, y, width, height;
    } arms[] = {
        {1, "left", 0, 1, 1, 2}, {2, "down", 1, 0, 2, 1}, {4, "right", 3, 1, 1, 2}, {8, "up", 1, 3, 2, 1}};
    for (const auto& arm : arms) {
        if ((type & arm.bit) != 0) {
            AddBox(graph.CreateObject(arm.name, &root), arm.x, arm.y, arm.width, arm.height);
        }
    }
}

} // namespace

PathRenderComponent& AddPathRenderer(platform::SceneGraph& graph, platform::SceneObject& park) {
    auto& renderer = graph.CreateObject("Paths", &park).AddComponent<PathRenderComponent>();
    for (std::int32_t type = 0; type < 16; ++type) {
        const std::string name = "path_tile_" + std::to_string(type);
        // type is captured by value because the builder may run after the loop variable is gone.
        graph.RegisterTemplate(name, [type](platform::SceneObject& root) { TileTemplate(root, type); });
        // The cast needs the values of PathTileType to be the same bit masks that TileTemplate
        // reads.
        renderer.PathPrefabs.push_back({static_cast<park::PathTileType>(type), name});
    }
    for (const auto& member : platform::json::EnumNames<park::PathGroundType>::Members) {
        const std::string name = std::string("path_").append(member.name);
        renderer.PathMaterials.push_back(
            {member.value, std::make_shared<platform::Material>(name, "path", name + ".png")});
    }
    return renderer;
}

} // namespace mirelon::presentation
