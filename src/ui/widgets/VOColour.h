#pragma once

#include "platform/ui/UiTypes.h"

#include <optional>
#include <string>

namespace mirelon::ui {

class IColour {
public:
    virtual ~IColour() = default;
    virtual const std::string& HexString() const = 0;
    virtual platform::Color Color() const = 0;
    virtual void Color(platform::Color colour) = 0;
};

// A colour kept as an HTML colour text ("#RRGGBB" or "#RRGGBBAA"), as stored emblem data carry it.
class VOColour : public IColour {
public:
    // What a text that is not a colour yields: loud enough to be noticed on screen.
    static constexpr platform::Color FailureColour{1.0f, 0.0f, 1.0f, 1.0f};

    VOColour() = default;
    explicit VOColour(std::string hexString) : _hexString(std::move(hexString)) {}

    const std::string& HexString() const override { return _hexString; }
    // Drops the parsed colour, so the next read parses the new text.
    void HexString(std::string value);
    // Parsed on first read and kept; a malformed text logs a warning and gives FailureColour.
    platform::Color Color() const override;
    // Keeps the colour (alpha included) and writes "#RRGGBB" in upper case; alpha is not written.
    void Color(platform::Color colour) override;
    // The same text; the parsed colour is not copied.
    VOColour Clone() const { return VOColour(_hexString); }

    template <class V> void Visit(V& v) { v("hex", _hexString); }
    void AfterRead() { _color.reset(); }

private:
    std::string _hexString;
    mutable std::optional<platform::Color> _color;
};

} // namespace mirelon::ui
