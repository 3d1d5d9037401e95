#pragma once

#include "server/account/SystemLog.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::platform {
class Button;
class ScrollRect;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::server {
class ISystemlogManager;
}

namespace mirelon::ui {

class ListConfig;
template <class Type, class Comp> class ListProvider;

// One row of the event log: when it happened (local time, short date and time) and its message.
class SystemLogEntryViewModel : public ViewModelBehavior {
public:
    // The clock converts to local time; without one the time stays UTC.
    void SetEntry(const server::SystemLogEntry& entry, const server::SystemLogTexts& texts,
                  const kernel::DateUtils* clock);

    platform::TextLabel* _timeText = nullptr;
    platform::TextLabel* _descriptionText = nullptr;

    template <class V> void Visit(V& v) {
        v("_timeText", _timeText);
        v("_descriptionText", _descriptionText);
    }
};

// The player's event log, fetched anew at every opening (the latest 15 entries) and filtered by
// two toggles: task entries and level-up entries; every other entry always shows.
class SystemLogWindow : public BaseWindow {
public:
    static constexpr std::int32_t FetchedEntries = 15;

    SystemLogWindow();
    ~SystemLogWindow() override;

    // Refilters when the toggle's state differs from its flag.
    void OnTaskToggleChanged(bool on);
    void OnLevelToggleChanged(bool on);
    void OnUpPager();
    void OnDownPager();
    void UpdatePagerButtons();

    bool TaskLogsFlag() const { return _taskLogsFlag; }
    bool LevelLogsFlag() const { return _levelLogsFlag; }

    ListConfig* _entriesListConfig = nullptr;
    platform::Toggle* _taskLogsToggle = nullptr;
    platform::Toggle* _levelLogsToggle = nullptr;
    platform::Button* _upPagerButton = nullptr;
    platform::Button* _downPagerButton = nullptr;
    platform::ScrollRect* _scrollRect = nullptr;
    platform::TextLabel* _noEntryPlaceholder = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_entriesListConfig", _entriesListConfig);
        v("_taskLogsToggle", _taskLogsToggle);
        v("_levelLogsToggle", _levelLogsToggle);
        v("_upPagerButton", _upPagerButton);
        v("_downPagerButton", _downPagerButton);
        v("_scrollRect", _scrollRect);
        v("_noEntryPlaceholder", _noEntryPlaceholder);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;

private:
    void Refilter();
    server::SystemLogTexts Texts() const;

    bool _taskLogsFlag = true;
    bool _levelLogsFlag = true;
    server::ISystemlogManager* _systemLog = nullptr;
    std::unique_ptr<ListProvider<server::SystemLogEntry, SystemLogEntryViewModel>> _listProvider;
};

} // namespace mirelon::ui
