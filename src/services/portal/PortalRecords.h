#pragma once

#include "platform/net/IHttpClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace mirelon::services::portal {

// The maker's portal: where a request goes and the game's key there (form field "key").
struct PortalConnectionData {
    std::string BaseEndpoint;
    std::string AppKey;
};

// The portal's codes; every code is treated alike and shown as the error popup's title.
enum class PortalErrorCode : std::int32_t {
    None = 0,
    RegisterBadConsumerKey = 10,
    RegisterFailed = 11,
    RegisterInvalidName = 12,
    RegisterInvalidEmail = 13,
    RegisterInvalidPassword = 14,
    FailedUnknown = 15,
    RegisterMissingUsername = 100,
    RegisterMissingPassword = 101,
    LoginInvalidCredentials = 102,
    LoginSecureActive = 103,
    LoginBlockedAccount2 = 104,
    LoginBlockedAccount = 245,
};

// The member name, or the number for a code without one.
std::string PortalErrorTitle(PortalErrorCode code);

// A good login or registration: the token pair and the portal account's language.
struct PortalLoginResponse {
    std::string AccessToken;
    std::string Secret;
    std::string Language;
};

struct PortalError {
    PortalErrorCode ErrorCode = PortalErrorCode::FailedUnknown;
    std::string ErrorText;
};

using PortalReply = std::variant<PortalLoginResponse, PortalError>;

inline constexpr const char* NetworkErrorText = "Network or Http error.";

// Reads a finished portal exchange: a connection or HTTP failure is code 15 whatever the body
// says; a body with a non-empty token and secret is a login; anything else is an error, a zero or
// absent code (and a body that is no JSON object at all) becoming code 15.
PortalReply DecodePortalReply(const platform::HttpResponse& response);
// The body as a login (a non-empty token and secret), or as an error (code 15 for none or 0).
std::optional<PortalLoginResponse> ReadPortalLoginResponse(const std::string& body);
PortalError ReadPortalError(const std::string& body);

// The URL-encoded forms, fields in the portal's order.
std::string PortalLoginForm(const std::string& username, const std::string& password,
                            const std::string& appKey);
std::string PortalRegisterForm(const std::string& username, const std::string& password,
                               const std::string& email, const std::string& appKey);

// The register popup's checks, first failure wins; empty when all pass.
// Texts are UTF-8; the password's length counts 16-bit text units, as the input field does.
std::string RegisterCheckMessage(const std::string& username, const std::string& email,
                                 const std::string& password, bool termsAccepted);
// A bare mail address: local part, "@", domain; no display name, brackets or spaces.
bool IsValidEmail(const std::string& text);

} // namespace mirelon::services::portal
