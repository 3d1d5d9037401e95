#pragma once

#include "kernel/messages/MessageBase.h"
#include "social/friends/FriendRecords.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::social {

// The friend manager turns each answer of the friend service into one of these. The list refresh
// and the read-conversation news are the kernel's FriendListRefreshMessage and
// SetFriendMessageCountMessage, which the HUD follows.

class FriendMessagesMessage : public kernel::MessageBase {
public:
    FriendMessagesMessage(kernel::SenderRef sender, std::vector<VOFriendMessage> messages)
        : MessageBase(std::move(sender)), Messages(std::move(messages)) {}
    std::vector<VOFriendMessage> Messages;
};

// The answer to a sent message: 1 sent, 2 to 8 the refusals of FriendMessageStatusKey.
class SendFriendMessageMessage : public kernel::MessageBase {
public:
    SendFriendMessageMessage(kernel::SenderRef sender, std::int32_t status)
        : MessageBase(std::move(sender)), Status(status) {}
    std::int32_t Status;
};

// Unread counts: all of them, or one friend's as a list of one.
class GetFriendMessageCountMessage : public kernel::MessageBase {
public:
    GetFriendMessageCountMessage(kernel::SenderRef sender, std::vector<VOFriendMessageCount> counts)
        : MessageBase(std::move(sender)), Counts(std::move(counts)) {}
    std::vector<VOFriendMessageCount> Counts;
};

class GetFriendSuggestionsMessage : public kernel::MessageBase {
public:
    GetFriendSuggestionsMessage(kernel::SenderRef sender, std::vector<VOFriendSuggestion> suggestions)
        : MessageBase(std::move(sender)), Suggestions(std::move(suggestions)) {}
    std::vector<VOFriendSuggestion> Suggestions;
};

class GetFriendSearchSuggestionsMessage : public kernel::MessageBase {
public:
    GetFriendSearchSuggestionsMessage(kernel::SenderRef sender, std::vector<VOFriendSuggestion> suggestions)
        : MessageBase(std::move(sender)), Suggestions(std::move(suggestions)) {}
    std::vector<VOFriendSuggestion> Suggestions;
};

// An accept, create or remove request was answered: "ok" or the server's error word.
class FriendInviteResultMessage : public kernel::MessageBase {
public:
    FriendInviteResultMessage(kernel::SenderRef sender, std::string result)
        : MessageBase(std::move(sender)), Result(std::move(result)) {}
    std::string Result;
};

// The text key under which the messages view shows a "sendMessage" status; empty for 1 (sent).
std::string FriendMessageStatusKey(std::int32_t status);

} // namespace mirelon::social
