#pragma once

namespace mirelon::kernel {

// A colour in linear 0..1 channels (values outside are kept; operations that need 0..1 clamp).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace mirelon::kernel
