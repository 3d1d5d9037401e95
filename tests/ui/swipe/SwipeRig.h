/*
 * Builds an in-memory scene with a paged swipe list and drives it frame by frame for tests. The
 * constructor registers the services and component types, then the templates, then the scene
 * objects, and last the provider, since later parts look up or refer to earlier ones. A test calls
 * SetItems, steps a frame, sends input through Drag or the input member, and lets the motion run
 * out with Settle. Results are read from the pages' positions and from the ItemView fields that
 * the provider's delegates write.
 */
#pragma once

#include "kernel/services/MessageBus.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRegistry.h"
#include "platform/ui/UiSystem.h"
#include "support/FakeServiceLocator.h"
#include "ui/UiViews.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/swipe/UpdatableWrapContent.h"
#include "ui/testing/UiRig.h"

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace mirelon::ui::testing {

// The view model of one list item: what the provider last put into it.
class ItemView : public platform::Component {
public:
    int item = -1; // -1 after a reset
    int page = -1; // the page index of the last fill or reset
    int slot = -1; // the slot of the last add
    int fills = 0;
    // Reports no fields to the visitor, so an ItemView starts with the defaults above and changes
    // through the delegates.
    template <class V> void Visit(V&) {}
};

// A screen of 800 × 600 with a list view of 400 × 300 in its middle (pages side by side), the
// page and item templates, and a provider of ints whose callbacks record into the views.
struct SwipeRig {
    static constexpr float Frame = 0.02f; // one fixed step per frame
    static constexpr float Width = 400.0f;

    // Declaration order matters: graph and tweens are built on loop, and input is a reference into
    // graph. Destruction runs in reverse, so the provider goes first, while the config it was
    // built from still exists.
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    RecordingSound sound;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    platform::Input& input = graph.Extension<platform::Input>();
    platform::SceneObject* canvas = nullptr;
    platform::SceneObject* list = nullptr;
    SwipeListConfig* config = nullptr;
    UpdatableWrapContent* view = nullptr;
    std::unique_ptr<SwipeListContentProvider<ItemView, int>> provider;
    // Number of views added for the first time, counted by AddDelegate.
    int created = 0;

    explicit SwipeRig(int itemsPerPage = 3, bool horizontal = true, float threshold = 0.0f) {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::ISoundManager>(&sound);
        locator.Provide<platform::TweenManager>(&tweens);
        platform::RegisterUiComponents(graph.Components());
        RegisterUiViews(graph.Components());
        platform::RegisterComponent<ItemView>(graph.Components(), "ItemView");
        graph.Extension<platform::Screen>().SetSize({800.0f, 600.0f});
        graph.AddTemplate("SwipePage", R"({"name": "Page", "components": [{"class": "RectTransform"},
            {"class": "GridLayoutGroup"}]})");
        graph.AddTemplate("SwipeItem", R"({"name": "Item", "components": [{"class": "RectTransform",
            "fields": {"sizeDelta": [100, 100]}}, {"class": "ItemView"}]})");

        canvas = &graph.CreateObject("Canvas");
        canvas->AddComponent<platform::RectTransform>();
        canvas->AddComponent<platform::Canvas>();
        list = &graph.CreateObject("List", canvas);
        list->AddComponent<platform::RectTransform>().SetSizeDelta({Width, 300.0f});
        // The config gets its prefabs and wrapper before Configure is called, and the canvases are
        // laid out before the provider is built from it.
        config = &list->AddComponent<SwipeListConfig>();
        config->ItemsPerPage = itemsPerPage;
        config->IsHorizontalScrollView = horizontal;
        config->SwipeThreshold = threshold;
        config->PagePrefab = graph.LoadTemplate("SwipePage");
        config->Prefab = graph.LoadTemplate("SwipeItem");
        view = &list->AddComponent<UpdatableWrapContent>();
        config->ContentWrapper = view;
        config->Configure();
        graph.Extension<platform::UiSystem>().ForceUpdateCanvases();

        provider = std::make_unique<SwipeListContentProvider<ItemView, int>>(*config);
        // The delegate captures this, so the rig must stay at its address once built.
        provider->AddDelegate = [this](ItemView& v, int slot) {
            // A negative slot marks a view that was not added before. ResetDelegate leaves slot
            // alone, so a view that is reset and added again is not counted twice.
            if (v.slot < 0) {
                ++created;
            }
            v.slot = slot;
        };
        provider->UpdateDelegate = [](ItemView& v, const int& item, int page, int) {
            v.item = item;
            v.page = page;
            ++v.fills;
        };
        provider->ResetDelegate = [](ItemView& v, int page) {
            v.item = -1;
            v.page = page;
        };
    }

    // Fills the list with 0 to count - 1, so an item's value is also its index; count must not be
    // negative. The provider receives the data before the config is told to use that provider.
    void SetItems(int count) {
        std::vector<int> items(static_cast<std::size_t>(count));
        std::iota(items.begin(), items.end(), 0);
        provider->UpdateData(items);
        config->UpdateDataProvider(*provider);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            loop.Step(Frame);
        }
    }

    // A mouse drag from the view's centre by dx, dy in steps of at most 10 pixels, then the release.
    void Drag(float dx, float dy = 0.0f) {
        platform::Vector2 at{400.0f, 300.0f};
        input.SetMousePosition(at);
        input.PressMouseButton(0);
        Step();
        // The extra step keeps the divisor above zero and the moves short: dx = -51 gives 5 + 1 =
        // 6 moves of 8.5 pixels. At the last step f is exactly 1, so the drag ends at the full
        // distance.
        const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)) / 10.0f) + 1;
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            input.SetMousePosition({at.x + dx * f, at.y + dy * f});
            Step();
        }
        input.ReleaseMouseButton(0);
        Step();
    }

    // 150 frames of 0.02 s are 3 seconds of game time.
    void Settle() { Step(150); }

    // The index counts the list's children and must refer to an existing one, because the result
    // is dereferenced unchecked.
    platform::SceneObject& Page(int index) const { return *list->Child(static_cast<std::size_t>(index)); }
    float PageX(int index) const {
        return Page(index).GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    }
    float PageY(int index) const {
        return Page(index).GetComponent<platform::RectTransform>()->AnchoredPosition().y;
    }
    // Passing true includes views on inactive objects.
    std::vector<ItemView*> ViewsOn(int index) const {
        return Page(index).GetComponentsInChildren<ItemView>(true);
    }
};

} // namespace mirelon::ui::testing
