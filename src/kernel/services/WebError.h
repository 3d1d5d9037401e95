#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {

// The error of a failed server call, as error handlers and the game log receive it. It lives in
// the kernel because the game log and the termination message carry it; the server transport
// makes it.
struct WebError {
    WebError() = default;
    explicit WebError(std::string message, std::int32_t code = 0, std::vector<std::string> data = {})
        : message(std::move(message)), code(code), data(std::move(data)) {}

    std::string message;
    // 0 when the failure arose in the client.
    std::int32_t code = 0;
    // The server's "data" values, each in its text form: a string as it stands, any other value as
    // compact JSON.
    std::vector<std::string> data;
};

} // namespace mirelon::kernel
