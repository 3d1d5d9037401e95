/*
 * Tests the park's camera scrolling and tap handling, from plain arithmetic up to the whole
 * component. The first tests call the inertia, edge scroll, clamping and path tile code directly
 * with worked numbers. The rest drive a ParkInputComponent in a scene graph with a hand-stepped
 * frame loop, a message bus and small fakes for the rig, the entities and the popups. Events go in
 * through the pointer handlers or the bus, then the loop is stepped where movement over time
 * matters. Results are read from the rig's position and from one journal of strings, to which
 * modules, modes and bus handlers append in the order they run.
 */
#include "input/modes/CameraAnchors.h"
#include "input/modes/CameraMessages.h"
#include "input/modes/CameraScrollMath.h"
#include "input/modes/InertiaScrolling.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/MessageBus.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IParkInput.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IParkInstanceView.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using platform::Vector2;
using platform::Vector3;

// The coast: the mean velocity of the last 0.25 s, no decay on the release frame, then
// (1 - 8 dt) per frame, never below 0. Frames of 1/16 s are exact in binary.
TEST(InertiaScrollingTest, CoastsWithTheMeanOfTheLastQuarterSecond) {
    InertiaScrolling inertia(8.0f, 0.25f, 0.0f);
    const float dt = 0.0625f;
    for (int frame = 1; frame <= 6; ++frame) {
        // Two fast frames before four slow ones tell a windowed mean from a total one: the window
        // gives 4 x 1 / 0.25 = 16, while all six frames would give 24 / 0.375 = 64.
        const Vector3 drag{frame <= 2 ? 10.0f : 1.0f, 0.0f, 0.0f};
        inertia.Update(true, drag, dt);
        EXPECT_FLOAT_EQ(inertia.GetDrag().x, drag.x) << "a drag passes through";
    }
    inertia.Update(false, {}, dt);
    EXPECT_FLOAT_EQ(inertia.Velocity().x, 16.0f) << "only frames 3 to 6 lie in the window";
    EXPECT_FLOAT_EQ(inertia.GetDrag().x, 1.0f) << "no decay on the release frame";
    inertia.Update(false, {}, dt);
    EXPECT_FLOAT_EQ(inertia.GetDrag().x, 0.5f) << "16 x (1 - 8/16) x 1/16";
    // Without the reset the next frame would still coast: 8 x (1 - 8/16) x 1/16 = 0.25.
    inertia.Reset();
    inertia.Update(false, {}, dt);
    EXPECT_FLOAT_EQ(inertia.GetDrag().x, 0.0f);
}

// The decay factor goes negative once a frame is longer than 1/8 s. Here the drag of 2 in 0.1 s
// gives 20 per second; the next decay would multiply that by 1 - 1.6 = -0.6 and send the park
// backwards, so the factor has to stop at 0.
TEST(InertiaScrollingTest, ALongFrameStopsTheCoastInsteadOfReversingIt) {
    InertiaScrolling inertia(8.0f, 0.25f, 0.0f);
    inertia.Update(true, {2.0f, 0.0f, 1.0f}, 0.1f);
    inertia.Update(false, {}, 0.1f);
    ASSERT_GT(inertia.GetDrag().x, 0.0f);
    inertia.Update(false, {}, 0.2f);
    EXPECT_EQ(inertia.GetDrag().x, 0.0f) << "1 - 8 x 0.2 is negative";
    EXPECT_EQ(inertia.GetDrag().z, 0.0f);
}

TEST(CameraScrollMathTest, EdgeScrollSpeedAcrossTheBorder) {
    const EdgeScrollSettings settings;
    const float w = 1000.0f;
    // The speed does not start from zero at the border. Just inside the 7.5 % margin it is already
    // 30 x 0.9189^20, about 5.53 per second, and it climbs to 30 at the screen edge.
    const float inner = 30.0f * std::pow(2.0f - 1.0f / 0.925f, 20.0f);
    ASSERT_NEAR(inner, 5.53f, 0.01f);
    struct Case {
        float x;
        float perSecond;
    };
    // The margins of a 1000 pixel screen begin at 925 and 75. Exactly on either border there is no
    // scroll, and past the screen edge the speed stays at 30 instead of growing further.
    const Case cases[] = {
        {1000.0f, 30.0f}, {1200.0f, 30.0f},   {925.0001f, inner}, {925.0f, 0.0f},   {500.0f, 0.0f},
        {75.0f, 0.0f},    {74.9999f, -inner}, {0.0f, -30.0f},     {-50.0f, -30.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EdgeScrollMove(c.x, w, settings, 0.5f), c.perSecond * 0.5f, 0.01f) << c.x;
    }
}

TEST(CameraScrollMathTest, ClampKeepsTheViewCentreInsideTheExclusiveBounds) {
    const world::Rectangle2D bounds(10, 20, 30, 40); // x 10..40, z 20..60
    struct Case {
        Vector3 offset;
        Vector3 clamped;
    };
    const Vector3 centre{20.0f, 5.0f, 30.0f};
    // With the centre at x 20, an offset of 25 would reach 45, so it is cut to 20 and ends at 40;
    // -15 would reach 5 and becomes -10. The last case lands exactly on both far edges and stays
    // as it is. The y offset of 1 in the first case passes through, as the bounds cover x and z
    // alone.
    const Case cases[] = {
        {{5, 1, 5}, {5, 1, 5}},   {{25, 0, 0}, {20, 0, 0}},   {{-15, 0, 0}, {-10, 0, 0}},
        {{0, 0, 35}, {0, 0, 30}}, {{0, 0, -12}, {0, 0, -10}}, {{20, 0, 30}, {20, 0, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampedOffset(c.offset, centre, bounds), c.clamped) << c.offset.x << "," << c.offset.z;
    }
    // With no bounds given, the offset comes back untouched.
    EXPECT_EQ(ClampedOffset({500, 0, 500}, centre, std::nullopt), (Vector3{500, 0, 500}));
}

// Path tiles are 4 x 4 cells, and the origin is the lowest multiple of 4 at or below the cell.
// Rounding must go down, not towards zero: cell -1 belongs to the tile at -4, where a plain
// integer division would give 0 and merge the tiles on both sides of the axis.
TEST(CameraScrollMathTest, PathTileOriginIsTheTileHoldingTheCell) {
    const std::pair<std::pair<int, int>, std::pair<int, int>> cases[] = {
        {{9, 5}, {8, 4}}, {{3, 3}, {0, 0}}, {{-1, -5}, {-4, -8}}, {{-4, -8}, {-4, -8}}, {{12, -3}, {12, -4}},
    };
    for (const auto& [cell, origin] : cases) {
        EXPECT_EQ(PathTileOrigin(world::Cell::GetCell(cell.first, cell.second)),
                  world::Cell::GetCell(origin.first, origin.second))
            << cell.first << "," << cell.second;
    }
}

// A straight-down orthographic camera over the rig: 1000 x 1000 pixels cover 100 x 100 units, the
// screen centre is the rig's ground point, screen x runs along +x and screen y along +z.
class CameraRig : public IParkCameraRig {
public:
    // The initialisers run in the order the members are declared: rig, cameraObject, camera. Each
    // one needs the one before it, so the three declarations must keep that order. The camera
    // hangs under the rig, so moving the rig moves the view.
    explicit CameraRig(platform::SceneGraph& graph)
        : rig(graph.CreateObject("CameraRig")), cameraObject(graph.CreateObject("Main Camera", &rig)),
          camera(cameraObject.AddComponent<platform::Camera>()) {
        cameraObject.SetLocalPosition({0, 10, 0});
        cameraObject.SetLocalRotation(platform::Quaternion::Euler(90, 0, 0));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(50);
        camera.SetMain(true);
        rig.SetPosition({50, 0, 50});
    }
    platform::SceneObject& Rig() override { return rig; }
    platform::Camera& MainCamera() override { return camera; }
    // One unit along +z from the rig, which makes the view direction a unit vector on the ground.
    // The raised focus test relies on that length.
    Vector3 DirectionNavPoint() const override { return rig.Position() + Vector3{0, 0, 1}; }
    void RotateCamera(Vector3 pos, float delta) override { rotations.push_back({pos.x, delta}); }
    void ResetRotation() override { ++resets; }

    platform::SceneObject& rig;
    platform::SceneObject& cameraObject;
    platform::Camera& camera;
    std::vector<std::pair<float, float>> rotations;
    int resets = 0;
};

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return own; }
    world::IEntityManager* CurrentEntityManager() const override { return manager; }
    bool own = true;
    world::IEntityManager* manager = nullptr;
};

// Enclosures and path tiles by cell, as the tap routing asks for them.
class Entities : public world::SilentEntityManager {
public:
    using SilentEntityManager::SilentEntityManager;
    // The requested entity types are ignored: whatever is stored under the cell is returned, and a
    // cell without an entry gives an empty sequence.
    world::EntitySequence
    GetNonGroundEntitiesAtOfTypes(world::Cell cell, std::span<const world::GameEntityType>) const override {
        const auto found = enclosures.find({cell.X(), cell.Y()});
        return found == enclosures.end() ? world::EntitySequence{} : world::EntitySequence{found->second};
    }
    // Looked up by the exact key, so an entry must be stored under the tile's origin: a tap on
    // cell (9, 5) finds the path only under (8, 4).
    world::EntitySequence GetPathEntities(world::Cell cell) const override {
        const auto found = paths.find({cell.X(), cell.Y()});
        return found == paths.end() ? world::EntitySequence{} : world::EntitySequence{found->second};
    }
    std::map<std::pair<int, int>, world::GameEntityPtr> enclosures;
    std::map<std::pair<int, int>, world::GameEntityPtr> paths;
};

class Popups : public kernel::IPopupManager {
public:
    bool IsAnyPopupActive(bool) const override { return active; }
    bool CheckIfPopupOfTypeIsOpen(const std::string&) const override { return false; }
    bool active = false;
};

// Handles every tap (so the menu opens), and notes long presses.
class TapModule : public world::GameEntityModule,
                  public world::IEntityClickedModule,
                  public world::IEntityHeldDownHandler {
public:
    explicit TapModule(std::vector<std::string>& journal, std::string name)
        : _journal(journal), _name(std::move(name)) {}
    bool EntityClicked(bool ownPark) override {
        _journal.push_back("clicked " + _name + (ownPark ? "" : " (foreign)"));
        return true;
    }
    // Together with the true returned by EntityClicked this lets the context menu follow the
    // click, which is why the tap cases expect "clicked" and then "menu".
    bool AvoidContextMenuWhenHandled() const override { return false; }
    void EntityHeldDown(std::optional<world::Cell>) override { _journal.push_back("held " + _name); }

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

// A module whose click removes its entity, as collecting a waste item does.
class RemovingModule : public world::GameEntityModule, public world::IEntityClickedModule {
public:
    // The holder is a reference to the test's own pointer, not a copy. A copy would keep the
    // entity alive and the click would remove nothing.
    RemovingModule(world::GameEntityPtr& holder, std::vector<std::string>& journal)
        : _holder(holder), _journal(journal) {}
    bool EntityClicked(bool) override {
        _holder.reset();
        return true;
    }
    // Called after the click has dropped the holder. The write to the journal goes through this
    // module, so the entity that owns it must still be alive at this point.
    bool AvoidContextMenuWhenHandled() const override {
        _journal.push_back("asked");
        return true;
    }

private:
    world::GameEntityPtr& _holder;
    std::vector<std::string>& _journal;
};

// Has no behaviour: its presence on an object is enough for the tap routing to leave the tap
// alone.
class PinRole : public platform::Component, public IPinView {};
class SignRole : public platform::Component, public IParkExtensionSign {
public:
    explicit SignRole(std::vector<std::string>& journal) : _journal(journal) {}
    void OnExtensionSignClicked() override { _journal.push_back("sign"); }

private:
    std::vector<std::string>& _journal;
};

// A grid mode whose hot zone is one cell; it notes what the switchboard hands it.
class HotMode : public InputMode {
public:
    explicit HotMode(std::vector<std::string>& journal, bool scrollAtBorder = true)
        : _journal(journal), _scrollAtBorder(scrollAtBorder) {}
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    // The entry ends in " hit" when the press landed on a collider the mode cares about, so a test
    // can tell "down 60,60 hit" from a press on a bare cell.
    void SetDown(bool down, Cell cell, bool, bool colliderHit) override {
        _journal.push_back(std::string(down ? "down " : "up ") + std::to_string(cell.X()) + "," +
                           std::to_string(cell.Y()) + (colliderHit ? " hit" : ""));
    }
    bool IsHotZone(Cell cell) override { return cell == hot; }
    bool ShouldScrollAtBorder() const override { return _scrollAtBorder; }
    Cell hot = Cell::GetCell(50, 50);

private:
    std::vector<std::string>& _journal;
    bool _scrollAtBorder;
};

// Each test gets a new scene with a connected and started component, a resting camera over (50,
// 50) and an empty journal. By default the park is the player's own, has no bounds and shows no
// popup.
class ParkInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The conversion from pixels to ground in ScreenOf assumes this size: 1000 pixels for 100
        // units, so 10 pixels a unit.
        graph.Extension<platform::Screen>().SetSize({1000, 1000});
        instances.manager = &entities;
        // The bounds are passed as a function that reads parkBounds when called, so a test can set
        // them after the connection.
        park.Connect(
            {&bus, &input, &instances, [this] { return parkBounds; }, &popups, nullptr, &rig, &tweens});
        // The entity's name is looked up by address, so entities must be registered in names by
        // Object or Bare; an unknown one would show up as "menu " with nothing after it.
        tokens.push_back(bus.Subscribe<ShowContextMenuMessage>(
            [this](const ShowContextMenuMessage& m) { journal.push_back("menu " + names[m.Entity.get()]); }));
        tokens.push_back(bus.Subscribe<kernel::HideContextMenuMessage>(
            [this](const kernel::HideContextMenuMessage&) { journal.push_back("hide menu"); }));
        // A frame of zero length lets the component start, which makes it the default input mode,
        // without any time passing for the long press or the coast.
        loop.Step(0.0f);
        // The button stays down for the rest of the test; the pointer handlers are called directly
        // and do not change it.
        pointer().PressMouseButton(0);
    }

    platform::Input& pointer() { return graph.Extension<platform::Input>(); }

    // An entity with a visual: a unit box standing on the cell, on the given layer.
    world::GameEntityPtr Object(const std::string& name, int x, int z, int layer = 0) {
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<TapModule>(journal, name));
        platform::SceneObject& object = graph.CreateObject(name);
        // Cell (52, 50) gets its box centred on (52.5, 50.5), so the box fills that cell exactly,
        // and the height of 0.5 puts its underside on the ground.
        object.SetPosition({x + 0.5f, 0.5f, z + 0.5f});
        object.SetLayer(layer);
        object.AddComponent<platform::BoxCollider>();
        auto& view = object.AddComponent<world::GameEntityComponent>();
        view.SetMessageBus(&bus);
        view.SetGameEntity(entity);
        entity->SetEntityComponent(&view);
        names[entity.get()] = name;
        objects[name] = &object;
        // Keeps the entity alive to the end of the test even when the caller drops the returned
        // pointer, so the addresses used as keys in names stay valid.
        held.push_back(entity);
        return entity;
    }
    // An entity without a visual (found through the manager).
    world::GameEntityPtr Bare(const std::string& name) {
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<TapModule>(journal, name));
        names[entity.get()] = name;
        held.push_back(entity);
        return entity;
    }

    // Screen point of a ground point under the resting camera.
    static Vector2 ScreenOf(float x, float z) { return {500 + (x - 50) * 10, 500 + (z - 50) * 10}; }

    // The pressed object stands in for the result of the event system's raycast; no ray is cast
    // here. Leaving it out means that the pointer hit nothing, even if a box lies under that
    // pixel.
    platform::PointerEventData At(Vector2 screen, platform::SceneObject* pressed = nullptr) {
        platform::PointerEventData e;
        e.position = screen;
        if (pressed != nullptr) {
            e.pointerPressRaycast.gameObject = pressed->Ref();
            e.pointerCurrentRaycast.gameObject = pressed->Ref();
        }
        return e;
    }

    // Release comes before click, and all three handlers get the same event. No frame passes in
    // between, so a tap can never count as a long press.
    void Tap(Vector2 screen, platform::SceneObject* pressed) {
        auto e = At(screen, pressed);
        park.OnPointerDown(e);
        park.OnPointerUp(e);
        park.OnPointerClick(e);
    }

    Vector3 RigAt() const { return rig.rig.Position(); }

    // Declaration order matters: the loop is built before the graph and the tweens that take it,
    // the bus before the entities, and the graph before the rig and the park object.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    kernel::MessageBus bus;
    InputManager input;
    Instances instances;
    Entities entities{bus};
    Popups popups;
    std::optional<world::Rectangle2D> parkBounds;
    CameraRig rig{graph};
    platform::SceneObject& parkObject = graph.CreateObject("ParkInput");
    ParkInputComponent& park = parkObject.AddComponent<ParkInputComponent>();
    std::vector<std::string> journal;
    std::map<const world::GameEntity*, std::string> names;
    std::map<std::string, platform::SceneObject*> objects;
    std::vector<world::GameEntityPtr> held;
    // Declared last and so destroyed first, before the journal and the names that the subscribed
    // handlers write to and read.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(ParkInputTest, StartingMakesTheComponentTheRunningDefaultMode) {
    EXPECT_EQ(&input.DefaultInputMode(), &park);
    EXPECT_TRUE(input.IsDefaultInputMode());
    EXPECT_EQ(ParkInputComponent::Instance(graph), &park);
    EXPECT_FALSE(input.Handles(Cell::GetCell(50, 50)));
}

TEST_F(ParkInputTest, ThePlaceholderTakesOverWhenTheComponentGoes) {
    // Kept for comparing addresses only. Once the component is removed, neither this pointer nor
    // the park reference may be used to reach it.
    const IInputMode* gone = &park;
    parkObject.RemoveComponent(park);
    EXPECT_NE(&input.DefaultInputMode(), gone);
    EXPECT_NE(input.GetCurrentInputMode(), gone);
    EXPECT_TRUE(input.IsDefaultInputMode()) << "the placeholder is default and current";
    // The manager must still have a mode to pass a press to and to fall back on when a stop is
    // requested.
    input.InjectDown(Cell::GetCell(1, 1), false);
    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_TRUE(input.IsDefaultInputMode());
}

TEST_F(ParkInputTest, ADragKeepsTheGrabbedGroundPointUnderTheFingerThenCoasts) {
    auto e = At(ScreenOf(50, 50));
    park.OnPointerDown(e);
    park.OnBeginDrag(e);
    EXPECT_EQ(journal, std::vector<std::string>{"hide menu"}) << "a scroll closes the context menu";
    // The finger moves one unit to the right per frame and the rig one to the left. Four frames of
    // 1/16 s fill the quarter-second window, so the mean velocity is 4 / 0.25 = 16 per second.
    for (int step = 1; step <= 4; ++step) {
        auto moved = At(ScreenOf(50 + step, 50));
        park.OnDrag(moved);
        loop.Step(0.0625f);
        EXPECT_NEAR(RigAt().x, 50.0f - step, 1e-3f) << "step " << step;
        EXPECT_EQ(park.GetCurrentCell(), Cell::GetCell(50, 50)) << "the grabbed point stays under the finger";
    }
    // The event still carries the starting position, yet the rig does not jump back to it: the
    // release ends the drag and leaves the movement to the coast, from 46 to 45 in one frame.
    park.OnEndDrag(e);
    loop.Step(0.0625f);
    EXPECT_NEAR(RigAt().x, 45.0f, 1e-3f) << "release frame: the mean velocity (16/s), undecayed";
    // 16 x (1 - 8/16) = 8 per second, times 1/16 s, is half a unit.
    loop.Step(0.0625f);
    EXPECT_NEAR(RigAt().x, 44.5f, 1e-3f) << "then slowed by (1 - 8 dt)";
    loop.Step(0.2f);
    const float stopped = RigAt().x;
    loop.Step(0.0625f);
    EXPECT_NEAR(RigAt().x, stopped, 1e-4f) << "a long frame stops the coast";
    EXPECT_LE(stopped, 44.5f) << "and never turns it around";
}

// The payment window and the store's links end a park drag through the locator, where the
// composer registers the component.
class ParkInputServiceTest : public ParkInputTest {
protected:
    // Runs after the base class has built the component and before SetUp connects it.
    ParkInputServiceTest() { locator.Provide<server::IParkInput>(&park); }

    mirelon::testing::FakeServiceLocator locator;
};

TEST_F(ParkInputServiceTest, TheLocatorsParkInputEndsTheDragAtOnceWhileTheComponentLives) {
    server::IParkInput* parkInput = locator.GetService<server::IParkInput>();
    ASSERT_NE(parkInput, nullptr);
    auto e = At(ScreenOf(50, 50));
    park.OnPointerDown(e);
    park.OnBeginDrag(e);
    for (int step = 1; step <= 4; ++step) {
        auto moved = At(ScreenOf(50 + step, 50));
        park.OnDrag(moved);
        loop.Step(0.0625f);
    }
    parkInput->ForceEndDrag();
    // If this drag still counted, the grabbed point would follow the finger ten units and the rig
    // would end at 40 instead of 45.
    auto further = At(ScreenOf(60, 50));
    park.OnDrag(further);
    loop.Step(0.0625f);
    EXPECT_NEAR(RigAt().x, 45.0f, 1e-3f)
        << "the finger no longer moves the park: it coasts as after a release";

    // The locator must not hand out the component after its removal, so callers have to ask again
    // and cope with null.
    parkObject.RemoveComponent(park);
    EXPECT_EQ(locator.GetService<server::IParkInput>(), nullptr);
}

TEST_F(ParkInputTest, ScrollStopsAtTheFocusedBoundsUntilUnfocused) {
    kernel::MessageSender sender{this};
    // The target equals the current position, so the camera stays put and the message serves to
    // set the bounds, x 48 to 58. The three flags after the offset are, in order, the lock, the
    // tween and the rotation reset.
    bus.Publish(world::FocusTransformMessage(sender, {50, 0, 50}, 0.0f, false, false, false,
                                             world::Rectangle2D(48, 0, 10, 100)));
    auto e = At(ScreenOf(50, 50));
    park.OnBeginDrag(e);
    // Five units to the right would take the view centre to 45, outside the bounds.
    auto moved = At(ScreenOf(55, 50));
    park.OnDrag(moved);
    loop.Step(0.0625f);
    EXPECT_NEAR(RigAt().x, 48.0f, 1e-3f) << "the view centre stops at X";
    park.OnEndDrag(e);
    // Clears the velocity gathered by the first drag, so that the second half measures its own
    // drag alone: from 48 by five units to 43.
    park.ResetInertiaScrolling();

    bus.Publish(UnfocusMessage(sender));
    park.OnBeginDrag(e);
    park.OnDrag(moved);
    loop.Step(0.0625f);
    EXPECT_NEAR(RigAt().x, 43.0f, 1e-3f);
}

// A drag that begins on the mode's hot zone goes to the mode and not to the camera. The park then
// moves only while the finger is in the screen margin, and no "hide menu" is written.
TEST_F(ParkInputTest, EdgeScrollDuringAPassThroughDragMovesAlongTheRig) {
    HotMode mode(journal);
    input.StartInputMode(mode);
    auto e = At(ScreenOf(50, 50));
    park.OnBeginDrag(e);
    EXPECT_EQ(journal, std::vector<std::string>{"down 50,50"}) << "a press on the hot zone goes to the mode";

    struct Case {
        float x;
        float perSecond;
    };
    const float inner = 30.0f * std::pow(2.0f - 1.0f / 0.925f, 20.0f);
    // Each case measures from the rig's position before its own step, since the previous one has
    // moved it. The screen height of 500 is the middle, so z is not scrolled.
    for (const Case c : {Case{1000.0f, 30.0f}, Case{925.1f, inner}, Case{500.0f, 0.0f}}) {
        const float before = RigAt().x;
        auto moved = At({c.x, 500});
        park.OnDrag(moved);
        loop.Step(0.1f);
        EXPECT_NEAR(RigAt().x - before, c.perSecond * 0.1f, 0.02f) << c.x;
    }
    const float before = RigAt().z;
    auto up = At({500, 0});
    park.OnDrag(up);
    loop.Step(0.1f);
    EXPECT_NEAR(RigAt().z - before, -3.0f, 0.01f) << "the bottom edge moves backwards";

    // The same event moved the rig by -3 a moment ago, so the popup alone makes the difference.
    popups.active = true;
    const Vector3 still = RigAt();
    park.OnDrag(up);
    loop.Step(0.1f);
    EXPECT_EQ(RigAt(), still) << "no edge scroll under a modal popup";
}

// The finger is at the right edge, where a mode that allows the scroll would have moved the rig by
// 30 x 0.1 = 3.
TEST_F(ParkInputTest, NoEdgeScrollForAModeThatRefusesIt) {
    HotMode mode(journal, false);
    input.StartInputMode(mode);
    auto e = At(ScreenOf(50, 50));
    park.OnBeginDrag(e);
    auto moved = At({1000, 500});
    park.OnDrag(moved);
    loop.Step(0.1f);
    EXPECT_EQ(RigAt(), (Vector3{50, 0, 50}));
}

// The limit is exclusive, and 0.5 + 0.5 is exact in binary, so the first check sits right on it.
// The two further seconds show that holding on does not repeat the call.
TEST_F(ParkInputTest, ALongPressTriggersOnceJustAfterOneSecondAndSwallowsTheTap) {
    Object("bench", 52, 50);
    auto e = At(ScreenOf(52.5f, 50.5f), objects["bench"]);
    park.OnPointerDown(e);
    loop.Step(0.5f);
    loop.Step(0.5f);
    EXPECT_TRUE(journal.empty()) << "exactly 1.0 s is not yet a long press";
    loop.Step(0.01f);
    EXPECT_EQ(journal, std::vector<std::string>{"held bench"});
    loop.Step(2.0f);
    park.OnPointerUp(e);
    park.OnPointerClick(e);
    EXPECT_EQ(journal, std::vector<std::string>{"held bench"}) << "once, and the tap after it does nothing";
}

TEST_F(ParkInputTest, TapRouting) {
    // The objects must exist before the table of cases is built: looking up an unknown name in
    // objects would insert a null pointer and turn the case into a tap on nothing.
    Object("bench", 52, 50);
    Object("foreign hut", 45, 50, ParkInputComponent::ForeignTappableLayer);
    platform::SceneObject& ground = graph.CreateObject("ground");
    platform::SceneObject& pin = graph.CreateObject("pin");
    pin.AddComponent<PinRole>();
    platform::SceneObject& sign = graph.CreateObject("sign");
    sign.AddComponent<SignRole>(journal);
    entities.enclosures[{40, 40}] = Bare("enclosure");
    entities.paths[{8, 4}] = Bare("path");
    entities.paths[{-4, -8}] = Bare("negative path");

    struct Case {
        const char* what;
        Vector2 screen;
        platform::SceneObject* tapped;
        bool own;
        std::vector<std::string> expected;
        Vector3 rigAt{50, 0, 50};
    };
    // In the own park the object reported by the event decides, so a tap over the bench with
    // nothing hit does nothing, and the pin wins although an enclosure lies in its cell. In a
    // foreign park a ray on layer 13 finds the hut even when the event reports the ground. With
    // the rig at the origin, pixel (495, 455) is ground point (-0.5, -4.5), cell (-1, -5), and so
    // the tile at (-4, -8).
    const Case cases[] = {
        {"an object", ScreenOf(52.5f, 50.5f), objects["bench"], true, {"clicked bench", "menu bench"}},
        {"nothing hit", ScreenOf(52.5f, 50.5f), nullptr, true, {}},
        {"a pin handles its own tap", ScreenOf(40.5f, 40.5f), &pin, true, {}},
        {"open ground of an enclosure",
         ScreenOf(40.5f, 40.5f),
         &ground,
         true,
         {"clicked enclosure", "menu enclosure"}},
        {"a path cell selects its tile", ScreenOf(9.5f, 5.5f), &ground, true, {"clicked path", "menu path"}},
        {"a negative cell's tile (camera over the origin)",
         {495, 455},
         &ground,
         true,
         {"clicked negative path", "menu negative path"},
         {0, 0, 0}},
        {"an extension sign", ScreenOf(20.5f, 20.5f), &sign, true, {"sign"}},
        {"foreign park, layer 13",
         ScreenOf(45.5f, 50.5f),
         objects["foreign hut"],
         false,
         {"clicked foreign hut (foreign)", "menu foreign hut"}},
        {"foreign park, through a layer-13 ray",
         ScreenOf(45.5f, 50.5f),
         &ground,
         false,
         {"clicked foreign hut (foreign)", "menu foreign hut"}},
        {"foreign park, other layers are not hit", ScreenOf(52.5f, 50.5f), &ground, false, {}},
    };
    for (const Case& c : cases) {
        journal.clear();
        instances.own = c.own;
        // A tap with an open menu would only close it, so a menu left over from the previous case
        // would hide the result of this one.
        park.SetContextMenuOpen(false);
        rig.rig.SetPosition(c.rigAt);
        Tap(c.screen, c.tapped);
        EXPECT_EQ(journal, c.expected) << c.what;
    }
}

TEST_F(ParkInputTest, TapsThatSelectNothing) {
    Object("bench", 52, 50);
    const Vector2 onBench = ScreenOf(52.5f, 50.5f);
    kernel::MessageSender sender{this};

    park.SetContextMenuOpen(true);
    Tap(onBench, objects["bench"]);
    EXPECT_EQ(journal, std::vector<std::string>{"hide menu"}) << "an open menu only closes";
    EXPECT_TRUE(park.ContextMenuOpen()) << "the menu's own closing notice clears the flag";
    bus.Publish(ContextMenuClosedMessage(sender));
    EXPECT_FALSE(park.ContextMenuOpen());
    bus.Publish(ContextMenuClosedMessage(sender));
    EXPECT_FALSE(park.ContextMenuOpen()) << "harmless with no menu open";

    journal.clear();
    // The first flag locks the focus. The position is the current one, so the rig stays where
    // ScreenOf expects it.
    bus.Publish(world::FocusTransformMessage(sender, {50, 0, 50}, 0.0f, true, false, false));
    Tap(onBench, objects["bench"]);
    EXPECT_TRUE(journal.empty()) << "a locked focus";
    bus.Publish(UnfocusMessage(sender));

    auto e = At(onBench, objects["bench"]);
    e.pointerId = -2;
    park.OnPointerClick(e);
    EXPECT_TRUE(journal.empty()) << "not the primary pointer";

    // The single entry comes from the start of the drag; the click adds nothing.
    park.OnBeginDrag(e);
    park.OnPointerClick(e);
    EXPECT_EQ(journal, std::vector<std::string>{"hide menu"}) << "a tap during a drag";
    park.OnEndDrag(e);
}

// A mode that places an entity: taps select nothing else while it runs.
class PlacingMode : public HotMode, public IPlacementInputMode {
public:
    using HotMode::HotMode;
    CellSet OccupiedCells() const override { return {}; }
    void Flip() override {}
    world::GameEntity* Entity() const override { return nullptr; }
    void ConfirmPlacement(std::function<void(bool)> callback) override { callback(false); }
};

TEST_F(ParkInputTest, DuringAPlacementTapsSelectNothingAndADragOnTheObjectDoesNotScroll) {
    const auto moving = Object("crate", 60, 60);
    moving->SetCurrentState(world::GameEntityState::Placing);
    Object("bench", 52, 50);
    PlacingMode mode(journal);
    // Moves the hot zone away from the cells used below, so what the mode receives does not depend
    // on it.
    mode.hot = Cell::GetCell(0, 0);
    input.StartInputMode(mode);

    Tap(ScreenOf(52.5f, 50.5f), objects["bench"]);
    EXPECT_EQ(journal, (std::vector<std::string>{"down 52,50", "up 52,50"}))
        << "press and release reach the mode";

    journal.clear();
    auto onCrate = At(ScreenOf(60.5f, 60.5f), objects["crate"]);
    park.OnBeginDrag(onCrate);
    EXPECT_EQ(journal, std::vector<std::string>{"down 60,60 hit"});
    // Two units from the start, which an ordinary drag would turn into a scroll to x 48. The pixel
    // (625, 605) is also clear of the screen margins, so edge scrolling cannot blur the result.
    auto moved = At(ScreenOf(62.5f, 60.5f), objects["crate"]);
    park.OnDrag(moved);
    loop.Step(0.1f);
    EXPECT_EQ(RigAt(), (Vector3{50, 0, 50})) << "no scroll";
}

TEST_F(ParkInputTest, FocusTweenThresholds) {
    kernel::MessageSender sender{this};
    const auto focus = [&](float x, bool tween) {
        bus.Publish(world::FocusTransformMessage(sender, {x, 0, 50}, 0.0f, false, tween, false));
    };
    focus(50.09f, true);
    EXPECT_EQ(RigAt(), (Vector3{50, 0, 50})) << "squared distance below 0.01: nothing";
    focus(50.4f, true);
    EXPECT_NEAR(RigAt().x, 50.4f, 1e-4f) << "up to 0.2: a jump";
    EXPECT_FALSE(park.Tweening());

    focus(52.4f, true);
    EXPECT_TRUE(park.Tweening());
    // The tween lasts 0.4 s, so this is its midpoint, halfway between 50.4 and 52.4.
    loop.Step(0.2f);
    EXPECT_NEAR(RigAt().x, 51.4f, 1e-3f) << "half way: in-out cubic is symmetric";
    focus(53.4f, false);
    EXPECT_NEAR(RigAt().x, 51.4f, 1e-3f) << "an untweened request waits for a running tween";
    // Runs past the end of the tween, which stops at its own target of 52.4: the request for 53.4
    // made on the way leaves no trace.
    loop.Step(0.25f);
    EXPECT_NEAR(RigAt().x, 52.4f, 1e-3f);
    EXPECT_FALSE(park.Tweening());

    // The bounds end at x 60. The direct focus on 80 ignores them, while the tween towards 90 ends
    // at 60, which here means moving back from 80.
    parkBounds = world::Rectangle2D(0, 0, 60, 100);
    focus(80.0f, false);
    EXPECT_NEAR(RigAt().x, 80.0f, 1e-3f) << "untweened: at once and unclamped";
    focus(90.0f, true);
    loop.Step(0.5f);
    EXPECT_NEAR(RigAt().x, 60.0f, 1e-3f) << "tweened: clamped to the park";
}

TEST_F(ParkInputTest, FocusOnARaisedPointShiftsAlongTheViewDirection) {
    kernel::MessageSender sender{this};
    // Height 2 plus offset 1 makes three steps of one unit along +z, so z goes from 50 to 53. The
    // last flag asks for the rotation reset counted by the rig.
    bus.Publish(world::FocusTransformMessage(sender, {50, 2, 50}, 1.0f, false, false, true));
    EXPECT_EQ(rig.resets, 1);
    EXPECT_NEAR(RigAt().z, 53.0f, 1e-4f) << "height and y offset, each a unit step of the view direction";
}

TEST_F(ParkInputTest, TheRotateButtonIsHiddenWhenCreatedAndTurnsFortyDegreesAboutTheScreenCentre) {
    std::vector<RotateCameraMessage> turns;
    auto token =
        bus.Subscribe<RotateCameraMessage>([&](const RotateCameraMessage& m) { turns.push_back(m); });
    platform::SceneObject& hud = graph.CreateObject("RotateButton");
    auto& clickable = hud.AddComponent<platform::Button>();
    hud.AddComponent<RotateCameraButtonComponent>().SetMessageBus(&bus);
    EXPECT_FALSE(hud.ActiveSelf());
    hud.SetActive(true);
    // Moves the view away from its resting place, so that the expected turning point can only come
    // from where the camera now looks.
    rig.rig.SetPosition({20, 0, 30});
    clickable.OnClick().Invoke();
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_FLOAT_EQ(turns[0].RotationAngle, 40.0f);
    EXPECT_NEAR(turns[0].RotationPoint.x, 20.0f, 1e-4f);
    EXPECT_NEAR(turns[0].RotationPoint.z, 30.0f, 1e-4f);
}

TEST_F(ParkInputTest, AClickWhoseHandlerRemovesTheEntityFinishesOnTheLivingEntity) {
    // Built by hand instead of with Object, because the fixture's list would keep the entity
    // alive. This pointer is its one lasting owner, and the click resets it, so the component has
    // to hold a reference of its own from before the click until the module has been asked about
    // the menu.
    world::GameEntityPtr item = world::GameEntity::Create();
    const std::weak_ptr<world::GameEntity> watch = item;
    item->AddModule(std::make_shared<RemovingModule>(item, journal));
    park.OnEntitySelected(item.get());
    EXPECT_EQ(journal, std::vector<std::string>{"asked"}) << "the handler is asked after its click";
    EXPECT_TRUE(watch.expired()) << "the entity goes once the click is done";
}

} // namespace
} // namespace mirelon::input
