#pragma once

#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

#include <string>
#include <vector>

namespace mirelon::testing {

// A screen of 400 x 300 with an event system; helpers make canvases and boxes in screen pixels.
struct UiFixture {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::UiSystem& ui = graph.Extension<platform::UiSystem>();
    platform::Input& input = graph.Extension<platform::Input>();
    platform::EventSystem* events = nullptr;

    UiFixture() {
        ui.SetScreenSize({400, 300});
        platform::SceneObject& system = graph.CreateObject("EventSystem");
        events = &system.AddComponent<platform::EventSystem>();
        system.AddComponent<platform::StandaloneInputModule>();
        input.SetMousePosition({399, 299}); // away from the boxes the tests make
    }

    platform::SceneObject& MakeCanvas(const std::string& name, int sortingOrder) {
        platform::SceneObject& object = graph.CreateObject(name);
        object.AddComponent<platform::RectTransform>();
        object.AddComponent<platform::Canvas>().SetSortingOrder(sortingOrder);
        object.AddComponent<platform::GraphicRaycaster>();
        ui.ForceUpdateCanvases();
        return object;
    }

    // A box with its lower-left corner at (x, y) of the screen (the parent must cover the screen
    // from (0, 0), as a root canvas does).
    platform::SceneObject& MakeBox(const std::string& name, platform::SceneObject& parent, float x, float y,
                                   float w, float h, platform::Color color = {1, 1, 1, 1}) {
        platform::SceneObject& object = graph.CreateObject(name, &parent);
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({w, h});
        rect.SetAnchoredPosition({x, y});
        object.AddComponent<platform::Image>().SetColor(color);
        return object;
    }

    void Click(platform::Vector2 at) {
        input.SetMousePosition(at);
        input.PressMouseButton(0);
        loop.Step(0.02f);
        input.ReleaseMouseButton(0);
        loop.Step(0.02f);
    }
};

} // namespace mirelon::testing
