/*
 * Checks the forms of subscribing and publishing on MessageBus: filters, weakly held owners,
 * delivery proxies, null arguments and queued messages. Publish runs the handlers before it
 * returns, while PublishAsync stores a copy until DeliverPending drains the queue. The fixture
 * gives each test its own bus and a seen list, to which handlers append so that the order of
 * deliveries can be compared. Where the number of live subscriptions matters, the tests read it
 * from the bus's subscription log.
 */
#include "kernel/messages/IMessage.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageProxy.h"
#include "kernel/services/MessageBus.h"
#include "support/BusTestMessages.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

using testing::Ping;
using testing::Pong;

struct Listener {
    std::vector<int> values;
    void OnPing(const Ping& ping) { values.push_back(ping.value); }
};

class MessageBusFormsTest : public ::testing::Test {
protected:
    MessageBus bus;
    MessageSender sender{this};
    std::vector<std::string> seen;

    void PublishValues(std::initializer_list<int> values) {
        for (int value : values) {
            bus.Publish(Ping(sender, value));
        }
    }
};

TEST_F(MessageBusFormsTest, FilterSelectsMessagesForStrongAndWeakSubscriptions) {
    auto listener = std::make_shared<Listener>();
    std::vector<int> strong;
    auto a = bus.Subscribe<Ping>([&](const Ping& p) { strong.push_back(p.value); },
                                 [](const Ping& p) { return p.value % 2 == 0; });
    auto b = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing,
                                 [](const Ping& p) { return p.value > 2; });
    // Of 1 to 4 the even filter passes 2 and 4 and the other passes 3 and 4, so 4 reaches both and
    // 1 neither.
    PublishValues({1, 2, 3, 4});
    EXPECT_EQ(strong, (std::vector<int>{2, 4}));
    EXPECT_EQ(listener->values, (std::vector<int>{3, 4}));
}

TEST_F(MessageBusFormsTest, WeakSubscriptionNeverKeepsItsOwnerAndIsDroppedWhenItGoes) {
    auto listener = std::make_shared<Listener>();
    auto token = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing);
    // Subscribed behind the weak one, it shows that dropping a dead entry during a publication
    // does not skip the next.
    auto later = bus.Subscribe<Ping>([&](const Ping&) { seen.push_back("later"); });
    EXPECT_EQ(listener.use_count(), 1);
    // The log gives the count for the message type, then the owner's full type name, so renaming
    // Listener or its namespace changes this text.
    EXPECT_NE(bus.GetSubscrtiptionLog().find("Ping: 2\n\tmirelon::kernel::(anonymous namespace)::Listener\n"),
              std::string::npos)
        << bus.GetSubscrtiptionLog();

    PublishValues({1});
    std::weak_ptr<Listener> watch = listener;
    // Resetting the last shared reference does not touch the bus; the entry is dropped when the
    // next publication finds the owner gone, and the count falls from 2 to 1.
    listener.reset();
    ASSERT_TRUE(watch.expired());
    PublishValues({2});

    EXPECT_EQ(seen, (std::vector<std::string>{"later", "later"}));
    EXPECT_NE(bus.GetSubscrtiptionLog().find("Ping: 1\n"), std::string::npos) << bus.GetSubscrtiptionLog();
    EXPECT_FALSE(token.Active());
    token.Dispose(); // after the drop: harmless
}

TEST_F(MessageBusFormsTest, WeakOwnerReleasedByAnEarlierHandlerIsSkippedInThatPublication) {
    auto listener = std::make_shared<Listener>();
    // Subscribed first, so it runs first and destroys the listener within the same publication;
    // the bus has to check the owner just before delivering, not once at the start.
    auto releaser = bus.Subscribe<Ping>([&](const Ping&) { listener.reset(); });
    auto weak = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener),
                                    [&](Listener&, const Ping&) { seen.push_back("weak"); });
    PublishValues({1});
    EXPECT_TRUE(seen.empty());
}

TEST_F(MessageBusFormsTest, DisposingAWeakTokenUnsubscribesWhileTheOwnerLives) {
    auto listener = std::make_shared<Listener>();
    auto token = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing);
    // The listener stays alive to the end, so value 2 is missing because of the disposal and not
    // because the owner is gone.
    PublishValues({1});
    token.Dispose();
    PublishValues({2});
    EXPECT_EQ(listener->values, (std::vector<int>{1}));
}

// Disposal only marks a subscription and the list is swept later: a weak one dropped by a
// publication and then disposed through its token must count once, and the survivors keep their
// order across the sweep.
TEST_F(MessageBusFormsTest, DroppedAndDisposedSubscriptionsCountOnceAndTheRestKeepTheirOrder) {
    auto listener = std::make_shared<Listener>();
    std::vector<MessageSubscriptionToken> strong;
    for (int i = 0; i < 6; ++i) {
        strong.push_back(
            bus.Subscribe<Ping>([this, i](const Ping&) { seen.push_back("s" + std::to_string(i)); }));
    }
    auto weak = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing);
    listener.reset();
    PublishValues({1}); // drops the weak one
    weak.Dispose();
    // Seven were subscribed and one was dropped, so 6 remain; counting the later Dispose as well
    // would give 5.
    EXPECT_NE(bus.GetSubscrtiptionLog().find("Ping: 6\n"), std::string::npos) << bus.GetSubscrtiptionLog();

    for (int i : {1, 2, 4}) {
        strong[static_cast<std::size_t>(i)].Dispose();
    }
    // Added after three disposals: s0, s3 and s5 survive and the new one joins behind them, which
    // makes 4.
    auto late = bus.Subscribe<Ping>([this](const Ping&) { seen.push_back("late"); });
    seen.clear();
    PublishValues({2});
    EXPECT_EQ(seen, (std::vector<std::string>{"s0", "s3", "s5", "late"}));
    EXPECT_NE(bus.GetSubscrtiptionLog().find("Ping: 4\n"), std::string::npos) << bus.GetSubscrtiptionLog();
}

// Records what it is asked to deliver and delivers each accepted message twice.
struct DoublingProxy : IMessageProxy {
    // Not owned; the list has to exist whenever a delivery runs.
    std::vector<std::string>* log;
    explicit DoublingProxy(std::vector<std::string>* log) : log(log) {}
    void Deliver(const IMessage& message, const IMessageSubscription& subscription) override {
        log->push_back("proxy");
        subscription.Deliver(message);
        subscription.Deliver(message);
    }
};

TEST_F(MessageBusFormsTest, ProxyPerformsTheDeliveryOfFilteredMessagesOnly) {
    // One proxy serves both subscriptions and writes to the same list as the first handler, so
    // proxy and handler lines interleave in delivery order.
    auto proxy = std::make_shared<DoublingProxy>(&seen);
    auto token = bus.Subscribe<Ping>([&](const Ping& p) { seen.push_back(std::to_string(p.value)); },
                                     [](const Ping& p) { return p.value != 1; }, proxy);
    auto listener = std::make_shared<Listener>();
    auto weak = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing, proxy);
    PublishValues({1, 2});
    // 1: only the weak subscription's proxy runs; 2: both, each delivering twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"proxy", "proxy", "2", "2", "proxy"}));
    EXPECT_EQ(listener->values, (std::vector<int>{1, 1, 2, 2}));

    auto plain = bus.Subscribe<Pong>([&](const Pong&) { seen.push_back("pong"); },
                                     std::make_shared<DefaultMessageProxy>());
    bus.Publish(Pong(sender));
    EXPECT_EQ(seen.back(), "pong");
}

// A proxy that hands a subscription a message of another type.
struct WrongTypeProxy : IMessageProxy {
    MessageSender* sender;
    explicit WrongTypeProxy(MessageSender* sender) : sender(sender) {}
    void Deliver(const IMessage&, const IMessageSubscription& subscription) override {
        // The subscription holds a Ping handler, so it has to check the type before calling it;
        // the Pong must end in an error and not in a call.
        subscription.Deliver(Pong(*sender));
    }
};

TEST_F(MessageBusFormsTest, SubscriptionRefusesAMessageOfTheWrongType) {
    auto token = bus.Subscribe<Ping>([&](const Ping&) { seen.push_back("called"); },
                                     std::make_shared<WrongTypeProxy>(&sender));
    // The capture must be in place before publishing, as the failure reaches the test through the
    // log and not as an exception.
    testing::LogCapture log;
    EXPECT_NO_THROW(PublishValues({1})); // reported like any failing delivery
    EXPECT_TRUE(log.Contains("threw: Message is not the correct type"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(MessageBusFormsTest, NullArgumentsAreNamed) {
    // A live owner, so that the weak cases using it fail on the filter or the proxy and not on the
    // owner.
    auto listener = std::make_shared<Listener>();
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] {
             auto t = bus.Subscribe<Ping>(IMessageBus::Handler<Ping>(), [](const Ping&) { return true; });
         },
         "deliveryAction"},
        {[&] { auto t = bus.Subscribe<Ping>([](const Ping&) {}, IMessageBus::Filter<Ping>()); },
         "messageFilter"},
        {[&] { auto t = bus.Subscribe<Ping>([](const Ping&) {}, IMessageBus::ProxyRef()); }, "proxy"},
        {[&] { auto t = bus.Subscribe<Ping>(std::weak_ptr<Listener>(), &Listener::OnPing); },
         "deliveryAction"},
        {[&] {
             // The empty filter is spelled with its type, which selects the filter overload over
             // the proxy one.
             auto t = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing,
                                          IMessageBus::Filter<Ping>());
         },
         "messageFilter"},
        {[&] {
             auto t = bus.Subscribe<Ping>(std::weak_ptr<Listener>(listener), &Listener::OnPing,
                                          IMessageBus::ProxyRef());
         },
         "proxy"},
    };
    for (const auto& [subscribe, name] : cases) {
        try {
            subscribe();
            ADD_FAILURE() << "no error for " << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), name);
        }
    }
    EXPECT_EQ(bus.GetSubscrtiptionLog(), "");
}

TEST_F(MessageBusFormsTest, PublishAsyncDeliversACopyAtTheNextDrainThenCallsBack) {
    auto token =
        bus.Subscribe<Ping>([&](const Ping& p) { seen.push_back("ping" + std::to_string(p.value)); });
    {
        // The inner scope ends the message's life before the drain, so delivery depends on the
        // queued copy.
        Ping message(sender, 5);
        bus.PublishAsync(message, [&] { seen.push_back("callback"); });
        message.value = 6; // the queued copy is not affected
    }
    bus.PublishAsync(Ping(sender, 7));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(bus.PendingAsyncCount(), 2u);

    // DeliverPending returns how many messages it took from the queue, and a callback runs
    // straight after its own message, before the next one.
    EXPECT_EQ(bus.DeliverPending(), 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"ping5", "callback", "ping7"}));
    EXPECT_EQ(bus.DeliverPending(), 0u);
}

TEST_F(MessageBusFormsTest, AsyncPublicationQueuedByAHandlerWaitsForTheNextDrain) {
    auto token = bus.Subscribe<Ping>([&](const Ping& p) {
        seen.push_back(std::to_string(p.value));
        // Values 1 and 2 queue a successor and 3 does not, so the chain ends after three drains. A
        // drain that also took newly queued messages would deliver all three in the first call.
        if (p.value < 3) {
            bus.PublishAsync(Ping(sender, p.value + 1));
        }
    });
    bus.PublishAsync(Ping(sender, 1));
    bus.DeliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"1"}));
    bus.DeliverPending();
    bus.DeliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(bus.PendingAsyncCount(), 0u);
}

TEST_F(MessageBusFormsTest, AsyncHandlerFailureIsLoggedAndTheQueueGoesOn) {
    testing::LogCapture logs;
    auto failing = bus.Subscribe<Ping>([](const Ping& p) {
        if (p.value == 1) {
            throw std::runtime_error("boom");
        }
    });
    bool calledBack = false;
    // The callback runs even though the handler threw, and the Pong behind it is still handled in
    // the same drain.
    bus.PublishAsync(Ping(sender, 1), [&] { calledBack = true; });
    bus.PublishAsync(Pong(sender), [&] { seen.push_back("pong done"); });
    EXPECT_NO_THROW(bus.DeliverPending());
    EXPECT_TRUE(calledBack);
    EXPECT_EQ(seen, (std::vector<std::string>{"pong done"}));
    EXPECT_TRUE(logs.Contains("boom"));
    EXPECT_EQ(logs.Count(platform::LogType::Error), 1u);
}

} // namespace
} // namespace mirelon::kernel
