/*
 * Checks the scene graph: when component hooks run relative to the frame, how activation and
 * destruction spread through a hierarchy, and how components, methods and routines are looked up.
 * Recording components write each hook with the owner's name into a log, and tests clear that log
 * after setup to isolate the step of interest. Awake and enable run while a component is being
 * added, whereas start waits for the next frame. Calls on the graph or its objects act at once
 * unless they are deferred to the end of the frame, so the place of loop.Step in a test is part of
 * what it checks.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Component;
using platform::FrameLoop;
using platform::SceneGraph;
using platform::SceneObject;

namespace {

struct Lifecycle : Component {
    explicit Lifecycle(std::vector<std::string>* log) : log(log) {}
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate(float) override { Note("update"); }
    void OnLateUpdate(float) override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Note(const std::string& what) { log->push_back(what + " " + Owner().Name()); }
    std::vector<std::string>* log;
};

// Deliberately not a Component, so finding it means going from a component to an unrelated base
// class.
struct IDropTarget {
    virtual ~IDropTarget() = default;
    virtual int Accepts() const = 0;
};
struct Window : Component {};
// Derives from Window to tell a lookup that accepts derived classes from one that wants the exact
// class.
struct PopupWindow : Window {};
struct DropZone : Component, IDropTarget {
    int Accepts() const override { return 7; }
};
struct Marker : Component {};

struct LifecycleFixture : ::testing::Test {
    FrameLoop loop;
    SceneGraph graph{loop};
    std::vector<std::string> log;

    // Reads the names in child order, so comparing the result checks both membership and position.
    std::vector<std::string> Names(const SceneObject& parent) {
        std::vector<std::string> names;
        for (const SceneObject* child : parent.Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
};

} // namespace

TEST_F(LifecycleFixture, LifecycleRunsInEngineOrderAroundTheFrame) {
    SceneObject& object = graph.CreateObject("A");
    object.AddComponent<Lifecycle>(&log);
    auto update = loop.OnUpdate([&](float) { log.push_back("frame callback"); });
    // Runs once: the entry appears in the first of the two frames and not in the second.
    loop.AtEndOfFrame([&] { log.push_back("end of frame"); });

    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"awake A", "enable A", "start A", "update A", "frame callback",
                                        "late A", "end of frame", "update A", "frame callback", "late A"}));

    log.clear();
    object.SetActive(false);
    loop.Step(0.1f); // inactive: no update
    object.SetActive(true);
    // The object is active again, but its component is now off. Disable is therefore logged here,
    // and the later destruction logs "destroy A" without a second disable.
    object.GetComponent<Lifecycle>()->SetEnabled(false);
    loop.Step(0.1f);
    // Destruction is deferred, so the frame callback of the next step still comes before "destroy
    // A".
    graph.Destroy(object);
    loop.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"disable A", "frame callback", "enable A", "disable A",
                                             "frame callback", "frame callback", "destroy A"}));
}

// A hook fires when the effective state changes, whoever caused it. Moving L under the inactive P
// disables L although its own flag was not touched, and reactivating P enables both children in
// child order. No frame is needed for this.
TEST_F(LifecycleFixture, DeactivatingAParentDisablesTheSubtreeAndReparentingUnderAnInactiveOneToo) {
    SceneObject& parent = graph.CreateObject("P");
    SceneObject& child = graph.CreateObject("C", &parent);
    SceneObject& loose = graph.CreateObject("L");
    child.AddComponent<Lifecycle>(&log);
    loose.AddComponent<Lifecycle>(&log);
    log.clear();

    parent.SetActive(false);
    loose.SetParent(&parent);
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"disable C", "disable L", "enable C", "enable L"}));
}

TEST_F(LifecycleFixture, EndOfFrameAndImmediateDestructionLeaveDifferentChildPositions) {
    SceneObject& list = graph.CreateObject("List");
    for (const char* name : {"a", "b", "c", "d"}) {
        graph.CreateObject(name, &list).AddComponent<Lifecycle>(&log);
    }
    log.clear();
    std::vector<std::string> duringFrame;
    std::vector<std::string> afterImmediate;
    auto update = loop.OnUpdate([&](float) {
        if (loop.FrameCount() != 1) {
            return;
        }
        // Just marks a for destruction. It keeps index 0 until the frame ends, so Child(1) below
        // is b; had a left at once, it would have been c.
        graph.Destroy(*list.Child(0));
        duringFrame = Names(list); // still in place until the end of the frame
        graph.DestroyImmediate(*list.Child(1));
        afterImmediate = Names(list);
    });
    // Taken before the frame because b is destroyed inside it, and the reference can still be
    // asked about it afterwards.
    auto bRef = list.Child(1)->Ref();

    loop.Step(0.1f);
    EXPECT_EQ(duringFrame, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(afterImmediate, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_TRUE(bRef.Destroyed());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "d"}));
    // c began at index 2, so the stored index must follow when the siblings before it go away.
    EXPECT_EQ(list.Child(0)->SiblingIndex(), 0u);
    // The list itself, c and d.
    EXPECT_EQ(graph.ObjectCount(), 3u);
    // b went at once (disable and destroy inside the frame), a at the end of it.
    const std::vector<std::string> expected{"start a",  "update a", "start b",  "update b",  "start c",
                                            "update c", "start d",  "update d", "disable b", "destroy b",
                                            "late a",   "late c",   "late d",   "disable a", "destroy a"};
    // Component updates come before the loop callback, so b is started and updated before it goes.
    // The marked a still gets its late update; b does not.
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleFixture, SiblingOperationsReorderChildren) {
    struct Case {
        const char* what;
        void (*move)(SceneObject& list);
        std::vector<std::string> expected;
    };
    // An index means the position after the move. Taking a out of a, b, c, d leaves b, c, d, and
    // inserting at 2 gives b, c, a, d. With four children, count-2 is also 2, so d lands before c.
    // An index past the end, such as 99, puts the child last.
    const Case cases[] = {
        {"first", [](SceneObject& l) { l.Child(3)->SetAsFirstSibling(); }, {"d", "a", "b", "c"}},
        {"last", [](SceneObject& l) { l.Child(0)->SetAsLastSibling(); }, {"b", "c", "d", "a"}},
        {"index", [](SceneObject& l) { l.Child(0)->SetSiblingIndex(2); }, {"b", "c", "a", "d"}},
        {"count-2",
         [](SceneObject& l) { l.Child(3)->SetSiblingIndex(l.ChildCount() - 2); },
         {"a", "b", "d", "c"}},
        {"past the end", [](SceneObject& l) { l.Child(1)->SetSiblingIndex(99); }, {"a", "c", "d", "b"}},
    };
    for (const Case& c : cases) {
        SceneObject& list = graph.CreateObject("List");
        for (const char* name : {"a", "b", "c", "d"}) {
            graph.CreateObject(name, &list);
        }
        c.move(list);
        EXPECT_EQ(Names(list), c.expected) << c.what;
        // Also checks that the index a child reports agrees with its real position after the
        // shuffle.
        EXPECT_EQ(list.Child(2)->SiblingIndex(), 2u) << c.what;
    }
}

TEST_F(LifecycleFixture, DetachChildrenMakesThemRootsAndIsChildOfFollowsTheChain) {
    SceneObject& list = graph.CreateObject("List");
    SceneObject& a = graph.CreateObject("a", &list);
    SceneObject& deep = graph.CreateObject("deep", &a);
    EXPECT_TRUE(deep.IsChildOf(list));
    EXPECT_FALSE(list.IsChildOf(deep));

    // The direct children become roots, appended after the existing ones. Deeper levels stay
    // attached: deep is still under a, and so no longer under list.
    list.DetachChildren();
    EXPECT_EQ(list.ChildCount(), 0u);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(graph.ActiveScene().RootObjects().back(), &a);
    EXPECT_FALSE(deep.IsChildOf(list));
    a.SetAsFirstSibling(); // among the scene's roots
    EXPECT_EQ(graph.ActiveScene().RootObjects().front(), &a);
}

TEST_F(LifecycleFixture, RoutineDiesWithItsDeactivatedHostWhileAGlobalOneGoesOn) {
    SceneObject& view = graph.CreateObject("View");
    auto& host = view.AddComponent<Marker>();
    int viewTicks = 0;
    int globalTicks = 0;
    const auto Count = [](int* ticks) -> platform::Routine {
        for (;;) {
            // Counts before waiting, so Start alone gives one tick. The view routine reaches 2
            // after one frame and is then ended by the deactivation; the global one reaches 4
            // after three frames.
            ++*ticks;
            co_await platform::NextFrame();
        }
    };
    auto viewRoutine = host.StartRoutine(Count(&viewTicks));
    auto globalRoutine = graph.GlobalRoutines().Start(Count(&globalTicks));
    loop.Step(0.1f);
    view.SetActive(false);
    loop.Step(0.1f);
    loop.Step(0.1f);

    EXPECT_FALSE(viewRoutine.Running());
    EXPECT_EQ(viewTicks, 2);
    EXPECT_TRUE(globalRoutine.Running());
    EXPECT_EQ(globalTicks, 4);

    view.SetActive(true); // reactivation does not revive it
    loop.Step(0.1f);
    EXPECT_EQ(viewTicks, 2);
    mirelon::testing::LogCapture capture;
    view.SetActive(false);
    // Starting on an inactive object is refused: the handle that comes back is not running, and
    // the log names the object.
    EXPECT_FALSE(host.StartRoutine(Count(&viewTicks)).Running());
    EXPECT_TRUE(capture.Contains("inactive object \"View\""));
}

TEST_F(LifecycleFixture, ComponentLookupExactDerivedByNameAndThroughInterfaces) {
    // Name lookup goes by these entries, which tie a class name to a type. It is exact, so
    // "Window" finds nothing on an object holding a PopupWindow, while the typed lookup accepts
    // the derived class.
    graph.Components().Add({"PopupWindow", typeid(PopupWindow), {}, {}, {}, {}});
    graph.Components().Add({"Window", typeid(Window), {}, {}, {}, {}});
    SceneObject& root = graph.CreateObject("Root");
    root.AddComponent<DropZone>();
    SceneObject& middle = graph.CreateObject("Middle", &root);
    SceneObject& view = graph.CreateObject("View", &middle);
    auto& popup = view.AddComponent<PopupWindow>();

    EXPECT_EQ(view.GetComponent<Window>(), &popup); // derived class counts
    EXPECT_EQ(view.GetComponentByClassName("PopupWindow"), &popup);
    EXPECT_EQ(view.GetComponentByClassName("Window"), nullptr);
    EXPECT_EQ(graph.Components().ClassNameOf(popup), "PopupWindow");

    // The search passes Middle, which has no such component, and finds the DropZone two levels up
    // on Root.
    IDropTarget* target = view.GetComponentInParent<IDropTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Accepts(), 7);
}

TEST_F(LifecycleFixture, ComponentsInChildrenComeInHierarchyOrderIncludingInactiveWhenAsked) {
    SceneObject& root = graph.CreateObject("Root");
    SceneObject& a = graph.CreateObject("a", &root);
    SceneObject& a1 = graph.CreateObject("a1", &a);
    SceneObject& b = graph.CreateObject("b", &root);
    // Markers are added in the order root, b, a1, a on purpose. The expected order differs from
    // that, which proves that results follow the hierarchy, parent before children, and not the
    // time of creation.
    auto& rootMarker = root.AddComponent<Marker>();
    auto& bMarker = b.AddComponent<Marker>();
    auto& a1Marker = a1.AddComponent<Marker>();
    auto& aMarker = a.AddComponent<Marker>();
    a.SetActive(false);

    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true),
              (std::vector<Marker*>{&rootMarker, &aMarker, &a1Marker, &bMarker}));
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&rootMarker, &bMarker}));
    EXPECT_TRUE(a1.GetComponentsInChildren<Marker>().empty()); // inactive through its parent
}

TEST_F(LifecycleFixture, RemovedComponentIsGoneAtOnceAndFreedAtTheEndOfTheFrame) {
    SceneObject& object = graph.CreateObject("A");
    auto& removed = object.AddComponent<Lifecycle>(&log);
    auto ref = platform::RefTo(removed);
    object.AddComponent<Marker>();
    log.clear();

    // The hooks run and the lookup forgets the component immediately, while its memory lasts until
    // the frame ends. That delay is what allows the same reference to be passed in again on the
    // next line.
    object.RemoveComponent(removed);
    object.RemoveComponent(removed); // a second removal is ignored
    EXPECT_EQ(log, (std::vector<std::string>{"disable A", "destroy A"}));
    EXPECT_EQ(object.GetComponent<Lifecycle>(), nullptr);
    EXPECT_EQ(object.Components().size(), 1u);
    loop.Step(0.1f); // no update for it, and freeing runs no hook again
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(ref.Destroyed()); // the reference follows the object, which lives on
}

TEST_F(LifecycleFixture, MethodsByNameInvokeCancelAndMessagesUpwards) {
    SceneObject& parent = graph.CreateObject("Parent");
    SceneObject& child = graph.CreateObject("Child", &parent);
    auto& top = parent.AddComponent<Marker>();
    auto& bottom = child.AddComponent<Marker>();
    std::vector<std::string> calls;
    top.RegisterMethod("SetSwipeListLocked",
                       [&](const platform::MethodArgument& a) { calls.push_back("top " + a.text); });
    bottom.RegisterMethod("SetSwipeListLocked",
                          [&](const platform::MethodArgument& a) { calls.push_back("bottom " + a.text); });
    bottom.RegisterMethod("ShowTip", [&](const platform::MethodArgument&) { calls.push_back("tip"); });

    // The message starts at the child and goes on to the parent even after the child has handled
    // it. The result tells whether a handler was found, hence false for the unregistered name.
    EXPECT_TRUE(child.SendMessageUpwards("SetSwipeListLocked", platform::MethodArgument::Text("on")));
    EXPECT_FALSE(child.SendMessageUpwards("Missing"));
    EXPECT_EQ(calls, (std::vector<std::string>{"bottom on", "top on"}));

    calls.clear();
    // Two calls are pending under one name. The 0.6 s frame fires the first and leaves the second
    // with 0.4 s to go; cancelling by name removes it, so the next full second adds no tip.
    bottom.Invoke("ShowTip", 0.5f);
    bottom.Invoke("ShowTip", 1.0f);
    EXPECT_TRUE(bottom.IsInvoking("ShowTip"));
    loop.Step(0.6f);
    EXPECT_EQ(calls, (std::vector<std::string>{"tip"}));
    bottom.CancelInvoke("ShowTip");
    EXPECT_FALSE(bottom.IsInvoking("ShowTip"));
    loop.Step(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"tip"}));
}

TEST(RoutinesByName, StartByNameStopByNameAndUnknownNamesRefused) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    struct Guard : platform::Component {
        int ticks = 0;
        void Awake() override {
            // Counts frames up to the number it is given.
            const auto Count = [](Guard& self, int frames) -> platform::Routine {
                for (int i = 0; i < frames; ++i) {
                    // Waits before counting, so nothing is counted inside StartRoutine.
                    co_await platform::NextFrame();
                    ++self.ticks;
                }
            };
            // Registered in Awake, which makes the name usable as soon as AddComponent returns.
            // The number is read out of the argument before the coroutine is created, so the
            // routine does not depend on arg staying alive.
            RegisterRoutine("Count", [this, Count](const platform::MethodArgument& arg) {
                return Count(*this, static_cast<int>(arg.number));
            });
        }
    };
    auto& guard = graph.CreateObject("Tip").AddComponent<Guard>();
    auto first = guard.StartRoutine("Count", platform::MethodArgument::Number(10));
    auto second = guard.StartRoutine("Count", platform::MethodArgument::Number(2));
    // Both routines share the counter, so each frame adds 2 while both run. After the second frame
    // ticks is 4 and the two-frame routine has ended.
    loop.Step(0.02f);
    EXPECT_EQ(guard.ticks, 2);
    loop.Step(0.02f);
    EXPECT_FALSE(second.Running());
    guard.StopRoutine("Count"); // every one started by that name
    EXPECT_FALSE(first.Running());
    loop.Step(0.02f);
    EXPECT_EQ(guard.ticks, 4);

    // Created here so that the count covers the two refusals below: an unknown name and an
    // inactive owner, one error each.
    mirelon::testing::LogCapture log;
    EXPECT_FALSE(guard.StartRoutine("Missing").Running());
    guard.Owner().SetActive(false);
    EXPECT_FALSE(guard.StartRoutine("Count", platform::MethodArgument::Number(1)).Running());
    EXPECT_EQ(log.Count(platform::LogType::Error), 2u);
}
