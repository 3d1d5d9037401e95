/*
 * Registers the templates of an extension sign and its parts in the scene graph, then hangs a
 * spawner under the park that refers to the sign template by name. The sign in turn names its
 * board, border and scatter templates, so the pieces are tied together only by strings that must
 * match their registrations.
 */
#include "presentation/land/ExtensionSignScene.h"

#include "platform/scene/Physics.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/land/VisualParkExtension.h"
#include "presentation/land/VisualParkExtensionSpawner.h"

#include <string>

namespace mirelon::presentation {
namespace {

// Adds something to draw but no collider; a piece that should be hit needs its own, as the board
// has.
void Box(platform::SceneObject& object, platform::Vector3 centre, platform::Vector3 size,
         platform::Rgba colour) {
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.SetCenter(centre);
    renderer.SetSize(size);
    renderer.SetColour(colour);
}

constexpr platform::Rgba Wood{0.55f, 0.4f, 0.2f, 1.0f};

} // namespace

VisualParkExtensionSpawner& AddExtensionSigns(platform::SceneGraph& graph, platform::SceneObject& park) {
    graph.RegisterTemplate("ParkExtensionSign", [](platform::SceneObject& root) {
        auto& sign = root.AddComponent<VisualParkExtension>();
        sign.Generate = true;
        sign.ExtensionSignPrefab = "extension_sign_board";
        sign.BorderCornerPrefab = "extension_border_corner";
        sign.BorderStraightPrefab = {"extension_border_straight_a", "extension_border_straight_b"};
        sign.ExtensionScatter = {"extension_scatter_rock", "extension_scatter_bush"};
    });
    // The board is what a tap on the sign hits; the sign above it starts the purchase.
    graph.RegisterTemplate("extension_sign_board", [](platform::SceneObject& root) {
        Box(root, {0.0f, 1.0f, 0.0f}, {1.5f, 1.0f, 0.2f}, {0.95f, 0.8f, 0.3f, 1.0f});
        // Repeats the centre and size of the drawn box, from 0.5 to 1.5 in height, so the area
        // that can be hit is the board as seen. Change both together.
        auto& collider = root.AddComponent<platform::BoxCollider>();
        collider.SetCenter({0.0f, 1.0f, 0.0f});
        collider.SetSize({1.5f, 1.0f, 0.2f});
    });
    // Centred on its origin, so half of its 0.8 height lies below it. The straight pieces are
    // raised by half their height and start at 0.
    graph.RegisterTemplate("extension_border_corner", [](platform::SceneObject& root) {
        Box(root, {}, {0.4f, 0.8f, 0.4f}, Wood);
    });
    // Straight pieces stand on every second corner of an edge and span the two cells around it.
    graph.RegisterTemplate("extension_border_straight_a", [](platform::SceneObject& root) {
        Box(root, {0.0f, 0.3f, 0.0f}, {0.2f, 0.6f, 2.0f}, Wood);
    });
    graph.RegisterTemplate("extension_border_straight_b", [](platform::SceneObject& root) {
        Box(root, {0.0f, 0.2f, 0.0f}, {0.2f, 0.4f, 2.0f}, Wood);
    });
    graph.RegisterTemplate("extension_scatter_rock", [](platform::SceneObject& root) {
        Box(root, {}, {0.8f, 0.5f, 0.8f}, {0.5f, 0.5f, 0.5f, 1.0f});
    });
    graph.RegisterTemplate("extension_scatter_bush", [](platform::SceneObject& root) {
        Box(root, {}, {1.0f, 0.8f, 1.0f}, {0.2f, 0.5f, 0.2f, 1.0f});
    });
    // The returned reference is to a component of this new object, so it is good only as long as
    // that object keeps it.
    auto& spawner = graph.CreateObject("ExtensionSigns", &park).AddComponent<VisualParkExtensionSpawner>();
    spawner.Generate = true;
    spawner.VisualExtensionPrefab = "ParkExtensionSign";
    return spawner;
}

} // namespace mirelon::presentation
