/*
 * Starts the client against the local server, brings it into a state that requests a popup, and
 * checks the real view that opens: its texts, its buttons and what a click does. Server documents
 * are changed before StartClient, so that the start already meets them. From then on the tests
 * step the loop until OpenPopup or a service reports the awaited state, because replies and popups
 * arrive over later frames. Clicks that lead to the browser are read back from the captured log.
 */
#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductSourcePopups.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/land/VisualParkExtensionSpawningDone.h"
#include "server/wallet/IPaymentManager.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "tasks/actions/ActionReader.h"
#include "ui/loading/LoadingScreen.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PopupMessages.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace mirelon::app {
namespace {

// The whole client against the local server: the popups the game requests open real views.
class PopupIntegrationTest : public testing::ClientFixture {
protected:
    // Set in the constructor, so the limit holds before a test body starts the client or waits for
    // anything.
    PopupIntegrationTest() { pace.limit = std::chrono::seconds(15); }

    // Looks at the last active popup and no other: the wanted type under a different popup gives
    // null, and so does one whose object is gone or switched off. A test can therefore wait for
    // non-null to see a popup open and for null to see it go.
    ui::BaseNotification* OpenPopup(const std::string& type) {
        auto* manager = ui::PopupManager::Instance(client->Graph());
        if (manager == nullptr || manager->ActivePopups().empty() ||
            manager->ActivePopups().back().first != type) {
            return nullptr;
        }
        auto* object = manager->ActivePopups().back().second.Get();
        return object != nullptr && object->ActiveSelf() ? object->GetComponent<ui::BaseNotification>()
                                                         : nullptr;
    }
};

TEST_F(PopupIntegrationTest, ATooOldClientSeesTheVersionPopupWhoseButtonOpensTheStore) {
    // The minimum is raised before the start, since the refusal has to meet the client's login.
    server.Rpc().WithState(
        [](localserver::ServerState& s) { s.documents["server"]["min_client_version"] = "999.0"; });
    testing::LogCapture log;
    StartClient();
    ASSERT_TRUE(StepUntil([&] { return OpenPopup("ErrorNotification") != nullptr; }));
    ui::BaseNotification& popup = *OpenPopup("ErrorNotification");
    // The texts come with the server's refusal (data/localserver/login_texts.json).
    EXPECT_EQ(popup.Owner().FindChild("Window/Title")->GetComponent<platform::TextLabel>()->Text(),
              "Update required");
    EXPECT_EQ(popup.Owner().FindChild("Window/Message")->GetComponent<platform::TextLabel>()->Text(),
              "Please update the game.");
    platform::SceneObject& row = *popup.Owner().FindChild("Window/Buttons");
    ASSERT_EQ(row.ChildCount(), 1u);
    auto* button = row.Child(0)->GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    // Shows that the line checked below comes from the click and not from the popup's opening.
    EXPECT_FALSE(log.Contains("[Browser] open"));
    button->OnClick().Invoke();
    // The second click follows with no frame in between, so the button has to refuse it by itself
    // and cannot rely on the popup being gone by then.
    button->OnClick().Invoke();
    EXPECT_TRUE(log.Contains("[Browser] open market://details?id=com.corvane.mirelongame"));
    // Contains would be content with two openings, so the matching entries are counted.
    std::size_t opened = 0;
    for (const auto& entry : log.entries) {
        opened += entry.text.find("[Browser] open") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(opened, 1u) << "the button acts once";
}

TEST_F(PopupIntegrationTest, TheLoadingScreenCountsTheStartAndTheHeadlessClientLeavesItWhenReady) {
    StartClient();
    ui::LoadingScreen* screen = ui::LoadingScreen::Instance(client->Graph());
    ASSERT_NE(screen, nullptr);
    kernel::IMessageBus& bus = *client->Root().Services().GetService<kernel::IMessageBus>();
    int hidden = 0;
    int signsPlaced = 0;
    // Subscribing after StartClient is early enough, because the loading screen is left during the
    // frames that StepUntil plays below.
    auto token = bus.Subscribe<kernel::LoadingScreenHiddenMessage>([&](const auto&) { ++hidden; });
    auto signs =
        bus.Subscribe<presentation::VisualParkExtensionSpawningDone>([&](const auto&) { ++signsPlaced; });
    ASSERT_TRUE(StepUntil([&] { return client->AllCoresInitialized(); }));
    // Initialized cores do not end the loading by themselves: the screen must still be up here,
    // with milestones left to count.
    EXPECT_TRUE(client->Root().IsLoadingsScreenActive());
    EXPECT_EQ(hidden, 0);

    // The last milestones: the first simulation answer and the park's extension signs.
    ASSERT_TRUE(StepUntil([&] { return hidden == 1; }))
        << screen->AlreadyInitialized() << " of " << screen->ToInitialize() << ", signs placed "
        << signsPlaced;
    EXPECT_EQ(signsPlaced, 1) << "the sign spawner announces its signs once per park";
    // The screen's own count, its visibility and the root's flag are checked together, as they
    // must agree once the hidden message is out.
    EXPECT_EQ(screen->AlreadyInitialized(), screen->ToInitialize());
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_FALSE(client->Root().IsLoadingsScreenActive());
}

TEST_F(PopupIntegrationTest, AnErrorPopupShowsTheServersReportHashAndOpensAnEncodedBugReport) {
    // The name holds a space and the characters that have a meaning in a web address. Unencoded,
    // its tail would read as a further parameter, level=99.
    server.Rpc().WithState(
        [](localserver::ServerState& s) { s.documents["player"]["username"] = "Anna & Bo?level=99"; });
    testing::LogCapture log;
    StartClient({{"app.version", "2.1.0"}});
    ASSERT_TRUE(StepUntil([&] { return client->AllCoresInitialized(); }));
    client->Root().Services().GetService<kernel::ErrorLogger>()->LogError(platform::LogType::Error, "boom",
                                                                          "");
    // The popup can be open before the server's hash has reached it, so the wait asks for a hash
    // that is not empty and not just for the popup.
    ASSERT_TRUE(StepUntil([&] {
        ui::BaseNotification* popup = OpenPopup("ErrorNotification");
        return popup != nullptr && !dynamic_cast<ui::ErrorNotification&>(*popup).Hash().empty();
    }));
    auto& popup = dynamic_cast<ui::ErrorNotification&>(*OpenPopup("ErrorNotification"));
    std::string hash;
    // The hash is copied out of the newest report, since the server's state is handed to the
    // callback alone.
    server.Rpc().WithState([&](localserver::ServerState& s) {
        hash = s.documents["error_reports"].back()["hash"].get<std::string>();
    });
    EXPECT_EQ(popup.Hash(), hash);
    // The closing color tag right after the hash shows that nothing else was appended to it within
    // the colored text.
    EXPECT_NE(popup.Owner()
                  .FindChild("Window/Message")
                  ->GetComponent<platform::TextLabel>()
                  ->Text()
                  .find("ERROR: " + hash + "</color>"),
              std::string::npos);

    platform::SceneObject& row = *popup.Owner().FindChild("Window/Buttons");
    ASSERT_EQ(row.ChildCount(), 2u) << "reload and report";
    row.Child(1)->GetComponent<platform::Button>()->OnClick().Invoke();
    // The colon between code and hash is expected as %3A, so the two travel as one parameter
    // value.
    const std::string prefix = "[Browser] open https://support.mirelon.example/en/index.php?game=mirelon"
                               "&additionaldata=code%3A" +
                               hash + "&user=";
    // rfind with position 0 matches at the start of the text only, which makes this a prefix test.
    const auto opened =
        std::find_if(log.entries.begin(), log.entries.end(),
                     [&](const platform::LogEntry& e) { return e.text.rfind(prefix, 0) == 0; });
    ASSERT_NE(opened, log.entries.end());
    // The space becomes %20, the ampersand %26, the question mark %3F and the equals sign %3D, so
    // the whole name stays inside the username parameter.
    EXPECT_NE(opened->text.find("&username=Anna%20%26%20Bo%3Flevel%3D99&userlevel="), std::string::npos)
        << opened->text;
    // The version is the one given to StartClient above. It has to be the last parameter, with
    // nothing after it.
    EXPECT_TRUE(opened->text.ends_with("&clientversion=2.1.0")) << opened->text;
    // Comparing addresses shows that the same popup is still on top, not a new one of the same
    // type.
    EXPECT_EQ(OpenPopup("ErrorNotification"), &popup) << "the report button does not close the popup";
}

// A product's source popup opens its own view from its template: the texts, the product's name
// and one button that closes it.
TEST_F(PopupIntegrationTest, AProductsSourcePopupOpensWithTheProductsNameAndCloses) {
    StartClient();
    kernel::ServiceManager& services = client->Root().Services();
    // The service is registered under its interface, while FindProduct is called on the concrete
    // manager.
    auto* products = dynamic_cast<features::ProductManager*>(services.GetService<server::IProductManager>());
    ASSERT_NE(products, nullptr);
    // The products come in during the frames after the start. The wait also makes the dereference
    // in the call below valid.
    ASSERT_TRUE(StepUntil([&] { return products->FindProduct("product_animal_trex") != nullptr; }));
    auto* popups = services.GetService<features::ProductSourcePopups>();
    ASSERT_NE(popups, nullptr);
    popups->ShowLevelToLowNotification(12, *products->FindProduct("product_animal_trex"));
    ASSERT_TRUE(StepUntil([&] { return OpenPopup("DinoInfoNotification") != nullptr; }));
    ui::BaseNotification& popup = *OpenPopup("DinoInfoNotification");
    // The helper expects the path and its label to exist; a renamed child in the template ends in
    // a null dereference, not in a failed check.
    const auto text = [&](const char* path) {
        return popup.Owner().FindChild(path)->GetComponent<platform::TextLabel>()->Text();
    };
    EXPECT_FALSE(text("Window/Title").empty());
    EXPECT_NE(text("Window/Title"), "Notice") << "the popup's own title replaced the template's";
    EXPECT_FALSE(text("Window/Name").empty());
    platform::SceneObject& row = *popup.Owner().FindChild("Window/Buttons");
    ASSERT_EQ(row.ChildCount(), 1u);
    row.Child(0)->GetComponent<platform::Button>()->OnClick().Invoke();
    // The close may take some frames, so the test waits for the popup to be gone instead of
    // checking straight after the click.
    EXPECT_TRUE(StepUntil([&] { return OpenPopup("DinoInfoNotification") == nullptr; }));
}

// A referral reward paid by a task action opens its popup, which lists the reward's grants
// (data/localserver/promo_rewards.json: 500 coins).
TEST_F(PopupIntegrationTest, AReferralRewardOpensItsPopupWithTheRewardsGrants) {
    ASSERT_TRUE(StartClientForTaps());
    kernel::ServiceManager& services = client->Root().Services();
    auto* wallet = services.GetService<server::IPaymentManager>();
    ASSERT_NE(wallet, nullptr);
    // The action names its reward by id, so the reward must be known to the wallet before the
    // action runs.
    ASSERT_TRUE(StepUntil([&] { return wallet->GetPromoReward("referral_referrer") != nullptr; }));
    std::vector<std::string> opened;
    // Declared after opened, so the subscription ends before the list its callback writes to. The
    // list also goes into the failure text, to show what opened instead.
    const auto openings = Bus().Subscribe<ui::PopupOpenedMessage>(
        [&](const ui::PopupOpenedMessage& m) { opened.push_back(m.PopupType); });
    testing::LogCapture log;

    // The action is built from JSON by its type name, so the reader is tested along with the
    // action.
    auto action =
        tasks::ReadAction({{"type", "GrantReferrerRewardAction"}, {"promo_reward_id", "referral_referrer"}});
    ASSERT_NE(action, nullptr);
    server::GlobalActionParams params;
    action->Execute(params);
    ASSERT_TRUE(StepUntil([&] { return OpenPopup("PromoReferrerRewardNotification") != nullptr; }))
        << ::testing::PrintToString(opened);
    // OpenPopup sees the top popup alone; counting the messages also catches a second one opened
    // underneath.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "PromoReferrerRewardNotification"), 1);
    EXPECT_FALSE(log.Contains("No prefab found for notification PromoReferrerRewardNotification"));
    EXPECT_FALSE(log.Contains("PromoReferrerRewardNotification refused"));

    std::vector<server::ActionType> shown;
    for (const auto* cell : OpenPopup("PromoReferrerRewardNotification")
                                ->Owner()
                                .GetComponentsInChildren<ui::ActionViewModel>()) {
        // Cells without an action are passed over, so spare cells in the view do not count as
        // grants.
        if (cell->Action() != nullptr) {
            shown.push_back(cell->Action()->Type());
            EXPECT_EQ(cell->_actionAmount->Text(), "500");
        }
    }
    // Equality with a list of one demands exactly one filled cell, so a grant shown twice fails
    // too.
    EXPECT_EQ(shown, std::vector<server::ActionType>{server::ActionType::GrantBalance});
}

} // namespace
} // namespace mirelon::app
