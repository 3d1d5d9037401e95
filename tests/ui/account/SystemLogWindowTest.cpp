/*
 * Opens the system log window in a test rig and checks the rows, placeholder, filters and pager
 * buttons it produces. A test opens the window, then Reply puts entries into the rig's log and
 * publishes a message; the window builds its rows from that log, and Rows reads them back as text.
 * The rig holds the shared state: localised texts, task templates, the log with its recorded
 * requests, and the bus. Toggles and scroll position are driven directly on the window's own
 * controls.
 */
#include "ui/account/SystemLogWindow.h"

#include "platform/scene/RectTransform.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "server/account/SystemLogMessages.h"
#include "ui/account/AccountWindowsRig.h"
#include "ui/lists/ListConfig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using server::SystemLogEntry;

// Data may be null, as for the gift entry below; an omitted subType leaves SubType without a
// value.
SystemLogEntry Entry(const std::string& type, std::int64_t time,
                     std::shared_ptr<server::ISystemLogEntryData> data,
                     std::optional<std::string> subType = std::nullopt) {
    SystemLogEntry entry;
    entry.EntryType = type;
    entry.EntryTime = kernel::EpochTime(time);
    entry.SubType = std::move(subType);
    entry.Data = std::move(data);
    return entry;
}

struct SystemLogWindowTest : ::testing::Test {
    SystemLogWindowTest() {
        rig.loca.texts = {
            {"log_level_reached", "Level $level$!"}, {"log_premium_account_level_reached", "Premium $level$"},
            {"log_task_redeemed", "Done: $task$"},   {"log_task_active", "New: $task$"},
            {"task_known_name", "<b>Known</b>"},     {"no_system_log_entries", "Nothing yet"}};
        rig.tasks.templates = {{"task_known", TaskType::Task}};
    }

    SystemLogWindow& Open() { return rig.Open<SystemLogWindow>("SystemLogWindow"); }
    // The server's reply arrives and is announced.
    void Reply(std::vector<SystemLogEntry> entries) {
        // The message carries the sender and no entries, so the log has to hold them before
        // Publish runs.
        rig.log.entries = std::move(entries);
        rig.bus.Publish(server::SystemLogReceivedMessage(rig.sender));
    }
    // Gives each row as "time | description" in the order the layout group's children are found;
    // the list comparison below depends on that order.
    std::vector<std::string> Rows(const SystemLogWindow& window) const {
        std::vector<std::string> rows;
        for (auto* row : window._entriesListConfig->LayoutGroup->Owner()
                             .GetComponentsInChildren<SystemLogEntryViewModel>()) {
            rows.push_back(row->_timeText->Text() + " | " + row->_descriptionText->Text());
        }
        return rows;
    }

    testing::AccountWindowsRig rig;
};

TEST_F(SystemLogWindowTest, OpeningAsksForTheLatest15EntriesAndListsTheirMessagesInLocalTime) {
    // A leftover entry makes the clearing on Open visible; with an empty log the check below would
    // pass anyway.
    rig.log.entries = {Entry("level_up", 1, std::make_shared<server::LevelUpLogEntryData>(1))};
    SystemLogWindow& window = Open();
    EXPECT_TRUE(rig.log.entries.empty()) << "the old list is cleared first";
    ASSERT_EQ(rig.log.requests.size(), 1u);
    EXPECT_EQ(rig.log.requests[0], std::make_pair(std::int64_t{1798459200}, 15));

    // Covers a level text, a declined task, an active task whose id has no template and contains
    // markup, and an entry without data.
    Reply({Entry("level_up", 1767000000, std::make_shared<server::LevelUpLogEntryData>(2)),
           Entry("task", 1767003600,
                 std::make_shared<server::TaskLogEntryData>(kernel::MongoId("task_known"),
                                                            server::TaskState::Declined),
                 "declined"),
           Entry("task", 1767007200,
                 std::make_shared<server::TaskLogEntryData>(kernel::MongoId("x<b>y"),
                                                            server::TaskState::Active),
                 "active"),
           Entry("gift", 1767010800, nullptr)});
    // 1767000000 is 09:20 UTC and shows as 11:20, so local time in the rig is two hours ahead. A
    // declined task uses the log_task_redeemed text. Markup in a known localised name stays, while
    // the '<' from an unknown task id is wrapped in noparse so it shows literally. The gift row
    // keeps its time but has no description.
    EXPECT_EQ(Rows(window), (std::vector<std::string>{
                                "12/29/2025 11:20 | Level 2!", "12/29/2025 12:20 | Done: <b>Known</b>",
                                "12/29/2025 13:20 | New: daily_task_x<noparse><</noparse>b>y_name",
                                "12/29/2025 14:20 | "}));
    EXPECT_FALSE(window._noEntryPlaceholder->Owner().ActiveSelf());
}

TEST_F(SystemLogWindowTest, TheTogglesFilterTaskAndLevelEntriesAndAnEmptyResultShowsThePlaceholder) {
    SystemLogWindow& window = Open();
    Reply({Entry("task", 10,
                 std::make_shared<server::TaskLogEntryData>(kernel::MongoId("task_known"),
                                                            server::TaskState::Redeemed)),
           Entry("level_up", 20, std::make_shared<server::LevelUpLogEntryData>(3)),
           Entry("premium_account_level_up", 30,
                 std::make_shared<server::PremiumAccountLevelUpLogEntryData>(1))});
    ASSERT_EQ(Rows(window).size(), 3u);

    // A toggle change rebuilds the rows at once from the entries already received, without another
    // Reply.
    window._taskLogsToggle->SetIsOn(false);
    window._levelLogsToggle->SetIsOn(false);
    const std::vector<std::string> rows = Rows(window);
    ASSERT_EQ(rows.size(), 1u);
    // The level toggle does not cover premium level entries, so this row is the one left.
    EXPECT_NE(rows[0].find("Premium 1"), std::string::npos);
    EXPECT_FALSE(window.TaskLogsFlag());

    window._taskLogsToggle->SetIsOn(true);
    EXPECT_EQ(Rows(window).size(), 2u);

    // A reply without entries: the placeholder, the previous rows left under it.
    Reply({});
    EXPECT_TRUE(window._noEntryPlaceholder->Owner().ActiveSelf());
    EXPECT_EQ(window._noEntryPlaceholder->Text(), "Nothing yet");
    EXPECT_EQ(Rows(window).size(), 2u);

    // Reopening switches both filters on again and fetches anew.
    window.Close(BaseWindow::CloseType::NeverAnimate, false);
    // The checks below still use the reference from the first Open, so they need the closed window
    // object to stay alive and be reused.
    Open();
    EXPECT_TRUE(window.LevelLogsFlag());
    EXPECT_TRUE(window._levelLogsToggle->IsOn());
    // One request per opening; switching the filters in between sent none.
    EXPECT_EQ(rig.log.requests.size(), 2u);
}

TEST_F(SystemLogWindowTest, PagerButtonsHideWhileTheContentFitsAndFollowTheScrollPosition) {
    SystemLogWindow& window = Open();
    Reply({Entry("level_up", 20, std::make_shared<server::LevelUpLogEntryData>(3))});
    // A single row fits into the view, so there is nothing to page through.
    EXPECT_FALSE(window._upPagerButton->Owner().ActiveSelf());
    EXPECT_FALSE(window._downPagerButton->Owner().ActiveSelf());

    std::vector<SystemLogEntry> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(Entry("level_up", i, std::make_shared<server::LevelUpLogEntryData>(i)));
    }
    Reply(many);
    // The rows' height, as a content-size fitter would give it (the platform has none).
    window._scrollRect->Content()->SetSizeDelta({0.0f, 40.0f * 80.0f});
    // The new content height of 3200 has to pass through the layout before a normalized position,
    // which relates content to viewport, is set.
    rig.graph.Extension<platform::UiSystem>().ForceUpdateCanvases();
    // 1 is the top of the content and 0 the bottom.
    window._scrollRect->SetVerticalNormalizedPosition(1.0f);
    window.UpdatePagerButtons();
    EXPECT_TRUE(window._upPagerButton->Owner().ActiveSelf());
    EXPECT_TRUE(window._downPagerButton->Interactable());
    EXPECT_FALSE(window._upPagerButton->Interactable()) << "at the top";

    window.OnDownPager();
    // One click moves from 1.0 to 0.99 and also leaves a velocity; positive y pushes the content
    // up, towards the later rows.
    EXPECT_NEAR(window._scrollRect->VerticalNormalizedPosition(), 0.99f, 1e-4f);
    EXPECT_FLOAT_EQ(window._scrollRect->Velocity().y, 1000.0f);
    window._scrollRect->SetVerticalNormalizedPosition(0.0f);
    // The position was set without running a frame, so the button states are refreshed by hand.
    window.UpdatePagerButtons();
    EXPECT_FALSE(window._downPagerButton->Interactable()) << "at the bottom";
    EXPECT_TRUE(window._upPagerButton->Interactable());
}

} // namespace
} // namespace mirelon::ui
