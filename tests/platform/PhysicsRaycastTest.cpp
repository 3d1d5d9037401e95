// Ray casts search the graph's kept collider set; every answer must be the one a walk over the
// whole scene gives, ties between equally near colliders included.
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Physics.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::BoxCollider;
using platform::Ray;
using platform::RaycastHit;
using platform::SceneObject;
using platform::Vector3;

namespace {

// The whole-scene walk: loaded scenes in load order, then the kept objects; depth first, an
// inactive object skipped with its subtree, an object's colliders before its children's.
void Walk(SceneObject& object, const Ray& ray, int mask, float maxDistance, std::optional<RaycastHit>& best) {
    // Looking at the object's own flag is enough: the walk never descends below an inactive
    // object, so every ancestor of an object reached here is active.
    if (!object.ActiveSelf()) {
        return;
    }
    // Each layer is one bit of the mask: layer 5 is 32, and -1 has every bit set. A layer that is
    // masked out skips only this object's colliders; the children are still visited, as each has a
    // layer of its own.
    if ((mask & (1 << object.Layer())) != 0) {
        for (BoxCollider* collider : object.GetComponents<BoxCollider>()) {
            if (!collider->Enabled() || collider->IsTrigger()) {
                continue;
            }
            const auto distance = collider->Intersect(ray);
            // The strict comparison with the best hit lets the first collider found win a tie,
            // which makes the order of the walk the rule for ties. A hit exactly at the limit
            // still counts.
            if (distance && *distance <= maxDistance && (!best || *distance < best->distance)) {
                // The point is left empty, since the comparisons use only the object, the collider
                // and the distance.
                best = RaycastHit{collider, &object, *distance, {}};
            }
        }
    }
    for (SceneObject* child : object.Children()) {
        Walk(*child, ray, mask, maxDistance, best);
    }
}

std::optional<RaycastHit> WalkRaycast(const platform::SceneGraph& graph, const Ray& ray, int mask,
                                      float maxDistance) {
    // One best hit is carried through all scenes, so a later scene wins only with a strictly
    // nearer collider.
    std::optional<RaycastHit> best;
    for (const platform::Scene* scene : graph.LoadedScenes()) {
        for (SceneObject* root : scene->RootObjects()) {
            Walk(*root, ray, mask, maxDistance, best);
        }
    }
    return best;
}

std::string Describe(const std::optional<RaycastHit>& hit) {
    if (!hit) {
        return "none";
    }
    std::size_t index = 0;
    const auto colliders = hit->object->GetComponents<BoxCollider>();
    while (index < colliders.size() && colliders[index] != hit->collider) {
        ++index;
    }
    return hit->object->Name() + "#" + std::to_string(index) + "@" + std::to_string(hit->distance);
}

// Boxes that overlap exactly (a parent and its child, two siblings, one object's two colliders,
// roots of two scenes), a taller one inside a pen, a trigger, one on layer 5 and a kept root.
struct RaycastScene : ::testing::Test {
    // The graph is built on the loop, so the loop has to be declared first; it is then also
    // destroyed last.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    SceneObject* pen = nullptr;
    SceneObject* rex = nullptr;
    SceneObject* raptor = nullptr;
    SceneObject* twinA = nullptr;
    SceneObject* twinB = nullptr;
    SceneObject* hill = nullptr;
    SceneObject* ledge = nullptr;

    SceneObject& Boxed(const std::string& name, Vector3 at, Vector3 size, SceneObject* parent = nullptr) {
        SceneObject& object = graph.CreateObject(name, parent);
        // The position is relative to the parent: Egg at (0, 1, 0) under Raptor at (3, 0, 3)
        // stands at (3, 1, 3) in the world.
        object.SetLocalPosition(at);
        object.AddComponent<BoxCollider>().SetSize(size);
        return object;
    }

    RaycastScene() {
        // Boxes are centred on their objects, so a ray from y = 50 meets Pen and Rex at 49, Raptor
        // at 48 and Egg at 47. The order of creation also sets the order of siblings, and with it
        // who wins a tie.
        pen = &Boxed("Pen", {0, 0, 0}, {10, 2, 10});
        rex = &Boxed("Rex", {0, 0, 0}, {10, 2, 10}, pen);
        raptor = &Boxed("Raptor", {3, 0, 3}, {2, 4, 2}, pen);
        Boxed("Egg", {0, 1, 0}, {1, 4, 1}, raptor);
        twinA = &Boxed("TwinA", {20, 0, 0}, {6, 2, 6});
        twinB = &Boxed("TwinB", {20, 0, 0}, {6, 2, 6});
        twinB->AddComponent<BoxCollider>().SetSize({6, 2, 6});
        // Its top is at y = 4, above the twins' at y = 1. If triggers counted, it would hide them
        // at a distance of 46.
        Boxed("Mist", {20, 0, 0}, {8, 8, 8}).GetComponent<BoxCollider>()->SetIsTrigger(true);
        ledge = &Boxed("Ledge", {0, 0, 20}, {6, 6, 6});
        ledge->SetLayer(5);
        SceneObject& sign = Boxed("Sign", {40, 0, 0}, {4, 2, 4});
        graph.SetKeepAcrossScenes(sign);
        graph.RegisterScene("Extra", [this](platform::SceneGraph&, platform::Scene&) {
            hill = &Boxed("Hill", {20, 0, 0}, {6, 2, 6});
        });
        // The load is asynchronous and hill stays null until the callback has run, so the step has
        // to come before any test uses it.
        graph.LoadSceneAsync("Extra");
        loop.Step(0.02f);
    }

    // Every ray of a grid from above and from the side, with every layer and with layer 5 only,
    // without and with a distance limit, answered as the walk answers.
    void ExpectSameAsWalk(const std::string& label) {
        std::vector<Ray> rays;
        // The grid reaches a little beyond the outermost boxes, so misses are compared too. With
        // 35 values of x and 22 of z plus one side ray for each x, there are 805 rays, cast under
        // six combinations of mask and limit.
        for (float x = -6.0f; x <= 46.0f; x += 1.5f) {
            for (float z = -6.0f; z <= 26.0f; z += 1.5f) {
                rays.push_back({{x, 50, z}, {0, -1, 0}});
            }
            // The direction has length 2 on purpose of the point check below, which must hold for
            // directions that are not unit vectors.
            rays.push_back({{x, 0.5f, -50}, {0, 0, 2}});
        }
        const float inf = std::numeric_limits<float>::infinity();
        for (const int mask : {-1, 1 << 5, 1}) {
            // The shorter limit separates the boxes seen from above: those with their top at y = 1
            // are 49 away and drop out, while Raptor at 48 and Ledge at 47 stay.
            for (const float limit : {inf, 48.5f}) {
                for (const Ray& ray : rays) {
                    const auto got = platform::Raycast(graph, ray, mask, limit);
                    const auto want = WalkRaycast(graph, ray, mask, limit);
                    // The first mismatch leaves this helper, so one wrong answer does not bring
                    // thousands of messages. The calling test goes on with its next change.
                    ASSERT_EQ(Describe(got), Describe(want))
                        << label << ": ray from (" << ray.origin.x << ", " << ray.origin.y << ", "
                        << ray.origin.z << ") mask " << mask << " limit " << limit;
                    if (got) {
                        // The distance is in world units, not in multiples of the direction. For
                        // the side ray that meets Pen at z = -5 it is 45, so t is 22.5 and the
                        // point is -50 + 2 * 22.5 = -5.
                        const float t = got->distance / std::sqrt(ray.direction.x * ray.direction.x +
                                                                  ray.direction.y * ray.direction.y +
                                                                  ray.direction.z * ray.direction.z);
                        EXPECT_EQ(got->point, ray.origin + ray.direction * t) << label;
                    }
                }
            }
        }
    }
};

TEST_F(RaycastScene, EveryHitIsTheWholeSceneWalksAcrossChangesToTheScene) {
    struct Case {
        const char* label;
        std::function<void(RaycastScene&)> change;
    };
    // The changes pile up on one scene, so their order matters. A pointer must not be used after
    // the case that destroys its object: twinB is gone after the step, rex at once, and raptor
    // with Pen's children.
    const std::vector<Case> cases = {
        {"as built", [](RaycastScene&) {}},
        {"ties: a sibling moved first", [](RaycastScene& s) { s.twinB->SetAsFirstSibling(); }},
        {"ties: a collider added to the older object",
         [](RaycastScene& s) {
             s.pen->AddComponent<BoxCollider>().SetSize({10, 2, 10});
         }},
        {"parent inactive", [](RaycastScene& s) { s.pen->SetActive(false); }},
        {"parent active again", [](RaycastScene& s) { s.pen->SetActive(true); }},
        {"child inactive", [](RaycastScene& s) { s.raptor->SetActive(false); }},
        {"collider disabled", [](RaycastScene& s) { s.rex->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"made a trigger", [](RaycastScene& s) { s.twinA->GetComponent<BoxCollider>()->SetIsTrigger(true); }},
        {"destroy pending: still hit this frame", [](RaycastScene& s) { s.graph.Destroy(*s.twinB); }},
        {"destroyed at the end of the frame", [](RaycastScene& s) { s.loop.Step(0.02f); }},
        {"destroyed at once", [](RaycastScene& s) { s.graph.DestroyImmediate(*s.rex); }},
        {"moved under a still ray",
         [](RaycastScene& s) {
             // Sets the world position, so Raptor now overlaps the twins while it is still a child
             // of Pen.
             s.raptor->SetPosition({20, 0, 0});
         }},
        {"parent moved, child with it",
         [](RaycastScene& s) {
             // Raptor's own local position is untouched, yet its box must follow from (20, 0, 0)
             // to (38, 1, 1).
             s.pen->SetLocalPosition({18, 1, 1});
         }},
        {"grown",
         [](RaycastScene& s) {
             s.raptor->GetComponent<BoxCollider>()->SetSize({3, 12, 3});
         }},
        {"layer changed", [](RaycastScene& s) { s.ledge->SetLayer(0); }},
        {"reparented into another scene", [](RaycastScene& s) { s.hill->SetParent(s.twinA); }},
        {"collider removed",
         [](RaycastScene& s) { s.twinA->RemoveComponent(*s.twinA->GetComponent<BoxCollider>()); }},
        {"children destroyed: detached at once", [](RaycastScene& s) { s.pen->DestroyChildren(); }},
        {"a scene unloaded",
         [](RaycastScene& s) {
             s.Boxed("Dune", {20, 0, 0}, {6, 2, 6});
             // The active scene is switched between the two new boxes, so Dune is made before the
             // switch and Crag after it. The step then gives the asynchronous unload its frame
             // before the rays are compared.
             s.graph.SetActiveScene("Extra");
             s.Boxed("Crag", {0, 0, 0}, {12, 2, 12});
             s.graph.UnloadSceneAsync("Main");
             s.loop.Step(0.02f);
         }},
    };
    // The first case changes nothing, so the same questions are asked twice in a row and must get
    // the same answers from a collider set already in use.
    ExpectSameAsWalk("before any change");
    for (const Case& c : cases) {
        c.change(*this);
        ExpectSameAsWalk(c.label);
    }
}

TEST_F(RaycastScene, TiesGoToTheFirstInHierarchyOrder) {
    // Mist is above all of these, but as a trigger it does not take the hit.
    const Ray down{{20, 50, 0}, {0, -1, 0}};
    // TwinA, TwinB (two colliders) and Hill in the extra scene are all hit at 49.
    EXPECT_EQ(Describe(platform::Raycast(graph, down)), "TwinA#0@49.000000");
    // Each change removes only the current winner, so the next in order must take over at the same
    // distance: first the sibling, then that sibling's second collider, then the scene loaded
    // later.
    twinA->SetActive(false);
    EXPECT_EQ(Describe(platform::Raycast(graph, down)), "TwinB#0@49.000000");
    twinB->GetComponents<BoxCollider>()[0]->SetEnabled(false);
    EXPECT_EQ(Describe(platform::Raycast(graph, down)), "TwinB#1@49.000000");
    twinB->SetActive(false);
    EXPECT_EQ(Describe(platform::Raycast(graph, down)), "Hill#0@49.000000");
    // A parent before its exactly overlapping child.
    EXPECT_EQ(Describe(platform::Raycast(graph, {{-2, 50, -2}, {0, -1, 0}})), "Pen#0@49.000000");
}

// Counts the ray casts the event system asks of it.
struct CountingRaycaster : platform::BaseRaycaster {
    void Raycast(const platform::PointerEventData&, std::vector<platform::RaycastResult>&) override {
        // Adds no result, so counting never changes what the pointer hits.
        ++casts;
    }
    int SortOrderPriority() const override { return 0; }
    int casts = 0;
};

// Logs the pointer events of its object.
struct PointerLog : platform::Component,
                    platform::IPointerEnterHandler,
                    platform::IPointerExitHandler,
                    platform::IPointerDownHandler,
                    platform::IPointerUpHandler,
                    platform::IPointerClickHandler {
    // Keeps a reference to the caller's list. All the boxes of a test write into the same one,
    // which is how the order of events between objects can be checked.
    explicit PointerLog(std::vector<std::string>& log) : log(log) {}
    void Note(const char* what) { log.push_back(std::string(what) + " " + Owner().Name()); }
    void OnPointerEnter(platform::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(platform::PointerEventData&) override { Note("exit"); }
    void OnPointerDown(platform::PointerEventData&) override { Note("down"); }
    void OnPointerUp(platform::PointerEventData&) override { Note("up"); }
    void OnPointerClick(platform::PointerEventData&) override { Note("click"); }
    std::vector<std::string>& log;
};

// Sets up the whole path of a pointer: a test changes the input, a loop step lets the input module
// cast through the ray caster on Eye, and the handlers of the object hit write to the log. Box
// makes the targets; PointerHit and WalkHit name the object found by the module and by the walk,
// so the two can be compared.
struct PointerScene : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::Input& input = graph.Extension<platform::Input>();
    platform::EventSystem* events = nullptr;
    platform::StandaloneInputModule* module = nullptr;
    std::vector<std::string> log;

    PointerScene() {
        graph.Extension<platform::UiSystem>().SetScreenSize({400, 300});
        SceneObject& system = graph.CreateObject("EventSystem");
        events = &system.AddComponent<platform::EventSystem>();
        module = &system.AddComponent<platform::StandaloneInputModule>();
        graph.CreateObject("Eye").AddComponent<platform::PhysicsRaycaster>();
    }

    // A box in screen pixels; the ray caster looks along +z from z = -1000.
    SceneObject& Box(const std::string& name, float x, float y, float z, float size,
                     SceneObject* parent = nullptr) {
        SceneObject& object = graph.CreateObject(name, parent);
        // Sets the world position even under a parent, so Child stays at z = 0 although Back is at
        // 10. The box is 2 deep: its near face is at z - 1, which is 999 from the ray's start for
        // z = 0.
        object.SetPosition({x, y, z});
        object.AddComponent<BoxCollider>().SetSize({size, size, 2});
        object.AddComponent<PointerLog>(log);
        return object;
    }

    // The object the walk finds under a screen point.
    std::string WalkHit(platform::Vector2 at) {
        const auto hit =
            WalkRaycast(graph, {{at.x, at.y, -1000}, {0, 0, 1}}, -1, std::numeric_limits<float>::infinity());
        return hit ? hit->object->Name() : "none";
    }

    std::string PointerHit(int pointerId) {
        const auto& pointers = module->Pointers();
        const auto it = pointers.find(pointerId);
        // An unknown pointer, and one that is over nothing, both give "none", the same word
        // WalkHit uses for a miss.
        if (it == pointers.end() || !it->second.pointerCurrentRaycast.gameObject.Get()) {
            return "none";
        }
        return it->second.pointerCurrentRaycast.gameObject->Name();
    }
};

TEST_F(PointerScene, NoPointerNoRayCastAndEveryPointerCastsEachFrame) {
    auto& counter = graph.CreateObject("Counter").AddComponent<CountingRaycaster>();
    // The count is never reset and runs through the whole test: 0 without a pointer, 2 after the
    // touch and 4 after two frames with the mouse.
    for (int i = 0; i < 5; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_EQ(counter.casts, 0) << "a headless frame with no pointer casts nothing";
    EXPECT_TRUE(module->Pointers().empty());

    input.BeginTouch(3, {10, 10});
    loop.Step(0.02f);
    input.EndTouch(3);
    loop.Step(0.02f);
    EXPECT_EQ(counter.casts, 2) << "a touch is answered in the frame it begins and the one it ends";
    loop.Step(0.02f);
    EXPECT_EQ(counter.casts, 2) << "a lifted finger hovers nothing";

    input.SetMousePosition({20, 20});
    loop.Step(0.02f);
    loop.Step(0.02f);
    EXPECT_EQ(counter.casts, 4) << "a mouse hovers: one cast a frame, moved or not";
}

TEST_F(PointerScene, PressMoveReleaseAndHoverHitWhatTheWalkHits) {
    // Front, Twin and Child coincide, so the order in the hierarchy decides between them. Back
    // spans 70 to 130 and lies behind, so it is hit only outside the small boxes, which span 90 to
    // 110.
    SceneObject& front = Box("Front", 100, 100, 0, 20);
    SceneObject& twin = Box("Twin", 100, 100, 0, 20); // ties with Front, which comes first
    SceneObject& back = Box("Back", 100, 100, 10, 60);
    Box("Child", 100, 100, 0, 20, &back); // ties too, under a later root
    SceneObject& wanderer = Box("Wanderer", 300, 100, 0, 20);

    // The field at must repeat where the pointer is after act, because the walk is cast from it
    // and not from the input.
    struct Step {
        const char* label;
        std::function<void()> act;
        platform::Vector2 at;
        std::vector<std::string> events;
    };
    // Every step goes on from the state the last one left, including the pressed button and the
    // destroyed objects.
    const std::vector<Step> steps = {
        {"hover over the overlapping boxes",
         [&] {
             input.SetMousePosition({100, 100});
         },
         {100, 100},
         {"enter Front"}},
        {"still pointer, nothing changes", [] {}, {100, 100}, {}},
        {"press", [&] { input.PressMouseButton(0); }, {100, 100}, {"down Front"}},
        {"move off the front box while pressed",
         [&] {
             input.SetMousePosition({125, 125});
         },
         {125, 125},
         {"exit Front", "enter Back"}},
        {"move back",
         [&] {
             // The pointer returns to the pressed object before the release, so the release still
             // counts as a click.
             input.SetMousePosition({105, 95});
         },
         {105, 95},
         {"exit Back", "enter Front"}},
        {"release", [&] { input.ReleaseMouseButton(0); }, {105, 95}, {"up Front", "click Front"}},
        // An inactive object's handlers hear nothing, so it gets no exit.
        {"the front box inactive under the still pointer",
         [&] { front.SetActive(false); },
         {105, 95},
         {"enter Twin"}},
        {"the twin destroyed: hit until the end of the frame", [&] { graph.Destroy(twin); }, {105, 95}, {}},
        {"a frame later it is gone", [] {}, {105, 95}, {"enter Child", "enter Back"}},
        {"an object moved under the still pointer",
         [&] {
             // At z = -5 its near face is 994 from the ray's start and so in front of Child's at
             // 999. The exits go up the hierarchy, from Child to its parent Back, just as the
             // enters did.
             wanderer.SetPosition({105, 95, -5});
         },
         {105, 95},
         {"exit Child", "exit Back", "enter Wanderer"}},
        {"it moves away again",
         [&] {
             wanderer.SetPosition({300, 100, -5});
         },
         {105, 95},
         {"exit Wanderer", "enter Child", "enter Back"}},
        {"press on the child", [&] { input.PressMouseButton(0); }, {105, 95}, {"down Child"}},
        {"release", [&] { input.ReleaseMouseButton(0); }, {105, 95}, {"up Child", "click Child"}},
    };
    // Compared right after the input module's pass, before the frame's end frees what was destroyed.
    std::string pointer;
    std::string walk;
    platform::Vector2 at;
    // The mouse is the pointer with id -1. The callback writes to locals by reference, so they are
    // declared before the subscription and outlive it.
    const platform::Subscription compare = loop.OnStage(platform::FrameStage::Input, [&] {
        pointer = PointerHit(-1);
        walk = WalkHit(at);
    });
    for (const Step& step : steps) {
        log.clear();
        // Has to be set before the step, as the callback reads it while the frame runs.
        at = step.at;
        step.act();
        loop.Step(0.02f);
        EXPECT_EQ(log, step.events) << step.label;
        EXPECT_EQ(pointer, walk) << step.label;
    }
}

TEST_F(PointerScene, TouchesHitWhatTheWalkHits) {
    // Pad covers 35 to 65 and Stone 55 to 65 in front of it. At (60, 60) both lie under the touch
    // and Stone is nearer; at (40, 40) there is only Pad.
    Box("Pad", 50, 50, 0, 30);
    Box("Stone", 60, 60, -5, 10);
    input.BeginTouch(1, {60, 60});
    input.BeginTouch(2, {40, 40});
    loop.Step(0.02f);
    EXPECT_EQ(PointerHit(1), WalkHit({60, 60}));
    EXPECT_EQ(PointerHit(1), "Stone");
    EXPECT_EQ(PointerHit(2), WalkHit({40, 40}));
    EXPECT_EQ(PointerHit(2), "Pad");
    // The finger slides from Stone to Pad while it is down, so it will be lifted over another
    // object than the one it pressed.
    input.MoveTouch(1, {45, 45});
    loop.Step(0.02f);
    EXPECT_EQ(PointerHit(1), WalkHit({45, 45}));
    input.EndTouch(1);
    input.EndTouch(2);
    loop.Step(0.02f);
    // Touch 1 pressed Stone and ends over Pad, so Stone gets its up but nobody a click. Touch 2
    // pressed and ends on Pad, so that one clicks. Pad is entered and left once for each finger.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Stone", "down Stone", "enter Pad", "down Pad",
                                             "exit Stone", "enter Pad", "up Stone", "exit Pad", "up Pad",
                                             "click Pad", "exit Pad"}));
}

} // namespace
