#pragma once

#include <stdexcept>
#include <string>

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

} // namespace mirelon::platform::json
