#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "input/dragdrop/DragDropCursor.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/ParkStore.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/pins/PinComponent.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>

namespace mirelon::features {
namespace {

// The fixture park's grass enclosure at (14, 34) with four animals and no trough; its food is long
// due.
constexpr const char* Pen = "000000005f00000000000079";

class FeedingIntegrationTest : public testing::ClientFixture {
protected:
    FeedingIntegrationTest() {
        EXPECT_TRUE(StartClientForTaps());
        screen = std::make_unique<app::TouchScreen>(client->Graph(), client->Root().Services());
    }
    ~FeedingIntegrationTest() override { screen.reset(); }

    void Play(const std::string& script) {
        std::istringstream in(script);
        screen->Player().Load(in);
        EXPECT_TRUE(StepUntil([this] {
            screen->Feed();
            return screen->Player().Finished();
        }));
        screen->Feed();
    }
    world::GameEntityPtr Enclosure(const std::string& id) {
        world::IEntityManager& own =
            client->Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
        for (const world::GameEntityPtr& entity :
             own.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            if (entity->GetModule<EnclosureDataProvider>()->Id() == id) {
                return entity;
            }
        }
        return nullptr;
    }
    // The server's food time of the enclosure, as it stores it.
    std::string ServerFoodTime(const std::string& id) {
        std::string time;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [account, document] : state.documents["accounts"].items()) {
                if (!document.contains("park")) {
                    continue;
                }
                for (const nlohmann::json& enclosure : document["park"]["Enclosures"]) {
                    if (localserver::ParkStore::IdText(enclosure["_id"]) == id) {
                        time = enclosure.value("food_time", nlohmann::json()).dump();
                    }
                }
            }
        });
        return time;
    }
    // Where the animal stands now: its actor once it has one, else its cell.
    static world::Vector3 Where(AnimalDataProvider& animal) {
        const world::Vector3 actor = animal.ActorPosition();
        if (actor.x != 0.0f || actor.z != 0.0f) {
            return actor;
        }
        const auto* spatial = animal.Owner()->Spatial();
        return {static_cast<float>(spatial->X()), 0.0f, static_cast<float>(spatial->Y())};
    }
    // The pen's first animal, the view centred on it. The pen's help pin stands over its middle,
    // and the strolling animal passes under it now and then: with the pins out of the way the
    // finger meets the animal wherever it walks. Null when the pen or the pins are missing.
    AnimalDataProvider* FirstAnimalInView() {
        const world::GameEntityPtr pen = Enclosure(Pen);
        platform::SceneObject* pins = client->Graph().Find("PinCanvas", true);
        if (pen == nullptr || pins == nullptr) {
            return nullptr;
        }
        AnimalDataProvider* animal =
            pen->GetModule<EnclosureContainerModule>()->GetContainedModules<AnimalDataProvider>().front();
        const world::Vector3 at = Where(*animal);
        Bus().Publish(world::FocusTransformMessage(sender, {at.x, 0.0f, at.z}, 0.0f, false, false, false));
        pins->SetActive(false);
        return animal;
    }
    std::string Log() const {
        std::string log;
        for (const std::string& line : screen->Lines()) {
            log += line + "\n";
        }
        return log;
    }

    std::unique_ptr<app::TouchScreen> screen;
    std::shared_ptr<int> sender = std::make_shared<int>(0);
};

// The panel opens over the enclosure with its buckets priced for it; the cancel button closes it with
// nothing sent; a bucket's drag starts the feeding mode, and lifting the finger, even before any
// animal was reached, feeds the whole enclosure on the server.
TEST_F(FeedingIntegrationTest, ThePanelOpensOverTheEnclosureAndABucketsDragStartsTheFeeding) {
    const world::GameEntityPtr pen = Enclosure(Pen);
    ASSERT_NE(pen, nullptr);
    auto& feeding = *pen->GetModule<EnclosureFeedModule>();
    ASSERT_TRUE(StepUntil([&] { return feeding.HasNeed(); }));
    Bus().Publish(world::FocusTransformMessage(sender, {17.0f, 0.0f, 38.0f}, 0.0f, false, false, false));
    const std::string before = ServerFoodTime(Pen);
    // The enclosure's pin slot shows one pin at a time, here not the food pin: the panel opens as
    // the food pin's click opens it.
    Bus().Publish(kernel::ToggleFeedInterfaceMessage(sender, true, pen.get(), false));
    Play("wait 10\n");
    auto* panel = client->Graph().FindComponent<EnclosureFeedWidget>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsVisible()) << Log();
    ASSERT_EQ(panel->Enclosure(), pen->GetModule<EnclosureDataProvider>());

    EXPECT_TRUE(panel->_freeBucket->Owner().ActiveInHierarchy()) << Log();
    EXPECT_EQ(panel->_freeBucket->Food(), FoodType::Free);
    EXPECT_EQ(panel->_freeBucket->Enclosure(), pen->GetModule<EnclosureDataProvider>());

    // The cancel button closes the panel without feeding anybody.
    Play("tap @UIRoot/HUD/NeedPanels/Feed/Content/Cancel\nwait 10\n");
    EXPECT_FALSE(panel->IsVisible()) << Log();
    EXPECT_EQ(ServerFoodTime(Pen), before) << Log();

    // The bucket's drag starts the feeding mode; the finger lifted over no animal commits it.
    Bus().Publish(kernel::ToggleFeedInterfaceMessage(sender, true, pen.get(), false));
    Play("wait 10\n");
    ASSERT_TRUE(panel->IsVisible()) << Log();
    testing::LogCapture lift;
    Play("drag @UIRoot/HUD/NeedPanels/Feed/Content/Buckets/Free to cell 17 38 20\nwait 5\n");
    EXPECT_TRUE(lift.Contains("[Feeding] the finger left the screen after 0 fed animals")) << Log();
    EXPECT_TRUE(lift.Contains("[Feeding] the bucket reached no animal: the whole enclosure is fed")) << Log();
    EXPECT_FALSE(panel->IsVisible()) << Log();
    EXPECT_EQ(client->Graph().FindComponent<input::EnclosureFeedDragDropCursor>(false), nullptr) << Log();
    EXPECT_FALSE(feeding.HasNeed()) << Log();
    EXPECT_TRUE(StepUntil([&] { return ServerFoodTime(Pen) != before; })) << Log();
}

// A tap on an animal of the own park opens its menu: the animal's own buttons, then Move and Remove.
// The finger aims at the walking body's collider (a cell's centre is mostly the ground beside it).
TEST_F(FeedingIntegrationTest, ATappedAnimalOpensItsMenu) {
    AnimalDataProvider* animal = FirstAnimalInView();
    ASSERT_NE(animal, nullptr);
    Play("wait 10\ntap entity " + animal->Id() + "\nwait 10\n");
    auto* menus = client->Graph().FindComponent<ui::ContextMenuManager>(true);
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(menus->CurrentEntity(), nullptr) << Log();
    EXPECT_NE(menus->CurrentEntity()->GetModule<AnimalContextMenu>(), nullptr) << Log();
    auto* menu = dynamic_cast<ui::StandardContextMenu*>(menus->CurrentMenu());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> icons;
    for (const ui::ContextMenuButton* button : menu->CurrentButtons()) {
        icons.push_back(button->Config()->Icon);
    }
    EXPECT_FALSE(icons.empty()) << Log();
    EXPECT_NE(Log().find("opened context menu"), std::string::npos) << Log();
}

// A body in front of the animal's middle (a walker passing) covers the collider's centre: the
// finger goes to a point of the animal that shows, as a player's would.
TEST_F(FeedingIntegrationTest, AFingerAimsPastABodyInFrontOfTheAnimal) {
    AnimalDataProvider* animal = FirstAnimalInView();
    ASSERT_NE(animal, nullptr);
    Play("wait 10\n");
    auto* view = dynamic_cast<world::GameEntityComponent*>(animal->Owner()->EntityComponent());
    ASSERT_NE(view, nullptr);
    platform::SceneObject& body = view->Owner();
    const platform::BoxCollider* collider = body.GetComponentInChildren<platform::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    platform::Camera* camera = platform::Camera::Main(client->Graph());
    ASSERT_NE(camera, nullptr);
    const platform::Vector3 centre = collider->Owner().TransformPoint(collider->Center());
    const platform::Vector3 eye = camera->Owner().TransformPoint({0.0f, 0.0f, 0.0f});
    const platform::Vector3 toEye = eye - centre;
    const float length = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    ASSERT_GT(length, 1.0f);
    // A small box just in front of the animal's whole collider, over its middle, on its layer.
    const platform::Vector3 diagonal =
        collider->Owner().TransformPoint(collider->Center() + collider->Size() * 0.5f) -
        collider->Owner().TransformPoint(collider->Center() - collider->Size() * 0.5f);
    const float reach =
        0.5f * std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z) + 0.3f;
    ASSERT_LT(reach, length);
    platform::SceneObject& blocker = client->Graph().CreateObject("Passer");
    blocker.SetLayer(collider->Owner().Layer());
    blocker.SetPosition(centre + toEye * (reach / length));
    blocker.AddComponent<platform::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    client->Loop().Step(pace.frame);
    const platform::Vector3 covered = camera->WorldToScreenPoint(centre);
    ASSERT_FALSE(screen->FirstHitIsWithin({covered.x, covered.y}, body)) << "the passer covers the middle";

    const auto located = screen->LocateEntity(animal->Id());
    ASSERT_TRUE(std::holds_alternative<platform::Vector2>(located)) << std::get<std::string>(located);
    EXPECT_TRUE(screen->FirstHitIsWithin(std::get<platform::Vector2>(located), body))
        << "the finger meets the animal, not the passer";
}

} // namespace
} // namespace mirelon::features
