/*
 * Runs HttpClient against servers inside the test process and checks what its callback hands back.
 * GetAndWait turns the asynchronous Get into a blocking call, so each test reads as request, then
 * reply. Replies come from LoopbackImageServer where a normal exchange will do, and from
 * LoopbackStub where the raw response text matters. Failures arrive as a filled-in HttpResponse,
 * not as exceptions.
 */
#include "platform/net/HttpClient.h"
#include "support/LoopbackImageServer.h"
#include "support/LoopbackStub.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace mirelon::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackImageServer;
using testing::LoopbackStub;

// Get only registers the callback; RunUntil drives the client until the reply is set or 15 seconds
// pass. On a timeout the expectation fails with the URL and a default response is returned, so the
// caller's checks still run.
HttpResponse GetAndWait(HttpClient& client, const std::string& url) {
    std::optional<HttpResponse> reply;
    client.Get(url, {}, 10, [&reply](const HttpResponse& r) { reply = r; });
    EXPECT_TRUE(client.RunUntil([&] { return reply.has_value(); }, 15s)) << url;
    return reply.value_or(HttpResponse{});
}

TEST(HttpGetTest, DownloadsTheBytesExactlyWithStatusAndHeaders) {
    LoopbackImageServer host;
    // The explicit length of 11 is needed: without it the string would end at the first NUL, after
    // 8 bytes.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff", 11); // NUL and high bytes survive
    for (int i = 0; i < 100000; ++i) {
        // As 7 is odd, the low byte runs through all 256 values before it repeats.
        bytes.push_back(static_cast<char>(i * 7));
    }
    host.Serve("/img/a.png", {bytes, "image/png"});
    host.Serve("/img/gone.png", {"gone for good", "text/plain", 410});
    HttpClient client;

    const HttpResponse ok = GetAndWait(client, host.Url("/img/a.png"));
    EXPECT_TRUE(ok.Ok()) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, bytes);
    ASSERT_NE(ok.headers.Find("content-type"), nullptr);
    EXPECT_EQ(*ok.headers.Find("content-type"), "image/png");

    const HttpResponse gone = GetAndWait(client, host.Url("/img/gone.png"));
    EXPECT_EQ(gone.failure, HttpFailure::HttpStatus);
    EXPECT_EQ(gone.status, 410);
    EXPECT_EQ(gone.body, "gone for good");

    const auto lines = host.RequestLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GET /img/a.png HTTP/1.1");
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpGetTest, BodiesAboveTheCapFailAsTooLargeAndKeepNothing) {
    // One byte over the cap, the smallest body that has to fail.
    const std::string filler(MaxDownloadBytes + 1, 'x');
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        // Refused on the announced length, before the body.
        {"announced",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(MaxDownloadBytes + 1) + "\r\n\r\n" + "xyz"},
        // No length: stopped as the body passes the cap.
        {"streamed", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + filler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackStub stub([&](const LoopbackStub::Request&) { return std::optional<std::string>(c.reply); });
        HttpClient client;
        const HttpResponse reply = GetAndWait(client, stub.Url() + "big.png");
        EXPECT_EQ(reply.failure, HttpFailure::TooLarge) << reply.error;
        // The status line had already arrived, so 200 stays beside the failure; the partial body
        // is dropped.
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.empty());
        EXPECT_NE(reply.error.find(std::to_string(MaxDownloadBytes)), std::string::npos) << reply.error;
    }
}

TEST(HttpGetTest, RefusedUrlsAreNeverFetched) {
    HttpClient client;
    for (const char* url : {"http://example.org/a.png", "ftp://127.0.0.1/a.png", "not a url"}) {
        const HttpResponse reply = GetAndWait(client, url);
        EXPECT_EQ(reply.failure, HttpFailure::Refused) << url;
        // Zero means that no response was received.
        EXPECT_EQ(reply.status, 0) << url;
    }
}

} // namespace
} // namespace mirelon::platform
