#pragma once

#include "content/cache/IDownloader.h"
#include "content/resources/IResourceLoader.h"
#include "kernel/startup/AssetHosts.h"
#include "platform/core/Subscription.h"
#include "platform/loop/RoutineHost.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class ErrorLogger;
class IConfig;
} // namespace mirelon::kernel

namespace mirelon::platform {
class IAssetCatalogue;
class IFrameLoop;
} // namespace mirelon::platform

namespace mirelon::content {

// A loader that fetches each resource from the asset host ("cdn/baseurl" + "/" + name), one at a
// time, handing the bytes to the definition's type handler as text. A failed attempt is retried
// after a growing pause, up to MaxAttempts in all; then the asset is reported lost and Failed.
// The kernel configures it but keeps the catalogue queue as the active loader.
class WWWResourceLoader final : public IResourceLoader {
public:
    static constexpr std::size_t MaxLoading = 1;
    static constexpr int MaxAttempts = 10;

    // The pause before retry n (1-based) is FirstRetryDelay * 2^(n-1), at most MaxRetryDelay
    // seconds of real time.
    static constexpr double FirstRetryDelay = 0.5;
    static constexpr double MaxRetryDelay = 30.0;

    WWWResourceLoader(platform::IFrameLoop& loop, IDownloader& downloader,
                      platform::IAssetCatalogue& catalogue, kernel::ErrorLogger* errors);
    ~WWWResourceLoader() override;

    // Reads "cdn/baseurl" and "remote/endpoint"; missing keys fail with the configuration's error.
    // A base URL that is neither https nor loopback http is refused (std::invalid_argument). The
    // known hosts are read too (kernel::AssetHosts); they may be absent.
    void Configure(const kernel::IConfig& config);
    const std::string& CdnUrl() const { return _cdnUrl; }
    // Whether the base URL is the development, test or live asset host.
    bool IsDevServer() const { return _hosts.IsDev(_cdnUrl); }
    bool IsTestServer() const { return _hosts.IsTest(_cdnUrl); }
    bool IsLiveServer() const { return _hosts.IsLive(_cdnUrl); }
    static double RetryDelay(int failedAttempts);

    void LoadResource(ResourceDefinitionPtr def) override;
    void UnloadResource(const std::string& name) override;
    void UnloadInstance(platform::SceneObject& instance) override;
    void RemoveFromLoadedList(const std::string&) override {}
    bool AssetLoadedInSession(const std::string&) const override { return false; }
    void AddHandle(const std::string&, platform::AssetHandle) override {}
    bool AssetUnloadable(const std::string&) const override { return false; }
    platform::AssetHandle GetHandleForName(const std::string&) const override { return {}; }

    bool Loading() const { return _active != nullptr; }
    std::size_t ProcessCount() const { return _active ? 1 : 0; }
    std::size_t QueueLength() const { return _enqueued.size(); }
    // For display: the mean progress of the active downloads in percent (100 when none is
    // active), and one line per active download, "<name> <percent with two decimals>\n". The
    // downloader reports no partial progress: a download is at 0 until its bytes are in.
    double Progress() const;
    std::string LoadingMessage() const;

    // The per-frame step (registered on the loop).
    void Update();

private:
    struct LoadingResource {
        ResourceDefinitionPtr def;
        std::string url;
        int attempts = 0;
        bool inFlight = false;
        double nextAttemptAt = 0.0;
        platform::RoutineHandle handling;
        bool handled = false;
    };

    void StartAttempt(LoadingResource& loading);
    void OnReply(const platform::HttpResponse& reply);

    platform::IFrameLoop& _loop;
    IDownloader& _downloader;
    platform::IAssetCatalogue& _catalogue;
    kernel::ErrorLogger* _errors;
    platform::RoutineHost _routines;
    std::string _cdnUrl;
    std::string _baseUrl;
    kernel::AssetHosts _hosts;
    std::deque<std::unique_ptr<LoadingResource>> _enqueued;
    std::unique_ptr<LoadingResource> _active;
    platform::Subscription _update;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::content
