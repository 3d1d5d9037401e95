#pragma once

#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/Logger.h"
#include "kernel/services/MessageBus.h"
#include "kernel/startup/RemoteConfig.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/core/Event.h"
#include "platform/device/Clock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/HttpClient.h"
#include "server/commands/BatchManager.h"
#include "server/commands/BatchService.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/UniWebMessageQueue.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingErrorSink.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::testing {

// The one user call a test needs before its commands: the server knows the player afterwards.
class LoginService : public server::BaseService {
public:
    explicit LoginService(server::IRemoteServices& remoting)
        : BaseService(remoting, "user"), loginAction(*this, "loginAction", {.ShowWaitingCursor = true}) {}
    server::CorvaneJsonCall<nlohmann::json> loginAction;
};

// The client's transport against the local server over loopback: a frame loop that polls the
// HTTP client, the queue, the facade, and the bus, game log and error logger in a fake locator.
// The clock is manual so that exchange durations are exact.
class TransportFixture : public ::testing::Test {
protected:
    explicit TransportFixture(int timeoutSeconds = 5, int maxRetries = 2, int maxTimeout = 10)
        : routines(loop), queue(http, routines, clock, kernel::Later<kernel::IMessageBus>(bus),
                                kernel::Later<kernel::ErrorLogger>(errorLogger)) {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::GameLog>(&gameLog);
        locator.Provide<kernel::ErrorLogger>(&errorLogger);
        terminations =
            bus.Subscribe<kernel::TerminateGameMessage>([this](const kernel::TerminateGameMessage& m) {
                terminated.push_back({m.ErrorType(), m.Error()});
            });
        gameLines = gameLog.LoggingMessage().Subscribe(
            [this](const kernel::LogEventArgs& e) { gameLog_.push_back(e); });
        localserver::RegisterGameHandlers(server.Rpc());
        server.Start();
        remote = std::make_unique<server::RemoteServices>(converter, queue, bus,
                                                          kernel::Later<kernel::ErrorLogger>(errorLogger));
        kernel::RemoteConfig config(R"({"remote": {"endpoint": ")" + server.Url() + R"("}, "maxRetries": )" +
                                    std::to_string(maxRetries) + R"(, "timeout": )" +
                                    std::to_string(timeoutSeconds) + R"(, "maxTimeout": )" +
                                    std::to_string(maxTimeout) + "}");
        remote->Configure(config);
        pollHttp = loop.OnUpdate([this](float) { http.Poll(); });
        dispatch = loop.OnUpdate([this](float dt) {
            if (!holdDispatch) {
                remote->TimedUpdate(dt, false);
            }
        });
    }
    ~TransportFixture() override { server.Stop(); }

    // Steps frames (real time passes for the loopback exchange) until done holds; false after the limit.
    bool StepUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            loop.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Logs in as the server's account and waits for the answer, as every run of the client does
    // before its first command.
    void LogIn(const std::string& account = "acc-1") {
        LoginService login(*remote);
        bool loggedIn = false;
        const nlohmann::json infos = {{"client_version", "1"}, {"language", "en"}, {"platform", "linux"},
                                      {"hardware", "pc"},      {"client_os", "x"}, {"client_store", "none"}};
        login.loginAction.Call([&](const nlohmann::json&) { loggedIn = true; }, {}, account, infos);
        EXPECT_TRUE(StepUntil([&] { return loggedIn; })) << "login of " << account;
    }

    // The server's document of the account as it stands now.
    nlohmann::json ServerAccount(const std::string& account = "acc-1") {
        nlohmann::json document;
        server.Rpc().WithState(
            [&](localserver::ServerState& s) { document = s.documents["accounts"][account]; });
        return document;
    }

    // The client's error lines about failed commands, in order.
    std::vector<std::string> FailedCommands() const {
        std::vector<std::string> failures;
        for (const auto& line : gameLog_) {
            if (line.level == kernel::LogLevel::Error && line.message.find("failed") != std::string::npos) {
                failures.push_back(line.message);
            }
        }
        return failures;
    }

    struct Termination {
        kernel::TerminateError type;
        std::optional<kernel::WebErrorInfo> error;
    };

    FakeServiceLocator locator;
    RecordingErrorSink reports;
    kernel::MessageBus bus;
    kernel::GameLog gameLog;
    kernel::ErrorLogger errorLogger{reports};
    platform::FrameLoop loop;
    platform::RoutineHost routines;
    platform::HttpClient http;
    platform::ManualClock clock;
    server::StandardJsonConverter converter;
    server::UniWebMessageQueue queue;
    localserver::LocalServer server;
    std::unique_ptr<server::RemoteServices> remote;
    std::vector<Termination> terminated;
    std::vector<kernel::LogEventArgs> gameLog_;
    bool holdDispatch = false;

private:
    kernel::MessageSubscriptionToken terminations;
    platform::Subscription gameLines;
    platform::Subscription pollHttp;
    platform::Subscription dispatch;
};

// The transport with the client's command batches registered, as the game's commands find them.
class BatchFixture : public TransportFixture {
protected:
    BatchFixture() {
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
    }

    // Lets the lazy batch go out on its timer, as the game's frame loop does; without it a test
    // sends the lazy batch itself.
    void TickBatches() {
        batchTick = loop.OnUpdate([this](float dt) { batches.TimedUpdate(dt, false); });
    }
    // Steps until every batch has been answered and at least one reached the server.
    bool StepUntilBatchesAnswered() {
        return StepUntil([&] {
            return !batches.BatchesPending() && !server.Rpc().Calls("commands", "executeBatch").empty();
        });
    }

    server::BatchService batchService{*remote};
    server::BatchManager batches{bus, &batchService};

private:
    platform::Subscription batchTick;
};

} // namespace mirelon::testing
