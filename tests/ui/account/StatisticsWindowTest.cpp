/*
 * Checks the numbers of the statistics window, first the calculation of bought park extensions on
 * its own, then the window as a whole. The window test fills the fakes with tasks of several types
 * and states, opens the window and compares each label with its caption and tool tip. Numbers are
 * taken at opening, so the data has to be set beforehand, and the last part closes and reopens the
 * window to see them refreshed.
 */
#include "ui/account/StatisticsWindow.h"

#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "ui/account/AccountWindowsRig.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// Builds a template through the JSON reader, with one extension per flag, named ext0, ext1 and so
// on. The type is not in the JSON and is set after reading.
park::VOParkTemplate Template(park::ParkType type, std::vector<bool> initiallyUnlocked) {
    nlohmann::json extensions = nlohmann::json::array();
    for (std::size_t i = 0; i < initiallyUnlocked.size(); ++i) {
        extensions.push_back(
            {{"_id", "ext" + std::to_string(i)}, {"initially_unlocked", initiallyUnlocked[i]}});
    }
    park::VOParkTemplate templ;
    platform::json::Read(nlohmann::json{{"_id", "park"}, {"extensions", extensions}}, templ);
    templ.Type(type);
    return templ;
}

// The result is the number of unlocked extensions minus the initially unlocked ones of the
// template with the park's type, and at least 0.
TEST(ParkStatisticsTest, BoughtExtensionsAreTheUnlockedOnesBeyondTheTemplatesInitialOnes) {
    struct Case {
        const char* name;
        int unlocked;
        park::ParkType type;
        std::int32_t expected;
    };
    // main has three initial extensions, its fourth being locked, and neogene has one. With
    // neogene first, taking the first template instead of the matching one would give 3 - 1 = 2 in
    // the first case, not 0.
    const std::vector<park::VOParkTemplate> templates = {
        Template(park::ParkType::neogene, {true}), Template(park::ParkType::main, {true, true, true, false})};
    // 5 - 3 gives 2, while 1 - 3 is held at 0 and not shown as -2. For neogene 3 - 1 gives 2, and
    // without a matching template nothing is subtracted, so 4 stays 4.
    const Case cases[] = {
        {"exactly the initial three", 3, park::ParkType::main, 0},
        {"two bought", 5, park::ParkType::main, 2},
        {"fewer than the initial ones", 1, park::ParkType::main, 0},
        {"the template of its own type", 3, park::ParkType::neogene, 2},
        {"no template of its type", 4, park::ParkType::quarternary, 4},
    };
    for (const Case& c : cases) {
        park::VOPark park;
        park.ParkType = c.type;
        // The same id is repeated, since just the number of unlocked extensions matters here.
        park.UnlockedExtensions(std::vector<std::string>(static_cast<std::size_t>(c.unlocked), "ext"));
        EXPECT_EQ(BoughtParkExtensions(park, &templates), c.expected) << c.name;
    }
    park::VOPark park;
    park.UnlockedExtensions({"a", "b"});
    // A null template list is allowed and counts like a missing template: both extensions are
    // taken as bought.
    EXPECT_EQ(BoughtParkExtensions(park, nullptr), 2) << "without the park templates";
}

TEST(StatisticsWindowTest, ShowsLevelsTasksAndAchievementsWithTheirToolTips) {
    testing::AccountWindowsRig rig;
    rig.users.User()->CurrentLevel(17);
    rig.users.User()->ParkLevel(3);
    rig.achievements.finished = 9;
    for (int i = 0; i < 40; ++i) {
        rig.tasks.templates.push_back({"story" + std::to_string(i), TaskType::Task});
    }
    // Must not raise the story total, which stays at 40 because it counts templates of type Task.
    rig.tasks.templates.push_back({"challenge", TaskType::Challenge});
    for (int i = 0; i < 12; ++i) {
        rig.tasks.redeemed.push_back({TaskType::Task, server::TaskState::Redeemed});
    }
    // A failed story task does not count as done, so the label reads 12/40 and not 13/40.
    rig.tasks.redeemed.push_back({TaskType::Task, server::TaskState::Failed});
    rig.tasks.redeemed.push_back({TaskType::Challenge, server::TaskState::Redeemed});
    rig.tasks.redeemed.push_back({TaskType::Event, server::TaskState::Redeemed});
    rig.tasks.redeemed.push_back({TaskType::Event, server::TaskState::Redeemed});
    // Belongs to none of the three task numbers; counted by mistake, it would turn 12, 1 or 2 into
    // one more.
    rig.tasks.redeemed.push_back({TaskType::ParkLevel, server::TaskState::Redeemed});

    auto& window = rig.Open<StatisticsWindow>("StatisticsWindow");
    struct Shown {
        platform::TextLabel* label;
        const char* text;
        const char* toolTip;
        const char* caption; // the key of the label beside the number
    };
    // Ties each label to its number, its tool tip key and its caption key; a null tool tip means
    // that there must be none.
    const Shown shown[] = {
        {window._parkLevel, "3", nullptr, "statistics_park_level"},
        {window._playerLevel, "17", "tt_player_level", "tt_player_level"},
        {window._achievementsCount, "9", "tt_count_achievements", "tt_count_achievements"},
        {window._doneStoryTasks, "12/40", "tt_count_done_story_tasks", "tt_count_done_story_tasks"},
        {window._doneChallengeTaks, "1", "tt_count_done_challenge_tasks", "tt_count_done_challenge_tasks"},
        {window._doneEventTaks, "2", "tt_count_done_event_tasks", "tt_count_done_event_tasks"},
        {window._animalsCount, "0", "tt_count_animals", "tt_count_animals"},
        {window._fenceCount, "0", "tt_count_border", "tt_count_border"},
        {window._floweCountr, "0", "tt_count_flower", "tt_count_flower"},
    };
    for (const Shown& s : shown) {
        ASSERT_NE(s.label, nullptr) << s.text;
        // Caption and tool tip are both looked up from the label's parent, the row: the caption is
        // its child named "Label", the tool tip a component on the row itself.
        EXPECT_EQ(s.label->Text(), s.text);
        // A number never stands alone: its row names it (translated by the label's LocalizedLabel).
        const platform::SceneObject* caption = s.label->Owner().Parent()->FindChild("Label");
        ASSERT_NE(caption, nullptr) << s.caption;
        ASSERT_NE(caption->GetComponent<platform::TextLabel>(), nullptr) << s.caption;
        EXPECT_EQ(caption->GetComponent<platform::TextLabel>()->Text(), s.caption);
        EXPECT_NE(caption->GetComponent<LocalizedLabel>(), nullptr) << s.caption;
        auto* tip = s.label->Owner().Parent()->GetComponent<ToolTip>();
        if (s.toolTip == nullptr) {
            EXPECT_EQ(tip, nullptr) << "the park level has no tool tip";
        } else {
            ASSERT_NE(tip, nullptr) << s.toolTip;
            EXPECT_EQ(tip->_locaKeyText, s.toolTip);
            // These tool tips consist of text alone, so the title key has to stay empty.
            EXPECT_EQ(tip->_locaKeyTitle, "");
        }
    }

    // The numbers are counted again at the next opening, each text keeping one tool tip.
    window.Close(BaseWindow::CloseType::NeverAnimate, false);
    // Changed while the window is closed, so the 10 can appear only if opening counts anew.
    rig.achievements.finished = 10;
    rig.Open<StatisticsWindow>("StatisticsWindow");
    // The earlier reference is still used, because reopening enables the same window instead of
    // creating another.
    EXPECT_EQ(window._achievementsCount->Text(), "10");
    // Opening sets the tool tips each time, so it has to reuse the existing one; adding blindly
    // would leave two on the row.
    EXPECT_EQ(window._achievementsCount->Owner().Parent()->GetComponents<ToolTip>().size(), 1u);
}

} // namespace
} // namespace mirelon::ui
