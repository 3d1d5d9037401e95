#include "platform/core/Event.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using mirelon::platform::Event;
using mirelon::platform::Subscription;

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
    Subscription second;
    auto first = event.Subscribe([&] {
        seen.push_back('a');
        second.Dispose();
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
