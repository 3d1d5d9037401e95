#include "presentation/ParkScene.h"

#include "platform/input/Input.h"
#include "platform/scene/AsyncInstantiation.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "presentation/ParkRenderComponent.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/camera/InterfaceCamera.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/fences/EnclosureInstanceRenderComponent.h"
#include "presentation/fences/FencePieceSource.h"
#include "presentation/ground/GroundRenderComponent.h"
#include "presentation/land/ExtensionSignScene.h"
#include "presentation/paths/PathScene.h"
#include "presentation/texts/TextEffectManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IRenderModule.h"
#include "world/factories/GameObjectDefinition.h"

#include <memory>
#include <string>

namespace mirelon::presentation {
namespace {

// The park renderers size its renderer and its collider (the target of taps) to the footprint.
void BaseObject(platform::SceneObject& root) {
    root.AddComponent<world::GameEntityComponent>();
    root.AddComponent<platform::MeshRenderer>();
    root.AddComponent<platform::BoxCollider>();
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
    // The enclosure's dirt lives in a higher layer, which registers its class by name.
    if (const platform::ComponentRegistry::Entry* spawner = graph.Components().Find("FootPrintsSpawner")) {
        root.AddComponent(spawner->create());
    }
}

// Fence pieces stand at whole cells, each a bar through the middle of the rim cells the walk gives
// it: an edge its cell and the next one along its direction d; an outer corner also the cell to the
// left of that one (three in all); an inner corner two cells along d, then two to the right (five).
void FenceBar(platform::SceneObject& root, platform::Vector3 centre, platform::Vector3 size) {
    const platform::Rgba wood{0.36f, 0.22f, 0.1f, 1.0f};
    if (root.GetComponent<platform::MeshRenderer>() == nullptr) {
        Box(root, centre, size, wood);
        return;
    }
    Box(root.Graph().CreateObject("Arm", &root), centre, size, wood);
}

void FencePiece(platform::SceneObject& root, const std::string& piece) {
    constexpr float T = 0.25f; // the bar's thickness
    constexpr float H = 0.6f;  // and height
    const auto along = [&](float x, float z, float length) { FenceBar(root, {x, 0.3f, z}, {length, H, T}); };
    const auto across = [&](float x, float z, float length) { FenceBar(root, {x, 0.3f, z}, {T, H, length}); };
    if (piece == "EdgeNE") { // towards +x
        along(1, 0.5f, 2);
    } else if (piece == "EdgeSW") { // towards -x
        along(0, 0.5f, 2);
    } else if (piece == "EdgeNW") { // towards +z
        across(0.5f, 1, 2);
    } else if (piece == "EdgeSE") { // towards -z
        across(0.5f, 0, 2);
    } else if (piece == "OuterCornerE") { // +x, then -z
        along(1, 0.5f, 2);
        across(1.5f, 0, 2);
    } else if (piece == "OuterCornerW") { // -x, then +z
        along(0, 0.5f, 2);
        across(-0.5f, 1, 2);
    } else if (piece == "OuterCornerN") { // +z, then +x
        across(0.5f, 1, 2);
        along(1, 1.5f, 2);
    } else if (piece == "OuterCornerS") { // -z, then -x
        across(0.5f, 0, 2);
        along(0, -0.5f, 2);
    } else if (piece == "InnerCornerN") { // +x twice, then +z twice
        along(1.5f, 0.5f, 3);
        across(2.5f, 1.5f, 3);
    } else if (piece == "InnerCornerS") { // -x twice, then -z twice
        along(-0.5f, 0.5f, 3);
        across(-1.5f, -0.5f, 3);
    } else if (piece == "InnerCornerW") { // +z twice, then -x twice
        across(0.5f, 1.5f, 3);
        along(-0.5f, 2.5f, 3);
    } else if (piece == "InnerCornerE") { // -z twice, then +x twice
        across(0.5f, -0.5f, 3);
        along(1.5f, -1.5f, 3);
    } else {
        FenceBar(root, {0.5f, 0.3f, 0.5f}, {0.5f, H, 0.5f});
    }
}

constexpr const char* PieceNames[] = {"EdgeNW",       "EdgeNE",       "EdgeSW",       "EdgeSE",
                                      "OuterCornerW", "OuterCornerE", "OuterCornerS", "OuterCornerN",
                                      "InnerCornerN", "InnerCornerS", "InnerCornerE", "InnerCornerW"};

// The ground's template materials and the wave material of water borders, and the collider
// under the whole grid whose top is the ground plane: a tap or drag on open ground reaches the
// park's pointer input through it.
void AddGround(platform::SceneGraph& graph, platform::SceneObject& park) {
    auto& collider = graph.CreateObject("GroundCollider", &park).AddComponent<platform::BoxCollider>();
    constexpr float GridSide = 65536.0f;
    collider.SetCenter({0.0f, -0.5f, 0.0f});
    collider.SetSize({GridSide, 1.0f, GridSide});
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

// The rig stands on the ground at the view's centre and turns about the vertical; its pivot holds
// the camera 45 degrees above the ground, so the camera's z along the pivot runs towards the
// ground point under the rig. Raising a point by one unit moves its line of sight one unit
// further along the view on the ground: the direction point is one unit ahead of the rig.
CameraComponent& AddCameraRig(platform::SceneGraph& graph, const ParkSceneServices& services) {
    platform::SceneObject& rig = graph.CreateObject("CameraRig");
    rig.SetRotation(platform::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    platform::SceneObject& pivot = graph.CreateObject("CameraPivot", &rig);
    pivot.SetLocalPosition({0.0f, 30.0f, -30.0f});
    pivot.SetLocalRotation(platform::Quaternion::Euler(45.0f, 0.0f, 0.0f));
    platform::SceneObject& cameraObject = graph.CreateObject("MainCamera", &pivot);
    auto& mainCamera = cameraObject.AddComponent<platform::Camera>();
    mainCamera.SetMain(true);
    // The park's objects get pointer events along the main camera's rays.
    cameraObject.AddComponent<platform::PhysicsRaycaster>();
    platform::SceneObject& navPoint = graph.CreateObject("DirectionNavPoint", &rig);
    navPoint.SetLocalPosition({0.0f, 0.0f, 1.0f});
    // The interface's own camera stands apart from the rig: the rig's moves are the park's.
    platform::Camera& uiCamera = InterfaceCamera::Create(graph);
    auto& camera = rig.AddComponent<CameraComponent>();
    if (services.Bus != nullptr) {
        camera.Configure(mainCamera, &uiCamera, &navPoint,
                         CameraEnvironment{*services.Bus, &graph.Extension<platform::Input>(),
                                           services.Tweens, services.Store, services.InputManager, nullptr,
                                           services.Popups, services.Navigator, services.Constants});
    }
    return camera;
}

void AddParkCanvas(platform::SceneGraph& graph, const ParkSceneServices& services, CameraComponent& camera) {
    // World points are projected onto this canvas by name for every effect that starts over the
    // park, so the effects' root measures from its lower left corner as those projections do.
    platform::SceneObject& canvas = graph.CreateObject("UI_Ingame");
    canvas.AddComponent<platform::Canvas>();
    auto& canvasRect = canvas.AddComponent<platform::RectTransform>();
    platform::SceneObject& effectsRoot = graph.CreateObject("Effects", &canvas);
    auto& effectsRect = effectsRoot.AddComponent<platform::RectTransform>();
    effectsRect.SetAnchorMin({0.0f, 0.0f});
    effectsRect.SetAnchorMax({0.0f, 0.0f});
    auto& effects = effectsRoot.AddComponent<EffectManager>();
    platform::SceneObject& textsRoot = graph.CreateObject("Texts", &canvas);
    textsRoot.AddComponent<platform::RectTransform>();
    auto& texts = textsRoot.AddComponent<TextEffectManager>();
    if (services.Bus == nullptr) {
        return;
    }
    if (services.Tweens != nullptr) {
        effects.Configure(EffectEnvironment{*services.Bus, *services.Tweens, &effectsRoot});
    }
    texts.Configure(
        TextEffectEnvironment{*services.Bus, graph.Loop(), services.Instances, &canvasRect,
                              TextProjection{camera.MainCamera(), [&camera] { return camera.Zoom(); }}});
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

platform::SceneObject& CreateParkScene(platform::SceneGraph& graph, platform::IAssetCatalogue* catalogue,
                                       const ParkSceneServices& services) {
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
    CameraComponent& camera = AddCameraRig(graph, services);
    AddParkCanvas(graph, services, camera);
    return park;
}

} // namespace mirelon::presentation
