#include "presentation/ParkScene.h"

#include "platform/scene/AsyncInstantiation.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ParkRenderComponent.h"
#include "presentation/fences/EnclosureInstanceRenderComponent.h"
#include "presentation/fences/FencePieceSource.h"
#include "presentation/ground/GroundRenderComponent.h"
#include "presentation/land/ExtensionSignScene.h"
#include "presentation/paths/PathScene.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IRenderModule.h"
#include "world/factories/GameObjectDefinition.h"

#include <memory>
#include <string>

namespace mirelon::presentation {
namespace {

void BaseObject(platform::SceneObject& root) {
    root.AddComponent<world::GameEntityComponent>();
    root.AddComponent<platform::MeshRenderer>();
}

platform::MeshRenderer& Box(platform::SceneObject& object, platform::Vector3 centre, platform::Vector3 size,
                            platform::Rgba colour) {
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.SetCenter(centre);
    renderer.SetSize(size);
    renderer.SetColour(colour);
    return renderer;
}

// An enclosure's visual: its base object with the floor, the fence container and the
// construction site, which the enclosure renderer fills and switches.
void EnclosureVisual(platform::SceneObject& root, const std::string& type) {
    BaseObject(root);
    platform::SceneGraph& graph = root.Graph();
    auto& view = root.AddComponent<EnclosureInstanceRenderComponent>();
    view.Type = type;
    platform::SceneObject& floor = graph.CreateObject("Ground", &root);
    floor.SetLocalPosition({0, 0.02f, 0});
    floor.AddComponent<platform::MeshFilter>();
    floor.AddComponent<platform::MeshRenderer>().SetColour({0.62f, 0.5f, 0.3f, 0.8f});
    view.GroundGameObject = floor.Ref();
    view.FenceContainer = graph.CreateObject("Fences", &root).Ref();
    platform::SceneObject& site = graph.CreateObject("ConstructionSite", &root);
    Box(site, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0.9f, 0.75f, 0.1f, 1.0f});
    site.SetActive(false);
    view.ConstructionSite = site.Ref();
}

// Fence pieces stand at whole cells; an edge spans two cells along its direction, a corner one.
void FencePiece(platform::SceneObject& root, const std::string& piece) {
    const platform::Rgba wood{0.36f, 0.22f, 0.1f, 1.0f};
    if (piece == "EdgeNE") {
        Box(root, {1, 0.3f, 0.5f}, {2, 0.6f, 0.25f}, wood);
    } else if (piece == "EdgeSW") {
        Box(root, {0, 0.3f, 0.5f}, {2, 0.6f, 0.25f}, wood);
    } else if (piece == "EdgeNW") {
        Box(root, {0.5f, 0.3f, 1}, {0.25f, 0.6f, 2}, wood);
    } else if (piece == "EdgeSE") {
        Box(root, {0.5f, 0.3f, 0}, {0.25f, 0.6f, 2}, wood);
    } else {
        Box(root, {0.5f, 0.3f, 0.5f}, {0.5f, 0.6f, 0.5f}, wood);
    }
}

constexpr const char* PieceNames[] = {"EdgeNW",       "EdgeNE",       "EdgeSW",       "EdgeSE",
                                      "OuterCornerW", "OuterCornerE", "OuterCornerS", "OuterCornerN",
                                      "InnerCornerN", "InnerCornerS", "InnerCornerE", "InnerCornerW"};

// The ground's template materials and the wave material of water borders.
void AddGround(platform::SceneGraph& graph, platform::SceneObject& park) {
    auto& ground = graph.CreateObject("Ground", &park).AddComponent<GroundRenderComponent>();
    ground.GroundMaterial = std::make_shared<platform::Material>("GroundMaterial", "terrain_shader", "");
    ground.PathGroundMaterial =
        std::make_shared<platform::Material>("PathGroundMaterial", "terrain_shader", "");
    ground.TransitionMaterial =
        std::make_shared<platform::Material>("TransitionMaterial", "terrain_shader", "");
    ground.SpecialTransitionMaterials.push_back(
        {"transitions.ground_water_waves",
         std::make_shared<platform::Material>("transitions.ground_water_waves", "terrain_shader", "")});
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
    for (int i = 0; i < FencePieceSource::FenceTypeCount; ++i) {
        const std::string type = FencePieceSource::FenceTypes()[i];
        graph.RegisterTemplate("enclosure_" + type + ".prefab",
                               [type](platform::SceneObject& root) { EnclosureVisual(root, type); });
        for (const char* piece : PieceNames) {
            graph.RegisterTemplate(
                FencePieceSource::PieceName(type, piece),
                [piece = std::string(piece)](platform::SceneObject& root) { FencePiece(root, piece); });
        }
    }
    graph.Extension<platform::AsyncInstantiator>().SetCatalogue(catalogue);
    platform::SceneObject& park = graph.CreateObject("Park");
    park.AddComponent<FencePieceSource>();
    AddGround(graph, park);
    for (const char* layer : {"Path", "GameObject", "Agent"}) {
        graph.CreateObject(layer, &park).AddComponent<ParkRenderComponent>(layer);
    }
    AddPathRenderer(graph, park);
    AddExtensionSigns(graph, park);
    return park;
}

} // namespace mirelon::presentation
