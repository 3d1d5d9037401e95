#include "features/buildings/money/CoinPinView.h"
#include "features/buildings/money/CollectMoneyDrag.h"
#include "features/buildings/money/CollectMoneyPin.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragObject.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityListeners.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

struct Sounds : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

struct IdleMode : input::InputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// A park object's module that records what was dragged over it.
struct DragOverRecorder : world::GameEntityModule, world::IEntityDragOverHandler {
    void HandleDragOver(const void* draggedObject) override { over.push_back(draggedObject); }
    std::vector<const void*> over;
};

// The pin layer's canvas with the drag manager, the shipped cursor templates, a camera looking at
// one park object, and coin pins made by the coin pin view.
struct CoinDragRig {
    // Declaration order matters from here on: the graph is built from the loop and the canvas from
    // the graph, so each must come after what it uses. The subscription tokens come after the bus
    // and are therefore destroyed before it.
    kernel::MessageBus bus;
    Sounds sound;
    input::InputManager input;
    IdleMode idle;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    input::DragDropManager* manager = nullptr;
    std::vector<std::string> hints;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    world::GameEntityPtr store = world::GameEntity::Create();
    // Not owned here: the module belongs to the store entity, which keeps it alive for as long as
    // the rig exists.
    DragOverRecorder* recorder = nullptr;

    CoinDragRig() {
        // Component types are registered and the template folder is set before any pin view is
        // built, since the views are made from the templates on disk.
        platform::RegisterUiComponents(graph.Components());
        input::RegisterDragDropComponents(graph.Components());
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        input.SetDefaultInputMode(idle);
        input.StopInputMode(kernel::InputModeStop::Cancel);
        platform::SceneObject& managerObject = graph.CreateObject("DragDrop", &canvas);
        managerObject.AddComponent<platform::RectTransform>();
        manager = &managerObject.AddComponent<input::DragDropManager>();
        manager->Connect({&bus, &input, &sound, nullptr});
        // Shown and hidden hints go into one list, so a test can check their order as well as
        // their text.
        tokens.push_back(
            bus.Subscribe<input::ShowAdvisorHintMessage>([this](const input::ShowAdvisorHintMessage& m) {
                hints.push_back("show " + m.Config.HintType);
            }));
        tokens.push_back(bus.Subscribe<input::HideAdvisorHintMessage>(
            [this](const input::HideAdvisorHintMessage&) { hints.push_back("hide"); }));

        platform::SceneObject& cameraObject = graph.CreateObject("MainCamera");
        // The camera sits ten units in front of the origin, where the store's 4 × 4 × 4 collider
        // stands, so a ray through the screen position used for the store can hit it.
        cameraObject.SetPosition({0.0f, 0.0f, -10.0f});
        cameraObject.AddComponent<platform::Camera>().SetMain(true);
        platform::SceneObject& storeObject = graph.CreateObject("Store");
        storeObject.AddComponent<platform::BoxCollider>().SetSize({4.0f, 4.0f, 4.0f});
        auto& view = storeObject.AddComponent<world::GameEntityComponent>();
        view.SetGameEntity(store);
        auto module = std::make_shared<DragOverRecorder>();
        recorder = module.get();
        store->AddModule(module);
        // One frame runs before a test touches the scene, so the new objects have been through a
        // loop step.
        loop.Step(0.02f);
    }

    // A coin pin as the pin layer makes it, shown, counting its clicks.
    CollectMoneyPinComponent& CoinPin(int& clicks) {
        platform::SceneObject& root = MakeCoinPinView(graph, canvas);
        auto* pin = root.GetComponentInChildren<CollectMoneyPinComponent>(true);
        pin->Owner().SetActive(true);
        // The counter is captured by reference, so it must stay alive for as long as this pin can
        // be clicked.
        pin->Clicked = [&clicks](ui::PinComponent&) {
            ++clicks;
            return true;
        };
        return *pin;
    }
};

TEST(PinCollectDragTest, DraggingACoinPinTapsEveryCoinPinOnceAndHandsItselfToTheParkObjects) {
    CoinDragRig rig;
    int ownClicks = 0;
    int otherClicks = 0;
    CollectMoneyPinComponent& dragged = rig.CoinPin(ownClicks);
    CollectMoneyPinComponent& other = rig.CoinPin(otherClicks);
    auto* draggable = dragged.Owner().GetComponent<input::DragObject>();
    ASSERT_NE(draggable, nullptr) << "the coin pin view is draggable";
    // Steps the loop once more because both pins were created after the rig's own first frame.
    rig.loop.Step(0.02f);

    platform::PointerEventData event;
    event.pointerDrag = dragged.Owner().Ref();
    event.position = {540.0f, 960.0f}; // over the store
    // The raycast result is set by hand to the other pin's icon, a child of the pin view, so the
    // pin has to be found from the object that was hit.
    event.pointerCurrentRaycast.gameObject = other.IconImage->Owner().Ref();
    draggable->OnBeginDrag(event);
    ASSERT_NE(dynamic_cast<CollectMoneyInputMode*>(rig.input.GetCurrentInputMode()), nullptr);
    EXPECT_EQ(rig.hints, (std::vector<std::string>{"show advisor_hint_collect_money"}));
    platform::SceneObject* cursor = &rig.manager->Cursor()->Owner();
    EXPECT_EQ(event.pointerDrag.Get(), cursor) << "the cursor took the drag over";

    rig.manager->OnDrag(event); // the same pin and store again
    event.pointerCurrentRaycast.gameObject = {};
    event.position = {10.0f, 10.0f}; // beside the store
    // With no pin under the pointer and the store out of reach, this event must add neither a
    // click nor a recorder entry.
    rig.manager->OnDrag(event);

    EXPECT_EQ(otherClicks, 1) << "a pin passed twice is tapped once";
    EXPECT_EQ(ownClicks, 0);
    // The recorder stores plain void pointers, so the expected address must be that of this exact
    // base; another base of the same pin could have a different address and the comparison would
    // fail.
    const void* asDragged = static_cast<const input::IDragObjectDataProvider*>(&dragged);
    // Three drag events yield two entries: the start and the first move at (540, 960) count, the
    // move to (10, 10) does not.
    EXPECT_EQ(rig.recorder->over, (std::vector<const void*>{asDragged, asDragged}))
        << "the store hears of the coin pin while the pointer is over it";
    EXPECT_TRUE(IsCoinPinDrag(rig.recorder->over.front()));

    rig.manager->OnEndDrag(event);
    EXPECT_EQ(rig.input.GetCurrentInputMode(), &rig.idle);
    EXPECT_EQ(rig.hints.back(), "hide");
}

} // namespace
} // namespace mirelon::features
