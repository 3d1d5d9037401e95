/*
 * Derives a proof string for a point in time from a constant of fixed length. FromConfig is the
 * way in that reports a bad setting through its result, the constructor the one that throws.
 */
#include "server/util/VideoProof.h"

#include "kernel/startup/IConfig.h"
#include "kernel/values/CryptoHelper.h"
#include "platform/core/Log.h"

#include <stdexcept>
#include <utility>

namespace mirelon::server {

VideoProof::VideoProof(std::string constant) : _constant(std::move(constant)) {
    if (_constant.size() != ConstantLength) {
        throw std::invalid_argument("the video proof constant must have 40 characters");
    }
}

std::optional<VideoProof> VideoProof::FromConfig(const kernel::IConfig& config) {
    if (!config.HasValue(ConfigKey)) {
        platform::EngineLog::Error(std::string("[Video] no ") + ConfigKey +
                                   ": video rewards cannot be proven");
        return std::nullopt;
    }
    std::string constant = config.GetValue(ConfigKey);
    // Tested here as well as in the constructor, so that a wrong length ends in nullopt and not in
    // an exception.
    if (constant.size() != ConstantLength) {
        platform::EngineLog::Error(std::string("[Video] ") + ConfigKey +
                                   " is not 40 characters long: video rewards cannot be proven");
        return std::nullopt;
    }
    return VideoProof(std::move(constant));
}

std::string VideoProof::Hash(std::int64_t unixSeconds) const {
    // No separator is put between the parts: for 1700000000 the hashed text is 10 digits plus 40
    // characters, 50 in all.
    return kernel::MD5Helper::CalculateHash(std::to_string(unixSeconds) + _constant);
}

} // namespace mirelon::server
