// A swipe list under the finger: 1,000 frames over a 200-item list (6 items per page), the mouse
// swiping one page on every 25 frames and the pages gliding in between. Each frame runs the polled
// input routine, the scroller's late step (elastic pull, inertia), the page-selection recycling and
// the UI pass that lays the pages' grids out.
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRegistry.h"
#include "platform/ui/UiSystem.h"
#include "ui/UiViews.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/swipe/UpdatableWrapContent.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <numeric>
#include <vector>

namespace platform = mirelon::platform;
namespace ui = mirelon::ui;

namespace {

// A minimal list entry that remembers the item bound to it, with -1 for none. Visit is empty
// because its template sets no fields.
class ItemView : public platform::Component {
public:
    int item = -1;
    template <class V> void Visit(V&) {}
};

// The scene and the finger that swipes it. graph is built on loop, and input is a reference into
// graph, so their order must stay. provider is declared after them and is therefore destroyed
// first.
struct SwipeScreen {
    static constexpr float Frame = 0.02f;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::Input& input = graph.Extension<platform::Input>();
    ui::SwipeListConfig* config = nullptr;
    std::unique_ptr<ui::SwipeListContentProvider<ItemView, int>> provider;
    int frame = 0;

    SwipeScreen() {
        // Registered before the templates are added, as those name their component classes by
        // text.
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        platform::RegisterComponent<ItemView>(graph.Components(), "ItemView");
        graph.Extension<platform::Screen>().SetSize({800.0f, 600.0f});
        graph.AddTemplate("Page", R"({"name": "Page", "components": [{"class": "RectTransform"},
            {"class": "GridLayoutGroup", "fields": {"cellSize": [120, 120]}}]})");
        graph.AddTemplate("Item", R"({"name": "Item", "components": [{"class": "RectTransform"},
            {"class": "ItemView"}]})");
        platform::SceneObject& canvas = graph.CreateObject("Canvas");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        platform::SceneObject& list = graph.CreateObject("List", &canvas);
        // With cells of 120 by 120, a 400 by 300 list has room for three columns and two rows,
        // which is the 6 items per page set below.
        list.AddComponent<platform::RectTransform>().SetSizeDelta({400.0f, 300.0f});
        config = &list.AddComponent<ui::SwipeListConfig>();
        config->ItemsPerPage = 6;
        config->CellSize = {120.0f, 120.0f};
        config->PagePrefab = graph.LoadTemplate("Page");
        config->Prefab = graph.LoadTemplate("Item");
        auto& view = list.AddComponent<ui::UpdatableWrapContent>();
        // The wrapper is assigned before Configure runs, and the provider is created from the
        // configured list.
        config->ContentWrapper = &view;
        config->Configure();
        provider = std::make_unique<ui::SwipeListContentProvider<ItemView, int>>(*config);
        // Both delegates are in place before the data arrives, so no item is bound without them. A
        // reset puts the view back to its unbound -1.
        provider->UpdateDelegate = [](ItemView& v, const int& item, int, int) { v.item = item; };
        provider->ResetDelegate = [](ItemView& v, int) { v.item = -1; };
        // 200 items at 6 per page need 34 pages, the last of them holding 2.
        std::vector<int> items(200);
        std::iota(items.begin(), items.end(), 0);
        provider->UpdateData(items);
        config->UpdateDataProvider(*provider);
        // Runs one frame during set-up, so the first layout is not part of the timed frames.
        loop.Step(Frame);
    }

    // Forward swipes until the last page, then back, then forward again.
    bool forward = true;
    // Plays one frame of a 25-frame swipe: press at phase 0, drag in phases 1 to 5, release at 6,
    // then 18 frames with no input while the page glides. At 0.02 s a frame, a swipe takes half a
    // second.
    void StepFrame() {
        const int phase = frame % 25;
        if (phase == 0) {
            // The direction changes only at the two ends and is otherwise kept. It is decided at
            // the press, so it cannot flip in the middle of a drag.
            if (provider->CurrentPageIndex() + 1 >= provider->PageCount()) {
                forward = false;
            } else if (provider->CurrentPageIndex() == 0) {
                forward = true;
            }
            input.SetMousePosition({400.0f, 300.0f});
            input.PressMouseButton(0);
        } else if (phase <= 5) {
            // Moving left goes forward. By phase 5 the pointer has gone 5 * 20 = 100 units from
            // the press, from 400 to 300.
            const float step = forward ? -20.0f : 20.0f;
            input.SetMousePosition({400.0f + step * static_cast<float>(phase), 300.0f});
        } else if (phase == 6) {
            input.ReleaseMouseButton(0);
        }
        loop.Step(Frame);
        // The counter runs on across iterations. As 1,000 is a multiple of 25, every iteration
        // still begins with a press.
        ++frame;
    }
};

void BM_SwipeFrames(benchmark::State& state) {
    SwipeScreen screen;
    for (auto _ : state) {
        // 1,000 frames make 40 swipes, more than the 33 page turns from first to last, so a run
        // also covers turning round at the end.
        for (int i = 0; i < 1000; ++i) {
            screen.StepFrame();
        }
    }
    // Counts frames, so items per second reads as frames per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    // The page where the swiping ended, as a sign of whether the list really moved.
    state.counters["page"] = static_cast<double>(screen.provider->CurrentPageIndex());
}
BENCHMARK(BM_SwipeFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
