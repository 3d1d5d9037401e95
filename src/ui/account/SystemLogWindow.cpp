/*
 * Shows the event log as a filtered list with two toggles and two pager buttons. OnAwake connects
 * the controls once, while Init resets the filter, subscribes to the received message and then
 * requests the entries. The request itself draws nothing: rows are built in Refilter, which runs
 * when that message arrives or a toggle changes. Refilter reads the entries from the log service
 * each time, so the window keeps only the two flags and the list provider.
 */
#include "ui/account/SystemLogWindow.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/SystemLogManager.h"
#include "server/account/SystemLogMessages.h"
#include "ui/account/AccountSeams.h"
#include "ui/account/AccountTexts.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"

#include <algorithm>

namespace mirelon::ui {

void SystemLogEntryViewModel::SetEntry(const server::SystemLogEntry& entry,
                                       const server::SystemLogTexts& texts, const kernel::DateUtils* clock) {
    const kernel::UtcTime utc = kernel::DateUtils::FromUnixTime(entry.EntryTime.ToLong());
    // Stays zero without a clock, which leaves the UTC time unchanged.
    kernel::TimeSpan offset{0};
    if (clock != nullptr) {
        // Local wall time minus UTC, read from the same phone clock.
        offset = clock->DateTimeLocalNow(kernel::TimeSpan{0}).time_since_epoch() -
                 clock->DateTimeUtcNow(kernel::TimeSpan{0}).time_since_epoch();
    }
    if (_timeText != nullptr) {
        // The offset is added to the UTC value before formatting: with an offset of two hours, an
        // entry from 10:00 UTC is shown as 12:00.
        _timeText->SetText(
            kernel::DateUtils::FormatDate(kernel::LocalTime{utc.time_since_epoch() + offset}, "g"));
    }
    if (_descriptionText != nullptr) {
        // The text is set even when the entry has no data, so that a message from an earlier entry
        // cannot remain on the row.
        _descriptionText->SetText(entry.Data != nullptr ? entry.Data->GetMessage(texts) : std::string());
    }
}

// Constructor and destructor are defined here because the header only forward declares
// ListProvider, and the unique_ptr member needs the complete type to delete it.
SystemLogWindow::SystemLogWindow() = default;
SystemLogWindow::~SystemLogWindow() = default;

void SystemLogWindow::OnAwake() {
    BaseWindow::OnAwake();
    // The listeners are added here and not in Init, which runs at every opening and would add them
    // again each time.
    if (_taskLogsToggle != nullptr) {
        _taskLogsToggle->OnValueChanged().AddListener([this](bool on) { OnTaskToggleChanged(on); });
    }
    if (_levelLogsToggle != nullptr) {
        _levelLogsToggle->OnValueChanged().AddListener([this](bool on) { OnLevelToggleChanged(on); });
    }
    if (_scrollRect != nullptr) {
        _scrollRect->OnValueChanged().AddListener([this](platform::Vector2) { UpdatePagerButtons(); });
    }
    if (_upPagerButton != nullptr) {
        _upPagerButton->OnClick().AddListener([this] { OnUpPager(); });
    }
    if (_downPagerButton != nullptr) {
        _downPagerButton->OnClick().AddListener([this] { OnDownPager(); });
    }
}

void SystemLogWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _systemLog = _serviceLocator->GetService<server::ISystemlogManager>();
    }
}

void SystemLogWindow::Init() {
    BaseWindow::Init();
    // The flags are set before the toggles. If SetIsOn raises the change event, the handler then
    // finds its flag already equal and does not refilter.
    _taskLogsFlag = true;
    _levelLogsFlag = true;
    if (_taskLogsToggle != nullptr) {
        _taskLogsToggle->SetIsOn(true);
    }
    if (_levelLogsToggle != nullptr) {
        _levelLogsToggle->SetIsOn(true);
    }
    if (_bus != nullptr) {
        // Subscribed before the request below, so that its answer cannot arrive unheard. The token
        // is handed over for cleanup, which keeps repeated openings from piling up subscriptions.
        AddSubscribtionForCleanup(
            _bus->Subscribe<server::SystemLogReceivedMessage>([this](const auto&) { Refilter(); }));
    }
    if (_systemLog == nullptr) {
        platform::EngineLog::Warning("SystemLogWindow: no event log service");
        return;
    }
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    const std::int64_t now = clock != nullptr ? kernel::EpochTime::NOW(*clock).ToLong() : 0;
    // The clear has to come before the request; in the other order it could discard what the
    // request brings in.
    _systemLog->ClearSystemlog();
    _systemLog->GetSystemlog(now, FetchedEntries);
}

void SystemLogWindow::OnTaskToggleChanged(bool on) {
    if (on != _taskLogsFlag) {
        _taskLogsFlag = on;
        Refilter();
    }
}

void SystemLogWindow::OnLevelToggleChanged(bool on) {
    if (on != _levelLogsFlag) {
        _levelLogsFlag = on;
        Refilter();
    }
}

// Leaves Loca for the caller to set, because the wrapper it points to must live in the caller's
// scope.
server::SystemLogTexts SystemLogWindow::Texts() const {
    server::SystemLogTexts texts;
    const auto* tasks = _serviceLocator != nullptr ? _serviceLocator->GetService<ITaskManager>() : nullptr;
    // Captures the service pointer by value and asks for the templates on each call. Without a
    // task service no id counts as a task template.
    texts.IsTaskTemplate = [tasks](const kernel::MongoId& id) {
        if (tasks == nullptr) {
            return false;
        }
        const std::vector<TaskTemplateInfo> templates = tasks->TaskTemplates();
        return std::any_of(templates.begin(), templates.end(),
                           [&](const TaskTemplateInfo& t) { return t.Id == id.ToString(); });
    };
    return texts;
}

void SystemLogWindow::Refilter() {
    if (_entriesListConfig == nullptr || _systemLog == nullptr) {
        return;
    }
    // Created on first use, once the list config is known to be set, and then reused by later
    // refilters.
    if (!_listProvider) {
        _listProvider = std::make_unique<ListProvider<server::SystemLogEntry, SystemLogEntryViewModel>>(
            *_entriesListConfig);
    }
    std::vector<server::SystemLogEntry> passing;
    for (const server::SystemLogEntry& entry : _systemLog->Entries()) {
        // An entry is dropped only when its own type is switched off: with the task toggle off,
        // "task" entries go, while "level_up" and other types stay.
        if ((entry.EntryType == "task" && !_taskLogsFlag) ||
            (entry.EntryType == "level_up" && !_levelLogsFlag)) {
            continue;
        }
        passing.push_back(entry);
    }
    const auto* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    if (passing.empty()) {
        // The list keeps its previous rows under the placeholder.
        if (_noEntryPlaceholder != nullptr) {
            _noEntryPlaceholder->Owner().SetActive(true);
            _noEntryPlaceholder->SetText(loca != nullptr ? loca->Get("no_system_log_entries")
                                                         : std::string("no_system_log_entries"));
        }
        return;
    }
    if (_noEntryPlaceholder != nullptr) {
        _noEntryPlaceholder->Owner().SetActive(false);
    }
    // texts keeps a pointer to this local, so it must outlive each GetMessage call below,
    // including the one in the log line.
    const EscapingLoca escaping(loca);
    server::SystemLogTexts texts = Texts();
    texts.Loca = &escaping;
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    // The delegate captures locals by reference and is therefore reset right after UpdateData; a
    // call after this method returns would reach dead objects.
    _listProvider->UpdateDelegate = [&](SystemLogEntryViewModel& row, const server::SystemLogEntry& entry) {
        row.SetEntry(entry, texts, clock);
    };
    _listProvider->UpdateData(passing);
    _listProvider->UpdateDelegate = nullptr;
    platform::EngineLog::Info("[SystemLog] " + std::to_string(passing.size()) + " entries, the newest: " +
                              (passing.front().Data != nullptr ? passing.front().Data->GetMessage(texts)
                                                               : passing.front().EntryType));
    // New rows can change the content height, and with it whether paging is needed.
    UpdatePagerButtons();
}

void SystemLogWindow::UpdatePagerButtons() {
    if (_scrollRect == nullptr || _upPagerButton == nullptr || _downPagerButton == nullptr) {
        return;
    }
    const auto* view = _scrollRect->Owner().GetComponent<platform::RectTransform>();
    const platform::RectTransform* content = _scrollRect->Content();
    // A missing rectangle counts as fitting, which hides both buttons. A view 400 high with
    // content 900 high does not fit, so they show.
    const bool fits =
        view == nullptr || content == nullptr || view->GetRect().height >= content->GetRect().height;
    _upPagerButton->Owner().SetActive(!fits);
    _downPagerButton->Owner().SetActive(!fits);
    const float position = _scrollRect->VerticalNormalizedPosition();
    // The position grows towards the top. The margins let a button go inactive slightly before the
    // exact end: at 0.97 up is disabled and down still works.
    _downPagerButton->SetInteractable(position > 0.05f);
    _upPagerButton->SetInteractable(position < 0.95f);
}

void SystemLogWindow::OnUpPager() {
    if (_scrollRect != nullptr) {
        // A small step in position, followed by a velocity that carries the scroll on; OnDownPager
        // reverses both signs.
        _scrollRect->SetVerticalNormalizedPosition(_scrollRect->VerticalNormalizedPosition() + 0.01f);
        _scrollRect->SetVelocity({0.0f, -1000.0f});
    }
}

void SystemLogWindow::OnDownPager() {
    if (_scrollRect != nullptr) {
        _scrollRect->SetVerticalNormalizedPosition(_scrollRect->VerticalNormalizedPosition() - 0.01f);
        _scrollRect->SetVelocity({0.0f, 1000.0f});
    }
}

} // namespace mirelon::ui
