#include "kernel/services/MessageBus.h"
#include "platform/core/LogExcerpt.h"
#include "server/account/VOLevelTemplate.h"
#include "server/transport/AsyncCallStub.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IWebMessageQueue.h"
#include "server/transport/JsonRpcAsyncCall.h"
#include "server/transport/MultiAsyncCall.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WWWHeaders.h"
#include "server/transport/WebMessageManager.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

// Keeps what is sent; the test finishes messages by hand.
class RecordingQueue : public IWebMessageQueue {
public:
    bool HasNewMessages() const override { return !finished.empty(); }
    void Init() override {}
    std::shared_ptr<WebMessage> Receive() override {
        auto m = finished.front();
        finished.pop_front();
        return m;
    }
    void Reset() override {}
    void Send(std::shared_ptr<WebMessage> msg) override {
        bodies.push_back(msg->postData);
        sent.push_back(msg);
    }
    int Timeout() const override { return 0; }
    void Timeout(int) override {}
    int MaxTimeout() const override { return 0; }
    void MaxTimeout(int) override {}
    std::size_t MaxReplyBytes() const override { return maxReplyBytes; }
    void MaxReplyBytes(std::size_t bytes) override { maxReplyBytes = bytes; }

    void Answer(const std::shared_ptr<WebMessage>& m, std::string body) {
        m->result = std::move(body);
        m->status = 0;
        finished.push_back(m);
    }

    std::vector<std::shared_ptr<WebMessage>> sent;
    std::vector<std::string> bodies; // postData as each Send saw it
    std::size_t maxReplyBytes = 0;
    std::deque<std::shared_ptr<WebMessage>> finished;
};

class CallFormsTest : public ::testing::Test {
protected:
    CallFormsTest() { remote.Endpoint("https://game.example/"); }

    StandardJsonConverter converter;
    RecordingQueue queue;
    kernel::MessageBus bus;
    RemoteServices remote{converter, queue, bus};
    BaseService service{remote, "user"};
};

TEST_F(CallFormsTest, JsonRpcCallWritesAStandardBodyOnItsOwnPathAndReadsTheReply) {
    JsonRpcAsyncCall<std::int32_t> call(service, "rpc/v2", "sum");
    std::vector<std::int32_t> results;
    std::vector<std::string> errors;
    auto ok = call.OnComplete([&](const std::int32_t& r) { results.push_back(r); });
    auto bad =
        call.OnError([&](const WebError& e) { errors.push_back(e.message + "/" + std::to_string(e.code)); });

    auto message = remote.CreateMessage();
    call.PrepareMessage(*message, 2, std::string("x"));
    EXPECT_EQ(message->url, "https://game.example/rpc/v2");
    EXPECT_EQ(message->headers.at("X-JSON-RPC"), "sum");
    const auto body = nlohmann::json::parse(message->postData);
    EXPECT_EQ(body,
              (nlohmann::json{
                  {"jsonrpc", "2.0"}, {"method", "sum"}, {"params", {2, "x"}}, {"id", message->requestId}}));
    message->currentPostData.resend = true;
    message->BuildPostData(); // a resend keeps the standard body
    EXPECT_EQ(nlohmann::json::parse(message->postData), body);

    const std::vector<std::string> replies = {
        R"({"jsonrpc":"2.0","id":1,"result":5})",
        R"({"jsonrpc":"2.0","id":1})", // integer result missing: 0
        R"({"jsonrpc":"2.0","id":1,"result":{"exception":{"forceRestart":true,"code":3,"message":"m"}}})",
        R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"no such method","data":[]},"result":1})",
        "not json",
        "",
    };
    for (const auto& reply : replies) {
        call.HandleResult(message, reply);
    }
    EXPECT_EQ(results, (std::vector<std::int32_t>{5, 0}));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("[JSON Parsing Error]"), std::string::npos)
        << errors[0]; // an object is no integer
    EXPECT_EQ(errors[1], "no such method/-32601");
    EXPECT_NE(errors[2].find("[JSON Parsing Error]"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("the response is empty"), std::string::npos) << errors[3];
}

struct AccountRecord {
    std::string id;
    std::int32_t level = 0;
    template <class V> void Visit(V& v) {
        v("_id", id);
        v("level", level);
    }
};

// A release build logs a reply's size, not its body; a reply it cannot read must not bring the
// body back through the error text.
TEST_F(CallFormsTest, UnreadableReplyKeepsTheAccountIdOutOfLogAndError) {
    const std::string secret = "acct-5f2e9b";
    const std::string whole = R"({"jsonrpc":"2.0","id":"1","result":{"_id":"acct-5f2e9b","level":3}})";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut inside the id", whole.substr(0, whole.find(secret) + 4)},
        {"cut after the id", whole.substr(0, whole.find(secret) + secret.size() + 1)},
        {"id where a number belongs", R"({"jsonrpc":"2.0","id":"1","result":{"level":"acct-5f2e9b"}})"},
    };
    CorvaneJsonCall<AccountRecord> call(service, "getUser");
    std::vector<std::string> errors;
    auto ok =
        call.OnComplete([](const AccountRecord&) { ADD_FAILURE() << "an unreadable reply was delivered"; });
    auto bad = call.OnError([&](const WebError& e) { errors.push_back(e.message); });
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        errors.clear();
        testing::LogCapture log;
        call.HandleResult(remote.CreateMessage(), reply);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].find(secret), std::string::npos) << errors[0];
        EXPECT_FALSE(log.Contains(secret));
        EXPECT_TRUE(log.Contains("[JSON Parsing Error]"));
    }
}

// The handling line names the result as a reader knows it, not as the compiler spells it.
TEST_F(CallFormsTest, HandlingLineNamesTheResultTypeShortly) {
    testing::FakeServiceLocator locator;
    testing::GameLogRig gameLog(locator, bus);
    CorvaneJsonCall<std::vector<VOLevelTemplate>> levels(service, "getLevels");
    CorvaneJsonCall<nlohmann::json> raw(service, "getRaw");
    testing::LogCapture log;
    levels.HandleResult(remote.CreateMessage(), R"({"jsonrpc":"2.0","id":"1","result":[]})");
    raw.HandleResult(remote.CreateMessage(), R"({"jsonrpc":"2.0","id":"2","result":{"a":1}})");
    EXPECT_TRUE(log.Contains("[time:m]HandleResult for VOLevelTemplate list took ")) << log.Text();
    EXPECT_TRUE(log.Contains("[time:m]HandleResult for json took ")) << log.Text();
    EXPECT_FALSE(log.Contains("std::")) << log.Text();
}

// A development build echoes replies, but a reply of megabytes never becomes a line of megabytes,
// whether it is read or refused: the echo is an excerpt that says how much it left out.
TEST_F(CallFormsTest, EchoedRepliesAreCutToAnExcerpt) {
    remote.SetDevelopmentBuild(true);
    const std::string big(1'000'000, 'x');
    CorvaneJsonCall<std::string> text(service, "getText");
    CorvaneJsonCall<AccountRecord> record(service, "getUser");
    const std::vector<std::pair<IAsyncCall*, std::string>> cases = {
        {&text, R"({"jsonrpc":"2.0","id":"1","result":")" + big + R"("})"},
        {&record, R"({"jsonrpc":"2.0","id":"1","result":{"level":")" + big + R"("}})"},
    };
    for (const auto& [call, reply] : cases) {
        testing::LogCapture log;
        call->HandleResult(remote.CreateMessage(), reply);
        ASSERT_TRUE(log.Contains("more bytes left out")) << log.Text().substr(0, 2000);
        for (const platform::LogEntry& entry : log.entries) {
            EXPECT_LT(entry.text.size(), platform::LogExcerptBytes + 200) << entry.text.substr(0, 400);
        }
    }
}

TEST_F(CallFormsTest, JsonRpcHandlerFailureReachesTheErrorHandlers) {
    JsonRpcAsyncCall<std::string> call(service, "", "echo");
    std::vector<std::string> errors;
    auto ok = call.OnComplete([](const std::string&) { throw std::runtime_error("handler broke"); });
    auto bad = call.OnError([&](const WebError& e) { errors.push_back(e.message); });
    call.HandleResult(nullptr, R"({"result":"hi"})");
    EXPECT_EQ(errors, (std::vector<std::string>{"handler broke"}));
}

TEST_F(CallFormsTest, MultiCallJoinsBodiesAndSplitsTheReplyByPosition) {
    CorvaneJsonCall<std::int32_t> first(service, "getA");
    CorvaneJsonCall<std::string> second(service, "getB");
    std::vector<std::string> seen;
    auto a = first.OnComplete([&](const std::int32_t& v) { seen.push_back("a" + std::to_string(v)); });
    auto b = second.OnComplete([&](const std::string& v) { seen.push_back("b" + v); });
    auto bErr = second.OnError([&](const WebError& e) { seen.push_back("b-error:" + e.message); });

    testing::LogCapture logs;
    MultiAsyncCall multi(remote);
    auto m1 = remote.CreateMessage();
    first.PrepareMessage(*m1, 1);
    auto m2 = remote.CreateMessage();
    second.PrepareMessage(*m2);
    multi.Add(first, m1);
    multi.Add(second, m2);
    auto joined = multi.PrepareMessage();
    const auto body = nlohmann::json::parse(joined->postData);
    ASSERT_TRUE(body.is_array());
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]["method"], "getA");
    EXPECT_EQ(body[1]["method"], "getB");
    EXPECT_EQ(body[0]["params"], nlohmann::json::array({1})); // no call number with several calls
    EXPECT_TRUE(logs.Contains("resend logic cannot be used"));

    remote.QueueMessage(multi, joined);
    queue.Answer(queue.sent.back(), R"([{"result":7},{"result":"z"}])");
    remote.TimedUpdate(0.f, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"a7", "bz"}));

    // A short reply array: the call without an element hears of it.
    auto m3 = remote.CreateMessage();
    first.PrepareMessage(*m3, 2);
    auto m4 = remote.CreateMessage();
    second.PrepareMessage(*m4);
    multi.Add(first, m3);
    multi.Add(second, m4);
    multi.HandleResult(multi.PrepareMessage(), R"([{"result":8}])");
    EXPECT_EQ(seen.back().rfind("b-error:", 0), 0u) << seen.back();
}

TEST_F(CallFormsTest, LoneJoinedCallCarriesACountedCallNumberMarkedOnResend) {
    CorvaneJsonCall<std::int32_t> call(service, "getA");
    MultiAsyncCall multi(remote);
    std::vector<std::string> ids;
    for (int i = 0; i < 2; ++i) {
        auto m = remote.CreateMessage();
        call.PrepareMessage(*m, 9);
        multi.Add(call, m);
        const auto body = nlohmann::json::parse(multi.PrepareMessage()->postData);
        ASSERT_EQ(body[0]["params"].size(), 2u);
        EXPECT_EQ(body[0]["params"][1], 9);
        ids.push_back(body[0]["params"][0].get<std::string>());
    }
    ASSERT_EQ(ids[0].rfind("msg_", 0), 0u);
    EXPECT_EQ(std::stoll(ids[1].substr(4)), std::stoll(ids[0].substr(4)) + 1);

    // The manager's retry marks the text id.
    auto m = remote.CreateMessage();
    call.PrepareMessage(*m, 9);
    multi.Add(call, m);
    auto joined = multi.PrepareMessage();
    remote.Queue().MaxRetries(5);
    remote.QueueMessage(multi, joined);
    joined->status = 6;
    queue.finished.push_back(joined);
    remote.TimedUpdate(0.f, false);
    ASSERT_EQ(queue.sent.size(), 2u);
    EXPECT_NE(queue.sent.back()->postData.find("\"r_msg_"), std::string::npos) << queue.sent.back()->postData;
}

TEST_F(CallFormsTest, MultiCallHandsEachCallItsElementAsWrittenAndRefusesADeepReply) {
    CorvaneJsonCall<std::string> first(service, "getA");
    CorvaneJsonCall<std::int32_t> second(service, "getB");
    std::vector<std::string> seen;
    auto a = first.OnComplete([&](const std::string& v) { seen.push_back("a:" + v); });
    auto aErr = first.OnError([&](const WebError& e) { seen.push_back("a-error:" + e.message); });
    auto b = second.OnComplete([&](const std::int32_t& v) { seen.push_back("b:" + std::to_string(v)); });
    auto bErr = second.OnError([&](const WebError& e) { seen.push_back("b-error:" + e.message); });
    MultiAsyncCall multi(remote);
    auto join = [&] {
        auto m1 = remote.CreateMessage();
        first.PrepareMessage(*m1);
        auto m2 = remote.CreateMessage();
        second.PrepareMessage(*m2);
        multi.Add(first, m1);
        multi.Add(second, m2);
        return multi.PrepareMessage();
    };

    // Commas, brackets and escaped quotes inside strings do not split elements.
    multi.HandleResult(join(),
                       " [ {\"result\":\"x,]\\\"}{\"} ,\n{\"result\":7,\"x\":[[1],{\"k\":\"]\"}]} ] ");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:x,]\"}{", "b:7"}));

    // An element nested far past the depth limit: the joined calls hear of it; nothing recurses.
    seen.clear();
    const std::string deep = "[{\"result\":" + std::string(200000, '[') + std::string(200000, ']') + "}]";
    multi.HandleResult(join(), deep);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("a-error:", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("b-error:", 0), 0u) << seen[1];
}

TEST_F(CallFormsTest, ManagerRetryMarksTheCopyAsAResend) {
    CorvaneJsonCall<std::int32_t> call(service, "getA");
    std::vector<std::int32_t> results;
    auto ok = call.OnComplete([&](const std::int32_t& v) { results.push_back(v); });
    remote.Queue().MaxRetries(3);
    SendRequest(call, 1);
    ASSERT_EQ(queue.sent.size(), 1u);
    queue.sent.back()->status = 6; // a queue without resends of its own reports the failure
    queue.finished.push_back(queue.sent.back());
    remote.TimedUpdate(0.f, false);
    ASSERT_EQ(queue.bodies.size(), 2u);
    const auto original = nlohmann::json::parse(queue.bodies[0]);
    const auto copy = nlohmann::json::parse(queue.bodies[1]);
    EXPECT_FALSE(original.at("resend").get<bool>());
    EXPECT_TRUE(copy.at("resend").get<bool>());
    EXPECT_EQ(copy.at("id"), original.at("id"));
    EXPECT_EQ(copy.at("params"), original.at("params"));
    queue.Answer(queue.sent.back(), R"({"result":5})");
    remote.TimedUpdate(0.f, false);
    EXPECT_EQ(results, (std::vector<std::int32_t>{5}));
}

// A handler that takes the result gets it whole after every other handler has read it, both from a
// reply and from a held result, which is delivered again later and so is taken as a copy.
TEST_F(CallFormsTest, ATakingHandlerGetsTheWholeResultLast) {
    using Names = std::vector<std::string>;
    CorvaneJsonCall<Names> call(service, "getNames");
    std::vector<std::string> seen;
    auto read =
        call.OnComplete([&](const Names& names) { seen.push_back("read " + std::to_string(names.size())); });
    Names taken;
    auto take = call.OnCompleteTaken([&](Names& names) {
        seen.push_back("taken " + std::to_string(names.size()));
        taken = std::move(names);
    });
    call.HandleResult(remote.CreateMessage(), R"({"jsonrpc":"2.0","id":"1","result":["a","b","c"]})");
    EXPECT_EQ(seen, (std::vector<std::string>{"read 3", "taken 3"}));
    EXPECT_EQ(taken, (Names{"a", "b", "c"}));
    seen.clear();
    call.SetResult(Names{"d", "e"});
    SendRequest(call);
    EXPECT_EQ(seen, (std::vector<std::string>{"read 2", "taken 2", "read 2", "taken 2"}));
    EXPECT_EQ(taken, (Names{"d", "e"}));
}

// The call keeps the last message it handled, but not the reply text it has read: a park answer is
// megabytes, and nothing reads it again.
TEST_F(CallFormsTest, DispatchedReplyTextIsNotKeptWithTheLastMessage) {
    CorvaneJsonCall<std::int32_t> call(service, "getA");
    std::vector<std::int32_t> results;
    auto ok = call.OnComplete([&](const std::int32_t& v) { results.push_back(v); });
    SendRequest(call, 1);
    ASSERT_EQ(queue.sent.size(), 1u);
    const std::string reply = R"({"result":7,"padding":")" + std::string(1 << 16, 'x') + "\"}";
    queue.Answer(queue.sent.back(), reply);
    remote.TimedUpdate(0.f, false);
    EXPECT_EQ(results, (std::vector<std::int32_t>{7}));
    ASSERT_EQ(call.LastMessage(), queue.sent.back());
    EXPECT_TRUE(call.LastMessage()->result.empty());
    EXPECT_EQ(call.LastMessage()->result.capacity(), std::string().capacity());
    EXPECT_EQ(call.LastMessage()->requestId, queue.sent.back()->requestId);
}

TEST(CallStubTest, FiresWhatItHolds) {
    std::vector<std::string> seen;
    AsyncCallStub<int> stub([&](const int& v) { seen.push_back(std::to_string(v)); },
                            [&](const WebError& e) { seen.push_back(e.message); });
    stub.FireResult(4);
    stub.FireError(WebError("lost"));
    AsyncCallStub<int>({}, {}).FireResult(1); // empty handlers: nothing
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "lost"}));
}

TEST(WWWHeadersTest, BasicAuthorizationCookieAndFields) {
    WWWHeaders headers;
    headers.AddAuthorization("Aladdin", "open sesame");
    headers.AddCookie("PHPSESSID=abc");
    headers.AddField("authorization", "Basic replaced"); // one entry per name, any letter case
    headers.AddAuthorization("user", "p:w");
    const auto& table = headers.Headers();
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_EQ(*table.Find("Authorization"), "Basic dXNlcjpwOnc=");
    EXPECT_EQ(*table.Find("Cookie"), "PHPSESSID=abc");

    WWWHeaders fresh;
    fresh.AddAuthorization("Aladdin", "open sesame");
    EXPECT_EQ(*fresh.Headers().Find("Authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
             {"a:b", "pw"}, {"us\xC3\xA9r", "pw"}, {"user", "p\xC3\xA4ss"}}) {
        try {
            fresh.AddAuthorization(user, password);
            ADD_FAILURE() << "accepted " << user;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find(password), std::string::npos); // never echoes the secret
        }
    }
}

TEST(DebugPageTest, EscapesAddressAndQuery) {
    const std::string page = RemoteServices::BuildDebugPage(
        "/cb?<script>", {{"a", "1&2"}, {"\"k\"", "<img src=x onerror=alert(1)>"}});
    EXPECT_EQ(page, "<HTML><BODY>My web page.<br>/cb?&lt;script&gt;<br>a = 1&amp;2<br>&quot;k&quot; = "
                    "&lt;img src=x onerror=alert(1)&gt;</BODY></HTML>");
}

} // namespace
} // namespace mirelon::server
