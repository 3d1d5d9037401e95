/*
 * Downloads queued resource definitions one at a time and passes each body to the definition's
 * type handler as a text asset. LoadResource only queues; Update, run by the frame loop, moves the
 * front entry into the single active slot and starts its request. OnReply then either marks the
 * definition Loaded and starts the handler's routine, or sets the time for another attempt. The
 * slot stays taken until that routine has ended or the attempts are used up, so a slow handler
 * also holds back the queue.
 */
#include "content/resources/WWWResourceLoader.h"

#include "content/resources/IResourceTypeHandler.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/Logger.h"
#include "kernel/startup/ConfigKeys.h"
#include "kernel/startup/IConfig.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/net/UrlPolicy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace mirelon::content {

using kernel::Logger;
using kernel::LogLevel;

WWWResourceLoader::WWWResourceLoader(platform::IFrameLoop& loop, IDownloader& downloader,
                                     platform::IAssetCatalogue& catalogue, kernel::ErrorLogger* errors)
    : _loop(loop), _downloader(downloader), _catalogue(catalogue), _errors(errors), _routines(loop) {
    _update = _loop.OnUpdate([this](float) { Update(); });
}

WWWResourceLoader::~WWWResourceLoader() = default;

void WWWResourceLoader::Configure(const kernel::IConfig& config) {
    std::string cdnUrl = config.GetValue(kernel::configkeys::CdnBaseUrl);
    std::string baseUrl = config.GetValue(kernel::configkeys::RemoteEndpoint);
    // Checked before either member is assigned, so a refused address leaves the previous URLs in
    // place.
    if (auto refusal = platform::UrlRefusal(cdnUrl + "/")) {
        throw std::invalid_argument("cdn/baseurl refused: " + *refusal);
    }
    _cdnUrl = std::move(cdnUrl);
    _baseUrl = std::move(baseUrl);
    _hosts = kernel::AssetHosts::FromConfig(config);
    Logger::Log("[CDN:g]Baseurl set to " + _cdnUrl, LogLevel::Log);
}

// Doubles per failure up to the cap: 1 failure gives 0.5 s, 4 give 4 s, and 7 would give 32 s but
// are cut to 30 s. Zero or a negative count is treated like 1.
double WWWResourceLoader::RetryDelay(int failedAttempts) {
    return std::min(MaxRetryDelay, FirstRetryDelay * std::pow(2.0, std::max(0, failedAttempts - 1)));
}

double WWWResourceLoader::Progress() const {
    if (!_active) {
        return 100.0;
    }
    return _active->handled ? 100.0 : 0.0;
}

std::string WWWResourceLoader::LoadingMessage() const {
    if (!_active) {
        return {};
    }
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f", _active->handled ? 100.0 : 0.0);
    return _active->def->Name + " " + percent + "\n";
}

void WWWResourceLoader::LoadResource(ResourceDefinitionPtr def) {
    // Only an Unloaded definition is accepted, so a second request while it is queued, loading,
    // loaded or failed does nothing.
    if (!def || def->State != ResourceState::Unloaded) {
        return;
    }
    def->State = ResourceState::Loading;
    auto loading = std::make_unique<LoadingResource>();
    // The URL is fixed here, before def is moved away; a later Configure does not change entries
    // already queued.
    loading->url = _cdnUrl + "/" + def->Name;
    loading->def = std::move(def);
    _enqueued.push_back(std::move(loading));
}

// Downloads hold no catalogue handles, so there is nothing of this loader's to release by name.
void WWWResourceLoader::UnloadResource(const std::string&) {}

void WWWResourceLoader::UnloadInstance(platform::SceneObject& instance) {
    _catalogue.ReleaseInstance(instance);
}

void WWWResourceLoader::Update() {
    if (_active) {
        if (_active->handled && !_active->handling.Running()) {
            _active.reset();
        } else if (!_active->inFlight && !_active->handled &&
                   _loop.RealTimeSinceStartup() >= _active->nextAttemptAt) {
            StartAttempt(*_active);
        }
    }
    // Tested after the reset above, so the next download starts in the same frame in which the
    // previous one finished.
    if (!_active && !_enqueued.empty()) {
        _active = std::move(_enqueued.front());
        _enqueued.pop_front();
        StartAttempt(*_active);
    }
}

void WWWResourceLoader::StartAttempt(LoadingResource& loading) {
    Logger::Log("[Loader:g]Starting " + loading.def->Name, LogLevel::Log);
    // Set before the request, so a reply delivered inside Get can clear it again. Nothing may
    // touch loading after Get, because OnReply can destroy it.
    loading.inFlight = true;
    ++loading.attempts;
    // The reply may arrive after this loader is gone; the weak pointer has expired by then and the
    // captured this is not used.
    std::weak_ptr<bool> alive = _alive;
    _downloader.Get(loading.url, [this, alive](const platform::HttpResponse& reply) {
        if (!alive.expired()) {
            OnReply(reply);
        }
    });
}

void WWWResourceLoader::OnReply(const platform::HttpResponse& reply) {
    if (!_active) {
        return;
    }
    LoadingResource& loading = *_active;
    loading.inFlight = false;
    const bool success = reply.Ok() && reply.status >= 200 && reply.status < 300;
    if (!success) {
        Logger::Log("url not found: " + loading.url, LogLevel::Log);
        // The tenth failure is final. The nine pauses before it add up to 121.5 s.
        if (loading.attempts >= MaxAttempts) {
            if (_errors != nullptr) {
                _errors->LogAssetLoadingError(loading.def->Name);
            }
            loading.def->State = ResourceState::Failed;
            _active.reset();
            return;
        }
        loading.nextAttemptAt = _loop.RealTimeSinceStartup() + RetryDelay(loading.attempts);
        return;
    }
    // Loaded means that the body has arrived; the handler's routine may still be running.
    loading.def->State = ResourceState::Loaded;
    loading.handled = true;
    if (loading.def->TypeHandler != nullptr) {
        auto text = std::make_shared<platform::TextAsset>(loading.def->Name, reply.body);
        loading.handling = _routines.Start(loading.def->TypeHandler->Handle(loading.def, AssetPtr(text)));
    }
}

} // namespace mirelon::content
