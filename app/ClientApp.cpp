#include "ClientApp.h"

#include "ClientOptions.h"
#include "kernel/seams/IApplicationHost.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/KernelServices.h"
#include "kernel/startup/ServiceCatalog.h"
#include "localserver/LocalServer.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/core/Log.h"
#include "platform/device/AppLifecycle.h"
#include "platform/device/DeviceInfo.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/SceneGraph.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "server/ServerServices.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace mirelon::app {
namespace {

bool Shows(LogLevel level, platform::LogType type) {
    switch (type) {
    case platform::LogType::Error:
    case platform::LogType::Assert:
    case platform::LogType::Exception: return true;
    case platform::LogType::Warning: return level != LogLevel::Error;
    case platform::LogType::Log: return level == LogLevel::Info;
    }
    return true;
}

// The log goes to standard output, one line an entry, filtered by level.
platform::Subscription LogToStdout(LogLevel level) {
    return platform::EngineLog::Listen([level](const platform::LogEntry& entry) {
        if (!Shows(level, entry.type)) {
            return;
        }
        if (entry.type == platform::LogType::Log) {
            std::printf("%s\n", entry.text.c_str());
        } else {
            std::printf("[%s] %s\n", platform::LogTypeName(entry.type), entry.text.c_str());
        }
        std::fflush(stdout);
    });
}

// Headless: no back key; quitting ends the frame loop.
class HeadlessHost final : public kernel::IApplicationHost {
public:
    explicit HeadlessHost(platform::AppLifecycle& lifecycle) : _lifecycle(lifecycle) {}
    bool BackKeyReleased() const override { return false; }
    void Quit() override { _lifecycle.RequestQuit(); }

private:
    platform::AppLifecycle& _lifecycle;
};

// There is no browser here: a followed link is logged.
class LoggingUrlOpener final : public kernel::IUrlOpener {
public:
    void OpenURL(const std::string& url) override { platform::EngineLog::Info("[Browser] open " + url); }
};

// A built-in text asset: data/<name>.json.
std::string ReadTextAsset(const std::string& name) {
    const std::string path = std::string(MIRELON_DATA_DIR) + "/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("built-in text asset missing: " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int RunClient(const ClientOptions& options) {
    auto logSink = LogToStdout(options.logLevel);
    try {
        std::filesystem::create_directories(options.dataDir);

        std::unique_ptr<localserver::LocalServer> server;
        std::string endpoint = options.endpoint;
        if (options.local) {
            server = std::make_unique<localserver::LocalServer>();
            localserver::RegisterGameHandlers(server->Rpc());
            server->Start();
            endpoint = server->Url();
            platform::EngineLog::Info("local game server listening on " + endpoint);
        }
        platform::EngineLog::Info("endpoint " + endpoint);

        platform::FrameLoop loop;
        platform::HttpClient http;
        auto pollHttp = loop.OnUpdate([&http](float) { http.Poll(); });
        platform::AppLifecycle lifecycle;
        platform::DataFolder data(options.dataDir);
        platform::KeyValueStore store(data);
        const platform::DeviceInfo device = platform::DeviceInfo::FromSettings({{"data.folder", options.dataDir}});
        HeadlessHost host(lifecycle);
        LoggingUrlOpener urls;

        kernel::ServiceCatalog catalog;
        kernel::AddKernelServices(catalog);
        server::AddServerServices(catalog);

        nlohmann::json deployment;
        deployment["remote"]["endpoint"] = endpoint;

        auto scene = std::make_unique<platform::SceneGraph>(loop);
        kernel::BootstrapEnvironment environment{loop,    *scene, lifecycle, store, data, device, catalog, host, urls,
                                                 ReadTextAsset("config"), ReadTextAsset("configdev"),
                                                 deployment.dump()};
        kernel::Bootstrap& root = scene->CreateObject("Bootstrap").AddComponent<kernel::Bootstrap>(std::move(environment));

        const auto start = std::chrono::steady_clock::now();
        long lastSecond = 0;
        bool reportedReady = false;
        while (loop.GameTime() + 1e-9 < options.seconds && !lifecycle.QuitRequested()) {
            loop.Step(options.frameStep);
            if (!reportedReady && root.Frames().AllInitialized()) {
                reportedReady = true;
                platform::EngineLog::Info("[Startup] all cores initialized after " +
                                          std::to_string(loop.FrameCount()) + " frames");
            }
            const long second = static_cast<long>(std::floor(loop.GameTime() + 1e-9));
            if (second > lastSecond) {
                lastSecond = second;
                platform::EngineLog::Info("game time " + std::to_string(second) + " s, frame " +
                                          std::to_string(loop.FrameCount()));
            }
            if (options.speed > 0) {
                const auto due = start + std::chrono::duration<double>(loop.GameTime() / options.speed);
                std::this_thread::sleep_until(due);
            }
        }
        if (!reportedReady) {
            platform::EngineLog::Warning("[Startup] start-up did not reach AllCoresInitializedMessage");
        }
        scene.reset();
        platform::EngineLog::Info("stopping after " + std::to_string(lastSecond) + " s of game time");
        if (server) {
            server->Stop();
        }
        return 0;
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("client stopped: ") + e.what());
        return 1;
    }
}

} // namespace mirelon::app
