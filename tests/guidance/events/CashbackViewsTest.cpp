/*
 * Checks the cashback window and the cashback button against a real event manager, with users,
 * statistics and constants faked. A rig on top of the UI rig builds one running event, hands the
 * services to the locator and records the effects published on the bus. The amount spent is the
 * statistic cashback_premium_count: a test sets it first, then opens the window or refreshes the
 * button, and compares the drawn labels. The button test also publishes the change messages
 * itself, because storing a value and announcing it are separate steps there.
 */
#include "guidance/events/CashbackViews.h"

#include "guidance/GuidanceServices.h"
#include "guidance/events/EventManager.h"
#include "kernel/values/DateUtils.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/account/AccountFakes.h"
#include "server/account/StatisticsMessages.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "support/FakeGameConstants.h"
#include "support/RecordedStatistics.h"
#include "ui/testing/UiRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

constexpr std::int64_t Now = 1'900'000'000;

// Fixed points on a 400 by 300 canvas for effects that need a start or a target. The currency
// targets differ from each other; the remaining queries return a default point.
struct Anchors : server::IEffectAnchors {
    server::ScreenPoint CanvasMainSize() const override { return {400, 300}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {10, 10}; }
    server::ScreenPoint PremiumCurrencyTarget() const override { return {100, 290}; }
    server::ScreenPoint PopularityTarget() const override { return {}; }
    server::ScreenPoint ProductDropTarget() const override { return {}; }
    server::ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {}; }
};

// A cashback event of steps 0 (5 %), 100 (10 %) and 500 (15 %) over the real event manager.
struct CashbackRig : ui::testing::UiRig {
    // Time stands still at Now. Advancing the rig runs frames but does not move this clock, so the
    // event stays running however long a test advances.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(Now); },
                            [] { return kernel::TimeSpan{}; }};
    mirelon::testing::FakeUserManager users;
    mirelon::testing::RecordedStatistics statistics;
    mirelon::testing::FakeGameConstants constants;
    // Keeps references to the fakes and the clock, so those members must stay declared above it:
    // they are then built before it and destroyed after it. The balance and product providers are
    // left empty.
    EventManager manager{bus,
                         kernel::Later<server::IUserManager>(users),
                         kernel::Later<server::IStatistics>(statistics),
                         kernel::Later<server::IBalanceProvider>(),
                         kernel::Later<server::IProductManager>(),
                         kernel::Later<kernel::DateUtils>(clock),
                         kernel::Later<kernel::IGameConstants>(constants)};
    Anchors anchors;
    std::shared_ptr<CashbackEvent> event = std::make_shared<CashbackEvent>();
    std::vector<std::shared_ptr<presentation::IEffect>> effects;
    kernel::MessageSubscriptionToken effectToken;

    CashbackRig() {
        // The template folder and the view types have to be known before Window instantiates its
        // prefab.
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        locator.Provide<server::IEventManager>(&manager);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<server::IEffectAnchors>(&anchors);
        event->Id = "event_cashback_summer";
        event->StartDate = kernel::EpochTime(Now - 100);
        event->EndDate = kernel::EpochTime(Now + 3600);
        event->RemoveDate = kernel::EpochTime(Now + 3600);
        // Deliberately out of order: the ladder must come out as 500, 100, 0 although the steps
        // arrive as 100, 0, 500. Each pair is the threshold and its percent.
        event->CashbackThresholds = {{100, 10}, {0, 5}, {500, 15}};
        effectToken = bus.Subscribe<presentation::EffectMessage>(
            [this](const presentation::EffectMessage& m) { effects.push_back(m.Effect); });
    }
    CashbackEventWindow& Window(std::optional<VOCashbackThreshold> reached) {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Windows/CashbackEventWindow");
        EXPECT_NE(object, nullptr);
        auto* window = object->GetComponent<CashbackEventWindow>();
        // The action goes in before the object is activated, so that the event and the reached
        // step are already there when the window starts to draw.
        window->SetWindowAction(std::make_shared<CashbackEventWindowAction>(event, reached));
        object->SetActive(true);
        return *window;
    }
};

// The window reads what was spent once and shows the step reached, the next step, the ladder from
// the top and the bar.
TEST(CashbackViewsTest, TheWindowShowsTheReachedStepTheNextAndTheLadder) {
    // The gain is the amount spent times the percent of the reached step: 260 at 10 % gives 26,
    // 600 at 15 % gives 90. The flag next turns false on the top step, which has no successor. The
    // fill is a share of the bar, and even 0 spent expects a small one, 0.042.
    struct Case {
        float spent;
        VOCashbackThreshold reached;
        const char* gain;
        bool next;
        float fill;
    };
    for (const Case& c : {Case{260, {100, 10}, "+26", true, 0.574f}, Case{600, {500, 15}, "+90", false, 1.0f},
                          Case{0, {0, 5}, "+0", true, 0.042f}}) {
        SCOPED_TRACE(c.spent);
        // A fresh rig for each case keeps the statistic and the window of one case out of the
        // next.
        CashbackRig rig;
        rig.statistics.SetStat("cashback_premium_count", c.spent);
        CashbackEventWindow& window = rig.Window(c.reached);
        EXPECT_EQ(window._currentPremiumGain->Text(), c.gain);
        EXPECT_EQ(window._nextCashbackInfo->Owner().ActiveSelf(), c.next);
        EXPECT_NEAR(window._fillImage->FillAmount(), c.fill, 5e-4);
        const float height = window._fillImage->Rect()->Size().y;
        // The marker on top of the bar must follow the fill: its height is the same share of the
        // image's height, within half a unit.
        EXPECT_NEAR(window._fillingTop->AnchoredPosition().y, c.fill * height, 0.5f);
        ASSERT_EQ(window.Rows().size(), 3u);
        EXPECT_EQ(window.Rows()[0]->_threshold->Text(), "500");
        EXPECT_EQ(window.Rows()[0]->_percent->Text(), "+ 15%");
        EXPECT_EQ(window.Rows()[2]->_threshold->Text(), "0");
        EXPECT_TRUE(window.Rows()[0]->_thresholdBase->ActiveSelf());
        EXPECT_FALSE(window.Rows()[2]->_thresholdBase->ActiveSelf()) << "step 0 hides its base";
    }

    CashbackRig rig;
    // Without a reached step the window still opens, but draws no ladder rows and leaves the gain
    // label empty.
    CashbackEventWindow& none = rig.Window(std::nullopt);
    EXPECT_FALSE(none._remainingTimeText->Text().empty()) << "the countdown alone";
    EXPECT_TRUE(none.Rows().empty());
    EXPECT_EQ(none._currentPremiumGain->Text(), "");
}

// A premium payment flies its coins to the button and shows the new gain two seconds later; a
// reset or another statistic does nothing.
TEST(CashbackViewsTest, APaymentFliesItsCoinsInAndShowsTheNewGainTwoSecondsLater) {
    CashbackRig rig;
    rig.statistics.SetStat("cashback_premium_count", 220);
    platform::SceneObject& object = rig.graph.CreateObject("CashbackButton");
    object.AddComponent<platform::RectTransform>();
    auto& button = object.AddComponent<CashbackEventButton>();
    // The button is put together by hand instead of from a template, so its gain label has to be
    // wired before Setup and Refresh use it.
    platform::SceneObject& gain = rig.graph.CreateObject("Gain", &object);
    gain.AddComponent<platform::RectTransform>();
    button._premiumGain = &gain.AddComponent<platform::TextLabel>();
    button.Setup(rig.event, nullptr);
    button.Refresh();
    EXPECT_EQ(button._premiumGain->Text(), "22");

    kernel::MessageSender sender(&rig);
    // The statistic already holds 260 while the label still shows 22, so a button that read it too
    // early would be caught below.
    rig.statistics.SetStat("cashback_premium_count", 260);
    // Neither message may start a flight: the first names another statistic, though with the same
    // rise, and the second is a fall from 220 to 0.
    rig.bus.Publish(server::StatisticChangedMessage(sender, "premium_spent", 260, 220));
    rig.bus.Publish(server::StatisticChangedMessage(sender, "cashback_premium_count", 0, 220));
    rig.Advance(0.1f);
    EXPECT_TRUE(rig.effects.empty());

    rig.bus.Publish(server::StatisticChangedMessage(sender, "cashback_premium_count", 260, 220));
    rig.Advance(0.1f);
    ASSERT_EQ(rig.effects.size(), 1u);
    auto flight = std::dynamic_pointer_cast<presentation::CollectEffect>(rig.effects[0]);
    ASSERT_NE(flight, nullptr);
    // The flight carries the difference between the new and the old value, 260 - 220 = 40, not the
    // total and not the gain.
    EXPECT_EQ(flight->Amount(), 40);
    EXPECT_EQ(button._premiumGain->Text(), "22") << "not before two seconds";
    // Together with the 0.1 seconds above this makes 2.1, just past the delay. The gain is then 10
    // % of 260, which is 26.
    rig.Advance(2.0f);
    EXPECT_EQ(button._premiumGain->Text(), "26");
    EXPECT_EQ(button.CurrentPremiumGain(), 26);
}

} // namespace
} // namespace mirelon::guidance
