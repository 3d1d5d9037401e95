/*
 * Plays the two drag games of a friend visit, balloons and the dinosaur net, with hand-made
 * pointer events and checks steps, icon and input mode. DragRig adds a canvas, a camera and the
 * drag manager to the visit rig. Body puts a figure into the world and returns its screen point,
 * and Drag feeds such points to the icon and then to the object that holds the drag. A test opens
 * its path with Area before MiniGameInit, which places the objects, and creates the icon under the
 * game's own panel.
 */
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragObject.h"
#include "input/modes/InputManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "social/friends/FriendVisitRig.h"
#include "social/friends/visit/DragMiniGames.h"
#include "world/entities/GameEntityComponent.h"

#include <cmath>
#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using visit_testing::FriendVisitRig;

// The callbacks are empty: the mode matters by its address, which Dragging compares with the
// current mode.
struct IdleMode : input::InputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// Outlives the scene, whose drag manager lets go of the input mode when it goes.
struct DragInputs {
    // Members of the first base are built before those of FriendVisitRig and destroyed after them,
    // so the order of DragRig's base list is what keeps both alive long enough.
    input::InputManager input;
    IdleMode idle;
};

// The visit rig with the drag-and-drop side: a canvas holding the manager and the panel icon, a
// camera looking at the figures, which stand on the animal layer one beside the other.
struct DragRig : DragInputs, FriendVisitRig {
    DragRig() {
        platform::RegisterUiComponents(graph.Components());
        input::RegisterDragDropComponents(graph.Components());
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        locator.Provide<platform::TweenManager>(&tweens);
        // Services() copies this pointer when Game() runs, so it is set here, before a test can
        // create a game.
        gameTweens = &tweens;
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        // Dragging() counts every mode but idle as a drag, so idle has to be the current mode
        // before a test begins.
        input.SetDefaultInputMode(idle);
        input.StopInputMode(kernel::InputModeStop::Cancel);
        platform::SceneObject& managerObject = graph.CreateObject("DragDrop", &canvas);
        managerObject.AddComponent<platform::RectTransform>();
        manager = &managerObject.AddComponent<input::DragDropManager>();
        manager->Connect({&bus, &input, &sounds, nullptr});
        platform::SceneObject& cameraObject = graph.CreateObject("MainCamera");
        // Ten units away from the plane z = 0, on which Body places its figures.
        cameraObject.SetPosition({0.0f, 0.0f, -10.0f});
        camera = &cameraObject.AddComponent<platform::Camera>();
        camera->SetMain(true);
        loop.Step(0.02f);
    }

    // The panel icon sits in its game's panel, as in the friend HUD, where it finds the game's
    // services.
    template <class D> D& Icon(platform::SceneObject& gamePanel) {
        gamePanel.SetParent(&canvas);
        platform::SceneObject& icon = graph.CreateObject("Icon", &gamePanel);
        icon.AddComponent<platform::RectTransform>();
        icon.AddComponent<platform::Image>();
        D& source = icon.AddComponent<D>();
        icon.AddComponent<input::DragObject>();
        return source;
    }

    // A body on the animal layer at world x; bound to the entity when one is given.
    platform::Vector2 Body(float x, const world::GameEntityPtr& entity) {
        platform::SceneObject& body = graph.CreateObject("Figure");
        body.SetLayer(platform::LayerMask::NameToLayer("Animal"));
        body.SetPosition({x, 0.0f, 0.0f});
        body.AddComponent<platform::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
        if (entity != nullptr) {
            // View and entity are linked both ways, so a hit on the collider can lead to the
            // entity. Without an entity the body is still there to be hit, but holds nothing that
            // could take a balloon.
            auto& view = body.AddComponent<world::GameEntityComponent>();
            view.SetGameEntity(entity);
            entity->SetEntityComponent(&view);
        }
        // The screen point comes from the same world x, so tests need no screen numbers of their
        // own. It is computed once: moving the body or the camera afterwards makes it stale.
        const platform::Vector3 screen = camera->WorldToScreenPoint({x, 0.0f, 0.0f});
        return {screen.x, screen.y};
    }

    // A screen point that the tests use as empty ground, so no figure may be placed where it
    // projects onto it.
    platform::Vector2 Ground() const { return {5.0f, 5.0f}; }

    bool Dragging() { return input.GetCurrentInputMode() != &idle; }

    platform::TweenManager tweens{loop};
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    input::DragDropManager* manager = nullptr;
    platform::Camera* camera = nullptr;
};

// One drag from the icon: pressed there, moved through the points, released at the last one.
void Drag(platform::SceneObject& icon, std::vector<platform::Vector2> points, bool release = true) {
    platform::PointerEventData event;
    event.pointerDrag = icon.Ref();
    // The press takes the first point, so the list must not be empty. The loop below visits that
    // point again: {ground, child} gives a press and a move on the ground, then a move onto the
    // child.
    event.position = points.front();
    icon.GetComponent<input::DragObject>()->OnBeginDrag(event);
    // Later moves and the release go where the event system sends them: to the object that holds
    // the drag now.
    for (const platform::Vector2 point : points) {
        event.position = point;
        platform::ExecuteEvents::Execute<platform::IDragHandler>(
            event.pointerDrag.Get(), [&](platform::IDragHandler& h) { h.OnDrag(event); });
    }
    // With release false the drag stays open at the last point, so a test can look at the state in
    // mid-drag and end it in its own way.
    if (release) {
        platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
            event.pointerDrag.Get(), [&](platform::IEndDragHandler& h) { h.OnEndDrag(event); });
    }
}

TEST(FriendVisitDragGamesTest, ABalloonIsTakenOnlyWhenReleasedOverAChildStillWaiting) {
    DragRig rig;
    rig.Area("paths", 10, 10, 2, 1, movement::PathGroups::ParkPaths);
    auto& game = rig.Game<BalloonsMiniGame>();
    game.MiniGameInit();
    ASSERT_EQ(game.StepsMax(), 2);
    const auto children = game.SpawnedEntities();
    EXPECT_EQ(children[0]->Renderer()->PrefabName(), "mini_game_balloons_girl_prefab");
    EXPECT_EQ(children[1]->Renderer()->PrefabName(), "mini_game_balloons_boy_prefab");
    // Just the first of the two children gets a body. The second cannot be hit, which keeps the
    // game at one of two steps to the end.
    const platform::Vector2 child = rig.Body(0.0f, children[0]);
    const platform::Vector2 bare = rig.Body(3.0f, nullptr);
    auto& balloon = rig.Icon<BalloonsDragComponent>(game.Owner());

    Drag(balloon.Owner(), {rig.Ground(), child}, false);
    EXPECT_TRUE(rig.Dragging());
    EXPECT_FALSE(balloon.Owner().ActiveSelf()) << "the icon hides while the balloon moves";
    EXPECT_EQ(game.StepsCurrent(), 0) << "held over the child, not yet given";
    // The event is empty and names no dragged object, so the manager has to leave the running drag
    // alone.
    rig.manager->OnEndDrag(*std::make_unique<platform::PointerEventData>()); // not the cursor's end
    EXPECT_TRUE(rig.Dragging());

    struct Case {
        const char* where;
        platform::Vector2 at;
        std::int32_t steps;
    };
    // The expected steps are running totals, so the rows depend on their order: two misses leave
    // 0, the child makes it 1, and a second balloon for the same child leaves it at 1.
    for (const Case& c :
         {Case{"over the ground", rig.Ground(), 0}, Case{"over a body that takes nothing", bare, 0},
          Case{"over the child", child, 1}, Case{"over the child that has one", child, 1}}) {
        if (!rig.Dragging()) {
            Drag(balloon.Owner(), {rig.Ground(), c.at});
        } else {
            // Reached by the first row, which finishes the drag left open above. The events go to
            // the cursor object, as the hidden icon no longer holds the drag. Later rows find no
            // drag and start a new one from the icon.
            platform::PointerEventData event;
            event.pointerDrag = rig.manager->Cursor()->Owner().Ref();
            event.position = c.at;
            platform::ExecuteEvents::Execute<platform::IDragHandler>(
                event.pointerDrag.Get(), [&](platform::IDragHandler& h) { h.OnDrag(event); });
            platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
                event.pointerDrag.Get(), [&](platform::IEndDragHandler& h) { h.OnEndDrag(event); });
        }
        EXPECT_EQ(game.StepsCurrent(), c.steps) << c.where;
        EXPECT_FALSE(rig.Dragging()) << c.where;
        EXPECT_TRUE(balloon.Owner().ActiveSelf()) << "the icon is back after " << c.where;
    }
    // Both counts cover all four releases, so the second balloon over the same child must not
    // repeat an effect.
    EXPECT_EQ(std::count(rig.effects.begin(), rig.effects.end(), "ConfettiParticles"), 1);
    EXPECT_EQ(std::count(rig.effects.begin(), rig.effects.end(), "HeartsSmallParticles"), 1);
    EXPECT_TRUE(children[0]->GetModule<BalloonsModule>()->IsSatisfied());
    EXPECT_FALSE(children[1]->GetModule<BalloonsModule>()->IsSatisfied());

    // A balloon let go over the ground rises away and is gone within its flight.
    platform::SceneObject* released = game.Owner().FindChild("BalloonsFakeCursor");
    ASSERT_NE(released, nullptr);
    // The check below compares distances to height 10, not heights, so it holds whether the
    // balloon starts below or above it.
    const float start = released->Position().y;
    rig.loop.Step(1.0f);
    EXPECT_LT(std::abs(released->Position().y - 10.0f), std::abs(start - 10.0f)) << "on its way to height 10";
    // With the step above this makes nine seconds. The balloon is then looked up by name again,
    // because the old pointer may no longer be valid.
    for (int i = 0; i < 8; ++i) {
        rig.loop.Step(1.0f);
    }
    EXPECT_EQ(game.Owner().FindChild("BalloonsFakeCursor"), nullptr);
}

TEST(FriendVisitDragGamesTest, TheNetCatchesEveryDinosaurItPassesOnceAndAParkSwitchEndsTheDrag) {
    DragRig rig;
    rig.Area("paths", 10, 10, 3, 1, movement::PathGroups::ParkPaths);
    auto& game = rig.Game<CatchDinosMiniGame>();
    game.MiniGameInit();
    ASSERT_EQ(game.StepsMax(), 3);
    const auto dinos = game.SpawnedEntities();
    // Two of the three dinosaurs get bodies, so the game stays unfinished at two of three steps.
    const platform::Vector2 first = rig.Body(-2.0f, dinos[0]);
    const platform::Vector2 second = rig.Body(2.0f, dinos[1]);
    auto& net = rig.Icon<CatchDinoDragComponent>(game.Owner());

    // The steps run 0 on the ground, 1 at the first dinosaur, 1 on the ground, 2 at the second,
    // and still 2 when the first is passed again. The drag is left open for the checks below.
    Drag(net.Owner(), {rig.Ground(), first, rig.Ground(), second, first}, false);
    EXPECT_EQ(game.StepsCurrent(), 2) << "one step each; the first passed again counts nothing";
    EXPECT_TRUE(dinos[0]->GetModule<CatchDinoModule>()->Caught());
    EXPECT_FALSE(net.Owner().ActiveSelf());

    // Held still: the icon comes back, the drag goes on.
    rig.loop.Step(5.0f);
    EXPECT_FALSE(net.Owner().ActiveSelf());
    // The icon is still hidden after 5.0 seconds and back after 6.1, so the waiting time lies
    // between the two.
    rig.loop.Step(1.1f);
    EXPECT_TRUE(net.Owner().ActiveSelf());
    EXPECT_TRUE(rig.Dragging());

    // The drag is still open here, so the message alone has to end it. The two catches made before
    // stay counted.
    rig.bus.Publish(park::ParkSwitchedMessage(std::make_shared<int>(0), rig.parks.visited.get(),
                                              rig.parks.own.get(), true));
    EXPECT_FALSE(rig.Dragging()) << "a park switch cancels the drag";
    EXPECT_EQ(game.StepsCurrent(), 2);
}

} // namespace
} // namespace mirelon::social
