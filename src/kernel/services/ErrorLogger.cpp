/*
 * Sends a limited number of error reports to the server and shows a popup for errors. LogError
 * counts errors and warnings separately and passes those within the limits to Send, which masks
 * both texts with Scrub before they reach the sink. The sink's answer returns through the
 * subscription taken in the constructor, and its hash goes to the popup registered at that moment.
 */
#include "kernel/services/ErrorLogger.h"

#include "kernel/services/ErrorPopup.h"

#include <algorithm>
#include <cctype>

namespace mirelon::kernel {
namespace {

constexpr std::size_t MinSecretLength = 6;
// Session ids and hashed device identities are long hexadecimal runs; object ids (24) stay.
constexpr std::size_t MinHexRun = 32;

// Works on maximal runs of hex digits: a run of 40 becomes one "***", while a run of 24 is copied
// unchanged.
std::string ScrubHexRuns(std::string text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        // The cast is needed because std::isxdigit has undefined behaviour for a negative char,
        // such as a byte of UTF-8 text.
        while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j]))) {
            ++j;
        }
        if (j - i >= MinHexRun) {
            out += "***";
            i = j;
        } else if (j > i) {
            out.append(text, i, j - i);
            i = j;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

ErrorLogger::ErrorLogger(IErrorReportSink& service) : _service(&service) {
    _answered = _service->OnReportAnswered([this](const std::string& hash) { LogError_OnComplete(hash); });
}

void ErrorLogger::LogError(platform::LogType type, const std::string& log, const std::string& stacktrace) {
    switch (type) {
    case platform::LogType::Error:
    case platform::LogType::Exception:
        _loggedErrors += 1;
        // The popup appears for errors beyond the reporting limit too; only Send is held back by
        // the counter.
        PublishErrorPopup(_sender, _developmentBuild ? stacktrace.substr(0, 250) : std::string(),
                          ReportedErrorDescription);
        if (_loggedErrors <= MaxReportedErrors) {
            Send(type, log, stacktrace, _loggedErrors);
        }
        break;
    case platform::LogType::Warning:
        _loggedWarnings += 1;
        if (_loggedWarnings <= MaxReportedWarnings) {
            Send(platform::LogType::Warning, log, stacktrace, _loggedWarnings);
        }
        break;
    case platform::LogType::Assert:
    case platform::LogType::Log:
        break;
    }
}

void ErrorLogger::ResetErrorCount() {
    _loggedErrors = 0;
    _loggedWarnings = 0;
}

void ErrorLogger::LogAssetLoadingError(const std::string& resourceName) {
    // The resource name travels in the stacktrace argument, the log text being fixed.
    Send(platform::LogType::Log, "failed to load asset: ", resourceName, 0);
}

ErrorLogger::~ErrorLogger() {
    if (_notification != nullptr) {
        _notification->ReporterGone();
    }
}

void ErrorLogger::LogError_OnComplete(const std::string& hash) {
    // The first non-empty hash uses up the receiver, so a later answer cannot add a second hash to
    // the same popup.
    if (!hash.empty() && _notification != nullptr) {
        _notification->AddErrorHash(hash);
        _notification = nullptr;
    }
}

void ErrorLogger::AddSecret(std::string secret) {
    if (secret.size() >= MinSecretLength &&
        std::find(_secrets.begin(), _secrets.end(), secret) == _secrets.end()) {
        _secrets.push_back(std::move(secret));
    }
}

std::string ErrorLogger::Scrub(std::string text) const {
    for (const std::string& secret : _secrets) {
        // The search resumes behind the three asterisks, so a mask is not scanned again.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
            text.replace(at, secret.size(), "***");
        }
    }
    // Hex runs come last: masking them first could break up a secret that contains one, and its
    // exact text would no longer be found.
    return ScrubHexRuns(std::move(text));
}

void ErrorLogger::Send(platform::LogType type, const std::string& log, const std::string& stacktrace,
                       std::int32_t logCount) {
    try {
        _service->ThrowException(type, Scrub(log), Scrub(stacktrace), logCount);
    } catch (const std::exception&) {
        // A report that cannot be queued is dropped; reporting must never fail the game.
    }
}

} // namespace mirelon::kernel
