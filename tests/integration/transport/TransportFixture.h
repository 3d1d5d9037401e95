/*
 * Joins the client transport and a local server in one process and lets a test advance them frame
 * by frame. The constructor fills the locator, subscribes the recorders, starts the server and
 * configures the remote services with the server's URL. Each loop step polls HTTP and, unless
 * dispatch is held, lets the remote services deliver replies. Terminations and log lines collect
 * in vectors that the tests read afterwards.
 */
#pragma once

#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/Logger.h"
#include "kernel/services/MessageBus.h"
#include "kernel/startup/RemoteConfig.h"
#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/device/Clock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/HttpClient.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/UniWebMessageQueue.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingErrorSink.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::testing {

// The client's transport against the local server over loopback: a frame loop that polls the
// HTTP client, the queue, the facade, and the bus, game log and error logger in a fake locator.
// The clock is manual so that exchange durations are exact.
class TransportFixture : public ::testing::Test {
protected:
    // With maxRetries at 2 a failing request goes out three times: the first attempt and two
    // resends.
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
        // Registered before Start, so the first request already finds its handlers.
        localserver::RegisterGameHandlers(server.Rpc());
        server.Start();
        remote = std::make_unique<server::RemoteServices>(converter, queue, bus,
                                                          kernel::Later<kernel::ErrorLogger>(errorLogger));
        // The pieces join into one JSON object. The defaults give maxRetries 2, timeout 5 and
        // maxTimeout 10 next to the endpoint, which comes from the running server.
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
    // The body runs before any member is destroyed, so the server has stopped while the queue and
    // the bus still exist.
    ~TransportFixture() override { server.Stop(); }

    // Steps frames (real time passes for the loopback exchange) until done holds; false after the limit.
    bool StepUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // Real time bounds the wait, since stepping frames does not move the manual clock. The
        // condition is tested before the deadline, so one that already holds returns true without
        // a frame.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            // The loop is told 16 ms per frame while the pause is about 1 ms, so loop time can run
            // ahead of real time.
            loop.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    struct Termination {
        kernel::TerminateError type;
        std::optional<kernel::WebErrorInfo> error;
    };

    // The order of declaration matters: routines is built from loop, and queue from http,
    // routines, clock, bus and errorLogger, so those must stand above them. Destruction runs the
    // other way round.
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
    // What gameLog published, in order; only the trailing underscore tells the two names apart.
    std::vector<kernel::LogEventArgs> gameLog_;
    // While true, HTTP is still polled but replies stay undelivered, so a test can let several
    // finish first.
    bool holdDispatch = false;

private:
    // Declared last and so destroyed first, before the objects that their callbacks use.
    kernel::MessageSubscriptionToken terminations;
    platform::Subscription gameLines;
    platform::Subscription pollHttp;
    platform::Subscription dispatch;
};

} // namespace mirelon::testing
