#pragma once

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::presentation {

class VisualParkExtensionSpawner;

// The extension signs of the park scene: "ExtensionSigns" under the park with a spawner that
// builds its signs, and the templates of a sign, its board, border pieces and scatter (simple
// boxes, so the scene seen from above shows where land can be bought).
VisualParkExtensionSpawner& AddExtensionSigns(platform::SceneGraph& graph, platform::SceneObject& park);

} // namespace mirelon::presentation
