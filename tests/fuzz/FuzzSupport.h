#pragma once

// Shared pieces of the fuzz harnesses: how a harness reports a broken property, and a cursor
// that cuts one input into the values a harness needs.

#include "platform/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mirelon::fuzz {

// A property that does not hold is a crash to libFuzzer and a failed replay to ctest.
[[noreturn]] inline void Fail(const char* condition, const char* file, int line, std::string_view detail) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    if (!detail.empty()) {
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(std::min<std::size_t>(detail.size(), 2000)),
                     detail.data());
    }
    std::abort();
}

// The parsers log what they refuse; at millions of inputs a second that is only noise.
inline void QuietEngineLog() {
    static const bool quiet = [] {
        platform::EngineLog::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
}

// Reads an input front to back; past the end every read answers zero or empty.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : _text(reinterpret_cast<const char*>(data), size) {}

    bool Empty() const { return _text.empty(); }
    std::uint8_t Byte() {
        if (_text.empty()) {
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(_text.front());
        _text.remove_prefix(1);
        return value;
    }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() << 8 | Byte()); }
    std::string_view Take(std::size_t count) {
        const std::string_view part = _text.substr(0, count);
        _text.remove_prefix(part.size());
        return part;
    }
    // Up to the next separator (dropped), or the rest.
    std::string_view Until(char separator) {
        const std::size_t at = _text.find(separator);
        const std::string_view part = _text.substr(0, at);
        _text.remove_prefix(at == std::string_view::npos ? _text.size() : at + 1);
        return part;
    }
    std::string_view Rest() { return Take(_text.size()); }

private:
    std::string_view _text;
};

} // namespace mirelon::fuzz

#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::mirelon::fuzz::Fail(#condition, __FILE__, __LINE__, (detail));                                 \
        }                                                                                                    \
    } while (false)
