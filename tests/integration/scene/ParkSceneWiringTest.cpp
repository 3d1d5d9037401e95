/*
 * Runs the client against a local server and checks that the park scene's objects and the running
 * services are connected to each other. Most tests send a message over the bus or call an adapter,
 * step some frames if the effect needs time, and then read the result from the object at the other
 * end. They first wait until the park is shown, because scene objects are looked up and used
 * directly after that; the reload test waits just for the cores. The last test goes through a
 * whole restart by way of the error popup's button.
 */
#include "app/GameClient.h"
#include "app/ParkLife.h"
#include "app/ServiceLookups.h"
#include "content/resources/Repositories.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/ErrorPopup.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "movement/actors/BaseActorController.h"
#include "park/employees/EmployeeSeams.h"
#include "park/land/IExtensionManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/Effects.h"
#include "presentation/texts/TextEffectManager.h"
#include "presentation/texts/TextEffectMessages.h"
#include "server/seams/IParkInput.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/WindowMessages.h"
#include "world/factories/placement/PlacementMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

using platform::Vector3;

// Notes when the effect manager starts it and under which root.
class RecordingEffect : public presentation::AbstractEffect {
public:
    // The parent is read at the moment of starting, so a null pointer afterwards means that the
    // manager never started the effect or gave it no root.
    void Start() override { startedUnder = Parent(); }
    platform::SceneObject* startedUnder = nullptr;
};

// The whole client against the local server: the park scene's camera, effects, texts and pointer
// input are connected to the running services.
class ParkSceneWiringTest : public testing::ClientFixture {
protected:
    ParkSceneWiringTest() {
        StartClient();
        bus = &Bus();
    }

    void Step(float seconds = 1.0f / 30.0f) {
        // Plays the time in frames of 1/30 of a second. The small slack absorbs rounding in the
        // running sum: 0.6 seconds gives 18 frames, and without it a sum just short of 0.6 would
        // add a nineteenth.
        for (float done = 0.0f; done < seconds - 1e-4f; done += 1.0f / 30.0f) {
            client->Loop().Step(1.0f / 30.0f);
        }
    }
    // Started and the own park shown: effects are visible from the park's arrival on.
    bool ParkShown() {
        // The manager may not exist yet while the client is starting, so a missing one means not
        // shown rather than a failure.
        auto* effects = presentation::EffectManager::Find(client->Graph());
        return client->AllCoresInitialized() && effects != nullptr && effects->Visible();
    }
    static void ExpectGround(Vector3 actual, Vector3 expected, const char* what) {
        // Height is left out on purpose of the comparison: only the position on the ground plane
        // counts.
        EXPECT_NEAR(actual.x, expected.x, 0.05f) << what;
        EXPECT_NEAR(actual.z, expected.z, 0.05f) << what;
    }

    kernel::IMessageBus* bus = nullptr;
    kernel::MessageSender sender{this};
};

TEST_F(ParkSceneWiringTest, ThePointerInputIsTheDefaultModeAndMovesAndZoomsTheParkCamera) {
    ASSERT_TRUE(StepUntil([&] { return ParkShown(); }));
    platform::SceneGraph& graph = client->Graph();
    auto* input = input::ParkInputComponent::Instance(graph);
    auto* camera = presentation::CameraComponent::Find(graph);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(camera, nullptr);
    auto* modes =
        dynamic_cast<input::InputManager*>(client->Root().Services().GetService<kernel::IInputManager>());
    ASSERT_NE(modes, nullptr) << "the switchboard is registered";
    // No mode has been started by the test, so the one running here is the one the manager falls
    // back on.
    EXPECT_EQ(modes->GetCurrentInputMode(), input);
    EXPECT_TRUE(modes->IsDefaultInputMode());

    auto* extensions = client->Root().Services().GetService<park::IExtensionManager>();
    ASSERT_NE(extensions, nullptr);
    const world::Rectangle2D bounds = extensions->Bounds();
    // Keeps the two points below meaningful: they are set in from opposite corners of the bounds.
    // With bounds from (0, 0) to (20, 20) they are (2, 2) and (17, 17), far enough apart to show
    // which target the camera followed.
    ASSERT_GT(bounds.Area(), 16);
    const Vector3 first{static_cast<float>(bounds.X) + 2.0f, 0.0f, static_cast<float>(bounds.Y) + 2.0f};
    const Vector3 second{static_cast<float>(bounds.X2()) - 3.0f, 0.0f,
                         static_cast<float>(bounds.Y2()) - 3.0f};

    bus->Publish(world::FocusTransformMessage(sender, first, 0.0f, false, true, false));
    // 18 frames, enough for the focus movement to finish before the position is read.
    Step(0.6f);
    ExpectGround(input->GetCurrentWorldViewPosition(), first, "the focus moved the camera's rig");

    // A zoom towards a target while the input's own focus tween runs hands the target to the input.
    bus->Publish(
        world::FocusTransformMessage(sender, first + Vector3{1.0f, 0.0f, 1.0f}, 0.0f, false, true, false));
    // Checked without a step in between: the focus tween has to be under way when the zoom
    // arrives, or the handover would not be exercised.
    ASSERT_TRUE(input->Tweening());
    bus->Publish(presentation::ZoomCameraMessage(sender, presentation::ZoomType::FIXEDVALUE, 1.0f, true,
                                                 second, false));
    Step(0.6f);
    EXPECT_NEAR(camera->Zoom(), 1.0f, 1e-3f);
    EXPECT_FALSE(camera->Tweening());
    // The interrupted focus was heading for a point one unit from the first target. Ending at the
    // second one shows that the zoom's target replaced it.
    ExpectGround(input->GetCurrentWorldViewPosition(), second, "the zoom kept its focus target in view");
}

TEST_F(ParkSceneWiringTest, EffectsAndFloatingTextsOfTheParkAreShown) {
    ASSERT_TRUE(StepUntil([&] { return ParkShown(); }));
    auto& effects = *presentation::EffectManager::Find(client->Graph());
    // The test keeps its own share of the effect, so it can still be read after the message has
    // been handled.
    auto effect = std::make_shared<RecordingEffect>();
    bus->Publish(presentation::EffectMessage(sender, effect));
    bus->Publish(presentation::ShowTextEffectMessageMessage(
        sender, "+25", {1, 1, 1, 1}, world::Cell::GetCell(3, 4), {}, "", true, nullptr));
    Step();
    EXPECT_EQ(effect->startedUnder, effects.ParentTransform());
    EXPECT_EQ(effects.ParentTransform()->Name(), "Effects");

    auto* texts = client->Graph().FindComponent<presentation::TextEffectManager>(true);
    ASSERT_NE(texts, nullptr);
    // The count comes before the access to the front element, and it also shows that one message
    // makes exactly one text.
    ASSERT_EQ(texts->Texts().size(), 1u);
    EXPECT_EQ(texts->Texts().front()->StateProvider()->Text(), "+25");
}

// The bodies of the park get the camera, the window stack and the stored templates of the running
// client, and each of them answers from it.
TEST_F(ParkSceneWiringTest, TheBodiesSeeTheParkCameraTheWindowsAndTheStoredTemplates) {
    ASSERT_TRUE(StepUntil([&] { return ParkShown(); }));
    platform::SceneGraph& graph = client->Graph();
    // The adapters get a function that fetches the service manager when called, instead of a
    // pointer taken once at construction.
    ActorAdapters adapters(graph, [this] { return &client->Root().Services(); });

    std::vector<const movement::BaseActorController*> bodies;
    for (const platform::Scene* scene : graph.LoadedScenes()) {
        for (const platform::SceneObject* root : scene->RootObjects()) {
            for (const movement::BaseActorController* body :
                 root->GetComponentsInChildren<movement::BaseActorController>(true)) {
                bodies.push_back(body);
            }
        }
    }
    // Without this, the loop below would pass with no bodies at all and prove nothing.
    ASSERT_FALSE(bodies.empty()) << "the park has animals and figures";
    for (const movement::BaseActorController* body : bodies) {
        EXPECT_NE(body->Services().camera, nullptr);
        EXPECT_NE(body->Services().windows, nullptr);
        EXPECT_NE(body->Services().templates, nullptr);
    }

    auto* camera = presentation::CameraComponent::Find(graph);
    ASSERT_NE(camera, nullptr);
    const platform::Quaternion before = camera->Owner().Rotation();
    // Only the yaw is changed; the pitch is carried over from the current rotation. A yaw of -30
    // has to come back as -30 + 360 = 330. The old rotation is restored afterwards.
    camera->Owner().SetRotation(
        platform::Quaternion::Euler(camera->Owner().Rotation().EulerAngles().x, -30.0f, 0.0f));
    EXPECT_NEAR(adapters.Camera.Yaw(), 330.0f, 0.01f) << "a yaw in [0, 360)";
    camera->Owner().SetRotation(before);
    // The lock is set on the camera itself and released through the adapter, so reading it back
    // from the camera shows that both mean the same one.
    camera->SetLockRotation(true);
    adapters.Camera.ReleaseRotationLock();
    EXPECT_FALSE(camera->LockRotation());

    const auto* navigator = client->Root().Services().GetService<kernel::INavigator>();
    ASSERT_NE(navigator, nullptr);
    // Compared with the navigator's own answer instead of a fixed value, so the check holds
    // whether or not a window happens to be open.
    EXPECT_EQ(adapters.Windows.IsAnyWindowOpen(), navigator->IsAnyWindowOpen());
    int closed = 0;
    {
        // The subscription lives as long as this block. The message is counted without a frame
        // being stepped, so delivery happens within Publish; after the closing brace the same
        // message must leave the count at 1.
        platform::Subscription subscription = adapters.Windows.OnWindowClosed([&closed] { ++closed; });
        bus->Publish(ui::WindowClosedMessage(sender, "SettingsMenuWindow"));
        EXPECT_EQ(closed, 1);
    }
    bus->Publish(ui::WindowClosedMessage(sender, "SettingsMenuWindow"));
    EXPECT_EQ(closed, 1) << "a released subscription hears nothing";

    auto* prefabs = client->Root().Services().GetService<content::PrefabRepository>();
    ASSERT_NE(prefabs, nullptr);
    const std::vector<std::string> loaded = prefabs->GetKeys();
    ASSERT_FALSE(loaded.empty());
    // Any loaded key will do, so the test does not depend on a particular template being stored.
    EXPECT_TRUE(adapters.Templates.IsLoaded(loaded.front()));
    platform::SceneObject& parent = graph.CreateObject("body");
    platform::SceneObject* instance = adapters.Templates.Instantiate(loaded.front(), parent);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Parent(), &parent);
    EXPECT_EQ(instance->Name(), loaded.front());

    // Capturing starts before the unknown key is used. Such a key is expected to give false, then
    // a null instance, and a logged line from Load instead of an exception.
    testing::LogCapture log;
    EXPECT_FALSE(adapters.Templates.IsLoaded("no_such_particles"));
    EXPECT_EQ(adapters.Templates.Instantiate("no_such_particles", parent), nullptr);
    adapters.Templates.Load("no_such_particles");
    EXPECT_TRUE(log.Contains("no resource no_such_particles"));
}

// The seams the park scene's objects serve are theirs, and nothing a park session looks up goes
// unanswered unless it may.
TEST_F(ParkSceneWiringTest, EveryServiceAParkSessionAsksForIsRegistered) {
    ASSERT_TRUE(StepUntil([&] { return ParkShown(); }));
    // 90 further frames let lookups that happen only once the park is running take place before
    // the unanswered ones are read at the end.
    Step(3.0f);
    platform::SceneGraph& graph = client->Graph();
    kernel::ServiceManager& services = client->Root().Services();
    auto* input = input::ParkInputComponent::Instance(graph);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(services.GetService<server::IParkInput>(), input);
    auto* camera = presentation::CameraComponent::Find(graph);
    const auto* menuCamera = services.GetService<ui::IContextMenuCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(menuCamera, nullptr);
    // The zoom goes out over the bus and is read back through the menu's interface, which shows
    // that the interface answers from the park's camera.
    bus->Publish(presentation::ZoomCameraMessage(sender, presentation::ZoomType::FIXEDVALUE, 0.5f, false,
                                                 input->GetCurrentWorldViewPosition(), false));
    Step();
    EXPECT_NEAR(menuCamera->Zoom(), 0.5f, 1e-3f);
    EXPECT_NE(services.GetService<park::IWindowRequests>(), nullptr);

    // Comparing with an empty list, not just a count, makes a failure print the lines of the
    // services that were not found.
    EXPECT_EQ(UnansweredServiceLines(services), std::vector<std::string>{});
}

TEST_F(ParkSceneWiringTest, TheErrorPopupsReloadButtonReloadsTheGame) {
    ASSERT_TRUE(StepUntil([&] { return client->AllCoresInitialized(); }));
    int deinitialised = 0;
    auto token =
        bus->Subscribe<kernel::DeInitializeApplicationMessage>([&](const auto&) { ++deinitialised; });
    kernel::PublishErrorPopup(sender, "boom", kernel::LogErrorDescription);
    ui::BaseNotification* popup = nullptr;
    // The popup opens some frames after it is requested. The wait ends once the newest active
    // popup is the error one and its object is active; the pointer is set inside the condition, so
    // it is valid only when the wait succeeded.
    ASSERT_TRUE(StepUntil([&] {
        auto* manager = ui::PopupManager::Instance(client->Graph());
        if (manager == nullptr || manager->ActivePopups().empty() ||
            manager->ActivePopups().back().first != "ErrorNotification") {
            return false;
        }
        popup = manager->ActivePopups().back().second.Get()->GetComponent<ui::BaseNotification>();
        return popup != nullptr && popup->Owner().ActiveSelf();
    }));
    platform::SceneObject* row = popup->Owner().FindChild("Window/Buttons");
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->ChildCount(), 1u);
    // Invokes the first button's click event directly, without a pointer, so the test covers the
    // button's action and not its hit area.
    row->Child(0)->GetComponent<platform::Button>()->OnClick().Invoke();

    // The first start already counts as one, so 2 means that the cores came up again after the
    // reload. The count of shutdown messages below then confirms that one click caused exactly one
    // restart.
    ASSERT_TRUE(StepUntil([&] { return client->AllCoresInitializedCount() == 2; }));
    EXPECT_EQ(deinitialised, 1);
}

} // namespace
} // namespace mirelon::app
