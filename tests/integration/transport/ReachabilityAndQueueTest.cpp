/*
 * Exercises the URL reachability check and the message queue over real loopback sockets. The first
 * test stands up a raw one-connection server per case, which lets it script the exact reply bytes
 * and read back the request line; the second uses the local server with its game handlers. Both
 * start a request, drive HttpClient::RunUntil on the test thread until an answer shows or ten
 * seconds pass, and then assert.
 */
#include "kernel/services/MessageBus.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/device/Clock.h"
#include "platform/net/HttpClient.h"
#include "server/transport/MessageQueue.h"
#include "server/transport/NetworkHelper.h"
#include "server/transport/WebMessage.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace mirelon::server {
namespace {

// Answers one connection with a fixed reply and keeps the request line.
class OneReplyServer {
public:
    explicit OneReplyServer(std::string reply) : _reply(std::move(reply)) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // Value-initialised, so sin_port stays 0 and bind takes a free port from the system;
        // getsockname reads that port back for Url().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_socket, 1);
        // Started last, when the socket already listens. The lambda works on this object's
        // members, so the object must stay in place until the thread is joined.
        _thread = std::thread([this] {
            const int client = ::accept(_socket, nullptr, nullptr);
            // On Linux the destructor's shutdown makes a pending accept fail, which ends the
            // thread even if no client ever connected. Joining before the shutdown could wait
            // forever.
            if (client < 0) {
                return;
            }
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n > 0) {
                const std::string request(buffer, static_cast<std::size_t>(n));
                // Without a line break find gives npos and substr keeps the whole chunk. "HEAD
                // /health HTTP/1.1" followed by headers is cut at the first CRLF.
                firstLine = request.substr(0, request.find("\r\n"));
            }
            ::send(client, _reply.data(), _reply.size(), 0);
            ::close(client);
        });
    }
    ~OneReplyServer() {
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/health"; }

    std::string firstLine;

private:
    std::string _reply;
    int _socket = -1;
    int _port = 0;
    std::thread _thread;
};

// An empty optional means that no callback came within ten seconds. It equals neither true nor
// false, so the callers' EXPECT_EQ fails in that case too.
std::optional<bool> Check(platform::HttpClient& http, const std::string& url) {
    NetworkHelper helper(http);
    std::optional<bool> answer;
    helper.IsUrlReachable(url, [&](bool reachable) { answer = reachable; });
    EXPECT_FALSE(answer.has_value()); // answered from polling only
    http.RunUntil([&] { return answer.has_value(); }, std::chrono::seconds(10));
    return answer;
}

TEST(NetworkHelperTest, ReachableOnlyWhenAHeadRequestAnswers200) {
    platform::HttpClient http;
    {
        OneReplyServer server("HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(Check(http, server.Url()), true);
        EXPECT_EQ(server.firstLine, "HEAD /health HTTP/1.1");
    }
    {
        // 204 is a success status as well, yet it must count as unreachable: the check is for 200
        // itself, not for the 2xx range.
        OneReplyServer server("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(Check(http, server.Url()), false);
    }
    EXPECT_EQ(Check(http, "not a url"), false);
    EXPECT_EQ(Check(http, "http://example.invalid/"), false); // plain http beyond loopback is refused
}

TEST(MessageQueueTest, PostsBodiesKeepsTheSessionCookieAndReportsFailures) {
    localserver::LocalServer server;
    localserver::RegisterGameHandlers(server.Rpc());
    server.Start();
    kernel::MessageBus bus;
    platform::HttpClient http;
    platform::ManualClock clock;
    MessageQueue queue(http, clock, bus);
    queue.Timeout(5);

    // Sends one message and waits for it, so at most one exchange of this test is under way. The
    // callers check for null first because the wait can also end by its time limit.
    auto send = [&](const std::string& url, const std::string& method) {
        auto message = std::make_shared<WebMessage>(1);
        message->url = url;
        message->currentPostData = WebMessagePostData{"util", method, {}, 1, false};
        message->BuildPostData();
        queue.Send(message);
        http.RunUntil([&] { return queue.HasNewMessages(); }, std::chrono::seconds(10));
        return queue.Receive();
    };

    auto first = send(server.Url(), "getGameConstantsTable");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->status, 0);
    EXPECT_NE(first->result.find("\"result\""), std::string::npos) << first->result;
    ASSERT_EQ(queue.Cookies().size(), 1u); // the session pair only; path and HttpOnly are attributes
    EXPECT_EQ(queue.Cookies()[0].first, "PHPSESSID");
    // A copy, not a reference, so the comparison after the second exchange is against the old
    // value even if the stored cookie is replaced.
    const std::string session = queue.Cookies()[0].second;

    auto second = send(server.Url(), "getGameConstantsTable");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(queue.Cookies()[0].second, session); // the cookie went back: the same session

    auto empty = std::make_shared<WebMessage>(2);
    queue.Send(empty);
    EXPECT_EQ(queue.InFlight(), 0u); // nothing to send

    // The third request goes to an address where the local server has stopped. The queue hands the
    // failed message back through Receive, with a status and an error text, instead of dropping
    // it.
    server.Stop();
    auto failed = send(server.Url(), "getGameConstantsTable");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->status, 6);
    EXPECT_FALSE(failed->error.empty());
}

} // namespace
} // namespace mirelon::server
