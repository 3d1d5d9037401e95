#pragma once

#include "kernel/messages/MessageBase.h"
#include "world/grid/Cell.h"

#include <string>
#include <utility>

namespace mirelon::park {

// A short text that rises over a cell and fades (the presentation draws it).
class ShowTextEffectMessageMessage : public kernel::MessageBase {
public:
    struct Colour {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    };
    ShowTextEffectMessageMessage(kernel::SenderRef sender, std::string text, Colour colour, world::Cell cell,
                                 std::string icon, bool alphaFading)
        : MessageBase(std::move(sender)), Text(std::move(text)), TextColour(colour), At(cell),
          Icon(std::move(icon)), AlphaFading(alphaFading) {}

    std::string Text;
    Colour TextColour;
    world::Cell At;
    std::string Icon;
    bool AlphaFading;
};

} // namespace mirelon::park
