#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/account/IUserManager.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/settings/SettingsViews.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::app {
namespace {

// The help and legal links of the game information tab come from the server; they open only
// through the scene root's link rules, which hand web addresses to the browser.
class SettingsLinksIntegrationTest : public testing::ClientFixture {
protected:
    SettingsLinksIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["notifications"] = nlohmann::json::array();
            // Nor the login calendar's reward of the day, whose popup would be in the way as well.
            state.documents["player"]["calendar"]["reward_collectible"] = false;
            state.documents["important_links"] = nlohmann::json::array(
                {"javascript:alert(document.cookie)//support", "https://legal.example.org/imprint"});
        });
        StartClient();
        EXPECT_TRUE(StepUntil([this] {
            const auto* users = client->Root().Services().GetService<server::IUserManager>();
            return client->AllCoresInitialized() && users != nullptr &&
                   users->ImprintLink() == "https://legal.example.org/imprint";
        }));
    }
};

TEST_F(SettingsLinksIntegrationTest, AServerLinkThatIsNoWebAddressIsRefusedAndAWebAddressOpens) {
    kernel::MessageSender sender{this};
    Bus().Publish(kernel::Navigate(sender, "SettingsMenuWindow", kernel::NavigateAction::Show, {}));
    ui::GameInfoView* view = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        platform::SceneObject* tab =
            client->Graph().Find("UIRoot/Windows/SettingsMenuWindow/Content/GameInfo", true);
        view = tab != nullptr ? tab->GetComponent<ui::GameInfoView>() : nullptr;
        return view != nullptr && tab->ActiveInHierarchy();
    }));

    testing::LogCapture log;
    view->OnClickSupport();
    EXPECT_TRUE(log.Contains("Invalid link!")) << log.Text();
    EXPECT_FALSE(log.Contains("[Browser] open")) << log.Text();

    view->OnClickImprint();
    EXPECT_TRUE(log.Contains("[Browser] open https://legal.example.org/imprint")) << log.Text();
}

} // namespace
} // namespace mirelon::app
