#pragma once

#include "platform/net/HttpHeaders.h"

#include <string>
#include <string_view>

namespace mirelon::server {

// A request header table: one entry per name (names compare without regard to letter case; adding
// a name again replaces its value). The table has no text form: it may hold credentials.
class WWWHeaders {
public:
    // "Authorization" = "Basic " + Base64 of "userName:password". Both must be ASCII and the user
    // name must not contain ':' (it could not be told from the password); otherwise throws
    // std::invalid_argument without echoing either.
    void AddAuthorization(std::string_view userName, std::string_view password);
    void AddCookie(std::string cookie);
    void AddField(std::string name, std::string value);

    const platform::HttpHeaders& Headers() const { return _headers; }

private:
    platform::HttpHeaders _headers;
};

} // namespace mirelon::server
