#include "localserver/handlers/VideoProofCheck.h"

#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

namespace mirelon::localserver {

namespace {

using nlohmann::json;

constexpr std::int64_t ProofWindowSeconds = 300;
constexpr std::int64_t SecondsPerDay = 86400;

std::int64_t DailyVideos(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() ||
        !constants->contains("videoads_daily")) {
        return 0;
    }
    return WholeNumber((*constants)["videoads_daily"], "videoads_daily", 0, INT32_MAX,
                       RpcFault::InternalError);
}

} // namespace

std::string ConsumeVideoProof(const json& entry, json& player, const ServerState& state, std::int64_t now) {
    const json& hashValue = Member(entry, "video_hash");
    if (!hashValue.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "video_hash must be a string");
    }
    const std::int64_t timestamp = WholeNumber(Member(entry, "timestamp"), "timestamp", 0, INT64_MAX);
    const auto server = state.documents.find("server");
    const std::string constant = server != state.documents.end() && server->is_object()
                                     ? server->value("video_proof_constant", "")
                                     : "";
    if (constant.size() != 40) {
        return "the server has no video proof constant";
    }
    if (platform::codec::HexLower(platform::crypto::Md5(std::to_string(timestamp) + constant)) !=
        hashValue.get<std::string>()) {
        return "the video proof does not match";
    }
    if (timestamp < now - ProofWindowSeconds || timestamp > now + ProofWindowSeconds) {
        return "the video proof is stale";
    }
    json& videos = player["bonus_videos"];
    if (!videos.is_object()) {
        videos = json::object();
    }
    const std::int64_t last = videos.contains("last_timestamp")
                                  ? WholeNumber(videos["last_timestamp"], "last_timestamp", INT64_MIN,
                                                INT64_MAX, RpcFault::InternalError)
                                  : INT64_MIN;
    if (timestamp <= last) {
        return "the video proof was used already";
    }
    const std::int64_t day = now / SecondsPerDay;
    std::int64_t watched =
        videos.value("day", std::int64_t{-1}) == day ? videos.value("watched", std::int64_t{0}) : 0;
    if (watched >= DailyVideos(state)) {
        return "no bonus videos left today";
    }
    videos["last_timestamp"] = timestamp;
    videos["day"] = day;
    videos["watched"] = ++watched;
    return "";
}

} // namespace mirelon::localserver
