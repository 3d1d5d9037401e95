/*
 * Checks world-to-canvas projection, the icon lookups, and the records that are read from JSON.
 * ProjectionRig supplies a camera and a canvas of known size, and the projection tests look the
 * canvas up by its object name. The colour tests follow a VOColour through its two forms, the hex
 * text and the cached colour, and check which one survives a setter, a clone or a JSON read.
 */
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "support/LogCapture.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/UiRecords.h"
#include "ui/widgets/VOColour.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "world/grid/Cell.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::ui {
namespace {

using platform::Vector2;
using platform::Vector3;

// A main camera at (0, 5, -10) looking along +z, and a canvas of 800 x 600 units named
// "UI_Ingame" (not the screen's size, so the result is measured in the canvas's units).
struct ProjectionRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    // A reference has to be bound in the initialiser list, and the camera is created from the
    // graph there, so this member must stay below the graph.
    platform::Camera& camera;

    ProjectionRig() : camera(graph.CreateObject("MainCamera").AddComponent<platform::Camera>()) {
        camera.SetMain(true);
        camera.Owner().SetLocalPosition({0, 5, -10});
        platform::SceneObject& canvas = graph.CreateObject("UI_Ingame");
        canvas.AddComponent<platform::RectTransform>().SetSizeDelta({800, 600});
        canvas.AddComponent<platform::Canvas>();
        // It has the same size as the real canvas but no Canvas component, which separates a
        // missing component from a missing object in the warning tests.
        graph.CreateObject("JustAnObject").AddComponent<platform::RectTransform>().SetSizeDelta({800, 600});
    }
};

TEST(WorldGUIUtilsTest, TheViewCentreLandsOnHalfTheCanvasAndPointsMoveWithTheirViewportPosition) {
    ProjectionRig rig;
    // The point shares the camera's x and y, so it lies on the view axis and lands at half of 800
    // and half of 600.
    const Vector2 centre = WorldGUIUtils::WorldToScreenPosition(rig.graph, {0, 5, 20}, "UI_Ingame");
    EXPECT_FLOAT_EQ(centre.x, 400.0f);
    EXPECT_FLOAT_EQ(centre.y, 300.0f);

    const Vector3 offCentre{3, 7, 20};
    // The expected place is taken from the camera's own viewport result, so the test holds for any
    // field of view; the factors 800 and 600 turn it into canvas units.
    const Vector3 viewport = rig.camera.WorldToViewportPoint(offCentre);
    const Vector2 placed = WorldGUIUtils::WorldToScreenPosition(rig.graph, offCentre, "UI_Ingame");
    EXPECT_FLOAT_EQ(placed.x, viewport.x * 800.0f);
    EXPECT_FLOAT_EQ(placed.y, viewport.y * 600.0f);
    EXPECT_GT(placed.x, 400.0f);
    EXPECT_GT(placed.y, 300.0f);

    // A cell is its x and y on the ground plane as world x and z.
    const Vector2 cell =
        WorldGUIUtils::CellToScreenPosition(rig.graph, world::Cell::GetCell(3, 20), 7.0f, "UI_Ingame");
    // Cell (3, 20) with height 7 is the world point (3, 7, 20), the same as offCentre, so both
    // routes must agree.
    EXPECT_FLOAT_EQ(cell.x, placed.x);
    EXPECT_FLOAT_EQ(cell.y, placed.y);
}

TEST(WorldGUIUtilsTest, MissingCanvasOrCameraLogsAndGivesTheOrigin) {
    struct Case {
        const char* canvas;
        bool useUiCamera;
        const char* warning;
    };
    // The third case has a valid canvas and a main camera, yet fails: asking for the UI camera
    // does not fall back to the main one.
    const Case cases[] = {
        {"NoSuchCanvas", false, "canvas named 'NoSuchCanvas' not found"},
        {"JustAnObject", false, "canvas gameobject 'JustAnObject' has no canves component"},
        {"UI_Ingame", true, "no UI camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvas);
        ProjectionRig rig;
        testing::LogCapture log;
        // With everything in place this point would give (400, 300), so the zeros below cannot be
        // a normal result.
        const Vector2 at =
            WorldGUIUtils::WorldToScreenPosition(rig.graph, {0, 5, 20}, c.canvas, c.useUiCamera);
        EXPECT_EQ(at.x, 0.0f);
        EXPECT_EQ(at.y, 0.0f);
        EXPECT_TRUE(log.Contains(c.warning));
    }
}

TEST(WorldGUIUtilsTest, TheUiCameraIsTheCameraOfTheObjectNamedUICamera) {
    ProjectionRig rig;
    platform::SceneObject& uiCamera = rig.graph.CreateObject("UICamera");
    uiCamera.AddComponent<platform::Camera>();
    // The main camera places this point right of and above the centre, so landing on the exact
    // centre shows that the other camera was used.
    uiCamera.SetLocalPosition({3, 7, 0}); // looking straight at (3, 7, 20)
    const Vector2 at = WorldGUIUtils::WorldToScreenPosition(rig.graph, {3, 7, 20}, "UI_Ingame", true);
    EXPECT_FLOAT_EQ(at.x, 400.0f);
    EXPECT_FLOAT_EQ(at.y, 300.0f);
}

TEST(IconsTest, TipCategoriesAndMoodsMapToTheirSprites) {
    EXPECT_EQ(Icons::GetIconForTipCategory(HelpCategory::Animals), "quest_dinos_big");
    EXPECT_EQ(Icons::GetIconForTipCategory(HelpCategory::Employee), "achievements_staff");
    EXPECT_EQ(Icons::GetIconForTipCategory(HelpCategory::Guild), "guild_big");
    EXPECT_EQ(Icons::GetIconForTipCategory(HelpCategory::PremiumAccount), "premium_account_banner");
    // Money and None share the "info" icon with values outside the enum, such as the 42 below.
    EXPECT_EQ(Icons::GetIconForTipCategory(HelpCategory::Money), "info");
    EXPECT_EQ(Icons::GetIconForTipCategory(HelpCategory::None), "info");
    EXPECT_EQ(Icons::GetIconForTipCategory(static_cast<HelpCategory>(42)), "info");

    EXPECT_EQ(SmileyIcons::GetSmileyName(Mood::HAPPY), "Happy_icn");
    EXPECT_EQ(SmileyIcons::GetSmileyName(Mood::ANGRY), "Angry_icn");
    // Unlike the tip icons, an unknown mood has no default sprite and gives an empty name.
    EXPECT_EQ(SmileyIcons::GetSmileyName(static_cast<Mood>(0)), "");
    EXPECT_EQ(SmileyIcons::GetSmileyName(static_cast<Mood>(3)), "");
}

TEST(VOHelpStepTest, ReadsItsServerKeys) {
    const auto step = platform::json::ReadText<VOHelpStep>(R"({"step_id": "feed_1", "image": "help_feed"})");
    EXPECT_EQ(step.StepId, "feed_1");
    EXPECT_EQ(step.StepImage, "help_feed");
}

TEST(VOColourTest, ParsesHtmlTextsAndGivesTheFailureColourForOthers) {
    struct Case {
        const char* hex;
        platform::Color expected;
    };
    // A text needs the leading # and a fitting number of hex digits. Two digits make one channel,
    // so 33 is 51 / 255 = 0.2, and alpha is 1 when it is left out. In the short form each digit is
    // doubled, so the 8 in #F008 becomes 88. Seven or ten digits fail.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff0080", {0, 1, 0, 128.0f / 255.0f}},
        {"#336699", {0.2f, 0.4f, 0.6f, 1}},
        {"", VOColour::FailureColour},
        {"FF0000", VOColour::FailureColour},
        {"#FF0000F", VOColour::FailureColour},
        {"#F008", {1, 0, 0, 0x88 / 255.0f}},
        {"#GG0000", VOColour::FailureColour},
        {"#FF0000FF00", VOColour::FailureColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        testing::LogCapture log;
        const VOColour colour(c.hex);
        const platform::Color parsed = colour.Color();
        EXPECT_FLOAT_EQ(parsed.r, c.expected.r);
        EXPECT_FLOAT_EQ(parsed.g, c.expected.g);
        EXPECT_FLOAT_EQ(parsed.b, c.expected.b);
        EXPECT_FLOAT_EQ(parsed.a, c.expected.a);
        // The warning must appear exactly when the failure colour is expected, so a valid text
        // with that same colour cannot be added to the table without changing this check.
        EXPECT_EQ(log.Contains("not a colour"), c.expected == VOColour::FailureColour);
    }
}

TEST(VOColourTest, SettingTheColourWritesSixUpperCaseDigitsAndKeepsAlphaOnlyInTheCache) {
    VOColour opaque;
    opaque.Color({1, 0, 0, 1});
    VOColour translucent;
    // The text form has no place for alpha, so both colours end as #FF0000, and 0.25 survives only
    // in the object that was set.
    translucent.Color({1, 0, 0, 0.25f});
    EXPECT_EQ(opaque.HexString(), "#FF0000");
    EXPECT_EQ(translucent.HexString(), "#FF0000");
    EXPECT_FLOAT_EQ(translucent.Color().a, 0.25f);

    VOColour mixed;
    // Each channel is scaled to 255 and written as two digits: 0.2 gives 51 or 33, 0.4 gives 102
    // or 66, and 0.6 gives 153 or 99.
    mixed.Color({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(mixed.HexString(), "#336699");
    EXPECT_EQ(mixed.Clone().HexString(), "#336699");
    EXPECT_FLOAT_EQ(translucent.Clone().Color().a, 1.0f); // the clone parses its text afresh
}

TEST(VOColourTest, ANewTextOrARecordReadReplacesTheCachedColour) {
    VOColour colour("#FF0000");
    // Reading the colour first makes sure a cached value exists, so the later checks would notice
    // a stale one.
    EXPECT_FLOAT_EQ(colour.Color().r, 1.0f);
    colour.HexString("#0000FF");
    EXPECT_FLOAT_EQ(colour.Color().r, 0.0f);
    EXPECT_FLOAT_EQ(colour.Color().b, 1.0f);

    // This reads into the existing object instead of making a new one, so the blue cached from the
    // previous text has to be dropped.
    platform::json::ReadText(R"({"hex": "#00FF00"})", colour);
    EXPECT_FLOAT_EQ(colour.Color().b, 0.0f);
    EXPECT_FLOAT_EQ(colour.Color().g, 1.0f);
    // Only the text is written out; the cached colour is not part of the record.
    EXPECT_EQ(platform::json::WriteText(colour), R"({"hex":"#00FF00"})");
}

} // namespace
} // namespace mirelon::ui
