/*
 * Creates the orthographic interface camera and refits it on each update, so that one world unit
 * stays one screen pixel when the screen size changes.
 */
#include "presentation/camera/InterfaceCamera.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

namespace mirelon::presentation {

platform::Camera& InterfaceCamera::Create(platform::SceneGraph& graph) {
    platform::SceneObject& object = graph.CreateObject("UICamera");
    object.SetLayer(platform::LayerMask::NameToLayer("UI"));
    auto& camera = object.AddComponent<platform::Camera>();
    camera.SetOrthographic(true);
    camera.SetCullingMask(platform::LayerMask::GetMask("UI"));
    object.AddComponent<InterfaceCamera>().Fit();
    return camera;
}

void InterfaceCamera::Fit() {
    auto* camera = Owner().GetComponent<platform::Camera>();
    const platform::Vector2 screen = Owner().Graph().Extension<platform::Screen>().Size();
    // The negated comparisons also reject NaN, and _fitted stays untouched on this path, so a
    // later update tries again.
    if (camera == nullptr || !(screen.x > 0.0f) || !(screen.y > 0.0f) ||
        (screen.x == _fitted.x && screen.y == _fitted.y)) {
        return;
    }
    _fitted = screen;
    Owner().SetPosition({screen.x / 2.0f, screen.y / 2.0f, -Distance});
    // The orthographic size is half the visible height: a 1920 by 1080 screen puts the camera at
    // (960, 540) with size 540.
    camera->SetOrthographicSize(screen.y / 2.0f);
}

void InterfaceCamera::Awake() {
    Fit();
}

void InterfaceCamera::OnUpdate(float) {
    Fit();
}

} // namespace mirelon::presentation
