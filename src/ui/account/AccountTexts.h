#pragma once

#include "kernel/seams/ILoca.h"

#include <string>
#include <string_view>

namespace mirelon::ui {

// The localisation for texts built from server data: a translated text keeps its markup, but a
// key without a text (which may carry a server-given id) comes back with its markup escaped, so
// it cannot restyle the label it lands in.
class EscapingLoca final : public kernel::ILoca {
public:
    explicit EscapingLoca(const kernel::ILoca* loca) : _loca(loca) {}
    std::string Get(std::string_view key) const override;

private:
    const kernel::ILoca* _loca;
};

} // namespace mirelon::ui
