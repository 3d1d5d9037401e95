// The transport against a scripted loopback peer: faults of the connection and of the reply bytes
// that the local game server does not produce.

#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/MessageBus.h"
#include "kernel/startup/RemoteConfig.h"
#include "platform/codec/Codec.h"
#include "platform/device/Clock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/HttpClient.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/MessageQueue.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/UniWebMessageQueue.h"
#include "server/transport/WebMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/LoopbackStub.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::testing {
namespace {

using nlohmann::json;

// A JSON-RPC answer for a request body of the client's form: the request's id as the result.
std::string Answer(const LoopbackStub::Request& request, const std::string& extraHeaders = "") {
    // Parsing with exceptions off turns a bad body into a discarded value, which is not an object,
    // so the id becomes null instead of a throw inside the stub. Because the result repeats the
    // id, a test can read the ids of its calls from the answers.
    const json body = json::parse(request.body, nullptr, false);
    const json id = body.is_object() ? body.value("id", json()) : json();
    return LoopbackStub::Reply(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", id}}.dump(), extraHeaders);
}

// The key starts with the line break before the header, so the name matches only at the start of a
// header line, with its exact case. A missing header gives an empty string. If no line break
// follows the value, the overlong count is cut to the end of the head.
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const auto at = head.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + key.size();
    std::string value = head.substr(start, head.find("\r\n", start) - start);
    while (!value.empty() && value.back() == ' ') {
        value.pop_back();
    }
    return value;
}

// A service with one call whose result is an integer, which fits the request id that Answer sends
// back.
class EchoService : public server::BaseService {
public:
    explicit EchoService(server::IRemoteServices& remoting)
        : BaseService(remoting, "test"), echo(*this, "echo") {}
    server::CorvaneJsonCall<std::int32_t> echo;
};

// The client's HTTP transport (queue, facade, one call object) against a stub, stepped by frames.
struct StubTransport {
    // The extra configuration is pasted inside the JSON object after the last setting, so it must
    // be empty or begin with a comma. Without an endpoint the stub's own URL is used. The handlers
    // capture this, so a rig must stay at its address once built.
    explicit StubTransport(LoopbackStub::Script script, const std::string& extraConfig = "",
                           std::string greeting = "", std::optional<std::string> endpoint = std::nullopt)
        : stub(std::move(script), std::move(greeting)) {
        locator.Provide<kernel::IMessageBus>(&bus);
        remote = std::make_unique<server::RemoteServices>(converter, queue, bus);
        // Two retries on top of the first send make three tries for one call, the number that the
        // failure tests count.
        remote->Configure(kernel::RemoteConfig(
            R"({"remote": {"endpoint": ")" + endpoint.value_or(stub.Url()) +
            R"("}, "maxRetries": 2, "timeout": 5, "maxTimeout": 10)" + extraConfig + "}"));
        service = std::make_unique<EchoService>(*remote);
        results = service->echo.OnComplete([this](const std::int32_t& r) { answers.push_back(r); });
        errors = service->echo.OnError([this](const server::WebError& e) { failures.push_back(e.message); });
        terminations = bus.Subscribe<kernel::TerminateGameMessage>(
            [this](const kernel::TerminateGameMessage&) { ++terminated; });
        // Stepping the loop is all that StepUntil does, so these two subscriptions carry the
        // traffic: one polls the HTTP client, the other passes the frame time to the facade.
        pollHttp = loop.OnUpdate([this](float) { http.Poll(); });
        dispatch = loop.OnUpdate([this](float dt) { remote->TimedUpdate(dt, false); });
    }

    // The limit is ten seconds of real time, while each step counts 16 ms of frame time and sleeps
    // for about 1 ms. The condition is tested before the clock, so one that already holds returns
    // true without a step.
    bool StepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            loop.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Sends one echo call and waits until it is answered, failed or the game ended.
    bool Call(const std::string& parameter = "") {
        // Outcomes are compared with the counts from before the send, so results of earlier calls
        // on the same rig do not end the wait. Termination counts as an outcome too, because a
        // call that has used up its tries can end the game without an answer.
        const std::size_t before = answers.size() + failures.size();
        const int terminatedBefore = terminated;
        if (parameter.empty()) {
            server::SendRequest(service->echo);
        } else {
            server::SendRequest(service->echo, parameter);
        }
        return StepUntil(
            [&] { return answers.size() + failures.size() > before || terminated > terminatedBefore; });
    }

    // The bodies the stub saw for one request id, in order.
    std::vector<json> BodiesOf(std::int32_t id) const {
        // Bodies that are not JSON objects are skipped, and one without an id counts as -1. More
        // than one entry means that the same request went out again.
        std::vector<json> bodies;
        for (const auto& request : stub.Requests()) {
            const json body = json::parse(request.body, nullptr, false);
            if (body.is_object() && body.value("id", -1) == id) {
                bodies.push_back(body);
            }
        }
        return bodies;
    }

    // The order of these members matters. The queue holds on to the client, routines, clock and
    // bus declared above it, and destruction runs backwards, so the subscriptions whose handlers
    // use the rig go before the facade, queue and bus.
    FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    platform::HttpClient http;
    platform::ManualClock clock;
    server::StandardJsonConverter converter;
    server::UniWebMessageQueue queue{http, routines, clock, kernel::Later<kernel::IMessageBus>(bus)};
    LoopbackStub stub;
    std::unique_ptr<server::RemoteServices> remote;
    std::unique_ptr<EchoService> service;
    std::vector<std::int32_t> answers;
    std::vector<std::string> failures;
    int terminated = 0;
    platform::Subscription results;
    platform::Subscription errors;
    kernel::MessageSubscriptionToken terminations;
    platform::Subscription pollHttp;
    platform::Subscription dispatch;
};

TEST(LoopbackFaultsTest, ARequestLostOnADyingKeptAliveConnectionGoesOutAgainOnlyAsAResend) {
    // The second request arrives on the kept-alive connection, which then closes without a reply.
    StubTransport rig([](const LoopbackStub::Request& r) -> std::optional<std::string> {
        if (r.connection == 0 && r.onConnection == 1) {
            return std::nullopt;
        }
        return Answer(r);
    });
    ASSERT_TRUE(rig.Call());
    ASSERT_EQ(rig.answers.size(), 1u);
    const std::int32_t first = rig.answers.back();
    ASSERT_TRUE(rig.Call());
    ASSERT_EQ(rig.answers.size(), 2u) << (rig.failures.empty() ? "" : rig.failures.back());
    const std::int32_t second = rig.answers.back();
    // The lost request is retried under its own id. A retry with a fresh id would leave a gap
    // here.
    EXPECT_EQ(second, first + 1);

    const std::vector<json> copies = rig.BodiesOf(second);
    ASSERT_GE(copies.size(), 2u);
    EXPECT_FALSE(copies[0].at("resend").get<bool>());
    // Copy 0 must be marked as a first send and each later copy as a resend, so a server can tell
    // a repeat from a new command.
    for (std::size_t i = 1; i < copies.size(); ++i) {
        EXPECT_TRUE(copies[i].at("resend").get<bool>()) << "copy " << i << " went out as a first send";
    }
    EXPECT_EQ(rig.BodiesOf(first).size(), 1u);
}

// The same fault one layer lower, without the queue. The HTTP client has to report the loss and
// leave the repeat to its caller, since a copy it sent by itself would carry the unchanged body,
// with resend still false.
TEST(LoopbackFaultsTest, ARequestOnADyingKeptAliveConnectionIsNotReplayedByTheHttpClient) {
    LoopbackStub stub([](const LoopbackStub::Request& r) -> std::optional<std::string> {
        if (r.connection == 0 && r.onConnection == 1) {
            return std::nullopt;
        }
        return LoopbackStub::Reply("{}");
    });
    platform::HttpClient http;
    ASSERT_TRUE(http.PostAndWait(stub.Url(), "first", {}, 5).Ok());
    const platform::HttpResponse lost = http.PostAndWait(stub.Url(), "second", {}, 5);
    EXPECT_EQ(lost.failure, platform::HttpFailure::Connection) << lost.error;
    int copies = 0;
    for (const auto& request : stub.Requests()) {
        copies += request.body == "second" ? 1 : 0;
    }
    EXPECT_EQ(copies, 1);
    // The failure says what happened, and the connection pool recovers.
    EXPECT_FALSE(lost.error.empty());
    EXPECT_TRUE(http.PostAndWait(stub.Url(), "third", {}, 5).Ok());
}

// Cookies the client must not keep: each would make the Cookie header of every later request
// unsendable.
const std::vector<std::string> UnusableCookies = {"a=\rb", "a\x01=b", "c=d\x7f", "e=f\tg"};

TEST(LoopbackFaultsTest, CookiesWithControlCharactersAreIgnoredByTheHttpQueue) {
    for (const std::string& cookie : UnusableCookies) {
        // Dumping the cookie as JSON puts quotes around it and escapes characters such as the
        // carriage return, which keeps the trace on one line.
        SCOPED_TRACE(json(cookie).dump());
        StubTransport rig([&](const LoopbackStub::Request& r) -> std::optional<std::string> {
            // Only the very first reply sets cookies, a bad one followed by a good one. The second
            // request then shows what was kept, and that the bad header did not cost the good one
            // beside it.
            return Answer(r, r.connection == 0 && r.onConnection == 0
                                 ? "Set-Cookie: " + cookie + "\r\nSet-Cookie: PHPSESSID=s1; path=/\r\n"
                                 : "");
        });
        LogCapture logs;
        ASSERT_TRUE(rig.Call());
        ASSERT_TRUE(rig.Call());
        EXPECT_EQ(rig.answers.size(), 2u);
        EXPECT_EQ(rig.terminated, 0);
        const auto requests = rig.stub.Requests();
        ASSERT_EQ(requests.size(), 2u);
        // The path attribute is not sent back. HeaderValue trims trailing spaces, so the
        // comparison ends at the semicolon.
        EXPECT_EQ(HeaderValue(requests[1].head, "Cookie"), "PHPSESSID=s1;");
        EXPECT_EQ(rig.queue.Cookies().size(), 1u);
        EXPECT_TRUE(logs.Contains("control character"));

        // A reload starts without cookies.
        const kernel::MessageSender sender(&rig);
        rig.bus.Publish(kernel::DeInitializeApplicationMessage(sender));
        EXPECT_TRUE(rig.queue.Cookies().empty());
        EXPECT_TRUE(rig.queue.CookieHeader().empty());
    }
}

TEST(LoopbackFaultsTest, CookiesWithControlCharactersAreIgnoredByTheMessageQueue) {
    for (const std::string& cookie : UnusableCookies) {
        SCOPED_TRACE(json(cookie).dump());
        // The same two replies as for the HTTP queue, but here no facade builds the messages, so
        // the test fills in the URL, id and body itself.
        LoopbackStub stub([&](const LoopbackStub::Request& r) -> std::optional<std::string> {
            return Answer(r, r.onConnection == 0 && r.connection == 0
                                 ? "Set-Cookie: " + cookie + "\r\nSet-Cookie: PHPSESSID=s1\r\n"
                                 : "");
        });
        FakeServiceLocator locator;
        kernel::MessageBus bus;
        locator.Provide<kernel::IMessageBus>(&bus);
        platform::HttpClient http;
        platform::ManualClock clock;
        server::MessageQueue queue(http, clock, bus);
        queue.Init();
        queue.Timeout(5);
        LogCapture logs;
        for (int id = 1; id <= 2; ++id) {
            auto message = std::make_shared<server::WebMessage>(id);
            message->url = stub.Url();
            message->currentPostData = server::WebMessagePostData{"test", "echo", {}, id, false};
            // The body is built from the post data, so the fields must be set before this call,
            // and this call must come before Send.
            message->BuildPostData();
            queue.Send(message);
            // The queue makes no progress by itself here: running the HTTP client completes the
            // exchange, and only then is there a message to receive.
            ASSERT_TRUE(http.RunUntil([&] { return queue.HasNewMessages(); }, std::chrono::seconds(10)));
            const auto finished = queue.Receive();
            EXPECT_EQ(finished->status, 0) << finished->error;
        }
        const auto requests = stub.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(HeaderValue(requests[1].head, "Cookie"), "PHPSESSID=s1;");
        EXPECT_TRUE(logs.Contains("control character"));

        const kernel::MessageSender sender(&queue);
        bus.Publish(kernel::DeInitializeApplicationMessage(sender));
        EXPECT_TRUE(queue.Cookies().empty());
    }
}

// One message through the message queue; answers the finished message.
std::shared_ptr<server::WebMessage> SendOnce(server::MessageQueue& queue, platform::HttpClient& http,
                                             const std::string& url) {
    auto message = std::make_shared<server::WebMessage>(1);
    message->url = url;
    message->currentPostData = server::WebMessagePostData{"test", "echo", {}, 1, false};
    message->BuildPostData();
    queue.Send(message);
    // The result of the wait is not passed on. Callers check the returned pointer for null before
    // they read the message.
    http.RunUntil([&] { return queue.HasNewMessages(); }, std::chrono::seconds(10));
    return queue.Receive();
}

TEST(LoopbackFaultsTest, MessageQueueReadsACorruptGzipReplyAsItStandsAndRefusesAnOversizedOne) {
    // The length of 4 is given because the last of these bytes is zero; without it the string
    // would end after three bytes. The data starts like a gzip stream but cannot be unpacked.
    const std::string corrupt = std::string("\x1f\x8b\x08\x00", 4) + "not deflate data at all";
    // Unpacked, this is 4096 spaces and two characters, 4098 bytes against a limit of 1024, yet it
    // is far smaller on the wire. It is refused only if the limit applies to the unpacked size;
    // plainLarge covers the same size sent uncompressed.
    const std::string bomb = platform::codec::GzipCompress(std::string(4096, ' ') + "{}");
    const std::string plainLarge = std::string(4096, ' ') + "{}";
    std::string reply;
    // The stub reads reply through the reference at each request, so one stub serves all three
    // cases. It is reassigned only between exchanges.
    LoopbackStub stub([&](const LoopbackStub::Request&) -> std::optional<std::string> {
        return LoopbackStub::Reply(reply);
    });
    kernel::MessageBus bus;
    platform::HttpClient http;
    platform::ManualClock clock;
    server::MessageQueue queue(http, clock, bus);
    queue.Timeout(5);
    queue.MaxReplyBytes(1024);

    reply = corrupt;
    std::shared_ptr<server::WebMessage> finished;
    ASSERT_NO_THROW(finished = SendOnce(queue, http, stub.Url()));
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->status, 0);
    EXPECT_EQ(finished->result, corrupt); // the call then reports it as unreadable

    for (const std::string* large : {&bomb, &plainLarge}) {
        reply = *large;
        finished = SendOnce(queue, http, stub.Url());
        ASSERT_NE(finished, nullptr);
        EXPECT_EQ(finished->status, 6);
        EXPECT_NE(finished->error.find("larger than 1024 bytes"), std::string::npos) << finished->error;
        // A refused reply leaves no partial result behind, only the status and the error text.
        EXPECT_TRUE(finished->result.empty());
    }
}

TEST(LoopbackFaultsTest, AnOversizedReplyIsAFailedExchangeOfTheHttpQueue) {
    // The 2000 repeated characters exceed the limit of 1000 once unpacked but compress to well
    // below it. The answer is otherwise well formed, so its size alone makes the exchange fail.
    const std::string big = json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", std::string(2000, 'x')}}.dump();
    StubTransport rig(
        [&](const LoopbackStub::Request&) -> std::optional<std::string> {
            return LoopbackStub::Reply(platform::codec::GzipCompress(big));
        },
        R"(, "maxReplyBytes": 1000)");
    // Confirms that the setting went from the configuration to the queue; otherwise the failure
    // below could have another cause.
    EXPECT_EQ(rig.queue.MaxReplyBytes(), 1000u);
    ASSERT_TRUE(rig.Call());
    EXPECT_TRUE(rig.answers.empty());
    EXPECT_EQ(rig.terminated, 1);
    EXPECT_EQ(rig.stub.Requests().size(), 3u); // the transport's own three tries
}

// A port nothing listens on: bound, then closed again.
int ClosedPort() {
    // The address is zeroed, so its port is 0 and the system picks a free one at bind. getsockname
    // then reads back which one it was. As listen is never called, the socket accepts no
    // connection.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The socket address holds the port in network byte order, so it is converted before it goes
    // into a URL as text.
    return ntohs(address.sin_port);
}

// Plants recognisable strings in the endpoint's password and query, in the call's parameter and in
// a reply body, makes the exchange fail in four ways, and then searches the log for them. The
// warnings must still name the call, the host, the try and the cause.
TEST(LoopbackFaultsTest, EveryFailedExchangeLogsItsCauseAndHostButNoBodyOrAddressDetails) {
    struct Case {
        const char* name;
        std::string reply;    // the stub's answer to every request; empty: none
        std::string greeting; // sent on connecting instead of answering
        std::string endpoint; // empty: the stub's own
        std::string cause;    // a fragment of the cause the warning must give
        std::string host;
    };
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    // The fragment "onnect" fits the word with a capital or a small first letter. The TLS case
    // greets with plain HTTP text, which cannot pass as a handshake. For the malformed endpoint
    // the warning must use a fixed phrase as its host, since echoing the text would show the
    // session id.
    const std::vector<Case> cases = {
        {"refused port", "", "", "http://player:pa55word@" + closed + "/rpc?sid=s3ss10n", "onnect",
         "127.0.0.1"},
        {"TLS failure", "", "HTTP/1.1 200 OK\r\n\r\n", "https://127.0.0.1:{port}/", "SSL", "127.0.0.1"},
        {"malformed endpoint", "", "", "http://[not-a-host/rpc?sid=s3ss10n", "malformed URL",
         "an unparseable endpoint"},
        {"HTTP status", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy", "", "",
         "HTTP error 503", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        std::string endpoint = c.endpoint;
        auto rigPtr = std::make_unique<StubTransport>(
            [&](const LoopbackStub::Request&) -> std::optional<std::string> { return c.reply; }, "",
            c.greeting, std::nullopt);
        StubTransport& rig = *rigPtr;
        if (const auto at = endpoint.find("{port}"); at != std::string::npos) {
            // The port is known only once the stub exists, so it is filled in here. A URL with a
            // five-digit port has 23 characters: skipping the 17 of scheme, host and colon and
            // taking 23 - 18 = 5 leaves just the port, without the character after it.
            endpoint.replace(at, 6, rig.stub.Url().substr(17, rig.stub.Url().size() - 18));
        }
        if (!endpoint.empty()) {
            // Replaces the stub's URL that the rig was configured with. This has to happen before
            // the call, or the request would go to the stub.
            rig.remote->Endpoint(endpoint);
        }
        ASSERT_TRUE(rig.Call("secret-param-value"));
        EXPECT_EQ(rig.terminated, 1);
        std::vector<std::string> warnings;
        for (const auto& entry : logs.entries) {
            // Errors are searched as well as warnings, so a planted string must not turn up in the
            // final failure's message either.
            if (entry.type == platform::LogType::Warning || entry.type == platform::LogType::Error) {
                EXPECT_EQ(entry.text.find("pa55word"), std::string::npos) << entry.text;
                EXPECT_EQ(entry.text.find("s3ss10n"), std::string::npos) << entry.text;
                EXPECT_EQ(entry.text.find("secret-param-value"), std::string::npos) << entry.text;
                EXPECT_EQ(entry.text.find("busy"), std::string::npos) << entry.text;
            }
            if (entry.type == platform::LogType::Warning && entry.text.find("[Remoting] exchange") == 0) {
                warnings.push_back(entry.text);
            }
        }
        // This must stop the test when it fails, because the loop below reads three entries by
        // index.
        ASSERT_EQ(warnings.size(), 3u); // one for each of the transport's tries
        for (int i = 0; i < 3; ++i) {
            // The warnings must come in the order of the tries: entry 0 says "try 1 of 3" and
            // entry 2 says "try 3 of 3".
            EXPECT_NE(warnings[i].find("(echo) with " + c.host + " failed, try " + std::to_string(i + 1) +
                                       " of 3: "),
                      std::string::npos)
                << warnings[i];
            EXPECT_NE(warnings[i].find(c.cause), std::string::npos) << warnings[i];
        }
    }
}

} // namespace
} // namespace mirelon::testing
