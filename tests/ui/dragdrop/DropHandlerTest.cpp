/*
 * Follows a dropped object from the drop target through its bubbling action up to the view that
 * publishes the matching operation. DropRig builds that chain, with a drag manager on the canvas
 * and a tool to drag; Drag starts a drag and the tests then call the target's pointer handlers
 * directly. The view and the target's hooks write into one journal, so its lines show both what
 * ran and in which order. The last test drives the bubbling action alone, without a drop target.
 */
#include "ui/dragdrop/DropHandler.h"

#include "input/dragdrop/DragDropManager.h"
#include "input/modes/InputManager.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectables.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/dragdrop/DragDropBubblingAction.h"
#include "ui/testing/UiRig.h"

#include <any>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Journal = std::vector<std::string>;

// Journals every call of its one operation with what came along: a number or an object's name.
class DropView : public ViewModelBehavior {
public:
    // The operation keeps a reference to the journal, so the journal must be alive whenever the
    // operation runs.
    explicit DropView(Journal& journal) {
        PublishOperation("Dropped", [&journal](const BinderParameters& parameters) {
            std::string line = "Dropped";
            for (const std::any& p : parameters) {
                // The pointer form of any_cast gives null on a type mismatch instead of throwing,
                // which lets the types be tried in turn. The match is exact, so another integer
                // type would be journalled as "?".
                if (const int* number = std::any_cast<int>(&p)) {
                    line += " " + std::to_string(*number);
                } else if (auto* const* object = std::any_cast<platform::SceneObject*>(&p)) {
                    line += " " + (*object)->Name();
                } else {
                    line += " ?";
                }
            }
            journal.push_back(line);
        });
    }
};

// The least an input mode needs: it does nothing and never scrolls at the border, so it can stand
// as the default mode.
struct IdleMode : input::InputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

class Tool : public platform::Component, public input::IDragObjectDataProvider {
public:
    // DragSource hands out this value, so a test changes what is dragged by setting it before the
    // drag starts.
    std::any source = 7;
    std::string Sprite() const override { return "icon_tool"; }
    std::any DragSource() const override { return source; }
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    input::DragDropControl* DragControl() override { return nullptr; }
    input::DragCursorType CursorType() const override { return input::DragCursorType::DefaultCursor; }
    bool MayDrag() const override { return true; }
};

// Takes numbers except the one it refuses.
class NumberTarget : public dragdrop::DropHandler<int> {
public:
    // -1 matches none of the numbers the tests drag, so by default each of them is accepted.
    int refused = -1;
    // The hooks use this pointer without a check, so it must be set before the first accepted drop
    // or hover; DropRig does so.
    Journal* hooks = nullptr;

protected:
    // Judges the number alone; a dragged thing of another type is turned away without the target
    // taking it.
    bool MayDrop(const int& number) override { return number != refused; }
    void InternalDrop(platform::PointerEventData&) override { hooks->push_back("drop hook"); }
    void InternalPointerEnter(platform::PointerEventData&) override { hooks->push_back("enter hook"); }
};

// A view with a number drop target and its highlight, the manager on the canvas, and a tool whose
// drag runs when Drag() is called.
// The switchboard outlives the scene: the drag manager forgets its mode there as it goes.
struct Switchboard {
    input::InputManager input;
    IdleMode idle;
};

// Bases are constructed in the order listed and destroyed in reverse, so Switchboard must come
// first to outlive the scene in UiRig.
struct DropRig : Switchboard, testing::UiRig {
    Journal journal;
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    input::DragDropManager* manager = nullptr;
    Tool* tool = nullptr;
    NumberTarget* target = nullptr;
    platform::SceneObject* highlight = nullptr;
    platform::PointerEventData event;

    DropRig() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        input.SetDefaultInputMode(idle);
        input.StopInputMode(input::InputModeStop::Cancel);
        platform::SceneObject& managerObject = graph.CreateObject("DragDrop", &canvas);
        managerObject.AddComponent<platform::RectTransform>();
        manager = &managerObject.AddComponent<input::DragDropManager>();
        manager->Connect({&bus, &input, &sound, nullptr});
        platform::SceneObject& toolObject = graph.CreateObject("Tool", &canvas);
        toolObject.AddComponent<platform::RectTransform>();
        tool = &toolObject.AddComponent<Tool>();

        platform::SceneObject& view = graph.CreateObject("View", &canvas);
        view.AddComponent<DropView>(journal);
        // From a template, as in a scene: the fields are set before the target wakes.
        platform::RegisterComponent<NumberTarget>(graph.Components(), "NumberTarget");
        // "Dropped" is the operation name DropView publishes; the action finds its receiver by
        // that name. Action and Highlight are children of the slot and are wired by object name.
        graph.AddTemplate("Slot", R"({"name": "Slot", "components": [{"class": "NumberTarget", "fields": {
                "Action": {"object": "Action", "class": "DragDropBubblingAction"},
                "DragDropHighlighting": "Highlight"}}],
            "children": [{"name": "Highlight"},
                         {"name": "Action", "components": [{"class": "DragDropBubblingAction",
                             "fields": {"functionName": "Dropped"}}]}]})");
        // The slot is created below the view because the action sends upwards through its parents.
        target = graph.Instantiate("Slot", &view)->GetComponent<NumberTarget>();
        target->hooks = &journal;
        highlight = target->Owner().FindChild("Highlight");
        Advance(0.05f);
    }

    // Returns void because ASSERT_NE needs that. A failed assertion leaves this function but not
    // the calling test.
    void Drag(std::any source) {
        // The tool must carry the new source before DoDragDrop takes it up.
        tool->source = std::move(source);
        manager->DoDragDrop(*tool);
        ASSERT_NE(manager->ItemBeingDragged(), nullptr);
    }
};

TEST(DropHandlerTest, ADropSendsTheDraggedThingUpOnlyWhenTheTargetTakesIt) {
    struct Case {
        const char* name;
        bool dragging;
        std::any source;
        int refused;
        Journal expected;
    };
    // The expected order shows that the action sends before the target's own drop hook runs. The
    // string "7" is not converted to a number, and a refused or missing drag leaves no line at
    // all.
    const std::vector<Case> cases = {
        {"a number", true, 7, -1, {"Dropped 7", "drop hook"}},
        {"a number it refuses", true, 7, 7, {}},
        {"another type", true, std::string("7"), -1, {}},
        {"no drag", false, 7, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case keeps journal lines and a running drag from reaching the next one.
        DropRig rig;
        rig.target->refused = c.refused;
        if (c.dragging) {
            rig.Drag(c.source);
        }
        rig.target->OnDrop(rig.event);
        EXPECT_EQ(rig.journal, c.expected);
    }
}

TEST(DropHandlerTest, TheHighlightShowsWhileAnAcceptedDragHovers) {
    DropRig rig;
    EXPECT_FALSE(rig.highlight->ActiveSelf()) << "hidden when the target wakes";

    rig.target->OnPointerEnter(rig.event);
    EXPECT_FALSE(rig.highlight->ActiveSelf()) << "no drag runs";

    // A real drag runs this time, so the type alone keeps the highlight off.
    rig.Drag(std::string("not a number"));
    rig.target->OnPointerEnter(rig.event);
    EXPECT_FALSE(rig.highlight->ActiveSelf()) << "a thing of another type";
    // Cancelling the input mode ends the drag; the manager must be free before the next Drag.
    rig.input.StopInputMode(input::InputModeStop::Cancel);
    ASSERT_EQ(rig.manager->ItemBeingDragged(), nullptr);

    rig.Drag(3);
    rig.target->OnPointerEnter(rig.event);
    EXPECT_TRUE(rig.highlight->ActiveSelf());
    // One line in total: the two earlier hovers were not accepted and did not reach the hook.
    EXPECT_EQ(rig.journal, Journal{"enter hook"});
    rig.target->OnPointerExit(rig.event);
    EXPECT_FALSE(rig.highlight->ActiveSelf());
}

TEST(DragDropBubblingActionTest, TriggerSendsItsOwnObjectAndAClickSendsNothing) {
    struct Case {
        std::string functionName;
        bool interactable;
        bool bubbleIfNotInteractable;
        Journal expected;
    };
    // Triggered directly, the action sends its own object, hence the name "Action" after
    // "Dropped". A button that is not interactable blocks it unless BubbleIfNotInteractable is
    // set.
    const std::vector<Case> cases = {
        {"Dropped", true, false, {"Dropped Action"}},
        {"Dropped", false, false, {}},
        {"Dropped", false, true, {"Dropped Action"}},
        {"", true, true, {}},
    };
    for (const Case& c : cases) {
        testing::UiRig rig;
        Journal journal;
        auto& root = rig.graph.CreateObject("View");
        root.AddComponent<DropView>(journal);
        auto& object = rig.graph.CreateObject("Action", &root);
        // The button sits on the same object as the action, which takes its interactable state
        // into account.
        object.AddComponent<platform::Button>().SetInteractable(c.interactable);
        auto& action = object.AddComponent<dragdrop::BubblingAction>();
        action.functionName = c.functionName;
        action.BubbleIfNotInteractable = c.bubbleIfNotInteractable;

        platform::PointerEventData click;
        action.OnPointerClick(click);
        EXPECT_EQ(journal, Journal{}) << "a click never sends";
        // The method is called by its name, so renaming TriggerAction would break this call at run
        // time and not at compile time.
        action.CallMethod("TriggerAction");
        EXPECT_EQ(journal, c.expected) << "name '" << c.functionName << "' interactable " << c.interactable
                                       << " bubble " << c.bubbleIfNotInteractable;
    }
}

} // namespace
} // namespace mirelon::ui
