/*
 * Checks the local RPC server at three levels: full HTTP round trips through the client, requests
 * handed directly to a dispatcher with no socket, and a raw TCP connection that shows when the
 * server closes it. Tests register small handlers on the dispatcher, send a request, and look at
 * the reply envelope, the call log or the state. State is reached through WithState, and a
 * server's address is read only after it has started. Further tests cover the seeding of random
 * numbers and the loading and layering of fixture files.
 */
#include "localserver/LocalServer.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "platform/codec/Codec.h"
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Holds the parsed envelope next to the untouched HTTP response, because some tests need the exact
// body bytes or the headers.
struct Reply {
    int status = 0;
    json envelope;
    platform::HttpResponse raw;
};

class LocalServerTest : public ::testing::Test {
protected:
    // The server is already running when a test body begins, so the handlers added through Rpc()
    // are registered on a live server.
    void SetUp() override { server.Start(); }

    // The headers come by value because the content type is added to them; the caller's own set
    // stays unchanged.
    Reply Send(const std::string& body, platform::HttpHeaders headers = {}, const std::string& path = "") {
        headers.Add("Content-Type", "application/json");
        Reply reply;
        reply.raw = client.PostAndWait(server.Url() + path, body, headers, 10);
        reply.status = reply.raw.status;
        // Ordinary replies arrive compressed and scripted ones can be plain, so both forms have to
        // be accepted.
        const std::string text = platform::codec::GzipDecompressOrPassThrough(reply.raw.body);
        // With exceptions turned off, a body that is not JSON gives a discarded value, and a test
        // can still look at the status and the raw reply.
        reply.envelope = json::parse(text, nullptr, false);
        return reply;
    }
    // For well-formed calls with resend set to false; tests that need other members or a broken
    // body write the text themselves and use Send.
    Reply Call(const std::string& source, const std::string& method, const json& params, int id = 1) {
        return Send(
            json{{"source", source}, {"method", method}, {"params", params}, {"id", id}, {"resend", false}}
                .dump());
    }

    // Declared before the client, so the client is destroyed first, while the server still exists.
    LocalServer server{LocalServerOptions{"", 0}};
    platform::HttpClient client;
};

TEST_F(LocalServerTest, UnknownMethodAnswersAnErrorRecord) {
    Reply reply = Call("user", "noSuchMethod", json::array({1}), 5);
    // A failed call is still HTTP status 200: the failure is in the envelope, and 400 is kept for
    // bodies that are no valid request.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.envelope["jsonrpc"], "2.0");
    // The id was sent as the number 5 and comes back as text.
    EXPECT_EQ(reply.envelope["id"], "5");
    EXPECT_FALSE(reply.envelope.contains("result"));
    ASSERT_TRUE(reply.envelope.contains("error"));
    EXPECT_EQ(reply.envelope["error"]["code"], RpcFault::MethodNotFound);
    EXPECT_NE(reply.envelope["error"]["message"].get<std::string>().find("user.noSuchMethod"),
              std::string::npos);
    EXPECT_TRUE(reply.envelope["error"]["data"].is_array());
    // Source names are case-sensitive: "Util" is not "util".
    server.Rpc().Register("util", "ping", [](const json&, Session&, ServerState&) { return json(true); });
    EXPECT_EQ(Call("Util", "ping", json::array()).envelope["error"]["code"], RpcFault::MethodNotFound);
    EXPECT_EQ(Call("util", "ping", json::array()).envelope["result"], true);
}

TEST_F(LocalServerTest, MalformedBodiesAnswer400WithAnErrorRecord) {
    // The first three bodies are not complete JSON. The others parse but have the wrong shape: a
    // list for the envelope, no source, a number as source, and an object where params must be a
    // list.
    const std::vector<std::pair<std::string, int>> cases = {
        {"not json", RpcFault::ParseError},
        {"", RpcFault::ParseError},
        {R"({"source":"user","method":"getUser","params":[])", RpcFault::ParseError},
        {"[1,2]", RpcFault::InvalidRequest},
        {R"({"method":"getUser","params":[]})", RpcFault::InvalidRequest},
        {R"({"source":7,"method":"getUser","params":[]})", RpcFault::InvalidRequest},
        {R"({"source":"user","method":"getUser","params":{"a":1}})", RpcFault::InvalidRequest},
    };
    for (const auto& [body, code] : cases) {
        SCOPED_TRACE(body);
        Reply reply = Send(body);
        EXPECT_EQ(reply.status, 400);
        // The client counts a 400 as a failure but still hands over the body, so the error record
        // can be read.
        EXPECT_EQ(reply.raw.failure, platform::HttpFailure::HttpStatus);
        ASSERT_TRUE(reply.envelope.is_object());
        EXPECT_EQ(reply.envelope["jsonrpc"], "2.0");
        EXPECT_EQ(reply.envelope["error"]["code"], code);
    }
    // A body that is no valid request leaves no trace in the call log.
    EXPECT_TRUE(server.Rpc().Calls().empty());
    EXPECT_EQ(Call("user", "x", json::array()).status, 200); // still serving
}

// Nested(3) gives [[[]]]: the depth counts the lists, the innermost empty one included.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The params are pasted in as raw text, so they can be something a json value could not hold, such
// as 1e400. The object around them adds one level of nesting.
std::string CallWithParams(const std::string& params) {
    return R"({"source":"t","method":"echo","id":1,"params":)" + params + "}";
}

TEST(RpcDispatcherTest, ReplyIdIsTheRequestIdAsText) {
    RpcDispatcher dispatcher;
    dispatcher.Register("t", "ping", [](const json&, Session&, ServerState&) { return json(true); });
    // Each pair is the id as raw JSON and the id expected in the reply. Numbers and texts come
    // back as text; null and a list come back as null.
    const std::vector<std::pair<std::string, json>> cases = {
        {"5", "5"},
        {"-3", "-3"},
        {R"("abc")", "abc"},
        {"18446744073709551615", "18446744073709551615"}, // beyond the signed range
        {"9223372036854775807", "9223372036854775807"},
        {"1.5", "1.5"},
        {"null", nullptr},
        {"[1]", nullptr},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        // Handle turns a request into a reply on the calling thread, so no server has to be
        // started.
        const OutgoingReply reply = dispatcher.Handle(
            IncomingRequest{R"({"source":"t","method":"ping","params":[],"id":)" + id + "}", "/", {}, {}});
        EXPECT_EQ(json::parse(platform::codec::GzipDecompressOrPassThrough(reply.body))["id"], expected);
    }
}

// A handler may write its result as text: the reply is then byte for byte the one a handler
// answering the same document gives, and its failures become the same error records.
TEST(RpcDispatcherTest, TextHandlersAnswerTheBytesOfTheDocument) {
    RpcDispatcher dispatcher;
    // The members are given out of order and hold a fraction, a null, an accented letter and
    // quotes, which are places where two writers could differ. The library keeps the keys sorted,
    // so a comes first in the reply.
    const json result = {{"b", {1, 2.5, nullptr}}, {"a", "caf\u00e9 \"quoted\""}, {"c", json::object()}};
    // The handlers hold result by reference, so it has to outlive every call to Handle below.
    dispatcher.Register("t", "document", [&](const json&, Session&, ServerState&) { return result; });
    dispatcher.RegisterText("t", "text",
                            [&](const json&, Session&, ServerState&) { return DumpJson(result); });
    // Fails in two ways: an empty list throws a fault on purpose, while for [1] the library itself
    // throws because there is no element 5.
    dispatcher.Register("t", "documentFails", [](const json& params, Session&, ServerState&) -> json {
        if (params.empty()) {
            throw RpcFault(-2, "not logged in");
        }
        return params.at(5);
    });
    dispatcher.RegisterText("t", "textFails", [](const json& params, Session&, ServerState&) -> std::string {
        if (params.empty()) {
            throw RpcFault(-2, "not logged in");
        }
        return params.at(5).dump();
    });
    // Returns the unpacked text and not a parsed value, because the test compares bytes.
    const auto body = [&](const std::string& method, const std::string& params) {
        const OutgoingReply reply = dispatcher.Handle(IncomingRequest{
            R"({"source":"t","method":")" + method + R"(","params":)" + params + R"(,"id":7})",
            "/",
            {{"Cookie", "PHPSESSID=none"}},
            {}});
        return platform::codec::GzipDecompressOrPassThrough(reply.body);
    };
    const std::string document = body("document", "[]");
    // Checks the document reply by itself first; otherwise two replies that were wrong in the same
    // way would pass as equal.
    EXPECT_EQ(json::parse(document)["result"], result);
    EXPECT_EQ(body("text", "[]"), document);
    for (const std::string params : {"[]", "[1]"}) {
        SCOPED_TRACE(params);
        const json failed = json::parse(body("documentFails", params));
        ASSERT_TRUE(failed.contains("error"));
        EXPECT_EQ(json::parse(body("textFails", params)), failed);
    }
}

// Bodies the JSON library refuses for reasons other than syntax, and nesting beyond what the
// client itself would read, are parse errors like any other non-JSON body; nothing of them is
// copied or echoed.
TEST(RpcDispatcherTest, UnreadableAndTooDeepBodiesAreParseErrors) {
    RpcDispatcher dispatcher;
    dispatcher.Register("t", "echo", [](const json& params, Session&, ServerState&) { return params; });
    // 1e400 is valid JSON syntax, but the library reports it as a number overflow and not as a
    // parse error, so a server that caught only the latter would miss it. Nested(512) with its
    // envelope is one level deeper than the request served at the end of this test.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"ff", "a bare word"},
        {"\xff", "a byte that is not UTF-8"},
        {"\"\xff\"", "a text that is not UTF-8"},
        {R"({"source":"t","method":"\xc3"})", "a member that is not UTF-8"},
        {"1e400", "a number beyond the double range"},
        {CallWithParams("[1e400]"), "such a number inside a request"},
        {Nested(100000), "100,000 levels"},
        {CallWithParams(Nested(512)), "513 levels with the envelope"},
    };
    for (const auto& [body, what] : refused) {
        SCOPED_TRACE(what);
        const OutgoingReply reply = dispatcher.Handle(IncomingRequest{body, "/", {}, {}});
        EXPECT_EQ(reply.status, 400);
        json envelope = json::parse(platform::codec::GzipDecompressOrPassThrough(reply.body));
        EXPECT_EQ(envelope["error"]["code"], RpcFault::ParseError);
        // The bodies built by CallWithParams do contain an id of 1, yet the reply says null:
        // nothing is taken from a body that was refused.
        EXPECT_TRUE(envelope["id"].is_null());
    }
    EXPECT_TRUE(dispatcher.Calls().empty());

    // The deepest request the client could have written is served in full.
    const OutgoingReply deepest =
        dispatcher.Handle(IncomingRequest{CallWithParams(Nested(511)), "/", {}, {}});
    EXPECT_EQ(deepest.status, 200);
    const json envelope = json::parse(platform::codec::GzipDecompressOrPassThrough(deepest.body));
    ASSERT_TRUE(envelope.contains("result")) << envelope.dump().substr(0, 200);
    // Comparing the whole value shows that the reply, which is just as deep as the request, was
    // written without being cut.
    EXPECT_EQ(envelope["result"], json::parse(Nested(511)));
}

TEST_F(LocalServerTest, HandlerFailuresBecomeErrorRecords) {
    // The return type must be spelled out: the lambda only throws, so it would otherwise be
    // deduced as void.
    server.Rpc().Register("user", "refuse", [](const json&, Session&, ServerState&) -> json {
        throw RpcFault(-2, "not logged in", json::array({"detail"}));
    });
    // Both library errors lead to InvalidParams: at(0) throws on an empty list, and get<int>()
    // throws on a text.
    server.Rpc().Register("user", "strict", [](const json& params, Session&, ServerState&) {
        return json(params.at(0).get<int>() + 1);
    });

    json refused = Call("user", "refuse", json::array()).envelope;
    // The code, message and data of the fault go into the error record unchanged.
    EXPECT_EQ(refused["error"], (json{{"code", -2}, {"message", "not logged in"}, {"data", {"detail"}}}));

    EXPECT_EQ(Call("user", "strict", json::array({41})).envelope["result"], 42);
    EXPECT_EQ(Call("user", "strict", json::array({"text"})).envelope["error"]["code"],
              RpcFault::InvalidParams);
    EXPECT_EQ(Call("user", "strict", json::array()).envelope["error"]["code"], RpcFault::InvalidParams);
}

TEST_F(LocalServerTest, ExecuteBatchAnswersEveryEntryInOrder) {
    server.Rpc().WithState([](ServerState& state) { state.documents["counter"] = 0; });
    server.Rpc().RegisterCommand("grow", [](const json& entry, Session&, ServerState& state) {
        json& counter = state.documents["counter"];
        // The missing by throws before the assignment takes place, so an entry that fails here
        // leaves the counter as it was.
        counter = counter.get<int>() + entry.at("by").get<int>();
        return CommandOutcome{true, "obj" + counter.dump(), json{{"counter", counter}}};
    });
    server.Rpc().RegisterCommand("refuse", [](const json&, Session&, ServerState&) -> CommandOutcome {
        throw RpcFault(3, "not enough coins");
    });

    // The counter goes from 0 to 2 with the first entry and to 5 with the fourth. The four other
    // entries fail, each in its own way, without stopping the batch or undoing what came before.
    const json entries = json::array({
        {{"command_name", "grow"}, {"by", 2}},
        {{"command_name", "noSuchCommand"}},
        {{"command_name", "refuse"}},
        {{"command_name", "grow"}, {"by", 3}},
        {{"by", 1}},
        {{"command_name", "grow"}}, // the handler's own reading fails: that entry only
    });
    Reply reply = Call("commands", "executeBatch", json::array({entries, "batch_lazy"}));
    ASSERT_EQ(reply.status, 200);
    // Failing entries must not turn the whole call into an error, because the client would then
    // lose the answers of those that worked.
    ASSERT_FALSE(reply.envelope.contains("error")) << reply.envelope.dump();
    json& result = reply.envelope["result"];
    EXPECT_EQ(result["batch_id"], "batch_lazy");
    EXPECT_TRUE(result["exception"].is_null());
    json& batch = result["batch"];
    // Answers are matched to entries by position, so there has to be one for every entry, even for
    // a command that does not exist.
    ASSERT_EQ(batch.size(), entries.size());

    const std::vector<std::pair<std::string, bool>> expected = {{"grow", true},    {"noSuchCommand", false},
                                                                {"refuse", false}, {"grow", true},
                                                                {"", false},       {"grow", false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(batch[i]["action"], expected[i].first);
        EXPECT_EQ(batch[i]["success"], expected[i].second);
        // Failed entries carry these members too, so a reader can take them without first looking
        // at success.
        EXPECT_TRUE(batch[i]["created_object_id"].is_string());
        EXPECT_TRUE(batch[i].contains("data"));
    }
    EXPECT_EQ(batch[0]["data"]["counter"], 2);
    EXPECT_EQ(batch[0]["created_object_id"], "obj2");
    EXPECT_EQ(batch[3]["data"]["counter"], 5);
    EXPECT_EQ(batch[2]["data"]["message"], "not enough coins");
    int counter = 0;
    // Read from the state and not from the replies: 5 is 2 + 3, so none of the failed entries
    // added anything.
    server.Rpc().WithState([&](ServerState& state) { counter = state.documents["counter"].get<int>(); });
    EXPECT_EQ(counter, 5);

    // When the list itself is unusable there are no entries to answer, so the call fails as a
    // whole.
    Reply malformed = Call("commands", "executeBatch", json::array({"not a list", "batch_lazy"}));
    EXPECT_EQ(malformed.envelope["error"]["code"], RpcFault::InvalidParams);
}

TEST_F(LocalServerTest, ScriptedReplyServesOnceAndEveryCallIsLogged) {
    server.Rpc().Register("park", "get", [](const json& params, Session&, ServerState&) { return params; });
    // The script is used up by the first matching call, after which the registered handler answers
    // again. Its text goes out as it stands, without an envelope or compression.
    server.Rpc().Script("park", "get", ScriptedReply{500, std::string("plain failure"), false, 0, {}});

    Reply scripted = Call("park", "get", json::array({1}), 1);
    EXPECT_EQ(scripted.status, 500);
    EXPECT_EQ(scripted.raw.body, "plain failure");
    EXPECT_FALSE(scripted.raw.headers.Contains("Content-Encoding"));

    // Written out by hand because Call sends resend as false.
    Reply normal = Send(R"({"source":"park","method":"get","params":[2],"id":2,"resend":true})");
    EXPECT_EQ(normal.status, 200);
    EXPECT_EQ(normal.envelope["result"], json::array({2}));

    // The scripted call is in the log as well, with its params, in the order in which the calls
    // came in.
    const auto calls = server.Rpc().Calls("park", "get");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].params, json::array({1}));
    EXPECT_FALSE(calls[0].resend);
    EXPECT_EQ(calls[1].params, json::array({2}));
    EXPECT_EQ(calls[1].id, 2);
    EXPECT_TRUE(calls[1].resend);
    EXPECT_TRUE(server.Rpc().Calls("park", "other").empty());
}

TEST_F(LocalServerTest, SessionsComeOnlyFromTheServer) {
    // Returns the session's id as the result, so that a test can tell which session a request
    // ended up in.
    server.Rpc().Register("user", "whoami",
                          [](const json&, Session& session, ServerState&) { return json(session.id); });
    // Sent without a cookie, so the server has to open a session and hand out its id in
    // Set-Cookie.
    Reply first = Call("user", "whoami", json::array());
    const std::string id = first.envelope["result"].get<std::string>();
    EXPECT_EQ(id.size(), 32u);
    ASSERT_NE(first.raw.headers.Find("Set-Cookie"), nullptr);

    // A forged id is not adopted: the caller gets a fresh session of the server's making.
    platform::HttpHeaders forged{{"Cookie", "PHPSESSID=chosen-by-client; "}};
    Reply stranger = Send(R"({"source":"user","method":"whoami","params":[],"id":1})", forged);
    EXPECT_NE(stranger.envelope["result"], "chosen-by-client");
    EXPECT_NE(stranger.envelope["result"], id);

    // Several pairs in one header, the session among them, and the legacy query form.
    platform::HttpHeaders mixed{{"Cookie", "XDEBUG_SESSION=x; PHPSESSID=" + id + "; "}};
    Reply known = Send(R"({"source":"user","method":"whoami","params":[],"id":1})", mixed);
    EXPECT_EQ(known.envelope["result"], id);
    // A session that was recognised is not announced again.
    EXPECT_FALSE(known.raw.headers.Contains("Set-Cookie"));
    Reply byQuery = Send(R"({"source":"user","method":"whoami","params":[],"id":1})", {}, "?PHPSESSID=" + id);
    EXPECT_EQ(byQuery.envelope["result"], id);
    // Two sessions in all: the one from the first call and the one given to the stranger. The
    // later calls, by cookie and by query, found the first one again.
    EXPECT_EQ(server.Rpc().SessionCount(), 2u);
}

TEST_F(LocalServerTest, ReplyIsCompressedOnceEvenWhenTheClientOffersGzip) {
    Reply reply = Send(R"({"source":"a","method":"b","params":[],"id":1})", {{"Accept-Encoding", "gzip"}});
    // Send unpacks just once. Had the body been compressed twice, it would still be gzip data
    // after that, and the envelope below would not parse.
    EXPECT_EQ(*reply.raw.headers.Find("Content-Encoding"), "gzip");
    EXPECT_EQ(reply.envelope["error"]["code"], RpcFault::MethodNotFound) << reply.envelope.dump();
}

TEST(LocalServerSeedTest, AServerMadeWithASeedDrawsAsTheLastOneMadeWithTheSameSeed) {
    // The generator is given neither the server nor the seed: making the server is what fixes its
    // numbers, so the server must come first. Braces evaluate their elements from left to right,
    // so the three draws keep their order.
    const auto draws = [](std::optional<std::uint32_t> seed) {
        LocalServerOptions options{"", 0};
        options.seed = seed;
        LocalServer server(options);
        ServerRandom random;
        return std::vector<ServerRandom::result_type>{random(), random(), random()};
    };
    const auto seven = draws(7);
    // The same seed must start the sequence over; if it merely went on from the first three draws,
    // the numbers would differ.
    EXPECT_EQ(draws(7), seven);
    EXPECT_NE(draws(8), seven);
    EXPECT_NE(draws(std::nullopt), seven);
}

TEST(LocalServerFixturesTest, StateIsSeededFromFixtureFiles) {
    // Made without options, so it loads the default fixtures; a player document with an _id shows
    // that real data arrived.
    LocalServer defaults;
    bool hasPlayer = false;
    defaults.Rpc().WithState([&](ServerState& state) {
        hasPlayer = state.documents.contains("player") && state.documents["player"].contains("_id");
    });
    EXPECT_TRUE(hasPlayer);

    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("mirelon-fixtures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // completely written before a server reads them.
    std::ofstream(folder / "good.json") << R"({"a": 1})";
    std::ofstream(folder / "notes.txt") << "ignored";
    std::ofstream(folder / "broken.json") << R"({"a": )";
    // Caught by hand and not with EXPECT_THROW, because the message must also name the broken
    // file.
    try {
        LocalServer broken(LocalServerOptions{folder.string(), 0});
        ADD_FAILURE() << "a broken fixture was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
    }
    std::filesystem::remove(folder / "broken.json");
    LocalServer seeded(LocalServerOptions{folder.string(), 0});
    json documents;
    seeded.Rpc().WithState([&](ServerState& state) { documents = state.documents; });
    // The document is named after its file without the extension, and notes.txt is passed over
    // because it is no JSON file.
    EXPECT_EQ(documents, (json{{"good", {{"a", 1}}}}));
    std::filesystem::remove_all(folder);

    // A folder that does not exist is an error and not an empty state, so a mistyped path is
    // noticed at once.
    EXPECT_THROW(LocalServer(LocalServerOptions{(folder / "missing").string(), 0}), std::runtime_error);
}

TEST(LocalServerFixturesTest, ALaidOverFolderMergesObjectsReplacesOtherValuesOrChangesNothing) {
    const auto root =
        std::filesystem::temp_directory_path() / ("mirelon-fixtures-over-" + std::to_string(::getpid()));
    const auto base = root / "base";
    const auto over = root / "over";
    std::filesystem::create_directories(base);
    std::filesystem::create_directories(over);
    std::ofstream(base / "player.json") << R"({"level": 4, "xp": 120.5, "balance": {"coins": 9, "gems": 2}})";
    std::ofstream(base / "levels.json") << R"([{"needed": 0}, {"needed": 50}])";
    // Names only what changes: xp gets a new value, and the null removes gems. The level and coins
    // are not mentioned and have to survive.
    std::ofstream(over / "player.json") << R"({"xp": 195, "balance": {"gems": null}})";
    std::ofstream(over / "levels.json") << R"([{"needed": 700}])";
    std::ofstream(over / "extra.json") << R"({"new": true})";
    LocalServerOptions options{base.string(), 0};
    options.fixturesOverDir = over.string();
    LocalServer server(options);
    json documents;
    server.Rpc().WithState([&](ServerState& state) { documents = state.documents; });
    // Merging goes down into nested objects: balance keeps coins at 9 and loses just gems, where
    // replacing it whole would have lost both.
    EXPECT_EQ(documents["player"], json::parse(R"({"level": 4, "xp": 195, "balance": {"coins": 9}})"));
    EXPECT_EQ(documents["levels"], json::parse(R"([{"needed": 700}])")) << "a list is replaced whole";
    EXPECT_EQ(documents["extra"], json::parse(R"({"new": true})"));

    // A bad layer names its file and leaves the state as it was, even for the files read before it.
    std::ofstream(over / "zz_broken.json") << R"({"a": )";
    // Loaded from the base folder alone. The layer's good files would change player and levels and
    // add extra, so applying them one by one before reaching the broken file would show in the
    // comparison below.
    ServerState state = ServerState::FromFixtures(base);
    const json before = state.documents;
    try {
        state.LayOver(over);
        ADD_FAILURE() << "a broken layer was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("zz_broken.json"), std::string::npos) << e.what();
    }
    EXPECT_EQ(state.documents, before);
    EXPECT_THROW(state.LayOver(root / "missing"), std::runtime_error);
    std::filesystem::remove_all(root);
}

// A plain TCP connection, so a test controls exactly when requests go out and sees the close.
class RawConnection {
public:
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // connect is remembered for Connected() to report. The port and address are converted to
    // network byte order.
    explicit RawConnection(int port) : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(_fd); }
    // The object owns its descriptor, and a copy would close the same one a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return _connected; }
    void Send(const std::string& bytes) {
        // A partial send counts as a failure and is not continued; the requests sent here are
        // short. The macro needs a function that returns void.
        ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
    // Reads until the text holds `count` complete replies (each ends with its Content-Length
    // body), the peer closes, or nothing arrives for the given time.
    std::string Receive(int count, std::chrono::seconds quiet) {
        // The count covers everything received since the connection was opened and not just this
        // call, because _received is never cleared. After a third request the caller therefore has
        // to ask for 3.
        while (Replies() < count) {
            pollfd wait{_fd, POLLIN, 0};
            // The time limit starts again with each piece that arrives, so it bounds the silence
            // and not the whole wait. Running out of time ends the loop without marking the
            // connection as closed.
            if (::poll(&wait, 1, static_cast<int>(quiet.count() * 1000)) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            // Zero means that the peer has closed its side; an error, such as a reset connection,
            // is counted as closed too.
            if (n <= 0) {
                _closed = true;
                break;
            }
            _received.append(buffer, static_cast<std::size_t>(n));
        }
        return _received;
    }
    // True once the peer has closed the connection (reads EOF within the given time).
    bool ClosedByPeer(std::chrono::seconds within) {
        // Asks for far more replies than any test causes, so in practice the loop ends when the
        // peer closes or stays silent.
        Receive(1 << 20, within);
        return _closed;
    }

private:
    // Walks through the received text from the start on each call and counts the replies whose
    // body has fully arrived.
    int Replies() const {
        int complete = 0;
        std::size_t at = 0;
        while (true) {
            const std::size_t headEnd = _received.find("\r\n\r\n", at);
            const std::size_t length = _received.find("Content-Length: ", at);
            // Without a full header block that has a length inside it, the rest cannot be measured
            // yet. A length found behind the header end belongs to a body or a later reply and
            // must not be used for this one.
            if (headEnd == std::string::npos || length == std::string::npos || length > headEnd) {
                return complete;
            }
            // The 4 skips the blank line and the 16 is the length of the header name with its
            // colon and space. With the header end at 60 and a length of 20, the body ends at 84:
            // 83 received bytes are not yet a reply, while 84 are, and the next one starts there.
            const std::size_t bodyEnd = headEnd + 4 + std::stoul(_received.substr(length + 16));
            if (bodyEnd > _received.size()) {
                return complete;
            }
            ++complete;
            at = bodyEnd;
        }
    }

    int _fd;
    bool _connected = false;
    // Set once the end of the stream or an error is seen and never reset, so a later call can
    // still report the close.
    bool _closed = false;
    std::string _received;
};

// HTTP/1.1 keeps a connection open unless a header says otherwise, and none does here, so several
// requests can follow each other on one socket.
std::string PostRequest(const std::string& body) {
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Stop must not wait for idle kept-alive connections to time out: it would hold every test that
// ends with a connection open for the whole keep-alive time.
TEST(LocalServerConnectionTest, StopClosesKeptAliveConnectionsAtOnce) {
    LocalServerOptions options{"", 0};
    // Well above the 20 seconds allowed below: a Stop that waited for the idle time to run out
    // would miss that limit.
    options.keepAliveSeconds = 60;
    LocalServer server(options);
    server.Rpc().Register("t", "echo", [](const json& params, Session&, ServerState&) { return params; });
    server.Start();

    RawConnection connection(server.Port());
    ASSERT_TRUE(connection.Connected());
    // Requests one after another on the same connection, the last after an idle moment.
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        if (id == 3) {
            std::this_thread::sleep_for(50ms);
        }
        connection.Send(
            PostRequest(R"({"source":"t","method":"echo","params":[)" + std::to_string(id) + R"(],"id":1})"));
        // The number of the request is also the total number of replies expected so far on this
        // connection.
        const std::string replies = connection.Receive(id, 20s);
        ASSERT_EQ(server.Rpc().Calls("t", "echo").size(), std::size_t(id)) << replies;
        EXPECT_EQ(server.Rpc().Calls("t", "echo").back().params, json::array({id}));
    }

    // Runs on its own thread so that a Stop that hangs is reported after 20 seconds. The future
    // waits for its task when it is destroyed, which happens before the server is, so Stop never
    // works on a server that is gone.
    auto stopped = std::async(std::launch::async, [&] { server.Stop(); });
    ASSERT_EQ(stopped.wait_for(20s), std::future_status::ready) << "Stop waited for the idle connection";
    EXPECT_TRUE(connection.ClosedByPeer(20s));
    EXPECT_FALSE(server.Running());

    // A restarted server serves and stops the same way.
    server.Start();
    // The port is asked for again after the restart and not carried over from the first run.
    RawConnection again(server.Port());
    again.Send(PostRequest(R"({"source":"t","method":"echo","params":[4],"id":4})"));
    EXPECT_NE(again.Receive(1, 20s).find("HTTP/1.1 200"), std::string::npos);
    server.Stop();
    EXPECT_TRUE(again.ClosedByPeer(20s));
}

TEST(RpcDispatcherTest, InterruptCutsAStalledReplyShort) {
    RpcDispatcher dispatcher;
    dispatcher.Register("test", "slow", [](const json&, Session&, ServerState&) { return json("late"); });
    // Holds the reply back for 600 seconds. With no text of its own, the script leaves the body to
    // the registered handler, which is why the answer is still "late".
    dispatcher.Script("test", "slow", ScriptedReply{200, std::nullopt, false, 600.0, {}});
    // Handle blocks during the stall, so it needs a thread of its own while this one interrupts
    // it.
    auto reply = std::async(std::launch::async, [&] {
        return dispatcher.Handle(
            IncomingRequest{R"({"source":"test","method":"slow","params":[],"id":1})", "/", {}, {}});
    });
    // The call is logged before the stall is over, so once the log has an entry the request is
    // known to be under way. Interrupting straight away could come before there is anything to cut
    // short.
    while (dispatcher.Calls().empty()) {
        std::this_thread::sleep_for(1ms);
    }
    dispatcher.Interrupt();
    // The 30 seconds leave room for a slow machine and are still far below the 600 of the stall,
    // so an interrupt without effect cannot pass.
    ASSERT_EQ(reply.wait_for(30s), std::future_status::ready);
    // Only the waiting is cut short, and the reply still arrives whole. It is parsed without
    // unpacking because this scripted reply is not compressed.
    EXPECT_EQ(json::parse(reply.get().body)["result"], "late");
}

} // namespace
} // namespace mirelon::localserver
