/*
 * Provides the set-up shared by the account window tests: fakes for the services, a fixed clock
 * and a navigator that knows three window templates loaded from the data folder. A test fills the
 * public fields of the fakes, calls Open() and then inspects the window it gets back or what the
 * fakes recorded. The fakes return their fields unchanged and do no work of their own, so data
 * must be in place before the window reads it.
 */
#pragma once

#include "kernel/seams/ILoca.h"
#include "kernel/values/DateUtils.h"
#include "server/account/AccountFakes.h"
#include "server/account/SystemLogManager.h"
#include "ui/account/AccountSeams.h"
#include "ui/testing/WindowRig.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::ui::testing {

// Texts from a table; a key without one comes back as itself.
struct TableLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        const auto found = texts.find(std::string(key));
        return found != texts.end() ? found->second : std::string(key);
    }
    std::map<std::string, std::string> texts;
};

// Starts with an empty list. The field is plain JSON, so a test can also store something that is
// not a list to exercise the failure path.
struct TipsUserManager : mirelon::testing::FakeUserManager {
    using FakeUserManager::FakeUserManager;
    const nlohmann::json& HelpTemplates() const override { return tips; }
    nlohmann::json tips = nlohmann::json::array();
};

// The log service as the window sees it: requests are noted, replies are given by the test.
struct FakeSystemLog : server::ISystemlogManager {
    const std::vector<server::SystemLogEntry>& Entries() const override { return entries; }
    void GetSystemlog(std::int64_t timestamp, std::int32_t count) override {
        // Just records the call and leaves entries alone; a test that wants a reply has to fill
        // entries itself.
        requests.push_back({timestamp, count});
    }
    void ClearSystemlog() override { entries.clear(); }

    std::vector<server::SystemLogEntry> entries;
    std::vector<std::pair<std::int64_t, std::int32_t>> requests;
};

struct FakeTasks : ITaskManager {
    std::vector<TaskTemplateInfo> TaskTemplates() const override { return templates; }
    std::vector<RedeemedTaskInfo> GetRedeemedTasks() const override { return redeemed; }
    std::vector<TaskTemplateInfo> templates;
    std::vector<RedeemedTaskInfo> redeemed;
};

struct FakeAchievements : IAchievementManager {
    std::int32_t FinishedAchievementLevelCount() const override { return finished; }
    std::int32_t finished = 0;
};

struct FakeHelpPopup : IHelpNotification {
    void Initialize(const std::string& tipId, bool animate, bool forceOpen) override {
        // Folds the flags into the text: ("x", true, false) becomes "x animated", and a bare id
        // means that both were false.
        opened.push_back(tipId + (animate ? " animated" : "") + (forceOpen ? " forced" : ""));
    }
    std::vector<std::string> opened;
};

// The navigator with the shipped account windows; the services a test fills are in the locator.
struct AccountWindowsRig : NavigatorRig {
    // A phone clock at 2026-12-28 12:00 UTC, two hours ahead locally.
    kernel::DateUtils dates{[] { return kernel::DateUtils::FromUnixTime(1798459200); },
                            [] { return std::chrono::hours(2); }};
    TableLoca loca;
    TipsUserManager users;
    FakeSystemLog log;
    FakeTasks tasks;
    FakeAchievements achievements;
    FakeHelpPopup helpPopup;

    AccountWindowsRig() {
        // Must come before the prefabs are registered below, since their paths are relative to
        // this folder.
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        // The locator receives plain pointers to members of this rig, which keeps ownership; all
        // are provided before a window can open.
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::ISystemlogManager>(&log);
        locator.Provide<kernel::DateUtils>(&dates);
        locator.Provide<ITaskManager>(&tasks);
        locator.Provide<IAchievementManager>(&achievements);
        locator.Provide<IHelpNotification>(&helpPopup);
        for (const char* window : {"StatisticsWindow", "SystemLogWindow", "HelpWindow"}) {
            navigator->AddWindowPrefab(std::string("Prefabs/UI/Windows/") + window);
        }
        LoadingScreenHidden();
    }

    // Shows the window through the bus, as the game does, and returns it typed. The scene keeps
    // ownership.
    template <class W> W& Open(const std::string& type) {
        bus.Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
        auto* window = dynamic_cast<W*>(Window(type));
        // Null covers both a window that never appeared and one of another class than W. Throwing
        // ends the test with the window's name instead of returning a reference to nothing.
        if (window == nullptr) {
            throw std::logic_error(type + " did not open");
        }
        return *window;
    }
};

} // namespace mirelon::ui::testing
