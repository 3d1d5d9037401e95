/*
 * Checks the utility service and the error reports against the local server. Each test sends
 * through a service built on the fixture's remote, steps frames until a reply or a server-side
 * call record shows up, and then compares what the server received or what the client read from
 * the reply.
 */
#include "server/util/UtilService.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/GameConstants.h"
#include "server/util/ErrorLoggerService.h"
#include "support/TransportFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::testing {
namespace {

using nlohmann::json;

class UtilServiceTest : public TransportFixture {
protected:
    server::UtilService util{*remote};
};

TEST_F(UtilServiceTest, LocalizationPartSendsTheChecksumBeforeTheLanguageAndEveryConsumerGetsTheReply) {
    int first = 0;
    int second = 0;
    auto a = util.getLocalizationPart.OnComplete([&](const json&) { ++first; });
    auto b = util.getLocalizationPart.OnComplete([&](const json&) { ++second; });
    util.GetLocalizationPart(1000, 3, "en", std::nullopt);
    // Waiting for the first consumer alone is enough: one dispatch of the reply runs both
    // handlers, so second must already be 1.
    ASSERT_TRUE(StepUntil([&] { return first == 1; }));
    EXPECT_EQ(second, 1);
    const auto calls = server.Rpc().Calls("util", "getLocalizationPart");
    ASSERT_EQ(calls.size(), 1u);
    // A checksum that is not given goes out as null and is not left out, which keeps the language
    // in fourth place.
    EXPECT_EQ(calls[0].params, json::parse(R"([1000, 3, null, "en"])"));
}

// A server may send a number as a text and a switch as a boolean: the text reads as its number,
// the boolean as 0.
TEST_F(UtilServiceTest, ConstantsTableArrivesAndSetsTheSlowRequestLimit) {
    // The table is changed before the request goes out, so the reply already carries these two
    // values.
    server.Rpc().WithState([](localserver::ServerState& state) {
        state.documents["constants"]["default_to_premium_factor"] = "0.25";
        state.documents["constants"]["first_payment_item_enabled"] = true;
    });
    kernel::GameConstants constants(util, bus);
    constants.Initialize();
    ASSERT_TRUE(StepUntil([&] { return constants.IsInitialized(); }));
    EXPECT_EQ(constants.GetNumber("max_user_level"), 60.0f);
    EXPECT_EQ(constants.GetNumber("default_to_premium_factor"), 0.25f);
    EXPECT_EQ(constants.GetString("pma_stamp_icon_id"), "stamp_pma_gold");
    EXPECT_EQ(constants.GetNumber("first_payment_item_enabled"), 0.0f);

    EXPECT_EQ(remote->TimeoutThreshold(), 10);
    // Having the table is not enough: the limit stays at the configured 10 until this message
    // announces the constants. No initializer runs here, so the test publishes it itself.
    // Afterwards the remote services and the queue must agree on 12.
    bus.Publish(kernel::InitializedMessage(std::make_shared<int>(0), &constants));
    EXPECT_EQ(remote->TimeoutThreshold(), 12);
    EXPECT_EQ(queue.MaxTimeout(), 12);
}

TEST_F(UtilServiceTest, ErrorReportsGoToUtilWithTheStackTextWhenThereIsOne) {
    server::ErrorLoggerService reportsService(*remote);
    kernel::ErrorLogger logger(reportsService);
    // An empty stack leaves the log text as the second parameter; with a stack, its text takes
    // that place. Two parameters are sent either way.
    logger.LogError(platform::LogType::Warning, "the log text", "");
    logger.LogError(platform::LogType::Warning, "the log text", "the stack text");
    ASSERT_TRUE(StepUntil([&] { return server.Rpc().Calls("Util", "throwException").size() == 2; }));
    // Both exchanges run at once, so they may reach the server in either order.
    std::vector<json> sent;
    for (const auto& call : server.Rpc().Calls("Util", "throwException")) {
        sent.push_back(call.params);
    }
    // Sorting makes the comparison independent of arrival order: "the log text" comes before "the
    // stack text".
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<json>{json::parse(R"(["Warning", "the log text"])"),
                                       json::parse(R"(["Warning", "the stack text"])")}));
    // The name is matched with its case: these reports go to "Util", while the localization call
    // above is recorded under "util".
    EXPECT_TRUE(server.Rpc().Calls("util", "throwException").empty());
}

} // namespace
} // namespace mirelon::testing
