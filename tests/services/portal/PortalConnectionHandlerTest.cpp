/*
 * Sends portal logins and registrations through a handler that serves one request, against an HTTP
 * fake that keeps the request open until the test answers or fails it. The reply ends in one of
 * two callbacks, which the rig turns into a single string and a call count. The static functions
 * that read a reply body are also checked directly, without any request.
 */
#include "services/portal/PortalConnectionHandler.h"

#include "store/payment/PaymentFakes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace mirelon::services::portal;

namespace {

struct HandlerRig : ::testing::Test {
    mirelon::store::testing::AnsweredHttp http;
    std::string completed; // "tokens t/s" or "error <title>: <text>"
    int calls = 0;

    // Both callbacks raise the same counter, so a count of 1 also rules out a success followed by
    // an error. They capture the rig, which therefore has to outlive a handler with an open
    // request.
    std::unique_ptr<PortalConnectionHandler> Make() {
        return std::make_unique<PortalConnectionHandler>(
            PortalConnectionData{"https://portal.example/api/mobile/deprecated", "app key"}, http,
            [this](const PortalLoginResponse& r) {
                ++calls;
                completed = "tokens " + r.AccessToken + "/" + r.Secret;
            },
            [this](const PortalError& e) {
                ++calls;
                completed = "error " + PortalErrorTitle(e.ErrorCode) + ": " + e.ErrorText;
            });
    }
};

TEST_F(HandlerRig, EachRequestPostsItsFormAndEndsInOneCompletion) {
    struct Case {
        const char* what;
        bool registration;
        std::string reply; // empty: the connection fails
        std::string form;
        std::string completed;
    };
    // The forms show the escaping: the space in "app key" becomes %20 and the @ of the address
    // %40. Registration puts the email between password and key.
    const Case cases[] = {
        {"login with tokens", false, R"({"token":"t","token_secret":"s"})",
         "action=login&username=fan&password=pw&key=app%20key", "tokens t/s"},
        {"registration refused", true, R"({"code":13,"error":"bad mail"})",
         "action=register&username=fan&password=pw&email=f%40p.example&key=app%20key",
         "error RegisterInvalidEmail: bad mail"},
        {"no connection", false, "", "action=login&username=fan&password=pw&key=app%20key",
         "error FailedUnknown: Network or Http error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls = 0;
        // A handler sends only one request, so each case needs a new one.
        auto handler = Make();
        if (c.registration) {
            handler->Register("fan", "pw", "f@p.example");
        } else {
            handler->Login("fan", "pw");
        }
        // The fake is shared by the cases, so a size of 1 also shows that the previous request has
        // left the open list.
        ASSERT_EQ(http.open.size(), 1u);
        EXPECT_EQ(http.open.front().url, "https://portal.example/api/mobile/deprecated");
        EXPECT_EQ(http.open.front().body, c.form);
        // The handler counts as finished only once the reply or the failure is in, not when the
        // request is sent.
        EXPECT_FALSE(handler->Finished());
        if (c.reply.empty()) {
            http.FailConnection();
        } else {
            http.Answer(c.reply);
        }
        EXPECT_TRUE(handler->Finished());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(completed, c.completed);
    }
}

TEST_F(HandlerRig, SendsOneRequestAndDropsTheReplyOnceDestroyed) {
    auto handler = Make();
    handler->Login("fan", "pw");
    // The second call is ignored, and the first request stays the only open one.
    handler->Login("fan", "again");
    EXPECT_EQ(http.open.size(), 1u);

    // The request is still open when its handler goes away, so the late answer must reach neither
    // callback.
    handler.reset();
    http.Answer(R"({"token":"t","token_secret":"s"})");
    EXPECT_EQ(calls, 0);
}

TEST(PortalConnectionHandlerReading, TellsALoginFromAnError) {
    // A login needs a token and a non-empty secret; a body that is not JSON gives no login instead
    // of an exception.
    EXPECT_TRUE(PortalConnectionHandler::DeserializeResponse(R"({"token":"t","token_secret":"s"})"));
    EXPECT_FALSE(PortalConnectionHandler::DeserializeResponse(R"({"token":"t","token_secret":""})"));
    EXPECT_FALSE(PortalConnectionHandler::DeserializeResponse("<html></html>"));

    // Without a code the error falls back to FailedUnknown but keeps the portal's text.
    const PortalError noCode = PortalConnectionHandler::DeserializeError(R"({"error":"half"})");
    EXPECT_EQ(noCode.ErrorCode, PortalErrorCode::FailedUnknown);
    EXPECT_EQ(noCode.ErrorText, "half");
    EXPECT_EQ(PortalConnectionHandler::DeserializeError(R"({"code":245})").ErrorCode,
              PortalErrorCode::LoginBlockedAccount);
}

} // namespace
