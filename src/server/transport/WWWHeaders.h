#pragma once

#include "platform/net/HttpHeaders.h"

#include <string>

namespace mirelon::server {

// A request header table: one entry per name (names compare without regard to letter case; adding
// a name again replaces its value). The table has no text form: it may hold credentials.
class WWWHeaders {
public:
    void AddField(std::string name, std::string value);

    const platform::HttpHeaders& Headers() const { return _headers; }

private:
    platform::HttpHeaders _headers;
};

} // namespace mirelon::server
