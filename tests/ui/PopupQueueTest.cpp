/*
 * Sends requests to the popup manager through PopupRig and checks which are dropped, which wait
 * and in what order the rest open. A request passes from Show into the waiting queue, or with a
 * Delay through the delayed queue first, while ForceOpen lays its popup over the open one without
 * waiting. Open() gives the topmost popup's short name or an empty string. Children() lists the
 * canvas in child order, with capitals for open views, small letters for closed views kept for
 * reuse and O for the overlay. Checks made without an Advance or Step before them cover what
 * happens within the call itself.
 */
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "server/account/BackendNotifications.h"
#include "support/LogCapture.h"
#include "ui/testing/PopupRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::PopupRig;
using Strings = std::vector<std::string>;

TEST(PopupQueue, DropsDuplicates) {
    struct Case {
        const char* name;
        std::function<void(PopupRig&)> act;
        const char* open;
        // Requests still waiting after act. The open popup is not counted, so 0 means that the
        // second request was dropped.
        std::size_t queued;
    };
    const Case cases[] = {
        {"same class and priority as the topmost",
         [](PopupRig& r) {
             r.Show("A", 5);
             r.Show("A", 5);
         },
         "A", 0},
        {"same class, other priority",
         [](PopupRig& r) {
             r.Show("A", 5);
             // Class and priority must both match for a drop: 6 against the open 5 is a new
             // request and waits.
             r.Show("A", 6);
         },
         "A", 1},
        {"class forbidden twice while it waits",
         [](PopupRig& r) {
             r.Show("A");
             r.Show("B", 0, {.DoublicatsOfTypeAllowed = false});
             // The priority differs from that of the waiting B, yet with the flag off the class
             // alone decides, so one B stays queued.
             r.Show("B", 1, {.DoublicatsOfTypeAllowed = false});
         },
         "A", 1},
        {"class forbidden twice while it is the first open",
         [](PopupRig& r) {
             r.Show("A");
             r.Show("A", 1, {.DoublicatsOfTypeAllowed = false});
         },
         "A", 0},
        {"the same data object waiting",
         [](PopupRig& r) {
             r.Show("A");
             // The topmost is A, so the rule on class and priority does not apply; sharing one
             // data object is what drops the second B.
             auto data = PopupRig::Data(3);
             r.Show("B", data);
             r.Show("B", data);
         },
         "A", 1},
        {"news are never duplicates",
         [](PopupRig& r) {
             // Makes a new object per call, so the rule on shared data cannot apply. Class and
             // priority are equal, which would drop the second request if it were not news.
             auto news = [] {
                 return std::make_shared<testing::NewsData>(
                     kernel::NotificationConfig("NewsNotification", {}));
             };
             r.Show("A", news());
             r.Show("A", news());
         },
         "A", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupRig rig;
        c.act(rig);
        EXPECT_EQ(rig.Open(), c.open);
        EXPECT_EQ(rig.manager->PopupQueue().size(), c.queued);
    }
}

TEST(PopupQueue, ShowsHighestPriorityFirstAndEqualsInArrival) {
    PopupRig rig;
    // A opens at once and holds the slot, so the four after it gather in the queue and are sorted
    // against each other instead of opening on arrival.
    rig.Show("A");
    rig.Show("B", -5);
    rig.Show("C", 7);
    rig.Show("D", -5);
    rig.Show("E", 7);
    rig.Take();
    Strings order;
    while (!rig.manager->ActivePopups().empty()) {
        rig.CloseTop();
        // Closing opens the next waiting popup within the call. After the last one nothing is
        // open, and without this check an empty name would end the list.
        if (!rig.manager->ActivePopups().empty()) {
            order.push_back(rig.Open());
        }
    }
    // Priority 7 gives C then E, and -5 gives B then D; within a pair the earlier request goes
    // first.
    EXPECT_EQ(order, (Strings{"C", "E", "B", "D"}));
}

TEST(PopupQueue, LowPrioritiesWaitWhileAnObjectIsMoved) {
    PopupRig rig;
    rig.input.StartInputMode(rig.moveMode);
    rig.Show("A", 89);
    rig.Show("B", 95);
    // 95 opens during the move mode although 89 came first, so the limit lies above 89 and no
    // higher than 95.
    EXPECT_EQ(rig.Open(), "B");
    rig.CloseTop();
    rig.Advance(0.2f);
    EXPECT_EQ(rig.Open(), "") << "89 waits while the move mode runs";
    // No frame runs between this and the next check, so the release comes from the mode change and
    // not from a later update.
    rig.input.StopInputMode(kernel::InputModeStop::Commit);
    EXPECT_EQ(rig.Open(), "A") << "the mode change releases it";
}

TEST(PopupQueue, LowestPrioritiesWaitWhileAWindowIsOpen) {
    PopupRig rig;
    rig.windows.open = true;
    rig.Show("A", -10);
    rig.Show("B", -20);
    rig.Advance(0.2f);
    EXPECT_EQ(rig.Open(), "");
    // -10 is held and -9 opens, which puts the limit exactly at -10.
    rig.Show("C", -9);
    EXPECT_EQ(rig.Open(), "C");
    rig.CloseTop();
    EXPECT_EQ(rig.Open(), "");
    // Clearing the flag tells the manager nothing; the Navigate message makes it look at the queue
    // again. A at -10 then goes before B at -20.
    rig.windows.open = false;
    rig.bus.Publish(kernel::Navigate(rig.sender, "AWindow", kernel::NavigateAction::Close));
    EXPECT_EQ(rig.Open(), "A");
}

// The login calendar shares the news' lowest priority but comes after the loading screen and
// after every news item, also one released after it was requested.
TEST(PopupQueue, TheLowestPopupsWaitForTheLoadingScreenAndTheNews) {
    struct Loading : kernel::ILoadingScreen {
        bool IsVisible() const override { return visible; }
        void ParkSwitchLoadingScreen() override {}
        void SessionReloadLoadingScreen() override {}
        bool visible = true;
    };
    struct News : server::IBackendNotificationManager {
        void SetNotificationFetched(const kernel::MongoId&) override {}
        void SetNotificationFetched(const kernel::MongoId&,
                                    const std::optional<std::map<std::string, nlohmann::json>>&) override {}
        void SetNotificationFetched(const kernel::MongoId&,
                                    const std::optional<std::map<std::string, nlohmann::json>>&,
                                    server::NotificationFetchedHandler) override {}
        void SetNotificationFetched_OnComplete(const kernel::MongoId&) override {}
        bool HasNewsToShow() const override { return pending > 0; }
        // News items not yet handed to the queue; above 0 they hold back the lowest priority.
        int pending = 1;
    };
    PopupRig rig;
    Loading loading;
    News news;
    rig.locator.Provide<kernel::ILoadingScreen>(&loading);
    rig.locator.Provide<server::IBackendNotificationManager>(&news);
    auto newsItem = [] {
        auto data = std::make_shared<testing::NewsData>(kernel::NotificationConfig("ANotification", {}));
        data->Priority = kernel::PopupPriority::PRIORITY_LOWEST;
        return data;
    };
    rig.Show("B", kernel::PopupPriority::PRIORITY_LOWEST);
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "") << "behind the loading screen";
    loading.visible = false;
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "") << "news still to come";
    news.pending = 0; // the last news item leaves the news manager and joins the queue
    // A joins after B with the same priority, yet opens first because it is news. Keep this call
    // directly after clearing pending: a frame in between could open B, which nothing else holds
    // back by then.
    rig.Show("A", newsItem());
    EXPECT_EQ(rig.Open(), "A");
    rig.CloseTop();
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "B");
}

TEST(PopupQueue, DelayedRequestsAllJoinInTheFrameTheirTimeEnds) {
    PopupRig rig;
    rig.Show("A", 0, {.Delay = 1.0f});
    rig.Show("B", 0, {.Delay = 1.0f});
    rig.Show("C", 0, {.Delay = 1.0f});
    rig.Advance(0.9f);
    EXPECT_EQ(rig.manager->DelayedQueue().size(), 3u);
    EXPECT_EQ(rig.Open(), "");
    // One frame of 0.2 s takes the time from 0.9 to 1.1 s, past the 1.0 s delay. The three
    // requests move to the waiting queue in it, and the first popup opens in the frame after.
    rig.loop.Step(0.2f);
    EXPECT_TRUE(rig.manager->DelayedQueue().empty());
    EXPECT_EQ(rig.manager->PopupQueue().size(), 3u);
    rig.loop.Step(0.05f);
    EXPECT_EQ(rig.Open(), "A");
    EXPECT_EQ(rig.manager->PopupQueue().size(), 2u);
}

TEST(PopupQueue, ErrorClosesWindowsAndEveryPopupAndSortsOnTop) {
    PopupRig rig;
    int windowCloses = 0;
    auto token = rig.bus.Subscribe<kernel::CloseCurrentWindowMessage>([&](const auto&) { ++windowCloses; });
    rig.Show("A");
    rig.Show("B", 0, {.ForceOpen = true});
    rig.Show("C");
    // With this there is one popup open, one forced over it, one queued and one delayed, so the
    // error has something to clear in each place.
    rig.Show("D", 0, {.Delay = 2.0f});
    ASSERT_EQ(rig.Children(), "A O B") << "the forced popup lies over the open one, which is the first child";
    rig.Show("Error", kernel::PopupPriority::PRIORITY_ERROR);
    rig.Advance(0.1f);
    EXPECT_EQ(windowCloses, 1);
    EXPECT_EQ(rig.Open(), "Error");
    // Every other popup view is gone, the first child (an open popup) included.
    EXPECT_EQ(rig.Children(), "O Error");
    EXPECT_TRUE(rig.manager->PopupQueue().empty());
    EXPECT_TRUE(rig.manager->DelayedQueue().empty());
    EXPECT_TRUE(rig.canvas.OverrideSorting());
    // The error is lifted to 101 with the overlay directly beneath at 100. Closing it gives the
    // overlay its own order, 5, back.
    EXPECT_EQ(rig.canvas.SortingOrder(), 101);
    EXPECT_TRUE(rig.overlayCanvas.OverrideSorting());
    EXPECT_EQ(rig.overlayCanvas.SortingOrder(), 100);
    rig.CloseTop();
    EXPECT_FALSE(rig.overlayCanvas.OverrideSorting());
    EXPECT_EQ(rig.overlayCanvas.SortingOrder(), 5);
}

TEST(PopupQueue, KeepsAtMostTheLimitOfClosedViewsOldestGoingFirst) {
    PopupRig rig;
    for (const char* type : {"A", "B", "C", "D", "E", "F", "G"}) {
        rig.Show(type);
        rig.CloseTop();
    }
    // Seven views were closed and five remain. A newly closed view goes to the front, so the two
    // oldest, a and b, were at the far end and were destroyed.
    EXPECT_EQ(rig.Children(), "g f e d c O");
}

TEST(PopupQueue, TrimmingNeverDestroysAnOpenPopup) {
    PopupRig rig;
    for (const char* type : {"A", "B", "C", "D", "E"}) {
        rig.Show(type);
        rig.CloseTop();
    }
    // Five closed views already fill the limit when F opens. Closing G and H pushes c, b and a
    // out, and F takes up one of the five kept places without being destroyed.
    rig.Show("F");
    for (const char* type : {"G", "H"}) {
        rig.Show(type, 0, {.ForceOpen = true});
        rig.CloseTop();
    }
    // F, open beneath the forced popups, has come within the range the trimming walks.
    EXPECT_EQ(rig.Children(), "h g e d F O");
    EXPECT_EQ(rig.Open(), "F");
}

TEST(PopupQueue, OverlayLiesBeneathTheTopmostAtTheEndOfTheFrame) {
    PopupRig rig;
    rig.Show("A");
    rig.CloseTop();
    rig.Show("B");
    EXPECT_EQ(rig.Children(), "a O B");
    rig.Show("C", 0, {.ForceOpen = true});
    // The overlay moves from beneath B to beneath C as soon as the forced popup opens, and the
    // frame that follows leaves it there.
    EXPECT_EQ(rig.Children(), "a B O C");
    rig.Advance(0.05f);
    EXPECT_EQ(rig.Children(), "a B O C");
    EXPECT_TRUE(rig.overlay.Enabled());
    EXPECT_TRUE(rig.overlayButton.Enabled());

    auto quiet = PopupRig::Data();
    quiet->ShowPopupOverlay = false;
    rig.Show("D", quiet, {.ForceOpen = true});
    rig.Advance(0.05f);
    EXPECT_FALSE(rig.overlay.Enabled());
    // B and C are still open and use the overlay, yet the answer is false: with this argument the
    // call goes by the topmost popup, D, which shows none.
    EXPECT_FALSE(rig.manager->IsAnyPopupActive(false));
    EXPECT_TRUE(rig.manager->IsAnyPopupActive(true));
}

TEST(PopupQueue, OverlayTapClosesOnlyWhatAllowsIt) {
    PopupRig rig;
    auto sticky = PopupRig::Data();
    sticky->AllowOverlayClose = false;
    rig.Show("A", sticky);
    rig.manager->OnOverlayCloseClicked();
    // Both ways of closing respect AllowOverlayClose, so A survives the tap and the call.
    rig.manager->CloseCurrentPopup();
    EXPECT_EQ(rig.Open(), "A");
    rig.Show("B", 0, {.ForceOpen = true});
    // The tap acts on the topmost popup alone: B closes, and A beneath it stays.
    rig.manager->OnOverlayCloseClicked();
    EXPECT_EQ(rig.Open(), "A");
}

TEST(PopupQueue, RefusesDataTheViewCannotShow) {
    PopupRig rig;
    mirelon::testing::LogCapture log;
    rig.Show("A", nullptr);
    EXPECT_TRUE(log.Contains("ANotification refused: it has no data"));
    rig.Show("Callback", PopupRig::Data());
    EXPECT_TRUE(log.Contains("CallbackNotification refused: it needs a close callback"));
    EXPECT_EQ(rig.Open(), "");
    // The queue goes on with the next request.
    auto fine = PopupRig::Data();
    fine->OnClose = [](kernel::INotification&) {};
    rig.Show("Callback", fine);
    EXPECT_EQ(rig.Open(), "Callback");
    // Forced because Callback is still open; otherwise the request would wait in the queue and its
    // prefab would not be looked up yet.
    rig.Show("Missing", PopupRig::Data(), {.ForceOpen = true});
    EXPECT_TRUE(log.Contains("No prefab found for notification MissingNotification"));
}

TEST(PopupQueue, DeInitialisationClearsEverything) {
    PopupRig rig;
    rig.Show("A");
    rig.Show("B");
    rig.Show("C", 0, {.Delay = 1.0f});
    // Finds an open, a waiting and a delayed popup at once. The overlay is the one child of the
    // canvas that survives.
    rig.bus.Publish(kernel::DeInitializeApplicationMessage(rig.sender));
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "");
    EXPECT_EQ(rig.Children(), "O");
    EXPECT_FALSE(rig.manager->IsAnyPopupInQueue());
    EXPECT_TRUE(rig.manager->DelayedQueue().empty());
}

TEST(PopupQueue, FlatParamsBecomeAMapByTheKeysText) {
    // Entries are read in pairs, key then value: title with Hi, 7 with true. The number 7 becomes
    // the text key "7", and the last entry, which has no value, is left out.
    const auto map =
        PopupManager::BuildDictionaryFromParams(nlohmann::json::array({"title", "Hi", 7, true, "odd"}));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("title"), "Hi");
    EXPECT_EQ(map.at("7"), true);
    // An object in place of the array gives an empty map, not an error.
    EXPECT_TRUE(PopupManager::BuildDictionaryFromParams(nlohmann::json::object()).empty());
}

} // namespace
} // namespace mirelon::ui
