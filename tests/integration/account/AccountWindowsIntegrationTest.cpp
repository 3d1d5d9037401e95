/*
 * Runs the whole client against the local server and checks what three account windows show
 * against the server's fixture files and its record of calls. The constructor starts the client
 * and sets two flags from bus messages, and the test waits for both before it opens a window. Each
 * window is opened by publishing a navigation message and then looked up among the navigator's
 * children. The statistics and event log windows are closed, and seen to be inactive, before the
 * next one opens.
 */
#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "support/ClientFixture.h"
#include "ui/account/HelpWindow.h"
#include "ui/account/StatisticsWindow.h"
#include "ui/account/SystemLogWindow.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// Reads a file from the directory that the build passes in as a macro. If the file can't be
// opened, the parser gets an empty stream and throws, so the test stops here instead of comparing
// windows with empty data.
nlohmann::json Fixture(const std::string& name) {
    std::ifstream in(std::string(MIRELON_LOCALSERVER_FIXTURES) + "/" + name);
    return nlohmann::json::parse(in);
}

// The whole client against the local server; its navigator holds the account windows.
class AccountWindowsIntegrationTest : public testing::ClientFixture {
protected:
    AccountWindowsIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        navigator = ui::Navigator::Instance(StartClient().Graph());
        // A gtest ASSERT returns from its function, which a constructor does not allow, so a
        // missing navigator is only recorded as a failure here.
        EXPECT_NE(navigator, nullptr);
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
    }
    // Publishes the request and searches the navigator's direct children without stepping a frame,
    // so the window must already exist and be active when Publish returns. Inactive children are
    // passed over even when they have the right component. A reference can't be null, so failure
    // is an exception, which gtest reports as a failed test.
    template <class W> W& Open(const std::string& type) {
        Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
        for (platform::SceneObject* child : navigator->Owner().Children()) {
            if (auto* window = child->GetComponent<W>(); window != nullptr && child->ActiveSelf()) {
                return *window;
            }
        }
        throw std::logic_error(type + " did not open");
    }

    ui::Navigator* navigator = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    bool parkComplete = false;
};

TEST_F(AccountWindowsIntegrationTest, TheStatisticsWindowEventLogAndHelpWindowAreFilledFromTheLocalServer) {
    ASSERT_TRUE(StepUntil([&] { return hidden && parkComplete; }));

    // Statistics: counted from the own park's entities, the player record and the park templates.
    const nlohmann::json park = Fixture("complete_park.json");
    const nlohmann::json player = Fixture("player.json");
    std::set<std::string> species;
    int babies = 0;
    for (const auto& animal : park["Animals"]) {
        // The set counts a species once however many animals have it: two animals with one
        // animal_id add 1 here but 2 to the animal count.
        species.insert(animal["animal_id"].get<std::string>());
        // An animal counts as a baby only if adult_time is there and not null, so a missing field
        // and an explicit null both add 0.
        babies += animal.contains("adult_time") && !animal["adult_time"].is_null() ? 1 : 0;
    }
    auto& stats = Open<ui::StatisticsWindow>("StatisticsWindow");
    const ui::ParkStatistics& shown = stats.Shown();
    EXPECT_EQ(stats._playerLevel->Text(), std::to_string(player["current_level"].get<int>()));
    EXPECT_EQ(stats._parkLevel->Text(), std::to_string(player["zoo_level"].get<int>()));
    EXPECT_EQ(stats._animalsCount->Text(), std::to_string(park["Animals"].size()));
    EXPECT_EQ(shown.AnimalSpecies, static_cast<int>(species.size()));
    EXPECT_EQ(shown.Babys, babies);
    EXPECT_EQ(stats._allDecoCount->Text(), std::to_string(park["decoration"].size()));
    EXPECT_EQ(stats._allEnclosureDecoCount->Text(), std::to_string(park["enclosure_decos"].size()));
    int bySubType = 0;
    for (const std::int32_t count : shown.DecorationsBySubType) {
        bySubType += count;
    }
    // The sum of the groups must equal the total, so a decoration left out of the groups or
    // counted in two of them shows up here.
    EXPECT_EQ(bySubType, shown.Decorations) << "every decoration has one sub-type";
    EXPECT_GT(shown.Waterplaces, 0);
    EXPECT_EQ(shown.Waterplaces + shown.Toys + shown.Troughs + shown.Lairs,
              static_cast<int>(park["enclosure_objects"].size()))
        << "each enclosure object has one of the four modules";
    EXPECT_EQ(stats._doneStoryTasks->Text(), "0/1")
        << "one story template among the server's, and only a park-level task redeemed";
    stats.OnCloseClicked();
    // Closing may take some frames, so the test steps until the window's object is inactive before
    // it goes on to the next window.
    ASSERT_TRUE(StepUntil([&] { return !stats.Owner().ActiveSelf(); }));

    // The event log: the server's latest entries.
    auto& log = Open<ui::SystemLogWindow>("SystemLogWindow");
    // Collects the rows anew on each call, because the list is read while it fills and again after
    // the filters change.
    const auto rows = [&] {
        return log._entriesListConfig->LayoutGroup->Owner()
            .GetComponentsInChildren<ui::SystemLogEntryViewModel>();
    };
    // The entries come from a server call, so the list is stepped until the first rows appear.
    ASSERT_TRUE(StepUntil([&] { return !rows().empty(); }));
    const auto calls = server.Rpc().Calls("user", "getSystemlog");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params.at(1), 15);
    std::vector<std::string> descriptions;
    for (auto* row : rows()) {
        EXPECT_FALSE(row->_timeText->Text().empty());
        descriptions.push_back(row->_descriptionText->Text());
    }
    EXPECT_EQ(descriptions, (std::vector<std::string>{
                                "Task active: Feed your dinosaurs", "Your premium account reached level 1.",
                                "Task completed: Build your first enclosure", "You reached level 2."}))
        << "newest first, with the task names and levels filled in";
    log._levelLogsToggle->SetIsOn(false);
    log._taskLogsToggle->SetIsOn(false);
    // Four rows were shown; the two task entries and the player's level entry go, which leaves 4 -
    // 2 - 1 = 1. No frame is stepped in between, so the toggles have to rebuild the list at once.
    EXPECT_EQ(rows().size(), 1u) << "the premium-account level entry stays";
    log.OnCloseClicked();
    ASSERT_TRUE(StepUntil([&] { return !log.Owner().ActiveSelf(); }));

    // Help: the categories of the server's tips, then one category's tips.
    auto& help = Open<ui::HelpWindow>("HelpWindow");
    EXPECT_EQ(help.HelpCategories(),
              (std::vector<server::HelpCategory>{server::HelpCategory::Animals, server::HelpCategory::General,
                                                 server::HelpCategory::Guild}));
    help.ShowCategoryDetails(server::HelpCategory::General);
    std::vector<std::string> tips;
    for (auto* row :
         help._helpListConfig->LayoutGroup->Owner().GetComponentsInChildren<ui::HelpSelectionViewModel>()) {
        tips.push_back(row->Help()->Id);
    }
    // Compares the ids in the order of the rows, so a tip from another category or a changed order
    // fails.
    EXPECT_EQ(tips, (std::vector<std::string>{"help_general_move", "tip_grounds"}));
}

} // namespace
} // namespace mirelon::app
