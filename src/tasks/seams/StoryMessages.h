#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>
#include <utility>

namespace mirelon::tasks {

// Published by the dialogue-finished command.
class FinishedDialogueMessage : public kernel::MessageBase {
public:
    FinishedDialogueMessage(kernel::SenderRef sender, std::string dialogueId)
        : MessageBase(std::move(sender)), _dialogueId(std::move(dialogueId)) {}
    const std::string& DialogueId() const { return _dialogueId; }

private:
    std::string _dialogueId;
};

// The guild service's news: the player's guild data was set (created or joined) or arrived.
class GuildCreatedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

class GuildReceivedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::tasks
