/*
 * Checks how a toggle group binds its child toggles, makes a delayed first selection and repeats
 * the active toggle's handlers on activation. The rig builds the group under an inactive root, so
 * its settings are in place before a test activates the root. Selection work is due at the end of
 * a frame, so tests activate, step the loop once and then read the group.
 */
#include "ui/dropdowns/ToggleGroupExpanded.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <vector>

namespace mirelon::ui {
namespace {

// A group with three toggles below it, the last one on an inactive object.
struct GroupRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& root = graph.CreateObject("Group");
    ToggleGroupExpanded* group = nullptr;
    std::vector<platform::Toggle*> toggles;
    std::vector<int> changes;

    // The callback picks a toggle from the finished rig, because the toggles do not exist yet when
    // a test names its arguments.
    GroupRig(platform::Toggle* (*autoSelection)(GroupRig&) = nullptr, bool keep = false,
             bool refresh = false) {
        root.SetActive(false);
        group = &root.AddComponent<ToggleGroupExpanded>();
        for (int i = 0; i < 3; ++i) {
            platform::SceneObject& child = graph.CreateObject("Toggle", &root);
            auto& toggle = child.AddComponent<platform::Toggle>();
            // One int holds both index and state: toggle 1 reports 1 when switched on and -2 when
            // switched off. The offset of one keeps "0 off" (-1) apart from "0 on" (0).
            toggle.OnValueChanged().AddListener([this, i](bool on) { changes.push_back(on ? i : -1 - i); });
            toggles.push_back(&toggle);
        }
        toggles[2]->Owner().SetActive(false);
        group->BindChildren();
        group->AutoSelection = autoSelection != nullptr ? autoSelection(*this) : nullptr;
        group->KeepSelectionOnDeactivation = keep;
        group->RefreshOnActivation = refresh;
    }
    void Frame() { loop.Step(0.02f); }
};

TEST(ToggleGroupExpandedTest, BindsEveryChildIncludingInactiveOnesAndUnbinds) {
    GroupRig rig;
    for (platform::Toggle* toggle : rig.toggles) {
        EXPECT_EQ(toggle->Group(), rig.group);
    }
    rig.group->UnbindChildren();
    for (platform::Toggle* toggle : rig.toggles) {
        EXPECT_EQ(toggle->Group(), nullptr);
    }
}

TEST(ToggleGroupExpandedTest, AutoSelectionAtTheEndOfTheFirstFrame) {
    GroupRig rig([](GroupRig& r) { return r.toggles[1]; }, true);
    rig.root.SetActive(true);
    EXPECT_EQ(rig.group->ActiveToggle(), nullptr) << "not before the end of the frame";
    rig.Frame();
    EXPECT_EQ(rig.group->ActiveToggle(), rig.toggles[1]);
    EXPECT_EQ(rig.group->AutoSelection, nullptr) << "later activations keep the user's choice";

    rig.toggles[0]->SetIsOn(true);
    rig.root.SetActive(false);
    rig.root.SetActive(true);
    rig.Frame();
    EXPECT_EQ(rig.group->ActiveToggle(), rig.toggles[0]);
}

TEST(ToggleGroupExpandedTest, RefreshRunsTheActiveTogglesHandlersAgain) {
    GroupRig rig(nullptr, false, true);
    rig.root.SetActive(true);
    rig.toggles[0]->SetIsOn(true);
    // Drops the entries of the first switch-on, so whatever is recorded below comes from the
    // reactivation.
    rig.changes.clear();
    rig.root.SetActive(false);
    rig.root.SetActive(true);
    rig.Frame();
    EXPECT_EQ(rig.group->ActiveToggle(), rig.toggles[0]);
    EXPECT_FALSE(rig.changes.empty());
    EXPECT_EQ(rig.changes.back(), 0) << "the active toggle reported on again";
}

} // namespace
} // namespace mirelon::ui
