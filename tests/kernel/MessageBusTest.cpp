/*
 * Tests a bus that delivers messages by type, mainly what happens when handlers subscribe,
 * dispose, publish or throw while a publication is running. Handlers append short strings to a
 * shared list and the tests compare the whole list, so a wrong order, a lost call or an extra call
 * shows up. A subscription lasts no longer than its token, which is why tests hold tokens in
 * locals they may never read. The failure tests add a game-log rig and a log capture to see how a
 * throwing handler is reported.
 */
#include "kernel/services/MessageBus.h"

#include "kernel/messages/MessageBase.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/TypeName.h"
#include "support/BusTestMessages.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

using testing::Ping;
using testing::Pong;

struct EntitiesAdded : MessageBase {
    using MessageBase::MessageBase;
};
struct EntitiesAddedSilent : EntitiesAdded {
    using EntitiesAdded::EntitiesAdded;
};

class MessageBusTest : public ::testing::Test {
protected:
    MessageBus bus;
    MessageSender sender{this};
    std::vector<std::string> seen;

    // Subscribes a handler that appends the name and the message value, so Record("a") followed by
    // Ping 1 adds "a1". The name is captured by value because the caller's string is a temporary.
    // The returned token must be kept, or the subscription ends with it.
    MessageSubscriptionToken Record(const std::string& name) {
        return bus.Subscribe<Ping>(
            [this, name](const Ping& ping) { seen.push_back(name + std::to_string(ping.value)); });
    }
};

TEST_F(MessageBusTest, DeliversByTheStaticPublishTypeOnly) {
    auto base = bus.Subscribe<EntitiesAdded>([&](const EntitiesAdded&) { seen.push_back("base"); });
    auto derived =
        bus.Subscribe<EntitiesAddedSilent>([&](const EntitiesAddedSilent&) { seen.push_back("derived"); });

    EntitiesAddedSilent silent(sender);
    bus.Publish(silent);
    // The explicit type argument overrides the object's real type, so this reaches the base
    // handler and not the derived one; the call above deduces the derived type and does the
    // reverse.
    bus.Publish<EntitiesAdded>(silent);
    bus.Publish(Pong(sender)); // nobody ever subscribed

    EXPECT_EQ(seen, (std::vector<std::string>{"derived", "base"}));
}

TEST_F(MessageBusTest, SameHandlerTwiceIsCalledTwiceInOrderAndSenderIsCarried) {
    std::vector<const void*> senders;
    auto handler = [&](const Ping& ping) { senders.push_back(ping.Sender().get()); };
    auto a = bus.Subscribe<Ping>(handler);
    auto b = bus.Subscribe<Ping>(handler);
    bus.Publish(Ping(sender, 1));
    EXPECT_EQ(senders, (std::vector<const void*>{this, this}));
}

TEST_F(MessageBusTest, SubscriptionsMadeOrDisposedDuringAPublicationFollowTheSnapshot) {
    std::optional<MessageSubscriptionToken> late;
    MessageSubscriptionToken third;
    auto first = bus.Subscribe<Ping>([&](const Ping& ping) {
        seen.push_back("first" + std::to_string(ping.value));
        // Without this check the second message would subscribe again and replace the token held
        // here.
        if (!late) {
            late = Record("late");
        }
        // Runs for both messages, so disposing an already disposed token has to be harmless.
        third.Dispose();
    });
    auto second = Record("second");
    third = Record("third");

    bus.Publish(Ping(sender, 1));
    bus.Publish(Ping(sender, 2));

    // The late subscriber waits for the next publication; the one disposed mid-publication is
    // skipped at once, since its owner may be gone.
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "second1", "first2", "second2", "late2"}));
}

// Disposal only marks and sweeps once half are marked: a sweep that fell inside a publication,
// or inside a nested one of the same type, would shift the subscriptions under the pass.
TEST_F(MessageBusTest, MassDisposalDuringAPublicationKeepsThePassInOrder) {
    std::vector<MessageSubscriptionToken> tokens(8);
    std::optional<MessageSubscriptionToken> late;
    for (int i = 0; i < 8; ++i) {
        tokens[i] = bus.Subscribe<Ping>([this, &tokens, &late, i](const Ping& ping) {
            seen.push_back(std::to_string(i) + "/" + std::to_string(ping.value));
            // Holds for one call: the nested message has value 2, so handler 1 does not dispose
            // and publish again.
            if (i == 1 && ping.value == 1) {
                // Five of eight pass the half mark, so a sweep falls due while the outer
                // publication still stands at handler 1.
                for (int k : {2, 3, 4, 5, 6}) {
                    tokens[k].Dispose();
                }
                late = Record("late");
                bus.Publish(Ping(sender, 2));
            }
        });
    }
    bus.Publish(Ping(sender, 1));
    // The nested pass for 2 takes a new snapshot: it leaves out 2 to 6 and includes the late
    // subscriber. The outer pass then resumes after handler 1, skips the same five and ends with
    // 7/1; it does not call the late one, which was not there when it began.
    EXPECT_EQ(seen, (std::vector<std::string>{"0/1", "1/1", "0/2", "1/2", "7/2", "late2", "7/1"}));

    seen.clear();
    bus.Publish(Ping(sender, 3));
    EXPECT_EQ(seen, (std::vector<std::string>{"0/3", "1/3", "7/3", "late3"}));
}

TEST_F(MessageBusTest, NestedPublicationIsDeliveredDepthFirst) {
    auto outerA = bus.Subscribe<Ping>([&](const Ping& ping) {
        seen.push_back("outerA");
        // Stops the recursion, as the nested Ping has value 2 and comes back to this same handler.
        if (ping.value == 1) {
            bus.Publish(Pong(sender));
            bus.Publish(Ping(sender, 2));
        }
    });
    auto inner = bus.Subscribe<Pong>([&](const Pong&) { seen.push_back("pong"); });
    auto outerB =
        bus.Subscribe<Ping>([&](const Ping& ping) { seen.push_back("outerB" + std::to_string(ping.value)); });

    bus.Publish(Ping(sender, 1));

    // Message 1 reaches outerA, which publishes Pong and then message 2; both run to their end
    // inside that call. outerB therefore sees 2 before 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"outerA", "pong", "outerA", "outerB2", "outerB1"}));
}

TEST_F(MessageBusTest, AThrowingHandlerIsReportedOnceAndThePublicationGoesOn) {
    testing::FakeServiceLocator locator;
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    auto a = Record("a");
    auto b = bus.Subscribe<Ping>([&](const Ping&) {
        seen.push_back("b");
        throw std::runtime_error("handler failed");
    });
    auto c = bus.Subscribe<Ping>([&](const Ping&) {
        seen.push_back("c");
        // Not derived from std::exception, so it carries no text and the log says unknown
        // exception instead.
        throw 42;
    });
    auto d = Record("d");

    EXPECT_NO_THROW(bus.Publish(Ping(sender, 1)));
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b", "c", "d1"}));
    const auto lines = [&](const std::string& fragment) {
        return std::count_if(log.entries.begin(), log.entries.end(), [&](const platform::LogEntry& e) {
            return e.text.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(lines("A subscriber of " + TypeName(typeid(Ping))), 2);
    EXPECT_EQ(lines("threw: handler failed"), 1);
    EXPECT_EQ(lines("threw: unknown exception"), 1);
    EXPECT_EQ(gameLog.errorPopups.size(), 2u) << "each failure is a game-log error";

    seen.clear();
    bus.Publish(Ping(sender, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"a2", "b", "c", "d2"})) << "subscriptions stay as they were";
}

// The report publishes the error popup; a popup handler that throws as well must not start
// another report, or the two would feed each other without end.
TEST_F(MessageBusTest, AFailureWhileReportingAFailureGoesToTheEngineLogOnly) {
    testing::FakeServiceLocator locator;
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    auto brokenPopup = bus.Subscribe<ShowPopupMessage>(
        [](const ShowPopupMessage&) { throw std::runtime_error("popup broke"); });
    auto broken = bus.Subscribe<Ping>([](const Ping&) { throw std::runtime_error("handler failed"); });

    EXPECT_NO_THROW(bus.Publish(Ping(sender, 1)));
    // One popup is still recorded although another popup handler threw; a second one here would
    // mean that the failed report had been reported in turn.
    EXPECT_EQ(gameLog.errorPopups.size(), 1u);
    EXPECT_TRUE(log.Contains("threw: handler failed"));
    EXPECT_TRUE(log.Contains("threw: popup broke"));

    EXPECT_NO_THROW(bus.Publish(Ping(sender, 2)));
    EXPECT_EQ(gameLog.errorPopups.size(), 2u) << "the guard is released after each report";
}

TEST_F(MessageBusTest, ATokenDisposedInsideItsOwnHandler) {
    // Lives outside the lambda, which captures it by reference and disposes it while its own call
    // is still running. The pass must then carry on to the next subscriber.
    MessageSubscriptionToken self;
    self = bus.Subscribe<Ping>([&](const Ping& ping) {
        seen.push_back("self" + std::to_string(ping.value));
        self.Dispose();
    });
    auto next = Record("next");

    bus.Publish(Ping(sender, 1));
    bus.Publish(Ping(sender, 2));

    EXPECT_EQ(seen, (std::vector<std::string>{"self1", "next1", "next2"}));
    EXPECT_FALSE(self.Active());
}

// A subscriber that owns its token, as every subscriber must.
struct Listener {
    Listener(IMessageBus& bus, std::vector<std::string>& seen)
        : token(bus.Subscribe<Ping>([this, &seen](const Ping&) { seen.push_back(name); })) {}
    // Order matters here. Members are built top down, so the name exists before the subscription
    // can call the handler, and destroyed bottom up, so the subscription ends while the name is
    // still valid. The handler captures this, so the object must stay at one address.
    std::string name = "listener";
    MessageSubscriptionToken token;
};

TEST_F(MessageBusTest, ADestroyedSubscriberIsNeverCalled) {
    std::unique_ptr<Listener> listener;
    auto killer = bus.Subscribe<Ping>([&](const Ping&) { listener.reset(); });
    listener = std::make_unique<Listener>(bus, seen); // after the killer in the snapshot

    bus.Publish(Ping(sender, 1)); // the killer destroys the listener before its turn
    EXPECT_TRUE(seen.empty());

    auto beforePublish = std::make_unique<Listener>(bus, seen);
    beforePublish.reset();
    bus.Publish(Ping(sender, 2));
    EXPECT_TRUE(seen.empty());
}

TEST_F(MessageBusTest, TokensOutlivingTheBusDisposeQuietly) {
    MessageSubscriptionToken token;
    {
        MessageBus shortLived;
        token = shortLived.Subscribe<Ping>([](const Ping&) {});
        EXPECT_TRUE(token.Active());
    }
    // The bus is gone, yet the token can tell; asking it or disposing it must not reach into the
    // destroyed bus.
    EXPECT_FALSE(token.Active());
    token.Dispose();
}

TEST_F(MessageBusTest, UnsubscribeByTypeAndEmptyTokens) {
    auto token = Record("a");
    bus.Unsubscribe<Pong>(token); // another type: nothing happens
    bus.Publish(Ping(sender, 1));
    bus.Unsubscribe<Ping>(token);
    bus.Publish(Ping(sender, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"a1"}));

    testing::LogCapture log;
    MessageSubscriptionToken empty;
    bus.Unsubscribe(empty);
    EXPECT_TRUE(log.Contains("[Messagebus] subscriptionToken"));
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
}

TEST_F(MessageBusTest, RequiredArguments) {
    // Runs the construction and requires an exception whose whole text is the argument's name. An
    // exception of another type is not caught here and fails the test.
    auto expectInvalid = [](auto make, const char* name) {
        try {
            make();
            ADD_FAILURE() << "expected std::invalid_argument " << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), name);
        }
    };
    expectInvalid([] { Pong message(nullptr); }, "sender");
    // Braces are needed, as parentheses around std::shared_ptr<int>() would declare a function
    // instead of a message.
    expectInvalid([] { Pong message{std::shared_ptr<int>()}; }, "sender");
    expectInvalid(
        [] {
            std::weak_ptr<int> gone;
            {
                auto owner = std::make_shared<int>(1);
                gone = owner;
            }
            Pong message(gone);
        },
        "sender");
    expectInvalid([this] { auto token = bus.Subscribe<Ping>(std::function<void(const Ping&)>()); },
                  "deliveryAction");

    // A sender that goes away after publishing reads as null.
    auto owner = std::make_shared<int>(7);
    Pong message(owner);
    EXPECT_EQ(message.Sender().get(), owner.get());
    // Drops the last strong reference: the message holds its sender weakly and does not keep it
    // alive.
    owner.reset();
    EXPECT_EQ(message.Sender(), nullptr);
}

TEST_F(MessageBusTest, SubscriptionLogListsTypesCountsAndHandlers) {
    auto a = Record("a");
    auto b = Record("b");
    const std::string log = bus.GetSubscrtiptionLog();
    EXPECT_NE(log.find("Ping: 2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tmirelon::kernel::"), std::string::npos) << log;
}

} // namespace
} // namespace mirelon::kernel
