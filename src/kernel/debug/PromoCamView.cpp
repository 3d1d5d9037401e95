/*
 * Draws a panel of camera values and changes them in small clamped steps while a button is held.
 * The drawer is registered from enable to disable, and OnGui leaves at once unless Active is set.
 * The two speed steps pass their result on through optional callbacks, whereas the zoom value is
 * only kept here for others to read.
 */
#include "kernel/debug/PromoCamView.h"

#include "platform/gui/ImmediateGui.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace mirelon::kernel {

void PromoCamView::ToggleUi() {
    if (UiContainer != nullptr) {
        UiContainer->SetActive(!UiContainer->ActiveSelf());
    }
}

// The speeds come from the component's settable fields and are not clamped here: an initial zoom
// speed of 0.1 stays until the first step in either direction lifts it to 0.17.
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

// The fraction is kept here but cut off for the receiver: 10.9 still goes out as 10, so it takes
// about ten passes to raise the speed by one. The lower limit of 1 keeps the sent number from
// reaching 0.
void PromoCamView::StepKeyScrollSpeed(int direction) {
    _keyScrollSpeed = std::clamp(_keyScrollSpeed + 0.1f * static_cast<float>(direction), 1.0f, 50.0f);
    if (SetKeyScrollSpeed) {
        SetKeyScrollSpeed(static_cast<int>(_keyScrollSpeed));
    }
}

void PromoCamView::OnEnable() {
    if (!_drawing.Active()) {
        _drawing = Owner().Graph().Extension<platform::ImmediateGui>().AddDrawer(
            [this](platform::ImmediateGui& gui) { OnGui(gui); });
    }
}

namespace {

// Coarser than a zoom step: 0.42 and 0.422 both show "0.42", so a held button needs about five
// passes to move the last digit.
std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

} // namespace

void PromoCamView::OnGui(platform::ImmediateGui& gui) {
    if (!Active) {
        return;
    }
    const platform::GuiOptions text{.FontSize = 20};
    const platform::GuiOptions button{.Height = 40.0f, .FontSize = 20};
    // One section: its label over "Value: ", the value and the held "+" and "-".
    const auto section = [&](const char* name, float value, void (PromoCamView::*step)(int)) {
        gui.BeginVertical();
        gui.Label(name, text);
        gui.BeginHorizontal();
        gui.Label("Value: ", text);
        gui.Label(TwoDecimals(value), text);
        if (gui.RepeatButton("+", button)) {
            (this->*step)(1);
        }
        if (gui.RepeatButton("-", button)) {
            (this->*step)(-1);
        }
        gui.EndHorizontal();
        gui.EndVertical();
    };
    gui.Box({0.0f, 0.0f, 500.0f, 400.0f}, "");
    gui.BeginVertical({.Width = 500.0f});
    gui.Label("PromoCam", text);
    if (gui.Button("Toggle UI", button)) {
        ToggleUi();
    }
    if (gui.Button("Reset Values", button)) {
        ResetValues();
    }
    section("Zoom To Value", _zoomValue, &PromoCamView::StepZoomValue);
    section("Zoom Speed", _zoomSpeed, &PromoCamView::StepZoomSpeed);
    section("Key Scroll Speed", _keyScrollSpeed, &PromoCamView::StepKeyScrollSpeed);
    gui.EndVertical();
}

} // namespace mirelon::kernel
