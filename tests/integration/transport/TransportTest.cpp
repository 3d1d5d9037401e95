/*
 * Drives typed service calls through the whole transport and checks cookies, compression, resends,
 * error mapping, terminations and handler behaviour. A test attaches an Outcomes recorder to a
 * call, scripts replies on the server where it needs them, sends, and steps frames until the
 * recorder or the termination list shows the result. The recorders and a termination listener
 * write into one shared events list, which is how their order relative to each other is checked.
 * Replies have to be scripted before the send they are meant for.
 */
#include "platform/codec/Codec.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "support/TransportFixture.h"

#include <nlohmann/json.hpp>

namespace mirelon::testing {
namespace {

using nlohmann::json;

// Visit lists the members for the converter, and their order here is their order in the body. A
// reply may leave count out, as {"text":"t"} does below, and still complete.
struct EchoRecord {
    std::string text;
    std::int32_t count = 0;
    template <class V> void Visit(V& v) {
        v("text", text);
        v("count", count);
    }
};

class TestService : public server::BaseService {
public:
    // The calls are built on *this after the base, so they share its service name: echo reaches
    // the server as "test", "echo".
    explicit TestService(server::IRemoteServices& remoting)
        : BaseService(remoting, "test"), echo(*this, "echo"), flag(*this, "flag"), number(*this, "number") {}

    server::CorvaneJsonCall<EchoRecord> echo;
    server::CorvaneJsonCall<bool> flag;
    server::CorvaneJsonCall<std::int32_t> number;
};

// What reached the handlers of one call object, in order.
template <class T> struct Outcomes {
    // Both lambdas capture this, so a recorder must stay where it was built; a copy would leave
    // the handlers writing into the first object. The events list must outlive it as well.
    Outcomes(server::CorvaneJsonCall<T>& call, std::vector<std::string>& events)
        : complete(call.OnComplete([this, &events](const T& r) {
              results.push_back(r);
              events.push_back("complete");
          })),
          error(call.OnError([this, &events](const server::WebError& e) {
              errors.push_back(e);
              events.push_back("error");
          })) {}
    // Counts errors too, so a wait on it ends when an unexpected error arrives instead of running
    // into the time limit. The checks after the wait then tell the two apart.
    std::size_t Count() const { return results.size() + errors.size(); }
    // The vectors stand above the subscriptions, so they exist before a handler can run and are
    // destroyed after the handlers are dropped.
    std::vector<T> results;
    std::vector<server::WebError> errors;
    platform::Subscription complete;
    platform::Subscription error;
};

class TransportTest : public TransportFixture {
protected:
    TransportTest() : TransportTest(5) {}
    // The base constructor has already built and configured remote, so it can be dereferenced
    // here. The echo handler returns the first parameter, which makes the record sent come back as
    // the result.
    explicit TransportTest(int timeoutSeconds) : TransportFixture(timeoutSeconds), service(*remote) {
        server.Rpc().Register("test", "echo",
                              [](const json& params, localserver::Session&, localserver::ServerState&) {
                                  return params.at(0);
                              });
        // A second listener beside the one in the fixture: that one keeps the details, this one
        // only marks the position among the other events.
        terminationEvents = bus.Subscribe<kernel::TerminateGameMessage>(
            [this](const kernel::TerminateGameMessage&) { events.push_back("terminate"); });
    }

    // Scripts a plain-text reply body for the next echo call.
    void ScriptEcho(std::string body, bool gzip = true) {
        // Scripted replies add up and do not replace each other, so scripting two and sending
        // twice uses both. Once they are used up, calls reach the registered handler again.
        localserver::ScriptedReply reply;
        reply.body = std::move(body);
        reply.gzip = gzip;
        server.Rpc().Script("test", "echo", reply);
    }

    std::vector<std::string> events;
    TestService service;
    kernel::MessageSubscriptionToken terminationEvents;
};

TEST_F(TransportTest, SessionTravelsInTheCookieHeaderOnlyAfterTheServerSetsIt) {
    Outcomes<EchoRecord> out(service.echo, events);
    server::SendRequest(service.echo, EchoRecord{"one", 1});
    // The first reply must be in before the second send, because it is what brings the session
    // cookie that the second request is expected to carry.
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 1; }));
    server::SendRequest(service.echo, EchoRecord{"two", 2});
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 2; }));

    const auto calls = server.Rpc().Calls("test", "echo");
    ASSERT_EQ(calls.size(), 2u);
    // A request without the header gives an empty string, which is what the first call is checked
    // for. If the header came twice, the last value would win.
    auto cookieOf = [](const localserver::CallRecord& call) {
        std::string cookie;
        for (const auto& [name, value] : call.headers) {
            if (platform::HttpHeaders::NamesEqual(name, "Cookie")) {
                cookie = value;
            }
        }
        return cookie;
    };
    EXPECT_EQ(cookieOf(calls[0]), "");
    // Every pair ends in "; " (the trailing blank does not survive the HTTP header).
    EXPECT_EQ(cookieOf(calls[1]), "PHPSESSID=" + queue.SessionId() + ";");
    EXPECT_EQ(calls[1].sessionId, calls[0].sessionId);
    EXPECT_EQ(server.Rpc().SessionCount(), 1u);
    for (const auto& call : calls) {
        // The session id may travel in the header only, so finding its name in the request target
        // is a failure.
        EXPECT_EQ(call.target.find("PHPSESSID"), std::string::npos) << call.target;
        EXPECT_EQ(cookieOf(call).find("XDEBUG_SESSION"), std::string::npos);
    }
    ASSERT_EQ(out.results.size(), 2u);
    EXPECT_EQ(out.results[1].text, "two");
    EXPECT_EQ(out.results[1].count, 2);
    // The body: members in order, ids from the process-wide counter.
    EXPECT_EQ(calls[0].id, json(1));
    // The counter is shared by the whole process, so the values 1 and 2 rely on no other request
    // having taken an id earlier in the same run.
    EXPECT_EQ(calls[1].id, json(2));
}

TEST_F(TransportTest, RequestsQueuedBeforeTheFirstSessionShareTheSessionItOpens) {
    Outcomes<EchoRecord> out(service.echo, events);
    // All three are queued before a single frame runs, when no session exists yet. A request sent
    // without the cookie would open a session of its own, so a session count of 1 shows that the
    // later two went out with the first one's.
    for (int i = 0; i < 3; ++i) {
        server::SendRequest(service.echo, EchoRecord{"early", i});
    }
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 3; }));

    const auto calls = server.Rpc().Calls("test", "echo");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(server.Rpc().SessionCount(), 1u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.sessionId, calls[0].sessionId);
    }
    EXPECT_EQ(queue.SessionId(), calls[0].sessionId);
}

TEST_F(TransportTest, GzipAndPlainRepliesAreBothRead) {
    Outcomes<EchoRecord> out(service.echo, events);
    ScriptEcho(R"({"jsonrpc":"2.0","id":"1","result":{"text":"plain","count":7}})", false);
    server::SendRequest(service.echo, EchoRecord{});
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 1; }));
    // The one scripted reply is used up, so this call is answered by the echo handler.
    server::SendRequest(service.echo, EchoRecord{"zipped", 8}); // the server gzips by default
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 2; }));
    ASSERT_EQ(out.results.size(), 2u);
    EXPECT_EQ(out.results[0].text, "plain");
    EXPECT_EQ(out.results[1].text, "zipped");
}

TEST_F(TransportTest, FailedExchangesAreResentWithTheSameIdThenTheGameTerminates) {
    Outcomes<EchoRecord> out(service.echo, events);
    // Three failures cover the first attempt and the two resends that maxRetries allows. A fourth
    // attempt would reach the echo handler, succeed, and show up in out.Count().
    for (int i = 0; i < 3; ++i) {
        localserver::ScriptedReply failure;
        failure.status = 500;
        failure.body = "down " + std::to_string(i + 1);
        server.Rpc().Script("test", "echo", failure);
    }
    server::SendRequest(service.echo, EchoRecord{"x", 1});
    ASSERT_TRUE(StepUntil([&] { return !terminated.empty(); }));

    const auto calls = server.Rpc().Calls("test", "echo");
    ASSERT_EQ(calls.size(), 3u);
    // The resend flag reads false, true, true over the three attempts while the id stays the same,
    // so a resend is the same request again and not a new one.
    EXPECT_FALSE(calls[0].resend);
    EXPECT_TRUE(calls[1].resend);
    EXPECT_TRUE(calls[2].resend);
    EXPECT_EQ(calls[1].id, calls[0].id);
    EXPECT_EQ(calls[2].id, calls[0].id);
    ASSERT_EQ(terminated.size(), 1u);
    EXPECT_EQ(terminated[0].type, kernel::TerminateError::CriticalCommunicationTimeout);
    ASSERT_TRUE(terminated[0].error.has_value());
    // The HTTP status appears only in the message text; Code stays 0.
    EXPECT_EQ(terminated[0].error->Code, 0);
    EXPECT_NE(terminated[0].error->Message.find("500"), std::string::npos) << terminated[0].error->Message;
    EXPECT_EQ(out.Count(), 0u); // a time-out calls no handler
}

TEST_F(TransportTest, TwoRepliesFinishedTogetherAreDispatchedInConsecutiveFrames) {
    Outcomes<EchoRecord> out(service.echo, events);
    // Built by hand instead of through SendRequest, because the test needs the message objects to
    // see when their results are filled in.
    auto first = remote->CreateMessage();
    auto second = remote->CreateMessage();
    service.echo.PrepareMessage(*first, EchoRecord{"a", 1});
    service.echo.PrepareMessage(*second, EchoRecord{"b", 2});
    remote->QueueMessage(service.echo, first);
    remote->QueueMessage(service.echo, second);
    // Set before the first frame; otherwise the first reply could be delivered while the second is
    // still on its way.
    holdDispatch = true;
    ASSERT_TRUE(StepUntil([&] { return !first->result.empty() && !second->result.empty(); }));
    holdDispatch = false;
    ASSERT_FALSE(first->result.empty());
    ASSERT_FALSE(second->result.empty());
    EXPECT_EQ(out.Count(), 0u);
    // Stepped by hand, since StepUntil may run several frames. One message is delivered per frame,
    // so the count goes 0, 1, 2 although both replies were ready at the start.
    loop.Step(0.016f);
    EXPECT_EQ(out.Count(), 1u);
    loop.Step(0.016f);
    EXPECT_EQ(out.Count(), 2u);
}

TEST_F(TransportTest, ErrorTakesPrecedenceOverResult) {
    Outcomes<EchoRecord> out(service.echo, events);
    ScriptEcho(
        R"({"jsonrpc":"2.0","id":"1","result":{"text":"ignored"},"error":{"code":5,"message":"refused","data":["why",3]}})");
    server::SendRequest(service.echo, EchoRecord{});
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 1; }));
    // The total is 1 and it is an error, so the result in the same reply was not delivered.
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0].code, 5);
    EXPECT_EQ(out.errors[0].message, "refused");
    // The entries of data arrive as text whatever their JSON type: the number 3 becomes "3".
    EXPECT_EQ(out.errors[0].data, (std::vector<std::string>{"why", "3"}));
}

TEST_F(TransportTest, ForcedRestartTerminatesBeforeTheReplyIsDelivered) {
    Outcomes<EchoRecord> out(service.echo, events);
    ScriptEcho(
        R"({"jsonrpc":"2.0","id":"1","result":{"text":"t","exception":{"forceRestart":true,"code":-3,"message":"maintenance"}}})");
    server::SendRequest(service.echo, EchoRecord{});
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 1; }));
    // A forced restart does not swallow the reply. The completion handler still runs, but after
    // the termination has been published.
    EXPECT_EQ(events, (std::vector<std::string>{"terminate", "complete"}));
    ASSERT_EQ(terminated.size(), 1u);
    EXPECT_EQ(terminated[0].type, kernel::TerminateError::ForceRestart);
    ASSERT_TRUE(terminated[0].error.has_value());
    EXPECT_EQ(terminated[0].error->Code, -3);
    EXPECT_EQ(terminated[0].error->Message, "maintenance");
}

TEST_F(TransportTest, ExceptionWithoutForceRestartOrOnlyInDataTerminatesNothing) {
    Outcomes<EchoRecord> out(service.echo, events);
    ScriptEcho(
        R"({"id":"1","result":{"text":"t","exception":{"forceRestart":false,"code":-3,"message":"m"}}})");
    // Here the word stands only inside a text member. A search of the raw body for "exception"
    // would match it, so the check has to look at the structure of the result.
    ScriptEcho(R"({"id":"2","result":{"text":"an exception in the text","count":1}})");
    server::SendRequest(service.echo, EchoRecord{});
    server::SendRequest(service.echo, EchoRecord{});
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 2; }));
    EXPECT_TRUE(terminated.empty());
    EXPECT_EQ(out.results.size(), 2u);
}

TEST_F(TransportTest, SlowRequestLimitIsStrict) {
    Outcomes<EchoRecord> out(service.echo, events);
    struct Case {
        std::chrono::milliseconds duration;
        bool terminates;
    };
    // maxTimeout is 10 s until the game constants say otherwise.
    for (const Case c :
         {Case{std::chrono::milliseconds(10000), false}, Case{std::chrono::milliseconds(10001), true}}) {
        // Both cases share these recorders, so what the first left behind must go before the
        // second is judged.
        terminated.clear();
        events.clear();
        reports.reports.clear();
        server::SendRequest(service.echo, EchoRecord{"slow", 1});
        // The clock moves after the send and before the first frame, so the exchange lasts exactly
        // the given duration, however long the loopback really takes. 10000 ms is still within the
        // limit of 10 s, 10001 ms is over it.
        clock.Advance(c.duration);
        ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));
        // The condition never holds, so this just runs frames for 50 ms more. A termination
        // follows the completion, and without this pause its absence in the first case would prove
        // little.
        StepUntil([&] { return false; }, std::chrono::milliseconds(50));
        if (!c.terminates) {
            EXPECT_TRUE(terminated.empty()) << c.duration.count();
            EXPECT_TRUE(reports.reports.empty());
            continue;
        }
        // The reverse of the forced restart: a slow reply is delivered first and the game
        // terminates afterwards.
        EXPECT_EQ(events, (std::vector<std::string>{"complete", "terminate"}));
        ASSERT_EQ(terminated.size(), 1u);
        EXPECT_EQ(terminated[0].type, kernel::TerminateError::CriticalCommunicationTimeout);
        // The type is the same as after failed resends, but there is no error to attach because
        // the reply itself was good.
        EXPECT_FALSE(terminated[0].error.has_value());
        ASSERT_EQ(reports.reports.size(), 1u);
        EXPECT_EQ(reports.reports[0].type, platform::LogType::Warning);
        EXPECT_EQ(reports.reports[0].error,
                  "BAD_INTERNET - request echo user has network delay of 10.001 seconds");
    }
}

TEST_F(TransportTest, UnreadableRepliesReachTheErrorHandlers) {
    struct Case {
        const char* body;
        const char* messageStart;
    };
    // An empty body and a bare null share one message, while a missing and a null result each have
    // their own. A member of the wrong type, such as "many" for count, is reported like text that
    // is not JSON at all.
    const Case cases[] = {
        {"this is not json", "<color=#8f0000>[JSON Parsing Error]:</color> "},
        {"", "the response is empty, not deserializeable and/or wrong formatted:"},
        {"null", "the response is empty, not deserializeable and/or wrong formatted:"},
        {R"({"jsonrpc":"2.0","id":"1"})", "the response has no \"result\":"},
        {R"({"jsonrpc":"2.0","id":"1","result":null})", "the response has a null \"result\":"},
        {R"({"jsonrpc":"2.0","id":"1","result":{"count":"many"}})",
         "<color=#8f0000>[JSON Parsing Error]:</color> "},
    };
    Outcomes<EchoRecord> out(service.echo, events);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ScriptEcho(cases[i].body);
        server::SendRequest(service.echo, EchoRecord{});
        // One exchange at a time, so that errors[i] belongs to cases[i].
        ASSERT_TRUE(StepUntil([&] { return out.Count() == i + 1; }));
    }
    ASSERT_EQ(out.errors.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // rfind from position 0 can match only at the very start, which makes this a prefix test;
        // whatever follows the prefix is left open.
        EXPECT_EQ(out.errors[i].message.rfind(cases[i].messageStart, 0), 0u)
            << cases[i].body << " -> " << out.errors[i].message;
    }
    EXPECT_TRUE(terminated.empty());
}

TEST_F(TransportTest, MissingScalarResultsReadAsFalseAndZero) {
    Outcomes<bool> flags(service.flag, events);
    Outcomes<std::int32_t> numbers(service.number, events);
    for (const char* method : {"flag", "number"}) {
        localserver::ScriptedReply reply;
        // The same body is an error for a record call. For bool and integer calls the missing
        // result counts as a completed call with the default value.
        reply.body = R"({"jsonrpc":"2.0","id":"1"})";
        server.Rpc().Script("test", method, reply);
    }
    server::SendRequest(service.flag);
    server::SendRequest(service.number);
    ASSERT_TRUE(StepUntil([&] { return flags.Count() + numbers.Count() == 2; }));
    // The braces hold one element, so this expects a single result of false and not an empty list.
    EXPECT_EQ(flags.results, std::vector<bool>{false});
    EXPECT_EQ(numbers.results, std::vector<std::int32_t>{0});
}

TEST_F(TransportTest, OneShotCallbacksRunOnceOnTheFirstReply) {
    Outcomes<EchoRecord> out(service.echo, events);
    int first = 0;
    int second = 0;
    service.echo.Call([&](const EchoRecord&) { ++first; }, nullptr, EchoRecord{"a", 1});
    service.echo.Call([&](const EchoRecord&) { ++second; }, nullptr, EchoRecord{"b", 2});
    ASSERT_TRUE(StepUntil([&] { return out.Count() == 2; }));
    // Two replies arrive, so a callback that stayed registered after its first run would read 2
    // here. The recorder in out is a lasting subscription and sees both.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(TransportTest, ThrowingCompletionHandlerBecomesAWebErrorForTheErrorHandlers) {
    Outcomes<EchoRecord> out(service.echo, events);
    auto broken =
        service.echo.OnComplete([](const EchoRecord&) { throw std::runtime_error("handler broke"); });
    server::SendRequest(service.echo, EchoRecord{"a", 1});
    // Waits for the error and not for Count(), because the recorder's own completion handler may
    // already have counted the same reply as a result.
    ASSERT_TRUE(StepUntil([&] { return out.errors.size() == 1; }));
    EXPECT_EQ(out.errors[0].message, "handler broke");
    const bool logged = std::any_of(gameLog_.begin(), gameLog_.end(), [](const kernel::LogEventArgs& e) {
        return e.level == kernel::LogLevel::Error &&
               e.message.find("Error while trying to handle result") != std::string::npos;
    });
    EXPECT_TRUE(logged);
}

class StallingTransportTest : public TransportTest {
protected:
    // One second of timeout against a stall of three, so each attempt runs out before the server
    // answers.
    StallingTransportTest() : TransportTest(1) {}
};

TEST_F(StallingTransportTest, AServerStallingPastTheTimeOutEndsInTheTimeoutTermination) {
    Outcomes<EchoRecord> out(service.echo, events);
    for (int i = 0; i < 3; ++i) {
        localserver::ScriptedReply stall;
        stall.stallSeconds = 3;
        server.Rpc().Script("test", "echo", stall);
    }
    server::SendRequest(service.echo, EchoRecord{"x", 1});
    // Real time passes during the stalls, so the limit is raised above the default ten seconds.
    ASSERT_TRUE(StepUntil([&] { return !terminated.empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(server.Rpc().Calls("test", "echo").size(), 3u);
    EXPECT_EQ(terminated[0].type, kernel::TerminateError::CriticalCommunicationTimeout);
    EXPECT_EQ(out.Count(), 0u);
}

} // namespace
} // namespace mirelon::testing
