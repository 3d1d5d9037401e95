// The local server's text methods refuse what an authoritative server refuses.
#include "localserver/handlers/LocalisationHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace mirelon::localserver;
using nlohmann::json;

// Sends one request through the dispatcher in process, without a socket, and returns the whole
// reply envelope, so callers look under "result" or "error" themselves. The body is unpacked first
// if it is gzip data.
json Call(RpcDispatcher& dispatcher, const std::string& source, const std::string& method,
          const json& params) {
    const json body{{"source", source}, {"method", method}, {"params", params}, {"id", 1}, {"resend", false}};
    const OutgoingReply reply = dispatcher.Handle(IncomingRequest{body.dump(), "/", {}, {}});
    return json::parse(mirelon::platform::codec::GzipDecompressOrPassThrough(reply.body));
}

// A missing file or member throws here, which fails the calling test instead of giving it an empty
// table.
json FixtureEnglish() {
    std::ifstream in(std::filesystem::path(MIRELON_LOCALSERVER_FIXTURES) / "localization.json");
    return json::parse(in).at("texts").at("EN");
}

std::size_t FixtureEnglishTexts() {
    return FixtureEnglish().size();
}

// Where the fixture's first empty text stands in the server's (sorted) order.
std::size_t FixtureFirstEmptyText() {
    // Without an empty text the result is the number of texts, one past the last index.
    std::size_t index = 0;
    const json english = FixtureEnglish(); // items() does not keep a temporary alive
    for (const auto& [key, text] : english.items()) {
        if (text == "") {
            return index;
        }
        ++index;
    }
    return index;
}

TEST(LocalisationHandlers, RefuseMalformedRequests) {
    RpcDispatcher dispatcher(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES));
    RegisterLocalisationHandlers(dispatcher);
    // The rows break one rule at a time, for example a missing language, a chunk size of zero, a
    // negative, fractional or huge offset, a checksum that is a number, or an unknown language
    // code.
    const struct {
        const char* source;
        const char* method;
        json params;
    } refused[] = {
        {"util", "getLocalizationPart", json::parse(R"([1000, 0, null])")},
        {"util", "getLocalizationPart", json::parse(R"([0, 0, null, "EN"])")},
        {"util", "getLocalizationPart", json::parse(R"([1000, -1, null, "EN"])")},
        {"util", "getLocalizationPart", json::parse(R"([1000, 0.5, null, "EN"])")},
        {"util", "getLocalizationPart", json::parse(R"([1000, 18446744073709551615, null, "EN"])")},
        {"util", "getLocalizationPart", json::parse(R"([1000, 0, 7, "EN"])")},
        {"util", "getLocalizationPart", json::parse(R"([1000, 0, null, "XX"])")},
        {"util", "getLocalization", json::parse(R"([5, "EN"])")},
        {"util", "getLanguageSelection", json::parse(R"(["EN"])")},
        {"config", "getReplaceAbleKeys", json::array()},
    };
    for (const auto& r : refused) {
        const json reply = Call(dispatcher, r.source, r.method, r.params);
        EXPECT_TRUE(reply.contains("error") && !reply["error"].is_null())
            << r.method << " " << r.params.dump();
    }
}

TEST(LocalisationHandlers, ChunkChecksumDependsOnTheContentAndAMatchSendsNoTexts) {
    RpcDispatcher dispatcher(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES));
    RegisterLocalisationHandlers(dispatcher);
    // The chunk that holds the fixture's one empty text (a later chunk than the first).
    const std::size_t texts = FixtureEnglishTexts();
    // Integer division rounds down to the start of the chunk: an empty text at index 2345 gives
    // offset 2000.
    const std::size_t offset = FixtureFirstEmptyText() / 1000 * 1000;
    ASSERT_LT(offset, texts);
    ASSERT_GT(offset, 0u);
    // The lower-case code is deliberate input: the repeat below uses "EN" with this reply's
    // checksum and must still match.
    const json english = Call(dispatcher, "util", "getLocalizationPart", json{1000, offset, nullptr, "en"});
    const json german = Call(dispatcher, "util", "getLocalizationPart", json{1000, offset, nullptr, "DE"});
    ASSERT_TRUE(english["result"]["Loca"].is_object());
    // The chunk's texts and "empty_count".
    EXPECT_EQ(english["result"]["Loca"].size(), std::min<std::size_t>(texts - offset, 1000) + 1);
    EXPECT_EQ(english["result"]["Loca"]["empty_count"], 1);
    EXPECT_NE(english["result"]["Checksum"], german["result"]["Checksum"]);

    // Sending the checksum back stands for a client that already holds this chunk, so the reply
    // has to say that it matches and leave the texts out.
    const json again = Call(dispatcher, "util", "getLocalizationPart",
                            json{1000, offset, english["result"]["Checksum"], "EN"});
    EXPECT_EQ(again["result"]["checksum_matches"], true);
    EXPECT_FALSE(again["result"].contains("Loca"));
}

} // namespace
