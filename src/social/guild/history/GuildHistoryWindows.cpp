/*
 * Shows the guild history and the donation history as paged, filterable lists. A common window
 * base turns the selected categories into filters, asks its log for entries and waits for the
 * received message, after which it refills the list from the log. Turning past the last held page
 * requests older entries that are appended. The two concrete windows supply the log service, the
 * categories and the message to listen for, and the waiting state is switched on before each
 * request and off on the reply.
 */
#include "social/guild/history/GuildHistoryWindows.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewTexts.h"
#include "social/guild/IGuildHistory.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/history/GuildHistory.h"
#include "ui/dropdowns/MultiSelectDropdown.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/lists/Pagers.h"

#include <algorithm>

namespace mirelon::social {

void GuildHistoryLogEntry::UpdateComponent(const Entry& entry, const std::string& time) {
    if (_timeText != nullptr) {
        _timeText->SetText(time);
    }
    if (_userNameText != nullptr) {
        // The label's whole object is hidden when an entry has no user name, so a reused row
        // doesn't show an empty or earlier one.
        _userNameText->Owner().SetActive(!entry.Username().empty());
        // Escaped so that markup characters in a user name appear as text and don't style the
        // line.
        _userNameText->SetText(content::EscapeRichText(entry.Username()));
    }
    if (_messageText != nullptr) {
        _messageText->SetText(entry.Message());
    }
    Owner().SetActive(true);
}

void GuildHistoryLogEntry::Reset() {
    // Hides the row without clearing its texts; UpdateComponent overwrites those and shows the row
    // again.
    Owner().SetActive(false);
}

void LogFilter::SetFilter(std::string filter, std::vector<std::string> subFilters) {
    _filter = std::move(filter);
    _subFilters = std::move(subFilters);
    if (_label != nullptr) {
        _label->SetText(content::Loca::Get("log_filter_" + _filter));
    }
}

bool LogFilter::Active() const {
    // A filter without a toggle can't be switched off and counts as active.
    return _toggle == nullptr || _toggle->IsOn();
}

bool HistoryPaging::WantsNextPage(std::size_t held) const {
    // The check of LaterCount also protects the remainder below from a division by zero.
    if (EndReached || Loading || LaterCount < 1) {
        return false;
    }
    const auto n = static_cast<std::int64_t>(held) - FirstCount;
    // Another page is worth asking for only if the previous ones came back full. With a first page
    // of 20 and later ones of 10, 20 or 30 held entries allow a request, while 27 means a short
    // last page and 15 a short first one.
    return n >= 0 && n % LaterCount == 0;
}

// Translates dropdown positions into the types the log knows. A category "member" with the
// sub-filters "joined" and "left" yields "member_joined" and "member_left"; one without
// sub-filters yields its own name. Positions outside the list are skipped, and the result follows
// the order of the selection.
std::vector<std::string> ActiveLogFilters(const std::vector<LogCategory>& categories,
                                          const std::vector<std::int32_t>& selected) {
    std::vector<std::string> filters;
    for (const std::int32_t index : selected) {
        if (index < 0 || static_cast<std::size_t>(index) >= categories.size()) {
            continue;
        }
        const LogCategory& category = categories[static_cast<std::size_t>(index)];
        if (category.SubFilters.empty()) {
            filters.push_back(category.Filter);
        }
        for (const std::string& sub : category.SubFilters) {
            filters.push_back(category.Filter + "_" + sub);
        }
    }
    return filters;
}

GuildLogWindow::GuildLogWindow() = default;
// Defined here, where the included list headers make the type behind _provider complete, as its
// destruction requires.
GuildLogWindow::~GuildLogWindow() = default;

void GuildLogWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    PublishOperation("UpdateLog", [this](const ui::BinderParameters&) { UpdateLog(); });
    PublishOperation("OnClose", [this](const ui::BinderParameters&) { OnClose(); });
}

std::int64_t GuildLogWindow::Now() const {
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    // Without a clock the time is 0, and the request is sent with that.
    return clock != nullptr ? kernel::EpochTime::NOW(*clock).ToLong() : 0;
}

void GuildLogWindow::BuildFilters() {
    // Filled before the dropdown is checked. The options below follow the same order, which lets
    // UpdateLog use a selected position directly as an index into this list.
    _categories = Categories();
    if (_categoryDropdown == nullptr) {
        return;
    }
    std::vector<ui::MultiSelectDropdown::OptionData> options;
    for (const Category& category : _categories) {
        options.emplace_back(content::Loca::Get("log_filter_" + category.Filter));
    }
    _categoryDropdown->Options(std::move(options));
    _categoriesChanged = _categoryDropdown->OnValuesChanged().Subscribe(
        [this](const std::vector<std::int32_t>&) { UpdateLog(); });
}

// Runs at each opening: filters and list provider are built only the first time, while
// subscriptions, paging state and entries are renewed on every call. Without a log service nothing
// is set up, and a later call can try again.
void GuildLogWindow::Init() {
    GuildBaseWindow::Init();
    ILog* log = Log();
    if (log == nullptr) {
        platform::EngineLog::Warning("[Guild] history window without its history service");
        return;
    }
    if (!_setUp) {
        _setUp = true;
        _activeFilters.clear();
        BuildFilters();
        if (_listConfig != nullptr) {
            _provider =
                std::make_unique<ui::PagedListProvider<Entry, GuildHistoryLogEntry>>(*_listConfig, false);
            const auto* clock =
                _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
            // The delegate captures the clock as a raw pointer, so the clock must live as long as
            // the provider. A null clock is passed on to LocalTimeText.
            _provider->UpdateDelegate = [clock](GuildHistoryLogEntry& line, const Entry& entry,
                                                std::int32_t) {
                line.UpdateComponent(entry, LocalTimeText(entry.Time(), clock));
            };
            _provider->ResetDelegate = [](GuildHistoryLogEntry& line, std::int32_t) { line.Reset(); };
            if (_listConfig->Pager != nullptr) {
                // Past the last page held is where the next page is asked for.
                _listConfig->Pager->NextPageEnabled = true;
            }
        }
    }
    // Comes before the request at the end, so that even a reply that arrives at once finds its
    // listener.
    SubscribeReceived();
    if (_provider) {
        // Renewed on each opening because DeInit drops it, whereas the provider itself is kept.
        _nextPage = _provider->SubscribeNextPage([this] { OnNextPage(); });
    }
    _paging.EndReached = false;
    _paging.Loading = false;
    // Clearing the log and then updating the provider removes the lines of the previous opening
    // before the new request goes out.
    log->ClearLog();
    UpdateProvider();
    UpdateLog();
}

void GuildLogWindow::DeInit() {
    _nextPage = platform::Subscription();
    GuildBaseWindow::DeInit();
}

void GuildLogWindow::ShowWaiting(bool waiting) {
    if (_waitingIndicator != nullptr) {
        _waitingIndicator->SetActive(waiting);
    }
    // List and pager are the reverse of the waiting indicator, so old lines can't be paged through
    // during a request.
    if (_listConfig != nullptr) {
        _listConfig->Owner().SetActive(!waiting);
    }
    if (_pager != nullptr) {
        _pager->SetActive(!waiting);
    }
}

void GuildLogWindow::UpdateLog() {
    ILog* log = Log();
    if (log == nullptr) {
        return;
    }
    _activeFilters = _categoryDropdown != nullptr ? ActiveLogFilters(_categories, _categoryDropdown->Values())
                                                  : ActiveLogFilters(_categories, {});
    std::string chosen;
    for (const std::string& filter : _activeFilters) {
        chosen += (chosen.empty() ? "" : ", ") + filter;
    }
    platform::EngineLog::Info("[Guild] " + WindowType() + " shows " +
                              (chosen.empty() ? std::string("no category") : chosen));
    ShowWaiting(true);
    // Starts from the present and asks for a full refresh, so the reply replaces the held entries
    // and doesn't mix them with those of an earlier selection.
    log->GetLog(_activeFilters, Now(), _paging.FirstCount, true);
}

// Returns copies of the held entries whose type is among the active filters. The comparison is
// exact, so "member" alone doesn't let "member_joined" through, and with no active filter the
// result is empty.
std::vector<Entry> GuildLogWindow::Shown() const {
    std::vector<Entry> shown;
    if (const ILog* log = Log()) {
        for (const Entry& entry : log->Entries()) {
            if (std::find(_activeFilters.begin(), _activeFilters.end(), entry.Type()) !=
                _activeFilters.end()) {
                shown.push_back(entry);
            }
        }
    }
    return shown;
}

void GuildLogWindow::UpdateProvider() {
    if (_provider) {
        // A further page being loaded sets the flag whatever KeepsPage says, so the reader isn't
        // taken away from the current place when entries are appended.
        _provider->UpdateData(Shown(), KeepsPage() || _paging.Loading);
    }
}

void GuildLogWindow::OnReceived(std::int32_t count) {
    // Only an empty reply marks the end here; a short page is recognised by WantsNextPage from the
    // number of held entries.
    _paging.EndReached = count < 1;
    UpdateProvider();
    ShowWaiting(false);
    // Cleared after UpdateProvider, which still needs it to tell an appended page from a refresh.
    _paging.Loading = false;
    platform::EngineLog::Info(
        "[Guild] " + WindowType() + ": " + std::to_string(Shown().size()) + " lines" +
        (Shown().empty() ? std::string() : ", the newest: " + Shown().front().Message()));
}

void GuildLogWindow::OnNextPage() {
    ILog* log = Log();
    // The number of all held entries counts, not of the shown ones, because the log requests its
    // pages without regard to what the window displays.
    if (log == nullptr || !_paging.WantsNextPage(log->Entries().size())) {
        return;
    }
    ShowWaiting(true);
    // Set before the request, so that a reply during the call is already treated as a further
    // page. It also blocks a second request until this one is answered.
    _paging.Loading = true;
    const auto& held = log->Entries();
    // The last held entry is the oldest, so its time is where the next page begins. If there is
    // none or it has no time, the present is used.
    const std::int64_t from = !held.empty() && held.back().Time() ? held.back().Time()->ToLong() : Now();
    log->GetLog(_activeFilters, from, _paging.LaterCount, false);
}

void GuildLogWindow::OnClose() {
    OnCloseClicked();
    if (auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr) {
        guilds->ShowOverviewWindow();
    }
}

void GuildHistoryWindow::RegisterServices() {
    GuildLogWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        // Stays null if the service isn't found; Log then returns null, and Init warns and stops.
        _history = _serviceLocator->GetService<IGuildHistory>();
    }
}

ILog* GuildHistoryWindow::Log() const {
    return _history;
}

std::vector<GuildLogWindow::Category> GuildHistoryWindow::Categories() const {
    std::vector<Category> categories;
    if (_history != nullptr) {
        for (const IEntryDataProvider* provider : _history->Providers()) {
            // The order of registration becomes the order of the dropdown, and the provider's
            // sub-types become the sub-filters.
            categories.push_back({provider->Category(), provider->SubTypes()});
        }
    }
    return categories;
}

void GuildHistoryWindow::SubscribeReceived() {
    if (_bus != nullptr) {
        // Handed to the base for cleanup, which is why Init calls this on every opening and not
        // only during the first set-up.
        AddSubscribtionForCleanup(_bus->Subscribe<GuildHistoryReceivedMessage>(
            [this](const GuildHistoryReceivedMessage& message) { OnReceived(message.Count()); }));
    }
}

void GuildDonationHistoryWindow::RegisterServices() {
    GuildLogWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _history = _serviceLocator->GetService<IGuildDonationHistory>();
    }
}

ILog* GuildDonationHistoryWindow::Log() const {
    return _history;
}

std::vector<GuildLogWindow::Category> GuildDonationHistoryWindow::Categories() const {
    std::vector<Category> categories;
    for (const std::string& category : DonationLogCategories()) {
        // No sub-filters, so ActiveLogFilters uses the plain category name, such as "donated", as
        // the filter.
        categories.push_back({category, {}});
    }
    return categories;
}

void GuildDonationHistoryWindow::SubscribeReceived() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildDonationHistoryReceivedMessage>(
            [this](const GuildDonationHistoryReceivedMessage& message) { OnReceived(message.Count()); }));
    }
}

bool GuildDonationHistoryWindow::KeepsPage() const {
    // Leaves the decision to the loading state alone: a new choice of filters doesn't ask to keep
    // the page, a further page does.
    return false;
}

// Makes the concrete windows and row components known by name. The common base GuildLogWindow has
// no entry, and a further window built on it would need its own line.
void RegisterGuildHistoryViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildHistoryWindow>(registry, "GuildHistoryWindow");
    platform::RegisterComponent<GuildDonationHistoryWindow>(registry, "GuildDonationHistoryWindow");
    platform::RegisterComponent<GuildHistoryLogEntry>(registry, "GuildHistoryLogEntry");
    platform::RegisterComponent<LogFilter>(registry, "LogFilter");
}

} // namespace mirelon::social
