/*
 * Takes the friend-helped popup from its template through the hearts bar, the chest and the yes
 * and home choices, and checks what comes out of it: buy commands, window navigations and park
 * switches. The friend manager and the booster manager behind the popup are the real ones, fed by
 * recorded answers and a fixed clock. Each popup is made by Show, which sets the wallet, answers
 * the friend list and then opens it. Purchases, sent commands and visits outlive a single Show, so
 * a test that shows twice clears what it compares.
 */
#include "social/friends/visit/FriendHelpedNotification.h"

#include "boosters/BoosterFixture.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendService.h"
#include "social/friends/FriendWindow.h"
#include "ui/UiViews.h"
#include "ui/widgets/ProgressBar.h"

#include <chrono>
#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;

constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";
// Epoch seconds, 17:46:40 UTC on the fixed day: far enough from midnight that kNow - 60 falls on
// the same date.
constexpr std::int64_t kNow = 1'900'000'000;

// An accepted friend; helped today when asked.
json Accepted(char id, bool helped = false) {
    json own = {{"user_id", Me}, {"State", 3}};
    if (helped) {
        // Help given to a friend is stamped on the player's own entry, not on the friend's.
        own["job_done_date"] = kNow - 60;
    }
    return {{"_id", std::string(24, id)},
            {"login", std::string(1, id)},
            {"relation",
             {{"_id", std::string("r") + id},
              {"Friends", {{{"user_id", std::string(24, id)}, {"State", 3}}, own}}}}};
}

// The popup from its template over the booster manager (friend chests), the friend manager and
// the wallet's hearts.
class FriendHelpedNotificationTest : public boosters::testing::BoosterFixture {
protected:
    FriendHelpedNotificationTest() {
        locator.Provide<IFriendManager>(&friends);
        locator.Provide<boosters::BoosterManager>(&manager);
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterFriendViews(graph.Components());
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        tokens.push_back(bus.Subscribe<server::SwitchToOtherUserParkMessage>(
            [this](const server::SwitchToOtherUserParkMessage& m) { visits.push_back(m.UserId()); }));
        // Going home is recorded in the same list as the visited user ids, so the size of visits
        // counts choices of either kind.
        tokens.push_back(bus.Subscribe<content::SwitchToOwnParkMessage>(
            [this](const content::SwitchToOwnParkMessage&) { visits.push_back("home"); }));
        Start();
    }

    // Shows the popup for b with the hearts and the friends given.
    FriendHelpedNotification& Show(std::int64_t hearts, const json& list) {
        // The fourth amount is the hearts.
        wallet.balance = server::Balance(0, 100, 0, hearts, 0, 0);
        // The request has to be out before Reply can answer it, and the list has to be held before
        // the popup opens, because the yes button depends on who is left to help.
        friends.GetFriends(16, 0);
        remote.Reply("getFriends", {{"data", list}});
        platform::SceneObject* root = graph.Instantiate("Prefabs/UI/Notifications/FriendHelpedNotification");
        EXPECT_NE(root, nullptr);
        root->SetActive(true);
        loop.Step(0.02f);
        auto* popup = root->GetComponent<FriendHelpedNotification>();
        // The helped friend is b in each showing and carries no relation; whether b was helped
        // today comes from the list passed in.
        VOFriend helped;
        helped.Id = kernel::MongoId(std::string(24, 'b'));
        helped.Login = "b";
        popup->SetData(std::make_shared<FriendHelpedNotificationData>(
            helped, kernel::NotificationConfig(FriendHelpedNotificationData::PopupType, {}), "title",
            "text"));
        popup->Open();
        return *popup;
    }

    std::vector<std::string> BuysOfFriendChests() const {
        std::vector<std::string> buys;
        for (const json& entry : Sent()) {
            // The filter looks at the command alone, so a purchase of some other template would
            // show up here and fail the comparison.
            if (entry.value("command_name", "") == "buyBooster") {
                buys.push_back(entry.value("template_id", ""));
            }
        }
        return buys;
    }

    // Members are built in declaration order: the clock and the service come before the manager
    // that takes them, and the loop before the graph.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    FriendService friendService{remote};
    FriendManager friends{friendService, bus, &clock};
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    std::vector<std::string> visits;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(FriendHelpedNotificationTest, TheBarAndTheChestFollowTheHearts) {
    struct Case {
        std::int64_t hearts;
        // The bar stops at its maximum of 10, so 25 hearts still expect 10.
        float bar;
        bool shines;
        std::vector<std::string> bought;
        bool opens;
    };
    // In turn: the chest bought at 10 hearts stays unopened, so later taps open it and buy none.
    for (const Case& c : {Case{9, 9, false, {}, false}, Case{10, 10, false, {"booster_friend"}, true},
                          Case{11, 10, true, {}, true}, Case{25, 10, true, {}, true}}) {
        SCOPED_TRACE(std::to_string(c.hearts) + " hearts");
        // Only the records are cleared between cases; the chest bought in the second case stays
        // with the booster manager, which the later cases rely on.
        batchService.sent.clear();
        navigations.clear();
        FriendHelpedNotification& popup = Show(c.hearts, json::array({Accepted('b'), Accepted('d')}));
        ASSERT_NE(popup._progressBar, nullptr);
        EXPECT_EQ(popup._progressBar->CurrentAmount(), c.bar);
        EXPECT_EQ(popup._progressBar->MaxAmount(), 10.0f);
        EXPECT_EQ(popup._shine->ActiveSelf(), c.shines);
        EXPECT_EQ(popup._sparkles->ActiveSelf(), c.shines);
        EXPECT_EQ(popup.ChestShaking(), c.shines);

        popup.OnOpenChestClicked();
        // The purchase waits in the batch manager until this update sends it; without it the list
        // of buys would be empty at 10 hearts too.
        batches.TimedUpdate(3.0f, false);
        EXPECT_EQ(BuysOfFriendChests(), c.bought);
        EXPECT_EQ(navigations,
                  c.opens ? std::vector<std::string>{"BoosterWindow"} : std::vector<std::string>{});
        EXPECT_FALSE(popup.IsOpen()) << "the chest closes the popup in every case";
    }
}

TEST_F(FriendHelpedNotificationTest, YesGoesOnceToAFriendStillWaitingAndIsHiddenWithoutOne) {
    // The one friend was just helped: nobody is left.
    FriendHelpedNotification& lonely = Show(3, json::array({Accepted('b', true)}));
    EXPECT_FALSE(lonely._yesButton->Owner().ActiveSelf()) << "fewer than two friends";
    // The handler is called directly although its button is hidden, which reaches the fallback for
    // an empty choice.
    lonely.OnYesClick();
    EXPECT_EQ(visits, (std::vector<std::string>{"home"})) << "with nobody left, yes goes home";

    visits.clear();
    FriendHelpedNotification& popup = Show(3, json::array({Accepted('b'), Accepted('d')}));
    EXPECT_TRUE(popup._yesButton->Owner().ActiveSelf());
    popup.OnYesClick();
    popup.OnYesClick();
    popup.OnHomeClick();
    ASSERT_EQ(visits.size(), 1u) << "one choice per showing";
    // A user id has 24 characters and "home" has 4, so the length proves that the first yes won
    // over the later home click, whichever friend was picked.
    EXPECT_EQ(visits[0].size(), 24u);
}

} // namespace
} // namespace mirelon::social
