/*
 * Runs the HTTP client against a local server in the same process and checks replies, headers,
 * timeouts, refusals and the moment at which completions run. Post starts an exchange and returns;
 * its completion is called later, from Poll or while RunUntil is driving the client, and
 * PostAndWait does both in one call. The server records the calls it receives and can be given a
 * scripted reply, so the tests can check both ends. The later tests deliberately leave the client
 * unpolled, to separate the arrival of a reply from its delivery. Header trimming and the URL
 * rules are tested without a server.
 */
#include "platform/net/HttpClient.h"

#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"
#include "platform/net/UrlPolicy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::platform {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A local server with one method that echoes its params and names the session it saw.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The method is registered before the server starts, so no request can arrive ahead of it.
        server.Rpc().Register(
            "test", "echo", [](const json& params, localserver::Session& session, localserver::ServerState&) {
                // A new session has no "calls" entry and starts from 0, so its first reply says 1.
                // A later reply saying 2 therefore proves that the server recognised the session.
                session.data["calls"] = session.data.value("calls", 0) + 1;
                return json{{"params", params}, {"session", session.id}, {"calls", session.data["calls"]}};
            });
        server.Start();
    }

    static std::string Body(const std::string& method, const json& params, int id = 1) {
        return json{{"source", "test"}, {"method", method}, {"params", params}, {"id", id}, {"resend", false}}
            .dump();
    }
    // Accepts compressed and plain bodies alike, because the client hands over the body as it
    // arrived. Text that is not JSON makes the parse throw.
    static json Envelope(const HttpResponse& response) {
        return json::parse(codec::GzipDecompressOrPassThrough(response.body));
    }
    HttpHeaders JsonHeaders() const { return {{"Content-Type", "application/json"}}; }

    // Members are destroyed in reverse order, so the client goes first while the server still
    // exists.
    localserver::LocalServer server{localserver::LocalServerOptions{"", 0}};
    HttpClient client;
};

TEST_F(HttpClientTest, PostRoundTripDeliversTheGzipReplyOnce) {
    int completions = 0;
    HttpResponse reply;
    client.Post(server.Url(), Body("echo", json::array({"a", 2}), 7), JsonHeaders(), 10,
                [&](const HttpResponse& r) {
                    ++completions;
                    reply = r;
                });
    ASSERT_TRUE(client.RunUntil([&] { return completions > 0; }, 10s));
    // The condition is never true, so this simply drives the client for another 50 ms, giving a
    // second completion the chance to show up.
    client.RunUntil([] { return false; }, 50ms);

    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(reply.Ok()) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.error.empty());
    ASSERT_NE(reply.headers.Find("content-encoding"), nullptr);
    // The two lookups use different letter cases to show that header names match regardless of
    // case.
    EXPECT_EQ(*reply.headers.Find("CONTENT-ENCODING"), "gzip");
    ASSERT_GE(reply.body.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(reply.body[0]), 0x1f);
    // The gzip signature shows that the body is still compressed. The cast matters where char is
    // signed: 0x8b is 139, but would be read as -117.
    EXPECT_EQ(static_cast<unsigned char>(reply.body[1]), 0x8b);

    const json envelope = Envelope(reply);
    EXPECT_EQ(envelope["jsonrpc"], "2.0");
    // The id is sent as the number 7 and comes back as text.
    EXPECT_EQ(envelope["id"], "7");
    EXPECT_EQ(envelope["result"]["params"], json::array({"a", 2}));
    EXPECT_EQ(client.Pending(), 0u);

    const auto calls = server.Rpc().Calls("test", "echo");
    ASSERT_EQ(calls.size(), 1u);
    const auto contentType =
        std::find_if(calls[0].headers.begin(), calls[0].headers.end(),
                     [](const auto& h) { return HttpHeaders::NamesEqual(h.first, "Content-Type"); });
    ASSERT_NE(contentType, calls[0].headers.end());
    EXPECT_EQ(contentType->second, "application/json");
}

TEST_F(HttpClientTest, LargeBodyGoesWithoutExpectContinue) {
    // This makes 2,097,152 characters, a size at which an HTTP client may first ask for permission
    // with an Expect header; the loop below checks that none was sent.
    const std::string big(2u << 20, 'x');
    const HttpResponse reply =
        client.PostAndWait(server.Url(), Body("echo", json::array({big})), JsonHeaders(), 30);
    ASSERT_TRUE(reply.Ok()) << reply.error;
    EXPECT_EQ(Envelope(reply)["result"]["params"][0].get<std::string>().size(), big.size());

    const auto calls = server.Rpc().Calls("test", "echo");
    ASSERT_EQ(calls.size(), 1u);
    for (const auto& [name, value] : calls[0].headers) {
        EXPECT_FALSE(HttpHeaders::NamesEqual(name, "Expect")) << name << ": " << value;
    }
}

TEST_F(HttpClientTest, SessionCookieIsSetOnceAndRecognisedWhenSentBack) {
    const HttpResponse first =
        client.PostAndWait(server.Url(), Body("echo", json::array()), JsonHeaders(), 10);
    ASSERT_TRUE(first.Ok()) << first.error;
    const auto setCookies = first.headers.FindAll("set-cookie");
    ASSERT_EQ(setCookies.size(), 1u);
    ASSERT_EQ(setCookies[0].rfind("PHPSESSID=", 0), 0u) << setCookies[0];
    // The prefix "PHPSESSID=" is 10 characters long. For "PHPSESSID=abc; path=/" the semicolon is
    // at 13, so 3 characters are taken. Without a semicolon the length stays huge and substr takes
    // the rest.
    const std::string sessionId = setCookies[0].substr(10, setCookies[0].find(';') - 10);
    EXPECT_EQ(Envelope(first)["result"]["session"], sessionId);

    HttpHeaders withCookie = JsonHeaders();
    // The trailing separator is deliberate input: the server has to find the session in spite of
    // it.
    withCookie.Add("Cookie", "PHPSESSID=" + sessionId + "; ");
    const HttpResponse second = client.PostAndWait(server.Url(), Body("echo", json::array()), withCookie, 10);
    ASSERT_TRUE(second.Ok()) << second.error;
    EXPECT_FALSE(second.headers.Contains("Set-Cookie"));
    EXPECT_EQ(Envelope(second)["result"]["session"], sessionId);
    EXPECT_EQ(Envelope(second)["result"]["calls"], 2);

    // The client keeps no cookies of its own: without the header the server sees a stranger.
    const HttpResponse third =
        client.PostAndWait(server.Url(), Body("echo", json::array()), JsonHeaders(), 10);
    ASSERT_TRUE(third.Ok()) << third.error;
    EXPECT_NE(Envelope(third)["result"]["session"], sessionId);
    EXPECT_EQ(server.Rpc().SessionCount(), 2u);
}

TEST_F(HttpClientTest, StalledReplyTimesOutWithErrorTextAndOneCompletion) {
    // The scripted stall of 30 s is far longer than the 0.3 s the request allows, so the timeout
    // must come first.
    server.Rpc().Script("test", "echo", localserver::ScriptedReply{200, std::nullopt, true, 30.0, {}});
    int completions = 0;
    HttpResponse reply;
    client.Post(server.Url(), Body("echo", json::array()), JsonHeaders(), 0.3, [&](const HttpResponse& r) {
        ++completions;
        reply = r;
    });
    ASSERT_TRUE(client.RunUntil([&] { return completions > 0; }, 10s));
    client.RunUntil([] { return false; }, 100ms);

    EXPECT_EQ(completions, 1);
    EXPECT_EQ(reply.failure, HttpFailure::Timeout);
    EXPECT_FALSE(reply.error.empty());
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, NothingListeningGivesConnectionError) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves the port at 0, which lets the system choose a free one. The socket
    // never listens, and closing it gives a port number with nothing behind it.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Reads back the port the system chose; it is stored in network byte order, hence ntohs below.
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    close(probe);

    const HttpResponse reply =
        client.PostAndWait("http://127.0.0.1:" + std::to_string(port) + "/", "{}", JsonHeaders(), 5);
    EXPECT_EQ(reply.failure, HttpFailure::Connection);
    // No reply arrived, so there is no status to report and it stays 0.
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.error.empty());
}

TEST_F(HttpClientTest, RefusedRequestsFailFromPollWithoutBeingSent) {
    struct Case {
        std::string url;
        HttpHeaders headers;
    };
    // Several hosts only look local: "127.0.0.1.example.com" begins like a loopback address but is
    // an ordinary name. The last two use the server's own URL, so only their headers can be the
    // cause of refusal; a line break in a value would otherwise begin a new header.
    const std::vector<Case> cases = {
        {"http://example.com/", {}},
        {"http://10.1.2.3:8080/rpc", {}},
        {"http://127.0.0.1.example.com/", {}},
        {"http://localhost.example.com/", {}},
        {"http://[::2]/", {}},
        {"ftp://127.0.0.1/", {}},
        {"file:///etc/hostname", {}},
        {"not a url", {}},
        {server.Url(), {{"X-Injected", "a\r\nCookie: PHPSESSID=forged"}}},
        {server.Url(), {{"Bad Name", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<HttpResponse> reply;
        client.Post(c.url, "{}", c.headers, 5, [&](const HttpResponse& r) { reply = r; });
        // Even a request refused at once is reported from Poll, so a caller never sees its
        // completion run before Post has returned. Until then it counts as pending.
        EXPECT_FALSE(reply.has_value()) << "completion ran inside Post";
        EXPECT_EQ(client.Pending(), 1u);
        client.Poll();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->failure, HttpFailure::Refused);
        EXPECT_FALSE(reply->error.empty());
        EXPECT_EQ(client.Pending(), 0u);
    }
    EXPECT_TRUE(server.Rpc().Calls().empty());
}

TEST(HttpHeadersTest, TrimBlanksStripsOnlySpacesAndTabsAtTheEnds) {
    // Line breaks are not blanks here, so "x\r\n" comes back unchanged, and blanks inside the text
    // stay as well.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" \tPHPSESSID \t", "PHPSESSID"}, {"a b", "a b"}, {"  ", ""}, {"", ""}, {"x\r\n", "x\r\n"},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(HttpHeaders::TrimBlanks(text), trimmed) << text;
    }
}

TEST(UrlPolicyTest, LoopbackHosts) {
    // All of 127.x.x.x counts as loopback, not just 127.0.0.1. An IPv6 host needs the brackets it
    // has in a URL, so "[::1]" matches and "::1" does not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"127.0.0.1", true},
        {"127.255.3.4", true},
        {"localhost", true},
        {"LocalHost", true},
        {"[::1]", true},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"[::2]", false},
        {"::1", false},
        {"localhost.example.com", false},
        {"127.0.0.1.nip.io", false},
        {"", false},
    };
    for (const auto& [host, loopback] : cases) {
        EXPECT_EQ(IsLoopbackHost(host), loopback) << host;
    }
    // An empty result means the URL is accepted. Plain http passes for loopback hosts only, while
    // https passes for example.com too.
    EXPECT_FALSE(UrlRefusal("https://example.com/rpc").has_value());
    EXPECT_FALSE(UrlRefusal("http://[::1]:8080/").has_value());
    EXPECT_FALSE(UrlRefusal("HTTP://LOCALHOST:1/").has_value());
    EXPECT_TRUE(UrlRefusal("http://example.com/").has_value());
}

TEST_F(HttpClientTest, ExchangesInFlightCompleteIndependentlyAndCancelledOnesNever) {
    server.Rpc().Script("test", "echo", localserver::ScriptedReply{200, std::nullopt, true, 30.0, {}});
    bool slowCompleted = false;
    const HttpExchangeId slow =
        client.Post(server.Url(), Body("echo", json::array({"slow"}), 100), JsonHeaders(), 0,
                    [&](const HttpResponse&) { slowCompleted = true; });
    // The scripted reply is used up by one call. Waiting until the server has seen the slow
    // request makes sure that it takes the script, and not one of the fast ones.
    ASSERT_TRUE(client.RunUntil([&] { return server.Rpc().Calls().size() == 1; }, 10s));

    std::vector<std::string> fastIds;
    for (int i = 1; i <= 3; ++i) {
        client.Post(server.Url(), Body("echo", json::array({i}), i), JsonHeaders(), 10,
                    [&](const HttpResponse& r) {
                        // A failed ASSERT only leaves this lambda. The id is then not added, and
                        // the wait below runs into its limit.
                        ASSERT_TRUE(r.Ok()) << r.error;
                        fastIds.push_back(Envelope(r)["id"].get<std::string>());
                    });
    }
    ASSERT_TRUE(client.RunUntil([&] { return fastIds.size() == 3; }, 10s));
    // The three may finish in any order, so the ids are sorted before comparing.
    std::sort(fastIds.begin(), fastIds.end());
    EXPECT_EQ(fastIds, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(slowCompleted);
    EXPECT_EQ(client.Pending(), 1u);

    EXPECT_TRUE(client.Cancel(slow));
    // The exchange is gone after the first cancel, so a second one finds nothing and returns
    // false.
    EXPECT_FALSE(client.Cancel(slow));
    client.RunUntil([] { return false; }, 100ms);
    EXPECT_FALSE(slowCompleted);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusKeepsBodyAndEveryHeader) {
    server.Rpc().Script("test", "echo",
                        localserver::ScriptedReply{503,
                                                   std::string("maintenance"),
                                                   false,
                                                   0,
                                                   {{"Set-Cookie", "a=1; path=/"}, {"Set-Cookie", "b=2"}}});
    const HttpResponse reply =
        client.PostAndWait(server.Url(), Body("echo", json::array()), JsonHeaders(), 10);
    // An error status counts as a failure, yet the reply stays complete: status, body and repeated
    // headers are all there, in the order they were sent.
    EXPECT_EQ(reply.failure, HttpFailure::HttpStatus);
    EXPECT_EQ(reply.status, 503);
    EXPECT_NE(reply.error.find("503"), std::string::npos) << reply.error;
    EXPECT_EQ(reply.body, "maintenance");
    const auto cookies = reply.headers.FindAll("SET-COOKIE");
    ASSERT_EQ(cookies.size(), 3u); // the two scripted ones and the new session's
    EXPECT_EQ(cookies[0], "a=1; path=/");
    EXPECT_EQ(cookies[1], "b=2");
    EXPECT_EQ(cookies[2].rfind("PHPSESSID=", 0), 0u);
}

} // namespace
} // namespace mirelon::platform

namespace mirelon::platform {
namespace {

// Waits, without polling the client, until the server has answered `count` echo calls and a
// little more, so that the replies have arrived.
bool ServerAnswered(localserver::LocalServer& server, std::size_t count) {
    // The steady clock is used because a change of the system time cannot shorten or lengthen the
    // wait.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (server.Rpc().Calls("test", "echo").size() < count) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(100ms);
    return true;
}

TEST_F(HttpClientTest, ExchangesRunWithoutPollingAndOnePollDeliversWhatHasArrived) {
    std::vector<int> delivered;
    for (int i = 1; i <= 2; ++i) {
        // A failed exchange would be recorded as a negative number, so the comparison below checks
        // success as well as delivery.
        client.Post(server.Url(), Body("echo", {i}, i), JsonHeaders(), 5,
                    [&delivered, i](const HttpResponse& r) { delivered.push_back(r.Ok() ? i : -i); });
    }
    ASSERT_TRUE(ServerAnswered(server, 2)); // sent and answered with no Poll at all
    EXPECT_TRUE(delivered.empty());         // completions run only inside Poll
    EXPECT_EQ(client.Pending(), 2u);
    client.Poll();
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, OnceAllHaveConcludedOnePollHandsThemOverInTheOrderTheyWerePosted) {
    server.Rpc().Script("test", "echo", localserver::ScriptedReply{200, std::nullopt, true, 2.0, {}});
    std::vector<int> delivered;
    for (int i = 1; i <= 2; ++i) {
        client.Post(server.Url(), Body("echo", {i}, i), JsonHeaders(), 10,
                    [&delivered, i](const HttpResponse& r) { delivered.push_back(r.Ok() ? i : -i); });
        // Waiting inside the loop makes the first request take the scripted 2 s stall before the
        // second is sent. The second therefore finishes first, and the order 1, 2 at the end comes
        // from posting and not from arrival.
        ASSERT_TRUE(ServerAnswered(server, static_cast<std::size_t>(i)));
    }
    EXPECT_FALSE(client.Settled()); // the second has its answer, the first is still stalled
    const auto end = std::chrono::steady_clock::now() + 10s;
    // The loop only watches Settled and never polls, which shows that exchanges conclude without
    // Poll while their completions wait for it.
    while (!client.Settled() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(client.Settled());
    EXPECT_TRUE(delivered.empty());
    client.Poll();
    EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
    // Having nothing pending counts as settled too.
    EXPECT_TRUE(client.Settled());
}

TEST_F(HttpClientTest, AThrowingCompletionLeavesTheOtherFinishedExchangesForTheNextPoll) {
    int delivered = 0;
    for (int i = 1; i <= 3; ++i) {
        client.Post(server.Url(), Body("echo", {i}, i), JsonHeaders(), 5, [&delivered](const HttpResponse&) {
            if (++delivered == 1) {
                throw std::runtime_error("handler broke");
            }
        });
    }
    ASSERT_TRUE(ServerAnswered(server, 3));
    // The exception leaves Poll and stops that round of delivery. The exchange whose completion
    // threw is used up, so 2 of the 3 remain, and the next Poll brings the count to 3 without
    // repeating the first.
    EXPECT_THROW(client.Poll(), std::runtime_error);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(client.Pending(), 2u);
    client.Poll();
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(client.Pending(), 0u);
}

} // namespace
} // namespace mirelon::platform
