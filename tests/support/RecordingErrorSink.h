/*
 * Collects error reports in call order in a public vector, so a test can check what was passed on.
 */
#pragma once

#include "kernel/services/ErrorLogger.h"
#include "platform/core/Log.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirelon::testing {

// Records the error reports the error logger would send to the server.
struct RecordingErrorSink : kernel::IErrorReportSink {
    struct Report {
        platform::LogType type;
        std::string error;
        std::string stacktrace;
    };
    // The unnamed integer is not stored, so a test cannot check it.
    void ThrowException(platform::LogType type, const std::string& error, const std::string& stacktrace,
                        std::int32_t) override {
        reports.push_back({type, error, stacktrace});
    }
    // The callback is dropped and an empty subscription returned: no report is ever answered here.
    platform::Subscription OnReportAnswered(std::function<void(const std::string&)>) override { return {}; }
    std::vector<Report> reports;
};

} // namespace mirelon::testing
