#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

#include <functional>

namespace mirelon::platform {
class ImmediateGui;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::kernel {

// The promotion-camera panel's values: hide the UI and tune the camera's zoom and key scroll
// speeds while footage is recorded. The camera and the park input are above this layer, so the
// scene wiring hands in where the speeds go.
class PromoCamView : public platform::Component {
public:
    static constexpr float InitialZoomValue = 0.42f;

    bool Active = false;
    platform::SceneObject* UiContainer = nullptr;
    float InitialZoomSpeed = InitialZoomValue;
    float InitialKeyScrollSpeed = 10.0f;
    // The park camera's PerspectiveZoomSpeed and the park input's KeyScrollSpeed.
    std::function<void(float)> SetPerspectiveZoomSpeed;
    std::function<void(int)> SetKeyScrollSpeed;

    float ZoomValue() const { return _zoomValue; }
    float ZoomSpeed() const { return _zoomSpeed; }
    float KeyScrollSpeed() const { return _keyScrollSpeed; }

    void ToggleUi();
    void ResetValues();
    // One GUI pass of a held "+" (direction 1) or "-" (direction -1).
    void StepZoomValue(int direction);
    void StepZoomSpeed(int direction);
    void StepKeyScrollSpeed(int direction);

    // The panel, drawn on every GUI pass while Active: the UI toggle, the reset and the three
    // values with their held "+" and "-".
    void OnGui(platform::ImmediateGui& gui);

    void Awake() override { ResetValues(); }
    void OnEnable() override;
    void OnDisable() override { _drawing.Dispose(); }

    template <class V> void Visit(V& v) {
        v("_active", Active);
        v("_uiContainer", UiContainer);
        v("_initialZoomSpeed", InitialZoomSpeed);
        v("_initialKeyScrollSpeed", InitialKeyScrollSpeed);
    }

private:
    float _zoomValue = InitialZoomValue;
    float _zoomSpeed = InitialZoomValue;
    float _keyScrollSpeed = 10.0f;
    platform::Subscription _drawing;
};

} // namespace mirelon::kernel
