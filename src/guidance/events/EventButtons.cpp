/*
 * Keeps the HUD's row of event buttons in step with the event manager's active list and opens the
 * matching event window when one is tapped. The widget subscribes to change messages and compares
 * the list with the buttons it made: it reuses, creates, removes and reorders them. Each regular
 * button then runs its own one-second countdown and hides itself when its event is over, asking
 * the widget for a new layout. Buttons and widget hold each other by scene reference, so either
 * can be destroyed first.
 */
#include "guidance/events/EventButtons.h"

#include "guidance/events/EventDecorations.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventWindows.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "server/seams/EventMessages.h"
#include "ui/binding/RootRoutines.h"

#include <string_view>
#include <unordered_map>

namespace mirelon::guidance {

namespace {

std::string CountdownText(std::int64_t seconds) {
    using Visibility = kernel::DateUtils::TimeUnitVisibility;
    return kernel::DateUtils::TimeSpanString(static_cast<double>(seconds), Visibility::Auto, Visibility::Auto,
                                             Visibility::Auto, Visibility::Auto, -10);
}

} // namespace

// Makes the countdown format of the HUD buttons available outside this file, so that other places
// show the same text for the same number of seconds.
std::string EventCountdownText(std::int64_t seconds) {
    return CountdownText(seconds);
}

// Holds the same values as DecoEventWindowOptions for the windows opened from inside a decoration
// event. Change the two together.
kernel::NavigateOptions EventWindowOptions(std::shared_ptr<kernel::BaseWindowAction> action) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.TypedWindowAction = std::move(action);
    options.ShowFadeIn = false;
    options.ShowAdvisor = false;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    return options;
}

// --- widget -------------------------------------------------------------------------------------

void EventButtonsWidget::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _eventManager =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IEventManager>() : nullptr;
    _clock = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
}

void EventButtonsWidget::Init() {
    ViewModelBehavior::Init();
    if (_bus != nullptr) {
        // The subscription is registered for cleanup because the handler captures this and must
        // not be called once the widget is gone.
        AddSubscribtionForCleanup(_bus->Subscribe<EventsChangedMessage>(
            [this](const EventsChangedMessage&) { OnEventsChanged(); }));
    }
    // Called once directly, because the event list may have been filled before the subscription
    // existed.
    OnEventsChanged();
}

// Brings the row in line with the active events in one pass: match or create a button per event,
// remove those left over, put the rest in list order, then log and lay out. It can be called at
// any time; a call with nothing changed keeps the existing buttons.
void EventButtonsWidget::OnEventsChanged() {
    if (_buttonContainer == nullptr) {
        return;
    }
    const auto* manager = dynamic_cast<const EventManager*>(_eventManager);
    // False also while the manager has no list yet. The loop over events is then skipped, so
    // buttons made earlier count as left over and are removed, and there is no log line or new
    // layout.
    const bool listed = manager != nullptr && manager->Active().has_value() && _clock != nullptr;
    // The buttons there are, by event id; each is taken at most once below.
    std::unordered_map<std::string_view, std::size_t> byId;
    byId.reserve(_made.size());
    for (std::size_t i = 0; i < _made.size(); ++i) {
        // A button destroyed elsewhere is left out here, so its event gets a new one. The keys are
        // views of the ids in _made, which therefore must not change while the map is in use.
        if (_made[i].button.Get() != nullptr) {
            byId.emplace(_made[i].id, i);
        }
    }
    std::vector<bool> kept(_made.size(), false);
    std::vector<MadeButton> made;
    std::string shown;
    if (listed) {
        const std::int64_t now = kernel::EpochTime::FromDelta(0, *_clock).ToLong();
        made.reserve(manager->Active()->size());
        for (const std::shared_ptr<VOEventTemplate>& templ : *manager->Active()) {
            // Both ends are included: with a start of 100 and a remove date of 200, the event
            // passes at 100 and at 200, not at 99 or 201. At 200 the button's own tick hides it
            // again.
            if (templ->StartDate.ToLong() > now || templ->RemoveDate.ToLong() < now) {
                continue;
            }
            const EventButtonTemplatePair* pair = nullptr;
            // The first entry of the configuration with the event's button type wins. An event
            // without a usable entry gets no button, and one it had before is removed below.
            for (const EventButtonTemplatePair* candidate : _eventButtonsConfig) {
                if (candidate != nullptr && candidate->Type == templ->ButtonType()) {
                    pair = candidate;
                    break;
                }
            }
            if (pair == nullptr || pair->Template == nullptr) {
                continue;
            }
            EventButton* button = nullptr;
            // A button is reused if it came from the same configuration entry; after a change of
            // button type a new one is made and the old one goes. Erasing the match stops a
            // repeated id from claiming the same button twice.
            if (const auto it = byId.find(templ->Id); it != byId.end() && _made[it->second].pair == pair) {
                kept[it->second] = true;
                button = _made[it->second].button.Get();
                byId.erase(it);
                button->Rebind(templ);
            } else {
                platform::SceneObject& object =
                    Owner().Graph().Instantiate(*pair->Template, _buttonContainer);
                // Activated before Setup, because Setup may hide the button again: a NoEventButton
                // does so, and so does a button whose time is up. The other way round these would
                // become visible.
                object.SetActive(true);
                button = object.GetComponent<EventButton>();
                if (button == nullptr) {
                    continue;
                }
                button->Setup(templ, this);
            }
            // Hidden buttons stay out of the log text but are still recorded in made, so they are
            // found and reused at the next change.
            if (button->Owner().ActiveSelf()) {
                shown += (shown.empty() ? "" : ", ") + button->Owner().Name() + " " + templ->Id;
            }
            made.push_back(MadeButton{templ->Id, pair, platform::RefTo(*button)});
        }
    }
    // The buttons of events that went; hidden at once, so this frame's layout leaves them out.
    for (std::size_t i = 0; i < _made.size(); ++i) {
        if (!kept[i]) {
            if (EventButton* gone = _made[i].button.Get()) {
                gone->Owner().SetActive(false);
                Owner().Graph().Destroy(gone->Owner());
            }
        }
    }
    // List order: a button is moved only when it is out of place, so an unchanged list moves none.
    std::size_t slot = 0;
    // Example: the children are A, B, C, with A being destroyed, and the wanted order is C, B. For
    // C the slot skips A to 1, finds B there and moves C to 1; for B the slot is 2, where B now
    // stands, so it is not moved.
    for (const MadeButton& entry : made) {
        platform::SceneObject& object = entry.button.Get()->Owner();
        // Destroyed buttons remain children for a while and take up slots, so they are stepped
        // over; otherwise buttons in the right order would be moved for nothing.
        while (slot < _buttonContainer->ChildCount() && _buttonContainer->Child(slot) != &object &&
               _buttonContainer->Child(slot)->DestroyRequested()) {
            ++slot;
        }
        if (_buttonContainer->Child(slot) != &object) {
            object.SetSiblingIndex(slot);
        }
        ++slot;
    }
    // Replaced after the matching and removal loops, which still use the old entries and their
    // indices.
    _made = std::move(made);
    // One line for the button the event currency flies to, not one per decoration button.
    const platform::SceneObject* target = DecoEventCurrencyTarget::Current();
    // Remembering the target keeps this to one line per change, although the method runs at each
    // event message. The target can be the button's own object or a child of it.
    if (target != _loggedTarget) {
        _loggedTarget = target;
        for (const MadeButton& entry : _made) {
            const EventButton* button = entry.button.Get();
            if (target != nullptr && button != nullptr &&
                (&button->Owner() == target || target->IsChildOf(button->Owner()))) {
                platform::EngineLog::Info("[EventDecorations] the " + entry.id +
                                          " button shows the event currency and receives its flights");
                break;
            }
        }
    }
    if (listed && shown != _lastShown) {
        platform::EngineLog::Info("[Events] HUD buttons: " +
                                  (shown.empty() ? std::string("none") : platform::LogExcerpt(shown)));
        _lastShown = shown;
    }
    if (listed) {
        FixContentSizeFitter();
    }
}

void EventButtonsWidget::FixContentSizeFitter() {
    // No routine is started while the widget is hidden by itself or by a parent.
    if (Owner().ActiveInHierarchy()) {
        ui::StartRootRoutine(Owner().Graph(), RelayOut(platform::RefTo(*this)));
    }
}

// Switches the size fitter off for one frame and on again so that it measures the row anew. The
// widget is passed as a scene reference and tested after each wait, since it can be destroyed
// between frames.
platform::Routine EventButtonsWidget::RelayOut(platform::SceneRef<EventButtonsWidget> self) {
    co_await platform::EndOfFrame();
    if (self.Get() == nullptr || self->_contentSizeFitter == nullptr) {
        co_return;
    }
    self->_contentSizeFitter->SetEnabled(false);
    co_await platform::EndOfFrame();
    if (self.Get() != nullptr && self->_contentSizeFitter != nullptr) {
        self->_contentSizeFitter->SetEnabled(true);
    }
}

// --- buttons ------------------------------------------------------------------------------------

void EventButton::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _eventManager =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IEventManager>() : nullptr;
    _clock = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
}

void EventButton::OnAwake() {
    ViewModelBehavior::OnAwake();
}

// The event and the widget are stored first because the tick at the end reads both: for an event
// already over it hides the button and calls the widget. That direct tick also fills the label
// without waiting a second.
void EventButton::Setup(std::shared_ptr<const VOEventTemplate> eventTemplate, EventButtonsWidget* widget) {
    _event = std::move(eventTemplate);
    _widget = widget != nullptr ? platform::RefTo(*widget) : platform::SceneRef<EventButtonsWidget>();
    Refresh();
    StartTimer(1.0f);
    OnTimerTick();
}

// Gives an existing button a newer template. It is activated first in case the old template's time
// had run out; the tick then hides it again if the new one is over too. The timer is still the one
// Setup started.
void EventButton::Rebind(std::shared_ptr<const VOEventTemplate> eventTemplate) {
    _event = std::move(eventTemplate);
    Owner().SetActive(true);
    Refresh();
    OnTimerTick();
}

void EventButton::Refresh() {
    if (_icon != nullptr && _event != nullptr) {
        _icon->SetSprite(_event->GetIcon());
    }
}

// Hides the button but does not destroy it; the widget removes it, or revives it through Rebind,
// at the next event change.
void EventButton::Deactivate() {
    Owner().SetActive(false);
    if (EventButtonsWidget* widget = _widget.Get()) {
        widget->FixContentSizeFitter();
    }
}

void EventButton::OnTimerTick() {
    ViewModelBehavior::OnTimerTick();
    if (_event == nullptr) {
        return;
    }
    // A remove date of 0 means none is set, and such a button is hidden. A missing clock gives 0
    // remaining seconds and ends the same way.
    const bool hasRemoveDate = _event->RemoveDate.ToLong() != 0;
    const std::int64_t remaining =
        hasRemoveDate && _clock != nullptr ? _event->RemoveDate.GetRemainingSecondsWithNegatives(*_clock) : 0;
    if (!hasRemoveDate || remaining < 1) {
        Deactivate();
    }
    if (hasRemoveDate && _timeText != nullptr) {
        // The method goes on after hiding, so the time can be negative here; at -3 the label gets
        // the text for 0.
        _timeText->SetText(CountdownText(std::max<std::int64_t>(remaining, 0)));
    }
}

// Shared by the buttons below, which supply their window's type and action. Without an event or a
// bus nothing is published.
void EventButton::Open(const std::string& windowType, std::shared_ptr<kernel::BaseWindowAction> action) {
    if (_event == nullptr || _bus == nullptr) {
        return;
    }
    _bus->Publish(kernel::Navigate(_sender, windowType, kernel::NavigateAction::Show,
                                   EventWindowOptions(std::move(action))));
}

// Takes the event but stays hidden and starts no timer, so the event has an entry in the widget
// without a visible button.
void NoEventButton::Setup(std::shared_ptr<const VOEventTemplate> eventTemplate, EventButtonsWidget*) {
    _event = std::move(eventTemplate);
    Owner().SetActive(false);
}

// Leaves out the activation of the base version, which would make this button visible at the next
// event change.
void NoEventButton::Rebind(std::shared_ptr<const VOEventTemplate> eventTemplate) {
    _event = std::move(eventTemplate);
}

namespace {

// The button's template as the window's template class, or none for a template of another class.
template <class T> std::shared_ptr<T> EventAs(const std::shared_ptr<const VOEventTemplate>& event) {
    // The constness is cast away because the window actions take a non-const template. The result
    // shares ownership with the button's event, so the window can outlive the button.
    return std::dynamic_pointer_cast<T>(std::const_pointer_cast<VOEventTemplate>(event));
}

} // namespace

void XpEventButton::OnAwake() {
    EventButton::OnAwake();
    // The base publishes no operation, so each button kind with a window publishes its own under
    // the same name.
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void XpEventButton::OpenEventWindow() {
    // The action is built before Open checks for an event; a null event merely gives an action
    // that Open then drops.
    Open(XpEventWindow::Type, std::make_shared<XpEventWindowAction>(EventAs<XpEvent>(_event)));
}

void DiscountEventButton::OnAwake() {
    EventButton::OnAwake();
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void DiscountEventButton::OpenEventWindow() {
    // The window type and the action class belong together: the window reads its event from an
    // action of its own kind.
    Open(DiscountEventWindow::Type,
         std::make_shared<DiscountEventWindowAction>(EventAs<DiscountEvent>(_event)));
}

void BreedingEventButton::OnAwake() {
    EventButton::OnAwake();
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void BreedingEventButton::OpenEventWindow() {
    Open(BreedingEventWindow::Type,
         std::make_shared<BreedingEventWindowAction>(EventAs<BreedingEvent>(_event)));
}

} // namespace mirelon::guidance
