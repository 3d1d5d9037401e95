#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mirelon::platform {

// How a shown rewarded video ended.
enum class VideoCompletion { Completed, Skipped };

// The rewarded-video ad network of the device: metadata, initialisation, loading one video of a
// placement and showing it. Each request ends in exactly one of its two callbacks.
class IRewardedVideoNetwork {
public:
    using Failed = std::function<void(const std::string& placement, const std::string& message)>;
    virtual ~IRewardedVideoNetwork() = default;
    virtual void SetMetaData(const std::string& group, const std::string& key, const std::string& value) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, std::function<void()> completed,
                            std::function<void(const std::string& message)> failed) = 0;
    virtual void Load(const std::string& placement, std::function<void(const std::string& placement)> loaded,
                      Failed failed) = 0;
    // serverId: the player's server-side id, empty for none.
    virtual void Show(const std::string& placement, const std::string& serverId,
                      std::function<void(const std::string& placement, VideoCompletion)> completed,
                      Failed failed) = 0;
};

// The network of a device without one (the desktop client, tests): it initialises and loads at
// once, and a shown video ends at once with the completion set here. Records what it was asked.
class LocalVideoNetwork : public IRewardedVideoNetwork {
public:
    void SetMetaData(const std::string& group, const std::string& key, const std::string& value) override;
    void Initialize(const std::string& gameId, bool testMode, std::function<void()> completed,
                    std::function<void(const std::string& message)> failed) override;
    void Load(const std::string& placement, std::function<void(const std::string& placement)> loaded,
              Failed failed) override;
    void Show(const std::string& placement, const std::string& serverId,
              std::function<void(const std::string& placement, VideoCompletion)> completed,
              Failed failed) override;

    VideoCompletion NextCompletion = VideoCompletion::Completed;
    // A non-empty text makes loads fail with it.
    std::string LoadFailure;
    // Loads and shows are recorded and never answered, as a network that hangs.
    bool NoAnswer = false;
    // Loads and shows in order, "load <placement>" and "show <placement>".
    std::vector<std::string> Requests;
    std::vector<std::string> MetaData;
};

} // namespace mirelon::platform
