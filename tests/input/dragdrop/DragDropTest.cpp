/*
 * Runs whole drags against a real DragDropManager on a small canvas and checks the cursor, the
 * active input mode, the sounds and the messages that result. DragRig builds the scene graph, the
 * input switchboard and one draggable tool, and most tests then call DoDragDrop, end the drag in
 * some way and compare what is left with the idle state. Sounds and hint messages are collected in
 * lists in the order they arrive, so duplicates count. Cursor objects are destroyed in two stages,
 * so tests step the frame loop before they look for leftovers. The later tests reach the manager
 * through DragObject, the input module and the message bus instead of calling it directly.
 */
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragDropMessage.h"
#include "input/dragdrop/DragObject.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/PopupMessages.h"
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
#include "server/wallet/PaymentNotificationData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

// Keeps sound names in the order they are played and drops the sound type. Tests compare the whole
// list, so an extra, missing or reordered sound fails them.
struct RecordingSound : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

// The switchboard's default mode, standing in for the park pointer input.
struct IdleMode : InputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// A control picks the input mode of its drag through CreateInputMode. This one hands out
// PinDragInputMode, which receives the control by reference as well as the cursor's icon.
class PinControl : public DragDropControl {
public:
    using DragDropControl::DragDropControl;
    std::unique_ptr<DragDropInputMode> CreateInputMode(DragDropManager& manager, kernel::IMessageBus* bus,
                                                       const std::any& dragged,
                                                       platform::Image& icon) override {
        return std::make_unique<PinDragInputMode>(*this, manager, bus, dragged, icon);
    }
};

// What a draggable HUD object offers.
class ToolData : public platform::Component, public IDragObjectDataProvider {
public:
    // The payload of the drag. The release case casts it back to int and expects this 7, so a
    // change here must be made there too.
    std::any source = 7;
    // With no control set, the drag runs in DragDropDragMode; tests that need another mode point
    // this at a control of their own before starting.
    DragDropControl* control = nullptr;
    DragCursorType cursor = DragCursorType::EnclosureFeedCursor;
    bool mayDrag = true;
    std::string Sprite() const override { return "icon_bucket"; }
    std::any DragSource() const override { return source; }
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    DragDropControl* DragControl() override { return control; }
    DragCursorType CursorType() const override { return cursor; }
    bool MayDrag() const override { return mayDrag; }
};

// Accepts any drop and counts the drag events that reach it, so a test can tell one delivery from
// none or from two.
struct DropTarget : platform::Component, IWorldObjectDropHandler {
    int over = 0;
    bool MayDrop(platform::PointerEventData&) override { return true; }
    void OnDragOver(platform::PointerEventData&) override { ++over; }
};

// A canvas with the manager and a draggable tool, the switchboard idling in its default mode, the
// cursor templates the client ships.
struct DragRig {
    // Declaration order matters here: the graph is built on the loop and the canvas on the graph.
    // Members are destroyed in reverse, so the hint token goes before the hints list its callback
    // writes to and before the bus it came from.
    kernel::MessageBus bus;
    RecordingSound sound;
    InputManager input;
    IdleMode idle;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    DragDropManager* manager = nullptr;
    ToolData* tool = nullptr;
    std::vector<std::string> hints;
    kernel::MessageSubscriptionToken hintToken;

    DragRig() {
        // Both sets of components are registered before any object or cursor template is created
        // from the graph.
        platform::RegisterUiComponents(graph.Components());
        RegisterDragDropComponents(graph.Components());
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        // The idle mode is named as the default first and the switchboard stopped afterwards, so
        // that the rig begins in the mode the tests later expect to return to.
        input.SetDefaultInputMode(idle);
        input.StopInputMode(InputModeStop::Cancel);
        platform::SceneObject& managerObject = graph.CreateObject("DragDrop", &canvas);
        managerObject.AddComponent<platform::RectTransform>();
        manager = &managerObject.AddComponent<DragDropManager>();
        // The fourth service is left null; the drags in these tests run without it.
        manager->Connect({&bus, &input, &sound, nullptr});
        platform::SceneObject& toolObject = graph.CreateObject("Bucket", &canvas);
        toolObject.AddComponent<platform::RectTransform>();
        tool = &toolObject.AddComponent<ToolData>();
        hintToken = bus.Subscribe<HideAdvisorHintMessage>(
            [this](const HideAdvisorHintMessage&) { hints.push_back("hide"); });
        // One frame passes before a test acts, so that start-up work the new components leave to
        // the loop is already done.
        loop.Step(0.02f);
    }

    // Finds the live cursor among the children of the manager's object. A child whose destruction
    // has been requested counts as gone even if it is still attached, and null means that no
    // cursor is left. The rig itself puts no other child there, so the first match is the cursor.
    platform::SceneObject* CursorObject() const {
        for (platform::SceneObject* child : manager->Owner().Children()) {
            if (!child->DestroyRequested()) {
                return child;
            }
        }
        return nullptr;
    }
};

TEST(DragDropTest, EveryCursorTypeHasItsTemplate) {
    struct Case {
        DragCursorType type;
        const char* cursorClass;
    };
    // Two of the types, care and feed, have a cursor class of their own; the others share the
    // plain DragDropCursor class but still need a template each.
    const Case cases[] = {
        {DragCursorType::DefaultCursor, "DragDropCursor"},
        {DragCursorType::EnclosureCareCursor, "EnclosureCareDragDropCursor"},
        {DragCursorType::EnclosurePlayCursor, "DragDropCursor"},
        {DragCursorType::EnclosureFeedCursor, "EnclosureFeedDragDropCursor"},
        {DragCursorType::WaterPlantCursor, "DragDropCursor"},
        {DragCursorType::CollectXpCursor, "DragDropCursor"},
        {DragCursorType::CatchDinoCursor, "DragDropCursor"},
        {DragCursorType::BalloonsCursor, "DragDropCursor"},
        {DragCursorType::CollectEventDecorationCursor, "DragDropCursor"},
    };
    DragRig rig;
    for (const Case& c : cases) {
        const std::string name = DragCursorTemplate(c.type);
        SCOPED_TRACE(name);
        platform::SceneObject* cursor = rig.graph.Instantiate(name, &rig.canvas);
        ASSERT_NE(cursor, nullptr);
        const auto* component = cursor->GetComponent<DragDropCursor>();
        ASSERT_NE(component, nullptr);
        // Looking up by class name and by base type must give the same component. A template
        // carrying the plain cursor where a special one is expected would pass the null check
        // above but fail here.
        EXPECT_EQ(cursor->GetComponentByClassName(c.cursorClass), component);
        EXPECT_NE(component->DragDropIcon, nullptr);
    }
    // The loop would accept any path that loads, so one path is also pinned down literally.
    EXPECT_EQ(DragCursorTemplate(DragCursorType::EnclosureFeedCursor),
              "Prefabs/UI/DragDropCursors/EnclosureFeedCursor");
}

TEST(DragDropTest, EveryEndLeavesNoCursorAndRestoresTheDefaultMode) {
    struct Case {
        const char* name;
        void (*end)(DragRig&);
        std::vector<std::string> sounds;
    };
    // The sound lists hold the start sound followed by whatever the ending adds. Ending the drag
    // or cancelling it adds one more sound, while a release through the switchboard adds none.
    const Case cases[] = {
        {"end of the drag",
         [](DragRig& r) {
             platform::PointerEventData e;
             r.manager->OnEndDrag(e);
         },
         {"button_tap_2_appsgamesui", "button_tap_appsuimenu"}},
        {"release through the switchboard",
         [](DragRig& r) { r.input.InjectUp(Cell::GetCell(3, 4), false); },
         {"button_tap_2_appsgamesui"}},
        {"a feature's cancel",
         [](DragRig& r) { r.input.StopInputMode(InputModeStop::Cancel); },
         {"button_tap_2_appsgamesui", "button_tap_appsuimenu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragRig rig;
        std::vector<std::any> released;
        // The token has to stay in scope for the whole round, since the subscription belongs to
        // it.
        auto token = rig.bus.Subscribe<DragDropMessage>(
            [&](const DragDropMessage& m) { released.push_back(m.DraggedObject); });

        // This overload draws the payload, sprite, control and cursor type from the provider. The
        // other one, used further down, takes the same four values directly.
        rig.manager->DoDragDrop(*rig.tool);
        platform::SceneObject* cursor = rig.CursorObject();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(rig.manager->ItemBeingDragged(), rig.tool);
        EXPECT_EQ(rig.manager->Cursor()->DragDropIcon->Sprite(), "icon_bucket");
        EXPECT_TRUE(rig.manager->Cursor()->DragDropIcon->Owner().ActiveSelf());
        // A null result would mean that some other mode took over. The assertion stops the test
        // there, before the pointer is used.
        auto* mode = dynamic_cast<DragDropDragMode*>(rig.input.GetCurrentInputMode());
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(mode->Running());
        EXPECT_TRUE(rig.input.Handles(Cell::GetCell(1, 1))) << "every cell is a hot zone while dragging";

        // A second drag while one runs changes nothing.
        rig.manager->DoDragDrop(std::any(8), "other", nullptr, DragCursorType::DefaultCursor);
        // Comparing addresses shows that the first cursor and mode are still the same objects, not
        // equal replacements.
        EXPECT_EQ(rig.CursorObject(), cursor);
        EXPECT_EQ(rig.input.GetCurrentInputMode(), mode);

        c.end(rig);
        // The step lets a requested destruction finish before the manager's children are searched.
        rig.loop.Step(0.02f);
        EXPECT_EQ(rig.CursorObject(), nullptr);
        EXPECT_EQ(rig.manager->Cursor(), nullptr);
        EXPECT_EQ(&rig.input.DefaultInputMode(), &rig.idle);
        EXPECT_EQ(rig.input.GetCurrentInputMode(), &rig.idle);
        EXPECT_EQ(rig.manager->ItemBeingDragged(), nullptr);
        EXPECT_EQ(rig.sound.played, c.sounds);
        // The release is the case that must deliver the payload, exactly once. For the other two
        // endings the list is collected but nothing is claimed about it.
        if (std::string(c.name) == "release through the switchboard") {
            ASSERT_EQ(released.size(), 1u);
            EXPECT_EQ(std::any_cast<int>(released[0]), 7);
        }

        // A drag is ignored while another runs, so a new cursor here proves that the previous
        // ending cleared the manager's own state and not just the visible objects.
        rig.manager->DoDragDrop(*rig.tool);
        EXPECT_NE(rig.CursorObject(), nullptr) << "the next drag starts";
    }
}

TEST(DragDropTest, MissingCursorTemplateStartsNoDrag) {
    DragRig rig;
    mirelon::testing::LogCapture log;
    // A value cast into the enum that has no template behind it. The drag must be given up as a
    // whole: no mode started, no item recorded and no cursor kept.
    rig.tool->cursor = static_cast<DragCursorType>(42);
    rig.manager->DoDragDrop(*rig.tool);
    EXPECT_EQ(rig.input.GetCurrentInputMode(), &rig.idle);
    EXPECT_EQ(rig.manager->ItemBeingDragged(), nullptr);
    EXPECT_EQ(rig.manager->Cursor(), nullptr);
    // At least one error is required, so the test does not depend on how many places report the
    // same failed load.
    EXPECT_GE(log.Count(platform::LogType::Error), 1u);
}

TEST(DragDropTest, PinDragPlaysTheStartSoundTwiceAndWaitsForTheCursorsEnd) {
    DragRig rig;
    PinControl control(std::any(3));
    rig.tool->control = &control;
    rig.manager->DoDragDrop(*rig.tool);
    // One start sound is heard for a drag without a control, as in the test of the endings; the
    // pin mode brings the count to two.
    EXPECT_EQ(rig.sound.played,
              (std::vector<std::string>{"button_tap_2_appsgamesui", "button_tap_2_appsgamesui"}));
    platform::Image* icon = rig.manager->Cursor()->DragDropIcon;
    EXPECT_FALSE(icon->RaycastTarget()) << "events pass through the cursor";
    ASSERT_NE(dynamic_cast<PinDragInputMode*>(rig.input.GetCurrentInputMode()), nullptr);

    // An end event counts for a pin drag by the object it names. This one names the tool the drag
    // began on, and the mode stays active.
    platform::PointerEventData fromElsewhere;
    fromElsewhere.pointerDrag = rig.tool->Owner().Ref();
    rig.manager->OnEndDrag(fromElsewhere);
    EXPECT_NE(dynamic_cast<PinDragInputMode*>(rig.input.GetCurrentInputMode()), nullptr) << "still dragging";

    // Clearing the list drops the two start sounds, so the comparison below sees the ending alone.
    rig.sound.played.clear();
    platform::PointerEventData fromCursor;
    // Now the event names the cursor's own icon, and the same call ends the drag.
    fromCursor.pointerDrag = icon->Owner().Ref();
    rig.manager->OnEndDrag(fromCursor);
    EXPECT_EQ(rig.input.GetCurrentInputMode(), &rig.idle);
    // The icon belongs to the cursor that has just been ended. Reading it works because no frame
    // has been stepped since; after a step the pointer could dangle.
    EXPECT_TRUE(icon->RaycastTarget());
    EXPECT_EQ(rig.hints, (std::vector<std::string>{"hide"}));
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"button_tap_appsuimenu", "button_tap_appsuimenu"}));
}

TEST(DragDropTest, ProductDragCancelPlaysTheEndSoundTwice) {
    DragRig rig;
    DragProductControl control(std::any(5));
    rig.tool->control = &control;
    rig.manager->DoDragDrop(*rig.tool);
    // The start sounds are dropped, leaving the sounds of the cancel to be counted.
    rig.sound.played.clear();
    rig.input.StopInputMode(InputModeStop::Cancel);
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"button_tap_appsuimenu", "button_tap_appsuimenu"}));
}

TEST(DragDropTest, DragOverAParkObjectReachesItsDropHandler) {
    DragRig rig;
    platform::SceneObject& cameraObject = rig.graph.CreateObject("MainCamera");
    // The camera is moved back along z, while the enclosure and its fence stay where they were
    // created, so that the middle of the screen looks at them.
    cameraObject.SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject.AddComponent<platform::Camera>().SetMain(true);
    platform::SceneObject& enclosure = rig.graph.CreateObject("Enclosure");
    enclosure.AddComponent<platform::BoxCollider>().SetSize({4.0f, 4.0f, 4.0f});
    auto& target = enclosure.AddComponent<DropTarget>();
    platform::SceneObject& part = rig.graph.CreateObject("Fence", &enclosure); // a handler among the parents
    part.AddComponent<platform::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});

    rig.manager->DoDragDrop(*rig.tool);
    platform::PointerEventData event;
    // Being the centre, this point implies a screen of 1080 by 1920.
    event.position = {540.0f, 960.0f}; // the screen's centre
    rig.manager->OnDrag(event);
    // Two colliders overlap under the pointer, and the fence has no handler of its own, yet one
    // drag event must count once.
    EXPECT_EQ(target.over, 1);
    EXPECT_NEAR(rig.manager->Cursor()->DragDropIcon->Owner().Position().x, 540.0f, 1e-3f)
        << "the cursor follows";
    // Near the corner of the screen the pointer is over neither box, so the count stays at 1
    // instead of rising to 2.
    event.position = {10.0f, 10.0f};
    rig.manager->OnDrag(event);
    EXPECT_EQ(target.over, 1);
}

TEST(DragDropTest, DraggableObjectStartsTheDragOnlyWhenItMay) {
    DragRig rig;
    auto& draggable = rig.tool->Owner().AddComponent<DragObject>();
    // The DragObject was added after the rig's first frame and needs one of its own before it is
    // used. The end of this test shows that it looks for its data provider during such a step.
    rig.loop.Step(0.02f);
    platform::PointerEventData event;
    // A refusal must leave no cursor behind, and the same component must still be able to start a
    // drag once the provider allows it.
    rig.tool->mayDrag = false;
    draggable.OnBeginDrag(event);
    EXPECT_EQ(rig.manager->Cursor(), nullptr);
    rig.tool->mayDrag = true;
    draggable.OnBeginDrag(event);
    EXPECT_NE(rig.manager->Cursor(), nullptr);

    platform::SceneObject& bare = rig.graph.CreateObject("Bare", &rig.canvas);
    bare.AddComponent<DragObject>();
    // The capture starts after the component is added and before the step, so the message it finds
    // was logged by the step.
    mirelon::testing::LogCapture log;
    rig.loop.Step(0.02f);
    EXPECT_TRUE(log.Contains("no IDragObjectDataProvider found on gameObject with DragObject component"));
}

// A tool that is also a food bucket. Its bucket sprite differs from the drag sprite, so the popup
// test can tell which of the two the popup shows.
class BucketData : public ToolData, public IFoodBucket {
public:
    std::optional<server::VOPrice> price;
    std::optional<server::VOPrice> Price() const override { return price; }
    std::string BucketSprite() const override { return "bucket_meat"; }
};

TEST(DragDropTest, APremiumFoodBucketAsksBeforeItsDragAndYesStartsItWithTheFirstTry) {
    struct Case {
        const char* name;
        std::optional<server::VOPrice> price;
        bool asks;
    };
    // Having a price is not enough to ask: 50 coins start the drag at once, while 5 in premium
    // currency bring up the question.
    const std::vector<Case> cases = {
        {"premium", server::VOPrice(5, server::Currency::Premium), true},
        {"coins", server::VOPrice(50, server::Currency::Default), false},
        {"no price", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Both answers are tried for each price. Where nothing is asked the answer is never used,
        // and the two rounds check the same thing.
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? " yes" : " no"));
            DragRig rig;
            platform::SceneObject& object = rig.graph.CreateObject("Bucket2", &rig.canvas);
            object.AddComponent<platform::RectTransform>();
            auto& bucket = object.AddComponent<BucketData>();
            bucket.price = c.price;
            auto& draggable = object.AddComponent<DragObject>();
            std::vector<kernel::ShowPopupMessage> asked;
            // The messages are copied into the list, so they can be examined after publishing has
            // returned.
            auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>(
                [&asked](const kernel::ShowPopupMessage& m) { asked.push_back(m); });
            rig.loop.Step(0.02f);
            platform::PointerEventData first;
            first.position = {40.0f, 30.0f};

            draggable.OnBeginDrag(first);
            if (!c.asks) {
                EXPECT_TRUE(asked.empty());
                EXPECT_NE(rig.manager->Cursor(), nullptr);
                continue;
            }
            EXPECT_EQ(rig.manager->Cursor(), nullptr) << "no drag before the answer";
            // This assertion guards the indexing below; with an empty list asked[0] would be
            // undefined.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].Type(), "BigImageStandardNotification");
            auto* data = dynamic_cast<server::PaymentNotificationData*>(asked[0].Data().get());
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Title, "popup_premium_bucket_confirmation_title");
            EXPECT_EQ(data->Text, "popup_premium_bucket_confirmation_description");
            EXPECT_EQ(data->ImageName, "bucket_meat");
            ASSERT_TRUE(data->Price.has_value());
            EXPECT_EQ(data->Price->Price(), 5u);
            ASSERT_EQ(data->Config.NotificationButtons.size(), 2u);
            // Stands in for the open popup that a button's callback receives, and records whether
            // the callback closed it.
            struct Popup : kernel::INotification {
                void Close() override { closed = true; }
                bool closed = false;
            } popup;
            // The first button is yes and the second no. Both must close the popup, but a cursor
            // may exist afterwards for yes alone.
            data->Config.NotificationButtons[yes ? 0 : 1].OnClick(popup);
            EXPECT_TRUE(popup.closed);
            EXPECT_EQ(rig.manager->Cursor() != nullptr, yes);
        }
    }
}

// Hands ProcessDrag to the test.
struct OpenInputModule : CustomInputModule {
    using CustomInputModule::ProcessDrag;
};

TEST(DragDropTest, InputModuleTakesOverADragWhenAsked) {
    DragRig rig;
    auto& module = rig.canvas.AddComponent<OpenInputModule>();
    platform::PointerEventData data;
    data.dragging = true;
    data.pointerDrag = rig.tool->Owner().Ref();
    // Without a request the module leaves the event's drag target as it was.
    module.ProcessDrag(data);
    EXPECT_EQ(data.pointerDrag.Get(), &rig.tool->Owner());

    // The request is static and gets the tool's object, yet it takes effect on the module sitting
    // on the parent canvas. The next ProcessDrag then moves both the drag and the press to that
    // canvas.
    EXPECT_TRUE(CustomInputModule::RequestDragOverride(rig.tool->Owner()));
    module.ProcessDrag(data);
    EXPECT_EQ(data.pointerDrag.Get(), &rig.canvas);
    EXPECT_EQ(data.pointerPress.Get(), &rig.canvas);
    // The flag is spent by the drag it redirected, so a later drag is not taken over without a new
    // request.
    EXPECT_FALSE(module.TriggerOverrideDrag) << "once";
}

TEST(DragDropTest, GameResumedDestroysALeftoverCursor) {
    DragRig rig;
    rig.manager->DoDragDrop(*rig.tool);
    ASSERT_NE(rig.CursorObject(), nullptr);
    kernel::MessageSender sender{&rig};
    // The drag is never ended here; the message alone has to remove the cursor, and the step after
    // it completes the destruction.
    rig.bus.Publish(kernel::GameResumedMessage(sender));
    rig.loop.Step(0.02f);
    EXPECT_EQ(rig.CursorObject(), nullptr);
}

} // namespace
} // namespace mirelon::input
