/*
 * Listens to the engine log from construction on and appends a copy of each entry to a public
 * list, which the queries scan afresh on every call.
 */
#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mirelon::testing {

// Records every engine log entry while alive.
class LogCapture {
public:
    LogCapture()
        : _sub(platform::EngineLog::Listen([this](const platform::LogEntry& e) { entries.push_back(e); })) {}

    // Case-sensitive and matched within one entry at a time; an empty fragment matches as soon as
    // anything was logged.
    bool Contains(const std::string& fragment) const {
        return std::any_of(entries.begin(), entries.end(), [&](const platform::LogEntry& e) {
            return e.text.find(fragment) != std::string::npos;
        });
    }
    // Every entry's text, one a line, for failure messages.
    std::string Text() const {
        std::string text;
        for (const platform::LogEntry& e : entries) {
            text += e.text + "\n";
        }
        return text;
    }
    std::size_t Count(platform::LogType type) const {
        return static_cast<std::size_t>(std::count_if(
            entries.begin(), entries.end(), [&](const platform::LogEntry& e) { return e.type == type; }));
    }

    std::vector<platform::LogEntry> entries;

private:
    // Declared after `entries` so it is destroyed first: the listener appends to that vector.
    platform::Subscription _sub;
};

} // namespace mirelon::testing
