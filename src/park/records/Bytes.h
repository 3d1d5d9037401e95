#pragma once

#include "platform/json/Adapter.h"

#include <string>

namespace mirelon::park {

// A byte sequence; base64 text on the wire.
struct Bytes {
    std::string Data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

} // namespace mirelon::park

template <> struct mirelon::platform::json::Adapter<mirelon::park::Bytes> {
    // Throws JsonError for anything but base64 text (null gives no bytes).
    static void Read(const nlohmann::json& j, park::Bytes& out);
    static void Write(nlohmann::json& j, const park::Bytes& value);
};
