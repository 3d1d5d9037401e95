/*
 * Reads booster event records, picks the running one and follows an offer through its window to a
 * purchase. BoosterEventRecord builds the JSON and Read turns it into shared events, which the
 * plain tests query directly for banner values, dates and prices. The window tests add a scene
 * graph to BoosterFixture: an action carries the event into the window, activation and one frame
 * draw the cells, and a confirmed purchase goes out in a batch while the new boosters appear in
 * the manager.
 */
#include "boosters/BoosterFixture.h"
#include "boosters/events/BoosterEventWindow.h"
#include "guidance/events/EventTemplates.h"
#include "kernel/messages/InitializationMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "ui/UiViews.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::boosters {
namespace {

using testing::json;

// Equal to the starting nowSeconds of BoosterFixture, so event dates and generated ids share one
// moment. Change both together.
constexpr std::int64_t kNow = 1'700'000'000;

// Both times are epoch seconds, and remove_date falls an hour after the end, so an ended event
// still has a record for a while. The two booster_id values must match ids in the fixture's
// Templates(), because the manager adds no boosters for a template it does not know.
json BoosterEventRecord(std::int64_t start, std::int64_t end) {
    return {{"_id", "booster_event"},
            {"type", "BoosterEvent"},
            {"start_date", start},
            {"end_date", end},
            {"remove_date", end + 3600},
            {"completion_discount", 80},
            {"amber_bonus", 150},
            {"boosters", json::array({{{"id", "offer_ingame"},
                                       {"booster_amount", 3},
                                       {"booster_id", "booster_ingame"},
                                       {"price", {{"price", 15}, {"Currency", "Premium"}}},
                                       {"banner_type", "quantity_discount"},
                                       {"banner_parameter", "3;2"}},
                                      {{"id", "offer_friend"},
                                       {"booster_amount", 1},
                                       {"booster_id", "booster_friend"},
                                       {"price", {{"price", 5}, {"Currency", "Premium"}}},
                                       {"banner_type", "percent_discount"},
                                       {"banner_parameter", "30"}}})}};
}

// Reads the records as of kNow and hands the events back under shared ownership.
std::vector<std::shared_ptr<guidance::VOEventTemplate>> Read(const std::vector<json>& records) {
    std::vector<std::shared_ptr<guidance::VOEventTemplate>> events;
    // The returned container is a temporary that the loop keeps alive, so its elements can be
    // moved out instead of copied.
    for (auto& made : guidance::ReadEventTemplates(records, kernel::EpochTime(kNow))) {
        events.push_back(std::move(made));
    }
    return events;
}

TEST(BoosterEventRecordsTest, BannerValuesByBannerKind) {
    using guidance::BannerParamType;
    using guidance::EventBannerType;
    struct Case {
        EventBannerType banner;
        std::string parameter;
        BannerParamType asked;
        std::string value;
    };
    // A quantity banner holds two numbers split by a semicolon: "3;2" gives 3 as the gain and 2 as
    // the amount. A missing part, or a parameter kind that does not belong to the banner, gives an
    // empty string and no error, so "3" alone has no amount.
    for (const Case& c : {Case{EventBannerType::quantity_discount, "3;2", BannerParamType::GainAmount, "3"},
                          Case{EventBannerType::quantity_discount, "3;2", BannerParamType::Amount, "2"},
                          Case{EventBannerType::quantity_discount, "3;2", BannerParamType::Percent, ""},
                          Case{EventBannerType::quantity_discount, "3", BannerParamType::Amount, ""},
                          Case{EventBannerType::quantity_discount, "", BannerParamType::GainAmount, ""},
                          Case{EventBannerType::percent_discount, "30", BannerParamType::Percent, "30"},
                          Case{EventBannerType::percent_discount, "30", BannerParamType::GainAmount, ""}}) {
        guidance::EventBooster offer;
        offer.BannerType = c.banner;
        offer.BannerParameter = c.parameter;
        EXPECT_EQ(offer.ReadBannerParams(c.asked), c.value)
            << c.parameter << " " << static_cast<int>(c.asked);
    }
}

// The record's offers and percents are read, only a running event counts, and its DNA rules
// discount completions and raise amber gains by its percents.
TEST(BoosterEventRecordsTest, TheRunningEventsOffersAndDnaRules) {
    const auto events = Read({BoosterEventRecord(kNow - 60, kNow + 60)});
    const auto event = FirstRunningBoosterEvent(events, kNow);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->Boosters.size(), 2u);
    EXPECT_EQ(event->Boosters[0].BoosterAmount, 3);
    EXPECT_EQ(event->Boosters[0].Price.Price(), 15u);
    EXPECT_EQ(event->Boosters[1].BannerType, guidance::EventBannerType::percent_discount);
    EXPECT_EQ(event->GetIcon(), "chest_closed_booster_legendary");
    // One second past the end of kNow + 60 is enough to stop the event, although its remove_date
    // is still an hour away. The next check covers the other edge, a start one second ahead.
    EXPECT_EQ(FirstRunningBoosterEvent(events, kNow + 61), nullptr) << "after its end";
    EXPECT_EQ(FirstRunningBoosterEvent(Read({BoosterEventRecord(kNow + 1, kNow + 60)}), kNow), nullptr);

    const auto rules = DnaRulesOf(*event);
    struct Case {
        std::uint32_t price;
        std::uint32_t completion;
        std::uint32_t amber;
    };
    // Completion takes 80 percent: 25 gives 20, and 3 gives 2.4, expected as 2, while 1 gives 0.8
    // and still costs 1. Amber takes 150 percent, and the expected gain is one above the whole
    // part: 25 gives 37.5 and then 38, 10 gives 15 and then 16.
    for (const Case& c : {Case{25, 20, 38}, Case{1, 1, 2}, Case{10, 8, 16}, Case{3, 2, 5}}) {
        const server::VOPrice price(c.price, server::Currency::Amber);
        EXPECT_EQ(rules->GetDiscountedCompletionPrice(price).Price(), c.completion) << c.price;
        EXPECT_EQ(rules->GetBonussedAmberGain(price).Price(), c.amber) << c.price;
    }
}

// The window from its template over the real manager: one cell per offer; buying an offer sends
// "buyEventBooster" with the offer's amount of new boosters, after which its cell opens them.
class BoosterEventWindowTest : public testing::BoosterFixture {
protected:
    // Runs after the base fixture is complete, so the manager it provides already exists. The
    // component types are registered here, before a test body can instantiate the window template
    // that uses them.
    BoosterEventWindowTest() {
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<BoosterManager>(&manager);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterBoosterEventViews(graph.Components());
    }

    // Must stay first of the three: the tween manager and the graph are built on this loop and are
    // destroyed before it.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
};

TEST_F(BoosterEventWindowTest, AnOfferIsBoughtForItsBoostersAndThenOpensThem) {
    // Starts without boosters, so the first press on a cell has nothing to open and has to take
    // the buying path.
    Start();
    wallet.funds = 100;
    platform::SceneObject* root = graph.Instantiate("Prefabs/UI/Windows/BoosterEventWindow");
    ASSERT_NE(root, nullptr);
    auto* window = root->GetComponent<BoosterEventWindow>();
    ASSERT_NE(window, nullptr);
    const auto event = FirstRunningBoosterEvent(Read({BoosterEventRecord(kNow - 60, kNow + 60)}), kNow);
    // The event has to be in place before the window is activated; the cells are looked at only
    // after activation and one frame.
    window->SetWindowAction(std::make_shared<BoosterEventWindowAction>(event));
    root->SetActive(true);
    loop.Step(0.02f);

    ASSERT_EQ(window->Cells().size(), 2u);
    EventBoosterViewModel& cell = *window->Cells()[0];
    EXPECT_EQ(cell.EventId, "booster_event");
    EXPECT_EQ(cell.HeaderOutline(), "OutlineMaterialRare");
    EXPECT_EQ(cell._header->Text().substr(0, 3), "3x ");
    EXPECT_FALSE(cell._openButtonContainer->ActiveSelf());
    EXPECT_EQ(window->Cells()[1]->HeaderOutline(), "OutlineMaterialCommon");

    // With funds of 100 and a price of 15 the offer is affordable, so the press leads to the
    // confirmation popup.
    cell.BuyOrOpenBooster();
    ASSERT_EQ(popupTypes, std::vector<std::string>{"BigImageStandardNotification"});
    EXPECT_TRUE(Sent().empty()) << "nothing is bought before the confirmation";
    cell.ConfirmBuy();
    // Moves the batch manager on by two seconds so that the queued command goes out before Sent()
    // is read.
    batches.TimedUpdate(2.0f, false);
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // An entry may be JSON text or already an object; parsing only the text lets the checks below
    // read both alike.
    const json payload = sent[0].is_string() ? json::parse(sent[0].get<std::string>()) : sent[0];
    EXPECT_EQ(payload["command_name"], "buyEventBooster");
    EXPECT_EQ(payload["booster_item"], "offer_ingame");
    EXPECT_EQ(payload["event_id"], "booster_event");
    EXPECT_EQ(payload["booster_ids"].size(), 3u);
    // No server answer has been given at this point, so the three boosters come from the client
    // itself.
    EXPECT_EQ(manager.GetCurrentUserBoosters().size(), 3u);

    // The boosters changed: the cells are drawn again and the first one now opens a booster.
    ASSERT_EQ(window->Cells().size(), 2u);
    // Taken afresh from the window, since the redraw may have replaced the object that the earlier
    // reference names.
    EventBoosterViewModel& redrawn = *window->Cells()[0];
    EXPECT_EQ(redrawn.UnopenedCount(), 3);
    EXPECT_TRUE(redrawn._openButtonContainer->ActiveSelf());
    redrawn.BuyOrOpenBooster();
    ASSERT_EQ(navigations, std::vector<std::string>{"BoosterWindow"});
    const auto* action = dynamic_cast<const BoosterWindowAction*>(lastAction.get());
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->Booster, nullptr);
    // Of the three bought boosters, the one handed to the window is the first id in the command.
    EXPECT_EQ(action->Booster->BoosterID.ToString(), payload["booster_ids"][0].get<std::string>());
}

// The timed configurations are asked for once every core is up, after the reminders' own start.
TEST_F(BoosterEventWindowTest, TheBoosterConfigurationsAreAskedForOnceEveryCoreIsUp) {
    Start();
    // Looks at the recorded calls anew each time it is run. The list is held in a local so that
    // begin and end belong to the same container.
    const auto asked = [this] {
        const auto methods = remote.Methods();
        return std::count(methods.begin(), methods.end(), "getBoosterConfig");
    };
    EXPECT_EQ(asked(), 0);
    bus.Publish(kernel::AllCoresInitializedMessage(std::make_shared<int>(0)));
    EXPECT_EQ(asked(), 1);
}

} // namespace
} // namespace mirelon::boosters
