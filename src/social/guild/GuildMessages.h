/*
 * Carries guild events to the views as small read-only messages. A publisher builds one from its
 * sender and a payload; the sender goes to the base class and the payload stays behind const
 * getters. Ids, reasons, counts and flags are stored in the message itself, while the guild and
 * the lists are held as plain pointers to the publisher's objects. A message with such a pointer
 * must not outlive what it points to, and a copy of it shares the same pointer. Where the event
 * itself is all there is to tell, the type is the whole message.
 */
#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "server/commands/ExecutionBatchResult.h"
#include "social/guild/GuildDonationRecords.h"
#include "social/guild/GuildRecords.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::social {

// The guild managers tell the guild views through these that data arrived, changed or failed.
// Lists are the managers' own, handed over without a copy: read them while handling.

// The task conditions listen for the guild's arrival, so the guild uses their message.
using GuildReceivedMessage = tasks::GuildReceivedMessage;

// Published under tasks::GuildCreatedMessage, which the task conditions listen for; guild views
// read the new guild with From.
class GuildCreatedMessage : public tasks::GuildCreatedMessage {
public:
    // Keeps the address of the guild, so a temporary is a poor argument: it binds to the const
    // reference and may be gone before a handler reads it.
    GuildCreatedMessage(kernel::SenderRef sender, const IGuild& guild)
        : tasks::GuildCreatedMessage(std::move(sender)), _guild(&guild) {}
    const IGuild& Guild() const { return *_guild; }
    // The guild of a creation message, none when another layer published the plain message.
    static const IGuild* From(const tasks::GuildCreatedMessage& message) {
        // The pointer form of dynamic_cast answers another runtime type with null, where the
        // reference form would throw, so callers have to test the result before using it.
        const auto* created = dynamic_cast<const GuildCreatedMessage*>(&message);
        return created != nullptr ? created->_guild : nullptr;
    }

private:
    // Not owned, and never null, since the constructor takes a reference.
    const IGuild* _guild;
};

// Each use defines a separate class that inherits the base's constructors and adds no data. The
// macro leaves out the final semicolon, which the line using it supplies, and it is undefined
// after the list so that its name does not reach the files including this header.
#define MIRELON_GUILD_EMPTY_MESSAGE(Name)                                                                    \
    class Name : public kernel::MessageBase {                                                                \
    public:                                                                                                  \
        using MessageBase::MessageBase;                                                                      \
    }

// Every open guild window closes.
MIRELON_GUILD_EMPTY_MESSAGE(GuildLeftMessage);
// These tell that something happened, not what: a handler has to get the details elsewhere.
MIRELON_GUILD_EMPTY_MESSAGE(NewGuildInvitesAvailableMessage);
MIRELON_GUILD_EMPTY_MESSAGE(AllGuildInvitesReceivedMessage);
MIRELON_GUILD_EMPTY_MESSAGE(AllApplicantGuildInvitesReceivedMessage);
MIRELON_GUILD_EMPTY_MESSAGE(GuildMemberDataReceivedMessage);
MIRELON_GUILD_EMPTY_MESSAGE(GuildMemberRoleChangedMessage);
MIRELON_GUILD_EMPTY_MESSAGE(DonationsChangedMessage);
MIRELON_GUILD_EMPTY_MESSAGE(GuildDonationsOutdatedMessage);
// Unlike GuildRequestFailedMessage, this failure and the next carry neither method nor reason.
MIRELON_GUILD_EMPTY_MESSAGE(FetchGuildNotificationsFailedMessage);
MIRELON_GUILD_EMPTY_MESSAGE(GuildSendUserNotificationFailedMessage);

#undef MIRELON_GUILD_EMPTY_MESSAGE

// A guild request failed; views waiting for its answer stop waiting. Method is the operation's
// wire name ("getGuild").
class GuildRequestFailedMessage : public kernel::MessageBase {
public:
    GuildRequestFailedMessage(kernel::SenderRef sender, std::string method, std::string reason)
        : MessageBase(std::move(sender)), _method(std::move(method)), _reason(std::move(reason)) {}
    // The reference lives as long as the message; a handler that keeps the text for later has to
    // copy it.
    const std::string& Method() const { return _method; }
    const std::string& Reason() const { return _reason; }

private:
    std::string _method;
    std::string _reason;
};

// Holds the batch result by value, so reading it does not depend on the publisher's own result
// still existing.
class GuildWaitingForServerMessage : public kernel::MessageBase {
public:
    GuildWaitingForServerMessage(kernel::SenderRef sender, server::ExecutionBatchResult result)
        : MessageBase(std::move(sender)), _result(std::move(result)) {}
    const server::ExecutionBatchResult& Result() const { return _result; }

private:
    server::ExecutionBatchResult _result;
};

// Not derived from GuildRequestFailedMessage: it names no method and gives the reason alone.
class GuildCreationFailedMessage : public kernel::MessageBase {
public:
    GuildCreationFailedMessage(kernel::SenderRef sender, std::string reason)
        : MessageBase(std::move(sender)), _reason(std::move(reason)) {}
    const std::string& Reason() const { return _reason; }

private:
    std::string _reason;
};

class GuildSuggestionsReceivedMessage : public kernel::MessageBase {
public:
    // The list must be a lasting vector of the publisher, since its address is all that is kept.
    GuildSuggestionsReceivedMessage(kernel::SenderRef sender,
                                    const std::vector<GuildSuggestionResult>& guilds)
        : MessageBase(std::move(sender)), _guilds(&guilds) {}
    const std::vector<GuildSuggestionResult>& Guilds() const { return *_guilds; }

private:
    // Points at the vector itself, not at its elements: later changes to the list show through
    // here, and destroying the vector leaves the pointer dangling.
    const std::vector<GuildSuggestionResult>* _guilds;
};

// The record is moved in and owned, unlike the suggestion list above, so the message stays
// readable after the answer it came from is gone.
class GuildInfoReceivedMessage : public kernel::MessageBase {
public:
    GuildInfoReceivedMessage(kernel::SenderRef sender, GuildInfoResult info)
        : MessageBase(std::move(sender)), _info(std::move(info)) {}
    const GuildInfoResult& Info() const { return _info; }

private:
    GuildInfoResult _info;
};

// Carries the id rather than a pointer to the member, so it can still be read once the member's
// record has left the list.
class GuildMemberDeletedMessage : public kernel::MessageBase {
public:
    GuildMemberDeletedMessage(kernel::SenderRef sender, kernel::MongoId memberId)
        : MessageBase(std::move(sender)), _memberId(std::move(memberId)) {}
    const kernel::MongoId& MemberId() const { return _memberId; }

private:
    kernel::MongoId _memberId;
};

// The ranking itself is not included, just the flag the publisher passed with it.
class GlobalGuildRankingReceivedMessage : public kernel::MessageBase {
public:
    GlobalGuildRankingReceivedMessage(kernel::SenderRef sender, bool cachedData)
        : MessageBase(std::move(sender)), _cachedData(cachedData) {}
    bool CachedData() const { return _cachedData; }

private:
    bool _cachedData;
};

// The answer of "startDonation" or "redeemDonation".
class DonationResultMessage : public kernel::MessageBase {
public:
    DonationResultMessage(kernel::SenderRef sender, std::string donationId, std::string result)
        : MessageBase(std::move(sender)), _donationId(std::move(donationId)), _result(std::move(result)) {}
    const std::string& DonationId() const { return _donationId; }
    // Plain text as the publisher gave it; a word unknown to this client arrives unchanged instead
    // of being refused.
    const std::string& Result() const { return _result; }

private:
    std::string _donationId;
    std::string _result;
};

// Adds nothing to its base but a type of its own, so an answer to a start and one to a redemption
// can be told apart without looking at a field.
class DonationStartedMessage : public DonationResultMessage {
public:
    using DonationResultMessage::DonationResultMessage;
};

class DonationRedeemedMessage : public DonationResultMessage {
public:
    using DonationResultMessage::DonationResultMessage;
};

// One type serves both outcomes, so a handler reads Failed before it relies on the amount or the
// rank points. The constructor stores what it is given and does not check that the flag and the
// reason agree.
class DonationDonatedMessage : public kernel::MessageBase {
public:
    DonationDonatedMessage(kernel::SenderRef sender, std::string donationId, std::int32_t amount,
                           float rankPointsIncrease, bool failed, std::string failedReason)
        : MessageBase(std::move(sender)), _donationId(std::move(donationId)), _amount(amount),
          _rankPointsIncrease(rankPointsIncrease), _failed(failed), _failedReason(std::move(failedReason)) {}
    const std::string& DonationId() const { return _donationId; }
    std::int32_t Amount() const { return _amount; }
    float RankPointsIncrease() const { return _rankPointsIncrease; }
    bool Failed() const { return _failed; }
    const std::string& FailedReason() const { return _failedReason; }

private:
    std::string _donationId;
    std::int32_t _amount;
    float _rankPointsIncrease;
    bool _failed;
    std::string _failedReason;
};

// The number of entries an answer of the history brought.
class GuildHistoryReceivedMessage : public kernel::MessageBase {
public:
    GuildHistoryReceivedMessage(kernel::SenderRef sender, std::int32_t count)
        : MessageBase(std::move(sender)), _count(count) {}
    // Taken over from the publisher as it is; the entries themselves are not in the message.
    std::int32_t Count() const { return _count; }

private:
    std::int32_t _count;
};

// Has the same count as its base; the separate type marks the history of donations.
class GuildDonationHistoryReceivedMessage : public GuildHistoryReceivedMessage {
public:
    using GuildHistoryReceivedMessage::GuildHistoryReceivedMessage;
};

class GuildContestRankingReceivedMessage : public kernel::MessageBase {
public:
    // The contest id and the end time are copies, but the score list is borrowed. A handler that
    // works on later may keep the first two and has to copy the scores.
    GuildContestRankingReceivedMessage(kernel::SenderRef sender, std::string contestId,
                                       const std::vector<VOGuildScore>& scoreList,
                                       std::optional<kernel::EpochTime> validUntil)
        : MessageBase(std::move(sender)), _contestId(std::move(contestId)), _scoreList(&scoreList),
          _validUntil(validUntil) {}
    const std::string& ContestId() const { return _contestId; }
    const std::vector<VOGuildScore>& ScoreList() const { return *_scoreList; }
    // None when the publisher had no end time, so test it before reading the value.
    const std::optional<kernel::EpochTime>& ValidUntil() const { return _validUntil; }

private:
    std::string _contestId;
    const std::vector<VOGuildScore>* _scoreList;
    std::optional<kernel::EpochTime> _validUntil;
};

// Names no donation; DonationRankingForDonationChangedMessage is the form that does.
class DonationRankingChangedMessage : public kernel::MessageBase {
public:
    DonationRankingChangedMessage(kernel::SenderRef sender,
                                  const std::vector<GuildDonationRankingEntry>& entries)
        : MessageBase(std::move(sender)), _entries(&entries) {}
    const std::vector<GuildDonationRankingEntry>& Entries() const { return *_entries; }

private:
    const std::vector<GuildDonationRankingEntry>* _entries;
};

// Not derived from DonationRankingChangedMessage, though it carries the same kind of list. The id
// is owned and the entries are borrowed, so the id alone may be used after the publisher's list is
// gone.
class DonationRankingForDonationChangedMessage : public kernel::MessageBase {
public:
    DonationRankingForDonationChangedMessage(kernel::SenderRef sender,
                                             const std::vector<GuildDonationRankingEntry>& entries,
                                             std::string donationId)
        : MessageBase(std::move(sender)), _entries(&entries), _donationId(std::move(donationId)) {}
    const std::vector<GuildDonationRankingEntry>& Entries() const { return *_entries; }
    const std::string& DonationId() const { return _donationId; }

private:
    const std::vector<GuildDonationRankingEntry>* _entries;
    std::string _donationId;
};

// The same type is used with the flag set and unset, so a view showing one kind of notification
// has to check Pinned before it reacts.
class GuildNotificationsReadyForUpdateMessage : public kernel::MessageBase {
public:
    GuildNotificationsReadyForUpdateMessage(kernel::SenderRef sender, bool pinned)
        : MessageBase(std::move(sender)), _pinned(pinned) {}
    bool Pinned() const { return _pinned; }

private:
    bool _pinned;
};

} // namespace mirelon::social
