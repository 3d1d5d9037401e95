/*
 * Checks the views inside a context menu, its buttons and its info rows, by handing them configs
 * and reading back sprites, texts and active flags. ClockRig supplies the time: the views find its
 * DateUtils through the locator, and a test moves the clock and the frames together to see a
 * countdown change. Each new config replaces what the previous one set, while listeners added by
 * the menu itself stay.
 */
#include "ui/menus/ContextMenuViews.h"

#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/testing/UiRig.h"
#include "ui/widgets/ToolTip.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// A game clock the test moves by whole seconds.
struct ClockRig : testing::UiRig {
    kernel::UtcTime now = kernel::DateUtils::FromMongoDate(1.7e12);
    // The clock reads now through the captured this, so a change to now shows at the next query
    // without rebuilding the clock.
    kernel::DateUtils clock{[this] { return now; }, [] { return kernel::TimeSpan{0}; }};

    ClockRig() { locator.Provide<kernel::DateUtils>(&clock); }
    // Counts from the current now, so a negative number gives a time already past.
    kernel::EpochTime In(int seconds) const { return kernel::EpochTime(now + std::chrono::seconds(seconds)); }
    // The clock moves before the frames run, so that the updates made in Advance already see the
    // new time.
    void Pass(int seconds) {
        now += std::chrono::seconds(seconds);
        Advance(static_cast<float>(seconds));
    }

    // Builds a button with its icon, sale mark and time display as child objects. The object is
    // inactive while the fields are filled in, so the component becomes active with all of them
    // set.
    ContextMenuButton& Button() {
        platform::SceneObject& object = graph.CreateObject("Button");
        object.AddComponent<platform::RectTransform>();
        auto& uiButton = object.AddComponent<platform::Button>();
        platform::SceneObject& icon = graph.CreateObject("Icon", &object);
        auto& image = icon.AddComponent<platform::Image>();
        platform::SceneObject& sale = graph.CreateObject("Sale", &object);
        auto& saleImage = sale.AddComponent<platform::Image>();
        platform::SceneObject& time = graph.CreateObject("Time", &object);
        auto& timeText = time.AddComponent<platform::TextLabel>();
        object.SetActive(false);
        auto& button = object.AddComponent<ContextMenuButton>();
        button._button = &uiButton;
        button._imgIcon = &image;
        button._saleIcon = &saleImage;
        button._timeContainer = &time;
        button._timeText = &timeText;
        object.SetActive(true);
        return button;
    }
};

TEST(ContextMenuViewsTest, ButtonDrawsItsConfigAndRunsHandlersInOrder) {
    ClockRig rig;
    ContextMenuButton& button = rig.Button();
    std::vector<std::string> calls;
    button.Config(ContextMenuButtonConfig(
        "label", "icon_move", [&](ContextMenuButton&) { calls.push_back("config"); }, true, "title", "", true,
        -1, {}, std::nullopt, {}, {}, false, true));
    // Added after the config, this listener runs second; it also outlives the next config, whose
    // own handler is empty.
    button.OnClicked().AddListener([&](ContextMenuButton&) { calls.push_back("menu"); });
    EXPECT_EQ(button._imgIcon->Sprite(), "icon_move");
    EXPECT_TRUE(button._saleIcon->Owner().ActiveSelf());
    EXPECT_FALSE(button.Owner().GetComponent<ToolTip>()->Enabled()) << "empty tool-tip text: no tip";
    button.ButtonClicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"config", "menu"}));

    // A new config takes the old config's handler away.
    calls.clear();
    button.Config(ContextMenuButtonConfig("label", "icon_sell", {}, true, "title", "text"));
    EXPECT_TRUE(button.Owner().GetComponent<ToolTip>()->Enabled());
    button.ButtonClicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"menu"}));

    calls.clear();
    // The fourth argument switches the button off, which holds back even the menu's own listener.
    button.Config(ContextMenuButtonConfig("label", "icon_sell", {}, false));
    button.ButtonClicked();
    EXPECT_TRUE(calls.empty()) << "a disabled button does not click";

    button.Config(ContextMenuButtonConfig(true));
    EXPECT_FALSE(button.Owner().ActiveSelf()) << "hidden";
}

TEST(ContextMenuViewsTest, ButtonCountsDownOnlyWhileTimeIsLeft) {
    ClockRig rig;
    ContextMenuButton& past = rig.Button();
    // An end time five seconds ago never shows the time display, not even for one frame.
    past.Config(ContextMenuButtonConfig("l", "i", {}, true, {}, {}, true, -1, {}, rig.In(-5)));
    EXPECT_FALSE(past._timeContainer->ActiveSelf());

    ContextMenuButton& running = rig.Button();
    running.Config(ContextMenuButtonConfig("l", "i", {}, true, {}, {}, true, -1, {}, rig.In(2)));
    EXPECT_TRUE(running._timeContainer->ActiveSelf());
    EXPECT_EQ(running._timeText->Text(), "02<size=-10>s</size>");
    // The two seconds are used up exactly, so nothing left counts as over and the display is
    // hidden rather than showing 00.
    rig.Pass(2);
    EXPECT_FALSE(running._timeContainer->ActiveSelf()) << "hidden once the time is up";
}

TEST(ContextMenuViewsTest, InfoElementPutsTheTimeLeftBeforeItsLabel) {
    ClockRig rig;
    platform::SceneObject& object = rig.graph.CreateObject("Info");
    auto& text = rig.graph.CreateObject("Text", &object).AddComponent<platform::TextLabel>();
    auto& image = rig.graph.CreateObject("Image", &object).AddComponent<platform::Image>();
    auto& info = object.AddComponent<ContextMenuInfoElement>();
    info._infoText = &text;
    info._infoImage = &image;

    // 65 seconds become 01 m and 05 s, each padded to two digits with its unit in smaller type.
    // The label follows directly, so it brings its own leading space.
    info.Config(ContextMenuInfoElementConfig(" to hatch", "icon_egg", "", rig.In(65)));
    EXPECT_EQ(text.Text(), "01<size=-10>m</size> 05<size=-10>s</size> to hatch");
    EXPECT_EQ(image.Sprite(), "icon_egg");
    rig.Pass(1);
    EXPECT_EQ(text.Text(), "01<size=-10>m</size> 04<size=-10>s</size> to hatch");

    // Without an end time the label stands alone, and the countdown of the earlier config must not
    // linger in front of it.
    info.Config(ContextMenuInfoElementConfig("Adult", "icon_info", ""));
    EXPECT_EQ(text.Text(), "Adult");
}

} // namespace
} // namespace mirelon::ui
