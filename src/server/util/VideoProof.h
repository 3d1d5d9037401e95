#pragma once

#include "kernel/startup/ConfigKeys.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IConfig;
}

namespace mirelon::server {

// Proves a video-rewarded command to the server: the lower-case hex MD5 of the server-corrected
// Unix seconds written in decimal followed by a 40-character constant both sides share. The
// constant is a setting ("video/proof_constant"), never logged.
class VideoProof {
public:
    static constexpr std::size_t ConstantLength = 40;
    static constexpr const char* ConfigKey = kernel::configkeys::VideoProofConstant;

    // Throws std::invalid_argument for a constant of another length.
    explicit VideoProof(std::string constant);
    // None, with an error line, when the configuration lacks a valid constant.
    static std::optional<VideoProof> FromConfig(const kernel::IConfig& config);

    std::string Hash(std::int64_t unixSeconds) const;

private:
    std::string _constant;
};

} // namespace mirelon::server
