#include "presentation/ParkScene.h"

#include "platform/scene/AsyncInstantiation.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ParkRenderComponent.h"
#include "presentation/paths/PathScene.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IRenderModule.h"
#include "world/factories/GameObjectDefinition.h"

#include <array>

namespace mirelon::presentation {
namespace {

constexpr std::array<const char*, 8> FenceTypes{"grass", "forest_steppe", "tropical", "sand",
                                                "fire",  "forest",        "ice",      "water"};

void BaseObject(platform::SceneObject& root) {
    root.AddComponent<world::GameEntityComponent>();
    root.AddComponent<platform::MeshRenderer>();
}

} // namespace

platform::Rgba FootprintColour(const world::GameEntity& entity) {
    const world::IRenderModule* renderer = entity.Renderer();
    const std::string layer = renderer ? renderer->Layer() : std::string();
    if (layer == "Path") {
        return {0.72f, 0.68f, 0.6f, 1.0f};
    }
    if (layer == "Agent") {
        return {0.85f, 0.15f, 0.2f, 1.0f};
    }
    const auto* definition = entity.GetModule<world::GameObjectDefinition>();
    const std::string type = definition ? definition->Type : std::string();
    if (type == "enclosure") {
        return {0.55f, 0.42f, 0.25f, 0.55f};
    }
    if (type == "animal") {
        return {0.95f, 0.55f, 0.1f, 1.0f};
    }
    if (type == "building" || type == "shop" || type == "ticketoffice") {
        return {0.2f, 0.4f, 0.85f, 1.0f};
    }
    return {0.1f, 0.45f, 0.25f, 1.0f};
}

platform::SceneObject& CreateParkScene(platform::SceneGraph& graph, platform::IAssetCatalogue* catalogue) {
    graph.RegisterTemplate("GameObjectBase", BaseObject);
    for (const char* type : FenceTypes) {
        graph.RegisterTemplate(std::string("enclosure_") + type + ".prefab", BaseObject);
    }
    graph.Extension<platform::AsyncInstantiator>().SetCatalogue(catalogue);
    platform::SceneObject& park = graph.CreateObject("Park");
    for (const char* layer : {"Path", "GameObject", "Agent"}) {
        graph.CreateObject(layer, &park).AddComponent<ParkRenderComponent>(layer);
    }
    AddPathRenderer(graph, park);
    return park;
}

} // namespace mirelon::presentation
