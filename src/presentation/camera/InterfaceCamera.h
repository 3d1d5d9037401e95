#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

namespace mirelon::platform {
class Camera;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::presentation {

// The camera the interface canvases are seen through. An overlay canvas's world units are screen
// pixels, so the camera looks orthographically at that plane over exactly the screen: a point of
// the interface projects to where it is drawn. It sees only the interface's layer, so the park's
// culling stays that of the main camera.
class InterfaceCamera : public platform::Component {
public:
    // In front of the canvases' plane (z = 0), well inside the clip range.
    static constexpr float Distance = 100.0f;

    // The object named "UICamera" with its camera, fitted to the screen.
    static platform::Camera& Create(platform::SceneGraph& graph);

    // Follows the screen's size; a size already fitted changes nothing.
    void Fit();

    void Awake() override;
    void OnUpdate(float dt) override;

private:
    platform::Vector2 _fitted;
};

} // namespace mirelon::presentation
