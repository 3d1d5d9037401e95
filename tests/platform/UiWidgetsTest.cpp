/*
 * Builds widgets on a 400 x 300 screen whose y axis points up, drives them with the fixture's
 * simulated mouse, keys and clock, and checks where they stand, what they report and what is
 * drawn. A test makes its boxes, sets input or properties, and then lets loop.Step run a frame in
 * which layouts, pointer and keys take effect; setters that act at once are checked without a
 * step. The picture tests write the interface to a PNG file, read it back and probe single pixels.
 */
#include "platform/assets/Asset.h"
#include "platform/assets/PngReader.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/UiRegistry.h"
#include "support/UiFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace platform = mirelon::platform;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;

namespace {

// GoogleTest makes a new object for each test, so each starts with a scene of its own. Inheriting
// the fixture as well lets the tests use graph, ui, loop, input and events directly.
struct UiWidgetsTest : ::testing::Test, mirelon::testing::UiFixture {
    SceneObject& canvas = MakeCanvas("Canvas", 0);

    static Vector2 Corner(const SceneObject& object) {
        const auto rect = object.GetComponent<RectTransform>()->WorldRect();
        return {rect.x, rect.y};
    }

    // The interface's snapshot, written to a file and read back.
    std::shared_ptr<platform::Texture> Snapshot(const std::string& name) {
        // The name becomes part of the file's name, so pictures under different names don't
        // overwrite each other. A failed write is reported but doesn't stop the function; callers
        // therefore check the result for null before they take a pixel.
        const auto file = std::filesystem::temp_directory_path() / ("mirelon-ui-snapshot-" + name + ".png");
        std::string error;
        EXPECT_TRUE(platform::WriteSnapshotPng(ui, file, &error)) << error;
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::filesystem::remove(file);
        return platform::ReadPng("snapshot", bytes.str());
    }
};

} // namespace

TEST_F(UiWidgetsTest, RectTransformPlacesItsObjectAndFollowsMovesMadeAsATransform) {
    SceneObject& panel = graph.CreateObject("Panel", &canvas);
    auto& rect = panel.AddComponent<RectTransform>();
    rect.SetAnchorMin({1, 1}); // upper-right corner of the 400 x 300 screen
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({100, 50});
    // Anchor and pivot are both the upper-right corner, so the offset counts from there: the right
    // edge is at 400 - 10 = 390 and the top at 300 - 20 = 280, which puts the lower-left corner at
    // (290, 230).
    rect.SetAnchoredPosition({-10, -20});
    EXPECT_EQ(rect.WorldRect(), (platform::UiRect{290, 230, 100, 50}));
    const auto corners = rect.GetWorldCorners();
    EXPECT_EQ(corners[1], (platform::Vector3{290, 280, 0})); // upper-left

    panel.SetLocalPosition(panel.LocalPosition() + platform::Vector3{-5, 0, 0}); // as a tween would
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{-15, -20}));

    // Anchor and pivot go from 1 to 0 in x and the offset from -15 to 15, so the gap to the edge
    // stays the same on the other side.
    rect.FlipLayoutOnAxis(0, false, false); // mirrored within the parent: now at the left edge
    EXPECT_EQ(rect.AnchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(rect.Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(rect.WorldRect(), (platform::UiRect{15, 230, 100, 50}));
    // With the position kept, just the pivot's x goes from 0 to 1. The pivot still stands at x =
    // 15 but is now the right edge, so the panel reaches from -85 to 15.
    rect.FlipLayoutOnAxis(0, true, false); // around the pivot only
    EXPECT_EQ(rect.WorldRect(), (platform::UiRect{-85, 230, 100, 50}));
}

TEST_F(UiWidgetsTest, LayoutGroupsPlaceActiveChildrenEachFrame) {
    SceneObject& row = MakeBox("Row", canvas, 0, 0, 300, 100);
    auto& horizontal = row.AddComponent<platform::HorizontalLayoutGroup>();
    horizontal.SetPadding({10, 10, 5, 5});
    horizontal.SetSpacing(4);
    SceneObject& a = MakeBox("a", row, 0, 0, 50, 20);
    // Stands between a and b in the tree but is switched off before the layout, so it must take
    // neither its 50 pixels nor a gap. b's left edge is 10 + 50 + 4 = 64; its top is at 95 like
    // a's, which gives 95 - 30 = 65.
    SceneObject& hidden = MakeBox("hidden", row, 0, 0, 50, 20);
    SceneObject& b = MakeBox("b", row, 0, 0, 60, 30);
    b.AddComponent<platform::LayoutElement>().SetPreferredWidth(70);
    hidden.SetActive(false);
    loop.Step(0.02f);
    EXPECT_EQ(Corner(a), (Vector2{10, 75})); // 5 below the top edge at 100
    EXPECT_EQ(Corner(b), (Vector2{64, 65})); // after a's 50 and the spacing
    EXPECT_FLOAT_EQ(b.GetComponent<RectTransform>()->SizeDelta().x, 70.0f);

    horizontal.SetChildControlWidth(true);
    horizontal.SetChildForceExpandWidth(true);
    // Controlled widths come from layout elements only: a wants 0, b 70; the 206 pixels left of
    // the inner 280 are shared, 103 each, and stay so frame after frame.
    ui.ForceRebuildLayoutImmediate(*row.GetComponent<RectTransform>());
    // This frame shows whether the widths just written are taken for wishes: a group that read a's
    // 103 back as its preferred width would share the space differently. b stands at 10 + 103 + 4
    // = 117.
    loop.Step(0.02f);
    EXPECT_FLOAT_EQ(a.GetComponent<RectTransform>()->SizeDelta().x, 103.0f);
    EXPECT_FLOAT_EQ(b.GetComponent<RectTransform>()->SizeDelta().x, 173.0f);
    EXPECT_EQ(Corner(b), (Vector2{117, 65}));

    SceneObject& grid = MakeBox("Grid", canvas, 0, 0, 200, 200);
    auto& layout = grid.AddComponent<platform::GridLayoutGroup>();
    layout.SetCellSize({50, 50});
    layout.SetSpacing({10, 10});
    // The cells are 50 wide with a gap of 10, so two columns take 110 of the 200 pixels, and the
    // block stands at the left. Filling starts in its right column: cell 0 at x = 60, cell 1 at 0,
    // and cell 2 at 60 again in the next row, 60 lower.
    layout.SetStartCorner(platform::GridCorner::UpperRight);
    layout.SetConstraint(platform::GridConstraint::FixedColumnCount);
    layout.SetConstraintCount(2);
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(&MakeBox("cell" + std::to_string(i), grid, 0, 0, 10, 10));
    }
    loop.Step(0.02f);
    EXPECT_EQ(Corner(*cells[0]), (Vector2{60, 150}));
    EXPECT_EQ(Corner(*cells[1]), (Vector2{0, 150}));
    EXPECT_EQ(Corner(*cells[2]), (Vector2{60, 90}));
}

TEST_F(UiWidgetsTest, ToggleGroupKeepsOneOnAndSubmitTogglesAgain) {
    SceneObject& tabs = MakeBox("Tabs", canvas, 0, 0, 300, 50);
    auto& group = tabs.AddComponent<platform::ToggleGroup>();
    std::vector<platform::Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        auto& toggle =
            MakeBox("Tab" + std::to_string(i), tabs, 100.0f * i, 0, 100, 50).AddComponent<platform::Toggle>();
        toggle.SetGroup(&group);
        // i is captured by value because the loop variable is gone when the listener runs; changes
        // is shared by reference and collects the notices of all three toggles in the order they
        // come.
        toggle.OnValueChanged().AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(&toggle);
    }
    loop.Step(0.02f); // the group's start turns the first one on
    EXPECT_TRUE(toggles[0]->IsOn());
    Click({150, 25});
    EXPECT_EQ(group.ActiveToggles(), (std::vector<platform::Toggle*>{toggles[1]}));
    // Tab 1 stays on, yet its listener is called again; that is the second "1 on" in the list
    // below.
    Click({150, 25}); // no switching off the last one
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"0 on", "0 off", "1 on", "1 on"}));

    // From now on the group may have no toggle on. The last click left tab 1 selected, so Return
    // goes to it and switches it off.
    group.SetAllowSwitchOff(true);
    input.PressKey(platform::KeyCode::Return); // submit to the selected toggle
    loop.Step(0.02f);
    EXPECT_FALSE(group.AnyTogglesOn());
    // Adds nothing to changes, whose last entry is still tab 1's, but the group counts the toggle
    // as on all the same.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes.back(), "1 off");
    EXPECT_EQ(group.GetFirstActiveToggle(), toggles[2]);
}

TEST_F(UiWidgetsTest, ValueControlsClampNotifyAndFollowThePointer) {
    auto& slider = MakeBox("Slider", canvas, 0, 0, 200, 20).AddComponent<platform::Slider>();
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    std::vector<float> values;
    slider.OnValueChanged().AddListener([&](float v) { values.push_back(v); });
    // Clamped to the maximum of 10, and the listener gets the clamped value. The click at 62 of
    // 200 pixels gives 3.1 on the scale from 0 to 10, which whole numbers turn into 3.
    slider.SetValue(12.0f);
    slider.SetValue(10.0f); // unchanged: no notice
    Click({62, 10});        // 31 % of the way
    EXPECT_EQ(values, (std::vector<float>{10.0f, 3.0f}));

    auto& bar = MakeBox("Bar", canvas, 0, 100, 20, 200).AddComponent<platform::Scrollbar>();
    bar.SetDirection(platform::ScrollbarDirection::BottomToTop);
    // Five steps allow 0, 0.25, 0.5, 0.75 and 1, so 0.3 snaps to the nearest of them, 0.25.
    bar.SetNumberOfSteps(5);
    bar.SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.25f);

    auto& dropdown = MakeBox("Sort", canvas, 300, 0, 100, 30).AddComponent<platform::Dropdown>();
    SceneObject& caption = graph.CreateObject("Label", &dropdown.Owner());
    caption.AddComponent<RectTransform>();
    dropdown.SetCaptionText(&caption.AddComponent<platform::TextLabel>());
    dropdown.AddOptions({"Name", "Price", "Level"});
    // Past the three options, so it is clamped to the last index, 2, and the caption follows.
    dropdown.SetValue(7);
    EXPECT_EQ(dropdown.SelectedText(), "Level");
    EXPECT_EQ(dropdown.CaptionText()->Text(), "Level");
    Click({350, 15});
    ASSERT_TRUE(dropdown.IsExpanded());
    // The open list is a child of the dropdown, and its items are named by index and text.
    // Switching an item on selects it and closes the list, which the two checks below show.
    SceneObject* price = dropdown.Owner().FindChild("Dropdown List/Item 1: Price");
    ASSERT_NE(price, nullptr);
    price->GetComponent<platform::Toggle>()->SetIsOn(true);
    EXPECT_EQ(dropdown.Value(), 1);
    EXPECT_FALSE(dropdown.IsExpanded());

    auto& field = MakeBox("Page", canvas, 0, 250, 100, 30).AddComponent<platform::InputField>();
    field.SetCharacterLimit(4);
    std::string submitted;
    field.OnSubmitText().AddListener([&](const std::string& text) { submitted = text; });
    input.TypeText("12"); // not focused: ignored
    // Lets the typed text pass while the field has no focus; without this frame it could still be
    // waiting when the click gives the focus.
    loop.Step(0.02f);
    Click({50, 260});
    // The limit of four cuts the five characters to 3456. Backspace then leaves 345, which Return
    // submits.
    input.TypeText("34567");
    loop.Step(0.02f);
    input.PressKey(platform::KeyCode::Backspace);
    loop.Step(0.02f);
    input.ReleaseKey(platform::KeyCode::Backspace);
    input.PressKey(platform::KeyCode::Return);
    loop.Step(0.02f);
    EXPECT_EQ(submitted, "345");
    EXPECT_FALSE(field.IsFocused());
}

TEST_F(UiWidgetsTest, PasswordFieldKeepsItsTextButShowsAStarPerCharacter) {
    auto& field = MakeBox("Password", canvas, 0, 250, 100, 30).AddComponent<platform::InputField>();
    SceneObject& shown = graph.CreateObject("Text", &field.Owner());
    shown.AddComponent<RectTransform>();
    auto& label = shown.AddComponent<platform::TextLabel>();
    label.SetRaycastTarget(false); // the click goes to the field
    field.SetTextComponent(&label);
    field.SetText("Rex");
    EXPECT_EQ(label.Text(), "Rex");
    field.SetContentType(platform::InputContentType::Password); // switching hides what it holds
    EXPECT_EQ(label.Text(), "***");
    Click({50, 260});
    // With Rex this makes five characters but six bytes in UTF-8, so a count by bytes would show
    // one star too many.
    input.TypeText("ü2");
    loop.Step(0.02f);
    EXPECT_EQ(field.Text(), "Rexü2");
    EXPECT_EQ(label.Text(), "*****"); // the two-byte letter is one star
}

TEST_F(UiWidgetsTest, NoParseSpansShowAsWrittenAndOtherTagsAreHidden) {
    const struct {
        const char* text;
        const char* visible;
    } cases[] = {
        {"<noparse><b></noparse>x", "<b>x"},
        {"<b>a</b><noparse><</noparse>3", "a<3"},
        {"<noparse><color=red>", "<color=red>"},           // an open span runs to the end
        {"a <noparse></noparse>b", "a b"},                 // an empty span shows nothing
        {"x<noparse>><noparse></noparse>", "x><noparse>"}, // no nesting inside a span
        {"a < b", "a < b"},                                // a '<' that closes nothing stays
        {"<i>", ""},
    };
    SceneObject& box = graph.CreateObject("Label", &canvas);
    box.AddComponent<RectTransform>().SetSizeDelta({400, 40});
    auto& label = box.AddComponent<platform::TextLabel>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label.SetText(c.text);
        label.ForceMeshUpdate();
        EXPECT_EQ(label.VisibleText(), c.visible);
        // size() counts bytes, which equals the number of characters because the cases are plain
        // ASCII.
        EXPECT_EQ(label.GetTextInfo().characterCount, static_cast<int>(std::string(c.visible).size()));
    }
}

TEST_F(UiWidgetsTest, ScrollViewMovesItsContentWithinBoundsAndMasksWhatIsOutside) {
    SceneObject& view = MakeBox("View", canvas, 0, 0, 100, 100);
    view.AddComponent<platform::Mask>();
    auto& scroll = view.AddComponent<platform::ScrollRect>();
    SceneObject& content = MakeBox("Content", view, 0, -300, 100, 400); // top aligned with the view
    scroll.SetContent(content.GetComponent<RectTransform>());
    scroll.SetHorizontal(false);
    // The wheel's value is multiplied by this: -2 times 50 moves the content by 100, from -300 to
    // -200.
    scroll.SetScrollSensitivity(50);
    auto& bar = MakeBox("Bar", canvas, 110, 0, 10, 100).AddComponent<platform::Scrollbar>();
    bar.SetDirection(platform::ScrollbarDirection::BottomToTop);
    scroll.SetVerticalScrollbar(&bar);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);

    input.SetMousePosition({50, 50});
    input.SetAxis("Mouse ScrollWheel", -2.0f); // down: the content moves up by 100
    loop.Step(0.02f);
    EXPECT_FLOAT_EQ(Corner(content).y, -200.0f);
    // The content can travel 400 - 100 = 300 pixels. After 100 of them 200 are left, so the bar
    // stands at 200 / 300; its size is the visible share, 100 / 400.
    EXPECT_NEAR(bar.Value(), 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(bar.Size(), 0.25f, 1e-5f);
    input.SetAxis("Mouse ScrollWheel", -20.0f);
    loop.Step(0.02f);
    EXPECT_FLOAT_EQ(Corner(content).y, 0.0f); // clamped at the bottom
    bar.SetValue(1.0f);                       // the bar drives the view back to the top
    EXPECT_FLOAT_EQ(Corner(content).y, -300.0f);

    // A content row outside the viewport is masked away: the pointer finds the view, not the row.
    MakeBox("Row", content, 0, 0, 100, 50); // at the content's bottom, y -300..-250 on screen
    platform::PointerEventData data;
    // Inside the row's rectangle but far below the view, whose lower edge is at y = 0, so the mask
    // is what keeps the row from being hit.
    data.position = {50, -275};
    std::vector<platform::RaycastResult> hits;
    events->RaycastAll(data, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(UiWidgetsTest, AFittedListGrowsWithItsRowsAndAShortOneStaysAtTheTopWhenScrolled) {
    SceneObject& view = MakeBox("View", canvas, 0, 0, 100, 100);
    auto& scroll = view.AddComponent<platform::ScrollRect>();
    SceneObject& content = graph.CreateObject("Content", &view);
    auto& rect = content.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 1}); // along the view's top edge, growing downwards
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 0});
    auto& list = content.AddComponent<platform::VerticalLayoutGroup>();
    list.SetSpacing(10);
    list.SetPadding({0, 0, 5, 5});
    auto& fitter = content.AddComponent<platform::ContentSizeFitter>();
    fitter.SetVerticalFit(platform::ContentSizeFitter::FitMode::PreferredSize);
    scroll.SetContent(&rect);
    scroll.SetHorizontal(false);
    MakeBox("a", content, 0, 0, 100, 20);
    MakeBox("b", content, 0, 0, 100, 20);
    loop.Step(0.02f);
    EXPECT_FLOAT_EQ(rect.Size().y, 60.0f) << "5 + 20 + 10 + 20 + 5";
    EXPECT_FLOAT_EQ(rect.Size().x, 100.0f) << "the width is not fitted";

    // Shorter than the view: a push keeps it where its pivot puts it, at the top.
    scroll.SetVelocity({0, -10});
    loop.Step(0.02f);
    EXPECT_FLOAT_EQ(Corner(content).y, 40.0f);
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(Corner(content).y, 40.0f);

    for (int i = 0; i < 3; ++i) {
        MakeBox("more" + std::to_string(i), content, 0, 0, 100, 20);
    }
    loop.Step(0.02f);
    // Five rows of 20, four gaps of 10 and 5 at both ends make 150. That is 50 more than the view,
    // so at position 0 the content's bottom meets the view's and its top stands at 150.
    EXPECT_FLOAT_EQ(rect.Size().y, 150.0f);
    scroll.SetVerticalNormalizedPosition(0.0f); // longer than the view: the bottom can be reached
    EXPECT_FLOAT_EQ(Corner(content).y, 0.0f);
}

TEST_F(UiWidgetsTest, LabelsKeepMarkupReportLinesAndNoticeChangesOncePerFrame) {
    struct Limited : platform::TextLabel {
        int changes = 0;
        void OnPropertiesChanged() override { ++changes; }
    };
    SceneObject& box = graph.CreateObject("Tip", &canvas);
    box.AddComponent<RectTransform>().SetSizeDelta({100, 50});
    auto& label = box.AddComponent<Limited>();
    label.SetFontSize(20); // measured: "Dino food" fits the 100 pixels, "Dino food s" does not
    label.SetText("<b>Dino</b> <color=\"red\">food</color> stock\nlow");
    // Two changes before the first frame must give one notice, and the second frame none. Text()
    // returns the markup as it was set, so appending to it keeps the tags.
    label.SetText(label.Text() + "!");
    loop.Step(0.02f);
    loop.Step(0.02f);
    EXPECT_EQ(label.changes, 1);
    EXPECT_EQ(label.Text().substr(0, 3), "<b>");
    EXPECT_EQ(label.VisibleText(), "Dino food stock\nlow!");
    const auto& info = label.GetTextInfo();
    // The line break counts as a character: 10 up to and with the space after "food", 5 for
    // "stock", 1 for the break and 4 for "low!". The lines therefore start at 0, 10 and 16.
    EXPECT_EQ(info.characterCount, 20);
    ASSERT_EQ(info.lines.size(), 3u);
    EXPECT_EQ(info.lines[0].lastCharacterIndex, 9); // breaks at the space after "food"
    EXPECT_EQ(info.lines[1].firstCharacterIndex, 10);
    EXPECT_EQ(info.lines[2].firstCharacterIndex, 16);
}

// A popup drawn with the toolkit's own widgets only, stored as a template file.
constexpr const char* kNoticeTemplate = R"json({
  "layer": 5,
  "components": [
    {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"class": "CanvasGroup"}
  ],
  "children": [
    {"name": "Blocker", "components": [
      {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"class": "Image", "fields": {"color": "#00000080"}}
    ]},
    {"name": "Window", "components": [
      {"class": "RectTransform", "fields": {"sizeDelta": [320, 200]}},
      {"class": "Image", "fields": {"sprite": "popup_background", "color": "#F2E6C8"}}
    ], "children": [
      {"name": "Title", "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-20, 40], "anchoredPosition": [0, -10]}},
        {"class": "TextLabel", "fields": {"text": "Notice", "fontSize": 28, "alignment": "UpperCenter", "color": "#3A2A1A", "raycastTarget": false}}
      ]},
      {"name": "Message", "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -110], "anchoredPosition": [0, 5]}},
        {"class": "TextLabel", "fields": {"fontSize": 20, "alignment": "MiddleCenter", "color": "#3A2A1A", "raycastTarget": false}}
      ]},
      {"name": "CloseButton", "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 40], "anchoredPosition": [-6, -6]}},
        {"class": "Image", "fields": {"sprite": "button_close", "color": "#C0392B"}},
        {"class": "Button", "fields": {"targetGraphic": {"object": "Window/CloseButton", "class": "Image"}}}
      ]},
      {"name": "OkButton", "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [140, 44], "anchoredPosition": [0, 12]}},
        {"class": "Image", "fields": {"sprite": "button_green", "color": "#27AE60"}},
        {"class": "Button", "fields": {"targetGraphic": {"object": "Window/OkButton", "class": "Image"}}}
      ]},
      {"name": "OkLabel", "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [140, 44], "anchoredPosition": [0, 12]}},
        {"class": "TextLabel", "fields": {"text": "OK", "fontSize": 24, "alignment": "MiddleCenter", "raycastTarget": false}}
      ]}
    ]}
  ]
})json";

TEST_F(UiWidgetsTest, AWidgetTemplateFromATemplateFolderInstantiatesWithItsReferences) {
    // The template names its components by class, so the classes must be registered before it is
    // instantiated.
    platform::RegisterUiComponents(graph.Components());
    const auto folder = std::filesystem::temp_directory_path() / "mirelon-ui-templates";
    std::filesystem::create_directories(folder / "Prefabs");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // graph reads it. The path given to Instantiate is relative to the template folder and leaves
    // out the extension.
    std::ofstream(folder / "Prefabs" / "Notice.json") << kNoticeTemplate;
    graph.SetTemplateFolder(folder);
    SceneObject* popup = graph.Instantiate("Prefabs/Notice", &canvas);
    ASSERT_NE(popup, nullptr);
    auto* close = popup->FindChild("Window/CloseButton");
    ASSERT_NE(close, nullptr);
    auto* button = close->GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    // The template refers to the graphic by path and class; the new button must point to the Image
    // of this very copy.
    EXPECT_EQ(button->TargetGraphic(), close->GetComponent<platform::Image>());
    EXPECT_EQ(popup->FindChild("Window/Title")->GetComponent<platform::TextLabel>()->Text(), "Notice");
    loop.Step(0.02f);
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    const auto r = close->GetComponent<RectTransform>()->WorldRect();
    Click(r.Center());
    EXPECT_EQ(clicks, 1);
}

// A named atlas sprite has no pixels headless: its image is its colour alone, never its name as
// text; a downloaded picture is drawn into its frame.
TEST_F(UiWidgetsTest, SnapshotDrawsPicturesInTheirFramesAndNoSpriteNames) {
    SceneObject& named = MakeBox("Named", canvas, 20, 20, 200, 150, {1, 1, 1, 1});
    named.GetComponent<platform::Image>()->SetSprite("popup_background_with_a_long_name");
    SceneObject& framed = MakeBox("Framed", canvas, 240, 20, 100, 100, {1, 1, 1, 1});
    // Two columns, red on the left and blue on the right; rows count from the bottom.
    auto texture = std::make_shared<platform::Texture>("picture", 2, 1);
    texture->SetPixels(0, 0, 2, 1, {{1, 0, 0, 1}, {0, 0, 1, 1}});
    // Without blending between the two pixels their border stays sharp at x = 290, the middle of
    // the frame, and the samples at 250 and 330 show one colour each.
    texture->SetFilterMode(platform::Texture::Filter::Point);
    texture->Apply();
    framed.GetComponent<platform::Image>()->SetSpriteTexture(texture);

    const auto picture = Snapshot("pictures");
    ASSERT_NE(picture, nullptr);
    // Samples every third pixel, starting two pixels inside the box's edges at 20. Full white adds
    // up to 3, so a dark letter stroke under a sample would pull the sum below 2.95.
    for (int x = 22; x < 218; x += 3) {
        for (int y = 22; y < 168; y += 3) {
            const auto c = picture->GetPixel(x, y);
            ASSERT_GT(c.r + c.g + c.b, 2.95f) << "ink at " << x << ", " << y;
        }
    }
    const auto left = picture->GetPixel(250, 70);
    const auto right = picture->GetPixel(330, 70);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_LT(right.r, 0.1f);
}

// A sliced picture keeps its border's columns at their size (100 pixels a unit on a canvas of
// scale 1) and stretches the middle; the same picture unsliced stretches everything.
TEST_F(UiWidgetsTest, SnapshotDrawsASlicedPictureWithItsEdgesAtTheirSize) {
    // Five red columns, ten blue, five green.
    auto texture = std::make_shared<platform::Texture>("framed", 20, 1);
    std::vector<platform::Rgba> pixels;
    for (int x = 0; x < 20; ++x) {
        pixels.push_back(x < 5    ? platform::Rgba{1, 0, 0, 1}
                         : x < 15 ? platform::Rgba{0, 0, 1, 1}
                                  : platform::Rgba{0, 1, 0, 1});
    }
    texture->SetPixels(0, 0, 20, 1, pixels);
    texture->SetFilterMode(platform::Texture::Filter::Point);
    texture->Apply();
    auto* sliced = MakeBox("Sliced", canvas, 20, 20, 100, 100, {1, 1, 1, 1}).GetComponent<platform::Image>();
    sliced->SetType(platform::ImageType::Sliced);
    // The border keeps five columns on the left and five on the right. In the box from 20 to 120
    // red ends at 25 and green begins at 115, with the ten blue columns stretched over the 90
    // pixels between.
    sliced->SetSpriteTexture(texture, {5, 0, 5, 0}, 100.0f);
    auto* whole = MakeBox("Whole", canvas, 200, 20, 100, 100, {1, 1, 1, 1}).GetComponent<platform::Image>();
    whole->SetSpriteTexture(texture);
    // A border wider than the texture is fitted into it, both sides alike: ten pixels each.
    auto* wide = MakeBox("Wide", canvas, 130, 20, 60, 100, {1, 1, 1, 1}).GetComponent<platform::Image>();
    wide->SetType(platform::ImageType::Sliced);
    // Fifteen on both sides would need 30 of the 20 columns, so either side gets 10 and no middle
    // is left in the texture. The box's first ten pixels, from 130, show five red and five blue
    // columns; its last ten, from 180, five blue and five green.
    wide->SetSpriteTexture(texture, {15, 0, 15, 0}, 100.0f);

    const auto picture = Snapshot("sliced");
    ASSERT_NE(picture, nullptr);
    const auto at = [&](int x) { return picture->GetPixel(x, 70); };
    EXPECT_GT(at(22).r, 0.9f) << "the left edge";
    EXPECT_GT(at(35).b, 0.9f) << "the middle begins after five pixels";
    EXPECT_GT(at(105).b, 0.9f);
    EXPECT_GT(at(117).g, 0.9f) << "the right edge";
    EXPECT_GT(at(215).r, 0.9f) << "unsliced, the red quarter is stretched";
    EXPECT_GT(at(285).g, 0.9f);
    EXPECT_GT(at(132).r, 0.9f);
    EXPECT_GT(at(137).b, 0.9f);
    EXPECT_GT(at(182).b, 0.9f);
    EXPECT_GT(at(187).g, 0.9f);
}

TEST_F(UiWidgetsTest, SnapshotDrawsOverlappingWindowsInSortOrder) {
    SceneObject& top = MakeCanvas("Top", 5);
    // Back covers 20 to 220 by 20 to 170, Front 120 to 320 by 100 to 250. They share 120 to 220 by
    // 100 to 170, where the probe at (200, 140) must show the canvas of order 5.
    MakeBox("Back", canvas, 20, 20, 200, 150, {1, 0, 0, 1});
    MakeBox("Front", top, 120, 100, 200, 150, {0, 0, 1, 1});
    SceneObject& faded = MakeBox("Faded", canvas, 300, 20, 80, 40, {0, 1, 0, 1});
    // Alpha 0 hides the box altogether, so the probe at (340, 40) in its middle must show the
    // background's colour without a trace of green.
    faded.AddComponent<platform::CanvasGroup>().SetAlpha(0.0f);

    const auto picture = Snapshot("windows");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 400);
    ASSERT_EQ(picture->Height(), 300);
    // The reader counts rows from the bottom, as the screen does.
    const auto at = [&](int x, int screenY) { return picture->GetPixel(x, screenY); };
    struct Probe {
        int x;
        int y;
        const char* what;
        int r, g, b;
    };
    const Probe probes[] = {
        {50, 50, "back only", 255, 0, 0},    {200, 140, "overlap: the higher canvas", 0, 0, 255},
        {300, 200, "front only", 0, 0, 255}, {340, 40, "faded out", 26, 26, 31},
        {10, 290, "background", 26, 26, 31},
    };
    for (const Probe& p : probes) {
        const auto c = at(p.x, p.y);
        // The picture's channels run from 0 to 1 and the probes hold values up to 255, so the
        // former are scaled; the margin of 2 leaves room for rounding.
        EXPECT_NEAR(c.r * 255.0f, p.r, 2.0f) << p.what;
        EXPECT_NEAR(c.g * 255.0f, p.g, 2.0f) << p.what;
        EXPECT_NEAR(c.b * 255.0f, p.b, 2.0f) << p.what;
    }
    std::string error;
    // A path that can't be written is reported by the return value and a message, not by an
    // exception, which would fail the test.
    EXPECT_FALSE(platform::WriteSnapshotPng(ui, "/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}
