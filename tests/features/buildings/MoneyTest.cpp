/*
 * Exercises the money and waste buildings of a park: stores, ticket offices and waste bins. A
 * fixture wires the modules to in-memory services, and each test writes a till or a fill level
 * into a building's record, drives the module by a tick, pin, drag or menu click, then reads the
 * record, the batch entries, the messages and the wallet. Collecting has two halves: the command
 * goes into the batch at once, while the coins reach the wallet when their effect completes. So
 * tests flush with Sent() to see commands and call Land() to see the balance move.
 */
#include "features/buildings/money/CollectMoneyCommand.h"
#include "features/buildings/money/CollectMoneyPin.h"
#include "features/buildings/money/CollectTicketOfficeCommand.h"
#include "features/buildings/money/CollectTicketOfficeMoneyNotificationData.h"
#include "features/buildings/money/IPushNotificationManager.h"
#include "features/buildings/money/StoreModule.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "features/buildings/waste/CollectWastePin.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "movement/jobs/WorldActionSpot.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/factories/FactoryRig.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "server/util/VideoProof.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "ui/menus/ContextMenuViews.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// The one instant the fixture's clock reports. Because it never moves, the timestamp in a command
// can be compared exactly, and a completion of kNow + 60 always lies in the future.
constexpr std::int64_t kNow = 1'900'000'000;
// Given to the proof service and appended to the timestamp when a test recomputes the expected
// hash, so both sides must use this same constant.
constexpr const char* kProofConstant = "0123456789012345678901234567890123456789";

// Game constants served from a map that tests change between cases. A key that isn't in the map
// reads as 0, and HasConstant tells that apart from a stored 0.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        return it != values.end() ? it->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    // GetString hands out a reference, so the string behind it has to be a member that outlives
    // the call.
    std::string _empty;
};

// Counts how often the reminders are withdrawn, so a test can tell a real collection from one that
// stopped at an empty till.
class Reminders : public features::IPushNotificationManager {
public:
    void SendNotificationAuth() override {}
    void ClearNotifications() override { ++cleared; }
    int cleared = 0;
};

// Keeps the sound names in the order they were played; tests compare the whole list, so an extra
// or a missing sound fails them.
class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// Premium account whose bonuses are switched on by filling in a percentage. No entry means no
// bonus at all (nullopt), not a bonus of 0 %, and a duration bonus is never active.
class Premium : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountBalanceBonus>
    GetActiveBalanceBonus(park::PremiumBalanceBonusType type) const override {
        const auto it = percent.find(type);
        return it != percent.end() ? std::optional(park::PremiumAccountBalanceBonus{it->second})
                                   : std::nullopt;
    }
    std::optional<park::PremiumAccountXpBonus> GetActiveXpBonus(park::PremiumXpBonusType) const override {
        return xpPercent ? std::optional(park::PremiumAccountXpBonus{*xpPercent}) : std::nullopt;
    }
    std::map<park::PremiumBalanceBonusType, std::int32_t> percent;
    std::optional<std::int32_t> xpPercent;
};

// Plays the video without any waiting: ShowVideoAd calls exactly one of the two callbacks before
// it returns. A test can therefore check the outcome straight after the click that started the
// video.
class Videos : public park::IVideoAdsManager {
public:
    bool MayShowAd() const override { return ready; }
    std::int32_t BonusVideosLeft() const override { return left; }
    bool ShowVideoAd(std::function<void()> onSuccess, std::function<void()> onFailed) override {
        (succeed ? onSuccess : onFailed)();
        return true;
    }
    // Bonus videos alone are counted, so a test reading 1 also knows that the video was reported
    // as a bonus one.
    void VideoWatched(bool isBonus) override { watched += isBonus ? 1 : 0; }
    bool ready = true;
    std::int32_t left = 3;
    bool succeed = true;
    int watched = 0;
};

// Records the ticket price of each queued visitor but lets nobody walk. Queued money stays in the
// queue until the test itself reports an arrival through VisitorReachedTicketOffice.
class Visitors : public IEntranceVisitors {
public:
    void EnqueueEntranceVisitor(float ticketPrice, TicketOfficeModule&) override {
        queued.push_back(ticketPrice);
    }
    std::int32_t CalcMaxVisitors(bool) const override { return maxVisitors; }
    std::vector<float> queued;
    // Read by the office when it forecasts the time to a full till. At the default of 0 the
    // forecast has no income to work with, so that test sets it first.
    std::int32_t maxVisitors = 0;
};

// The own park's services around stores and ticket offices, with a wallet, a batch, the premium
// account and the videos.
class MoneyTest : public ::testing::Test {
protected:
    // The body runs after all members below are built, so their addresses can be handed to the
    // locator here. The subscriptions turn messages into plain lists that tests inspect and clear.
    MoneyTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<park::IPremiumAccountBonusManager>(&premium);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::VideoProof>(&proof);
        locator.Provide<kernel::DateUtils>(&clock);
        batches.Initialize();
        wallet.Initialize();
        // Every test starts with 1000 coins, the base of expected balances such as 1040 after a
        // till of 40.
        wallet.OnUserDataReceived(server::Balance(1000, 0, 0, 0, 0, 0));
        tokens.push_back(bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); }));
        tokens.push_back(bus.Subscribe<park::TriggerPremiumAccountEffectMessage>(
            [this](const park::TriggerPremiumAccountEffectMessage& m) {
                premiumTexts.push_back(m.SourceText);
            }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));
        // Defaults that tests overwrite by key. With them a store cap of 1000 gives a pin
        // threshold of 20, an office cap of 1000 gives 100, and an office till of 1000 offers a
        // video bonus of 500.
        constants.values = {{"shop_show_pin_percentage", 2},
                            {"ticket_office_show_pin_percentage", 10},
                            {"office_money_per_second_per_visitor", 0.1f},
                            {"entering_visitors_percent_per_minute", 5},
                            {"ticket_office_bonus_multiplier", 0.5f}};
    }

    // Bundles the fixture's fakes for one module. The modules refer to these members, so a test
    // can flip a fake, such as videos.ready, after the building was made and still affect it.
    MoneyServices Services() {
        MoneyServices s;
        s.Constants = kernel::Later<kernel::IGameConstants>(constants);
        s.Sound = kernel::Later<server::ISoundManager>(sounds);
        s.Bus = kernel::Later<kernel::IMessageBus>(bus);
        s.VideoAds = kernel::Later<park::IVideoAdsManager>(videos);
        s.Visitors = kernel::Later<IEntranceVisitors>(visitors);
        s.Instances = kernel::Later<park::IInstanceManager>(ownPark);
        s.Reminders = kernel::Later<features::IPushNotificationManager>(reminders);
        return s;
    }

    // A building of that kind with its till; the caller adds the kind's module.
    struct Building {
        // Store, Office and Bin fill in the template and the record after the data provider was
        // built from them. The provider therefore has to work on these very objects, and they must
        // stay where they are as long as the entity lives.
        park::VOBuildingTemplate templ;
        park::VOBuilding record;
        world::GameEntityPtr entity = world::GameEntity::Create();
        // Plain pointers for the tests' convenience; the entity owns both modules through the
        // shared pointers passed to AddModule.
        world::PinModule* pin = nullptr;
        park::BuildingDataProvider* data = nullptr;
    };
    // Builds the parts that the three kinds share. The pin and data modules must exist first,
    // because the kind's own module is constructed from references to both. The template id is
    // derived from the instance id, for example "building_b00000000000000000000001", which the
    // sale test relies on.
    Building& Make(const park::BuildingType& type, const std::string& id) {
        // Each building sits behind its own pointer, so references to it stay valid when the
        // vector grows as a test makes more buildings.
        auto& b = *buildings.emplace_back(std::make_unique<Building>());
        b.templ.Id = "building_" + id;
        b.templ.BuildingType = type;
        // Given to all kinds, though the store is the one whose menu shows money_increase as its
        // income row. The cap in the record counts rather than the 500 here: a test with a record
        // cap of 5000 sees 5.000 in the menu.
        b.templ.StoreInfoTemplate = park::StoreInfoTemplate{json{
            {"store_types", {"drink"}}, {"money_cap", 500}, {"money_increase", 10}, {"buy_duration", 5}}};
        b.record.InstanceId = kernel::MongoId(id);
        auto pin = std::make_shared<world::PinModule>(bus, instances, pins);
        b.pin = pin.get();
        b.entity->AddModule(pin);
        auto data = std::make_shared<park::BuildingDataProvider>(b.templ, b.record, &clock,
                                                                 park::BuildingDataProvider::Services{});
        b.data = data.get();
        b.entity->AddModule(data);
        return b;
    }
    // Adds a store with the given till and cap. The returned reference lives as long as the
    // fixture's entity; making another store under the same id gives a separate building and
    // leaves the earlier one in place.
    StoreModule& Store(const std::string& id, double money, std::int64_t cap) {
        Building& b = Make(park::BuildingType::STORE(), id);
        b.record.StoreInfo = park::StoreInfo{money, cap};
        auto store = std::make_shared<StoreModule>(*b.data, *b.pin, Services());
        b.entity->AddModule(store);
        return *store;
    }
    TicketOfficeModule& Office(const std::string& id, double money, std::int64_t maxMoney) {
        Building& b = Make(park::BuildingType::TICKETOFFICE(), id);
        b.record.TicketOfficeInfo = park::TicketOfficeInfo{money, maxMoney};
        auto office = std::make_shared<TicketOfficeModule>(*b.data, *b.pin, Services());
        b.entity->AddModule(office);
        return *office;
    }
    // A bin keeps its cap in the template and its current waste in the record, while the caps of
    // stores and offices are part of the record.
    WasteBinModule& Bin(const std::string& id, std::int32_t waste, std::int32_t cap) {
        Building& b = Make(park::BuildingType::WASTEBIN(), id);
        b.templ.WasteCap = cap;
        b.record.CurrentWaste = waste;
        auto bin = std::make_shared<WasteBinModule>(*b.data, *b.pin, Services());
        b.entity->AddModule(bin);
        return *bin;
    }
    // Gives the office's entity a view with one entrance queue spot.
    void GiveQueueSpot(TicketOfficeModule& office) {
        // The spot must hang below the object carrying the view, and view and entity must know
        // each other. Without this setup the office finds no spots and queues nobody.
        auto& root = graph.CreateObject("office");
        auto& view = root.AddComponent<world::GameEntityComponent>();
        view.SetGameEntity(office.Owner()->shared_from_this());
        office.Owner()->SetEntityComponent(&view);
        graph.CreateObject("spot", &root).AddComponent<movement::WorldActionSpot>();
    }

    // Every entry sent so far, the lazy batch flushed and every batch answered, so the next goes.
    json Sent() {
        // Commands wait in a lazy batch until it is executed; without this flush a test would see
        // nothing.
        batches.LazyBatch().Execute();
        // Answers each batch once, with one success per entry. The size is read again on each
        // pass, because a reply can let the next waiting batch go out, and that one needs its
        // answer too.
        for (; _answered < service.sent.size(); ++_answered) {
            service.Reply(std::vector<bool>(service.sent[_answered].texts.size(), true),
                          service.sent[_answered].batchId);
        }
        // Returns the entries of the whole test, not just the new ones. Tests therefore compare
        // sizes with an earlier count or look at the last entry.
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }
    std::int64_t Coins() const { return wallet.Balance().BalanceDefault(); }
    // The coin flights land.
    void Land() {
        // Effects stay in the list after landing, so a second call completes the same ones again.
        // One test uses that to show that the wallet is credited once.
        for (auto& effect : effects) {
            if (effect.Done) {
                effect.Done->Complete();
            }
        }
    }
    // Builds the state of one simulation tick. perVisitor is the income per visitor for the whole
    // tick, not per second: 0.1 a second over 60 seconds is passed as 6, and 100 visitors then owe
    // 600.
    static world::ParkState Tick(float perVisitor, std::int32_t visitors, bool offline = false) {
        world::ParkState state;
        world::ParkStateData data;
        data.TicketOfficeMoneyIncreasePerVisitor = perVisitor;
        data.VisitorCount = visitors;
        state.ParkStateData(data);
        state.WasOffline(offline);
        return state;
    }

    // The order of the members matters: C++ builds them from top to bottom, and the batch manager,
    // wallet, parks and pins all take the bus, which must come first.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordedStatistics stats;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Premium premium;
    Constants constants;
    Sounds sounds;
    Videos videos;
    Reminders reminders;
    Visitors visitors;
    Instances instances;
    testing::TwoParks ownPark{bus};
    park::ShownPins pins{bus};
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    server::VideoProof proof{kProofConstant};
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    // Declared after the bus, pins and services, so the buildings are destroyed before them and a
    // module that cleans up as it goes still finds them alive.
    std::vector<std::unique_ptr<Building>> buildings;
    // These copies hold the completion handles of the coin flights. While one is kept here
    // uncompleted, its credit stays outstanding; clearing the list can release it and pay out.
    std::vector<server::CollectEffect> effects;
    std::vector<std::string> premiumTexts;
    std::vector<kernel::ShowPopupMessage> popups;
    std::vector<kernel::MessageSubscriptionToken> tokens;

private:
    // Index of the first batch without an answer; it lasts across calls of Sent() so that no batch
    // is answered twice.
    std::size_t _answered = 0;
};

// The till must be strictly above the threshold: 20 of 1000 at 2 % stays hidden and 21 shows. At 0
// % the threshold is 0, so even half a coin shows the pin while an empty till doesn't.
// Construction and placing hide it whatever the till holds, here 400.
TEST_F(MoneyTest, TheStorePinShowsOnlyAboveItsShareOfTheCapAndNotWhilePlacedOrBuilt) {
    struct Case {
        const char* name;
        float percentage;
        double money;
        bool underConstruction;
        bool placing;
        bool shown;
    };
    // Cap 1000 at 2 % gives a threshold of 20.
    const Case cases[] = {
        {"at the threshold", 2, 20, false, false, false},
        {"one above", 2, 21, false, false, true},
        {"percentage 0, a fraction in the till", 0, 0.5, false, false, true},
        {"percentage 0, empty", 0, 0, false, false, false},
        {"under construction keeps it hidden", 2, 400, true, false, false},
        {"being placed keeps it hidden", 2, 400, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constants.values["shop_show_pin_percentage"] = c.percentage;
        // The count is read before the new building is added, so the six cases get ids ending in 0
        // to 5 and no two share one.
        StoreModule& store =
            Store("b0000000000000000000000" + std::to_string(buildings.size() % 10), c.money, 1000);
        if (c.underConstruction) {
            // One minute after the fixed clock, so the building counts as unfinished.
            store.Building().Data().Completion = kernel::EpochTime(kNow + 60);
        }
        if (c.placing) {
            store.Owner()->SetCurrentState(world::GameEntityState::Placing);
        }
        store.UpdateSimulation();
        EXPECT_EQ(pins.IsPinVisible(store.MoneyPin()), c.shown);
    }
}

// Pin, drag and menu button are tried in turn on one empty till. Each has to stop before the
// command, the sound and the coin flight, so one check at the end covers all three.
TEST_F(MoneyTest, AnEmptyTillCollectsNothingWhicheverWayItIsAsked) {
    StoreModule& store = Store("b00000000000000000000001", 0, 500);
    CollectMoneyPinComponent coinPin;
    store.CommitPinAction(store.MoneyPin());
    store.HandleDragOver(&coinPin);
    const auto buttons = store.GetContextMenuButtonConfigs();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(buttons[0].Enabled); // enabled even when empty, and harmless
    ui::ContextMenuButton view;
    buttons[0].ClickDelegate(view);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(effects.empty());
}

// The till is cut to its whole part before the bonus is added: 12.9 becomes 12, and 50 % of that
// adds 6 to make 18. Taking the bonus from 12.9 would have given 19.
TEST_F(MoneyTest, CollectingATillSendsItsWholePartWithThePremiumBonusAndCreditsWhenTheCoinsLand) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> bonus;
        std::int64_t sent;
    };
    const Case cases[] = {{"no bonus", std::nullopt, 12}, {"50 % store bonus", 50, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        premium.percent.clear();
        if (c.bonus) {
            premium.percent[park::PremiumBalanceBonusType::Store] = *c.bonus;
        }
        // Sent() returns everything since the test began, so the second case needs the count from
        // before its own collection.
        const std::size_t sentBefore = Sent().size();
        effects.clear();
        premiumTexts.clear();
        sounds.played.clear();
        const std::int64_t before = Coins();
        StoreModule& store = Store("b00000000000000000000001", 12.9, 500);
        store.CommitPinAction(store.MoneyPin());

        // The whole till is emptied, including the 0.9 that was not paid out.
        EXPECT_EQ(store.StoreData()->Money, 0);
        const json sent = Sent();
        ASSERT_EQ(sent.size(), sentBefore + 1);
        EXPECT_EQ(sent.back(), (json{{"command_name", "collectMoneyFromStore"},
                                     {"building_instance_id", "b00000000000000000000001"},
                                     {"money", c.sent}}));
        EXPECT_EQ(premiumTexts,
                  c.bonus ? std::vector<std::string>{"balance_bonus_store"} : std::vector<std::string>{});
        EXPECT_EQ(sounds.played, std::vector<std::string>{"ka_ching_sound"});
        EXPECT_FALSE(pins.IsPinVisible(store.MoneyPin()));
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].Amount, c.sent);
        // By now the command has been sent and the till is empty; the player's balance alone still
        // lags, until the flight completes.
        EXPECT_EQ(Coins(), before) << "the wallet waits for the coins";
        Land();
        Land(); // a second report credits nothing more
        EXPECT_EQ(Coins(), before + c.sent);
        // Asked again, the empty till makes no second command.
        store.CollectMoney();
        EXPECT_EQ(Sent().size(), sentBefore + 1);
    }
    // The statistic counts collections, not coins: two cases make 2, although 12 and 18 coins were
    // paid.
    EXPECT_EQ(stats.GetStatValue("money_collected_from_store"), 2);
}

// The credit hangs on the flight's completion handle. Releasing the handle without completing it
// must pay as well, or the coins would be lost after the till was emptied: 1000 + 40 = 1040.
TEST_F(MoneyTest, CoinsWhoseFlightIsDroppedStillReachTheWalletOnce) {
    StoreModule& store = Store("b00000000000000000000001", 40, 500);
    store.CollectMoney();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(Coins(), 1000);
    effects.clear(); // nobody plays the flight: the last holder lets go
    EXPECT_EQ(Coins(), 1040);
}

TEST_F(MoneyTest, OneCoinPinDragCollectsEveryFullTillItPassesAndSkipsTheEmptyOne) {
    // With a video ready the office would open its popup for a bonus of 30 and send nothing yet;
    // without one it collects during the drag like a store.
    videos.ready = false;
    CollectMoneyPinComponent coinPin;
    StoreModule& a = Store("b00000000000000000000001", 30, 500);
    StoreModule& b = Store("b00000000000000000000002", 40, 500);
    StoreModule& c = Store("b00000000000000000000003", 50, 500);
    StoreModule& empty = Store("b00000000000000000000004", 0, 500);
    TicketOfficeModule& office = Office("b00000000000000000000005", 60, 1000);
    int notAPin = 0;
    // Stores and offices are reached through the same drag interface, in the order the pin passes
    // them. The office comes last, which is why its command is expected at index 3.
    for (world::IEntityDragOverHandler* over :
         std::vector<world::IEntityDragOverHandler*>{&a, &b, &empty, &c, &office}) {
        over->HandleDragOver(&notAPin); // another dragged object is ignored
        over->HandleDragOver(&coinPin);
    }
    const json sent = Sent();
    // Five buildings give four commands, since the empty store adds none. The wallet ends at 1000
    // + 180 = 1180.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3]["command_name"], "collectTicketOffice");
    Land();
    EXPECT_EQ(Coins(), 1000 + 30 + 40 + 50 + 60);
}

TEST_F(MoneyTest, TheCoinPinShowsCashOnlyAboveNinetyNinePercentAndAZeroCapCountsAsFull) {
    struct Case {
        double money;
        std::int64_t cap;
        float fill;
    };
    // The four rows cover just above the limit, exactly on it, a cap of 0 that must not divide,
    // and an overfull till. The level isn't clamped: 700 of 500 gives 1.4.
    const Case cases[] = {{995, 1000, 0.995f}, {990, 1000, 0.99f}, {0, 0, 1.0f}, {700, 500, 1.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " of " + std::to_string(c.cap));
        StoreModule& store = Store("b00000000000000000000001", c.money, c.cap);
        const float fill = CollectMoneyPinComponent::FillLevelOf(store.Owner());
        EXPECT_FLOAT_EQ(fill, c.fill);
        // The comparison is strict, so 990 of 1000 at exactly 0.99 isn't full while 995 is.
        EXPECT_EQ(fill > CollectMoneyPinComponent::FullLevel, c.fill > 0.99f);
    }
    EXPECT_FLOAT_EQ(Office("b00000000000000000000002", 10, 0).GetMoneyFillLevel(), 1.0f);
}

TEST_F(MoneyTest, TheCoinPinViewShowsTheFillAndTheCashIconOfItsTill) {
    struct Case {
        double money;
        const char* icon;
    };
    for (const Case& c : {Case{995, "cash"}, Case{990, "coin_big"}}) {
        SCOPED_TRACE(c.money);
        StoreModule& store = Store("b00000000000000000000001", c.money, 1000);
        platform::SceneObject& object = graph.CreateObject("pin");
        auto& view = object.AddComponent<CollectMoneyPinComponent>();
        // The view writes to both images, so they have to be set before Config is called.
        view.IconImage = &graph.CreateObject("icon", &object).AddComponent<platform::Image>();
        view.MoneyFillImage = &graph.CreateObject("fill", &object).AddComponent<platform::Image>();
        store.UpdateMoneyPin(); // the provider marks the config as its own
        view.Config(&store.MoneyPin());
        EXPECT_EQ(view.IconImage->Sprite(), c.icon);
        // The fill is the till's share of the cap, 0.995 or 0.99 here; the first shows the cash
        // icon, and the second still shows the coin.
        EXPECT_FLOAT_EQ(view.MoneyFillImage->FillAmount(), static_cast<float>(c.money / 1000));
    }
}

TEST_F(MoneyTest, AMoneyCapBonusRaisesTheCapByItsWholePartAndOtherBonusesDoNothing) {
    StoreModule& store = Store("b00000000000000000000001", 100, 1000);
    TicketOfficeModule& office = Office("b00000000000000000000002", 100, 1000);
    // Both kinds take bonuses through the same interface. 500.7 raises the cap by 500 to 1500; if
    // the second bonus type were wrongly applied, its 900 would show as 2400. The money in the
    // till stays at 100.
    for (park::IUpgradeBonusHandler* handler : std::vector<park::IUpgradeBonusHandler*>{&store, &office}) {
        handler->ApplyBonus({park::UpgradeBonusType::Money_Cap, 500.7f});
        handler->ApplyBonus({static_cast<park::UpgradeBonusType>(3), 900.0f});
    }
    EXPECT_EQ(store.StoreData()->MoneyCap, 1500);
    EXPECT_EQ(store.StoreData()->Money, 100);
    EXPECT_EQ(office.TicketOfficeData()->MaxMoney, 1500);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"ka_ching_sound"}); // the store only
}

TEST_F(MoneyTest, TheStoreMenuDropsTheTillRowsWhileBuiltAndTheButtonDuringAnUpgrade) {
    StoreModule& store = Store("b00000000000000000000001", 1234.9, 5000);
    auto rows = store.GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 3u);
    // Amounts are cut to whole coins and grouped with dots, so 1234.9 reads 1.234. The income of
    // 10 comes from the template built in Make.
    EXPECT_EQ(rows[0].Label, "1.234 / 5.000");
    EXPECT_EQ(rows[1].Label, "shop_income: 10");
    EXPECT_EQ(rows[2].Label, "upgrade_level 0/0");
    EXPECT_EQ(store.GetContextMenuBaseButtonConfigs().size(), 2u);

    // A running upgrade takes away the collect button. It is removed again before the next step,
    // so that construction alone has to explain the button's absence there.
    park::VOUpgrade running;
    running.UpgradeId = "up";
    store.Building().CurrentUpgrades().push_back(running);
    EXPECT_TRUE(store.GetContextMenuButtonConfigs().empty());
    store.Building().CurrentUpgrades().clear();

    // During construction the till and income rows go too, leaving the upgrade row.
    store.Building().Data().Completion = kernel::EpochTime(kNow + 60);
    rows = store.GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Icon, "upgrade");
    EXPECT_TRUE(store.GetContextMenuButtonConfigs().empty());
}

TEST_F(MoneyTest, AStoreOffersNoJobsAndAnswersInsteadOfFailing) {
    StoreModule& store = Store("b00000000000000000000001", 0, 500);
    TicketOfficeModule& office = Office("b00000000000000000000002", 0, 500);
    // Both modules must answer the job interface although they offer no jobs: HasJob is false,
    // DoJob returns even with a null worker, the closest cell is the one asked about, the
    // direction is a default cell, and there are no spot cells.
    for (park::IJobSite* site : std::vector<park::IJobSite*>{&store, &office}) {
        EXPECT_FALSE(site->HasJob("any"));
        site->DoJob("any", nullptr);
        EXPECT_EQ(site->ClosestCell(world::Cell::GetCell(4, 5)), world::Cell::GetCell(4, 5));
        EXPECT_EQ(site->GetJobDirection(world::Cell::GetCell(4, 5)), world::Cell());
        EXPECT_FALSE(site->ActionSpotCells().has_value());
    }
}

// The office's tick: fees by the visitors, split into ticket prices for visible visitors.
// The queue spots are searched in the store's view once and kept; a reset, a search that found
// none or a view that took its spots with it searches again.
TEST_F(MoneyTest, AStoreKeepsItsQueueSpotsUntilResetOrTheirViewGoes) {
    StoreModule& store = Store("b00000000000000000000001", 0, 500);
    EXPECT_TRUE(store.ActionSpots().empty()) << "no view yet";

    auto* root = &graph.CreateObject("store");
    auto& view = root->AddComponent<world::GameEntityComponent>();
    view.SetGameEntity(store.Owner()->shared_from_this());
    store.Owner()->SetEntityComponent(&view);
    // The earlier empty result must not have been kept, or this spot would never be found.
    auto& first = graph.CreateObject("spot", root).AddComponent<movement::WorldActionSpot>();
    EXPECT_EQ(store.ActionSpots(), std::vector<movement::IActionSpot*>{&first})
        << "an empty search is made again";
    EXPECT_EQ(first.OwnerEntity(), store.Owner());

    // Added after the list was kept, so it stays unseen until the reset. Its object is held
    // separately so that it can be destroyed later while the first spot stays.
    auto* spotObject = &graph.CreateObject("spot", root);
    auto& second = spotObject->AddComponent<movement::WorldActionSpot>();
    EXPECT_EQ(store.ActionSpots(), std::vector<movement::IActionSpot*>{&first}) << "kept";
    store.ResetActionSpots();
    EXPECT_EQ(store.ActionSpots(), (std::vector<movement::IActionSpot*>{&first, &second}));

    graph.Destroy(*spotObject);
    loop.Step(0.02f);
    EXPECT_EQ(store.ActionSpots(), std::vector<movement::IActionSpot*>{&first})
        << "a kept spot that went is not handed out";
}

// The tick's income is visitors times 6, limited to the room left in the till. The entering share
// of the visitors, at most 5, splits it into equal tickets: 5 % of 100 is 5 tickets of 120, and 1
// % of 1000 would be 10 but is held at 5, giving 1200 each. A full till has no room, so nothing is
// pending.
TEST_F(MoneyTest, TheOfficeTickPendsTheFeesAndQueuesVisitorsCarryingOneTicketPriceEach) {
    struct Case {
        const char* name;
        std::int32_t visitors;
        float enteringPercent;
        double money;
        float pending;
        std::vector<float> queued;
    };
    // 0.1 per second per visitor over a 60 s tick.
    const Case cases[] = {
        {"100 visitors at 5 %", 100, 5, 0, 600, {120, 120, 120, 120, 120}},
        {"no visitors", 0, 5, 0, 0, {}},
        {"1000 visitors at 1 % split over the cap of 5", 1000, 1, 0, 6000, {1200, 1200, 1200, 1200, 1200}},
        {"200 visitors at 1 % split over 2", 200, 1, 0, 1200, {600, 600}},
        {"a full till pends and queues nothing", 100, 5, 10000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case before its tick, since the entering share decides how many tickets the
        // income is split into.
        constants.values["entering_visitors_percent_per_minute"] = c.enteringPercent;
        visitors.queued.clear();
        TicketOfficeModule& office = Office("b00000000000000000000001", c.money, 10000);
        GiveQueueSpot(office);
        world::ParkState state = Tick(0.1f * 60, c.visitors);
        office.AdvanceSimulation(state);
        EXPECT_FLOAT_EQ(office.PendingMoney(), c.pending);
        EXPECT_EQ(visitors.queued, c.queued);
        float inQueue = 0;
        for (float price : c.queued) {
            inQueue += price;
        }
        // The tickets add up to the pending fees, for example 5 times 120 is 600, so no part of
        // the income is left without a carrier.
        EXPECT_FLOAT_EQ(office.MoneyInQueue(), inQueue);
        // Fees don't enter the till on the tick; they are booked when a visitor arrives.
        EXPECT_EQ(office.TicketOfficeData()->Money, c.money);
    }
}

TEST_F(MoneyTest, TheOfficeQueuesNobodyWithoutQueueSpotsAndAfterAnAbsenceFillsTheTillDirectly) {
    TicketOfficeModule& office = Office("b00000000000000000000001", 9000, 10000);
    world::ParkState online = Tick(6, 100);
    // The 600 fits into the 1000 still free, so it becomes pending even though no one can carry
    // it.
    office.AdvanceSimulation(online);
    EXPECT_FLOAT_EQ(office.PendingMoney(), 600);
    EXPECT_TRUE(visitors.queued.empty()) << "no view, no spots";

    // An hour at 0.1 a second gives 360 per visitor and 36000 in all, far more than fits. The
    // pending 600 already claims part of the free 1000, so just 400 go straight into the till:
    // 9000 + 400 = 9400.
    world::ParkState offline = Tick(0.1f * 3600, 100, true);
    office.AdvanceSimulation(offline);
    EXPECT_EQ(office.TicketOfficeData()->Money, 9400) << "up to the cap with the pending fees";
    EXPECT_FLOAT_EQ(office.PendingMoney(), 600);
}

TEST_F(MoneyTest, VisitorsPayUncappedAndTheFeesTheyCarryAreBookedWhenTheOfficeGoes) {
    TicketOfficeModule& office = Office("b00000000000000000000001", 990, 1000);
    GiveQueueSpot(office);
    world::ParkState state = Tick(6, 100);
    // Only 10 coins are free below the cap, so 10 are pending. That is less than one ticket of 600
    // / 5 = 120, and no visitor is sent.
    office.AdvanceSimulation(state); // pending 10, nobody queued: one ticket is 120
    office.MoneyInQueue(80);
    // An arriving visitor pays the full ticket even past the cap: 990 + 120 = 1110 of 1000. The
    // amount in the queue drops by the same ticket and isn't held at 0, so 80 becomes -40.
    office.VisitorReachedTicketOffice(120);
    EXPECT_EQ(office.TicketOfficeData()->Money, 1110);
    EXPECT_FLOAT_EQ(office.MoneyInQueue(), -40);

    TicketOfficeModule& leaving = Office("b00000000000000000000002", 0, 1000);
    leaving.MoneyInQueue(80); // two visitors walking with 40 each
    // The record outlives the module, which the entity frees as it goes.
    const auto* record = leaving.TicketOfficeData();
    // Leaving must book what the visitors still carry, since nobody will arrive at this office any
    // more; the 80 lands in the till's record.
    leaving.Owner()->Dispose();
    EXPECT_EQ(record->Money, 80);
}

// Unlike a store's pin, this one shows exactly at its threshold: 100 of 1000 at 10 % is enough and
// 99.9 hides it again. The button has its own limit, strictly more than 1, and compares the uncut
// amount, so 1.5 enables it.
TEST_F(MoneyTest, TheOfficePinShowsFromItsThresholdOnAndItsButtonNeedsMoreThanOne) {
    TicketOfficeModule& office = Office("b00000000000000000000001", 100, 1000); // 10 % of 1000
    office.UpdateSimulation();
    EXPECT_TRUE(pins.IsPinVisible(office.MoneyPin()));
    office.TicketOfficeData()->Money = 99.9;
    office.UpdateSimulation();
    EXPECT_FALSE(pins.IsPinVisible(office.MoneyPin()));
    office.TicketOfficeData()->Money = 1;
    EXPECT_FALSE(office.GetContextMenuButtonConfigs().at(0).Enabled);
    office.TicketOfficeData()->Money = 1.5;
    EXPECT_TRUE(office.GetContextMenuButtonConfigs().at(0).Enabled);
    EXPECT_TRUE(office.GetContextMenuBaseButtonConfigs().empty());
}

TEST_F(MoneyTest, TheTimeToAFullTillCountsWholeTicks) {
    TicketOfficeModule& office = Office("b00000000000000000000001", 850, 1000);
    // Before the first tick no income per visitor is known, so the answer is 0 rather than a
    // division by nothing.
    EXPECT_EQ(office.CurrentSecondsToMaxMoney(), 0) << "no tick yet";
    // The forecast uses the maximum number of visitors, not the present one: the tick below
    // reports 0 visitors at 1 coin each and the income still counts as 100 a tick. The missing 150
    // need 1.5 ticks, rounded up to 2 of 60 seconds, so 120.
    visitors.maxVisitors = 100;
    world::ParkState state = Tick(1, 0);
    office.AdvanceSimulation(state);
    EXPECT_EQ(office.CurrentSecondsToMaxMoney(), 120); // 150 below full at 100 a tick
    office.TicketOfficeData()->Money = 1000;
    EXPECT_EQ(office.CurrentSecondsToMaxMoney(), 0);
}

TEST_F(MoneyTest, TheVideoIsOfferedOnlyWhenEveryConditionHolds) {
    struct Case {
        bool ready;
        bool hide;
        std::int64_t bonus;
        std::int32_t left;
        bool offered;
    };
    // The first row meets all conditions and the next four break one each, so each condition is
    // shown to matter alone. The last row shows that a bonus of 1 is already enough.
    const Case cases[] = {{true, false, 500, 1, true},  {false, false, 500, 1, false},
                          {true, true, 500, 1, false},  {true, false, 0, 1, false},
                          {true, false, 500, 0, false}, {true, false, 1, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(OffersTicketOfficeVideo(c.ready, c.hide, c.bonus, c.left), c.offered)
            << c.ready << c.hide << c.bonus << c.left;
    }
    // A till of 3 at 0.2 offers floor(0.6) = 0: collected at once.
    constants.values["ticket_office_bonus_multiplier"] = 0.2f;
    TicketOfficeModule& small = Office("b00000000000000000000001", 3, 1000);
    // A bonus that rounds down to nothing must not open the popup, so the command goes out without
    // asking.
    small.CollectMoney();
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(MoneyTest, AWatchedVideoAddsItsBonusAndProvesItAndACancelCollectsWithout) {
    TicketOfficeModule& office = Office("b00000000000000000000001", 1000, 5000);
    office.CollectMoney();
    ASSERT_EQ(popups.size(), 1u);
    // The sound belongs to the request to collect and plays before the player has answered the
    // popup.
    EXPECT_EQ(sounds.played, std::vector<std::string>{"ka_ching_sound"});
    auto data = std::dynamic_pointer_cast<CollectTicketOfficeMoneyNotificationData>(popups[0].Data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DescriptionText, "500");
    EXPECT_TRUE(data->ShowToggle);
    EXPECT_TRUE(Sent().empty()) << "nothing before the player answers";

    struct Popup : kernel::INotification {
        void Close() override { ++closed; }
        int closed = 0;
    } popup;
    // The fake video succeeds inside this click, so the command can be expected right after it.
    data->Config.NotificationButtons.at(0).OnClick(popup);
    EXPECT_EQ(popup.closed, 1);
    json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The expected proof is the MD5 of the timestamp in decimal digits followed directly by the
    // constant, written in lower-case hex. The same timestamp has to travel in the command.
    const std::string hash =
        platform::codec::HexLower(platform::crypto::Md5(std::to_string(kNow) + kProofConstant));
    EXPECT_EQ(sent[0], (json{{"command_name", "collectTicketOffice"},
                             {"collected_money", 1000},
                             {"collected_bonus_money", 500},
                             {"video_watched", true},
                             {"video_hash", hash},
                             {"timestamp", kNow},
                             {"building_instance_id", "b00000000000000000000001"}}));
    EXPECT_EQ(videos.watched, 1);
    ASSERT_EQ(effects.size(), 1u);
    // The flight carries till and bonus together, 1000 + 500, while the command lists them
    // separately.
    EXPECT_EQ(effects[0].Amount, 1500);

    // Another collection, cancelled: no bonus, no proof.
    office.TicketOfficeData()->Money = 200;
    // Cleared so that index 0 is the popup of the second collection.
    popups.clear();
    office.CollectMoney();
    ASSERT_EQ(popups.size(), 1u);
    std::dynamic_pointer_cast<CollectTicketOfficeMoneyNotificationData>(popups[0].Data())->OnCancel(popup);
    sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Without a watched video the hash and timestamp fields are left out altogether; the whole
    // entry is compared, so an empty one would fail.
    EXPECT_EQ(sent[1], (json{{"command_name", "collectTicketOffice"},
                             {"collected_money", 200},
                             {"collected_bonus_money", 0},
                             {"video_watched", false},
                             {"building_instance_id", "b00000000000000000000001"}}));
}

TEST_F(MoneyTest, AFailedVideoCollectsWithoutBonusAndClosingOtherwiseCollectsNothing) {
    TicketOfficeModule& office = Office("b00000000000000000000001", 1000, 5000);
    office.CollectMoney();
    ASSERT_EQ(popups.size(), 1u);
    auto data = std::dynamic_pointer_cast<CollectTicketOfficeMoneyNotificationData>(popups[0].Data());
    struct Popup : kernel::INotification {
        void Close() override {}
    } popup;
    // Closing leaves the till at 1000, so the same popup data can still serve for the failed video
    // below.
    data->OnClose(popup); // the overlay: no collection
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(office.TicketOfficeData()->Money, 1000);

    // Makes the fake call its failure callback. The player still gets the till, but no bonus, no
    // proof and no counted video.
    videos.succeed = false;
    data->Config.NotificationButtons.at(0).OnClick(popup);
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["video_watched"], false);
    EXPECT_EQ(sent[0]["collected_bonus_money"], 0);
    EXPECT_FALSE(sent[0].contains("video_hash"));
    EXPECT_EQ(videos.watched, 0);
}

TEST_F(MoneyTest, WithoutAnAdOrWithTheHideSettingTheTillIsCollectedAtOnce) {
    videos.ready = false;
    TicketOfficeModule& office = Office("b00000000000000000000001", 1000, 5000);
    office.CollectMoney();
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(office.TicketOfficeData()->Money, 0);
    EXPECT_EQ(reminders.cleared, 1) << "a collection withdraws the phone's reminders";
    // An empty till must stop before any side effect: the command, sound and reminder counts all
    // stay at 1.
    office.CollectMoney(); // empty: nothing
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(reminders.cleared, 1);
}

TEST_F(MoneyTest, ABinShowsItsPinFromHalfFullAndLooksByItsFill) {
    struct Case {
        std::int32_t waste;
        std::int32_t cap;
        bool pin;
        const char* look;
        bool trash;
        bool wastebins;
    };
    // The limits are inclusive: 50 of 100 is already half and shows the pin, and 100 is full.
    // Waste above the cap stays full. A full bin offers the "trash" job and any other bin offers
    // "wastebins", never both.
    const Case cases[] = {
        {49, 100, false, "empty", false, true}, {50, 100, true, "half", false, true},
        {100, 100, true, "full", true, false},  {120, 100, true, "full", true, false},
        {0, 0, true, "full", true, false}, // a cap of 0 counts as full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.waste) + " of " + std::to_string(c.cap));
        WasteBinModule& bin = Bin("b00000000000000000000001", c.waste, c.cap);
        bin.UpdateSimulation();
        EXPECT_EQ(pins.IsPinVisible(bin.WasteBinPin()), c.pin);
        // Asking for all looks shows that exactly one applies and that an unknown name is refused.
        for (const char* look : {"empty", "half", "full", "other"}) {
            EXPECT_EQ(bin.HasVisualState(look), std::string(look) == c.look) << look;
        }
        EXPECT_EQ(bin.HasJob("trash"), c.trash);
        EXPECT_EQ(bin.HasJob("wastebins"), c.wastebins);
        EXPECT_FALSE(bin.HasJob("any"));
    }
}

TEST_F(MoneyTest, EmptyingABinGrantsItsUnitsExperienceWithThePremiumPartAndCountsThem) {
    // The constant is cut to 2 before it is multiplied: 7 units give 14, and the 50 % premium part
    // adds 7 for the 21 in the command. With 2.9 the result would be about 30.
    constants.values["xp_per_collected_waste"] = 2.9f; // its whole part counts
    premium.xpPercent = 50;
    WasteBinModule& bin = Bin("b00000000000000000000001", 7, 20);
    bin.CommitPinAction(bin.WasteBinPin());
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (json{{"command_name", "collectWasteBin"},
                             {"instance_id", "b00000000000000000000001"},
                             {"client_xp", 21}}));
    EXPECT_EQ(bin.CurrentWaste(), 0);
    // This statistic counts units of waste, so one collection adds 7.
    EXPECT_EQ(stats.GetStatValue("waste_collected"), 7);
    EXPECT_EQ(premiumTexts, std::vector<std::string>{"xp_bonus_collect_waste"});
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"garbagerecycle-bin", "scoring_point"}));
    bin.CollectWasteBin(); // empty: nothing more
    EXPECT_EQ(Sent().size(), 1u);

    // Adding waste changes the bin at once, from 0 to 3, and also sends an entry of its own.
    std::make_shared<AddWasteToBinCommand>(bin, nullptr, 3)->Execute();
    EXPECT_EQ(bin.CurrentWaste(), 3);
    EXPECT_EQ(Sent().back(), (json{{"command_name", "addWasteToBin"},
                                   {"instance_id", "b00000000000000000000001"},
                                   {"amount", 3}}));
}

// Answers no product, remembering what it was asked for.
class NoSale : public park::IParkObjectSale {
public:
    const server::IProduct* GetProductByObjectTemplateId(const std::string& templateId) const override {
        asked.push_back(templateId);
        return nullptr;
    }
    std::uint32_t SellPrice(const server::IProduct&) const override { return 0; }
    void SellItem(server::IWarehouseProduct&, std::int32_t, std::optional<world::Cell>) override {}
    // Mutable because the lookup it records is a const method.
    mutable std::vector<std::string> asked;
};

TEST_F(MoneyTest, TheBinsMenuCollectsSellsAndBuysAnother) {
    NoSale sale;
    // The sale has to be in the locator before the sell and buy buttons are clicked; it is a local
    // of this test, so other tests run without it.
    locator.Provide<park::IParkObjectSale>(&sale);
    WasteBinModule& bin = Bin("b00000000000000000000001", 3, 20);
    const auto buttons = bin.GetContextMenuButtonConfigs();
    ASSERT_EQ(buttons.size(), 3u);
    const char* const expected[][3] = {
        {"button_collect_waste_bin", "clean_big", "tt_context_menu_collect_waste_text"},
        {"button_sell", "icon_sell", "tt_context_menu_sell_text"},
        {"button_buy", "icon_to_shop", "tt_context_menu_buy_text"}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].Label, expected[i][0]);
        EXPECT_EQ(buttons[i].Icon, expected[i][1]);
        EXPECT_EQ(buttons[i].TooltipText, expected[i][2]);
        EXPECT_TRUE(buttons[i].Enabled);
    }
    ui::ContextMenuButton view;
    // The buttons are addressed by position: 1 sells and 2 buys, as the label checks above have
    // established. The expected id is the template id that Make derived from the instance id.
    buttons[1].ClickDelegate(view);
    EXPECT_EQ(sale.asked, std::vector<std::string>{"building_b00000000000000000000001"})
        << "selling asks the catalogue for the bin's product";
    EXPECT_TRUE(popups.empty()) << "without a product nothing is offered";
    EXPECT_EQ(bin.CurrentWaste(), 3);
    buttons[2].ClickDelegate(view); // no catalogue product: nothing to buy, nothing sent
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MoneyTest, ADraggedWastePinEmptiesTheFullBinItPassesAndNotTheEmptyOne) {
    CollectWastePinComponent wastePin;
    CollectMoneyPinComponent coinPin;
    // Holds just 4 of 20, below the half that would show its pin; a drag empties any bin that
    // holds something.
    WasteBinModule& full = Bin("b00000000000000000000001", 4, 20);
    WasteBinModule& empty = Bin("b00000000000000000000002", 0, 20);
    for (WasteBinModule* bin : {&full, &empty}) {
        bin->HandleDragOver(&coinPin); // the coin pin collects money, not waste
        bin->HandleDragOver(&wastePin);
        // The first pass emptied the bin, so this one finds nothing and must not send a second
        // command.
        bin->HandleDragOver(&wastePin); // passed again on the same drag
    }
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "collectWasteBin");
    EXPECT_EQ(full.CurrentWaste(), 0);
}

} // namespace
} // namespace mirelon::features
