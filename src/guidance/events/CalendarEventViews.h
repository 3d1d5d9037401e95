#pragma once

#include "guidance/events/CalendarDays.h"
#include "guidance/events/EventButtons.h"
#include "guidance/events/EventTemplates.h"
#include "guidance/events/EventWindows.h"
#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "server/wallet/BuyOptionIds.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class INewsHost;
class ToolTip;
} // namespace mirelon::ui

namespace mirelon::guidance {

class CalendarEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit CalendarEventWindowAction(std::shared_ptr<CalendarEvent> currentEvent)
        : CurrentEvent(std::move(currentEvent)) {}
    std::shared_ptr<CalendarEvent> CurrentEvent;
};

// The asset host's picture of a calendar door or window part: "/images/calendar/<name>.png".
std::string CalendarPicturePath(const std::string& name);

// The calendar's HUD button: today's door number until the end date, then the countdown to the
// removal; its picture comes from the asset host.
class CalendarEventButton : public EventButton {
public:
    static constexpr const char* IconPath = "/images/calendar/advent_calendar_button.png";

    void Refresh() override;
    void OpenEventWindow();

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void OnTimerTick() override;
    void DeInit() override;

private:
    content::MirelonTextureCache* _imageCache = nullptr;
    ui::INewsHost* _host = nullptr;
    EventWindowPictures _pictures;
    // The address of the picture shown, once one is.
    std::string _pictureShown;
};

// One door of the calendar: its day, its reward (a product, a currency or boosters) and its state.
// Today's shut door opens for free, a missed one is bought after a confirmation, the others do
// nothing.
class CalendarEventRewardViewModel : public ui::ViewModelBehavior {
public:
    static constexpr const char* BuyOption = server::buyoptions::BuyCalendarEventRewardPrice;
    static constexpr std::int32_t BuyPopupPriority = 90;

    platform::Image* _background = nullptr;
    platform::Image* _productImage = nullptr;
    platform::Image* _currencyImage = nullptr;
    platform::Image* _boosterImage = nullptr;
    platform::TextLabel* _dayText = nullptr;
    platform::TextLabel* _amountText = nullptr;
    platform::SceneObject* _checkMark = nullptr;
    platform::SceneObject* _dnaMarker = nullptr;
    platform::SceneObject* _lock = nullptr;
    platform::SceneObject* _closedContainer = nullptr;
    platform::SceneObject* _openedContainer = nullptr;
    ui::ToolTip* _toolTip = nullptr;

    template <class V> void Visit(V& v) {
        v("_background", _background);
        v("_productImage", _productImage);
        v("_currencyImage", _currencyImage);
        v("_boosterImage", _boosterImage);
        v("_dayText", _dayText);
        v("_amountText", _amountText);
        v("_checkMark", _checkMark);
        v("_dnaMarker", _dnaMarker);
        v("_lock", _lock);
        v("_closedContainer", _closedContainer);
        v("_openedContainer", _openedContainer);
        v("_toolTip", _toolTip);
    }

    std::shared_ptr<CalendarEvent> CalEvent;
    // None hides the cell; setting it redraws the cell.
    void Reward(const CalendarEventReward* reward);
    const CalendarEventReward* Reward() const { return _reward.has_value() ? &*_reward : nullptr; }
    CalendarRewardStatus Status() const { return _status; }
    const std::string& BackgroundName() const { return _backgroundName; }
    void OnCollectReward();

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void DeInit() override;

private:
    void SetData();
    void DetermineStatus();
    void LoadBackground();
    void BuyLockedReward();
    void Buy();
    // The reward's first action, its effect starting at the cell.
    std::shared_ptr<server::IAction> FirstActionAtCell() const;
    std::int32_t Today() const;

    std::optional<CalendarEventReward> _reward;
    CalendarRewardStatus _status = CalendarRewardStatus::Closed;
    std::string _backgroundName;
    std::string _toolTipText;
    const kernel::DateUtils* _clock = nullptr;
    content::MirelonTextureCache* _imageCache = nullptr;
    ui::INewsHost* _host = nullptr;
    EventWindowPictures _pictures;
    kernel::MessageSender _sender{this};
};

// The door calendar: one cell per day, the event's texts and six pictures from the asset host. It
// closes itself when it opens after the removal, and when a picture's download brings nothing.
class AdventCalendarEventWindow : public ui::WindowWithAction<CalendarEventWindowAction> {
public:
    static constexpr const char* Type = "AdventCalendarEventWindow";
    static constexpr const char* FramePath = "/images/calendar/popup_bg_advent_calendar.png";
    static constexpr const char* BackgroundPath = "/images/calendar/bg_advent_calendar.png";
    static constexpr const char* TopLeftPath = "/images/calendar/advent_calendar_deko_top_left.png";
    static constexpr const char* BottomRightPath = "/images/calendar/advent_calendar_deko_bottom_right.png";
    static constexpr const char* SparklesPath = "/images/calendar/advent_calendar_sparkles_front.png";
    static constexpr const char* BanderolePath = "/images/calendar/banderole_advent_calendar.png";
    // The frame and the door backgrounds keep their edges when stretched, as does the banderole
    // its ends; only a picture the cache already holds gets them (a fresh download is whole).
    static constexpr platform::SpriteBorder FrameBorder{168.0f, 99.0f, 168.0f, 99.0f};
    static constexpr platform::SpriteBorder BanderoleBorder{242.0f, 0.0f, 242.0f, 0.0f};
    static constexpr float PicturePixelsPerUnit = 100.0f;

    platform::TextLabel* _title = nullptr;
    platform::TextLabel* _description = nullptr;
    platform::SceneObject* _cellContainer = nullptr;
    platform::Image* _frame = nullptr;
    platform::Image* _background = nullptr;
    platform::Image* _decoTopLeft = nullptr;
    platform::Image* _decoBottomRight = nullptr;
    platform::Image* _sparklesFront = nullptr;
    platform::Image* _banderole = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_title", _title);
        v("_description", _description);
        v("_cellContainer", _cellContainer);
        v("_frame", _frame);
        v("_background", _background);
        v("_decoTopLeft", _decoTopLeft);
        v("_decoBottomRight", _decoBottomRight);
        v("_sparklesFront", _sparklesFront);
        v("_banderole", _banderole);
    }

    ~AdventCalendarEventWindow() override;
    void WindowActionInit() override;
    const std::vector<CalendarEventRewardViewModel*>& Cells() const { return _cells; }

protected:
    void RegisterServices() override;
    void DeInit() override;

private:
    platform::Image* PictureOf(const std::string& url) const;
    // The border of a picture taken from the cache: the frame's, the banderole's, else none.
    platform::SpriteBorder CachedBorderOf(const std::string& url) const;

    std::vector<CalendarEventRewardViewModel*> _cells;
    const kernel::DateUtils* _clock = nullptr;
    content::MirelonTextureCache* _imageCache = nullptr;
    ui::INewsHost* _host = nullptr;
    EventWindowPictures _pictures;
};

void RegisterCalendarEventViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
