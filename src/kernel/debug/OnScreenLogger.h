#pragma once

#include "platform/core/Log.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {
class ImmediateGui;
}

namespace mirelon::kernel {

// The engine log kept for an on-screen window with a text filter: the full log (the latest
// 2000 entries) and the entries the filter lets through.
class OnScreenLogger : public platform::Component {
public:
    static constexpr std::size_t QueueSize = 2000;

    // Comma-separated pieces; an entry is shown when it contains any piece (case-sensitive; an
    // empty piece matches every entry). Empty shows the whole log.
    void Filter(std::string filter);
    const std::string& Filter() const { return _filter; }
    void HandleLog(std::string_view logString, std::string_view stackTrace, platform::LogType type);
    bool DoFiltersAllow(std::string_view entry) const;
    void FilterOut();

    void SetLoggingActive(bool active);
    const std::deque<std::string>& LogQueue() const { return _logQueue; }
    const std::deque<std::string>& FilteredQueue() const {
        return _filter.empty() ? _logQueue : _filteredQueue;
    }
    // What the window shows: the shown entries, one a line.
    std::string ShownText() const;

    // The window, drawn on every GUI pass while enabled (also while logging is off): the filter
    // field over a scroll view of the shown entries.
    void OnGui(platform::ImmediateGui& gui);
    void DrawWindow(platform::ImmediateGui& gui, int windowId);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V> void Visit(V& v) { v("_loggingActive", _loggingActive); }

private:
    bool _loggingActive = false;
    std::deque<std::string> _logQueue;
    // Only used with a filter; without one the window shows the full log itself, so every entry
    // stands there once.
    std::deque<std::string> _filteredQueue;
    std::string _filter;
    std::vector<std::string> _seperatedFilters;
    platform::Vector2 _scrollPosition;
    platform::Subscription _listening;
    platform::Subscription _drawing;
};

} // namespace mirelon::kernel
