#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

// Checks the proof of a watched bonus video in a command entry ("video_hash", "timestamp"): the
// MD5 of the timestamp and the shared constant ("video_proof_constant" of the server fixture),
// within 300 s of the server's clock, later than the player's last proven one, and at most
// "videoads_daily" per player and UTC day. An accepted proof is counted on the player record.
// Answers the refusal, empty when the proof holds.
std::string ConsumeVideoProof(const nlohmann::json& entry, nlohmann::json& player, const ServerState& state,
                              std::int64_t now);

} // namespace mirelon::localserver
