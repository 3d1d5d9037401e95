#include "services/portal/PortalRecords.h"

#include "platform/codec/Codec.h"
#include "ui/popups/BugReportLink.h"

#include <nlohmann/json.hpp>

namespace mirelon::services::portal {

std::string PortalErrorTitle(PortalErrorCode code) {
    switch (code) {
    case PortalErrorCode::RegisterBadConsumerKey:
        return "RegisterBadConsumerKey";
    case PortalErrorCode::RegisterFailed:
        return "RegisterFailed";
    case PortalErrorCode::RegisterInvalidName:
        return "RegisterInvalidName";
    case PortalErrorCode::RegisterInvalidEmail:
        return "RegisterInvalidEmail";
    case PortalErrorCode::RegisterInvalidPassword:
        return "RegisterInvalidPassword";
    case PortalErrorCode::FailedUnknown:
        return "FailedUnknown";
    case PortalErrorCode::RegisterMissingUsername:
        return "RegisterMissingUsername";
    case PortalErrorCode::RegisterMissingPassword:
        return "RegisterMissingPassword";
    case PortalErrorCode::LoginInvalidCredentials:
        return "LoginInvalidCredentials";
    case PortalErrorCode::LoginSecureActive:
        return "LoginSecureActive";
    case PortalErrorCode::LoginBlockedAccount2:
        return "LoginBlockedAccount2";
    case PortalErrorCode::LoginBlockedAccount:
        return "LoginBlockedAccount";
    case PortalErrorCode::None:
        break;
    }
    return std::to_string(static_cast<std::int32_t>(code));
}

namespace {

std::string TextMember(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::optional<PortalLoginResponse> ReadPortalLoginResponse(const std::string& body) {
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    PortalLoginResponse login{TextMember(document, "token"), TextMember(document, "token_secret"),
                              TextMember(document, "language")};
    if (login.AccessToken.empty() || login.Secret.empty()) {
        return std::nullopt;
    }
    return login;
}

PortalError ReadPortalError(const std::string& body) {
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object()) {
        return PortalError{PortalErrorCode::FailedUnknown, {}};
    }
    PortalError error{PortalErrorCode::FailedUnknown, TextMember(document, "error")};
    if (const auto code = document.find("code");
        code != document.end() && code->is_number_integer() && code->get<std::int64_t>() != 0 &&
        code->get<std::int64_t>() >= INT32_MIN && code->get<std::int64_t>() <= INT32_MAX) {
        error.ErrorCode = static_cast<PortalErrorCode>(code->get<std::int32_t>());
    }
    return error;
}

PortalReply DecodePortalReply(const platform::HttpResponse& response) {
    if (!response.Ok()) {
        return PortalError{PortalErrorCode::FailedUnknown, NetworkErrorText};
    }
    if (std::optional<PortalLoginResponse> login = ReadPortalLoginResponse(response.body)) {
        return *login;
    }
    return ReadPortalError(response.body);
}

std::string PortalLoginForm(const std::string& username, const std::string& password,
                            const std::string& appKey) {
    return "action=login&username=" + ui::PercentEncode(username) +
           "&password=" + ui::PercentEncode(password) + "&key=" + ui::PercentEncode(appKey);
}

std::string PortalRegisterForm(const std::string& username, const std::string& password,
                               const std::string& email, const std::string& appKey) {
    return "action=register&username=" + ui::PercentEncode(username) +
           "&password=" + ui::PercentEncode(password) + "&email=" + ui::PercentEncode(email) +
           "&key=" + ui::PercentEncode(appKey);
}

bool IsValidEmail(const std::string& text) {
    const auto at = text.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size() ||
        text.find('@', at + 1) != std::string::npos) {
        return false;
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' || c == ':' ||
            c == '"' || c == '[' || c == ']' || c == '\\') {
            return false;
        }
    }
    const std::string domain = text.substr(at + 1);
    return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos &&
           text[at - 1] != '.' && text.front() != '.';
}

std::string RegisterCheckMessage(const std::string& username, const std::string& email,
                                 const std::string& password, bool termsAccepted) {
    if (username.empty()) {
        return "no valid username";
    }
    if (email.empty() || !IsValidEmail(email)) {
        return "no valid email address";
    }
    if (platform::codec::Utf16LeEncode(password).size() / 2 < 6) {
        return "no valid password - at least 6 symbols";
    }
    if (!termsAccepted) {
        return "please accept the terms";
    }
    return {};
}

} // namespace mirelon::services::portal
