/*
 * Tests a drop-down that allows several selected options, in three areas: the selection with its
 * change events, the preview of selected options, and the list that opens. DropdownRig covers the
 * first two without a list template; OpenListRig lays out a canvas and a hidden template so that
 * Show can build a real list. Both rigs subscribe to the change event and collect each raised
 * selection in raised. Closing is delayed, so those tests advance time, and the outcome depends on
 * how much has passed since the list was hidden. Static helpers for edge flipping and sorting are
 * checked on plain values.
 */
#include "ui/dropdowns/MultiSelectDropdown.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "support/LogCapture.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Values = std::vector<std::int32_t>;

// A dropdown with a preview: a container with a horizontal layout and, apart from it, the
// caption and picture templates the preview copies; the item template has both kinds.
struct DropdownRig : testing::UiRig {
    // The members below are initialised in declaration order, so the drop-down exists before the
    // subscription uses it.
    MultiSelectDropdown& dropdown = graph.CreateObject("Filter").AddComponent<MultiSelectDropdown>();
    platform::SceneObject& preview = graph.CreateObject("Preview");
    platform::TextLabel& previewCaption =
        graph.CreateObject("PreviewCaption").AddComponent<platform::TextLabel>();
    platform::Image& previewPicture = graph.CreateObject("PreviewPicture").AddComponent<platform::Image>();
    // Declared before the subscription, so it exists before the first event can arrive and is
    // destroyed after the subscription ends.
    std::vector<Values> raised;
    platform::Subscription subscription =
        dropdown.OnValuesChanged().Subscribe([this](const Values& values) { raised.push_back(values); });

    DropdownRig() {
        preview.AddComponent<platform::HorizontalLayoutGroup>();
        platform::SceneObject& item = graph.CreateObject("Item");
        // Caption and picture sit on the same item object here; what matters for the preview is
        // that both kinds are assigned.
        dropdown.ItemText(&item.AddComponent<platform::TextLabel>());
        dropdown.ItemImage(&item.AddComponent<platform::Image>());
        dropdown.PreviewContainer(&preview);
        // The preview templates stay outside the container, so Shown never counts them as
        // previews.
        dropdown.PreviewItemText(&previewCaption);
        dropdown.PreviewItemImage(&previewPicture);
    }

    // What the preview shows, in the container's order: "text" for a caption, "[sprite]" for a
    // picture; objects already being destroyed are gone.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const platform::SceneObject* child : preview.Children()) {
            // Destruction is deferred, so a removed preview can still be a child of the container
            // until a later frame.
            if (child->DestroyRequested()) {
                continue;
            }
            const auto* text = child->GetComponent<platform::TextLabel>();
            const auto* image = child->GetComponent<platform::Image>();
            EXPECT_FALSE((text && text->RaycastTarget()) || (image && image->RaycastTarget()))
                << "the preview takes no pointer hits";
            // A child with a caption is read as text; one without must have a picture, which is
            // then read unconditionally.
            shown.push_back(text ? text->Text() : "[" + image->Sprite() + "]");
        }
        return shown;
    }
};

using Shown = std::vector<std::string>;

TEST(MultiSelectDropdownTest, SelectingTogglesAndKeepsTheSelectionSorted) {
    DropdownRig rig;
    rig.dropdown.AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
    EXPECT_EQ(rig.dropdown.Values(), Values{0}) << "a new dropdown has option 0 selected";

    // Option 3 is chosen before option 1, yet the event lists 0, 1, 3: the selection is kept in
    // index order, not in order of choice.
    rig.dropdown.OnSelectItem(3);
    rig.dropdown.OnSelectItem(1);
    EXPECT_EQ(rig.raised.back(), (Values{0, 1, 3}));
    // Selecting a selected option takes it out again.
    rig.dropdown.OnSelectItem(1);
    EXPECT_EQ(rig.raised.back(), (Values{0, 3}));
    EXPECT_EQ(rig.Shown(), (Shown{"[]", "A", "[]", "D"})) << "picture and caption per selected option";

    rig.raised.clear();
    // -1 and 4 lie just outside the valid indexes 0 to 3 on either side.
    rig.dropdown.OnSelectItem(-1);
    rig.dropdown.OnSelectItem(4);
    EXPECT_TRUE(rig.raised.empty()) << "an entry without an option index is ignored";

    rig.dropdown.Values(Values{0, 3});
    EXPECT_TRUE(rig.raised.empty()) << "the same selection raises nothing";
    // Assigning values replaces the whole selection, unlike OnSelectItem, and raises one event for
    // the change.
    rig.dropdown.Values(Values{2});
    EXPECT_EQ(rig.raised, (std::vector<Values>{{2}}));
}

TEST(MultiSelectDropdownTest, SelectAllByDefaultOnlyOnTheFirstOptions) {
    DropdownRig rig;
    // Has to be set before the options, since it takes effect when the first ones arrive.
    rig.dropdown.SelectAllByDefault = true;
    rig.dropdown.Options({MultiSelectDropdown::OptionData("a"), MultiSelectDropdown::OptionData("b"),
                          MultiSelectDropdown::OptionData("c"), MultiSelectDropdown::OptionData("d"),
                          MultiSelectDropdown::OptionData("e")});
    EXPECT_EQ(rig.dropdown.Values(), (Values{0, 1, 2, 3, 4}));
    // Taking option 2 out makes the selection differ from "all", so a second select-all would show
    // up below.
    rig.dropdown.OnSelectItem(2);
    rig.dropdown.Options({MultiSelectDropdown::OptionData("a"), MultiSelectDropdown::OptionData("b"),
                          MultiSelectDropdown::OptionData("c"), MultiSelectDropdown::OptionData("d"),
                          MultiSelectDropdown::OptionData("e")});
    EXPECT_EQ(rig.dropdown.Values(), (Values{0, 1, 3, 4})) << "setting options again keeps the selection";
}

TEST(MultiSelectDropdownTest, PerOptionPreviewFollowsTheSelection) {
    DropdownRig rig;
    rig.dropdown.AddOptions({MultiSelectDropdown::OptionData("A", "a"),
                             MultiSelectDropdown::OptionData("B", "b"),
                             MultiSelectDropdown::OptionData("C", "c")});
    // Option 0 is selected by default, so its preview appears without any click.
    EXPECT_EQ(rig.Shown(), (Shown{"[a]", "A"}));
    // Adds option 2, then toggles the default option 0 off; exactly one preview should remain.
    rig.dropdown.OnSelectItem(2);
    rig.dropdown.OnSelectItem(0);
    EXPECT_EQ(rig.Shown(), (Shown{"[c]", "C"})) << "a deselected option's preview goes";
    ASSERT_EQ(rig.dropdown.Previews().size(), 1u);
    // Previews are looked up by option index, so the only entry is at 2 although it is the single
    // one.
    EXPECT_EQ(rig.dropdown.Previews().at(2).CaptionText->Text(), "C");

    // Without a picture in the item template the preview has captions only.
    rig.dropdown.ItemImage(nullptr);
    // The selection is now 1, 2 in index order, but the new preview is appended behind the
    // existing one. The preview of C was made earlier and keeps its picture.
    rig.dropdown.OnSelectItem(1);
    EXPECT_EQ(rig.Shown(), (Shown{"[c]", "C", "B"}));
    EXPECT_EQ(rig.previewCaption.Owner().Parent(), nullptr) << "the templates stay where they are";
}

TEST(MultiSelectDropdownTest, MergedCaptionJoinsTheSelectedTextsAndGivesWayBack) {
    DropdownRig rig;
    rig.dropdown.AddOptions(std::vector<std::string>{"A", "B", "C"});
    rig.dropdown.OnSelectItem(1);
    rig.dropdown.MergePreviewTexts(true);
    EXPECT_EQ(rig.Shown(), Shown{"A, B"}) << "one merged caption instead of the per-option previews";
    ASSERT_NE(rig.dropdown.PreviewMergedText(), nullptr);
    // In merged mode the layout also controls the width of its children, here the single caption.
    EXPECT_TRUE(rig.preview.GetComponent<platform::HorizontalLayoutGroup>()->ChildControlWidth());
    // Kept to compare with later: a further selection must change this label's text, not create
    // another label.
    platform::TextLabel* merged = rig.dropdown.PreviewMergedText();
    rig.dropdown.OnSelectItem(2);
    EXPECT_EQ(rig.dropdown.PreviewMergedText(), merged) << "the merged caption is made once";
    EXPECT_EQ(rig.Shown(), Shown{"A, B, C"});

    rig.dropdown.MergePreviewTexts(false);
    // Leaving merged mode drops the merged caption, and the per-option previews are built anew in
    // index order.
    EXPECT_EQ(rig.dropdown.PreviewMergedText(), nullptr);
    EXPECT_EQ(rig.Shown(), (Shown{"[]", "A", "[]", "B", "[]", "C"}))
        << "leaving the merged mode shows every selected option again";
}

TEST(MultiSelectDropdownTest, ChangedOptionsDropSelectionsPastTheirEnd) {
    DropdownRig rig;
    rig.dropdown.AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
    // Makes the selection 0 and 3, so clearing has to drop more than the default option.
    rig.dropdown.OnSelectItem(3);
    rig.dropdown.ClearOptions();
    EXPECT_TRUE(rig.dropdown.Values().empty());
    EXPECT_EQ(rig.Shown(), Shown{}) << "no preview of options that are gone";
    rig.dropdown.AddOptions(std::vector<std::string>{"X", "Y"});
    // After clearing, new options do not bring back the default selection: only option 1 is
    // selected now. Had option 0 been selected as well, it would survive the next change and the
    // result would not be empty.
    rig.dropdown.OnSelectItem(1);
    rig.dropdown.Options({MultiSelectDropdown::OptionData("only")});
    EXPECT_EQ(rig.dropdown.Values(), Values{}) << "index 1 is past the single option";
    EXPECT_EQ(rig.Shown(), Shown{});
    rig.dropdown.MergePreviewTexts(true);
    // Merged mode keeps its one caption even when nothing is selected, in contrast to the empty
    // per-option preview above.
    EXPECT_EQ(rig.Shown(), Shown{""});
}

TEST(MultiSelectDropdownTest, ListNearAnEdgeOpensTheOtherWay) {
    using platform::Vector2;
    // The bounds of a 1000 x 800 area around the origin; the four corners passed below run from
    // lower left over upper left and upper right to lower right.
    const Vector2 min{-500, -400};
    const Vector2 max{500, 400};
    // A list hanging below the lower edge flips vertically; one inside stays; one past the right
    // edge flips horizontally.
    const auto below =
        MultiSelectDropdown::ListFlipAxes({{{0, -450}, {0, -100}, {200, -100}, {200, -450}}}, min, max);
    // The lower corners at y -450 are past -400, while x from 0 to 200 is well inside, so one axis
    // alone flips.
    EXPECT_TRUE(below.Vertical);
    EXPECT_FALSE(below.Horizontal);
    const auto inside =
        MultiSelectDropdown::ListFlipAxes({{{0, -400}, {0, 0}, {200, 0}, {200, -400}}}, min, max);
    // The lowest corner is exactly at -400; only a corner beyond the bound counts.
    EXPECT_FALSE(inside.Vertical) << "touching the edge is inside";
    EXPECT_FALSE(inside.Horizontal);
    const auto right =
        MultiSelectDropdown::ListFlipAxes({{{400, 0}, {400, 100}, {520, 100}, {520, 0}}}, min, max);
    // The right corners at x 520 pass the bound of 500, and y from 0 to 100 stays inside.
    EXPECT_TRUE(right.Horizontal);
    EXPECT_FALSE(right.Vertical);
}

// A canvas 1000 x 800 around the origin with the control at a height; below the control the
// hidden list template (300 high) with its content and one item (20 high) holding a caption
// and a picture.
struct OpenListRig : testing::UiRig {
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    platform::SceneObject& control = graph.CreateObject("Filter", &canvas);
    platform::SceneObject& listTemplate = graph.CreateObject("Template", &control);
    platform::SceneObject& content = graph.CreateObject("Content", &listTemplate);
    platform::SceneObject& item = graph.CreateObject("Item", &content);
    platform::TextLabel& caption = graph.CreateObject("Caption", &item).AddComponent<platform::TextLabel>();
    platform::Image& picture = graph.CreateObject("Picture", &item).AddComponent<platform::Image>();
    MultiSelectDropdown* dropdown = nullptr;
    // As in DropdownRig, this stands before the subscription that writes into it.
    std::vector<Values> raised;
    platform::Subscription subscription;

    // The control's height is the one thing that varies: near the top there is room for the list
    // below it, near the bottom there is not.
    explicit OpenListRig(float controlY = 300.0f) {
        canvas.AddComponent<platform::Canvas>();
        Rect(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 800});
        Rect(control, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, controlY}, {200, 30});
        // Anchored to the control's lower edge with the pivot at its own top, so the list hangs
        // down from the control and takes its width.
        Rect(listTemplate, {0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, 300});
        // Content 28 high around an item 20 high leaves 4 above and 4 below; these offsets return
        // in the height and position checks.
        Rect(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 28});
        Rect(item, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20});
        // The toggle marks the object that is copied for each option; the list cannot open without
        // it.
        item.AddComponent<platform::Toggle>();
        caption.Owner().AddComponent<platform::RectTransform>();
        picture.Owner().AddComponent<platform::RectTransform>();
        // The template stays inactive in the scene; what becomes visible is a copy of it.
        listTemplate.SetActive(false);
        dropdown = &control.AddComponent<MultiSelectDropdown>();
        dropdown->Template(listTemplate.GetComponent<platform::RectTransform>());
        dropdown->ItemText(&caption);
        dropdown->ItemImage(&picture);
        subscription =
            dropdown->OnValuesChanged().Subscribe([this](const Values& values) { raised.push_back(values); });
    }

    static void Rect(platform::SceneObject& object, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                     platform::Vector2 pivot, platform::Vector2 position, platform::Vector2 size) {
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        // With stretched anchors the size delta is added to the parent's size, so a width of 0
        // means "as wide as the parent"; with both anchors at one point it is the size itself.
        rect.SetSizeDelta(size);
    }

    // Needs an open list. at() throws for an index without an entry instead of reading past the
    // end.
    platform::Toggle& EntryToggle(std::size_t i) const { return *dropdown->Items().at(i)->Toggle(); }
};

TEST(MultiSelectDropdownTest, OpenListShowsOneEntryPerOptionInListOrder) {
    OpenListRig rig;
    // One option with text and sprite, one with text alone and one without text cover the ways an
    // entry can be filled.
    rig.dropdown->Options({MultiSelectDropdown::OptionData("A", "Sprites/a"),
                           MultiSelectDropdown::OptionData("B"), MultiSelectDropdown::OptionData("")});
    // A gap in the selection shows that each toggle follows its own option.
    rig.dropdown->Values(Values{0, 2});
    rig.dropdown->Show();

    platform::SceneObject* list = rig.dropdown->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Name(), "Dropdown List");
    // The copy becomes a sibling of the template, so its anchors refer to the same control.
    EXPECT_EQ(list->Parent(), &rig.control) << "under the template's parent";
    EXPECT_FALSE(rig.listTemplate.ActiveSelf()) << "the template stays hidden";
    EXPECT_EQ(list->GetComponent<platform::Canvas>()->SortingOrder(), MultiSelectDropdown::ListSortingOrder);
    EXPECT_FLOAT_EQ(list->GetComponent<platform::CanvasGroup>()->Alpha(), 1.0f);

    ASSERT_EQ(rig.dropdown->Items().size(), 3u);
    // An option without text gets just the index in its name, with no colon.
    const std::vector<std::string> names{"Item 0: A", "Item 1: B", "Item 2"};
    const std::vector<bool> on{true, false, true};
    // Only A has a sprite; the other entries have their picture component switched off rather than
    // left showing the template's.
    const std::vector<bool> pictured{true, false, false};
    float previousY = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        const DropdownItem& entry = *rig.dropdown->Items()[i].Get();
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entry.Owner().Name(), names[i]);
        EXPECT_TRUE(entry.Owner().ActiveSelf());
        EXPECT_NE(entry.Text(), &rig.caption) << "the copy's own caption";
        EXPECT_EQ(entry.Text()->Text(), rig.dropdown->Options()[i].Text);
        EXPECT_EQ(entry.Image()->Enabled(), pictured[i]);
        EXPECT_EQ(entry.Toggle()->IsOn(), on[i]);
        // Positions count from the lower edge of the content, so the first option has the largest
        // y: 54, then 34, then 14.
        const float y = entry.RectTransform()->AnchoredPosition().y;
        if (i > 0) {
            EXPECT_FLOAT_EQ(previousY - y, 20.0f) << "one item height apart, top down";
        }
        previousY = y;
    }
    EXPECT_EQ(rig.dropdown->Items().back()->RectTransform()->AnchoredPosition().y, 14.0f)
        << "the last entry sits on the lower offset plus half an item";

    // Keys walk the entries in list order and stop at the ends.
    EXPECT_EQ(rig.EntryToggle(0).FindSelectableOnUp(), nullptr);
    EXPECT_EQ(rig.EntryToggle(0).FindSelectableOnDown(), &rig.EntryToggle(1));
    // Left and right move through the list just like up and down.
    EXPECT_EQ(rig.EntryToggle(1).FindSelectableOnRight(), &rig.EntryToggle(2));
    EXPECT_EQ(rig.EntryToggle(2).FindSelectableOnLeft(), &rig.EntryToggle(1));
    EXPECT_EQ(rig.EntryToggle(2).FindSelectableOnDown(), nullptr);

    // The parent of an entry is the copied content, not rig.content, which belongs to the hidden
    // template.
    auto* content = rig.dropdown->Items()[0]->Owner().Parent()->GetComponent<platform::RectTransform>();
    EXPECT_FLOAT_EQ(content->GetRect().height, 4.0f + 3 * 20.0f + 4.0f)
        << "lower offset + three items - upper offset";
    // The template list is 300 high, while three items need 4 + 60 + 4 = 68, so the list is cut
    // down to that.
    EXPECT_FLOAT_EQ(list->GetComponent<platform::RectTransform>()->GetRect().height,
                    content->GetRect().height)
        << "the list shrinks to its content";
}

TEST(MultiSelectDropdownTest, EntryTogglesSelectAndTheBlockerCloses) {
    OpenListRig rig;
    rig.dropdown->AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
    rig.dropdown->Show();
    // Works through the entry's toggle as a user would, so the link from toggle to selection is
    // tested as well. Option 0 is already selected.
    rig.EntryToggle(3).SetIsOn(true);
    rig.EntryToggle(1).SetIsOn(true);
    rig.EntryToggle(1).SetIsOn(false);
    // One event per toggle change, each carrying the complete selection rather than the changed
    // index.
    EXPECT_EQ(rig.raised, (std::vector<Values>{{0, 3}, {0, 1, 3}, {0, 3}}));

    platform::SceneObject* blocker = rig.dropdown->Blocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->Parent(), &rig.canvas);
    // One below the list: the blocker covers the rest of the canvas but leaves the entries on top
    // of it reachable.
    EXPECT_EQ(blocker->GetComponent<platform::Canvas>()->SortingOrder(),
              MultiSelectDropdown::ListSortingOrder - 1);
    // Kept so that the checks after closing can tell the lingering list from a newly built one.
    platform::SceneObject* list = rig.dropdown->List();
    blocker->GetComponent<platform::Button>()->OnClick().Invoke();
    // The blocker goes at once, so the canvas is usable again while the invisible list waits for
    // its end.
    EXPECT_EQ(rig.dropdown->Blocker(), nullptr);
    ASSERT_EQ(rig.dropdown->List(), list) << "the closed list lingers";
    EXPECT_FLOAT_EQ(list->GetComponent<platform::CanvasGroup>()->Alpha(), 0.0f);
    // Show does nothing as long as a list still exists; reopening works only after the old one is
    // gone.
    rig.dropdown->Show();
    EXPECT_EQ(rig.dropdown->List(), list) << "no second list while the first lingers";

    // 0.1 s is short of the 0.15 s delay; the second step makes it 0.2 s.
    rig.Advance(0.1f);
    EXPECT_NE(rig.dropdown->List(), nullptr);
    rig.Advance(0.1f);
    EXPECT_EQ(rig.dropdown->List(), nullptr) << "gone after 0.15 s";
    rig.dropdown->Show();
    ASSERT_NE(rig.dropdown->List(), nullptr);
    // The entries are new, so the state of toggle 3 comes from the drop-down's selection and not
    // from the old list.
    EXPECT_TRUE(rig.EntryToggle(3).IsOn()) << "the selection survives closing";
}

TEST(MultiSelectDropdownTest, SelectionClosesWithHideAfterSelectionAndCancelOnAnEntryCloses) {
    OpenListRig rig;
    rig.dropdown->AddOptions(std::vector<std::string>{"A", "B"});
    rig.dropdown->HideAfterSelection = true;
    rig.dropdown->Show();
    // With HideAfterSelection a single toggle change is enough to close the list.
    rig.EntryToggle(1).SetIsOn(true);
    EXPECT_EQ(rig.dropdown->Blocker(), nullptr);
    // Longer than the close delay, so the list is really destroyed and the next Show can build a
    // new one.
    rig.Advance(0.2f);
    EXPECT_EQ(rig.dropdown->List(), nullptr);

    rig.dropdown->HideAfterSelection = false;
    rig.dropdown->Show();
    platform::PointerEventData event;
    rig.dropdown->Items()[0]->OnCancel(event);
    // The missing blocker is the sign of closing here; the list itself would still linger, as no
    // time has passed.
    EXPECT_EQ(rig.dropdown->Blocker(), nullptr);
}

TEST(MultiSelectDropdownTest, DisablingDuringTheCloseDelayStillDestroysTheList) {
    OpenListRig rig;
    rig.dropdown->AddOptions(std::vector<std::string>{"A"});
    rig.dropdown->Show();
    rig.dropdown->Hide();
    // No time is advanced between Hide and here, so the delay cannot have run out; the list must
    // be destroyed by the disabling itself.
    rig.control.SetActive(false);
    rig.control.SetActive(true);
    EXPECT_EQ(rig.dropdown->List(), nullptr);
    // A list left over would make Show do nothing and the drop-down would never open again.
    rig.dropdown->Show();
    EXPECT_NE(rig.dropdown->List(), nullptr) << "the dropdown opens again";
}

TEST(MultiSelectDropdownTest, ListNearTheLowerEdgeOpensUpward) {
    for (const auto& [controlY, flipped] :
         std::vector<std::pair<float, bool>>{{300.0f, false}, {-300.0f, true}}) {
        OpenListRig rig(controlY);
        // Six items make the content 4 + 120 + 4 = 128 high. With the control at 300 its lower
        // edge is 285 and the list ends at 157; at -300 the edge is -315 and the list would reach
        // -443, below the canvas edge at -400.
        rig.dropdown->AddOptions(std::vector<std::string>{"A", "B", "C", "D", "E", "F"});
        rig.dropdown->Show();
        ASSERT_NE(rig.dropdown->List(), nullptr);
        // The template's pivot is at the top (1); a flipped list has it at the bottom (0) and so
        // grows upwards.
        EXPECT_FLOAT_EQ(rig.dropdown->List()->GetComponent<platform::RectTransform>()->Pivot().y,
                        flipped ? 0.0f : 1.0f)
            << "control at y " << controlY;
    }
}

TEST(MultiSelectDropdownTest, BrokenTemplatesLogAndKeepTheDropdownClosed) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing and get the rig as
        // their argument.
        void (*breakIt)(OpenListRig&);
        const char* error;
    };
    const std::vector<Case> cases{
        {"no template", [](OpenListRig& rig) { rig.dropdown->Template(nullptr); }, "not assigned"},
        {"toggle on the template",
         [](OpenListRig& rig) {
             // Moves the toggle from the item to the template's root: a toggle there does not
             // count, as it must belong to a child.
             rig.item.RemoveComponent(*rig.item.GetComponent<platform::Toggle>());
             rig.listTemplate.AddComponent<platform::Toggle>();
         },
         "child with a toggle"},
        {"no toggle",
         [](OpenListRig& rig) { rig.item.RemoveComponent(*rig.item.GetComponent<platform::Toggle>()); },
         "child with a toggle"},
        {"parent without rectangle",
         [](OpenListRig& rig) {
             // The content is the item's parent, and the entries are laid out in its rectangle.
             rig.content.RemoveComponent(*rig.content.GetComponent<platform::RectTransform>());
         },
         "parent needs a rectangle"},
        {"caption outside the item",
         [](OpenListRig& rig) {
             // The stray caption is inside the template but beside the item, so a copied item
             // would have no caption of its own.
             rig.dropdown->ItemText(
                 &rig.graph.CreateObject("Stray", &rig.listTemplate).AddComponent<platform::TextLabel>());
         },
         "item text"},
        {"picture outside the item",
         [](OpenListRig& rig) {
             // Even directly next to the item, under the same content, a picture is not part of
             // what gets copied per option.
             rig.dropdown->ItemImage(
                 &rig.graph.CreateObject("Stray", &rig.content).AddComponent<platform::Image>());
         },
         "item image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenListRig rig;
        rig.dropdown->AddOptions(std::vector<std::string>{"A"});
        // The rig is complete and working up to here, so the one broken detail is what causes the
        // error.
        c.breakIt(rig);
        // Opened after the setup, so the count below covers the two Show calls alone.
        mirelon::testing::LogCapture log;
        rig.dropdown->Show();
        // A second attempt checks the template again and reports again; the failure is not
        // remembered silently.
        rig.dropdown->Show();
        EXPECT_EQ(rig.dropdown->List(), nullptr);
        EXPECT_EQ(log.Count(platform::LogType::Error), 2u) << "one error per attempt\n" << log.Text();
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        // A failed attempt must not leave the template visible in the scene.
        EXPECT_FALSE(rig.listTemplate.ActiveSelf());
    }
}

TEST(MultiSelectDropdownTest, SortingOrders) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& high = graph.CreateObject("b-item");
    platform::SceneObject& low = graph.CreateObject("a-item");
    // The two objects differ in name, x and y, so the comparisons each have a clear answer.
    high.SetLocalPosition({50, 100, 0});
    low.SetLocalPosition({10, 50, 0});
    // The comparison functions return a negative number when the first object comes first.
    // Vertically the higher y leads, as lists read from top to bottom.
    EXPECT_LT(Sorting::SortVertical(high, low), 0) << "y 100 before y 50";
    EXPECT_GT(Sorting::SortVertical(low, high), 0);
    // Horizontally the smaller x leads: 10 before 50.
    EXPECT_LT(Sorting::SortHorizontal(low, high), 0);
    // An object compared with itself gives 0, which a sort needs for a consistent order.
    EXPECT_EQ(Sorting::SortHorizontal(low, low), 0);
    // Names sort in ascending order, "a-item" before "b-item", independent of the positions.
    EXPECT_LT(Sorting::SortByName(low, high), 0);
    EXPECT_GT(Sorting::SortByName(high, low), 0);
}

} // namespace
} // namespace mirelon::ui
