/*
 * Collects engine log lines into a bounded queue and draws them in a window with a filter field.
 * While enabled and logging, a subscription feeds HandleLog, which also copies matching entries
 * into a second queue when a filter is set. Each GUI pass hands the field's text back to Filter,
 * which rebuilds that second queue only on a change. Drawing and listening are separate
 * subscriptions, so the window can show old entries while logging is off.
 */
#include "kernel/debug/OnScreenLogger.h"

#include "platform/gui/ImmediateGui.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::kernel {

void OnScreenLogger::OnStart() {
    platform::EngineLog::Info(std::string("OnScreenLogging active: ") + (_loggingActive ? "True" : "False"));
}

void OnScreenLogger::OnEnable() {
    if (!_drawing.Active()) {
        _drawing = Owner().Graph().Extension<platform::ImmediateGui>().AddDrawer(
            [this](platform::ImmediateGui& gui) { OnGui(gui); });
    }
    if (_loggingActive) {
        _listening = platform::EngineLog::Listen(
            [this](const platform::LogEntry& entry) { HandleLog(entry.text, entry.stackTrace, entry.type); });
    }
}

void OnScreenLogger::OnDisable() {
    _listening.Dispose();
    _drawing.Dispose();
}

// On a disabled component only the flag changes; OnEnable starts the listening later.
void OnScreenLogger::SetLoggingActive(bool active) {
    _loggingActive = active;
    _listening.Dispose();
    if (active && IsActiveAndEnabled()) {
        _listening = platform::EngineLog::Listen(
            [this](const platform::LogEntry& entry) { HandleLog(entry.text, entry.stackTrace, entry.type); });
    }
}

void OnScreenLogger::HandleLog(std::string_view logString, std::string_view stackTrace,
                               platform::LogType type) {
    std::string entry = "[" + std::string(platform::LogTypeName(type)) + "] : " + std::string(logString);
    if (type == platform::LogType::Exception) {
        entry += "\n" + std::string(stackTrace);
    }
    // The copy has to come before the move below, which leaves entry without its text. The type
    // prefix is part of the entry, so a filter can match on it as well.
    if (!_filter.empty() && DoFiltersAllow(entry)) {
        _filteredQueue.push_back(entry);
    }
    _logQueue.push_back(std::move(entry));
    while (_logQueue.size() > QueueSize) {
        _logQueue.pop_front();
    }
    // The shown list is bounded like the full log.
    while (_filteredQueue.size() > QueueSize) {
        _filteredQueue.pop_front();
    }
}

void OnScreenLogger::Filter(std::string filter) {
    // The window calls this on every pass; without the early return each pass would split the text
    // and search up to 2000 entries again.
    if (filter == _filter) {
        return;
    }
    _filter = std::move(filter);
    _seperatedFilters.clear();
    std::size_t start = 0;
    // Splits at commas and keeps empty pieces: "ab,c" gives "ab" and "c", while "ab," gives "ab"
    // and an empty piece that lets every entry through.
    while (true) {
        const std::size_t comma = _filter.find(',', start);
        _seperatedFilters.push_back(
            _filter.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    FilterOut();
}

bool OnScreenLogger::DoFiltersAllow(std::string_view entry) const {
    if (_filter.empty()) {
        return true;
    }
    return std::any_of(_seperatedFilters.begin(), _seperatedFilters.end(), [entry](const std::string& piece) {
        return entry.find(piece) != std::string_view::npos;
    });
}

void OnScreenLogger::FilterOut() {
    _filteredQueue.clear();
    if (_filter.empty()) {
        return;
    }
    for (const std::string& entry : _logQueue) {
        if (DoFiltersAllow(entry)) {
            _filteredQueue.push_back(entry);
        }
    }
}

std::string OnScreenLogger::ShownText() const {
    std::string text;
    for (const std::string& entry : FilteredQueue()) {
        // Entries start with "[" and are never empty, so an empty text means this is the first
        // one.
        if (!text.empty()) {
            text += "\n";
        }
        text += entry;
    }
    return text;
}

void OnScreenLogger::OnGui(platform::ImmediateGui& gui) {
    const platform::Vector2 screen = gui.ScreenSize();
    gui.Window(0, {0.0f, 0.0f, screen.x - 400.0f, screen.y}, "On Screen Logger", [&] { DrawWindow(gui, 0); });
}

void OnScreenLogger::DrawWindow(platform::ImmediateGui& gui, int /*windowId*/) {
    const platform::Vector2 screen = gui.ScreenSize();
    // Runs before ShownText, so the list drawn below already follows what was typed in this pass.
    Filter(gui.TextField({10.0f, 20.0f, screen.x - 420.0f, 25.0f}, _filter, 25));
    _scrollPosition =
        gui.BeginScrollView({10.0f, 45.0f, screen.x - 420.0f, screen.y - 55.0f}, _scrollPosition,
                            {0.0f, 0.0f, screen.x - 436.0f, 50000.0f}, false, true);
    gui.Label({0.0f, 45.0f, screen.x - 436.0f, 50000.0f}, ShownText());
    gui.EndScrollView();
}

} // namespace mirelon::kernel
