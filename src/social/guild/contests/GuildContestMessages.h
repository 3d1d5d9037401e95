#pragma once

#include "kernel/messages/MessageBase.h"
#include "social/guild/contests/GuildContestRecords.h"

#include <utility>

namespace mirelon::social {

// The contest lists as the contest manager holds them, handed over without a copy.
class GuildContestListMessage : public kernel::MessageBase {
public:
    GuildContestListMessage(kernel::SenderRef sender, const GuildContestList& contests)
        : MessageBase(std::move(sender)), _contests(&contests) {}
    const GuildContestList& Contests() const { return *_contests; }

private:
    const GuildContestList* _contests;
};

// The guild's current contests.
class GuildContestReceivedMessage : public GuildContestListMessage {
public:
    using GuildContestListMessage::GuildContestListMessage;
};

// Every contest open for participation.
class GuildContestForParticipationReceivedMessage : public GuildContestListMessage {
public:
    using GuildContestListMessage::GuildContestListMessage;
};

class GuildPastContestsReceivedMessage : public GuildContestListMessage {
public:
    using GuildContestListMessage::GuildContestListMessage;
    const GuildContestList& PastContests() const { return Contests(); }
};

} // namespace mirelon::social
