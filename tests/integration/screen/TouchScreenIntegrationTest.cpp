/*
 * Plays short scripts of taps, drags and back keys into a started client and compares what they
 * leave behind with a table of expectations. Each table row becomes one test with its own fixture:
 * the constructor starts the client, Play feeds the row's script until the player has finished,
 * and the test body then reads the navigator, the popup manager, the screen's log and the context
 * menus. The bench row also reads the server's park record twice. Its first reading and the camera
 * move must come before Play, because the script changes the one and depends on the other.
 */
#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/ClientFixture.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// What a case checks besides the windows, the popups and the log.
enum class Extra {
    None,
    EnclosureMenu, // the open context menu is an enclosure's, its buttons fanned out
    BenchMoved,    // the camera starts over the bench at 64,8; the server then holds it at 57,8
};

constexpr const char* BenchId = "900227";

// One script played into the whole client against the local server, and what must hold after it.
struct ScriptCase {
    // Becomes the test's name through the function at the end of the table, so it must be unique
    // and hold only characters GoogleTest accepts in a test name.
    const char* name;
    const char* script;
    std::vector<std::string> windowStack;   // open windows, then the history beneath, top first
    std::optional<std::string> openPopup;   // the popup on top, or none
    // Pieces of text, not whole log lines; other output may stand between two of them.
    std::vector<std::string> loggedChanges; // in the script's log, in this order
    Extra extra = Extra::None;
};

class TouchScreenIntegrationTest : public testing::ClientFixture,
                                   public ::testing::WithParamInterface<ScriptCase> {
protected:
    // A failed EXPECT does not stop the constructor, so the test body still runs after a start
    // that went wrong and may report further failures.
    TouchScreenIntegrationTest() {
        EXPECT_TRUE(StartClientForTaps()) << "the loading screen was not left";
        // Built only now because it takes the graph and the services of the running client; hence
        // the pointer instead of a plain member.
        screen = std::make_unique<TouchScreen>(client->Graph(), client->Root().Services());
    }
    // The screen goes while the base fixture, which holds the client it was built from, is still
    // whole.
    ~TouchScreenIntegrationTest() override { screen.reset(); }

    void Play(const std::string& script) {
        std::istringstream in(script);
        screen->Player().Load(in);
        // The condition does work as well as asking: each call feeds the screen once before it
        // checks for the end of the script. If the wait gives up, the failure is recorded and the
        // lines below still run, so the log can be printed.
        EXPECT_TRUE(StepUntil([this] {
            screen->Feed();
            return screen->Player().Finished();
        }));
        screen->Feed(); // the last line's log
        screen->End();
    }

    // The navigator's open windows (top first) followed by the history entries.
    std::vector<std::string> WindowStack() const {
        std::vector<std::string> stack;
        ui::Navigator* navigator = ui::Navigator::Instance(client->Graph());
        // No row expects this text, so a missing navigator shows up as a readable mismatch instead
        // of a null dereference.
        if (navigator == nullptr) {
            return {"<no navigator>"};
        }
        // At most one entry stands for what is open, the current base window; "?" means that a
        // window is open but the navigator names no type for it.
        if (navigator->IsAnyWindowOpen()) {
            stack.push_back(navigator->CurrentBaseWindowType().value_or("?"));
        }
        // Walked from the back, so the last history entry comes directly beneath the open window.
        for (auto it = navigator->WindowHistory().rbegin(); it != navigator->WindowHistory().rend(); ++it) {
            // History entries lose their type here. No row lists either word, so a window left in
            // the history fails the comparison.
            stack.push_back(it->Window.Get() != nullptr ? "history" : "gone");
        }
        return stack;
    }

    // The server's record of the player's decoration of that id, or null.
    nlohmann::json ServerDecoration(const std::string& id) {
        // Starts as JSON null and stays so when nothing matches; callers test is_object(). A match
        // is copied, so it can be used after WithState returns.
        nlohmann::json found;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [account, document] : state.documents["accounts"].items()) {
                const nlohmann::json& decorations = document["park"]["decoration"];
                // A park whose decorations are not an array counts as having none.
                for (const nlohmann::json& record :
                     decorations.is_array() ? decorations : nlohmann::json::array()) {
                    // dump() prints a numeric id as 900227 but a string id with its quotes, so
                    // only a numeric one equals BenchId. The contains() check must come first,
                    // since reading a missing key of a const object is undefined.
                    if (record.is_object() && record.contains("_id") && record["_id"].dump() == id) {
                        found = record;
                    }
                }
            }
        });
        return found;
    }

    // The park camera looks at a cell, as a player who scrolled there would see it.
    void LookAtCell(float x, float y) {
        // The half steps aim at the middle of the cell: 64,8 becomes x 64.5 and z 8.5.
        Bus().Publish(
            world::FocusTransformMessage(sender, {x + 0.5f, 0.0f, y + 0.5f}, 0.0f, false, false, false));
        // Lets the client run on before the script starts: the condition holds the sixth time it
        // is asked.
        int frames = 0;
        StepUntil([&] { return ++frames > 5; });
    }

    // Serves only as the sender of the camera message; the number in it is not read here.
    std::shared_ptr<int> sender = std::make_shared<int>(0);
    std::unique_ptr<TouchScreen> screen;
};

TEST_P(TouchScreenIntegrationTest, ScriptLeavesTheNavigatorAndPopupsAsExpected) {
    const ScriptCase& c = GetParam();
    // Pins the starting cell, so that finding the bench at 57,8 afterwards proves a move. A record
    // without a cell field reads as 0 and fails here too.
    if (c.extra == Extra::BenchMoved) {
        const nlohmann::json before = ServerDecoration(BenchId);
        ASSERT_TRUE(before.is_object()) << "the fixture park has no bench " << BenchId;
        ASSERT_EQ(before.value("cell_x", 0), 64);
        ASSERT_EQ(before.value("cell_y", 0), 8);
        LookAtCell(64, 8);
    }
    Play(c.script);
    EXPECT_EQ(WindowStack(), c.windowStack);
    ui::PopupManager* popups = ui::PopupManager::Instance(client->Graph());
    ASSERT_NE(popups, nullptr);
    // A named popup has to be open, though others beside it are not ruled out; a row without one
    // requires that none is active.
    if (c.openPopup) {
        EXPECT_TRUE(popups->CheckIfPopupOfTypeIsOpen(*c.openPopup));
    } else {
        EXPECT_FALSE(popups->IsAnyPopupActive(true));
    }
    std::string log;
    for (const std::string& line : screen->Lines()) {
        log += line + "\n";
    }
    // The search resumes behind each match, which enforces the order and makes a repeated text
    // need a second occurrence. "opened context menu" has 19 characters, so a match at 40 moves
    // the start to 59.
    std::size_t at = 0;
    for (const std::string& change : c.loggedChanges) {
        const std::size_t found = log.find(change, at);
        ASSERT_NE(found, std::string::npos) << "'" << change << "' missing (in order) from\n" << log;
        at = found + change.size();
    }
    // Catches a script line the player refused even where the windows and the log happen to match.
    EXPECT_EQ(screen->Player().RefusedLines(), 0) << log;

    auto* menus = client->Graph().FindComponent<ui::ContextMenuManager>(true);
    ASSERT_NE(menus, nullptr);
    if (c.extra == Extra::EnclosureMenu) {
        ASSERT_NE(menus->CurrentEntity(), nullptr) << log;
        EXPECT_NE(menus->CurrentEntity()->GetModule<features::EnclosureDataProvider>(), nullptr);
        std::vector<std::string> icons;
        // The cast gives null for a menu of another class, which the next check reports.
        auto* menu = dynamic_cast<ui::StandardContextMenu*>(menus->CurrentMenu());
        ASSERT_NE(menu, nullptr);
        // Collects the icons in button order, since the comparison below is exact in both order
        // and number.
        for (const ui::ContextMenuButton* button : menu->CurrentButtons()) {
            icons.push_back(button->Config()->Icon);
            EXPECT_TRUE(button->Owner().ActiveInHierarchy()) << button->Config()->Icon;
        }
        // The fixture's enclosure there is a finished site nobody clicked yet: its construction adds
        // the finish button after the enclosure's own.
        EXPECT_EQ(icons, (std::vector<std::string>{"icon_move", "icon_to_inventory", "icon_to_shop",
                                                   "icon_info", "icon_sell", "icon_check"}));
    }
    if (c.extra == Extra::BenchMoved) {
        // Read again from the server, not from the client's scene; the script's closing "wait 2s"
        // leaves time for the confirmed placement to get there.
        const nlohmann::json after = ServerDecoration(BenchId);
        ASSERT_TRUE(after.is_object()) << log;
        EXPECT_EQ(after.value("cell_x", 0), 57) << log;
        EXPECT_EQ(after.value("cell_y", 0), 8) << log;
    }
}

// Empty braces expect no window and an empty history, nullopt expects no popup, and a row that
// omits the last value gets Extra::None. In the row with three back keys the first closes the
// settings, the second opens the question and the third closes it, so it ends with nothing open.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TouchScreenIntegrationTest,
    ::testing::Values(
        ScriptCase{"SettingsFromTheHudClosedByTheBackKey",
                   "tap @UIRoot/HUD/Main/TopBar/Settings\nwait 10\nback\nwait 30\n",
                   {},
                   std::nullopt,
                   {"hit UIRoot/HUD/Main/TopBar/Settings", "opened window SettingsMenuWindow", "line 3: back",
                    "closed window SettingsMenuWindow"}},
        ScriptCase{"StatisticsFromTheHud",
                   "tap @UIRoot/HUD/Main/TopBar/Statistics\nwait 10\n",
                   {"StatisticsWindow"},
                   std::nullopt,
                   {"opened window StatisticsWindow"}},
        ScriptCase{"HelpFromTheHud",
                   "tap @UIRoot/HUD/Main/TopBar/Help\nwait 10\n",
                   {"HelpWindow"},
                   std::nullopt,
                   {"opened window HelpWindow"}},
        ScriptCase{
            "BackKeysCloseTheWindowThenAskThenCloseTheQuestion",
            "tap @UIRoot/HUD/Main/TopBar/Settings\nwait 10\nback\nwait 10\nback\nwait 10\nback\nwait 30\n",
            {},
            std::nullopt,
            {"opened window SettingsMenuWindow", "closed window SettingsMenuWindow",
             "opened popup StandardNotification", "closed popup StandardNotification"}},
        ScriptCase{"ATapOnAnEnclosureOpensItsMenu",
                   "tap cell 7 36\nwait 10\n",
                   {},
                   std::nullopt,
                   {"tap cell 7 36 -> hit", "opened context menu"},
                   Extra::EnclosureMenu},
        ScriptCase{"TheBackKeyClosesTheMenuBeforeAskingToQuit",
                   "tap cell 7 36\nwait 10\nback\nwait 10\n",
                   {},
                   std::nullopt,
                   {"opened context menu", "line 3: back; closed context menu"}},
        ScriptCase{
            "DraggingABenchMovesItOnTheServer",
            "tap cell 64 8\nwait 10\ntap @UIRoot/ContextMenus/StandardContextMenu/Buttons/icon_move\nwait "
            "10\n"
            "drag cell 64 8 to cell 57 8 200\nwait 10\ntap @UIRoot/PlacementButtons/Confirm\nwait 2s\n",
            {},
            std::nullopt,
            {"tap cell 64 8 -> hit", "opened context menu",
             "hit UIRoot/ContextMenus/StandardContextMenu/Buttons/icon_move",
             "hit UIRoot/PlacementButtons/Confirm"},
            Extra::BenchMoved},
        ScriptCase{
            "TheEnclosureMenusInfoOpensTheInformationWindowOnItsObjects",
            "tap cell 7 36\nwait 10\ntap @UIRoot/ContextMenus/StandardContextMenu/Buttons/icon_info\nwait "
            "10\ntap @UIRoot/Windows/EnclosureInfoWindow/Tabs/Animals\nwait 10\n",
            {"EnclosureInfoWindow"},
            std::nullopt,
            {"opened context menu", "opened window EnclosureInfoWindow",
             "hit UIRoot/Windows/EnclosureInfoWindow/Tabs/Animals"}},
        ScriptCase{"ABottomMenuButtonOfALockedFeatureExplainsIt",
                   "tap @UIRoot/HUD/Main/BottomMenu/Bar/Achievements\nwait 10\n",
                   {},
                   std::string("StandardNotification"),
                   {"hit UIRoot/HUD/Main/BottomMenu/Bar/Achievements", "opened popup StandardNotification"}},
        ScriptCase{"ABottomMenuButtonOfAnUnlockedFeatureOpensItsWindow",
                   "tap @UIRoot/HUD/Main/BottomMenu/Bar/Shop\nwait 10\n",
                   {"ShopWindow"},
                   std::nullopt,
                   {"hit UIRoot/HUD/Main/BottomMenu/Bar/Shop", "opened window ShopWindow"}},
        ScriptCase{"LeavingTheSettingsTabAfterALowGraphicsChangeAsksAboutTheQuality",
                   "tap @UIRoot/HUD/Main/TopBar/Settings\nwait 10\n"
                   "tap @UIRoot/Windows/SettingsMenuWindow/Tabs/Settings\nwait 10\n"
                   "tap @UIRoot/Windows/SettingsMenuWindow/Content/Settings/LowGraphics\nwait 10\n"
                   "tap @UIRoot/Windows/SettingsMenuWindow/Tabs/GameInfo\nwait 10\n",
                   {"SettingsMenuWindow"},
                   std::string("QualityChangedNotification"),
                   {"opened window SettingsMenuWindow", "opened popup QualityChangedNotification"}},
        ScriptCase{"BackKeyWithNothingOpenAsksWhetherToQuit",
                   "back\nwait 10\n",
                   {},
                   std::string("StandardNotification"),
                   {"line 1: back; opened popup StandardNotification"}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirelon::app
