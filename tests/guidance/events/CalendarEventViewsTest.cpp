/*
 * Tests the calendar window, its door cells and its button from a click down to the queued server
 * command, with wallet, user, downloads and clock under the test's control. Opening the window
 * hands it a shared event; the cells take their state from the clock and the user's opened days,
 * and collecting either redeems a door or publishes a popup whose OnBuy makes the purchase. The
 * clock reads the rig's now field, which Advance does not change, so a test that needs a later
 * date sets now and then has the view look again. A second rig adds a texture cache and an asset
 * host for the picture borders.
 */
#include "guidance/events/CalendarEventViews.h"

#include "CdnHost.h"
#include "content/FakeDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "guidance/GuidanceServices.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/values/DateUtils.h"
#include "platform/scene/RectTransform.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Graphics.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatch.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPaymentRequest.h"
#include "ui/popups/SharedPopups.h"
#include "ui/testing/UiRig.h"
#include "ui/widgets/ToolTip.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

constexpr std::int64_t Day = 86400;
constexpr std::int64_t Now = 1'900'000'000;

// Premium only; the buy option of a missed door costs 15.
class Wallet : public server::IBalanceProvider, public server::IPaymentManager {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    // Counts the credit without adding it up, so a test can see that a reward was granted but not
    // how much.
    void UpdateBalance(const server::IBalanceChange&) override { ++credits; }
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // Compares against premium alone: 20 covers the 15 of a missed door, and the 5 that remain do
    // not cover a second one.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return premium >= price.Price() * amount ? server::PaymentFailure::None
                                                 : server::PaymentFailure::BalancePremium;
    }
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        premium -= price.Price() * amount;
        return price.Price() * amount;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        ++shortAlerts;
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

    // Answers to this one id only. For another id the result is nullopt, so asking under a wrong
    // name looks the same as having no offer.
    std::optional<server::VOPrice> GetBuyOption(const std::string& id) const override {
        if (id != "buy_calendar_event_reward_price" || !hasOption) {
            return std::nullopt;
        }
        return server::VOPrice(15, server::Currency::Premium);
    }
    void GetPaymentData() override {}
    // The request is given this wallet and executed on the spot, so the outcome of a purchase can
    // be checked as soon as OnBuy returns.
    void ExecuteRequest(server::IPaymentRequest& request) override {
        request.Balance(this);
        request.Execute();
    }
    server::VOPrice GetCompletionPrice(float, float, float, float) const override { return {}; }
    const server::VOPromoRewardTemplate* GetPromoReward(const std::string&) const override { return nullptr; }
    const server::VOPaymentReward* GetPaymentReward(const std::string&) const override { return nullptr; }
    std::shared_ptr<const server::VOPaymentEvent> PaymentEvent() const override { return nullptr; }

    server::Balance balance{0, 0, 0, 0, 0, 0};
    std::int64_t premium = 20;
    int credits = 0;
    int shortAlerts = 0;
    bool hasOption = true;
};

// OnBuy wants a notification to work with; this one lets it call Close without any effect.
class Popup : public kernel::INotification {
public:
    void Close() override {}
};

// Actions is a list, so the single action is wrapped with json::array, which leaves no doubt about
// how nlohmann reads the braces.
CalendarEventReward Door(std::int32_t day, json action) {
    CalendarEventReward reward;
    reward.Day = day;
    reward.Actions = json::array({std::move(action)});
    return reward;
}

// A calendar of 24 doors on its third day with door 1 opened, in the window's template of 31 cells.
struct CalendarRig : ui::testing::UiRig {
    // The lambda reads now at each call, so assigning to now moves the clock for code that asks it
    // afterwards. The second function gives a zero time span.
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    std::int64_t now = Now;
    Wallet wallet;
    mirelon::testing::FakeUserManager users{json{{"event_calendar_days", {1}}}};
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    std::shared_ptr<CalendarEvent> event = std::make_shared<CalendarEvent>();
    std::vector<kernel::ShowPopupMessage> popups;
    std::vector<kernel::MessageSubscriptionToken> tokens;

    CalendarRig() {
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        locator.Provide<kernel::DateUtils>(&clock);
        // One wallet is registered under both interfaces, so the price, the check of the funds and
        // the payment work on the same 20 premium.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        // Popups are only recorded. Nothing confirms them unless the test takes the data out and
        // calls OnBuy itself.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));
        event->Id = "advent_winter";
        // Day 3 began ten seconds ago.
        event->StartDate = kernel::EpochTime(Now - 2 * Day - 10);
        // The 24 doors get a full day each. The 7 days from here to RemoveDate are the time in
        // which the button counts down and missed doors can still be bought.
        event->EndDate = kernel::EpochTime(event->StartDate.ToLong() + 24 * Day);
        event->RemoveDate = kernel::EpochTime(event->StartDate.ToLong() + 31 * Day);
        for (std::int32_t day = 1; day <= 24; ++day) {
            event->Rewards.push_back(
                Door(day, {{"type", "GrantBalanceAction"}, {"currency", "default"}, {"amount", 100 * day}}));
        }
        // Rewards are indexed by day minus one, so index 1 is door 2 and index 4 is door 5. They
        // replace the default currency of 100 per day number to cover premium and boosters.
        event->Rewards[1] = Door(2, {{"type", "GrantBalanceAction"}, {"currency", "premium"}, {"amount", 5}});
        event->Rewards[4] =
            Door(5, {{"type", "AddBoosterAction"}, {"booster_id", "booster_ingame"}, {"amount", 2}});
    }

    // The action carrying the event is set before the window is activated, so the event is there
    // when the window is enabled. Each call makes a new window, which the picture test relies on.
    AdventCalendarEventWindow& Open() {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Windows/AdventCalendarEventWindow");
        EXPECT_NE(object, nullptr);
        auto* window = object->GetComponent<AdventCalendarEventWindow>();
        window->SetWindowAction(std::make_shared<CalendarEventWindowAction>(event));
        object->SetActive(true);
        return *window;
    }
    // Drains the queue as it reads, so an empty result means that nothing was sent since the last
    // call.
    json Sent() {
        json sent = json::array();
        for (const auto& entry : batches.LazyBatch().TakeQueued()) {
            sent.push_back(*entry.Data);
        }
        return sent;
    }
};

using testing::Cdn;

// The calendar with its pictures from an asset host the test answers.
struct CalendarPicturesRig : CalendarRig {
    // The order of the members matters: data is built from folder, and cache from data and
    // downloader.
    testing::CdnHost host{loop};
    mirelon::testing::FakeDownloader downloader;
    // The random number keeps runs apart, so pictures cached by another run are not found here and
    // the first window really has to download.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("mirelon-calendar-" + std::to_string(std::random_device{}()));
    platform::DataFolder data{folder};
    content::MirelonTextureCache cache{data, downloader, content::AssetHostPolicy({std::string(Cdn) + "/"}),
                                       [] { return std::int64_t{1700000000}; }};

    CalendarPicturesRig() {
        locator.Provide<content::MirelonTextureCache>(&cache);
        locator.Provide<ui::INewsHost>(&host);
    }
    // The overload with an error code does not throw, so a folder that cannot be removed leaves
    // the test result alone.
    ~CalendarPicturesRig() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Answers the open requests with one small picture. The loop goes by index and reads the size
    // anew each time, because a delivery may lead to further requests and make the list grow.
    void DeliverAll() {
        const std::string picture = content::EncodeToPng(platform::Texture("picture", 4, 4));
        for (std::size_t i = 0; i < downloader.requests.size(); ++i) {
            if (!downloader.requests[i].delivered) {
                downloader.Deliver(i, mirelon::testing::Reply(200, picture));
            }
        }
    }
};

bool SameBorder(const platform::SpriteBorder& a, const platform::SpriteBorder& b) {
    return a.Left == b.Left && a.Bottom == b.Bottom && a.Right == b.Right && a.Top == b.Top;
}

// Null counts as not active. An expectation of false therefore also holds for a widget the
// template lacks; only an expectation of true proves that it is there.
bool Active(const platform::SceneObject* object) {
    return object != nullptr && object->ActiveSelf();
}
bool Active(const platform::Image* image) {
    return image != nullptr && image->Owner().ActiveSelf();
}

// Each cell's state by its day and the opened days; doors with pictures of their own show them
// whatever their state, and cells past the last door stay hidden.
TEST(CalendarEventViewsTest, CellsShowOpenedShutAndMissedDoors) {
    CalendarRig rig;
    AdventCalendarEventWindow& window = rig.Open();
    const auto& cells = window.Cells();
    ASSERT_EQ(cells.size(), 31u);

    struct Case {
        std::size_t day;
        CalendarRewardStatus status;
        bool lock;
        const char* picture;
    };
    // Today is day 3 and only door 1 is opened. Door 2 lies behind and is locked, door 3 is
    // today's and still shut, doors 5 and 24 lie ahead. The empty picture of door 1 is not
    // compared, as the checks on the background apply to shut doors.
    const Case cases[] = {
        {1, CalendarRewardStatus::Opened, false, ""},
        {2, CalendarRewardStatus::Locked, true, "BG_Circles_advent_calendar_dunkel"},
        {3, CalendarRewardStatus::Closed, false, "BG_Circles_advent_calendar"},
        {5, CalendarRewardStatus::Closed, false, "BG_Circles_advent_calendar"},
        {24, CalendarRewardStatus::Closed, false, "advent_calendar_door_24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        const CalendarEventRewardViewModel& cell = *cells[c.day - 1];
        EXPECT_EQ(cell.Status(), c.status);
        EXPECT_EQ(Active(cell._lock), c.lock);
        EXPECT_EQ(Active(cell._checkMark), c.status == CalendarRewardStatus::Opened);
        EXPECT_EQ(Active(cell._closedContainer), c.status != CalendarRewardStatus::Opened);
        EXPECT_EQ(cell._dayText->Text(), std::to_string(c.day));
        if (c.status != CalendarRewardStatus::Opened) {
            EXPECT_EQ(cell.BackgroundName(), c.picture);
            EXPECT_EQ(cell._toolTip->_locaKeyTitle, std::to_string(c.day));
            EXPECT_EQ(cell._toolTip->_locaKeyText, "") << "a shut door tells only its day";
        }
    }
    // rfind at position 0 tests the beginning only: door 1 holds 100 times its day number, and the
    // name that follows the amount is left open.
    EXPECT_EQ(cells[0]->_toolTip->_locaKeyText.rfind("100 ", 0), 0u) << "an opened door names its reward";
    // Door 2 is still locked, yet its reward widgets are already filled in. A currency shows the
    // bare amount, a booster the amount with an x.
    EXPECT_TRUE(Active(cells[1]->_currencyImage));
    EXPECT_EQ(cells[1]->_currencyImage->Sprite(), "ammonit");
    EXPECT_EQ(cells[1]->_amountText->Text(), "5");
    EXPECT_TRUE(Active(cells[4]->_boosterImage));
    EXPECT_FALSE(Active(cells[4]->_currencyImage));
    EXPECT_EQ(cells[4]->_amountText->Text(), "2x");
    // Indexes 24 to 30 are the cells for days 25 to 31, which the template has but this calendar
    // does not fill.
    for (std::size_t i = 24; i < 31; ++i) {
        EXPECT_FALSE(cells[i]->Owner().ActiveSelf()) << "cell " << i + 1 << " has no door";
    }
}

// Today's door opens for free, a later one does nothing, a missed one is bought after its
// confirmation at the server's buy option, and nothing opens without the currency.
TEST(CalendarEventViewsTest, TodaysDoorOpensFreeAndAMissedOneIsBoughtAfterConfirming) {
    CalendarRig rig;
    AdventCalendarEventWindow& window = rig.Open();
    const auto& cells = window.Cells();

    cells[4]->OnCollectReward();
    EXPECT_TRUE(rig.Sent().empty()) << "day 5 is not open yet";
    EXPECT_TRUE(rig.popups.empty());

    // Today's door needs no popup: the command is queued, the wallet credited and the cell
    // switched within this call. The action has no parameters of its own, hence the empty object
    // in action_params.
    cells[2]->OnCollectReward();
    EXPECT_EQ(rig.Sent(),
              json::parse(R"([{"command_name":"redeemCalendarEventReward","event_id":"advent_winter",
                                          "day":3,"action_params":[{}]}])"));
    EXPECT_EQ(rig.wallet.credits, 1);
    EXPECT_EQ(cells[2]->Status(), CalendarRewardStatus::Opened);
    EXPECT_TRUE(Active(cells[2]->_checkMark));
    EXPECT_EQ(rig.users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(rig.sound.played, std::vector<std::string>{"correct_answer_2_ping"});
    cells[2]->OnCollectReward();
    EXPECT_TRUE(rig.Sent().empty()) << "an opened door opens once";

    // A missed door only publishes the popup. The purchase hangs on its data, so calling OnBuy
    // plays the part of the player's confirmation.
    cells[1]->OnCollectReward();
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_EQ(rig.popups[0].Type(), "ConfirmPremiumBuyNotification");
    auto data = std::dynamic_pointer_cast<ui::ConfirmPremiumBuyNotificationData>(rig.popups[0].Data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Priority, 90);
    EXPECT_TRUE(rig.Sent().empty()) << "nothing is bought before the confirmation";
    Popup popup;
    data->OnBuy(popup);
    const json sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "buyCalendarEventReward");
    EXPECT_EQ(sent[0]["day"], 2);
    EXPECT_EQ(sent[0]["price_payed"], 15);
    EXPECT_EQ(rig.wallet.premium, 5);
    EXPECT_EQ(cells[1]->Status(), CalendarRewardStatus::Opened);

    // Day 4 missed too, now that day 5 has begun; 5 premium do not pay 15.
    rig.now += 2 * Day;
    // Moving the clock does not touch cells already shown; the window has to work out their states
    // again. Four days and ten seconds after the start is day 5, so door 4 now counts as missed.
    window.WindowActionInit();
    ASSERT_EQ(cells[3]->Status(), CalendarRewardStatus::Locked);
    // The confirmation is shown even though only 5 premium are left. The funds stop the purchase
    // in OnBuy, which leaves the door locked and the queue empty.
    cells[3]->OnCollectReward();
    ASSERT_EQ(rig.popups.size(), 2u);
    std::dynamic_pointer_cast<ui::ConfirmPremiumBuyNotificationData>(rig.popups[1].Data())->OnBuy(popup);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(cells[3]->Status(), CalendarRewardStatus::Locked);
    // The days stand in the order they were opened, so door 2 comes after door 3.
    EXPECT_EQ(rig.users.User()->EventCalendarDays(), (std::vector<std::int32_t>{1, 3, 2}));
}

// The button counts doors until the end date and then down to the removal, and opens the window
// on its event.
TEST(CalendarEventViewsTest, TheButtonShowsTodaysDoorUntilTheEnd) {
    CalendarRig rig;
    std::vector<kernel::Navigate> requests;
    auto token =
        rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) { requests.push_back(m); });
    platform::SceneObject& object = rig.graph.CreateObject("CalendarButton");
    object.AddComponent<platform::RectTransform>();
    auto& button = object.AddComponent<CalendarEventButton>();
    platform::SceneObject& time = rig.graph.CreateObject("Time", &object);
    time.AddComponent<platform::RectTransform>();
    button._timeText = &time.AddComponent<platform::TextLabel>();
    button.Setup(rig.event, nullptr);
    EXPECT_EQ(button._timeText->Text(), "3");
    // Two seconds pass in the loop while now stays the same, so a button that had started a
    // countdown would show it here.
    rig.Advance(2.0f);
    EXPECT_EQ(button._timeText->Text(), "3") << "no countdown before the end";

    // One second past the end the text must change. The advance that follows gives the button time
    // to look at the clock; the exact wording of the countdown is not fixed.
    rig.now = rig.event->EndDate.ToLong() + 1;
    rig.Advance(1.1f);
    EXPECT_NE(button._timeText->Text(), "3") << "the countdown to the removal";
    EXPECT_TRUE(object.ActiveSelf());

    button.OpenEventWindow();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].WindowType, AdventCalendarEventWindow::Type);
    auto action = std::dynamic_pointer_cast<CalendarEventWindowAction>(requests[0].TypedWindowAction);
    ASSERT_NE(action, nullptr);
    // The window gets the very event the button was set up with, not a copy.
    EXPECT_EQ(action->CurrentEvent, rig.event);
}

// After the end no door opens for free; a window opened after the removal closes at once.
TEST(CalendarEventViewsTest, AfterTheEndEveryUnopenedDoorIsMissed) {
    CalendarRig rig;
    // 24 full days and ten seconds after the start is day 25, so even the last door lies behind
    // today. RemoveDate is still a week away, so the window stays usable.
    rig.now = rig.event->EndDate.ToLong() + 10;
    AdventCalendarEventWindow& window = rig.Open();
    EXPECT_EQ(window.Cells()[23]->Status(), CalendarRewardStatus::Locked);
    EXPECT_EQ(window._description->Text(), "advent_calendar_ended_description");
    window.Cells()[23]->OnCollectReward();
    EXPECT_EQ(rig.popups.size(), 1u) << "the last door is bought, not opened";
}

// A freshly downloaded picture is stretched whole; one the cache already holds keeps the frame's
// and the doors' edges (168 by 99) and the banderole's ends (242).
TEST(CalendarEventViewsTest, PicturesFromTheCacheKeepTheirBordersAndDownloadedOnesAreWhole) {
    CalendarPicturesRig rig;
    AdventCalendarEventWindow& first = rig.Open();
    ASSERT_FALSE(rig.downloader.requests.empty());
    rig.DeliverAll();
    // The textures are asserted first, because an image that never got its picture could have an
    // empty border as well.
    ASSERT_NE(first._frame->SpriteTexture(), nullptr);
    ASSERT_NE(first.Cells()[2]->_background->SpriteTexture(), nullptr);
    EXPECT_TRUE(first._frame->Border().Empty());
    EXPECT_TRUE(first._banderole->Border().Empty());
    EXPECT_TRUE(first.Cells()[2]->_background->Border().Empty());
    const std::size_t downloads = rig.downloader.requests.size();

    // This is a new window in the same rig, so it finds the cache filled by the first. The
    // unchanged number of requests shows that the borders below belong to cached pictures.
    AdventCalendarEventWindow& second = rig.Open();
    EXPECT_EQ(rig.downloader.requests.size(), downloads) << "every picture comes from the cache";
    EXPECT_TRUE(SameBorder(second._frame->Border(), {168, 99, 168, 99}));
    EXPECT_TRUE(SameBorder(second._banderole->Border(), {242, 0, 242, 0}));
    // The background gets no border even from the cache; it is not among the pictures that keep
    // their edges.
    EXPECT_TRUE(second._background->Border().Empty());
    EXPECT_TRUE(SameBorder(second.Cells()[2]->_background->Border(), {168, 99, 168, 99}));
    EXPECT_EQ(second._frame->PixelsPerUnit(), 100.0f);
    EXPECT_EQ(second._frame->Type(), platform::ImageType::Sliced) << "the template slices the frame";
}

} // namespace
} // namespace mirelon::guidance
