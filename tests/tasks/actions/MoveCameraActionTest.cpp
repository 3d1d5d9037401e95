/*
 * Runs MoveCameraAction against a park holding one bench and checks the focus message it sends.
 * The fixture offers a message bus and a park through the service locator, places the bench with
 * its view, and subscribes to FocusTransformMessage. Move executes the action and hands back what
 * the subscription recorded, or nothing if no message came. The tests then vary the camera's
 * place, the focus anchor and the id.
 */
#include "input/modes/CameraAnchors.h"
#include "kernel/services/MessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "tasks/actions/FlowActions.h"
#include "world/entities/EntityManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

// An Instance is built with a path network; these tests need no paths, so the calls do nothing.
struct NoPaths : park::IPathNetwork {
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};

class OwnPark : public park::IInstanceManager {
public:
    // The entity manager receives this while own is still being built, so its constructor must not
    // call back into Own() or Current(), which dereference own.
    explicit OwnPark(kernel::IMessageBus& bus)
        : own(std::make_unique<park::Instance>(std::make_unique<world::EntityManager>(bus, this),
                                               std::make_unique<mirelon::testing::IdleParkManager>(),
                                               std::make_unique<NoPaths>(), true, park::InstanceType::Own)) {}
    park::Instance& Own() const override { return *own; }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { return *own; }
    bool IsOwn() const override { return true; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return &own->EntityManager(); }

    std::unique_ptr<park::Instance> own;
};

constexpr const char* BenchId = "5f00000000000000000000d1";

// Copies the message's values so they can be checked after the callback has returned; the field
// order must match the braces in the subscription.
struct Focus {
    platform::Vector3 Position;
    float YOffset;
    bool LockInput;
    bool Tween;
};

// A two-cell bench at (4, 6)-(5, 6) with its view in the scene; the park camera is added by a test.
class MoveCameraActionTest : public ::testing::Test {
protected:
    MoveCameraActionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<park::IInstanceManager>(&park);
        // The id is set before the data provider takes the record, and both modules are attached
        // before AddEntity, so the manager receives a complete entity.
        record.InstanceId = kernel::MongoId(BenchId);
        bench->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            templ, record, world::GameEntityTypes::DECORATIONS(), park::ParkObjectDataProvider::Actions{}));
        auto spatial = std::make_shared<world::SpatialModule>(bench.get());
        bench->SetSpatial(spatial);
        // The origin (4, 6) and a size of 2 x 1 cells put the middle at x = 4 + 2 / 2 = 5 and z =
        // 6 + 1 / 2 = 6.5, the point the first test expects.
        spatial->Init(4.0f, 6.0f, world::CellSet(0, 0, 2, 1));
        park.own->EntityManager().AddEntity(bench, false);
        view.SetGameEntity(bench);
        bench->SetEntityComponent(&view);
        token = bus.Subscribe<world::FocusTransformMessage>([this](const world::FocusTransformMessage& m) {
            sent.push_back({m.Position, m.YOffset, m.LockInput, m.Tween});
        });
    }

    // The camera component sits on the rig and the lens is its child, so a test sets the zoom by
    // changing the lens's local z through cameraObject.
    presentation::CameraComponent& AddCamera() {
        platform::SceneObject& rig = graph.CreateObject("CameraRig");
        platform::SceneObject& lens = graph.CreateObject("MainCamera", &rig);
        auto& camera = rig.AddComponent<presentation::CameraComponent>();
        camera.Configure(lens.AddComponent<platform::Camera>(), nullptr, nullptr, {bus});
        cameraObject = &lens;
        return camera;
    }

    std::optional<Focus> Move(const std::string& id) {
        // Messages from an earlier call would otherwise be counted again, or hide that this call
        // sent nothing.
        sent.clear();
        MoveCameraAction action;
        action.ParkObjectId = id;
        server::GlobalActionParams globals;
        action.Execute(globals);
        if (sent.empty()) {
            return std::nullopt;
        }
        // EXPECT does not stop the test, so a surplus message is reported and the first one is
        // still returned.
        EXPECT_EQ(sent.size(), 1u);
        return sent.front();
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    OwnPark park{bus};
    park::VODecorationTemplate templ;
    park::VODecoration record;
    world::GameEntityPtr bench = world::GameEntity::Create();
    // Lives in an object made by graph, so graph must be declared above it.
    world::GameEntityComponent& view = graph.CreateObject("Bench").AddComponent<world::GameEntityComponent>();
    platform::SceneObject* cameraObject = nullptr;
    std::vector<Focus> sent;
    // Declared last and so destroyed first, while the bus and the sent list used by the callback
    // still exist.
    kernel::MessageSubscriptionToken token;
};

// The height over the point follows the park camera's zoom: 2 x max(1 - zoom, 0.01), the closest
// zoom without a camera; the point is the middle of the cells.
TEST_F(MoveCameraActionTest, TheHeightFollowsTheParkCamerasZoom) {
    const auto alone = Move(BenchId);
    ASSERT_TRUE(alone.has_value());
    EXPECT_FLOAT_EQ(alone->YOffset, 0.02f) << "no camera: the closest zoom";
    EXPECT_FLOAT_EQ(alone->Position.x, 5.0f);
    EXPECT_FLOAT_EQ(alone->Position.z, 6.5f);
    EXPECT_TRUE(alone->Tween);
    EXPECT_FALSE(alone->LockInput);

    AddCamera();
    struct Case {
        float cameraZ; // the camera's distance along its rig: -8 the farthest, 33 the closest
        float offset;
    };
    // The offsets fit a zoom that runs evenly from 0.01 at z = -8 to 1 at z = 33. Halfway, at
    // 12.5, it is 0.505, and 2 x 0.495 = 0.99. At -8 the result is 2 x 0.99 = 1.98, and at 33 the
    // floor of 0.01 gives 0.02.
    const Case cases[] = {{33.0f, 0.02f}, {12.5f, 0.99f}, {-8.0f, 1.98f}};
    for (const Case& c : cases) {
        cameraObject->SetLocalPosition({0.0f, 0.0f, c.cameraZ});
        const auto moved = Move(BenchId);
        ASSERT_TRUE(moved.has_value()) << c.cameraZ;
        EXPECT_NEAR(moved->YOffset, c.offset, 1e-4f) << c.cameraZ;
    }
}

// A figure's own focus anchor beats the middle of its cells; an id that names no object moves
// nothing.
TEST_F(MoveCameraActionTest, AnAnchorWinsAndAnUnknownObjectMovesNothing) {
    platform::SceneObject& anchor = graph.CreateObject("Focus", &view.Owner());
    // Far from the cells' middle at x = 5, z = 6.5, so the two sources cannot be confused.
    anchor.SetPosition({10.0f, 2.0f, 3.0f});
    view.Owner().AddComponent<input::FocusTransformProvider>().SetFocusTransform(&anchor);

    const auto moved = Move(BenchId);
    ASSERT_TRUE(moved.has_value());
    EXPECT_FLOAT_EQ(moved->Position.x, 10.0f);
    EXPECT_FLOAT_EQ(moved->Position.y, 2.0f);
    EXPECT_FLOAT_EQ(moved->Position.z, 3.0f);

    // Differs from BenchId only in its last two digits, so the lookup fails on an id of the same
    // form.
    EXPECT_FALSE(Move("5f00000000000000000000ff").has_value());
}

} // namespace
} // namespace mirelon::tasks
