/*
 * Decides whether a watched video may pay out, and counts it on the player record if so. The
 * checks run from the entry's own form through digest and time window to the player's history and
 * daily count, and the first that fails supplies the refusal text. The two allowances keep
 * separate counters but share one replay check. The record is written only after the last check.
 */
#include "localserver/handlers/VideoProofCheck.h"

#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr std::int64_t ProofWindowSeconds = 300;
constexpr std::int64_t SecondsPerDay = 86400;

const char* LimitKey(VideoAllowance allowance) {
    return allowance == VideoAllowance::User ? "videoads_daily" : "bonus_videoads_daily";
}

const char* RecordKey(VideoAllowance allowance) {
    return allowance == VideoAllowance::User ? "user_videos" : "bonus_videos";
}

// A missing constant means a limit of 0, which refuses the first video of the day already.
std::int64_t DailyVideos(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return 0;
    }
    return WholeNumber((*constants)[key], key, 0, INT32_MAX, RpcFault::InternalError);
}

// The player's last proven timestamp of one allowance; none before the first.
std::int64_t LastProof(const json& player, const char* key) {
    const auto videos = player.find(key);
    if (videos == player.end() || !videos->is_object() || !videos->contains("last_timestamp")) {
        // Lower than any timestamp an entry can carry, so a player's first proof passes the replay
        // check.
        return INT64_MIN;
    }
    return WholeNumber((*videos)["last_timestamp"], "last_timestamp", INT64_MIN, INT64_MAX,
                       RpcFault::InternalError);
}

} // namespace

std::string ConsumeVideoProof(const json& entry, json& player, const ServerState& state, std::int64_t now,
                              VideoAllowance allowance) {
    const json& hashValue = Member(entry, "video_hash");
    if (!hashValue.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "video_hash must be a string");
    }
    const std::int64_t timestamp = WholeNumber(Member(entry, "timestamp"), "timestamp", 0, INT64_MAX);
    const auto server = state.documents.find("server");
    const std::string constant = server != state.documents.end() && server->is_object()
                                     ? server->value("video_proof_constant", "")
                                     : "";
    // A missing constant reads as an empty text and is refused here too, before any digest is
    // computed.
    if (constant.size() != 40) {
        return "the server has no video proof constant";
    }
    // The digest covers the timestamp's decimal digits followed directly by the constant. The
    // comparison is exact, so a hash in upper-case hex does not match.
    if (platform::codec::HexLower(platform::crypto::Md5(std::to_string(timestamp) + constant)) !=
        hashValue.get<std::string>()) {
        return "the video proof does not match";
    }
    // Both edges are accepted: at now = 1000, timestamps 700 to 1300 pass.
    if (timestamp < now - ProofWindowSeconds || timestamp > now + ProofWindowSeconds) {
        return "the video proof is stale";
    }
    // With a last bonus proof at 1000 and a last user proof at 1200, timestamps up to and
    // including 1200 are refused for either allowance.
    const std::int64_t last = std::max(LastProof(player, RecordKey(VideoAllowance::Bonus)),
                                       LastProof(player, RecordKey(VideoAllowance::User)));
    if (timestamp <= last) {
        return "the video proof was used already";
    }
    const char* key = RecordKey(allowance);
    // The day comes from the server's clock, not the proof's timestamp: second 172799 is day 1,
    // second 172800 is day 2.
    const std::int64_t day = now / SecondsPerDay;
    const json* videos = player.contains(key) && player[key].is_object() ? &player[key] : nullptr;
    // A count stored for another day is ignored, which restarts the allowance without a separate
    // reset step.
    std::int64_t watched = videos != nullptr && videos->value("day", std::int64_t{-1}) == day
                               ? videos->value("watched", std::int64_t{0})
                               : 0;
    if (watched >= DailyVideos(state, LimitKey(allowance))) {
        return allowance == VideoAllowance::User ? "no videos left today" : "no bonus videos left today";
    }
    json& record = player[key];
    if (!record.is_object()) {
        record = json::object();
    }
    record["last_timestamp"] = timestamp;
    record["day"] = day;
    record["watched"] = ++watched;
    return "";
}

} // namespace mirelon::localserver
