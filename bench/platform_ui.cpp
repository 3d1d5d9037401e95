// The UI toolkit's costs: copying widgets from a stored template, and one frame over a big canvas
// (input stage with its ray cast, component updates, the UI pass with layout and labels).
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace platform = mirelon::platform;

namespace {

// One widget makes two objects, the button and its child label. The canvas benchmark counts on
// this when it adds two elements per button.
constexpr const char* kButton = R"({
  "components": [
    {"class": "RectTransform", "fields": {"sizeDelta": [160, 48]}},
    {"class": "Image", "fields": {"sprite": "button_green", "color": "#27AE60"}},
    {"class": "Button", "fields": {"targetGraphic": {"object": "", "class": "Image"}}}
  ],
  "children": [
    {"name": "Label", "components": [
      {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"class": "TextLabel", "fields": {"text": "<b>Buy</b> 120", "fontSize": 24, "raycastTarget": false}}
    ]}
  ]
})";

// Members are built in declaration order: the graph needs the loop, and the UI reference needs the
// graph.
struct Screen {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::UiSystem& ui = graph.Extension<platform::UiSystem>();
    platform::SceneObject* canvas = nullptr;

    Screen() {
        // Component classes are registered before the template, which names its components by
        // class.
        platform::RegisterUiComponents(graph.Components());
        graph.AddTemplate("Prefabs/UI/Button", kButton);
        platform::SceneObject& system = graph.CreateObject("EventSystem");
        system.AddComponent<platform::EventSystem>();
        system.AddComponent<platform::StandaloneInputModule>();
        canvas = &graph.CreateObject("Canvas");
        canvas->AddComponent<platform::RectTransform>();
        canvas->AddComponent<platform::Canvas>();
        canvas->AddComponent<platform::GraphicRaycaster>();
        // Runs one frame during setup, so the first step over the new canvas and event system
        // stays out of the timings.
        loop.Step(1.0f / 30.0f);
    }
};

void BM_InstantiateAndDestroyWidgets(benchmark::State& state) {
    Screen screen;
    const auto count = static_cast<int>(state.range(0));
    // Sized once and overwritten in each pass, so the list itself allocates nothing while timed.
    std::vector<platform::SceneObject*> made(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            made[static_cast<std::size_t>(i)] = screen.graph.Instantiate("Prefabs/UI/Button", screen.canvas);
        }
        for (platform::SceneObject* widget : made) {
            screen.graph.Destroy(*widget);
        }
        // Timed on purpose: the cost of a destroyed widget includes its freeing. Without this step
        // destroyed widgets would pile up from pass to pass.
        screen.loop.Step(0.0f); // the cleanup stage frees them
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InstantiateAndDestroyWidgets)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FrameOverCanvas(benchmark::State& state) {
    Screen screen;
    screen.ui.SetScreenSize({1080, 1920});
    auto& grid = screen.canvas->AddComponent<platform::GridLayoutGroup>();
    grid.SetCellSize({20, 20});
    grid.SetConstraint(platform::GridConstraint::FixedColumnCount);
    // Four elements make three canvas children, a button and two images. For 2,000 elements that
    // is 1,500 cells, or 30 rows of 50: 1,000 units wide and 600 high before any spacing.
    grid.SetConstraintCount(50);
    const auto count = static_cast<int>(state.range(0));
    // A quarter of the elements are buttons with labels (two elements each), the rest images.
    int elements = 0;
    while (elements < count) {
        // The second test keeps the total exact. With a count of 5, the element at 4 would start a
        // button but 6 exceeds 5, so an image is added instead.
        if (elements % 4 == 0 && elements + 2 <= count) {
            screen.graph.Instantiate("Prefabs/UI/Button", screen.canvas);
            elements += 2;
        } else {
            platform::SceneObject& image = screen.graph.CreateObject("Image", screen.canvas);
            image.AddComponent<platform::RectTransform>();
            image.AddComponent<platform::Image>();
            ++elements;
        }
    }
    platform::Input& input = screen.graph.Extension<platform::Input>();
    float x = 0.0f;
    for (auto _ : state) {
        // The pointer moves every frame, so the input stage never sees the same position twice in
        // a row. It goes from (0, 1900) in steps of 7 to (1001, 899), then starts again at zero.
        x = x > 1000.0f ? 0.0f : x + 7.0f;
        input.SetMousePosition({x, 1900.0f - x});
        screen.loop.Step(1.0f / 30.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOverCanvas)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
