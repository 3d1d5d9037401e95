/*
 * Checks how the event manager turns the event templates of a server answer into a list of active
 * events, and what it derives from that list: bonuses, discounts, cashback, breeding rows and the
 * piggy bank. Most tests hand over an answer directly, against a clock that stands still, and then
 * query the manager at once. Time is therefore expressed through the dates in the templates, and a
 * later answer stands for a later state of the game. Messages on the bus, the wallet, the
 * statistics and the sent batches show the side effects.
 */
#include "guidance/events/EventManager.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "server/account/AccountFakes.h"
#include "server/account/User.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EventMessages.h"
#include "server/wallet/IBalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

// The clock returns this same moment for the whole run, so an event is running, over or still to
// come purely by its offset from Now.
constexpr std::int64_t Now = 1'900'000'000;

class Wallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange& change) override {
        premiumAdded += change.GetBalanceChange(server::Currency::Premium);
    }
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice&, std::uint32_t) override {
        return server::PaymentFailure::None;
    }
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        return price.Price() * amount;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }
    server::Balance balance{0, 0, 0, 0, 0, 0};
    std::int64_t premiumAdded = 0;
};

// Notes which fields the manager asks the server for but delivers no reply, so the values in stats
// change only when the test or the manager sets them.
class Statistics : public mirelon::testing::RecordedStatistics {
public:
    void GetStatisticFieldFromServer(const std::string& name) override { asked.push_back(name); }
    std::vector<std::string> asked;
};

// remove_date is the same as end_date, so an event that has ended here has reached its removal
// date as well.
json Template(const std::string& id, const std::string& type, std::int64_t start, std::int64_t end) {
    return {{"_id", id}, {"type", type}, {"start_date", start}, {"end_date", end}, {"remove_date", end}};
}

// The event itself is running in each case, and rewardBegin alone decides whether the payout is
// due. The thresholds are pairs of a minimum count and a percentage, and they may be given in any
// order because the tests mix them on purpose.
json Cashback(std::int64_t rewardBegin, std::vector<std::pair<int, int>> thresholds) {
    json event = Template("cashback", "CashbackEvent", Now - 100, Now + 100);
    event["reward_begin_date"] = rewardBegin;
    event["thresholds"] = json::array();
    for (const auto& [threshold, percent] : thresholds) {
        event["thresholds"].push_back({{"threshold", threshold}, {"percent", percent}});
    }
    return event;
}

// The percentage is the total, so 150 adds half of the base value. Passing nullptr leaves a key
// out of the JSON. The default enclosure is the text "null", not a JSON null, so the key is
// written, and the manager is expected to read that text as no restriction: such a bonus also
// reaches an animal of a "Grass" enclosure.
json FoodBonus(int percent, json animalIds = nullptr, json enclosure = "null") {
    json bonus = {{"type", "AnimalNeedXpBonus"}, {"xp_percent", percent}, {"need", "Food"}};
    if (!animalIds.is_null()) {
        bonus["animal_ids"] = animalIds;
    }
    if (!enclosure.is_null()) {
        bonus["enclosure_type"] = enclosure;
    }
    return bonus;
}

class EventManagerTest : public ::testing::Test {
protected:
    EventManagerTest() {
        // A required level of 0 lets the test player through, so that answers are taken up unless
        // a test raises it.
        constants.factor = 0; // "event_min_level"
        manager.Initialize();
        tokens.push_back(
            bus.Subscribe<EventsChangedMessage>([this](const EventsChangedMessage&) { ++changes; }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));
    }

    // Feeds an answer straight to the manager without a batch. An empty optional means that the
    // answer carried no event list, which the manager keeps apart from an empty list.
    void Answer(std::optional<std::vector<json>> events) {
        park::ParkSimulationResponse answer;
        answer.Events(std::move(events));
        manager.OnParkSimulation(answer);
    }
    std::vector<std::string> ActiveIds() const {
        std::vector<std::string> ids;
        for (const auto& event : manager.ActiveEvents()) {
            ids.push_back(event.Id);
        }
        return ids;
    }

    kernel::MessageBus bus;
    mirelon::testing::FakeUserManager users;
    Statistics statistics;
    Wallet wallet;
    mirelon::testing::FakeGameConstants constants;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(Now); },
                            [] { return kernel::TimeSpan{}; }};
    // Declared after the fakes it is given, so it is destroyed before them. The product manager is
    // left empty and no store is passed, so the tests about shop prices and purchases build a
    // manager of their own.
    EventManager manager{bus,
                         kernel::Later<server::IUserManager>(users),
                         kernel::Later<server::IStatistics>(statistics),
                         kernel::Later<server::IBalanceProvider>(wallet),
                         kernel::Later<server::IProductManager>(),
                         kernel::Later<kernel::DateUtils>(clock),
                         kernel::Later<kernel::IGameConstants>(constants)};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<kernel::ShowPopupMessage> popups;
    int changes = 0;
};

// An ordinary event is listed only between its start and its end, so xp_over and xp_later drop
// out. Decoration and calendar events stay listed after their end, and a type the manager does not
// know is listed as well.
TEST_F(EventManagerTest, ActiveTemplatesAreStartedAndNotEndedExceptDecorationAndCalendarEvents) {
    json decoOver = Template("deco_over", "DecoEvent", Now - 20, Now - 10);
    decoOver["currency_icon"] = "icon_lantern_coin";
    Answer(std::vector<json>{Template("xp_now", "XpEvent", Now - 10, Now + 10),
                             Template("xp_over", "XpEvent", Now - 20, Now - 10),
                             Template("xp_later", "XpEvent", Now + 10, Now + 20), decoOver,
                             Template("mini_over", "DecoMiniEvent", Now - 20, Now - 10),
                             Template("calendar_over", "CalendarEvent", Now - 20, Now - 10),
                             Template("unknown", "TreasureHuntEvent", Now - 10, Now + 10)});
    EXPECT_EQ(ActiveIds(),
              (std::vector<std::string>{"xp_now", "deco_over", "mini_over", "calendar_over", "unknown"}));
    ASSERT_TRUE(manager.Active().has_value());
    // The active list keeps the order of the answer. With xp_over and xp_later left out, index 2
    // is mini_over and index 4 is the unknown kind.
    const auto& mini = *(*manager.Active())[2];
    EXPECT_NE(dynamic_cast<const DecoEvent*>(&mini), nullptr)
        << "a mini decoration event is a decoration event";
    EXPECT_EQ(mini.Type(), EventType::DecoEvent);
    EXPECT_EQ((*manager.Active())[4]->ButtonType(), EventButtonType::None)
        << "an unknown kind hides its button";
    EXPECT_TRUE(manager.IsEventActive("deco_over"));
    EXPECT_FALSE(manager.IsEventActive("xp_over"));
    // Being active and running are different questions: deco_over is still in the list, so
    // IsEventActive is true, but its end lies 10 seconds back.
    EXPECT_FALSE(manager.EventRunning("deco_over")) << "its end has passed";
    EXPECT_EQ(manager.EventIcon("deco_over"), "icon_lantern_coin") << "a decoration event's currency icon";
    const auto currency =
        manager.EventCurrency(server::ActiveEvent{"deco_over", server::EventKind::DecoEvent});
    ASSERT_TRUE(currency.has_value());
    EXPECT_EQ(currency->IconName, "icon_lantern_coin");
    EXPECT_NE(manager.ActiveDecoEvent("mini_over"), nullptr) << "a mini decoration event counts";
    EXPECT_EQ(manager.FirstActiveDecoEvent()->Id, "deco_over");
    EXPECT_EQ(manager.ActiveDecoEvent("xp_now"), nullptr) << "not a decoration event";
    EXPECT_EQ(manager.EventIcon("xp_over"), "") << "not among the active";
    EXPECT_EQ(changes, 1);

    Answer(std::nullopt);
    EXPECT_FALSE(manager.Active().has_value()) << "no list is not an empty list";
    EXPECT_TRUE(manager.ActiveEvents().empty());
    // The message goes out for an answer without a list too, so listeners learn that the events
    // are gone.
    EXPECT_EQ(changes, 2);
}

// Each answer lists every template again: a warning that thousands of them share is one line with
// its count, and past twenty different warnings the rest are counted, not written.
TEST_F(EventManagerTest, TheWarningsOfAnAnswerAreWrittenOnceEachAndOnlySoMany) {
    // The capture has to exist before Answer, because the warnings are written while the answer is
    // handled.
    mirelon::testing::LogCapture log;
    std::vector<json> events;
    for (int i = 0; i < 500; ++i) {
        events.push_back(Template("hunt_" + std::to_string(i), "TreasureHuntEvent", Now - 10, Now + 10));
    }
    for (int i = 0; i < 30; ++i) {
        events.push_back(Template("twice", "XpEvent", Now - 10, Now + 10));
    }
    Answer(events);
    ASSERT_TRUE(manager.Active().has_value());
    EXPECT_EQ(manager.Active()->size(), 501u) << "the unknown kinds and the first of the twice-listed";
    const std::string text = log.Text();
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("could not find an extended class \"TreasureHuntEvent\""), 1u) << text;
    EXPECT_TRUE(log.Contains("\"TreasureHuntEvent\" for \"IEventTemplate\" (500 templates)")) << text;
    // The 500 hunts take indices 0 to 499 and the first "twice" takes 500, so 501 is the first
    // entry to be refused.
    EXPECT_TRUE(log.Contains("[Events] field events[501]._id refused: twice is listed before")) << text;
    // The 30 entries named "twice" give 29 refusals, each different because it names its own
    // index. With the one shared line about the unknown kind that makes 30 different warnings.
    // Twenty are written, the shared line and 19 refusals, which leaves the 10 that are only
    // counted.
    EXPECT_EQ(count("is listed before"), 19u) << text;
    EXPECT_TRUE(log.Contains("[Events] 10 other warnings about the event templates left unsaid")) << text;
}

TEST_F(EventManagerTest, APlayerBelowTheEventLevelKeepsTheOldListAndHearsNothing) {
    Answer(std::vector<json>{Template("xp_now", "XpEvent", Now - 10, Now + 10)});
    constants.factor = 50; // above the player's level
    Answer(std::vector<json>{Template("other", "XpEvent", Now - 10, Now + 10)});
    // The second answer is dropped as a whole: it neither replaces nor empties the list, and no
    // change message follows.
    EXPECT_EQ(ActiveIds(), std::vector<std::string>{"xp_now"});
    EXPECT_EQ(changes, 1);
}

TEST_F(EventManagerTest, AnimalNeedBonusesSumOverEventsForTheAnimalsTheyCover) {
    json first = Template("xp_a", "XpEvent", Now - 10, Now + 10);
    first["xp_bonuses"] = json::array({FoodBonus(150)});
    json second = Template("xp_b", "XpEvent", Now - 10, Now + 10);
    // Three bonuses in one event: one for each animal, one for the raptor only, and one for "Sand"
    // enclosures only.
    second["xp_bonuses"] = json::array(
        {FoodBonus(150), FoodBonus(300, json::array({"raptor"})), FoodBonus(200, nullptr, "Sand")});
    Answer(std::vector<json>{first, second});

    park::VOAnimalTemplate trex;
    trex.Id = "trex";
    trex.AllowedEnclosureType = "Grass";
    // The trex is covered by the two 150 percent bonuses alone, one from each event. Each adds 5
    // to a base of 10, and the result is the extra amount without the base.
    EXPECT_EQ(manager.GetAnimalNeedBonusXp(10, trex, park::AnimalNeedType::Food), 10);
    EXPECT_EQ(manager.GetAnimalNeedBonusPercent(trex, park::AnimalNeedType::Food), 100);
    // Each bonus here names the need "Food", so another need gets nothing.
    EXPECT_EQ(manager.GetAnimalNeedBonusXp(10, trex, park::AnimalNeedType::Care), 0);
    park::VOAnimalTemplate raptor;
    raptor.Id = "raptor";
    raptor.AllowedEnclosureType = "Sand";
    // The raptor is covered by all four bonuses. 150 percent gives 5 twice, 300 percent gives 20
    // and 200 percent gives 10, so 40 in total: the extras are added, not multiplied with each
    // other.
    EXPECT_EQ(manager.GetAnimalNeedBonusXp(10, raptor, park::AnimalNeedType::Food), 5 + 5 + 20 + 10);

    Answer(std::nullopt);
    EXPECT_EQ(manager.GetAnimalNeedBonusXp(10, trex, park::AnimalNeedType::Food), 0);
}

TEST_F(EventManagerTest, CashbackThresholdsAndTheOneTimePayout) {
    // A count of 260 reaches the steps 0 and 100 but not 500. The highest step reached counts,
    // whatever the order in the list, so 10 percent of 260 gives 26.
    statistics.stats[EventManager::CashbackStatistic] = 260;
    Answer(std::vector<json>{Cashback(Now + 1000, {{0, 5}, {500, 15}, {100, 10}})});
    const auto* event = dynamic_cast<const CashbackEvent*>((*manager.Active())[0].get());
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(manager.GetCurrentThreshold(*event).has_value());
    EXPECT_EQ(manager.GetCurrentThreshold(*event)->Threshold, 100);
    EXPECT_EQ(manager.GetCurrentPremiumGain(*event), 26);
    EXPECT_FALSE(event->RewardGiven) << "the payout time has not come";
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(statistics.asked, std::vector<std::string>{EventManager::CashbackStatistic})
        << "the first answer reloads the count instead of resetting it";

    // Only the reward date changes, from ahead of the clock to one second behind it. That makes
    // the payout due although the event itself runs on until Now + 100.
    Answer(std::vector<json>{Cashback(Now - 1, {{0, 5}, {500, 15}, {100, 10}})});
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].Type(), "CashbackRewardNotification");
    const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(popups[0].Data().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->AdditionalTexts, std::vector<std::string>{"+ 26"});
    EXPECT_EQ(wallet.premiumAdded, 26);

    // The next answer brings the template again without "reward_given": paid once per run.
    Answer(std::vector<json>{Cashback(Now - 1, {{0, 5}, {500, 15}, {100, 10}})});
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(wallet.premiumAdded, 26);
    // The mark is read from the new list, whose template came without it. The manager therefore
    // has to carry the mark over from one answer to the next, or the player would be paid with
    // each answer.
    EXPECT_TRUE((*manager.Active())[0]->RewardGiven);
}

TEST_F(EventManagerTest, ACashbackBelowEveryStepPaysNothingButIsMarked) {
    // One short of the lowest step, so no threshold applies and the gain is 0. The event is still
    // marked as settled, without a popup or a change to the wallet.
    statistics.stats[EventManager::CashbackStatistic] = 99;
    Answer(std::vector<json>{Cashback(Now - 1, {{100, 10}, {500, 15}})});
    EXPECT_TRUE(popups.empty());
    const auto* below = dynamic_cast<const CashbackEvent*>((*manager.Active())[0].get());
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(below->RewardGiven);
    EXPECT_EQ(manager.GetCurrentPremiumGain(*below), 0);
    EXPECT_EQ(wallet.premiumAdded, 0);
}

TEST_F(EventManagerTest, ALaterFirstCashbackStartsTheCountAgain) {
    statistics.stats[EventManager::CashbackStatistic] = 40;
    // The first answer has no cashback event and leaves the count at 40. When the next one brings
    // a cashback event, a new period begins and the count goes to 0. A further answer with the
    // same event must not reset it again, or the 7 gathered since would be lost.
    Answer(std::vector<json>{Template("xp", "XpEvent", Now - 10, Now + 10)});
    EXPECT_EQ(statistics.stats[EventManager::CashbackStatistic], 40);
    Answer(std::vector<json>{Cashback(Now + 1000, {{0, 5}})});
    EXPECT_EQ(statistics.stats[EventManager::CashbackStatistic], 0);
    statistics.stats[EventManager::CashbackStatistic] = 7;
    Answer(std::vector<json>{Cashback(Now + 1000, {{0, 5}})});
    EXPECT_EQ(statistics.stats[EventManager::CashbackStatistic], 7) << "the same period goes on";
}

TEST_F(EventManagerTest, DiscountsOfAKindComeFromDiscountEventsThenBreedingEvents) {
    json breeding = Template("twins", "BreedingEvent", Now - 10, Now + 10);
    breeding["discounts"] = json::array({{{"type", "BreedingFodderDiscount"}, {"percent", 50}}});
    breeding["enclosure_type"] = "NULL";
    json chance = Template("chance", "AddBreedingChanceEvent", Now - 10, Now + 10);
    chance["chance"] = 15;
    chance["enclosure_type"] = "Sand";
    json sale = Template("sale", "DiscountEvent", Now - 10, Now + 10);
    sale["discounts"] =
        json::array({{{"type", "BreedingFodderDiscount"}, {"percent", 80}},
                     {{"type", "ShopUpgradeDiscount"}, {"percent", 80}},
                     {{"type", "ShopCategoryDiscount"}, {"percent", 70}, {"shop_category", "decoration"}},
                     {{"type", "NoSuchDiscount"}, {"percent", 1}}});
    Answer(std::vector<json>{breeding, chance, sale});

    // The breeding event stands first in the answer with 50 percent, yet the 80 of the discount
    // event is used. The order of event kinds decides here, not the order of the answer.
    EXPECT_EQ(manager.BreedingFodderDiscountPercent(), 80) << "the discount event comes first";
    EXPECT_EQ(manager.GetActiveDiscountsOfType<BreedingFodderDiscount>().size(), 2u);
    // The percentage is the share still to be paid, so 80 percent of 1000 is 800.
    const auto upgrade = manager.DiscountedShopUpgradePrice(server::VOPrice(1000, server::Currency::Default));
    ASSERT_TRUE(upgrade.has_value());
    EXPECT_EQ(upgrade->Price(), 800u);
    EXPECT_TRUE(upgrade->Discounted());
    // Without a discount of the matching kind the result is empty rather than the full price, so a
    // caller has to fall back on the original price.
    EXPECT_FALSE(
        manager.DiscountedParkExtensionPrice(server::VOPrice(1000, server::Currency::Default)).has_value());
    ASSERT_EQ(manager.GetActiveShopCategoryDiscounts().size(), 1u);
    EXPECT_EQ(manager.GetActiveShopCategoryDiscounts()[0]->ShopCategory(), "decoration");
    const auto odds = manager.FirstBreedingChanceEvent();
    ASSERT_TRUE(odds.has_value());
    EXPECT_EQ(odds->Chance, 15);
    EXPECT_EQ(odds->EnclosureType, std::optional<std::string>("Sand"));
}

// The catalogue prices the shop from the manager's running sales when it is asked to.
TEST_F(EventManagerTest, TheShopIsPricedByTheSalesOfTheAnswerThatBringsThem) {
    // Asks the manager for its sales from inside UpdateDiscounts, as the call comes in. The
    // categories it records are right only if the manager has put the new list in place before
    // calling. An entry is recorded even when there are no sales, so an empty text means that the
    // call was made.
    struct Catalogue : mirelon::testing::FakeProductManager {
        void UpdateDiscounts(bool reset) override {
            std::string seen = reset ? "reset" : "";
            for (const server::IShopCategoryDiscount* discount : events->GetActiveShopCategoryDiscounts()) {
                seen += (seen.empty() ? "" : " ") + discount->ShopCategory();
            }
            calls.push_back(seen);
        }
        EventManager* events = nullptr;
        std::vector<std::string> calls;
    } catalogue;
    EventManager shop{bus,
                      kernel::Later<server::IUserManager>(users),
                      kernel::Later<server::IStatistics>(statistics),
                      kernel::Later<server::IBalanceProvider>(wallet),
                      kernel::Later<server::IProductManager>(catalogue),
                      kernel::Later<kernel::DateUtils>(clock),
                      kernel::Later<kernel::IGameConstants>(constants)};
    // Set after construction because each object needs the other, and before the first answer
    // because UpdateDiscounts follows this pointer.
    catalogue.events = &shop;
    const auto sale = [](const char* id, std::int64_t end, const char* category) {
        json event = Template(id, "DiscountEvent", Now - 100, end);
        event["discounts"] =
            json::array({{{"type", "ShopCategoryDiscount"}, {"percent", 50}, {"shop_category", category}}});
        return event;
    };
    const auto answer = [&shop](std::vector<json> events) {
        park::ParkSimulationResponse reply;
        reply.Events(std::move(events));
        shop.OnParkSimulation(reply);
    };

    answer({sale("flowers", Now + 100, "flower")});
    EXPECT_EQ(catalogue.calls, std::vector<std::string>{"flower"}) << "the first answer's sale is priced";

    // An ended sale beside a running one: the shop keeps only the running one's prices.
    catalogue.calls.clear();
    answer({sale("flowers", Now + 100, "flower"), sale("trees", Now - 1, "tree")});
    EXPECT_EQ(catalogue.calls, std::vector<std::string>{"flower"});

    catalogue.calls.clear();
    // The call has to come even though no sale is left, since it is what tells the catalogue to
    // let go of the old prices.
    answer({sale("flowers", Now - 1, "flower")});
    EXPECT_EQ(catalogue.calls, std::vector<std::string>{""}) << "every sale over: no discount price stays";
}

TEST_F(EventManagerTest, TheBonusRowOfTheFirstBreedingEventNeedsTwinsOrTriplets) {
    const auto breeding = [](const char* id, int babies, int chance) {
        json event = Template(id, "BreedingEvent", Now - 10, Now + 10);
        event["baby_amount"] = babies;
        event["chance"] = chance;
        return event;
    };
    // Placed ahead of the twins in the first row, to show that a chance event is passed over in
    // the search for a breeding event.
    json chance = Template("chance", "AddBreedingChanceEvent", Now - 10, Now + 10);
    chance["chance"] = 15;
    struct Case {
        const char* what;
        std::vector<json> events;
        std::optional<std::pair<int, int>> row;
    };
    // The search stops at the first breeding event. If that one gives a single baby there is no
    // row, even when a twins event follows it.
    const Case cases[] = {
        {"twins", {chance, breeding("twins", 2, 30)}, std::pair{2, 30}},
        {"triplets", {breeding("triplets", 3, 10)}, std::pair{3, 10}},
        {"one baby", {breeding("single", 1, 50)}, std::nullopt},
        {"only the first breeding event counts",
         {breeding("single", 1, 50), breeding("twins", 2, 30)},
         std::nullopt},
        {"an ended one", {breeding("old", 2, 30)}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<json> events = c.events;
        // The helper makes running events only, so this row is recognised by its text and its end
        // is moved into the past on the copy. Changing the text in the table without changing it
        // here would leave the event running.
        if (std::string(c.what) == "an ended one") {
            events[0]["end_date"] = Now - 1;
        }
        Answer(events);
        const auto found = manager.FirstMultipleBabiesEvent();
        ASSERT_EQ(found.has_value(), c.row.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->BabyAmount, c.row->first) << c.what;
            EXPECT_EQ(found->Chance, c.row->second) << c.what;
        }
    }
}

TEST_F(EventManagerTest, DiscountedPricesRoundDownButNeverToNothing) {
    struct Case {
        int percent;
        std::uint32_t price;
        std::uint32_t expected;
        bool discounted;
    };
    // 80 percent of 3 is 2.4 and becomes 2. 80 percent of 1 would round down to 0 and is raised to
    // 1, as is 0 percent of 1000. At 100 percent the price stays at 1000 and is not marked as
    // discounted.
    for (const Case& c : {Case{80, 1000, 800, true}, Case{80, 3, 2, true}, Case{80, 1, 1, true},
                          Case{0, 1000, 1, true}, Case{100, 1000, 1000, false}}) {
        json sale = Template("sale", "DiscountEvent", Now - 10, Now + 10);
        sale["discounts"] = json::array({{{"type", "ParkExtensionDiscount"}, {"percent", c.percent}}});
        Answer(std::vector<json>{sale});
        const auto price =
            manager.DiscountedParkExtensionPrice(server::VOPrice(c.price, server::Currency::Premium));
        ASSERT_TRUE(price.has_value());
        EXPECT_EQ(price->Price(), c.expected) << c.percent << "% of " << c.price;
        EXPECT_EQ(price->Discounted(), c.discounted);
        EXPECT_EQ(price->Currency(), server::Currency::Premium);
    }
}

TEST_F(EventManagerTest, PiggyBankTiersAndPayout) {
    const auto tier = [](int min, int payout) {
        VOPiggyBankTier made;
        made.MinValue = min;
        made.Actions = json::array({{{"type", "GrantBalanceAction"}, {"amount", payout}}});
        return made;
    };
    const std::vector<VOPiggyBankTier> tiers = {tier(0, 10), tier(1000, 20), tier(5000, 30)};
    // The tier is the one with the highest minimum that the value reaches: 4999 still belongs to
    // 1000. A value below the lowest minimum has no tier.
    EXPECT_EQ(EventManager::GetCurrentTier(tiers, 4999)->MinValue, 1000);
    EXPECT_FALSE(EventManager::GetCurrentTier(tiers, -1).has_value());

    PiggyBankEvent piggy;
    // The highest tier comes first here on purpose. Spending 1200 reaches 1000 but not 5000, so
    // the payout is the 20 of that tier's grant action.
    piggy.Tiers = {tier(5000, 30), tier(0, 10), tier(1000, 20)};
    server::PiggyBank bank;
    bank.SpendCoins(1200);
    users.User()->PiggyBank(bank);
    EXPECT_EQ(manager.GetCurrentPayout(piggy), 20) << "the tiers are taken in order of their minimum";
}

TEST_F(EventManagerTest, FetchedEventsAreHandledAsASimulationAnswerOnlyWhenTheFetchSucceeds) {
    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    // The manager's constructor is given no batch manager, so this test registers one with the
    // locator before it fetches.
    locator.Provide<kernel::IMessageBus>(&bus);
    locator.Provide<server::IBatchManager>(&batches);
    batches.Initialize();
    Answer(std::vector<json>{Template("xp_old", "XpEvent", Now - 10, Now + 10)});

    manager.FetchEvents();
    ASSERT_EQ(service.sent.size(), 1u);
    // The data of the failed reply is a plain text instead of an object with events, and the old
    // list has to survive it.
    service.ReplyJson({{"batch", {{{"action", "fetchUserEvents"}, {"success", false}, {"data", "no"}}}},
                       {"batch_id", "batch_lazy"}});
    EXPECT_EQ(ActiveIds(), std::vector<std::string>{"xp_old"}) << "a failed fetch changes nothing";

    manager.FetchEvents();
    ASSERT_EQ(service.sent.size(), 2u);
    // Taken after the failed fetch, so the check below counts only the message that the successful
    // one causes.
    const int before = changes;
    service.ReplyJson({{"batch",
                        {{{"action", "fetchUserEvents"},
                          {"success", true},
                          {"data", {{"events", {Template("xp_new", "XpEvent", Now - 10, Now + 10)}}}}}}},
                       {"batch_id", "batch_lazy"}});
    EXPECT_EQ(ActiveIds(), std::vector<std::string>{"xp_new"});
    EXPECT_EQ(changes, before + 1);
}

TEST_F(EventManagerTest, ThePiggyBankWaitsForItsOwnPackageAndIsBookedOnlyWhenBought) {
    // Keeps the two handlers so that the test can finish or cancel a purchase by hand. The
    // callback in the returned subscription turns listening off, which shows when the manager has
    // let go of it.
    struct Store : server::IStorePurchases {
        void BuyPaymentItem(const std::string& packageId) override { bought.push_back(packageId); }
        platform::Subscription SubscribePurchases(PackageHandler done, PackageHandler ended) override {
            completed = std::move(done);
            cancelled = std::move(ended);
            listening = true;
            return platform::Subscription([this] { listening = false; });
        }
        std::vector<std::string> bought;
        PackageHandler completed;
        PackageHandler cancelled;
        bool listening = false;
    } store;
    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    locator.Provide<kernel::IMessageBus>(&bus);
    locator.Provide<server::IBatchManager>(&batches);
    batches.Initialize();
    // The store is declared earlier in the test, so it is still there when this manager is
    // destroyed and a subscription it may hold runs its callback.
    EventManager piggy{bus,
                       kernel::Later<server::IUserManager>(users),
                       kernel::Later<server::IStatistics>(statistics),
                       kernel::Later<server::IBalanceProvider>(wallet),
                       kernel::Later<server::IProductManager>(),
                       kernel::Later<kernel::DateUtils>(clock),
                       kernel::Later<kernel::IGameConstants>(constants),
                       kernel::Later<server::IStorePurchases>(store)};
    server::PiggyBank bank;
    bank.SpendCoins(420);
    users.User()->PiggyBank(bank);

    piggy.OnClickBuyPiggyBank("piggy_small");
    EXPECT_EQ(store.bought, std::vector<std::string>{"piggy_small"});
    EXPECT_TRUE(piggy.IsPiggyBankPaymentPending());
    // The handlers hear about other packages as well. Both a completed and a cancelled foreign
    // package must leave the wait for piggy_small in place and send nothing.
    store.completed("coins_big"); // another package bought meanwhile
    store.cancelled("coins_big");
    EXPECT_TRUE(piggy.IsPiggyBankPaymentPending());
    EXPECT_TRUE(service.sent.empty());

    store.completed("piggy_small");
    EXPECT_FALSE(piggy.IsPiggyBankPaymentPending());
    ASSERT_EQ(service.sent.size(), 1u);
    // The 420 coins spent come from the user's piggy bank, not from the store's answer.
    EXPECT_EQ(service.sent[0].texts,
              std::vector<std::string>{R"({"command_name":"buyPiggyBank","spend_coins":420})"});
    EXPECT_TRUE(users.User()->PiggyBank().Collected());
    EXPECT_FALSE(store.listening);

    // A second purchase checks the other way out: cancelling ends the wait, and the number of sent
    // batches stays at the one from before.
    piggy.OnClickBuyPiggyBank("piggy_small");
    store.cancelled("piggy_small");
    EXPECT_FALSE(piggy.IsPiggyBankPaymentPending());
    EXPECT_EQ(service.sent.size(), 1u) << "a cancelled purchase books nothing";
}

} // namespace
} // namespace mirelon::guidance
