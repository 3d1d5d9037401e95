#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::platform::json {

// A text that is not JSON, or a value that does not fit the member it is read into. The path names
// the offending member ("user.wallet[2].amount"); it is empty for the document itself.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(std::string reason) : JsonError({}, std::move(reason)) {}
    JsonError(std::string path, std::string reason);

    const std::string& Path() const noexcept { return _path; }
    const std::string& Reason() const noexcept { return _reason; }

private:
    std::string _path;
    std::string _reason;
};

// "not JSON: parse error at line L, column C: reason" for the byte at `at` of `text` (lines and
// columns from 1; `at` may be the end of the text).
JsonError ParseErrorAt(std::string_view text, std::size_t at, std::string_view reason);

} // namespace mirelon::platform::json
