#include "kernel/debug/PromoCamView.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::kernel {

void PromoCamView::ToggleUi() {
    if (UiContainer != nullptr) {
        UiContainer->SetActive(!UiContainer->ActiveSelf());
    }
}

void PromoCamView::ResetValues() {
    _zoomValue = InitialZoomValue;
    _zoomSpeed = InitialZoomSpeed;
    _keyScrollSpeed = InitialKeyScrollSpeed;
}

void PromoCamView::StepZoomValue(int direction) {
    _zoomValue = std::clamp(_zoomValue + 0.002f * static_cast<float>(direction), 0.01f, 1.0f);
}

void PromoCamView::StepZoomSpeed(int direction) {
    _zoomSpeed = std::clamp(_zoomSpeed + 0.002f * static_cast<float>(direction), 0.17f, 1.0f);
    if (SetPerspectiveZoomSpeed) {
        SetPerspectiveZoomSpeed(_zoomSpeed);
    }
}

void PromoCamView::StepKeyScrollSpeed(int direction) {
    _keyScrollSpeed = std::clamp(_keyScrollSpeed + 0.1f * static_cast<float>(direction), 1.0f, 50.0f);
    if (SetKeyScrollSpeed) {
        SetKeyScrollSpeed(static_cast<int>(_keyScrollSpeed));
    }
}

} // namespace mirelon::kernel
