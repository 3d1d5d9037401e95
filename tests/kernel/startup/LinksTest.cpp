/*
 * Checks how links are sorted by target, how deep links are taken apart, and how a component holds
 * a deep link until the game can act on it. The first two are tables over plain functions. In the
 * manager tests a link comes from the start text or from OnDeepLinkActivated and is kept as the
 * stored link. UseDeeplink then parses it and publishes a DeepLinkMessage, provided the player's
 * own park is shown.
 */
#include "kernel/startup/Links.h"

#include "kernel/messages/DeepLinkMessage.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/MessageBus.h"
#include "kernel/startup/ProcessDeepLinkManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::kernel {
namespace {

TEST(LinksTest, OpenLinkTargets) {
    struct Case {
        const char* link;
        LinkTarget target;
    };
    // A web address needs http or https at its very start, in either case, then a host and no
    // spaces or line breaks; a port or user name is accepted. The "action:" prefix must be lower
    // case, but the name after it may use any case. An unknown name gives NoAction and not
    // Invalid, since the form was right.
    const Case cases[] = {
        {"https://example.org/help", LinkTarget::Browser},
        {"http://127.0.0.1:8080/x?y=1", LinkTarget::Browser},
        {"HTTPS://example.org", LinkTarget::Browser},
        {"https://user@example.org/", LinkTarget::Browser},
        {"javascript:alert('http://x')", LinkTarget::Invalid},
        {"intent://scan/#Intent;scheme=http;end", LinkTarget::Invalid},
        {"file:///etc/passwd?http", LinkTarget::Invalid},
        {"https://", LinkTarget::Invalid},
        {"https:///path", LinkTarget::Invalid},
        {"https://exa mple.org", LinkTarget::Invalid},
        {"https://example.org/\nSet-Cookie", LinkTarget::Invalid},
        {"see http://example.org", LinkTarget::Invalid},
        {"action:SHOP", LinkTarget::ShopWindow},
        {"action:shop", LinkTarget::ShopWindow},
        {"action:payment", LinkTarget::PaymentWindow},
        {"action:Booster", LinkTarget::NoAction},
        {"ACTION:shop", LinkTarget::Invalid},
        {"go action:Shop", LinkTarget::Invalid},
        {"", LinkTarget::Invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLink(c.link), c.target) << c.link;
    }
}

TEST(LinksTest, DeepLinkParsing) {
    using F = ParsedDeepLink::Failure;
    struct Case {
        const char* url;
        F error;
        const char* typeName;
        DeepLinkType type;
        std::vector<std::string> parameters;
    };
    // Type names are changed from recruit_friend to RecruitFriend before the lookup, and a number
    // such as 2 is taken as the type's value. Parameters are split at each slash with empty ones
    // kept, so "booster//x/" gives "", "x" and "", while the query is dropped. A link needs
    // exactly one "://"; none or two make it NotALink.
    const Case cases[] = {
        {"mirelon://recruit_friend/abc/def?ref=1",
         F::None,
         "RecruitFriend",
         DeepLinkType::RecruitFriend,
         {"abc", "def"}},
        {"mirelon://club", F::None, "Club", DeepLinkType::Club, {}},
        {"mirelon://2", F::None, "2", DeepLinkType::Item, {}},
        {"mirelon://booster//x/", F::None, "Booster", DeepLinkType::Booster, {"", "x", ""}},
        {"mirelon://dragon/1", F::UnknownType, "Dragon", DeepLinkType::None, {}},
        {"mirelon://99", F::UnknownType, "99", DeepLinkType::None, {}},
        {"recruit_friend/abc", F::NotALink, "", DeepLinkType::None, {}},
        {"a://b://c", F::NotALink, "", DeepLinkType::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const ParsedDeepLink parsed = ParseDeepLink(c.url);
        EXPECT_EQ(parsed.Error, c.error);
        EXPECT_EQ(parsed.TypeName, c.typeName);
        // For failed links only the error and the name count; the type and parameters in those
        // rows are fillers and are not compared.
        if (c.error == F::None) {
            EXPECT_EQ(parsed.Type, c.type);
            EXPECT_EQ(parsed.Parameters, c.parameters);
        }
    }
}

struct FakePark : IParkLocation {
    bool IsOwnParkShown() const override { return own; }
    bool own = true;
};

// Gives the manager a real message bus and a fake park through the locator and records the
// parameters of each delivered link. The bus is declared before the token, so the subscription
// ends while the bus still exists.
class DeepLinkManagerTest : public ::testing::Test {
protected:
    DeepLinkManagerTest() {
        services.Provide<IMessageBus>(&bus);
        services.Provide<IParkLocation>(&park);
        token = bus.Subscribe<DeepLinkMessage>(
            [this](const DeepLinkMessage& m) { received.push_back(m.Parameters); });
    }
    // The argument is the link the app was opened with; empty means it was opened without one.
    ProcessDeepLinkManager& Start(std::string openedWith) {
        return graph.CreateObject("DeepLinks")
            .AddComponent<ProcessDeepLinkManager>(services, std::move(openedWith));
    }

    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    testing::FakeServiceLocator services;
    MessageBus bus;
    FakePark park;
    MessageSubscriptionToken token;
    std::vector<std::vector<std::string>> received;
};

TEST_F(DeepLinkManagerTest, LinkWaitsForTheOwnParkThenLaterLinksApplyAtOnce) {
    park.own = false;
    ProcessDeepLinkManager& manager = Start("mirelon://recruit_friend/abc");
    // With another park on screen the link is neither delivered nor lost, so the same call works
    // later.
    manager.UseDeeplink();
    EXPECT_TRUE(received.empty());
    park.own = true;
    manager.UseDeeplink();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::vector<std::string>{"abc"});
    // Emptied on delivery, so calling UseDeeplink again cannot deliver the link twice.
    EXPECT_EQ(manager.StoredLink(), "");

    // Once a first link has been delivered, activation alone is enough; no UseDeeplink call
    // follows here.
    manager.OnDeepLinkActivated("mirelon://item/42");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], std::vector<std::string>{"42"});
}

TEST_F(DeepLinkManagerTest, RejectedLinksAreReportedAndStayStored) {
    struct RecordingSink : IErrorReportSink {
        // Checks each report as it arrives: a rejected link is a warning without a stack trace.
        void ThrowException(platform::LogType type, const std::string& error, const std::string& stacktrace,
                            std::int32_t) override {
            EXPECT_EQ(type, platform::LogType::Warning);
            EXPECT_EQ(stacktrace, "");
            reports.push_back(error);
        }
        platform::Subscription OnReportAnswered(std::function<void(const std::string&)>) override {
            return {};
        }
        std::vector<std::string> reports;
    } sink;
    ErrorLogger errorLogger{sink};
    services.Provide<ErrorLogger>(&errorLogger);
    testing::LogCapture log;
    ProcessDeepLinkManager& manager = Start("");
    // With no link stored this must report nothing; the exact list at the end would show an extra
    // entry.
    manager.UseDeeplink(); // "[none]"
    // No link has been delivered yet, so activation only stores this one and the next call rejects
    // it. Handling it in both places would report it twice.
    manager.OnDeepLinkActivated("mirelon://dragon/1");
    manager.UseDeeplink();
    EXPECT_TRUE(log.Contains("Deep Link with unidentified DeepLinkType: Dragon"));
    manager.OnDeepLinkActivated("no-scheme");
    manager.UseDeeplink();
    EXPECT_TRUE(log.Contains("Fake Deep Link: no-scheme"));
    // A rejected link stays, unlike a delivered one, until another link replaces it.
    EXPECT_EQ(manager.StoredLink(), "no-scheme");
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(sink.reports, (std::vector<std::string>{"Deep Link with unidentified DeepLinkType: Dragon",
                                                      "Fake Deep Link: no-scheme"}));
}

TEST_F(DeepLinkManagerTest, SecondManagerRemovesItself) {
    ProcessDeepLinkManager& first = Start("");
    Start("mirelon://club");
    // The second manager's object goes when the frame ends, so the counts are valid only after
    // this step.
    loop.Step(0.1f);
    // The first manager does not take over the link the second was started with.
    EXPECT_EQ(first.StoredLink(), ProcessDeepLinkManager::NoLink);
    EXPECT_EQ(graph.ObjectCount(), 1u);
    int managers = 0;
    for (const platform::SceneObject* root : graph.KeptScene().RootObjects()) {
        managers += root->GetComponent<ProcessDeepLinkManager>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(managers, 1);
}

} // namespace
} // namespace mirelon::kernel
