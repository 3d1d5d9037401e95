/*
 * Starts the client against a local server and checks that injected mouse input ends up where it
 * belongs: with the running input mode, with the camera, or with an interface element lying over
 * the park. Each test first calls StartPark, which waits for the park and fills in the mode
 * manager and park root that the other helpers use. Input is set on the platform's mouse state and
 * takes effect when a frame is stepped, so setting and stepping alternate throughout. Expected
 * cells and ground points are worked out from the main camera's own projection, which ties them to
 * the camera's position at that moment.
 */
#include "app/GameClient.h"
#include "input/modes/CameraScrollMath.h"
#include "input/modes/IInputMode.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "input/placement/MoveEntityInputMode.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/ErrorPopup.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/land/IExtensionManager.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/land/VisualParkExtension.h"
#include "support/ClientFixture.h"
#include "ui/loading/LoadingScreen.h"
#include "ui/popups/PopupManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::app {
namespace {

using platform::Vector2;
using platform::Vector3;
using world::Cell;

// A mode that only records what the park's pointer input hands to the running mode.
class RecordingMode final : public input::IInputMode {
public:
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    void SetCurrentCell(std::optional<Cell>) override {}
    // One callback serves both edges of a press: the flag files the cell under downs or ups, so a
    // complete tap leaves one entry in each.
    void SetDown(bool down, Cell cell, bool, bool) override { (down ? downs : ups).push_back(cell); }
    void OnClicked(Cell cell) override { clicks.push_back(cell); }
    void OnEntitySelected(world::GameEntity* entity) override { selected.push_back(entity); }
    void OnEntityHeldDown(world::GameEntity*) override {}
    bool IsHotZone(Cell) override { return false; }

    // Entries are appended in the order of the calls and are not cleared, so a test can check that
    // something happened exactly once. The entity pointers do not own what they point to.
    std::vector<Cell> downs, ups, clicks;
    std::vector<world::GameEntity*> selected;
};

// The whole client against the local server, driven by injected mouse input only: the event
// system, the main camera's ray caster and the park's colliders carry it to the park input.
class ParkPointerTest : public testing::ClientFixture {
protected:
    ParkPointerTest() {
        // The server's news open popups a little after loading, which would take taps meant for
        // the park; these tests play a player without news.
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["notifications"] = nlohmann::json::array();
            // Nor the login calendar's reward of the day, whose popup would be in the way as well.
            state.documents["player"]["calendar"]["reward_collectible"] = false;
        });
        // The client starts after the server's state is edited, so that what it loads already
        // lacks the news and the reward.
        StartClient();
        bus = &Bus();
    }
    ~ParkPointerTest() override {
        // The recorder is a member of this fixture and is destroyed before the base class tears
        // the client down, so the manager must let go of it here. The null check covers a test
        // that ended before StartPark found the manager, and the comparison leaves another running
        // mode alone.
        if (modes != nullptr && modes->GetCurrentInputMode() == &recorder) {
            modes->StopInputMode(kernel::InputModeStop::Cancel);
        }
    }

    // Shown, the loading screen left, and the pointer input is the running default mode.
    void StartPark() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Several things have to hold together, because the cores can be ready while effects are
        // still hidden or the loading screen still covers the park. A loading screen that does not
        // exist counts as left.
        const auto shown = [&] {
            auto* effects = presentation::EffectManager::Find(client->Graph());
            auto* loading = ui::LoadingScreen::Instance(client->Graph());
            return client->AllCoresInitialized() && effects != nullptr && effects->Visible() &&
                   input::ParkInputComponent::Instance(client->Graph()) != nullptr &&
                   (loading == nullptr || !loading->IsVisible());
        };
        // The limit is 20 seconds of real time, while each turn advances the game by one frame and
        // then sleeps for a millisecond. A failed assertion returns from this helper only, which
        // is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        while (!shown()) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the park was not shown";
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The service is registered under its interface, but the tests need the concrete manager
        // to start, stop and compare modes. The cast yields null both for a missing service and
        // for a different implementation.
        modes =
            dynamic_cast<input::InputManager*>(client->Root().Services().GetService<kernel::IInputManager>());
        ASSERT_NE(modes, nullptr);
        park = client->Graph().Find("Park");
        ASSERT_NE(park, nullptr);
    }
    void Step(int frames = 1) {
        // Every frame lasts a fixed 1/30 of a second of game time, whatever the real time, so
        // Step(60) plays two seconds.
        for (int i = 0; i < frames; ++i) {
            client->Loop().Step(1.0f / 30.0f);
        }
    }
    platform::Input& Mouse() { return client->Graph().Extension<platform::Input>(); }
    platform::Camera& MainCamera() { return *platform::Camera::Main(client->Graph()); }

    // The camera's centre on a ground point, at once.
    void LookAt(Vector3 ground) {
        // The height is dropped, so for a collider above the ground the camera aims at the spot
        // below its centre. Callers therefore project the centre again afterwards instead of
        // assuming it lies in the middle of the screen.
        bus->Publish(
            world::FocusTransformMessage(sender, {ground.x, 0.0f, ground.z}, 0.0f, false, false, false));
        Step();
    }
    Vector2 ScreenPointOf(Vector3 world) {
        const Vector3 p = MainCamera().WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    std::optional<Vector3> GroundUnder(Vector2 screen) {
        // Follows the ray to the plane y = 0. With the origin at height 20 and a direction whose y
        // is -0.5, the factor is 20 / 0.5 = 40, and 40 times the direction brings the height to 0.
        // A level or rising ray has no such point ahead of it and gives nullopt, which also keeps
        // the division away from zero.
        const platform::Ray ray = MainCamera().ScreenPointToRay(screen);
        if (ray.direction.y >= 0.0f) {
            return std::nullopt;
        }
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }
    void Tap(Vector2 screen) {
        // Press and release each get a frame of their own, so the loop sees the button held before
        // it sees it let go. The pointer stays put in between, which keeps this a tap and not a
        // drag.
        Mouse().SetMousePosition(screen);
        Mouse().PressMouseButton(0);
        Step();
        Mouse().ReleaseMouseButton(0);
        Step();
    }
    // An object whose collider is what the main camera's ray meets first at its centre, the camera
    // looking at it; its entity and the screen point.
    // movable: only an object the move mode takes (the park's billboard, for one, is not).
    // Whether an interface element there (a pin standing over an entity) takes the finger first.
    bool UnderInterface(Vector2 screen) {
        auto& ui = client->Graph().Extension<platform::UiSystem>();
        platform::EventSystem* events = ui.CurrentEventSystem();
        if (events == nullptr) {
            return false;
        }
        // The camera may just have moved, and with it an element that follows an entity. Updating
        // the canvases first makes the ray cast see the current layout.
        ui.ForceUpdateCanvases();
        platform::PointerEventData data;
        data.position = screen;
        std::vector<platform::RaycastResult> hits;
        events->RaycastAll(data, hits);
        // Hits without a graphic are passed over, so a collider of the park reported by a ray
        // caster does not count as interface.
        return std::any_of(hits.begin(), hits.end(), [](const platform::RaycastResult& hit) {
            return hit.IsValid() && hit.graphic != nullptr;
        });
    }
    // Tries the entities in turn, turning the camera to each, and returns the first that a tap
    // would really reach. The camera stays on that one, so the returned point holds only until the
    // camera moves again. With no match the entity is null, which callers must check.
    std::pair<world::GameEntity*, Vector2> TappableObject(bool movable = false) {
        for (auto* view : park->GetComponentsInChildren<world::GameEntityComponent>()) {
            auto* collider = view->Owner().GetComponent<platform::BoxCollider>();
            world::GameEntity* entity = view->GetGameEntity();
            if (collider == nullptr || !collider->IsActiveAndEnabled() || entity == nullptr ||
                (movable && !entity->HasModule<world::IPlaceableModule>())) {
                continue;
            }
            // The collider's centre is given in its object's own space and has to be brought into
            // world space before it can be looked at or projected.
            const Vector3 centre = view->Owner().TransformPoint(collider->Center());
            LookAt(centre);
            const Vector2 screen = ScreenPointOf(centre);
            const auto hit = platform::Raycast(client->Graph(), MainCamera().ScreenPointToRay(screen));
            // Another collider in front, or an interface element over the point, would receive the
            // tap instead, so such a candidate is rejected.
            if (hit && hit->object == &view->Owner() && !UnderInterface(screen)) {
                return {entity, screen};
            }
        }
        return {nullptr, {}};
    }
    void RunRecorder() {
        // Needs the manager found by StartPark. The check makes sure that later empty lists mean
        // that no input arrived, not that the recorder was never running.
        modes->StartInputMode(recorder);
        ASSERT_EQ(modes->GetCurrentInputMode(), &recorder);
    }

    kernel::IMessageBus* bus = nullptr;
    kernel::MessageSender sender{this};
    // This and the park root are null until StartPark has succeeded; neither is owned here.
    input::InputManager* modes = nullptr;
    platform::SceneObject* park = nullptr;
    RecordingMode recorder;
};

TEST_F(ParkPointerTest, ATapOnOpenGroundReachesTheRunningModeWithItsCell) {
    ASSERT_NO_FATAL_FAILURE(StartPark());
    RunRecorder();
    // A point of the screen where the main camera's ray meets nothing but the ground.
    const Vector2 centre = client->Graph().Extension<platform::Screen>().Size() * 0.5f;
    std::optional<Vector2> screen;
    for (int i = 0; i < 40 && !screen; ++i) {
        // Walks a grid around the centre: seven columns 37 pixels apart and rows 21 pixels apart.
        // For i = 0 the offset is (-100, 50), for i = 8 it is (-63, 29), and the last, i = 39,
        // gives (48, -55).
        const Vector2 candidate =
            centre + Vector2{static_cast<float>(37 * (i % 7) - 100), static_cast<float>(-21 * (i / 7) + 50)};
        const auto hit = platform::Raycast(client->Graph(), MainCamera().ScreenPointToRay(candidate));
        if (hit && hit->object->Name() == "GroundCollider") {
            screen = candidate;
        }
    }
    ASSERT_TRUE(screen.has_value()) << "no open ground in view";
    const std::optional<Vector3> ground = GroundUnder(*screen);
    ASSERT_TRUE(ground.has_value());
    // The expected cell comes from the same conversion the input code offers, applied to the
    // ground point before the tap.
    const Cell cell = input::CellOfGroundPoint(*ground);

    Tap(*screen);

    // The size is asserted before the first element is read, so a tap that never arrived ends the
    // test here instead of reading an empty list.
    ASSERT_EQ(recorder.downs.size(), 1u) << "pointer down";
    EXPECT_EQ(recorder.downs[0], cell);
    ASSERT_EQ(recorder.ups.size(), 1u) << "pointer up";
    EXPECT_EQ(recorder.ups[0], cell);
    ASSERT_EQ(recorder.clicks.size(), 1u) << "click";
    EXPECT_EQ(recorder.clicks[0], cell);
}

TEST_F(ParkPointerTest, ADragOnTheGroundKeepsTheGrabbedPointUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(StartPark());
    // In the middle of the park, so the bounds do not stop the camera.
    auto* extensions = client->Root().Services().GetService<park::IExtensionManager>();
    ASSERT_NE(extensions, nullptr);
    const world::Rectangle2D bounds = extensions->Bounds();
    LookAt({static_cast<float>(bounds.X) + static_cast<float>(bounds.Width) / 2.0f, 0.0f,
            static_cast<float>(bounds.Y) + static_cast<float>(bounds.Height) / 2.0f});
    // A point of open ground near the middle: a drag pressed on a pin would be the pin's.
    const Vector2 middle = client->Graph().Extension<platform::Screen>().Size() * 0.5f;
    Vector2 start = middle;
    // The middle itself is tried first, then points around it; the first one free of interface
    // elements wins. If none is free, the start stays in the middle.
    for (const Vector2 offset : {Vector2{0, 0}, Vector2{-160, -160}, Vector2{160, -160}, Vector2{-160, 160},
                                 Vector2{160, 160}, Vector2{0, -320}}) {
        if (!UnderInterface(middle + offset)) {
            start = middle + offset;
            break;
        }
    }
    // The drag begins on the first move past the threshold: that point is grabbed.
    const Vector2 step{20.0f, 12.0f};
    // Must be worked out before the drag, since GroundUnder uses the camera as it stands now. One
    // step is about 23 pixels long.
    const std::optional<Vector3> grabbed = GroundUnder(start + step);
    ASSERT_TRUE(grabbed.has_value());
    const Vector3 rigBefore = MainCamera().Owner().Position();

    Mouse().SetMousePosition(start);
    Mouse().PressMouseButton(0);
    Step();
    // Six moves with a frame after each take the pointer (120, 72) pixels away from the start, and
    // the camera has to follow all along.
    for (int i = 1; i <= 6; ++i) {
        Mouse().SetMousePosition(start + step * static_cast<float>(i));
        Step();
    }
    const Vector2 end = start + step * 6.0f;
    // The same calculation with the moved camera: if the drag holds the ground, the new pointer
    // position lies over the point grabbed at the beginning.
    const std::optional<Vector3> under = GroundUnder(end);
    ASSERT_TRUE(under.has_value());
    EXPECT_NEAR(under->x, grabbed->x, 0.05f);
    EXPECT_NEAR(under->z, grabbed->z, 0.05f);
    const Vector3 rigAfter = MainCamera().Owner().Position();
    EXPECT_GT(std::abs(rigAfter.x - rigBefore.x) + std::abs(rigAfter.z - rigBefore.z), 1.0f)
        << "the camera moved";
    Mouse().ReleaseMouseButton(0);
    Step();
}

TEST_F(ParkPointerTest, ATapOnAnObjectSelectsItsEntity) {
    ASSERT_NO_FATAL_FAILURE(StartPark());
    const auto [target, screen] = TappableObject();
    ASSERT_NE(target, nullptr) << "no tappable object in the park";
    RunRecorder();

    Tap(screen);

    ASSERT_EQ(recorder.selected.size(), 1u);
    EXPECT_EQ(recorder.selected[0], target);
    // A tap on an object reports both: its entity as selected and the cell as clicked, once each.
    EXPECT_EQ(recorder.clicks.size(), 1u);
}

TEST_F(ParkPointerTest, ATapOnAnExtensionSignStartsItsPurchase) {
    ASSERT_NO_FATAL_FAILURE(StartPark());
    // The signs stand one per frame after the park arrives.
    Step(60);
    presentation::VisualParkExtension* sign = nullptr;
    Vector3 board;
    // The search ends with the first extension that has a border piece with a box collider. Within
    // that extension the inner loop runs on, so the last such piece supplies the board.
    for (auto* candidate : park->GetComponentsInChildren<presentation::VisualParkExtension>()) {
        for (platform::SceneObject* piece : candidate->BorderPieces()) {
            if (auto* collider = piece->GetComponent<platform::BoxCollider>()) {
                sign = candidate;
                board = piece->TransformPoint(collider->Center());
            }
        }
        if (sign != nullptr) {
            break;
        }
    }
    ASSERT_NE(sign, nullptr) << "no extension sign with a board";
    std::vector<std::string> popups;
    // Subscribed before the camera moves and the tap lands, so every popup request from here on is
    // counted.
    auto token = bus->Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); });
    LookAt(board);

    // The board is projected only now, after LookAt has moved the camera; a point taken earlier
    // would miss it.
    Tap(ScreenPointOf(board));

    EXPECT_EQ(popups.size(), 1u) << "the sign's purchase (or its refusal) asks the player";
}

TEST_F(ParkPointerTest, APopupOverTheParkTakesTheTapFirst) {
    ASSERT_NO_FATAL_FAILURE(StartPark());
    RunRecorder();
    kernel::PublishErrorPopup(sender, "boom", kernel::LogErrorDescription);
    // The largest graphic of the popup that is no button: its window.
    std::optional<Vector2> window;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window && std::chrono::steady_clock::now() < end) {
        Step();
        auto* popups = ui::PopupManager::Instance(client->Graph());
        // Starts again at zero in each frame, so the choice rests on what that frame draws, not on
        // sizes from an earlier one.
        float largest = 0.0f;
        for (const platform::DrawnGraphic& drawn :
             client->Graph().Extension<platform::UiSystem>().DrawOrder()) {
            platform::SceneObject& object = drawn.graphic->Owner();
            const float area = drawn.rect.width * drawn.rect.height;
            // The graphic must belong to the popups and accept ray casts, otherwise the tap would
            // pass through it. Anything on or below a selectable is left out, since tapping it
            // could set off a button's action.
            if (popups != nullptr && object.IsChildOf(popups->Owner()) && drawn.graphic->RaycastTarget() &&
                object.GetComponentInParent<platform::Selectable>() == nullptr && area > largest) {
                largest = area;
                window =
                    Vector2{drawn.rect.x + drawn.rect.width / 2.0f, drawn.rect.y + drawn.rect.height / 2.0f};
            }
        }
    }
    ASSERT_TRUE(window.has_value()) << "the popup shows no graphic";

    Tap(*window);

    // The recorder was running before the popup opened, so both lists stay empty only if the popup
    // kept the tap from the park.
    EXPECT_TRUE(recorder.downs.empty());
    EXPECT_TRUE(recorder.clicks.empty());
}

// A HUD card that a drag starts on.
class Card : public platform::Component,
             public platform::IBeginDragHandler,
             public platform::IDragHandler,
             public platform::IEndDragHandler {
public:
    void OnBeginDrag(platform::PointerEventData&) override { ++begun; }
    void OnDrag(platform::PointerEventData&) override { ++dragged; }
    void OnEndDrag(platform::PointerEventData&) override { ++ended; }
    // Separate counts let the test tell a drag that merely stops being delivered, where dragged
    // stands still and ended stays 0, from one that is properly ended.
    int begun = 0, dragged = 0, ended = 0;
};

TEST_F(ParkPointerTest, AMoveStartedFromADragOnTheHudFollowsTheSameFingerOverThePark) {
    ASSERT_NO_FATAL_FAILURE(StartPark());
    const auto [entity, objectScreen] = TappableObject(true);
    ASSERT_NE(entity, nullptr) << "no movable object in the park";
    const Cell before = entity->Spatial()->GetCell();
    // A HUD of its own: a screen canvas with its ray caster.
    platform::SceneObject& hud = client->Graph().CreateObject("Hud");
    hud.AddComponent<platform::RectTransform>();
    hud.AddComponent<platform::Canvas>();
    hud.AddComponent<platform::GraphicRaycaster>();
    platform::SceneObject& cardObject = client->Graph().CreateObject("Card", &hud);
    auto& rect = cardObject.AddComponent<platform::RectTransform>();
    // Both anchors sit in the same corner, so size and position are plain canvas units. With a
    // centred pivot the card spans 10 to 110 in both directions, and the two pointer positions
    // used below, (60, 60) and (90, 70), both lie on it.
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({0.0f, 0.0f});
    rect.SetSizeDelta({100.0f, 100.0f});
    rect.SetAnchoredPosition({60.0f, 60.0f});
    // The image gives the ray caster a graphic to hit; the card component alone draws nothing.
    cardObject.AddComponent<platform::Image>();
    auto& card = cardObject.AddComponent<Card>();
    Step();

    Mouse().SetMousePosition({60.0f, 60.0f});
    Mouse().PressMouseButton(0);
    Step();
    Mouse().SetMousePosition({90.0f, 70.0f});
    Step();
    ASSERT_EQ(card.begun, 1) << "the drag began on the card";
    // The mode is started while the button is still held from the card's drag, which is the
    // handover under test. It lives on the stack, so it has to be stopped before the test's scope
    // ends.
    input::MoveEntityInputMode mode(entity->shared_from_this(), true, false, 1, false,
                                    input::MoveEntityServices::FromLocator(client->Graph()));
    modes->StartInputMode(mode);
    Step();
    // Taken after the mode's first frame and before the next pointer move, so any later increase
    // would mean the card is still being fed.
    const int cardDrags = card.dragged;

    const Vector2 over = objectScreen + Vector2{90.0f, -60.0f};
    const std::optional<Vector3> ground = GroundUnder(over);
    ASSERT_TRUE(ground.has_value());
    Mouse().SetMousePosition(over);
    Step();

    EXPECT_EQ(entity->Spatial()->GetCell(), input::CellOfGroundPoint(*ground))
        << "the object follows the finger";
    EXPECT_EQ(card.dragged, cardDrags) << "the card no longer gets the drag";
    Mouse().ReleaseMouseButton(0);
    Step();
    // The release is not reported to the card either: its drag was taken away, not ended.
    EXPECT_EQ(card.ended, 0);
    EXPECT_EQ(modes->GetCurrentInputMode(), &mode) << "a release does not end the move";
    modes->StopInputMode(kernel::InputModeStop::Cancel);
    // Cancelling puts the entity back into the cell it had before the move.
    EXPECT_EQ(entity->Spatial()->GetCell(), before);
}

} // namespace
} // namespace mirelon::app
