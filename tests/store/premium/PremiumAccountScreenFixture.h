/*
 * Lets tests drive the real premium-account manager and its UI templates against fake services, a
 * recording remote and a clock that moves only when told to. A test adjusts the stubs, calls Start
 * to feed in account JSON and answer the template request, then calls Show to bring a view to
 * life. Frames advance through Wait or Pass, and only Pass also moves wall time. Navigation and
 * popup messages published on the bus collect in lists for the test to inspect.
 */
#pragma once

#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/PaymentFakes.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IUnlockManager.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountService.h"
#include "store/premium/ui/PremiumAccountViews.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/UiViews.h"
#include "ui/testing/FakeTexts.h"
#include "ui/windows/WindowActions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store::testing {

using nlohmann::json;

// Whole seconds, the unit the fixture's clock feeds into UtcTime; the clock starts here, so
// account times are best written as offsets from it.
inline constexpr std::int64_t T0 = 1'800'000'000;
inline constexpr std::int64_t Day = 86400;

// Answers from one flag that a test can flip at any time. Features other than premiumaccount read
// as locked even while the flag is true, and UnlockFeature or LockFeature leave it unchanged.
class ScreenUnlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked && feature == server::UnlockFeature::premiumaccount;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool unlocked = true;
};

// Holds a plain task list that only AddTask or the test itself changes; the other calls do nothing
// or return empty results.
class ScreenTasks : public tasks::ITaskManager {
public:
    // Ignores its argument and returns a copy of the list, so adding tasks while a caller walks
    // the result is harmless; the Task objects themselves stay shared.
    std::vector<std::shared_ptr<tasks::Task>> GetTasks(bool) const override { return tasks; }
    // Returns a reference, so the empty list has to be a member rather than a local.
    const std::vector<std::shared_ptr<tasks::VOTaskTemplate>>& GetTaskTemplates() const override {
        return _templates;
    }
    void AcceptTask(tasks::ITask&) override {}
    void DeclineTask(tasks::ITask&) override {}
    // A removed task still appears in GetTasks; a test that wants it gone must erase it from the
    // public list.
    void RemoveTask(const tasks::ITask&) override {}
    void RedeemTask(tasks::ITask&) override {}
    void SetTaskRead(tasks::ITask&) override {}
    bool AddTask(std::shared_ptr<tasks::Task> task) override {
        tasks.push_back(std::move(task));
        return true;
    }
    std::shared_ptr<tasks::Task> AddNewTask(const std::string&, std::vector<tasks::TaskFlag>) override {
        return nullptr;
    }
    std::shared_ptr<const tasks::VOTaskTemplate> GetTemplate(const std::string&) const override {
        return nullptr;
    }
    std::vector<std::shared_ptr<tasks::ITask>> GetRedeemedTaskList() override { return {}; }
    bool IsTaskRedeemed(const std::string&) const override { return false; }
    bool IsTaskFailed(const std::string&) const override { return false; }
    void RegisterRedeemedTask(tasks::ITask&) override {}
    void ToggleFollowTask(tasks::ITask&, bool) override {}
    std::shared_ptr<tasks::ITask> GetCurrentParkLevelTask() override { return nullptr; }
    std::shared_ptr<tasks::Task> GetParkLevelTask(std::size_t) override { return nullptr; }
    std::shared_ptr<tasks::Task> GetNextParkLevelTask() override { return nullptr; }

    // Shares its name with the namespace without clashing, because a name before :: is looked up
    // only among namespaces, types and templates.
    std::vector<std::shared_ptr<tasks::Task>> tasks;

private:
    std::vector<std::shared_ptr<tasks::VOTaskTemplate>> _templates;
};

inline json ScreenLevel(int level, int neededXp) {
    return {{"_id", "l" + std::to_string(level)}, {"level", level}, {"needed_xp", neededXp}};
}

// One step of a bonus definition: XpStep(3, 10) gives 10 percent at level 3.
inline json XpStep(int level, int percent) {
    return {
        {"level", level},
        {"bonus", {{"type", "PremiumAccountXpBonus"}, {"source", "WaterPlant"}, {"xp_percent", percent}}}};
}

// Levels 0 to 6 (0, 100, 200, ... XP); bronze from 0 to 2, silver from 3, gold from 5; an XP bonus
// growing at levels 1, 3 and 5. Bronze sells 7 and 30 days, silver 30, gold 30 and 60.
inline json ScreenTemplates() {
    // Each level needs 100 XP more than the one before, so the default account's 150 XP lies
    // between level 1 (100) and level 2 (200).
    json levels = json::array();
    for (int level = 0; level <= 6; ++level) {
        levels.push_back(ScreenLevel(level, level * 100));
    }
    // The JSON library turns a brace list into an object when every element is a pair starting
    // with a string, and into an array otherwise. The extra braces around the "xp" entry therefore
    // make a one-element array. Tiers carry only min_level (0, 3, 5), so a tier's upper end is
    // implied by the next one's minimum.
    return {
        {"level_templates", levels},
        {"bonus_templates", {{{"_id", "xp"}, {"definitions", {XpStep(1, 5), XpStep(3, 10), XpStep(5, 20)}}}}},
        {"tier_templates", json::parse(R"([
        {"_id":"pma_tier_bronze","price_per_day":10,"discount_per_day":250,"min_level":0,
         "extend_option":[{"days":7,"discount":0,"extension_discount":10,"stamps":1,"product_id":"v7"},
                          {"days":30,"discount":10,"extension_discount":20,"stamps":4,"product_id":"v30"}]},
        {"_id":"pma_tier_silver","price_per_day":20,"discount_per_day":500,"min_level":3,
         "extend_option":[{"days":30,"discount":10,"extension_discount":20,"stamps":4,"product_id":"s30"}]},
        {"_id":"pma_tier_gold","price_per_day":30,"discount_per_day":750,"min_level":5,
         "extend_option":[{"days":30,"discount":0,"extension_discount":0,"stamps":3,"product_id":"g30"},
                          {"days":60,"discount":15,"extension_discount":25,"stamps":6,"product_id":"g60"}]}])")},
        {"stamp_templates", json::array()}};
}

// The default expiry is 176,400 seconds after T0: two days plus an hour, so up to an hour can pass
// with two full days still left.
inline json ScreenAccount(const json& changes = json::object()) {
    json account = {{"current_xp", 150},
                    {"current_level", 1},
                    {"current_tier", "pma_tier_bronze"},
                    {"expire_time", T0 + 2 * Day + 3600},
                    {"extend_time_limit", nullptr},
                    {"extend_count", 0},
                    {"next_quest_time", nullptr},
                    {"daily_bonus_collectable", false}};
    // Replaces whole top-level keys and keeps the rest: passing only current_level 3 leaves
    // current_xp at 150. A null is stored as a value and does not remove the key.
    account.update(changes);
    return account;
}

// The premium-account manager over a stepped clock, with the views' templates and a scene graph.
class PremiumAccountScreenFixture : public ::testing::Test {
protected:
    // The members are already constructed here, so the locator can be given their addresses; the
    // manager is registered now but initialized only in Start.
    PremiumAccountScreenFixture() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<ui::IPremiumAccountManager>(&manager);
        locator.Provide<tasks::ITaskManager>(&taskManager);
        locator.Provide<content::ILocalization>(&texts);
        batches.Initialize();
        // The template folder and the component registrations must be in place before Show
        // instantiates a template by name.
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        tasks::RegisterTaskViews(graph.Components());
        RegisterPremiumAccountViews(graph.Components());
        // Keeps every window type in order, but only the action of the latest navigation.
        navigations = bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            windows.push_back(m.WindowType);
            lastAction = m.TypedWindowAction;
        });
        // Both lists grow together, so popups[i] and popupData[i] describe the same message.
        popupRequests = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back(m.Type());
            popupData.push_back(m.Data());
        });
    }
    // Runs before any member is destroyed, so the manager shuts down while its bus and services
    // still exist, even in a test that never called Start.
    ~PremiumAccountScreenFixture() override { manager.DeInitialize(); }

    // Stub settings that Initialize should see, such as unlocks.unlocked, must be set before this
    // call. User data is published first, then the manager initializes, then the templates arrive.
    void Start(const json& account, json templates = ScreenTemplates()) {
        users = std::make_unique<::mirelon::testing::FakeUserManager>(json{{"premium_account", account}});
        bus.Publish(server::UserDataReceivedMessage(sender, users->UserRecord()));
        manager.Initialize();
        // Replies only if Initialize left the request outstanding; otherwise the templates
        // argument goes unused.
        if (remote.Pending("getPremiumAccountTemplates")) {
            remote.Reply("getPremiumAccountTemplates", templates);
        }
    }
    // A template made active, and two frames for its views to come to life.
    platform::SceneObject& Show(const char* templateName) {
        platform::SceneObject* root = graph.Instantiate(templateName);
        EXPECT_NE(root, nullptr) << templateName;
        root->SetActive(true);
        Wait(0.04f);
        return *root;
    }
    // Steps the clock in frames of 1/50 s.
    void Wait(float seconds) {
        // Rounds to whole frames with a minimum of one: 0.3 s gives 15 frames, and 0 still gives
        // one. Wall time stands still, so expiry countdowns do not move.
        for (int i = 0, n = std::max(1, static_cast<int>(std::lround(seconds * 50.0f))); i < n; ++i) {
            loop.Step(0.02f);
        }
    }
    // Moves the wall clock on and steps the frames of that time.
    void Pass(float seconds) {
        // Has no one-frame minimum, so 0 steps nothing; 0.5 s gives 25 frames and adds 500 ms.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 50.0f)); i < n; ++i) {
            // Advanced before the step so that code running in the frame already reads the new
            // time.
            nowMs += 20;
            loop.Step(0.02f);
        }
    }
    // Call after Start, with an id present in the templates passed to it, since the lookup result
    // is dereferenced directly.
    const VOPremiumAccountTierTemplate& Tier(const char* id) {
        return *manager.LevelManager().GetTierTemplateById(id);
    }

    // Wall time is the sum of both counters. Adding Day to this one jumps a day without running a
    // frame, while Pass adds to nowMs.
    std::int64_t now = T0;
    std::int64_t nowMs = 0;
    // Captures the fixture rather than copies of the counters, so later changes to them show up in
    // the next reading.
    kernel::DateUtils clock{
        [this] { return kernel::UtcTime(std::chrono::seconds(now)) + std::chrono::milliseconds(nowMs); },
        [] { return kernel::TimeSpan{0}; }};
    ::mirelon::testing::FakeServiceLocator locator;
    ui::testing::FakeTexts texts;
    // Declared ahead of the tweens, routines and graph, which are constructed from it.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::RoutineHost routines{loop};
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    ::mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    ::mirelon::testing::RecordingRemote remote;
    PremiumAccountService premiumService{remote};
    ScreenUnlocks unlocks;
    ScreenTasks taskManager;
    ::mirelon::testing::FakeGameConstants constants;
    // Null until Start creates it; a second Start replaces it.
    std::unique_ptr<::mirelon::testing::FakeUserManager> users;
    // Declared after the members it is built from, so it is constructed after them and destroyed
    // before them.
    PremiumAccountManager manager{bus,
                                  premiumService,
                                  kernel::Later<tasks::ITaskManager>(taskManager),
                                  kernel::Later<server::IUnlockManager>(unlocks),
                                  &clock,
                                  &constants,
                                  kernel::Later<platform::RoutineHost>(routines)};
    kernel::MessageSender sender{this};
    std::vector<std::string> windows;
    std::shared_ptr<kernel::BaseWindowAction> lastAction;
    std::vector<std::string> popups;
    std::vector<std::shared_ptr<kernel::INotificationData>> popupData;
    // Declared last so the subscriptions are released first, before the lists their handlers write
    // to and before the bus.
    kernel::MessageSubscriptionToken navigations, popupRequests;
};

} // namespace mirelon::store::testing
