#include "ClientApp.h"

#include "ClientOptions.h"
#include "localserver/LocalServer.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/HttpClient.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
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

        const auto start = std::chrono::steady_clock::now();
        long lastSecond = 0;
        while (loop.GameTime() + 1e-9 < options.seconds) {
            loop.Step(options.frameStep);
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
