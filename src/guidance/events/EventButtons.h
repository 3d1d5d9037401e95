#pragma once

#include "guidance/events/EventTemplates.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/messages/Navigate.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "ui/binding/ViewModelBehavior.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class ContentSizeFitter;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::kernel {
class DateUtils;
}

namespace mirelon::guidance {

class EventButtonsWidget;
class EventButton;

// Which button template a kind of event gets: one of these per kind on the widget's template
// holders.
class EventButtonTemplatePair : public platform::Component {
public:
    EventButtonType Type = EventButtonType::None;
    platform::SceneObject* Template = nullptr;

    template <class V> void Visit(V& v) {
        v("Type", Type);
        v("Template", Template);
    }
};

// The running events as buttons in the HUD, one per shown event in list order. A change of the
// event list keeps the button of an event that stays (bound to its fresh template) and makes or
// drops only the others: an answer brings every template again, and remaking thousands of
// buttons each minute cost seconds.
class EventButtonsWidget : public ui::ViewModelBehavior {
public:
    platform::SceneObject* _buttonContainer = nullptr;
    std::vector<EventButtonTemplatePair*> _eventButtonsConfig;
    // The container's fitter, switched off and on again to size it afresh.
    platform::ContentSizeFitter* _contentSizeFitter = nullptr;

    template <class V> void Visit(V& v) {
        v("_buttonContainer", _buttonContainer);
        v("_eventButtonsConfig", _eventButtonsConfig);
        v("_contentSizeFitter", _contentSizeFitter);
    }

    void OnEventsChanged();
    void FixContentSizeFitter();

protected:
    void Init() override;
    void RegisterServices() override;

private:
    platform::Routine RelayOut(platform::SceneRef<EventButtonsWidget> self);

    // A button made for an event, known by the event's id and the pair it was made from.
    struct MadeButton {
        std::string id;
        const EventButtonTemplatePair* pair = nullptr;
        platform::SceneRef<EventButton> button;
    };

    server::IEventManager* _eventManager = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    std::vector<MadeButton> _made;
    // The event currency's target last logged.
    const platform::SceneObject* _loggedTarget = nullptr;
    // The buttons last logged, so the log names only changes.
    std::string _lastShown;
};

// Base of every event button: the icon, and the countdown to the event's removal; a button whose
// event has no removal date or less than a second left hides itself.
class EventButton : public ui::ViewModelBehavior {
public:
    platform::TextLabel* _timeText = nullptr;
    platform::Image* _icon = nullptr;

    template <class V> void Visit(V& v) {
        v("_timeText", _timeText);
        v("_icon", _icon);
    }

    virtual void Setup(std::shared_ptr<const VOEventTemplate> eventTemplate, EventButtonsWidget* widget);
    // The button of an event that stays takes the event's fresh template: shown again, redrawn and
    // checked at once, its timer running on.
    virtual void Rebind(std::shared_ptr<const VOEventTemplate> eventTemplate);
    virtual void Refresh();
    virtual void Deactivate();
    const VOEventTemplate* Event() const { return _event.get(); }

protected:
    void OnAwake() override;
    void OnTimerTick() override;
    void RegisterServices() override;
    // Opens the window with the action made from the button's event; nothing without an event.
    void Open(const std::string& windowType, std::shared_ptr<kernel::BaseWindowAction> action);

    std::shared_ptr<const VOEventTemplate> _event;
    platform::SceneRef<EventButtonsWidget> _widget;
    server::IEventManager* _eventManager = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    kernel::MessageSender _sender{this};
};

// The button of an event kind this client does not know: it never shows.
class NoEventButton : public EventButton {
public:
    void Setup(std::shared_ptr<const VOEventTemplate> eventTemplate, EventButtonsWidget* widget) override;
    void Rebind(std::shared_ptr<const VOEventTemplate> eventTemplate) override;
    void Refresh() override {}
    void Deactivate() override {}

protected:
    void OnTimerTick() override {}
};

class XpEventButton : public EventButton {
public:
    void OpenEventWindow();

protected:
    void OnAwake() override;
};

class DiscountEventButton : public EventButton {
public:
    void OpenEventWindow();

protected:
    void OnAwake() override;
};

class BreedingEventButton : public EventButton {
public:
    void OpenEventWindow();

protected:
    void OnAwake() override;
};

// The window request every event button and event sends: fully modal, without fade-in or
// advisor, the history kept.
kernel::NavigateOptions EventWindowOptions(std::shared_ptr<kernel::BaseWindowAction> action);

} // namespace mirelon::guidance
