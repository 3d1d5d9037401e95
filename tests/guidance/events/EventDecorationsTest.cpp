/*
 * Checks how a placed event decoration shows, collects and renews its event currency, by running
 * the decoration's modules against fake templates and a fake wallet. The fixture's decorations
 * share one message bus, one batch manager and one clock, so a test moves time or swaps the active
 * event and then reads the effects. Those effects appear as visible pins, queued collect commands
 * and currency credited to the wallet. A collection also rewrites the drop time in the
 * decoration's record, and that decides what the same decoration does next.
 */
#include "guidance/events/EventDecorations.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatch.h"
#include "server/seams/EventMessages.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

constexpr std::int64_t Start = 1'900'000'000;
constexpr std::int64_t EndDate = Start + 1000;

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// Holds at most one event, and a null event means that none is active. Dates are not looked at
// here, so an event past its EndDate still counts as active until a test sets the pointer to null.
class Templates : public IDecoEventTemplates {
public:
    std::shared_ptr<const DecoEvent> ActiveDecoEvent(const std::string& id) const override {
        return event != nullptr && event->Id == id ? event : nullptr;
    }
    std::shared_ptr<const DecoEvent> FirstActiveDecoEvent() const override { return event; }
    std::shared_ptr<DecoEvent> event;
};

// Counts the event currency the wallet is given.
class Wallet : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange& change) override {
        eventAdded += change.GetBalanceChange(server::Currency::Event);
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
    std::int64_t eventAdded = 0;
};

// The event has been running for 100 seconds at Start and is due for removal only 5000 seconds
// after EndDate. A test at EndDate + 10 therefore sees an event that is over but still present.
std::shared_ptr<DecoEvent> Lanterns() {
    auto event = std::make_shared<DecoEvent>();
    event->Id = "lantern_festival";
    event->CurrencyIcon = "icon_lantern_coin";
    event->StartDate = kernel::EpochTime(Start - 100);
    event->EndDate = kernel::EpochTime(EndDate);
    event->RemoveDate = kernel::EpochTime(EndDate + 5000);
    return event;
}

// One placed event decoration of the lantern event.
struct Decoration {
    // The modules work on templ and record themselves, since the tests read the new drop time back
    // from record. Both are declared before entity so that they are destroyed after it.
    park::VODecorationTemplate templ;
    park::VODecoration record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    world::PinModule* pin = nullptr;
    EventDecorationModule* module = nullptr;
};

// A few event decorations with their pins, the batch that records the commands and a clock the
// test moves.
struct EventDecorationsTest : ::testing::Test {
    EventDecorationsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        templates.event = Lanterns();
    }

    // Builds one decoration with its modules and returns a reference that stays good when more are
    // placed, because a growing vector moves only the unique pointers. dropTime is absolute, in
    // epoch seconds. Updating the pins is left to the caller.
    Decoration& Place(std::optional<std::int64_t> dropTime, int index = 0) {
        auto& d = *decorations.emplace_back(std::make_unique<Decoration>());
        d.templ.Id = "deco_event_lantern";
        d.templ.EventInfo = park::VOEventDecorationInfo{
            json{{"event_id", "lantern_festival"}, {"drop_amount", 3}, {"drop_duration", 600}}};
        d.record.decoration_id = "deco_event_lantern";
        // Two digits at the end keep the ids equally long for indices 0 to 99, so index 3 ends in
        // 03. Tests that tell commands apart by id must pass different indices.
        d.record.InstanceId = kernel::MongoId("5f00000000000000000000" + std::string(index < 10 ? "0" : "") +
                                              std::to_string(index));
        if (dropTime) {
            d.record.EventCurrencyDropTime = kernel::EpochTime(*dropTime);
        }
        auto pinModule = std::make_shared<world::PinModule>(bus, instances, pins);
        d.pin = pinModule.get();
        d.entity->AddModule(pinModule);
        auto data = std::make_shared<park::DecorationDataProvider>(d.templ, d.record,
                                                                   park::DecorationDataProvider::Services{});
        d.entity->AddModule(data);
        auto module = std::make_shared<EventDecorationModule>(
            *data, *d.pin, EventDecorationModule::Services{templates, clock, &bus, &wallet});
        d.module = module.get();
        d.entity->AddModule(module);
        return d;
    }

    // The "collectEventDeco" entries sent so far.
    std::vector<json> Sent() {
        // TakeQueued empties the queue, so matching entries are gathered in sent and each call
        // returns the whole list since the test began. Tests find new commands by comparing sizes
        // before and after.
        for (const server::ExecutionBatchEntry& entry : batches.LazyBatch().TakeQueued()) {
            if (entry.Data != nullptr && entry.Data->value("command_name", "") == "collectEventDeco") {
                sent.push_back(*entry.Data);
            }
        }
        return sent;
    }
    bool CollectPin(Decoration& d) { return pins.IsPinVisible(d.module->CollectPin()); }
    bool TimerPin(Decoration& d) { return pins.IsPinVisible(d.module->CollectTimerPin()); }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    Instances instances;
    park::ShownPins pins{bus};
    Templates templates;
    Wallet wallet;
    std::int64_t now = Start;
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    // Declared after the bus, pins, templates, wallet and clock that the modules were given, so
    // the decorations are destroyed before any of them.
    std::vector<std::unique_ptr<Decoration>> decorations;
    std::vector<json> sent;
    kernel::MessageSender sender{this};
};

// Each row places a fresh decoration, checks it before the tap, then taps and checks again. The
// rows share one fixture, so commands and currency are measured against totals taken at the start
// of the row.
TEST_F(EventDecorationsTest, PinsMenuAndCollectionFollowTheDropTimeAndTheEvent) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> drop; // relative to now
        std::int64_t now;
        bool eventActive;
        bool collectPin, timerPin, menuButton;
        // What a tap on the collect pin sends: the next drop time after it, or none (cleared).
        bool sends;
        // An absolute time, unlike drop. It is compared only in rows where sends is true.
        std::optional<std::int64_t> nextDrop;
    };
    // The next drop counts from the moment of the tap, not from the old drop time: a drop 5000
    // seconds overdue at Start leads to Start + 600. One second before the end the next drop is
    // still set, although it lies 599 seconds past EndDate, while a tap after the end clears the
    // drop time. The menu button is gone after the end even though the collect pin still shows.
    const Case cases[] = {
        {"no drop", std::nullopt, Start, true, false, false, false, false, std::nullopt},
        {"waiting", 60, Start, true, false, true, true, false, Start + 60},
        {"ready now", 0, Start, true, true, false, true, true, Start + 600},
        {"ready since long", -5000, Start, true, true, false, true, true, Start + 600},
        {"one second before the end: the next drop lies past it", 0, EndDate - 1, true, true, false, true,
         true, EndDate - 1 + 600},
        {"after the end: collected once, then no further drop", 0, EndDate + 10, true, true, false, false,
         true, std::nullopt},
        {"event not active", 0, Start, false, false, false, false, false, Start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = c.now;
        templates.event = c.eventActive ? Lanterns() : nullptr;
        const std::size_t before = Sent().size();
        const std::int64_t added = wallet.eventAdded;
        Decoration& d =
            Place(c.drop ? std::optional(now + *c.drop) : std::nullopt, static_cast<int>(decorations.size()));
        d.module->UpdatePins();
        EXPECT_EQ(CollectPin(d), c.collectPin);
        EXPECT_EQ(TimerPin(d), c.timerPin);
        const auto buttons = d.module->GetContextMenuButtonConfigs();
        ASSERT_EQ(buttons.size(), c.menuButton ? 1u : 0u);
        if (c.menuButton) {
            EXPECT_EQ(buttons[0].Label, "button_event");
            EXPECT_EQ(buttons[0].Icon, "icon_lantern_coin");
            EXPECT_EQ(buttons[0].TooltipText, "tt_context_menu_event_text");
            // RemainingTime carries the drop time itself rather than the seconds left, so for an
            // overdue drop it lies in the past.
            ASSERT_TRUE(buttons[0].RemainingTime.has_value());
            EXPECT_EQ(buttons[0].RemainingTime->ToLong(), now + *c.drop);
        }
        if (c.timerPin) {
            const auto* end = std::any_cast<kernel::EpochTime>(&d.module->CollectTimerPin().AdditionalData);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->ToLong(), now + *c.drop);
        }

        // The tap is made in rows without a visible collect pin too, to show that it then sends
        // and credits nothing.
        d.module->CommitPinAction(d.module->CollectPin());
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), before + (c.sends ? 1 : 0));
        EXPECT_EQ(wallet.eventAdded, added + (c.sends ? 3 : 0)) << "credited when the command executes";
        const auto& drop = d.record.EventCurrencyDropTime;
        if (c.sends) {
            EXPECT_EQ(sent.back()["instance_id"], d.record.InstanceId.ToString());
            EXPECT_EQ(drop.has_value(), c.nextDrop.has_value());
            if (c.nextDrop && drop) {
                EXPECT_EQ(drop->ToLong(), *c.nextDrop);
            }
            EXPECT_FALSE(CollectPin(d));
            EXPECT_EQ(TimerPin(d), c.nextDrop.has_value());
        }
    }
}

TEST_F(EventDecorationsTest, OneSweepCollectsEachReadyDecorationOnceThroughPinsAndDecorations) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& dragged = graph.CreateObject("Pin").AddComponent<CollectEventDecorationPinComponent>();
    platform::SceneObject& other = graph.CreateObject("SomethingElse");
    for (int i = 0; i < 6; ++i) {
        Place(Start - 10, i).module->UpdatePins();
    }
    // The first four decorations are clicked and then dragged over, the last two only dragged
    // over. Ten attempts must therefore give six commands, and six drops of 3 credit 18.
    const auto sweep = [&] {
        // The drag clicks the pins of the first four and passes over all six decorations.
        for (int i = 0; i < 4; ++i) {
            decorations[i]->module->CommitPinAction(decorations[i]->module->CollectPin());
        }
        for (auto& d : decorations) {
            d->module->HandleDragOver(&dragged);
        }
    };
    for (auto& d : decorations) {
        d->module->HandleDragOver(&other);
        d->module->HandleDragOver(nullptr);
    }
    EXPECT_TRUE(Sent().empty()) << "dragging anything but the collect pin collects nothing";

    sweep();
    const auto first = Sent();
    ASSERT_EQ(first.size(), 6u);
    std::vector<std::string> ids;
    for (const json& entry : first) {
        ids.push_back(entry["instance_id"]);
    }
    // std::unique finds only neighbouring duplicates, so the ids have to be sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "one command per decoration";
    EXPECT_EQ(wallet.eventAdded, 18);

    // The clock has not moved since the first sweep, so each next drop is still 600 seconds away
    // and nothing is ready.
    sweep();
    EXPECT_EQ(Sent().size(), 6u) << "a second pass over collected decorations sends nothing";
}

TEST_F(EventDecorationsTest, TheEventArrivingLaterBringsThePinsAndAnEndedEventLeavesThemAsTheyWere) {
    templates.event = nullptr;
    Decoration& d = Place(Start - 1);
    d.module->UpdatePins();
    EXPECT_FALSE(CollectPin(d));
    EXPECT_FALSE(d.module->EventRunning());

    templates.event = Lanterns();
    // UpdatePins is not called again here: the module itself has to react to the message on the
    // bus.
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(CollectPin(d)) << "the pins follow the drop time once the event is active";
    EXPECT_EQ(d.module->CollectPin().IconName, "icon_lantern_coin");
    EXPECT_TRUE(d.module->EventRunning());

    templates.event = nullptr;
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(CollectPin(d)) << "the pins keep their last state";
    // A visible collect pin does not mean that a collection will work. With no active event
    // CollectDrop returns false and queues no command.
    EXPECT_FALSE(d.module->CollectDrop());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EventDecorationsTest, ABrokenEventInfoDropsNothingInsteadOfFailing) {
    // A negative amount and a text in place of a number both become 0, and a missing id becomes
    // empty. A JSON value that is not an object is accepted in the same way.
    const EventDecorationInfo bad =
        ReadEventDecorationInfo(json{{"drop_amount", -4}, {"drop_duration", "soon"}});
    EXPECT_EQ(bad.DropAmount, 0u);
    EXPECT_EQ(bad.DropDuration, 0u);
    EXPECT_TRUE(bad.EventId.empty());
    EXPECT_TRUE(ReadEventDecorationInfo(json::array()).EventId.empty());
    const EventDecorationInfo good =
        ReadEventDecorationInfo(json{{"event_id", "e"}, {"drop_amount", 7}, {"drop_duration", 3600}});
    EXPECT_EQ(good.DropAmount, 7u);
    EXPECT_EQ(good.DropDuration, 3600u);
    EXPECT_EQ(good.EventId, "e");
}

TEST_F(EventDecorationsTest, AFlightTargetIsForgottenWhenItsButtonGoes) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& icon = graph.CreateObject("DecoEventButtonIcon");
    DecoEventCurrencyTarget::Set(icon);
    EXPECT_EQ(DecoEventCurrencyTarget::Current(), &icon);
    graph.Destroy(icon);
    // The target is checked only after a step of the loop has followed the Destroy call. From
    // there on icon is compared by address at most, not used.
    loop.Step(0.02f);
    EXPECT_EQ(DecoEventCurrencyTarget::Current(), nullptr);

    Decoration& d = Place(Start - 1);
    EXPECT_TRUE(d.module->CollectDrop());
    EXPECT_EQ(wallet.eventAdded, 3) << "without a target the currency still arrives";
}

} // namespace
} // namespace mirelon::guidance
