/*
 * Pins down the behaviour of a scene graph whose deferred work is carried out by stepping a frame
 * loop. Tests build small hierarchies, request a change, and compare what look-ups and refs report
 * before and after a step, because destruction and scene loading complete only as the frame runs.
 * Components that write to a shared log show which hooks ran and in what order. Two table-driven
 * tests warm a kept look-up first and then change the scene, so that an outdated answer would
 * show.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using mirelon::testing::LogCapture;
using platform::Component;
using platform::FrameLoop;
using platform::SceneGraph;
using platform::SceneObject;

namespace {

// Records its hooks in a vector owned by the test, which therefore has to outlive each hook call.
// Entries carry the owner's name, so one log can show the order across several objects.
struct Tracker : Component {
    explicit Tracker(std::vector<std::string>* log, std::string tag = {}) : log(log), tag(std::move(tag)) {}
    void Awake() override { log->push_back("awake " + Owner().Name()); }
    void OnDestroy() override { log->push_back("destroy " + Owner().Name()); }
    std::vector<std::string>* log;
    std::string tag;
};

struct Marker : Component {};
// Derives from Tracker so the look-up test can show that a search for the base type also finds a
// derived component.
struct SpecialTracker : Tracker {
    using Tracker::Tracker;
};

struct SceneFixture : ::testing::Test {
    FrameLoop loop;
    SceneGraph graph{loop};
    // Declared after the graph, so it is destroyed before it. Trackers still alive at that point
    // hold a dangling pointer, which does no harm only because graph teardown runs no OnDestroy
    // hooks; GraphTeardownInvalidatesRefsWithoutHooks checks that rule.
    std::vector<std::string> log;
};

} // namespace

TEST_F(SceneFixture, DestroyTakesEffectAtEndOfFrameAndStaleRefReportsDestroyed) {
    SceneObject& parent = graph.CreateObject("Parent");
    SceneObject& child = graph.CreateObject("Child", &parent);
    child.AddComponent<Tracker>(&log);
    auto parentRef = parent.Ref();
    auto childRef = child.Ref();
    // The refs are taken while everything is alive, because the plain references above may not be
    // used once the frame has ended.
    auto componentRef = platform::RefTo(*child.GetComponent<Tracker>());

    bool presentDuringFrame = false;
    bool presentAtEndOfFrame = false;
    auto update = loop.OnUpdate([&](float) {
        if (loop.FrameCount() == 1) {
            // Only the parent is named here; the child and its component have to go with it.
            // Inside the callback both must still be reachable, since the request merely schedules
            // the destruction.
            graph.Destroy(parent);
            presentDuringFrame = !parentRef.Destroyed() && graph.Find("Parent/Child") != nullptr;
            loop.AtEndOfFrame([&] { presentAtEndOfFrame = !childRef.Destroyed(); });
        }
    });
    loop.Step(0.1f);

    EXPECT_TRUE(presentDuringFrame);
    EXPECT_TRUE(presentAtEndOfFrame); // hooks run before the cleanup stage
    EXPECT_TRUE(parentRef.Destroyed());
    EXPECT_TRUE(childRef.Destroyed());
    EXPECT_EQ(childRef.Get(), nullptr);
    EXPECT_TRUE(componentRef.Destroyed());
    EXPECT_EQ(graph.Find("Parent"), nullptr);
    EXPECT_EQ(graph.ObjectCount(), 0u);
    // A single destroy entry proves that the child's hook ran, and ran once, although only its
    // parent was destroyed explicitly.
    EXPECT_EQ(log, (std::vector<std::string>{"awake Child", "destroy Child"}));
}

TEST_F(SceneFixture, FindsByNameAndPathSkippingInactiveUnlessAsked) {
    SceneObject& a = graph.CreateObject("A");
    SceneObject& b1 = graph.CreateObject("B", &a);
    SceneObject& b2 = graph.CreateObject("B", &a);
    SceneObject& c = graph.CreateObject("C", &b2);
    graph.CreateObject("Other");

    EXPECT_EQ(graph.Find("A/B/C"), &c); // the first B has no C; the second is tried
    EXPECT_EQ(graph.Find("/A/B/C"), &c);
    // A bare name matches at any depth, unlike a path with a slash, whose first part has to be a
    // root.
    EXPECT_EQ(graph.Find("C"), &c);
    EXPECT_EQ(graph.Find("A/B"), &b1);
    EXPECT_EQ(graph.Find("B/C"), nullptr); // a path starts at a root
    EXPECT_EQ(graph.Find("A/X"), nullptr);
    EXPECT_EQ(graph.Find(""), nullptr);
    EXPECT_EQ(a.FindChild("B/C"), &c);
    EXPECT_EQ(c.Path(), "A/B/C");

    // C itself stays active, but its only route leads through the second B, so switching that off
    // is enough to hide it from a default search.
    b2.SetActive(false);
    EXPECT_EQ(graph.Find("A/B/C"), nullptr);
    EXPECT_EQ(graph.Find("A/B/C", true), &c);
    EXPECT_EQ(graph.FindRootObject("Other")->Name(), "Other");
}

TEST_F(SceneFixture, ActiveInHierarchyFollowsEveryAncestor) {
    SceneObject& root = graph.CreateObject("Root");
    SceneObject& middle = graph.CreateObject("Middle", &root);
    SceneObject& leaf = graph.CreateObject("Leaf", &middle);

    root.SetActive(false);
    EXPECT_TRUE(leaf.ActiveSelf());
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    root.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());

    SceneObject& inactive = graph.CreateObject("Inactive");
    inactive.SetActive(false);
    // Moving under an inactive parent changes the answer for the whole subtree, so leaf is
    // affected although neither it nor middle was switched off.
    middle.SetParent(&inactive);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    middle.SetParent(nullptr);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
}

TEST_F(SceneFixture, ReparentingMovesChildrenAndRefusesCycles) {
    LogCapture capture;
    SceneObject& a = graph.CreateObject("A");
    SceneObject& b = graph.CreateObject("B");
    SceneObject& child = graph.CreateObject("Child", &a);
    SceneObject& grandchild = graph.CreateObject("Grandchild", &child);

    child.SetParent(&b);
    EXPECT_EQ(a.ChildCount(), 0u);
    ASSERT_EQ(b.ChildCount(), 1u);
    EXPECT_EQ(b.Child(0), &child);
    // An index past the end gives null and not an error.
    EXPECT_EQ(b.Child(1), nullptr);

    // Grandchild sits below child, so this would close a loop. The request is refused with a log
    // message and child keeps its parent B.
    child.SetParent(&grandchild);
    EXPECT_EQ(child.Parent(), &b);
    EXPECT_TRUE(capture.Contains("own descendant"));

    child.SetParent(nullptr);
    // An object that loses its parent joins the end of the root list, behind A and B.
    EXPECT_EQ(graph.ActiveScene().RootObjects().back(), &child);
}

TEST_F(SceneFixture, DestroyChildrenDetachesAtOnceAndDestroysAtEndOfFrame) {
    SceneObject& root = graph.CreateObject("Root");
    std::vector<platform::SceneRef<SceneObject>> refs;
    for (const char* name : {"X", "Y", "Z"}) {
        graph.CreateObject(name, &root).AddComponent<Tracker>(&log);
        // The newest child is the last one, so refs ends up in the order X, Y, Z.
        refs.push_back(root.Child(root.ChildCount() - 1)->Ref());
    }
    // Drops the three awake entries so that the later comparison sees only destroys.
    log.clear();

    root.DestroyChildren();
    EXPECT_EQ(root.ChildCount(), 0u);
    // Detached objects can't be found by name any more, even though their refs stay live until the
    // frame ends.
    EXPECT_EQ(graph.Find("Y"), nullptr);
    EXPECT_FALSE(refs[0].Destroyed());

    loop.Step(0.1f);
    EXPECT_TRUE(refs[0].Destroyed() && refs[1].Destroyed() && refs[2].Destroyed());
    // Destruction runs from the last child to the first, the reverse of creation.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy Z", "destroy Y", "destroy X"}));
    EXPECT_FALSE(root.Ref().Destroyed());
}

// Takes refs in its last words: to its own object and to a child, which is destroyed first.
struct RefsOnDestroy : Component {
    // All three pointers belong to the test. The hook calls Ref() on a child that has already been
    // destroyed, so it depends on the child's storage lasting until the parent's hook has run.
    RefsOnDestroy(SceneObject* child, platform::SceneRef<SceneObject>* self, bool* childReadGone)
        : child(child), self(self), childReadGone(childReadGone) {}
    void OnDestroy() override {
        *self = Owner().Ref();
        *childReadGone = child->Ref().Destroyed();
    }
    SceneObject* child;
    platform::SceneRef<SceneObject>* self;
    bool* childReadGone;
};

TEST_F(SceneFixture, RefsFirstTakenWhileAnObjectIsDestroyedReadDestroyed) {
    SceneObject& parent = graph.CreateObject("Parent");
    SceneObject& child = graph.CreateObject("Child", &parent);
    platform::SceneRef<SceneObject> self;
    bool childReadGone = false;
    parent.AddComponent<RefsOnDestroy>(&child, &self, &childReadGone);
    platform::SceneRef<SceneObject> requested;
    auto update = loop.OnUpdate([&](float) {
        graph.Destroy(parent);
        // The first ref to the child is made after its destruction was requested. It must read
        // alive now and destroyed after the step, just like one taken earlier.
        requested = child.Ref();
        EXPECT_FALSE(requested.Destroyed()) << "alive until the end of the frame";
    });
    loop.Step(0.1f);
    EXPECT_TRUE(requested.Destroyed());
    EXPECT_TRUE(self.Destroyed());
    EXPECT_TRUE(childReadGone) << "the child was already gone when the parent took its ref";
}

TEST_F(SceneFixture, ComponentsFoundByTypeOnSelfChildrenParentsAndAnywhere) {
    SceneObject& root = graph.CreateObject("Root");
    SceneObject& hidden = graph.CreateObject("Hidden", &root);
    SceneObject& shown = graph.CreateObject("Shown", &root);
    auto& hiddenTracker = hidden.AddComponent<SpecialTracker>(&log, "hidden");
    auto& shownTracker = shown.AddComponent<Tracker>(&log, "shown");
    auto& marker = root.AddComponent<Marker>();
    // Hidden is the first child, so it would win the searches below if inactive objects counted.
    // Each pair of checks differs only in the flag that includes them.
    hidden.SetActive(false);

    EXPECT_EQ(&marker.Owner(), &root);
    EXPECT_EQ(shown.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Tracker>(), &shownTracker);
    EXPECT_EQ(root.GetComponentInChildren<Tracker>(true), &hiddenTracker);
    EXPECT_EQ(root.GetComponentInChildren<SpecialTracker>(), nullptr);
    EXPECT_EQ(shown.GetComponentInParent<Marker>(), &marker);
    SceneObject& deep = graph.CreateObject("Deep", &hidden);
    // The tracker is on the direct parent, but that parent is inactive and is passed over without
    // the flag.
    EXPECT_EQ(deep.GetComponentInParent<Tracker>(), nullptr);
    EXPECT_EQ(deep.GetComponentInParent<Tracker>(true), &hiddenTracker);
    EXPECT_EQ(graph.FindComponent<Tracker>(), &shownTracker);
    EXPECT_EQ(graph.FindComponent<SpecialTracker>(true), &hiddenTracker);
    // Looks at the object itself only: root carries a Marker, and the trackers on its children
    // don't count.
    EXPECT_EQ(root.GetComponents<Tracker>().size(), 0u);
}

// The graph keeps what FindComponent found; each change of what a search would meet must show in
// the next answer, inactive objects searched and not.
TEST(SceneGraphFind, TheKeptAnswerFollowsEachChangeOfTheScene) {
    // The initialisers run in declaration order, which also fixes the search order: First, Second
    // with Holder below it, then Spare. A marker on First therefore comes before the early one,
    // and a marker on Spare comes after it. Reordering the members would change what the cases
    // mean.
    struct Scene {
        FrameLoop loop;
        SceneGraph graph{loop};
        SceneObject& first = graph.CreateObject("First");
        SceneObject& second = graph.CreateObject("Second");
        SceneObject& holder = graph.CreateObject("Holder", &second);
        Marker& early = holder.AddComponent<Marker>();
        SceneObject& spare = graph.CreateObject("Spare");
    };
    // Wraps a change that leaves nothing to find, so the case expects null.
    const auto none = [](const std::function<void(Scene&)>& change) {
        return [change](Scene& s) {
            change(s);
            return static_cast<Marker*>(nullptr);
        };
    };
    struct Case {
        const char* change;
        std::function<Marker*(Scene&)> make; // gives the marker a whole search now finds first
        bool inactive;                       // the search includes inactive objects
    };
    const Case cases[] = {
        {"one added earlier in the search", [](Scene& s) { return &s.first.AddComponent<Marker>(); }, false},
        {"the found one removed", none([](Scene& s) { s.holder.RemoveComponent(s.early); }), false},
        {"its object deactivated", none([](Scene& s) { s.holder.SetActive(false); }), false},
        {"its object deactivated, inactive ones searched",
         [](Scene& s) {
             s.holder.SetActive(false);
             return &s.early;
         },
         true},
        {"its object destroyed at once", none([](Scene& s) { s.graph.DestroyImmediate(s.holder); }), true},
        {"another one moved ahead of it",
         [](Scene& s) {
             // Spare is searched last, so its new marker doesn't win yet. The look-up in between
             // makes the graph keep an answer again after the addition; otherwise the addition,
             // and not the move, could be what refreshed it.
             Marker& later = s.spare.AddComponent<Marker>();
             s.graph.FindComponent<Marker>(); // still the early one
             s.spare.SetParent(&s.first);
             return &later;
         },
         false},
        {"a later root made the first sibling",
         [](Scene& s) {
             Marker& later = s.spare.AddComponent<Marker>();
             s.graph.FindComponent<Marker>();
             s.spare.SetAsFirstSibling();
             return &later;
         },
         false},
        {"its root kept across scenes, behind the loaded scene's roots",
         [](Scene& s) {
             Marker& later = s.spare.AddComponent<Marker>();
             s.graph.FindComponent<Marker>();
             // Kept roots are searched after those of the loaded scene. Second, with the early
             // marker below it, falls behind Spare, and the later marker becomes the first.
             s.graph.SetKeepAcrossScenes(s.second);
             return &later;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh scene for each case, so that no kept answer or change carries over to the next.
        Scene scene;
        // Warms the kept answer before the change. Without this look-up the next one would have
        // nothing outdated to return, and the case would prove nothing.
        EXPECT_EQ(scene.graph.FindComponent<Marker>(c.inactive), &scene.early);
        Marker* const expected = c.make(scene);
        EXPECT_EQ(scene.graph.FindComponent<Marker>(c.inactive), expected);
        EXPECT_EQ(scene.graph.FindComponent<Marker>(c.inactive), expected) << "asked again";
    }
}

// A singleton's kept look-up stands through changes of the structure and goes with the one found:
// removed, or its object destroyed (found until the frame ends, as a whole search finds it).
TEST(SceneGraphFind, AKeptSingletonStandsUntilItGoes) {
    struct Scene {
        FrameLoop loop;
        SceneGraph graph{loop};
        SceneObject& holder = graph.CreateObject("Holder");
        Marker& found = holder.AddComponent<Marker>();
        SceneObject& other = graph.CreateObject("Other");
    };
    struct Case {
        const char* change;
        std::function<Marker*(Scene&)> make; // gives what the look-up finds next
    };
    const Case cases[] = {
        {"an object added and another one made earlier in the search",
         [](Scene& s) {
             // A whole search would now meet the marker on Other first. The kept look-up must stay
             // with the one it already found.
             s.graph.CreateObject("Pooled", &s.other);
             s.other.SetAsFirstSibling();
             s.other.AddComponent<Marker>();
             return &s.found;
         }},
        {"another one added beside it",
         [](Scene& s) {
             s.holder.AddComponent<Marker>();
             return &s.found;
         }},
        {"its object deactivated",
         [](Scene& s) {
             // Deactivating doesn't count as going: the component still exists, so it remains the
             // answer.
             s.holder.SetActive(false);
             return &s.found;
         }},
        {"it removed, another left",
         [](Scene& s) {
             // The second marker exists before the first is removed, so the look-up has to search
             // again and not simply report null.
             Marker& next = s.other.AddComponent<Marker>();
             s.holder.RemoveComponent(s.found);
             return &next;
         }},
        {"its object destroyed",
         [](Scene& s) {
             // Destroy is deferred, so the look-up must still agree with a whole search here. The
             // step then carries it out, and only after that is null expected.
             s.graph.Destroy(s.holder);
             EXPECT_EQ(platform::FindKeptComponent<Marker>(s.graph), s.graph.FindComponent<Marker>(true));
             s.loop.Step(0.1f);
             return static_cast<Marker*>(nullptr);
         }},
        {"its object destroyed at once",
         [](Scene& s) {
             s.graph.DestroyImmediate(s.holder);
             return static_cast<Marker*>(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Scene scene;
        EXPECT_EQ(platform::FindKeptComponent<Marker>(scene.graph), &scene.found);
        Marker* const expected = c.make(scene);
        EXPECT_EQ(platform::FindKeptComponent<Marker>(scene.graph), expected);
        // Runs a frame after the change to show that the end-of-frame cleanup doesn't disturb the
        // answer.
        scene.loop.Step(0.1f);
        EXPECT_EQ(platform::FindKeptComponent<Marker>(scene.graph), expected) << "after the frame";
    }
    // Having found nothing must not be kept as a lasting answer: the first look-up gives null, and
    // a marker added afterwards has to be found.
    Scene none;
    none.holder.RemoveComponent(none.found);
    EXPECT_EQ(platform::FindKeptComponent<Marker>(none.graph), nullptr);
    Marker& late = none.other.AddComponent<Marker>();
    EXPECT_EQ(platform::FindKeptComponent<Marker>(none.graph), &late) << "one made after none was found";
}

TEST_F(SceneFixture, InstantiatesRegisteredTemplatesAndRejectsUnknownOnes) {
    LogCapture capture;
    // The factory receives an object that already exists and fills it in. Its children are created
    // through the graph with that root as parent.
    graph.RegisterTemplate("Crate", [&](SceneObject& root) {
        root.AddComponent<Tracker>(&log);
        graph.CreateObject("Lid", &root);
    });
    SceneObject& parent = graph.CreateObject("Parent");

    SceneObject* crate = graph.Instantiate("Crate", &parent);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(graph.Find("Parent/Crate/Lid")->Parent(), crate);
    EXPECT_NE(crate->GetComponent<Tracker>(), nullptr);

    EXPECT_EQ(graph.Instantiate("Missing"), nullptr);
    EXPECT_TRUE(capture.Contains("no template named \"Missing\""));

    // A factory's exception reaches the caller of Instantiate. The partly built object must be
    // gone after the next frame, which the search below checks with inactive objects included.
    graph.RegisterTemplate("Broken", [](SceneObject&) { throw std::runtime_error("bad factory"); });
    EXPECT_THROW(graph.Instantiate("Broken"), std::runtime_error);
    loop.Step(0.1f);
    EXPECT_EQ(graph.Find("Broken", true), nullptr);
}

TEST_F(SceneFixture, SceneLoadsAsynchronouslyAndUnloadSparesKeptObjects) {
    // Objects created without a parent while the scene is being built become its roots, even
    // though Main is the active scene at the time.
    graph.RegisterScene("Level", [](SceneGraph& g, platform::Scene&) {
        g.CreateObject("Level");
        g.CreateObject("Props");
    });
    SceneObject& kept = graph.CreateObject("Kept");
    graph.SetKeepAcrossScenes(kept);

    // Nothing is loaded by the call itself; the operation completes during the next step.
    auto load = graph.LoadSceneAsync("Level");
    EXPECT_FALSE(load->IsDone());
    EXPECT_FALSE(graph.IsSceneLoaded("Level"));
    loop.Step(0.1f);
    ASSERT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    platform::Scene* level = graph.GetScene("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->RootObjects().size(), 2u);
    EXPECT_EQ(graph.ActiveScene().Name(), "Main"); // additive: the active scene stays
    EXPECT_EQ(graph.Find("Props")->GetScene(), level);

    // Moving a loaded scene's top object elsewhere takes it out of that scene.
    SceneObject& holder = graph.CreateObject("Holder");
    // This "Level" is the root object and not the scene of the same name. Under Holder, which
    // belongs to Main, it has to survive the unload, while Props stays behind and is destroyed.
    SceneObject* top = graph.Find("Level");
    top->SetParent(&holder);
    auto propsRef = graph.Find("Props")->Ref();

    // Makes the scene about to be unloaded the active one, so the test can check that Main takes
    // over.
    graph.SetActiveScene("Level");
    auto unload = graph.UnloadSceneAsync("Level");
    loop.Step(0.1f);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(graph.IsSceneLoaded("Level"));
    EXPECT_EQ(graph.ActiveScene().Name(), "Main");
    EXPECT_TRUE(propsRef.Destroyed());
    EXPECT_EQ(graph.Find("Holder/Level"), top);
    EXPECT_EQ(graph.Find("Kept"), &kept);
    EXPECT_TRUE(kept.KeepAcrossScenes());
}

TEST_F(SceneFixture, BadSceneRequestsFailWithAnError) {
    LogCapture capture;
    auto unknown = graph.LoadSceneAsync("Nowhere");
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_TRUE(unknown->Failed());
    auto notLoaded = graph.UnloadSceneAsync("Nowhere");
    // Main is the only scene loaded, and the last one can't be unloaded.
    auto last = graph.UnloadSceneAsync("Main");
    loop.Step(0.1f);
    EXPECT_TRUE(notLoaded->Failed());
    EXPECT_TRUE(last->Failed());
    EXPECT_TRUE(graph.IsSceneLoaded("Main"));
    // One logged error for each of the three requests.
    EXPECT_EQ(capture.Count(platform::LogType::Error), 3u);
}

TEST_F(SceneFixture, RoutineWaitsForASceneLoad) {
    platform::RoutineHost host(loop);
    graph.RegisterScene("Extra");
    std::vector<std::uint64_t> doneAtFrame;
    // The graph, loop and output are passed as reference parameters, so they must outlive the
    // coroutine. The inner lambda copies op, which keeps the handle usable across the wait.
    auto loader = [](SceneGraph& g, FrameLoop& l, std::vector<std::uint64_t>& out) -> platform::Routine {
        auto op = g.LoadSceneAsync("Extra");
        auto loaded = platform::WaitUntil([op] { return op->IsDone(); });
        co_await loaded;
        out.push_back(l.FrameCount());
    };
    auto handle = host.Start(loader(graph, loop, doneAtFrame));
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_FALSE(handle.Running());
    // The load finishes within the first step, but the routine gets past its wait on the second
    // frame, hence the single entry 2.
    EXPECT_EQ(doneAtFrame, (std::vector<std::uint64_t>{2}));
}

TEST(SceneGraphLifetime, GraphTeardownInvalidatesRefsWithoutHooks) {
    FrameLoop loop;
    std::vector<std::string> log;
    platform::SceneRef<SceneObject> ref;
    {
        // The inner block ends the graph's life while the loop and the ref live on. The ref must
        // then read destroyed without the object, and the log must hold no destroy entry.
        SceneGraph graph(loop);
        SceneObject& object = graph.CreateObject("Object");
        object.AddComponent<Tracker>(&log);
        ref = object.Ref();
    }
    EXPECT_TRUE(ref.Destroyed());
    EXPECT_EQ(log, (std::vector<std::string>{"awake Object"}));
    // Stepping once more shows that the loop can still run after the graph built on it is gone.
    loop.Step(0.1f);
}
