// The UI pass lays a canvas out only when its tree changed, and then only what the change
// reaches; the draw order is kept until a canvas's tree, its camera or the screen change: each
// kind of change must still be seen.
#include "platform/scene/Camera.h"
#include "platform/ui/Layout.h"
#include "support/UiFixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace platform = mirelon::platform;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;

namespace {

// A row that counts its layouts.
class CountingRow : public platform::HorizontalLayoutGroup {
public:
    void SetLayout() override {
        // The count goes up before the base class does the placing, so it tells how often the pass
        // called this group, not whether a child moved.
        ++layouts;
        HorizontalLayoutGroup::SetLayout();
    }
    int layouts = 0;
};

// Where everything under the canvas stands, and how its label is laid out.
struct Placement {
    std::vector<platform::UiRect> rects;
    // Kept besides the rectangles because the caption is stretched over the canvas: a new text
    // changes its measurements and lines but no rectangle, and the label's case would otherwise
    // seem to have moved nothing.
    std::vector<float> text;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// Where everything under the canvas stands on the screen, inactive objects included.
std::vector<platform::UiRect> WorldRects(const SceneObject& canvas) {
    std::vector<platform::UiRect> rects;
    // The rectangles carry no names, so two results compare by position, in the order the tree
    // yields them. As inactive objects are asked for too, deactivating a child keeps the number of
    // entries and shows by where its siblings move.
    for (const auto* rect : canvas.GetComponentsInChildren<RectTransform>(true)) {
        rects.push_back(rect->WorldRect());
    }
    return rects;
}

// The members are initialised from top to bottom, so a parent has to be declared before its
// children and an object before the component added to it. The order of the boxes also sets their
// order in the row: a, b, c.
struct LayoutScene : mirelon::testing::UiFixture {
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    SceneObject& row = MakeBox("Row", canvas, 20, 20, 300, 100);
    CountingRow& group = row.AddComponent<CountingRow>();
    SceneObject& a = MakeBox("a", row, 0, 0, 50, 20);
    SceneObject& b = MakeBox("b", row, 0, 0, 60, 30);
    SceneObject& c = MakeBox("c", row, 0, 0, 40, 40);
    platform::LayoutElement& element = b.AddComponent<platform::LayoutElement>();
    SceneObject& outside = MakeBox("Outside", canvas, 0, 200, 30, 30);
    SceneObject& caption = graph.CreateObject("Caption", &canvas);
    platform::TextLabel& label = caption.AddComponent<platform::TextLabel>();

    LayoutScene() {
        // With b taken at its preferred 70, the row needs 50 + 70 + 40 and two gaps of 5, which is
        // 170 of its 300. Centred, that leaves 65 on either side, so a starts at 20 + 65 = 85 on
        // the screen, b at 140 and c at 215.
        group.SetSpacing(5);
        group.SetChildAlignment(platform::TextAnchor::MiddleCenter);
        element.SetPreferredWidth(70);
        auto& rect = caption.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0}); // stretched over the canvas: the screen's width wraps it
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        label.SetFontSize(20);
        label.SetText("a caption long enough to wrap on a narrow screen");
    }

    static RectTransform& Rect(SceneObject& object) { return *object.GetComponent<RectTransform>(); }

    Placement Now() const {
        Placement now;
        now.rects = WorldRects(canvas);
        const platform::TextInfo& info = label.GetTextInfo();
        now.text = {info.preferredWidth, info.preferredHeight, static_cast<float>(info.lines.size())};
        return now;
    }
};

} // namespace

TEST(UiPassTest, ALayoutIsRedoneAfterEachKindOfChangeAndNotInASteadyFrame) {
    struct Case {
        const char* change;
        std::function<void(LayoutScene&)> make;
        // Such a case must end with the placement it began with, so the row's count is then the
        // proof that the change was seen.
        bool putBack = false;   // the layout undoes what the change moved
        bool reachesRow = true; // the row's layout depends on what changed
    };
    // Each change must show in the placement or be undone by the layout. Taking c to the front,
    // for instance, gives the order c, a, b: c then starts at 85, a at 85 + 40 + 5 = 130 and b at
    // 185.
    const Case cases[] = {
        {"a child added", [](LayoutScene& s) { s.MakeBox("d", s.row, 0, 0, 25, 25); }},
        {"a child deactivated", [](LayoutScene& s) { s.a.SetActive(false); }},
        {"a child moved to the front", [](LayoutScene& s) { s.c.SetAsFirstSibling(); }},
        {"a child destroyed at the end of the frame", [](LayoutScene& s) { s.graph.Destroy(s.b); }},
        {"a child taken from elsewhere", [](LayoutScene& s) { s.outside.SetParent(&s.row); }},
        // The group puts a child it places back where it belongs.
        {"a child moved as a transform",
         [](LayoutScene& s) {
             s.a.SetLocalPosition({-40, 3, 0});
         },
         true},
        {"a child resized",
         [](LayoutScene& s) {
             s.Rect(s.c).SetSizeDelta({90, 10});
         }},
        {"a layout element's width", [](LayoutScene& s) { s.element.SetPreferredWidth(20); }},
        {"a child left out of the layout", [](LayoutScene& s) { s.element.SetIgnoreLayout(true); }},
        {"the group's spacing", [](LayoutScene& s) { s.group.SetSpacing(30); }},
        {"the group's padding",
         [](LayoutScene& s) {
             // Fifteen pixels on one side of a centred row shift its children by half of that,
             // 7.5, because the free width falls from 130 to 115.
             s.group.SetPadding({15, 0, 0, 0});
         }},
        {"the group resized",
         [](LayoutScene& s) {
             s.Rect(s.row).SetSizeDelta({200, 60});
         }},
        {"the label's text", [](LayoutScene& s) { s.label.SetText("short"); }, false, false},
        {"the screen resized",
         [](LayoutScene& s) {
             s.ui.SetScreenSize({150, 300});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        LayoutScene scene;
        for (int i = 0; i < 3; ++i) {
            scene.loop.Step(0.02f);
        }
        const Placement before = scene.Now();
        // From here the count covers the three steady frames and the change together. It isn't
        // reset in between, so the check after the change relies on the steady frames having added
        // nothing.
        scene.group.layouts = 0;
        for (int i = 0; i < 3; ++i) {
            scene.loop.Step(0.02f);
        }
        EXPECT_EQ(scene.group.layouts, 0) << "laid out again with nothing changed";

        c.make(scene);
        // Two frames, because a change may take effect late: the object passed to Destroy goes at
        // the end of the first one, and the row can close the gap in the second.
        scene.loop.Step(0.02f);
        scene.loop.Step(0.02f);
        const Placement after = scene.Now();
        if (c.putBack) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before) << "the change moved nothing: the case shows no fault";
        }
        // Compared as truth values: how many times the row laid out in the two frames doesn't
        // matter, while a layout in the label's case is as wrong as none in the others.
        EXPECT_EQ(scene.group.layouts > 0, c.reachesRow);
        // A pass over everything finds nothing left to do.
        scene.ui.ForceUpdateCanvases();
        EXPECT_EQ(scene.Now(), after);
    }
}

namespace {

// One template serves rows and columns, as the counting is the same for both. The qualified call
// to Group::SetLayout runs the base class's version directly; an unqualified one would call this
// override again without end.
template <class Group> class Counting : public Group {
public:
    void SetLayout() override {
        ++layouts;
        Group::SetLayout();
    }
    int layouts = 0;
};

// Two rows side by side, and a panel holding a column whose first entry is a list that grows
// with its boxes (a fitter), so that a box grown in the list moves the column's next entry.
struct PartsScene : mirelon::testing::UiFixture {
    using Row = Counting<platform::HorizontalLayoutGroup>;
    using Column = Counting<platform::VerticalLayoutGroup>;

    SceneObject& canvas = MakeCanvas("Canvas", 0);
    SceneObject& first = MakeBox("First", canvas, 10, 250, 180, 40);
    Row& firstRow = first.AddComponent<Row>();
    SceneObject& firstBox = MakeBox("a", first, 0, 0, 30, 20);
    SceneObject& second = MakeBox("Second", canvas, 200, 250, 180, 40);
    Row& secondRow = second.AddComponent<Row>();
    SceneObject& secondBox = MakeBox("b", second, 0, 0, 30, 20);
    SceneObject& panel = MakeBox("Panel", canvas, 10, 10, 200, 220);
    SceneObject& column = MakeBox("Column", panel, 0, 0, 200, 220);
    // Two nested groups: outer places list and next, inner places what is in the list. The list's
    // height depends on inner's children and the place of next on the list's height, so a change
    // at the bottom has to travel up before next can be placed.
    Column& outer = column.AddComponent<Column>();
    SceneObject& list = MakeBox("List", column, 0, 0, 100, 10);
    Column& inner = list.AddComponent<Column>();
    SceneObject& entry = MakeBox("Entry", list, 0, 0, 80, 20);
    SceneObject& next = MakeBox("Next", column, 0, 0, 60, 30);

    PartsScene() {
        // Makes the list as tall as its entries prefer instead of the 10 it is created with.
        // Without it a grown entry would leave the list's height alone and next would stay where
        // it is.
        auto& fitter = list.AddComponent<platform::ContentSizeFitter>();
        fitter.SetVerticalFit(platform::ContentSizeFitter::FitMode::PreferredSize);
        MakeBox("Entry2", list, 0, 0, 80, 20);
        // Nested sizes settle in these frames before the counters are reset, so a test can take
        // its first placement right after construction.
        for (int i = 0; i < 4; ++i) {
            loop.Step(0.02f);
        }
        firstRow.layouts = secondRow.layouts = outer.layouts = inner.layouts = 0;
    }

    static RectTransform& Rect(SceneObject& object) { return *object.GetComponent<RectTransform>(); }

    // The groups that laid out, by name.
    std::string LaidOut() const {
        // The names come in the fixed order of the calls below, not in the order in which the
        // groups ran, so a case can state its groups in one string such as "outer inner". An empty
        // string means that nothing laid out, and a group that ran twice is still listed once.
        std::string names;
        const auto add = [&](int layouts, const char* name) {
            if (layouts > 0) {
                names += names.empty() ? name : std::string(" ") + name;
            }
        };
        add(firstRow.layouts, "first");
        add(secondRow.layouts, "second");
        add(outer.layouts, "outer");
        add(inner.layouts, "inner");
        return names;
    }

    std::vector<platform::UiRect> Rects() const { return WorldRects(canvas); }
};

} // namespace

// A change lays out what depends on it and nothing else, and comes out as a layout of the whole
// canvas would: a pass over everything afterwards moves nothing.
TEST(UiPassTest, AChangeLaysOutOnlyWhatDependsOnIt) {
    struct Case {
        const char* change;
        std::function<void(PartsScene&)> make;
        const char* laidOut;
        bool putBack = false; // the layout undoes what the change moved
    };
    const Case cases[] = {
        {"a box in the first row resized",
         [](PartsScene& s) {
             s.Rect(s.firstBox).SetSizeDelta({50, 20});
         },
         "first"},
        {"a box in the second row moved as a transform",
         [](PartsScene& s) {
             s.secondBox.SetLocalPosition({3, -4, 0});
         },
         "second", true},
        // A tween's shake, punch or turn on a plain panel: nothing below reads where it stands.
        {"the panel moved",
         [](PartsScene& s) {
             // What the panel holds moves along with it on the screen, so the rectangles differ
             // although no group is expected to run.
             s.panel.SetLocalPosition({12, 8, 0});
         },
         ""},
        {"the panel scaled",
         [](PartsScene& s) {
             s.panel.SetLocalScale({1.2f, 1.2f, 1.0f});
         },
         ""},
        {"the panel turned",
         [](PartsScene& s) { s.panel.SetLocalRotation(platform::Quaternion::Euler(0, 0, 10)); }, ""},
        // The list grows, and the column then places its next entry lower.
        {"a box in the list grown",
         [](PartsScene& s) {
             // The entry goes from 20 to 50 high, so the fitted list grows by 30 and next drops by
             // 30. Both groups have to run: inner for the entry, outer for the list's new height.
             s.Rect(s.entry).SetSizeDelta({80, 50});
         },
         "outer inner"},
        {"a box added to the list", [](PartsScene& s) { s.MakeBox("Entry3", s.list, 0, 0, 80, 20); },
         "outer inner"},
        {"a box in the list deactivated", [](PartsScene& s) { s.entry.SetActive(false); }, "outer inner"},
        {"the column's next entry taken to the first row", [](PartsScene& s) { s.next.SetParent(&s.first); },
         "first outer inner"},
        {"the panel resized",
         [](PartsScene& s) {
             s.Rect(s.panel).SetSizeDelta({150, 220});
         },
         "outer inner"},
        {"the screen resized",
         [](PartsScene& s) {
             s.ui.SetScreenSize({500, 300});
         },
         "first second outer inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PartsScene scene;
        const std::vector<platform::UiRect> before = scene.Rects();
        c.make(scene);
        scene.loop.Step(0.02f);
        scene.loop.Step(0.02f);
        // Has to be read before ForceUpdateCanvases below, whose layouts would add to the same
        // counters.
        EXPECT_EQ(scene.LaidOut(), c.laidOut);
        const std::vector<platform::UiRect> after = scene.Rects();
        scene.ui.ForceUpdateCanvases();
        EXPECT_EQ(scene.Rects(), after) << "a whole layout placed something differently";
        if (c.putBack) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before) << "the change moved nothing: the case shows no fault";
        }
    }
}

namespace {

bool Same(const std::vector<platform::DrawnGraphic>& a, const std::vector<platform::DrawnGraphic>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Graphics and canvases are compared by address, so this suits two orders of the same
        // scene; for two scenes built alike there is Described. The rectangle and the alpha must
        // match exactly.
        if (a[i].graphic != b[i].graphic || a[i].canvas != b[i].canvas ||
            a[i].sortingLayer != b[i].sortingLayer || a[i].sortingOrder != b[i].sortingOrder ||
            a[i].depth != b[i].depth || !(a[i].rect == b[i].rect) || a[i].alpha != b[i].alpha) {
            return false;
        }
    }
    return true;
}

struct DrawScene : mirelon::testing::UiFixture {
    SceneObject& back = MakeCanvas("Back", 0);
    SceneObject& front = MakeCanvas("Front", 1);
    SceneObject& holder = graph.CreateObject("Holder", &back); // no rectangle of its own
    SceneObject& one = MakeBox("One", holder, 10, 10, 50, 50);
    SceneObject& two = MakeBox("Two", back, 40, 40, 50, 50);
    SceneObject& top = MakeBox("Top", front, 30, 30, 20, 20);
    SceneObject& cameraObject = graph.CreateObject("Camera");
    platform::Camera& camera = cameraObject.AddComponent<platform::Camera>();
    // World and Sign give the camera something to do: the sign's place on the screen depends on
    // the camera's view, so without them the camera's cases would change nothing in the draw
    // order.
    SceneObject& world = graph.CreateObject("World");
    SceneObject& sign = graph.CreateObject("Sign", &world);

    static RectTransform& Rect(SceneObject& object) { return *object.GetComponent<RectTransform>(); }
    static platform::Image& Image(SceneObject& object) { return *object.GetComponent<platform::Image>(); }
    static platform::Canvas& Canvas(SceneObject& object) { return *object.GetComponent<platform::Canvas>(); }

    DrawScene() {
        camera.SetMain(true);
        auto& rect = world.AddComponent<RectTransform>();
        rect.SetSizeDelta({4, 2});
        world.SetLocalPosition({0, 0, 10});
        world.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
        auto& signRect = sign.AddComponent<RectTransform>();
        signRect.SetAnchorMin({0, 0});
        signRect.SetAnchorMax({1, 1});
        signRect.SetSizeDelta({0, 0});
        sign.AddComponent<platform::Image>();
        ui.ForceUpdateCanvases();
    }
};

} // namespace

TEST(UiPassTest, TheKeptDrawOrderFollowsEachKindOfChange) {
    struct Case {
        const char* change;
        std::function<void(DrawScene&)> make;
    };
    const Case cases[] = {
        {"a box placed anew",
         [](DrawScene& s) {
             s.Rect(s.two).SetAnchoredPosition({5, 5});
         }},
        {"a plain parent moved",
         [](DrawScene& s) {
             s.holder.SetLocalPosition({7, 0, 0});
         }},
        {"a graphic disabled", [](DrawScene& s) { s.Image(s.one).SetEnabled(false); }},
        {"an object deactivated", [](DrawScene& s) { s.holder.SetActive(false); }},
        {"an object destroyed at once", [](DrawScene& s) { s.graph.DestroyImmediate(s.two); }},
        {"an object added", [](DrawScene& s) { s.MakeBox("Three", s.front, 0, 0, 5, 5); }},
        {"siblings reordered", [](DrawScene& s) { s.two.SetAsFirstSibling(); }},
        {"a canvas's sorting order", [](DrawScene& s) { s.Canvas(s.back).SetSortingOrder(2); }},
        {"a canvas disabled", [](DrawScene& s) { s.Canvas(s.front).SetEnabled(false); }},
        {"a canvas group's alpha",
         [](DrawScene& s) { s.back.AddComponent<platform::CanvasGroup>().SetAlpha(0.5f); }},
        {"a mask added",
         [](DrawScene& s) { s.two.AddComponent<platform::Mask>().SetShowMaskGraphic(false); }},
        {"the camera moved",
         [](DrawScene& s) {
             s.cameraObject.SetLocalPosition({1, 0, 0});
         }},
        {"the camera's field of view", [](DrawScene& s) { s.camera.SetFieldOfView(30.0f); }},
        {"the camera disabled", [](DrawScene& s) { s.camera.SetEnabled(false); }},
        {"the screen resized",
         [](DrawScene& s) {
             s.ui.SetScreenSize({800, 300});
         }},
    };
    int rebuilds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        DrawScene scene;
        const std::vector<platform::DrawnGraphic> before = scene.ui.DrawOrder();
        c.make(scene);
        // Asked for right after the change, with no frame and no forced pass in between: the call
        // itself has to notice that what it kept is out of date.
        const std::vector<platform::DrawnGraphic> kept = scene.ui.DrawOrder();
        EXPECT_FALSE(Same(kept, before)) << "the change showed nothing: the case shows no fault";
        // A new sorting layer makes the order anew without changing it.
        scene.ui.AddSortingLayer("Rebuild" + std::to_string(++rebuilds));
        EXPECT_TRUE(Same(kept, scene.ui.DrawOrder()));
    }
}

namespace {

// A draw order told by names, so that two scenes built alike compare.
std::vector<std::string> Described(const std::vector<platform::DrawnGraphic>& order) {
    std::vector<std::string> lines;
    for (const platform::DrawnGraphic& d : order) {
        // Leaves out the addresses, which differ between two scenes. std::to_string writes a float
        // with six decimals, so smaller differences don't show.
        lines.push_back(d.graphic->Owner().Path() + " on " + d.canvas->Owner().Name() + " " +
                        std::to_string(d.sortingLayer) + "/" + std::to_string(d.sortingOrder) + " #" +
                        std::to_string(d.depth) + " " + std::to_string(d.rect.x) + "," +
                        std::to_string(d.rect.y) + " " + std::to_string(d.rect.width) + "x" +
                        std::to_string(d.rect.height) + " a" + std::to_string(d.alpha));
    }
    return lines;
}

// The draw scene with a long list under the back canvas and an element that moves every frame.
struct ListScene : DrawScene {
    SceneObject& list = MakeBox("List", back, 0, 100, 200, 300);
    SceneObject& pointer = MakeBox("Pointer", back, 0, 0, 8, 8);
    std::vector<SceneObject*> rows;

    ListScene() {
        // Twelve rows of three graphics each, 20 apart and 18 high. Icon is made before Badge, so
        // it is Child(0) and Badge is Child(1); the steps of the test rely on these places.
        for (int i = 0; i < 12; ++i) {
            SceneObject& row =
                MakeBox("Row" + std::to_string(i), list, 0, static_cast<float>(i) * 20, 200, 18);
            MakeBox("Icon", row, 2, 2, 14, 14);
            MakeBox("Badge", row, 150, 2, 10, 10);
            // These are plain pointers to objects of the graph: an index stays with its row when
            // siblings are reordered, and once a row is destroyed its index must not be used
            // again.
            rows.push_back(&row);
        }
        ui.ForceUpdateCanvases();
    }
};

} // namespace

// One change after another, with the pointer moving in every frame: the kept order, built from
// what the frames before kept, is the order a scene built alike makes anew.
TEST(UiPassTest, TheKeptDrawOrderAfterAChainOfChangesIsTheOrderMadeAnew) {
    // The steps build on one another, so their order matters. Row 9, for example, is destroyed in
    // the eleventh step, and no later step may use it.
    const std::vector<std::pair<const char*, std::function<void(ListScene&)>>> steps = {
        {"only the pointer", [](ListScene&) {}},
        {"a row placed anew",
         [](ListScene& s) {
             s.Rect(*s.rows[3]).SetAnchoredPosition({9, 61});
         }},
        {"a badge deactivated", [](ListScene& s) { s.rows[5]->Child(1)->SetActive(false); }},
        {"the badge back", [](ListScene& s) { s.rows[5]->Child(1)->SetActive(true); }},
        {"rows reordered", [](ListScene& s) { s.rows[0]->SetAsLastSibling(); }},
        {"a row's group alpha",
         [](ListScene& s) { s.rows[7]->AddComponent<platform::CanvasGroup>().SetAlpha(0.25f); }},
        {"the list masks", [](ListScene& s) { s.list.AddComponent<platform::Mask>(); }},
        {"the list moved",
         [](ListScene& s) {
             s.list.SetLocalPosition({0, -120, 0});
         }},
        {"a nested canvas in a row",
         [](ListScene& s) {
             auto& canvas = s.rows[2]->AddComponent<platform::Canvas>();
             // Without the override the canvas would draw with its parent's order. With it, the
             // row and its children go to order 5, above Front at 1, and stay on top when the next
             // step raises Back to 3.
             canvas.SetOverrideSorting(true);
             canvas.SetSortingOrder(5);
         }},
        {"the back canvas's order", [](ListScene& s) { s.Canvas(s.back).SetSortingOrder(3); }},
        {"a row destroyed", [](ListScene& s) { s.graph.DestroyImmediate(*s.rows[9]); }},
        {"a row added", [](ListScene& s) { s.MakeBox("Late", s.list, 0, 300, 200, 18); }},
        {"an icon disabled", [](ListScene& s) { s.Image(*s.rows[4]->Child(0)).SetEnabled(false); }},
        {"the camera moved",
         [](ListScene& s) {
             s.cameraObject.SetLocalPosition({0.5f, 0, 0});
         }},
        {"the front canvas off", [](ListScene& s) { s.Canvas(s.front).SetEnabled(false); }},
        {"only the pointer again", [](ListScene&) {}},
    };
    ListScene kept;
    ListScene fresh;
    // Gives this scene an order to keep before the first change, so that the first step too tests
    // what was kept.
    kept.ui.DrawOrder();
    int layers = 0;
    int frame = 0;
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        for (ListScene* scene : {&kept, &fresh}) {
            // x goes 0, 3, 6 and so on up to 45 in the sixteenth step, so something moves in each
            // frame, even in the steps whose own change is empty.
            scene->Rect(scene->pointer).SetAnchoredPosition({static_cast<float>(frame) * 3, 50});
            change(*scene);
            scene->ui.ForceUpdateCanvases();
        }
        ++frame;
        fresh.ui.AddSortingLayer("Anew" + std::to_string(++layers)); // drops what it kept
        EXPECT_EQ(Described(kept.ui.DrawOrder()), Described(fresh.ui.DrawOrder()));
    }
}

namespace {

// Canvases on several sorting layers and orders, negative ones among them, with nested canvases
// that override their sorting and others that draw with their parent's; keys past sixty-four
// take the merge sort instead of the per-key placing.
struct SortingScene : mirelon::testing::UiFixture {
    explicit SortingScene(int nestedKeys) {
        ui.AddSortingLayer("Over");
        // The order 3 occurs twice, at index 0 on the default layer and at index 3 on Over, so a
        // sort that looked at the order before the layer would be found out.
        const int orders[] = {3, -2, 0, 3, -40000, 7};
        int i = 0;
        for (const int order : orders) {
            SceneObject& root = MakeCanvas("Root" + std::to_string(i), order);
            // Odd indices go to Over: Root1, Root3 and Root5 with orders -2, 3 and 7. Root0, Root2
            // and Root4 stay on the default layer with 3, 0 and -40000.
            if (i % 2 == 1) {
                root.GetComponent<platform::Canvas>()->SetSortingLayerName("Over");
            }
            MakeBox("Back", root, 0, 0, 100, 100);
            SceneObject& box = MakeBox("Box", root, static_cast<float>(i) * 10, 0, 20, 20);
            MakeBox("Inner", box, 0, 0, 5, 5);
            ++i;
        }
        for (int k = 0; k < nestedKeys; ++k) {
            SceneObject& holder = MakeBox("Nested" + std::to_string(k), *graph.Find("Root2"), 0, 0, 30, 30);
            auto& canvas = holder.AddComponent<platform::Canvas>();
            canvas.SetOverrideSorting(true);
            // 37 and 101 share no factor, so k from 0 to 89 gives 90 different orders between -50
            // and 50 in scattered sequence, beginning -50, -13, 24, -40. Some meet a root's order:
            // k = 15 gives 555 % 101 - 50 = 0, which is also the order of Root2.
            canvas.SetSortingOrder((k * 37) % 101 - 50);
            MakeBox("Leaf", holder, 1, 1, 3, 3);
        }
        ui.ForceUpdateCanvases();
    }
};

} // namespace

// The draw order is the walk's order stably sorted by sorting layer, then sorting order: each
// depth (the walk's position) once, and within a key the depths rising.
TEST(UiPassTest, TheDrawOrderIsTheWalkStablySortedByLayerAndOrder) {
    for (const int nestedKeys : {0, 3, 90}) {
        SCOPED_TRACE(nestedKeys);
        SortingScene scene(nestedKeys);
        const std::vector<platform::DrawnGraphic>& order = scene.ui.DrawOrder();
        // Each of the six roots has three boxes, and a nested canvas adds its holder and a leaf,
        // so the sizes are 18, 24 and 198.
        ASSERT_EQ(order.size(), 18u + 2u * static_cast<std::size_t>(nestedKeys));
        std::vector<bool> seen(order.size(), false);
        for (std::size_t i = 0; i < order.size(); ++i) {
            // A negative depth turns into a huge number in the cast and fails the range check
            // before it could index seen. As many different depths as there are entries, all below
            // that number, means that each position of the walk occurs once.
            const auto depth = static_cast<std::size_t>(order[i].depth);
            ASSERT_LT(depth, order.size());
            EXPECT_FALSE(seen[depth]);
            seen[depth] = true;
            if (i == 0) {
                continue;
            }
            const platform::DrawnGraphic& a = order[i - 1];
            const platform::DrawnGraphic& b = order[i];
            // Tuples compare the layer first, then the order, then the depth. Checking neighbours
            // is enough: if each key is strictly below the next, the whole order is sorted, and
            // equal layer and order force the depth to rise.
            const auto key = [](const platform::DrawnGraphic& d) {
                return std::tuple(d.sortingLayer, d.sortingOrder, d.depth);
            };
            EXPECT_LT(key(a), key(b)) << a.graphic->Owner().Path() << " before " << b.graphic->Owner().Path();
        }
    }
    SortingScene small(0);
    std::vector<std::string> roots;
    for (const platform::DrawnGraphic& d : small.ui.DrawOrder()) {
        const std::string path = d.graphic->Owner().Path();
        const std::string root = path.substr(0, path.find('/'));
        // Notes a root where its run begins. A root whose graphics were split by another's would
        // appear twice and fail the comparison.
        if (roots.empty() || roots.back() != root) {
            roots.push_back(root);
        }
    }
    // Default layer by order (-40000, 0, 3), then the Over layer (-2, 3, 7).
    EXPECT_EQ(roots, (std::vector<std::string>{"Root4", "Root2", "Root0", "Root1", "Root3", "Root5"}));
}

// The ray casters of a pass share one scan of the order: what it gives is what a test of every
// graphic gives, at the edges too, and it follows a change of the order.
TEST(UiPassTest, TheGraphicsAtAPointAreThoseWhoseRectangleHoldsIt) {
    DrawScene scene;
    // The plain way to the same answer: test each rectangle and note its index in the draw order.
    // The two lists must therefore agree in sequence as well as in content.
    const auto scanned = [&](Vector2 at) {
        std::vector<std::uint32_t> found;
        const std::vector<platform::DrawnGraphic>& order = scene.ui.DrawOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i].rect.Contains(at)) {
                found.push_back(static_cast<std::uint32_t>(i));
            }
        }
        return found;
    };
    // (90, 90) is the far corner of Two and (30, 30) the near corner of Top, so both kinds of edge
    // are tried. The last two points lie off the 400 x 300 screen.
    const Vector2 points[] = {{45, 45}, {10, 10}, {60, 60}, {90, 90}, {30, 30}, {-5, 20}, {5000, 5000}};
    for (const Vector2 at : points) {
        SCOPED_TRACE(::testing::Message() << at.x << "," << at.y);
        EXPECT_EQ(scene.ui.DrawnAt(at), scanned(at));
        EXPECT_EQ(scene.ui.DrawnAt(at), scanned(at)); // asked again without a change
    }
    // Two, from 40 to 90, and Top, from 30 to 50, both hold the point. Once Two is moved to 200
    // Top alone is left, and an answer kept from before the move would still give two.
    ASSERT_EQ(scene.ui.DrawnAt({45, 45}).size(), 2u);
    scene.Rect(scene.two).SetAnchoredPosition({200, 200});
    scene.ui.ForceUpdateCanvases();
    EXPECT_EQ(scene.ui.DrawnAt({45, 45}), scanned({45, 45}));
    EXPECT_EQ(scene.ui.DrawnAt({45, 45}).size(), 1u);
}
