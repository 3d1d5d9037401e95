/*
 * Runs the client against the local server, notes which news popups open and at what game time,
 * closes them through their own buttons and compares ids, spacing and the commands the server got.
 * A test calls StartRun first, because it fills the bus pointer and makes the subscriptions that
 * write hiddenAt, answers and opened. The test bodies then step the loop until those fields
 * change. TopView and Top find the popup to close, and FetchedEntries reads the result back from
 * the server's recorded calls.
 */
#include "app/GameClient.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/account/BackendNotifications.h"
#include "server/account/UserService.h"
#include "support/ClientFixture.h"
#include "ui/news/BackendNotificationManager.h"
#include "ui/news/NewsNotifications.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PopupMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

using json = nlohmann::json;

// The timing checks allow two of these, about 0.067 s, because an opening or a close falls on a
// frame and not on the exact moment the delay ends.
constexpr float Frame = 1.0f / 30.0f;

// The whole client against the local server and its fixture of notifications: news 181 to 183
// (one id twice), two adverts whose pictures the server's asset host serves, types 180 and 185.
class NewsIntegrationTest : public testing::ClientFixture {
protected:
    // The callbacks write to members of this fixture, so the subscriptions are dropped here, while
    // those members still exist and before the base class lets go of the client.
    ~NewsIntegrationTest() override {
        tokens.clear();
        answersSeen.Dispose();
    }

    // The bus and the services exist once StartClient has returned, so the subscriptions come
    // after it. What is published inside StartClient itself is not recorded.
    void StartRun() {
        StartClient({}, server.Url() + "cdn");
        bus = &Bus();
        answersSeen =
            client->Root().Services().GetService<server::UserService>()->OnGetNotificationsComplete.Subscribe(
                [this](const server::GetNotificationsResponse&) { ++answers; });
        tokens.push_back(bus->Subscribe<kernel::LoadingScreenHiddenMessage>(
            [this](const auto&) { hiddenAt = client->Loop().GameTime(); }));
        // The message carries the popup's type but no id here, so the id is read from the popup on
        // top at that moment. Other popup types are passed over and leave opened as it is.
        tokens.push_back(bus->Subscribe<ui::PopupOpenedMessage>([this](const ui::PopupOpenedMessage& m) {
            const auto top = Top();
            if (top != nullptr &&
                (m.PopupType == "NewsNotification" || m.PopupType == "FullscreenPopupNotification")) {
                opened.push_back({top->MongoId.ToString(), client->Loop().GameTime()});
            }
        }));
    }

    // The open server-notification popup on top, or null.
    ui::BaseNotification* TopView() const {
        // Null covers four cases: no manager, no active popup, an object that is gone, and an
        // object that is switched off. The last entry of ActivePopups counts as the top one.
        auto* popups = ui::PopupManager::Instance(client->Graph());
        if (popups == nullptr || popups->ActivePopups().empty()) {
            return nullptr;
        }
        auto* object = popups->ActivePopups().back().second.Get();
        return object != nullptr && object->ActiveSelf() ? object->GetComponent<ui::BaseNotification>()
                                                         : nullptr;
    }
    struct Shown {
        std::string id;
        double at;
    };
    // The view is borrowed from the scene. Use it at once and fetch a new one after a close.
    struct TopNews {
        ui::BaseNotification* view;
        kernel::MongoId MongoId;
    };
    // The id is read through the concrete class, hence one cast for each of the two kinds. A popup
    // of another kind gives null, as an empty screen does.
    std::unique_ptr<TopNews> Top() const {
        ui::BaseNotification* view = TopView();
        if (auto* news = dynamic_cast<ui::NewsNotification*>(view)) {
            return std::make_unique<TopNews>(TopNews{view, news->MongoId});
        }
        if (auto* advert = dynamic_cast<ui::FullscreenPopupNotification*>(view)) {
            return std::make_unique<TopNews>(TopNews{view, advert->MongoId});
        }
        return nullptr;
    }

    // Every "setNotificationFetched" entry the server received, in order.
    std::vector<json> FetchedEntries() {
        std::vector<json> entries;
        for (const auto& call : server.Rpc().Calls("commands", "executeBatch")) {
            for (json entry : call.params[0]) {
                // An entry may be a JSON object or a string holding JSON text. The text is parsed
                // first, since value() needs an object. The loop takes entries by value, so the
                // recorded call stays unchanged.
                if (entry.is_string()) {
                    entry = json::parse(entry.get<std::string>());
                }
                if (entry.value("command_name", "") == "setNotificationFetched") {
                    entries.push_back(entry);
                }
            }
        }
        return entries;
    }

    // The cast is to a reference, so a service of another class throws std::bad_cast instead of
    // giving null.
    ui::BackendNotificationManager& News() const {
        return dynamic_cast<ui::BackendNotificationManager&>(
            *client->Root().Services().GetService<server::IBackendNotificationManager>());
    }

    kernel::IMessageBus* bus = nullptr;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    kernel::MessageSender sender{this};
    platform::Subscription answersSeen;
    int answers = 0;
    // Below zero means the loading screen is still up; the waits test for zero or more.
    double hiddenAt = -1.0;
    std::vector<Shown> opened;
};

TEST_F(NewsIntegrationTest, EachNotificationShowsOnceInTurnAndEveryCloseMarksItFetched) {
    StartRun();
    ASSERT_TRUE(StepUntil([&] { return hiddenAt >= 0.0; })) << "the loading screen was not left";
    ASSERT_TRUE(StepUntil([&] { return !opened.empty(); })) << "no news popup after loading";
    EXPECT_NEAR(opened[0].at - hiddenAt, ui::BackendNotificationManager::FirstReleaseDelay, 2 * Frame);
    EXPECT_EQ(News().KnownIds().size(), 7u) << "every distinct id, types 180 and 185 included";

    // Closed by their close buttons, one after the other: the next comes 0.8 s after each close.
    for (std::size_t shown = 1; shown <= 5; ++shown) {
        // An exact count also catches two popups opening for one close.
        ASSERT_EQ(opened.size(), shown);
        auto top = Top();
        ASSERT_NE(top, nullptr);
        // The time is taken before the click, because the close may already be handled inside
        // Invoke.
        const double closedAt = client->Loop().GameTime();
        top->view->_closeButton->OnClick().Invoke();
        // After the fifth close nothing more is due: seven ids are known, but five popups are
        // expected.
        if (shown == 5) {
            break;
        }
        ASSERT_TRUE(StepUntil([&] { return opened.size() == shown + 1; })) << "after " << shown;
        EXPECT_NEAR(opened[shown].at - closedAt, ui::BackendNotificationManager::NextReleaseDelay, 2 * Frame);
    }
    std::vector<std::string> ids;
    for (const Shown& s : opened) {
        ids.push_back(s.id);
    }
    // The news in the server's order; the adverts once their pictures are in, in either order.
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3),
              (std::vector<std::string>{"5f00000000000000000000a1", "5f00000000000000000000a2",
                                        "5f00000000000000000000a3"}));
    EXPECT_EQ((std::set<std::string>(ids.begin() + 3, ids.end())),
              (std::set<std::string>{"5f00000000000000000000b1", "5f00000000000000000000b2"}));

    // The marks go with the next batch; a pause sends it.
    bus->Publish(kernel::GamePausedMessage(sender));
    // FetchedEntries gathers over all recorded batches, so the five marks may arrive in one batch
    // or in several.
    ASSERT_TRUE(StepUntil([&] { return FetchedEntries().size() == 5; }));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The comparison is exact: the marks must come in the order the popups were shown, and
        // param must be present as null, not left out.
        EXPECT_EQ(FetchedEntries()[i], (json{{"command_name", "setNotificationFetched"},
                                             {"notification_id", ids[i]},
                                             {"param", nullptr}}));
    }
    server.Rpc().WithState([](localserver::ServerState& state) {
        EXPECT_EQ(state.documents["notifications_fetched"].begin()->size(), 5u);
    });
}

TEST_F(NewsIntegrationTest, ASecondAnswerBeforeTheReleaseKeepsTheWaitingNews) {
    StartRun();
    // With the first answer in, a count of two can come from a later request only.
    ASSERT_TRUE(StepUntil([&] { return answers >= 1; })) << "no answer during the start";
    // The server answers again (as at each refresh of the park's simulation) with every id known.
    News().GetNotifications();
    bus->Publish(kernel::GamePausedMessage(sender));
    ASSERT_TRUE(StepUntil([&] { return answers >= 2; }));
    // The test proves something only if the second answer finds news still waiting. A screen
    // hidden at 10.0 s and an answer at 11.5 s give 1.5, which passes; an answer at 12.0 s does
    // not.
    const bool beforeRelease = hiddenAt < 0.0 || client->Loop().GameTime() - hiddenAt < 2.0;
    EXPECT_TRUE(beforeRelease) << "the second answer came after the first release";

    // Every news that waited is still shown, one after the other.
    for (std::size_t shown = 0; shown < 3; ++shown) {
        // shown counts from zero here, so the first pass waits for one opened popup and the last
        // for three.
        ASSERT_TRUE(StepUntil([&] { return opened.size() == shown + 1; })) << "after " << shown;
        auto top = Top();
        ASSERT_NE(top, nullptr);
        top->view->_closeButton->OnClick().Invoke();
    }
    EXPECT_EQ(opened[0].id, "5f00000000000000000000a1");
    EXPECT_EQ(opened[1].id, "5f00000000000000000000a2");
    EXPECT_EQ(opened[2].id, "5f00000000000000000000a3");
}

} // namespace
} // namespace mirelon::app
