#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

// The two daily video allowances: bonus videos (the features' own rewards, counted against
// "bonus_videoads_daily") and user videos (from the park's billboard, "videoads_daily").
enum class VideoAllowance { Bonus, User };

// Checks the proof of a watched video in a command entry ("video_hash", "timestamp"): the MD5 of
// the timestamp and the shared constant ("video_proof_constant" of the server fixture), within
// 300 s of the server's clock, later than every proof the player used before (of either
// allowance, so one proof never pays twice), and within the allowance's daily limit per player
// and UTC day. An accepted proof is counted on the player record. Answers the refusal, empty when
// the proof holds; nothing changes on a refusal.
std::string ConsumeVideoProof(const nlohmann::json& entry, nlohmann::json& player, const ServerState& state,
                              std::int64_t now, VideoAllowance allowance = VideoAllowance::Bonus);

} // namespace mirelon::localserver
