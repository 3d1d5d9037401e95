#pragma once

#include "localserver/handlers/SimulationHandlers.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;

// The "friends" service over the relations between players ("friend_relations", kept, each with
// one entry per user) and their messages ("friend_messages", kept). Other players are the
// accounts (by their record's "_id"), "friend_players" and "visitable_players". Only a member of
// a relation reads, messages or removes it, and only the addressee of an invitation accepts it;
// a refused invite answers its error word ("not_found", "self", "exists", "limit",
// "not_invited"). Fixture entries may give "job_done_days_ago" instead of "job_done_date"; it
// becomes that UTC day (today: now) on first use. The batch command "fetchReceivedPoints" books
// exactly the hearts waiting on the player's side. The help commands: "friendJobDone" (an
// accepted friend, once per friend and server day; the heart is booked on both sides, the
// friend point under "friend_points_cap"), "completeFriendJobs" (the same for the price of
// "complete_friend_jobs") and "completeAllFriendJobs" (every accepted friend not helped today, at
// that many times "complete_all_friend_jobs"; another "price_payed" is refused). Without a clock,
// the system clock.
void RegisterFriendHandlers(RpcDispatcher& rpc, ServerClock clock = {});

// The friend part of the simulation reply for the player of `record`: the hearts waiting in each
// accepted friendship, the open invitations received, the friends with unread messages.
nlohmann::json FriendNews(const nlohmann::json& record, ServerState& state, std::int64_t now);

// Ends every relation of the player and drops their messages: a deleted account leaves no
// friendship, invitation or message behind.
void RemoveFriendPlayer(ServerState& state, const std::string& userId);

// The player's pending gifts as the simulation reply lists them.
nlohmann::json PendingFriendGifts(const nlohmann::json& record);

} // namespace mirelon::localserver
