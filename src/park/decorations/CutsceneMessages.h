#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>
#include <utility>

namespace mirelon::park {

// A cutscene of the tutorial starts and ends (guidance area); decorations placed before the
// tutorial's end hide meanwhile.
class StartCutsceneMessage : public kernel::MessageBase {
public:
    explicit StartCutsceneMessage(kernel::SenderRef sender, std::string cutsceneId = {})
        : MessageBase(std::move(sender)), CutsceneId(std::move(cutsceneId)) {}
    std::string CutsceneId;
};

class CutsceneFinishedMessage : public kernel::MessageBase {
public:
    explicit CutsceneFinishedMessage(kernel::SenderRef sender, std::string cutsceneId = {})
        : MessageBase(std::move(sender)), CutsceneId(std::move(cutsceneId)) {}
    std::string CutsceneId;
};

} // namespace mirelon::park
