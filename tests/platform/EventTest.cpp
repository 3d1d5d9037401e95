/*
 * Checks how events keep their handler list while handlers are added, disposed and raised, often
 * from inside a running handler. Subscribe returns a token whose Dispose ends the subscription,
 * and handlers append to a list, so the tests can compare both which ones ran and in what order.
 * The same contract is then checked for the out-of-line event, which exposes an inner event
 * through Get.
 */
#include "platform/core/Event.h"

#include "platform/core/OutOfLineEventImpl.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using mirelon::platform::Event;
using mirelon::platform::OutOfLineEvent;
using mirelon::platform::Subscription;

// An explicit instantiation with a qualified name has to stand in a namespace that encloses the
// template's own, hence its place at global scope.
template class mirelon::platform::OutOfLineEvent<const std::string&>;

TEST(Event, RaisesInSubscriptionOrderAndStopsAfterDispose) {
    Event<int> event;
    std::vector<int> seen;
    auto a = event.Subscribe([&](int v) { seen.push_back(v); });
    auto b = event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    a.Dispose();
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, HandlerAddedDuringRaiseWaitsAndRemovedOneIsSkipped) {
    Event<> event;
    std::vector<char> seen;
    std::optional<Subscription> late;
    // Declared ahead of the first handler, which captures it by reference and disposes it before
    // its turn comes.
    Subscription second;
    auto first = event.Subscribe([&] {
        seen.push_back('a');
        second.Dispose();
        // Without this check the second raise would subscribe another 'c' handler. The first raise
        // gives only 'a', since 'b' is disposed and 'c' is too new; the second gives 'a' and 'c'.
        if (!late) {
            late = event.Subscribe([&] { seen.push_back('c'); });
        }
    });
    second = event.Subscribe([&] { seen.push_back('b'); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'a', 'c'}));
}

TEST(Event, TokenOutlivingEventIsHarmless) {
    Subscription token;
    {
        Event<> event;
        token = event.Subscribe([] {});
    }
    token.Dispose();
    EXPECT_FALSE(token.Active());
}

// Removal only marks a handler and sweeps once half are marked; order, count and the
// skip-during-raise rule must hold across those sweeps.
TEST(Event, MassDisposalKeepsOrderCountAndSkipsDisposedHandlersMidRaise) {
    Event<> event;
    std::vector<int> seen;
    std::vector<Subscription> subscriptions(8);
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the handler runs after the loop variable is gone.
        subscriptions[i] = event.Subscribe([&seen, &subscriptions, i] {
            seen.push_back(i);
            if (i == 1) { // disposes more than half of the list while it is being raised
                for (int k : {2, 3, 4, 5, 6}) {
                    subscriptions[k].Dispose();
                }
            }
        });
    }
    event.Raise();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 7}));
    EXPECT_EQ(event.Count(), 3u);

    seen.clear();
    auto late = event.Subscribe([&seen] { seen.push_back(8); });
    subscriptions[0].Dispose();
    event.Raise();
    // Handler 1 runs again and disposes tokens 2 to 6 a second time; the count must stay at 3
    // (handlers 1, 7 and 8).
    EXPECT_EQ(seen, (std::vector<int>{1, 7, 8}));
    EXPECT_EQ(event.Count(), 3u);

    // Most of these tokens are already disposed, so the count reaches 0 only if repeated disposal
    // is not counted again.
    for (auto& subscription : subscriptions) {
        subscription.Dispose();
    }
    late.Dispose();
    EXPECT_EQ(event.Count(), 0u);
    seen.clear();
    event.Raise();
    EXPECT_TRUE(seen.empty());
}

// The out-of-line event hands its argument through untouched (a reference stays the caller's
// object) and shares one handler list between its own subscriptions and the event it exposes.
TEST(OutOfLineEvent, PassesReferenceThroughAndSharesHandlersWithExposedEvent) {
    OutOfLineEvent<const std::string&> event;
    const std::string payload = "park";
    std::vector<const std::string*> seen;
    auto own = event.Subscribe([&](const std::string& s) { seen.push_back(&s); });
    auto exposed = event.Get().Subscribe([&](const std::string& s) { seen.push_back(&s); });
    EXPECT_EQ(event.Count(), 2u);

    event.Raise(payload);
    // Addresses are compared rather than text, because a copy of the string would have equal text
    // but a different address.
    EXPECT_EQ(seen, (std::vector<const std::string*>{&payload, &payload}));

    own.Dispose();
    seen.clear();
    event.Get().Raise(payload);
    EXPECT_EQ(seen, (std::vector<const std::string*>{&payload}));
    EXPECT_EQ(event.Count(), 1u);
}
