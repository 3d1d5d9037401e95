#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "support/ClientFixture.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/Navigator.h"
#include "ui/windows/WindowMessages.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// Every popup and window class the running client registers, made from its template in data/ui.
class TemplatesIntegrationTest : public testing::ClientFixture {
protected:
    TemplatesIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        StartClient();
        token = Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; });
        EXPECT_TRUE(StepUntil([this] { return hidden && client->AllCoresInitialized(); }));
        for (const platform::ComponentRegistry::Entry& entry : client->Graph().Components().Entries()) {
            const std::unique_ptr<platform::Component> instance = entry.create();
            if (dynamic_cast<ui::BaseNotification*>(instance.get()) != nullptr) {
                popups.push_back(entry.name);
            } else if (dynamic_cast<ui::BaseWindow*>(instance.get()) != nullptr) {
                windows.push_back(entry.name);
            }
        }
    }

    // Each popup type loads from its template a view of its own class.
    template <class Types> void ExpectEachLoadsItsView(const Types& types) {
        ui::PopupManager* manager = ui::PopupManager::Instance(client->Graph());
        ASSERT_NE(manager, nullptr);
        for (const std::string& type : types) {
            SCOPED_TRACE(type);
            try {
                const ui::BaseNotification* view = manager->LoadPopup(type);
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(client->Graph().Components().ClassNameOf(*view), type);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    bool hidden = false;
    kernel::MessageSubscriptionToken token;
    std::vector<std::string> popups;
    std::vector<std::string> windows;
    kernel::MessageSender sender{this};
};

TEST_F(TemplatesIntegrationTest, EveryPopupClassLoadsFromItsTemplate) {
    ASSERT_GE(popups.size(), 10u); // the shared, news and photo popups at least
    ExpectEachLoadsItsView(popups);
}

// Every popup type the code names, as the texts "...Notification" in src/ and app/: a type is
// published by name, so one without a registered view or a template shows the player nothing.
// A view's operations are named alike (`PublishOperation("PinNotification", ...)`) and are left out.
std::set<std::string> PopupTypesTheCodeNames() {
    const std::set<std::string> others = {"ShowProductNotification"}; // a log line
    const std::filesystem::path root = std::filesystem::path(MIRELON_DATA_DIR).parent_path();
    const std::regex quoted("(PublishOperation\\(\\s*)?\"([A-Z][A-Za-z]*Notification)\"");
    std::set<std::string> types;
    for (const char* folder : {"src", "app"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            std::ifstream file(entry.path());
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
                if (!(*it)[1].matched && !others.contains((*it)[2].str())) {
                    types.insert((*it)[2].str());
                }
            }
        }
    }
    return types;
}

TEST_F(TemplatesIntegrationTest, EveryPopupTypeTheCodeNamesLoadsItsViewFromItsTemplate) {
    const std::set<std::string> types = PopupTypesTheCodeNames();
    ASSERT_GE(types.size(), 10u) << "the scan found the sources";
    ExpectEachLoadsItsView(types);
}

// A server in maintenance ends the game with its notice on screen, which the overlay does not close.
TEST_F(TemplatesIntegrationTest, TheServersMaintenanceAnswerShowsItsNotice) {
    ui::PopupManager* manager = ui::PopupManager::Instance(client->Graph());
    ASSERT_NE(manager, nullptr);
    Bus().Publish(kernel::TerminateGameMessage(sender, kernel::TerminateError::CriticalCommunicationFault,
                                               kernel::WebErrorInfo{-3, "down for an update"}));
    EXPECT_TRUE(StepUntil([&] { return manager->CheckIfPopupOfTypeIsOpen("MaintenanceNotification"); }));
    EXPECT_FALSE(manager->CheckIfPopupOfTypeIsOpen("ErrorNotification"));
}

TEST_F(TemplatesIntegrationTest, EveryWindowClassOpensThroughTheNavigator) {
    ASSERT_GE(windows.size(), 5u);
    ui::Navigator* navigator = ui::Navigator::Instance(client->Graph());
    ASSERT_NE(navigator, nullptr);
    std::vector<std::string> opened;
    const kernel::MessageSubscriptionToken openings = Bus().Subscribe<ui::WindowOpenedMessage>(
        [&](const ui::WindowOpenedMessage& m) { opened.push_back(m.WindowType()); });
    for (const std::string& type : windows) {
        SCOPED_TRACE(type);
        EXPECT_NO_THROW(navigator->GetWindowPrefab(type));
        Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
        if (type == "EmployeesExpiredWindow" || type == "LotteryWindow") {
            // No fixture contract has run out and the fixture's chest waits (the client fixture
            // holds the news back): with nothing to show either closes itself once opened.
            EXPECT_TRUE(StepUntil([&] { return std::count(opened.begin(), opened.end(), type) > 0; }));
            EXPECT_TRUE(StepUntil([&] { return !navigator->IsWindowOpen(type); }));
            continue;
        }
        EXPECT_TRUE(StepUntil([&] { return navigator->IsWindowOpen(type); }));
        EXPECT_EQ(navigator->CurrentBaseWindowType(), type);
    }
}

TEST_F(TemplatesIntegrationTest, ATemplateNamingAnUnknownComponentFailsWithTheTemplatesName) {
    try {
        client->Graph().AddTemplate("Prefabs/UI/Broken", R"({"components": [{"class": "NoSuchComponent"}]})");
        FAIL() << "the template loaded";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Prefabs/UI/Broken"), std::string::npos) << what;
        EXPECT_NE(what.find("NoSuchComponent"), std::string::npos) << what;
    }
}

} // namespace
} // namespace mirelon::app
