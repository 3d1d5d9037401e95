/*
 * Checks, mostly by tables, the functions that turn portal replies, form fields and registration
 * input into plain values, without a connection or a popup. A reply decodes to a variant holding
 * either a login or an error; the forms are compared as complete strings; the registration check
 * returns the message for the player, or an empty one when the input passes.
 */
#include "services/portal/PortalRecords.h"

#include <gtest/gtest.h>
#include <string>

using namespace mirelon::services::portal;
namespace platform = mirelon::platform;

namespace {

// The defaults describe a successful exchange, so a case names a failure and status only where it
// needs them.
platform::HttpResponse Reply(std::string body, platform::HttpFailure failure = platform::HttpFailure::None,
                             int status = 200) {
    platform::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.failure = failure;
    response.error = failure == platform::HttpFailure::None ? "" : "failed";
    return response;
}

// A failed exchange is decided before the body is read: status 500 with code 102 in the body gives
// FailedUnknown, not LoginInvalidCredentials. Only then do the tokens count, and the portal's
// error comes last.
TEST(PortalReplyDecoding, FollowsTheOrderNetworkThenTokensThenError) {
    struct Case {
        const char* what;
        platform::HttpResponse response;
        bool login;
        std::string title; // error popup title
        std::string text;
    };
    const Case cases[] = {
        {"token pair", Reply(R"({"token":"t","token_secret":"s","language":"de"})"), true, "", ""},
        {"HTTP status beats a portal error in the body",
         Reply(R"({"code":102,"error":"wrong"})", platform::HttpFailure::HttpStatus, 500), false,
         "FailedUnknown", "Network or Http error."},
        {"no connection", Reply("", platform::HttpFailure::Connection, 0), false, "FailedUnknown",
         "Network or Http error."},
        {"empty secret without code", Reply(R"({"token":"t","token_secret":"","error":"half"})"), false,
         "FailedUnknown", "half"},
        {"code zero keeps the text", Reply(R"({"code":0,"error":"zero"})"), false, "FailedUnknown", "zero"},
        {"known code", Reply(R"({"code":102,"error":"wrong"})"), false, "LoginInvalidCredentials", "wrong"},
        {"unknown code shows its number", Reply(R"({"code":777})"), false, "777", ""},
        {"an HTML page with a success status", Reply("<html>maintenance</html>"), false, "FailedUnknown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PortalReply reply = DecodePortalReply(c.response);
        // Has to be an ASSERT: with the wrong alternative in the variant, std::get below would
        // throw.
        ASSERT_EQ(std::holds_alternative<PortalLoginResponse>(reply), c.login);
        if (c.login) {
            const auto& login = std::get<PortalLoginResponse>(reply);
            EXPECT_EQ(login.AccessToken, "t");
            EXPECT_EQ(login.Secret, "s");
            EXPECT_EQ(login.Language, "de");
        } else {
            const auto& error = std::get<PortalError>(reply);
            // A code without a name is shown as its number, so 777 gives the title "777".
            EXPECT_EQ(PortalErrorTitle(error.ErrorCode), c.title);
            EXPECT_EQ(error.ErrorText, c.text);
        }
    }
}

TEST(PortalForms, KeepTheFieldOrderAndEscapeEveryValue) {
    // Unescaped, the & in "p&ss=1" would end the password field early and start another one.
    // Spaces become %20, not a plus sign.
    EXPECT_EQ(PortalLoginForm("park fan", "p&ss=1", "key/1"),
              "action=login&username=park%20fan&password=p%26ss%3D1&key=key%2F1");
    EXPECT_EQ(PortalRegisterForm("a", "b", "c@d.e", "k"),
              "action=register&username=a&password=b&email=c%40d.e&key=k");
}

TEST(PortalRegisterChecks, FirstFailingCheckDecides) {
    struct Case {
        std::string user, mail, password;
        bool terms;
        std::string message;
    };
    // The first row breaks all four rules and gets only the username message. An address with a
    // display name is refused, although it contains a valid one. "short" has five symbols, one
    // below the minimum, while the umlaut password passes the length check and so gets as far as
    // the terms.
    const Case cases[] = {
        {"", "", "", false, "no valid username"},
        {"fan", "", "secret", true, "no valid email address"},
        {"fan", "Fan <fan@park.example>", "secret", true, "no valid email address"},
        {"fan", "fan@", "secret", true, "no valid email address"},
        {"fan", "fan@park.example", "short", true, "no valid password - at least 6 symbols"},
        // Six 16-bit text units, though twelve bytes of UTF-8.
        {"fan", "fan@park.example", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC", false,
         "please accept the terms"},
        {"fan", "fan@park.example", "secret", false, "please accept the terms"},
        {"fan", "fan@park.example", "secret", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + " / " + c.mail + " / " + c.password);
        // An empty message means that the input passed every check.
        EXPECT_EQ(RegisterCheckMessage(c.user, c.mail, c.password, c.terms), c.message);
    }
}

} // namespace
