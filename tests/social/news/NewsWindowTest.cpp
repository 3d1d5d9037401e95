/*
 * Opens the news window from its real template and checks that its pages follow the services
 * behind it. The fixture registers the services and view types first, then each test sets the
 * doubles' values, opens the window and reads its page list. Changes reach the window through bus
 * messages, a direct refresh or a button on a page, and the page list is compared as text. Page
 * views are also filled by hand with SetData, to reach pages that the first view does not show on
 * opening.
 */
#include "social/news/NewsWindow.h"

#include "../friends/FakeFriendManager.h"
#include "boosters/BoosterFixture.h"
#include "features/staff/StaffMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/ILotteryManager.h"
#include "server/wallet/Balance.h"
#include "social/friends/FriendWindow.h"
#include "social/news/NewsViews.h"
#include "ui/UiViews.h"

#include <chrono>
#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

// With seconds left at 0 the next chest is due, so setting building to true is enough to raise the
// chest page.
struct Chests : server::ILotteryManager {
    bool HasChestBuilding() const override { return building; }
    std::int64_t GetRemainingSecondsToNextChest() const override { return seconds; }
    bool building = false;
    std::int64_t seconds = 0;
};

struct Staff : server::IEmployeeManager {
    std::int32_t GetXpByEmployeeType(server::EmployeeType type, bool team, bool) override {
        // Just the Zookeeper team has XP, so a positive value yields one staff page and 0 yields
        // none.
        return type == server::EmployeeType::Zookeeper && team ? xp : 0;
    }
    std::int32_t GetEmployeeCount() const override { return 0; }
    std::int32_t xp = 0;
};

// The news window from its template over the real booster manager and doubles of the rest.
class NewsWindowTest : public boosters::testing::BoosterFixture {
protected:
    // Services and component types must be registered before Open builds the window, because the
    // template's components are created from these registrations.
    NewsWindowTest() {
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<boosters::BoosterManager>(&manager);
        locator.Provide<server::IBoosterManager>(&manager);
        locator.Provide<IFriendManager>(&friends);
        locator.Provide<server::ILotteryManager>(&chests);
        locator.Provide<server::IEmployeeManager>(&staff);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterFriendViews(graph.Components());
        RegisterNewsViews(graph.Components());
        Start();
    }

    NewsWindow& Open() {
        root = graph.Instantiate("Prefabs/UI/Windows/NewsWindow");
        EXPECT_NE(root, nullptr);
        root->SetActive(true);
        // Five frames run after activation, so the window has had time to build its pages before a
        // test reads them.
        Step(0.1f);
        return *root->GetComponent<NewsWindow>();
    }
    void Step(float seconds) {
        // Time runs in frames of 0.02 s, 50 to a second: 0.3 s is 15 frames. Rounding keeps a
        // float product just under a whole number from losing a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 50.0f)); i < n; ++i) {
            loop.Step(0.02f);
        }
    }
    std::string Pages(const NewsWindow& window) const {
        std::string shown;
        for (const VONews& page : window.Pages()) {
            shown += (shown.empty() ? "" : " ") + NewsTypeName(page.Type);
        }
        return shown;
    }
    // The page view showing the list's first entry.
    NewsViewModel* FirstPage() const {
        for (NewsViewModel* page : root->GetComponentsInChildren<NewsViewModel>()) {
            // Inactive views and views without a page are passed over, since the template can hold
            // views that show nothing.
            if (page->Owner().ActiveInHierarchy() && page->ActualNewsType() != NewsType::None) {
                return page;
            }
        }
        return nullptr;
    }

    // The loop is declared first because the tween manager and the scene graph are built on it and
    // must be destroyed before it.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    // The clock stands still at a fixed moment with no offset, so nothing here depends on when the
    // tests run.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'900'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    testing::FakeFriendManager friends{clock};
    Chests chests;
    Staff staff;
    platform::SceneObject* root = nullptr;
    kernel::MessageSender sender{this};
};

TEST_F(NewsWindowTest, PagesFollowTheServicesOnEveryTriggerWhileShown) {
    chests.building = true;
    staff.xp = 40;
    NewsWindow& window = Open();
    EXPECT_EQ(Pages(window), "greeting chest staff");
    NewsViewModel* first = FirstPage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ActualNewsType(), NewsType::Dialog);
    EXPECT_TRUE(first->_dialog->Owner().ActiveSelf());
    EXPECT_FALSE(first->_lottery->Owner().ActiveSelf());
    EXPECT_FALSE(first->_backgroundImage->Enabled()) << "the greeting shows without the page background";
    // Reusing the same view for another page must hide the greeting and bring the background back,
    // not just show the staff part.
    first->SetData(VONews{NewsType::Employee, &window, server::EmployeeType::Zookeeper, true, {}});
    EXPECT_TRUE(first->_employee->Owner().ActiveSelf());
    EXPECT_FALSE(first->_dialog->Owner().ActiveSelf());
    EXPECT_TRUE(first->_backgroundImage->Enabled());

    staff.xp = 0;
    // The message alone brings the rebuild; with no XP left the staff page drops out.
    bus.Publish(features::EmployeesChangedMessage(sender));
    EXPECT_EQ(Pages(window), "greeting chest");

    root->SetActive(false);
    staff.xp = 10;
    // There is XP again, so a refresh that ignored the inactive state would bring the staff page
    // back.
    window.RefreshWindow();
    EXPECT_EQ(Pages(window), "greeting chest") << "an inactive window changes nothing";
}

TEST_F(NewsWindowTest, FriendChestsPopInAndTenHeartsBuyTheChestThatOpens) {
    friends.points = 10;
    wallet.balance = server::Balance(0, 0, 0, 10, 0, 0);
    // The balance and the funds are set to the same 10 hearts: the test reads the payment from
    // funds, while the balance is a separate value of the wallet double.
    wallet.funds = 10;
    NewsWindow& window = Open();
    EXPECT_EQ(Pages(window), "greeting friends");
    NewsViewModel* page = FirstPage();
    ASSERT_NE(page, nullptr);
    // The first view holds the greeting, so the friends page, entry 1 of the list, is put into it
    // directly.
    page->SetData(window.Pages()[1]);
    auto* view = dynamic_cast<NewsFriendsViewModel*>(page->_friends);
    ASSERT_NE(view, nullptr);
    platform::SceneObject& chest = view->_collectChestButton->Owner();
    EXPECT_TRUE(chest.ActiveSelf());
    EXPECT_FALSE(view->_collectGiftButton->Owner().ActiveSelf()) << "no gift held";
    // The chest button starts at size 0 and reaches full size within the next 0.3 s. Its active
    // state therefore does not tell whether it is visible yet.
    EXPECT_EQ(chest.LocalScale().x, 0.0f);
    Step(0.3f);
    EXPECT_FLOAT_EQ(chest.LocalScale().x, 1.0f);
    EXPECT_EQ(view->_collectChestAmountText->Text(), "1");
    EXPECT_EQ(view->_friendsAmountText->Text(), "0/16");

    view->_collectChestButton->OnClick().Invoke();
    EXPECT_EQ(wallet.funds, 0) << "ten hearts buy the chest";
    // The click buys a chest and also leads on to the booster window, so payment, stock and
    // navigation are all checked.
    ASSERT_EQ(manager.GetAvailableFriendBoosters().size(), 1u);
    ASSERT_FALSE(navigations.empty());
    EXPECT_EQ(navigations.back(), "BoosterWindow");
}

TEST_F(NewsWindowTest, ShowingTheGiftsHandsThemAllOverAndRebuildsThePages) {
    ReceivedFriendGifts gift;
    gift.InviteId = kernel::MongoId(std::string(24, 'c'));
    // The same gift is listed twice, since the amount shown counts entries: 2.
    friends.receivedGifts = {gift, gift};
    NewsWindow& window = Open();
    EXPECT_EQ(Pages(window), "greeting friends");
    NewsViewModel* page = FirstPage();
    ASSERT_NE(page, nullptr);
    page->SetData(window.Pages()[1]);
    auto* view = dynamic_cast<NewsFriendsViewModel*>(page->_friends);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->_collectChestButton->Owner().ActiveSelf()) << "no chest to open";
    EXPECT_EQ(view->_collectGiftAmountText->Text(), "2");
    view->_collectGiftButton->OnClick().Invoke();
    // One recorded call hands over both gifts.
    EXPECT_EQ(friends.shownGifts, std::vector<std::string>{""});
    // With no gifts left, the friends page has lost its reason and goes at once, without reopening
    // the window.
    EXPECT_EQ(Pages(window), "greeting");
}

} // namespace
} // namespace mirelon::social
