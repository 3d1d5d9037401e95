#pragma once

#include "platform/core/Subscription.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/history/GuildLogRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::ui {
class MultiSelectDropdown;
class PagedListConfig;
template <class Type, class Comp> class PagedListProvider;
} // namespace mirelon::ui

namespace mirelon::social {

class ILog;
class IGuildHistory;

// One line of a history: local time, the member's name (donation history only) and the text.
class GuildHistoryLogEntry : public ui::ViewModelBehavior {
public:
    void UpdateComponent(const Entry& entry, const std::string& time);
    void Reset();

    platform::TextLabel* _timeText = nullptr;
    platform::TextLabel* _userNameText = nullptr;
    platform::TextLabel* _messageText = nullptr;

    template <class V> void Visit(V& v) {
        v("_timeText", _timeText);
        v("_userNameText", _userNameText);
        v("_messageText", _messageText);
    }
};

// A toggle that selects one category of a history window.
class LogFilter : public ui::ViewModelBehavior {
public:
    void SetFilter(std::string filter, std::vector<std::string> subFilters);
    const std::string& Filter() const { return _filter; }
    const std::vector<std::string>& SubFilters() const { return _subFilters; }
    bool Active() const;

    platform::Toggle* _toggle = nullptr;
    platform::TextLabel* _label = nullptr;

    template <class V> void Visit(V& v) {
        v("_toggle", _toggle);
        v("_label", _label);
    }

private:
    std::string _filter;
    std::vector<std::string> _subFilters;
};

// The paging of a history window: the next page is asked for only while every earlier answer came
// back full and no page is on its way.
struct HistoryPaging {
    std::int32_t FirstCount = 15;
    std::int32_t LaterCount = 14;
    bool EndReached = false;
    bool Loading = false;

    bool WantsNextPage(std::size_t held) const;
};

// One option of a history window's category drop-down: the category and its sub types.
struct LogCategory {
    std::string Filter;
    std::vector<std::string> SubFilters;
};
// The record types the chosen options ask for, in the options' order: each sub type as
// "<category>_<sub type>", or the category alone when it has none; an index without an option
// is passed over.
std::vector<std::string> ActiveLogFilters(const std::vector<LogCategory>& categories,
                                          const std::vector<std::int32_t>& selected);

// What both history windows share: the category filters, the paged list, the waiting indicator
// and the paging. The categories and the log differ.
class GuildLogWindow : public GuildBaseWindow {
public:
    GuildLogWindow();
    ~GuildLogWindow() override;

    void UpdateLog();
    void UpdateProvider();
    void OnNextPage();
    // The close control: back to the guild overview.
    void OnClose();
    const HistoryPaging& Paging() const { return _paging; }
    // The entries the list shows, in held order.
    std::vector<Entry> Shown() const;

    ui::PagedListConfig* _listConfig = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    // The categories to show, several at once; a change reloads the log.
    ui::MultiSelectDropdown* _categoryDropdown = nullptr;
    // Held for the scene; the drop-down lists the categories.
    platform::SceneObject* _filterTemplate = nullptr;
    platform::SceneObject* _pager = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_listConfig", _listConfig);
        v("_waitingIndicator", _waitingIndicator);
        v("_categoryDropdown", _categoryDropdown);
        v("_filterTemplate", _filterTemplate);
        v("_pager", _pager);
    }

protected:
    using Category = LogCategory;

    void OnAwake() override;
    void Init() override;
    void DeInit() override;

    virtual ILog* Log() const = 0;
    virtual std::vector<Category> Categories() const = 0;
    virtual void SubscribeReceived() = 0;
    // The general window keeps the page on every update, the donation window only while paging.
    virtual bool KeepsPage() const = 0;
    void OnReceived(std::int32_t count);

private:
    void BuildFilters();
    void ShowWaiting(bool waiting);
    std::int64_t Now() const;

    bool _setUp = false;
    std::vector<Category> _categories;
    std::vector<std::string> _activeFilters;
    platform::Subscription _categoriesChanged;
    HistoryPaging _paging;
    std::unique_ptr<ui::PagedListProvider<Entry, GuildHistoryLogEntry>> _provider;
    platform::Subscription _nextPage;
};

class GuildHistoryWindow : public GuildLogWindow {
protected:
    void RegisterServices() override;
    ILog* Log() const override;
    std::vector<Category> Categories() const override;
    void SubscribeReceived() override;
    bool KeepsPage() const override { return true; }

private:
    IGuildHistory* _history = nullptr;
};

class GuildDonationHistoryWindow : public GuildLogWindow {
protected:
    void RegisterServices() override;
    ILog* Log() const override;
    std::vector<Category> Categories() const override;
    void SubscribeReceived() override;
    bool KeepsPage() const override;

private:
    ILog* _history = nullptr;
};

void RegisterGuildHistoryViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
