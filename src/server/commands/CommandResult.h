#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace mirelon::server {

// The outcome of a command's check: passed, or refused with the reason. Code carries a
// command-specific cause (paid commands put their PaymentFailure there) so that the refusal
// handling need not check again.
class CommandResult {
public:
    static CommandResult Passed() { return CommandResult(); }
    static CommandResult Refused(std::string reason, std::int32_t code = 0) {
        CommandResult result;
        result._passed = false;
        result._reason = std::move(reason);
        result._code = code;
        return result;
    }

    bool Ok() const { return _passed; }
    explicit operator bool() const { return _passed; }
    const std::string& Reason() const { return _reason; }
    std::int32_t Code() const { return _code; }

private:
    CommandResult() = default;

    bool _passed = true;
    std::string _reason;
    std::int32_t _code = 0;
};

} // namespace mirelon::server
