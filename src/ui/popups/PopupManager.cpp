/*
 * Takes popup requests from the bus, queues them by priority and shows them over a shared modal
 * overlay. ShowPopup refuses, delays, queues or force-opens a request; ShowNextFromQueue picks the
 * next one allowed to open, and BuildFrontendPopup fills a reused or newly loaded view and records
 * it in _activePopups, whose last entry counts as the top popup. Closing drops that record and
 * asks the queue for the next request. OnUpdate retries the queue, so a request held back by a
 * window, an input mode or the news opens once the obstacle is gone.
 */
#include "ui/popups/PopupManager.h"

#include "input/modes/IInputMode.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/PopupLog.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/BackendNotifications.h"
#include "ui/binding/RootRoutines.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"
#include "ui/popups/PopupMessages.h"
#include "ui/windows/Navigator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::ui {
namespace {

constexpr const char* ErrorNotificationType = "ErrorNotification";

// Moving an entity and dragging a pin both count. A null mode fails both casts and holds nothing
// back.
bool HoldsLowPopupsBack(kernel::IInputMode* mode) {
    return dynamic_cast<input::IMoveEntityInputMode*>(mode) != nullptr ||
           dynamic_cast<input::IPinDragInputMode*>(mode) != nullptr;
}

} // namespace

PopupManager* PopupManager::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<PopupManager>(graph);
}

void PopupManager::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _input = _serviceLocator->GetService<kernel::IInputManager>();
    }
    // Mode changes can be observed only on the concrete InputManager. With another implementation
    // the queue still gets its turn through OnUpdate.
    if (auto* switchboard = dynamic_cast<input::InputManager*>(_input)) {
        _inputModeSubscription = switchboard->OnInputModeChanged().Subscribe(
            [this](input::IInputMode*, input::IInputMode* newMode) { OnInputModeChanged(newMode); });
    }
    // Kept for the manager's lifetime, not released on disable.
    if (_bus != nullptr) {
        _lifetimeSubscriptions.push_back(_bus->Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { ShowPopup(m); }));
        _lifetimeSubscriptions.push_back(_bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const auto&) { ClearCurrentQueue(); }));
        // Navigation can end the open window that held a low popup back, so the queue is tried
        // again.
        _lifetimeSubscriptions.push_back(
            _bus->Subscribe<kernel::Navigate>([this](const kernel::Navigate&) { ShowNextFromQueue(); }));
    }
    // OnUpdate does nothing before this is set.
    _registered = true;
}

void PopupManager::OnDestroy() {
    // The handlers capture this, so they are released before the base class is torn down.
    _lifetimeSubscriptions.clear();
    _inputModeSubscription = {};
    ViewModelBehavior::OnDestroy();
}

platform::SceneObject& PopupManager::Container() const {
    return _containerCanvas != nullptr ? _containerCanvas->Owner() : Owner();
}

platform::Canvas* PopupManager::OverlayCanvas() const {
    return _modalOverlay != nullptr ? _modalOverlay->Owner().GetComponent<platform::Canvas>() : nullptr;
}

// The records hold scene references, which yield null once their object is destroyed. Only the
// last record is looked at, so a stale one there counts as no open popup.
bool PopupManager::IsPopupOpen() const {
    return !_activePopups.empty() && _activePopups.back().second.Get() != nullptr;
}

// Null has two causes: no popup is open, or the top object carries no BaseNotification. Callers
// have to handle both.
BaseNotification* PopupManager::TopView() const {
    if (!IsPopupOpen()) {
        return nullptr;
    }
    return _activePopups.back().second.Get()->GetComponent<BaseNotification>();
}

bool PopupManager::IsAnyPopupActive(bool ignoreOverlaylessPopups) const {
    if (!IsPopupOpen()) {
        return false;
    }
    if (ignoreOverlaylessPopups) {
        return true;
    }
    const BaseNotification* top = TopView();
    return top == nullptr || !top->Fields().has_value() || top->Fields()->ShowPopupOverlay;
}

bool PopupManager::CheckIfPopupOfTypeIsOpen(const std::string& type) const {
    return !_activePopups.empty() && _activePopups.front().first == type;
}

bool PopupManager::IsTypeWaiting(const std::string& type) const {
    return std::any_of(_popupQueue.begin(), _popupQueue.end(),
                       [&](const Request& queued) { return queued.PopupType == type; });
}

bool PopupManager::CheckIfPopupIsOpen(const kernel::ShowPopupMessage& message, std::int32_t priority) const {
    if (IsNeverDuplicate(message.Data().get()) || !IsPopupOpen()) {
        return false;
    }
    // Every request that reaches this point has a config (others were refused before).
    const BaseNotification* top = TopView();
    // Against the top popup, type and priority are enough, whatever the data. Against the queue
    // below, the request must also share the same data object, so two waiting requests with equal
    // texts but separate data are not duplicates here.
    if (top != nullptr && top->Fields().has_value() && _activePopups.back().first == message.Type() &&
        top->Fields()->Priority == priority) {
        return true;
    }
    return std::any_of(_popupQueue.begin(), _popupQueue.end(), [&](const Request& queued) {
        return queued.Data == message.Data() && queued.PopupType == message.Type() &&
               queued.Priority == priority;
    });
}

void PopupManager::ShowPopup(const kernel::ShowPopupMessage& message) {
    platform::EngineLog::Info(kernel::PopupLog::Describe(message));
    // A request the view could not fill is refused here, before it takes a place in the queue.
    const auto fields = ReadPopupFields(message.Data().get());
    if (!fields.has_value()) {
        platform::EngineLog::Error(
            "[Popup] " + message.Type() + " refused: " +
            (message.Data() == nullptr ? "it has no data" : "its data carries no popup config"));
        return;
    }
    const std::int32_t priority = fields->Priority;
    if (CheckIfPopupIsOpen(message, priority)) {
        return;
    }
    Request request{message.Type(), message.Data(), priority, message.Delay(),
                    message.DoublicatsOfTypeAllowed()};
    // A forced request skips the queue, its delay and the holds for windows, modes and news. The
    // checks for readable data and for duplicates above still apply to it.
    if (message.ForceOpen()) {
        BuildFrontendPopup(request.PopupType, request.Data, priority);
        return;
    }
    // An error displaces everything: open popups, waiting requests and delayed ones. The request
    // is pushed after the clearing, which would otherwise remove it too, and because no popup is
    // recorded as open any more, ShowNextFromQueue can take it at once.
    if (request.PopupType == ErrorNotificationType) {
        if (_bus != nullptr) {
            _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
        }
        ClearCurrentQueue();
        _popupQueue.push_back(std::move(request));
        ShowNextFromQueue();
        return;
    }
    // Looks at the waiting and the open popups but not at the delayed ones, so two delayed
    // requests of one type can both be accepted.
    const bool duplicateOfType =
        !request.DoublicatsOfTypeAllowed &&
        (IsTypeWaiting(request.PopupType) || CheckIfPopupOfTypeIsOpen(request.PopupType));
    // The duplicate test is made now, on arrival. OnUpdate moves the request into the queue later
    // without repeating it.
    if (request.Delay > 0.0f) {
        if (!duplicateOfType) {
            _delayedQueue.push_back(std::move(request));
        }
        return;
    }
    if (!duplicateOfType) {
        _popupQueue.push_back(std::move(request));
    }
    if (!IsPopupOpen()) {
        ShowNextFromQueue();
    }
}

bool PopupManager::WaitsForTheNews(const Request& request) const {
    // The lowest popups (the login calendar) come after the loading screen and the server's news,
    // which share their priority but not their place.
    if (request.Priority > kernel::PopupPriority::PRIORITY_LOWEST || IsNeverDuplicate(request.Data.get()) ||
        _serviceLocator == nullptr) {
        return false;
    }
    const auto* loading = _serviceLocator->GetService<kernel::ILoadingScreen>();
    const auto* news = _serviceLocator->GetService<server::IBackendNotificationManager>();
    const bool newsQueued = std::any_of(_popupQueue.begin(), _popupQueue.end(), [](const Request& queued) {
        return IsNeverDuplicate(queued.Data.get());
    });
    // Any one reason is enough: news in the queue, a visible loading screen, or news still to be
    // shown. A missing service counts as no reason to wait.
    return newsQueued || (loading != nullptr && loading->IsVisible()) ||
           (news != nullptr && news->HasNewsToShow());
}

void PopupManager::ShowNextFromQueue() {
    // Safe to call at any moment, because it does nothing while a popup is open or the queue is
    // empty. The callers rely on this and do not test for it first.
    if (_popupQueue.empty() || IsPopupOpen()) {
        return;
    }
    // Stability keeps requests of equal priority in order of arrival: priorities 50, 90, 50 become
    // 90, the first 50, the second 50.
    std::stable_sort(_popupQueue.begin(), _popupQueue.end(),
                     [](const Request& a, const Request& b) { return a.Priority > b.Priority; });
    // A request waiting for the news is passed over and keeps its place, so that the news behind
    // it at the same priority can go first.
    const auto nextIt = std::find_if(_popupQueue.begin(), _popupQueue.end(),
                                     [this](const Request& request) { return !WaitsForTheNews(request); });
    if (nextIt == _popupQueue.end()) {
        return;
    }
    const Request& next = *nextIt;
    // Giving up here instead of trying the next request is enough: after the sort, those behind
    // have the same or a lower priority and would be held back as well.
    if (next.Priority < kernel::PopupPriority::PRIORITY_MOVE_ENTITY && _input != nullptr &&
        HoldsLowPopupsBack(_input->GetCurrentInputMode())) {
        return;
    }
    bool windowOpen = false;
    // Low popups also wait until no window is open. As above, one blocked request stands for those
    // behind it.
    if (next.Priority <= kernel::PopupPriority::PRIORITY_DIALOGUE_TASK_HELP) {
        auto* navigator =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::INavigator>() : nullptr;
        if (navigator == nullptr) {
            navigator = Navigator::Instance(Owner().Graph());
        }
        windowOpen = navigator != nullptr && navigator->IsAnyWindowOpen();
    }
    if (windowOpen) {
        return;
    }
    // The request is moved out and erased before the popup is built, because opening it publishes
    // a message whose handlers may change the queue. The reference next must not be used from here
    // on.
    Request request = std::move(*nextIt);
    _popupQueue.erase(nextIt);
    BuildFrontendPopup(request.PopupType, std::move(request.Data), request.Priority);
}

void PopupManager::OnUpdate(float dt) {
    if (!_registered) {
        return;
    }
    // Asked on each update, since a window, the loading screen or the news can end without a
    // message reaching this class.
    if (!_popupQueue.empty() && !IsPopupOpen()) {
        ShowNextFromQueue();
    }
    for (auto it = _delayedQueue.begin(); it != _delayedQueue.end();) {
        // With a delay of 0.5 and updates of 0.2 the rest is 0.3, then 0.1, then below zero, so
        // the third update moves the request to the queue. The queue was already tried above, so
        // this method opens it in the fourth at the earliest.
        it->Delay -= dt;
        if (it->Delay <= 0.0f) {
            _popupQueue.push_back(std::move(*it));
            it = _delayedQueue.erase(it);
        } else {
            ++it;
        }
    }
}

BaseNotification* PopupManager::LoadPopup(const std::string& type) {
    platform::SceneGraph& graph = Owner().Graph();
    // The template is loaded only when the graph does not have it yet; later popups of the type
    // reuse it.
    if (!graph.HasTemplate(TemplateFolder + type) && graph.LoadTemplate(TemplateFolder + type) == nullptr) {
        throw std::runtime_error("No prefab found for notification " + type);
    }
    platform::SceneObject* object = graph.Instantiate(TemplateFolder + type, &Container());
    if (object == nullptr) {
        throw std::runtime_error("No prefab found for notification " + type);
    }
    // With an override of its own the popup would be sorted apart from the container canvas, whose
    // order CheckForSpecialNotification sets.
    if (auto* canvas = object->GetComponent<platform::Canvas>()) {
        canvas->SetOverrideSorting(false);
    }
    object->SetName(type);
    object->SetActive(false);
    auto* view = dynamic_cast<BaseNotification*>(object->GetComponentByClassName(type));
    if (view == nullptr) {
        // The object already hangs in the container, so it is removed before the throw.
        // BuildFrontendPopup catches the exception and logs it.
        graph.DestroyImmediate(*object);
        throw std::invalid_argument("The template of " + type + " carries no popup view of that class");
    }
    return view;
}

void PopupManager::BuildFrontendPopup(const std::string& type,
                                      std::shared_ptr<kernel::INotificationData> data,
                                      std::int32_t priority) {
    BaseNotification* view = nullptr;
    // Closed views stay in the container as inactive children, and one of the same type is taken
    // up again. An open view of that type is found as well and then gets the new data.
    for (platform::SceneObject* child : Container().Children()) {
        if (auto* reusable = dynamic_cast<BaseNotification*>(child->GetComponentByClassName(type))) {
            view = reusable;
            break;
        }
    }
    if (view == nullptr) {
        try {
            view = LoadPopup(type);
        } catch (const std::exception& error) {
            // The request has left the queue; the game goes on without it.
            platform::EngineLog::Error(std::string("[Popup] ") + error.what());
            return;
        }
    }
    // A view that cannot show this data must not be recorded as open.
    if (auto missing = view->MissingRequirement(*data)) {
        platform::EngineLog::Error("[Popup] " + type + " refused: " + *missing);
        return;
    }
    view->Manager = this;
    view->SetData(std::move(data));
    platform::SceneObject& object = view->Owner();
    // There is one record per type; a type already recorded only has its reference renewed.
    auto entry = std::find_if(_activePopups.begin(), _activePopups.end(),
                              [&](const ActivePopup& active) { return active.first == type; });
    if (entry != _activePopups.end()) {
        entry->second = object.Ref();
    } else {
        _activePopups.emplace_back(type, object.Ref());
    }
    // The overlay goes last and then the view after it, which leaves the overlay directly below
    // the new popup and above the older ones.
    if (_modalOverlay != nullptr) {
        _modalOverlay->Owner().SetAsLastSibling();
    }
    object.SetAsLastSibling();
    CheckForSpecialNotification(type, priority);
    view->Open();
    RefreshOverlayAtEndOfFrame();
    if (_bus != nullptr) {
        _bus->Publish(PopupOpenedMessage(_sender, type));
    }
}

void PopupManager::CheckForSpecialNotification(const std::string& type, std::int32_t priority) {
    platform::Canvas* overlay = OverlayCanvas();
    auto set = [](platform::Canvas* canvas, bool on, int order) {
        if (canvas != nullptr) {
            canvas->SetOverrideSorting(on);
            if (on) {
                canvas->SetSortingOrder(order);
            }
        }
    };
    // The container is placed above the overlay, 102 over 100 for an error, so that the popup
    // itself stays in front of the darkening.
    if (type == ErrorNotificationType) {
        set(_containerCanvas, true, 102);
        set(overlay, true, 100);
    } else if (type == "MaintenanceNotification") {
        set(_containerCanvas, true, 101);
        set(overlay, true, 100);
    } else if (type == "FullscreenPopupNotification") {
        set(_containerCanvas, true, 11);
    } else {
        set(_containerCanvas, false, 0);
    }
    // This comes after the choice by type and overrides it: an ErrorNotification at this priority
    // ends with the container at 101, still over the overlay's 100.
    if (priority == kernel::PopupPriority::PRIORITY_ERROR) {
        set(_containerCanvas, true, 101);
    }
}

void PopupManager::ResetOverlaySorting() {
    if (platform::Canvas* overlay = OverlayCanvas()) {
        overlay->SetOverrideSorting(false);
        overlay->SetSortingOrder(5);
    }
}

void PopupManager::RefreshOverlayAtEndOfFrame() {
    // The refresh waits for the end of the frame, so when one popup closes and the next opens in
    // the same frame, the overlay is set for the final state.
    StartRootRoutine(Owner().Graph(), RefreshOverlay(platform::RefTo(*this)));
}

platform::Routine PopupManager::RefreshOverlay(platform::SceneRef<PopupManager> self) {
    co_await platform::EndOfFrame();
    // The routine can outlive the manager. It therefore holds a scene reference instead of this,
    // and does nothing when the object is gone.
    if (auto* manager = self.Get()) {
        manager->DoRefreshOverlay();
    }
}

void PopupManager::ShowOverlay() {
    RefreshOverlayAtEndOfFrame();
}

void PopupManager::DoRefreshOverlay() {
    if (_activePopups.empty()) {
        HideOverlay();
        return;
    }
    const BaseNotification* top = TopView();
    if (top == nullptr || !top->Fields().has_value()) {
        platform::EngineLog::Warning(
            "The _data is null!!! did you miss to set _data in ProcessData() or call base.ProcessData?");
        HideOverlay();
        return;
    }
    if (!top->Fields()->ShowPopupOverlay) {
        HideOverlay();
        return;
    }
    if (_containerCanvas != nullptr) {
        _containerCanvas->SetEnabled(true);
    }
    if (_modalOverlay != nullptr) {
        _modalOverlay->SetEnabled(true);
        _modalOverlay->SetRaycastTarget(true);
        platform::SceneObject& container = Container();
        // With four children the overlay moves to index 2, just below the last one at index 3.
        // With fewer than two children the subtraction would drop below zero.
        if (container.ChildCount() >= 2) {
            _modalOverlay->Owner().SetSiblingIndex(container.ChildCount() - 2);
        }
    }
    if (_modalOverlayButton != nullptr) {
        _modalOverlayButton->SetEnabled(true);
    }
}

void PopupManager::HideOverlay() {
    if (_containerCanvas != nullptr) {
        _containerCanvas->SetEnabled(false);
    }
    if (_modalOverlay != nullptr) {
        _modalOverlay->SetEnabled(false);
        _modalOverlay->SetRaycastTarget(false);
    }
    if (_modalOverlayButton != nullptr) {
        _modalOverlayButton->SetEnabled(false);
    }
}

std::map<std::string, nlohmann::json> PopupManager::BuildDictionaryFromParams(const nlohmann::json& array) {
    std::map<std::string, nlohmann::json> map;
    if (!array.is_array()) {
        return map;
    }
    // Reads the array as alternating keys and values: ["a", 1, "b", 2, "c"] gives a=1 and b=2, and
    // the unpaired "c" is ignored. Writing the bound as i + 1 also keeps an empty array from
    // underflowing. A key that is not a string is used in its JSON text form, and a repeated key
    // keeps the last value.
    for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
        const nlohmann::json& key = array[i];
        map[key.is_string() ? key.get<std::string>() : key.dump()] = array[i + 1];
    }
    return map;
}

void PopupManager::OnOverlayCloseClicked() {
    BaseNotification* top = TopView();
    // A tap without a popup behind it means the overlay is left over, so it is hidden rather than
    // left taking taps.
    if (top == nullptr) {
        HideOverlay();
        return;
    }
    if (top->Fields().has_value() && top->Fields()->AllowOverlayClose) {
        top->Close();
    }
}

void PopupManager::ClosePopup(platform::SceneObject& view) {
    // The view is looked up by its object; one that is not recorded as open is ignored, which
    // makes a second close harmless.
    auto entry = std::find_if(_activePopups.rbegin(), _activePopups.rend(),
                              [&](const ActivePopup& active) { return active.second.Get() == &view; });
    if (entry == _activePopups.rend()) {
        return;
    }
    // A copy, because the record it comes from is erased below.
    const std::string type = entry->first;
    view.SetActive(false);
    // To the front before trimming: the trimming then never reaches the view that is closing
    // (which is still on the call stack), and the kept views stay ordered by the time they closed.
    view.SetAsFirstSibling();
    CheckForMaximumPopups();
    if (_bus != nullptr) {
        _bus->Publish(PopupClosedMessage(_sender, type));
    }
    // The record goes only after the message, so while the handlers run the top popup still counts
    // as open and a request they send is queued instead of opened on the spot. It must be gone
    // before ShowNextFromQueue, which would otherwise return at once.
    std::erase_if(_activePopups, [&](const ActivePopup& active) { return active.first == type; });
    RefreshOverlayAtEndOfFrame();
    ShowNextFromQueue();
}

void PopupManager::CloseCurrentPopup() {
    if (IsPopupOpen()) {
        const BaseNotification* top = TopView();
        // A popup that forbids closing by the overlay also resists this call, and the queue is
        // then left alone.
        if (top == nullptr || !top->Fields().has_value() || !top->Fields()->AllowOverlayClose) {
            return;
        }
        // Copied before the trimming below, which can erase records.
        const std::string type = _activePopups.back().first;
        _activePopups.back().second.Get()->SetActive(false);
        CheckForMaximumPopups();
        if (_bus != nullptr) {
            _bus->Publish(PopupClosedMessage(_sender, type));
        }
        std::erase_if(_activePopups, [&](const ActivePopup& active) { return active.first == type; });
    }
    RefreshOverlayAtEndOfFrame();
    ShowNextFromQueue();
}

void PopupManager::CheckForMaximumPopups() {
    platform::SceneObject& container = Container();
    // The extra one is the overlay's place among the children. With a maximum of 3 the limit is 4,
    // so six children lead to at most two removals. A maximum below 1 turns the trimming off.
    if (_maxInactivePopups < 1 ||
        container.ChildCount() <= static_cast<std::size_t>(_maxInactivePopups) + 1) {
        return;
    }
    const std::size_t limit = static_cast<std::size_t>(_maxInactivePopups) + 1;
    auto isRecordedOpen = [&](const platform::SceneObject* child) {
        return std::any_of(_activePopups.begin(), _activePopups.end(), [&](const ActivePopup& active) {
            return active.second.Get() == child && child->ActiveSelf();
        });
    };
    // Closed views move to the front as they close, so the one furthest back closed longest ago
    // and goes first. The overlay, open popups and the view closing now (at the front) stay.
    for (std::size_t position = container.ChildCount(); position-- > 1 && container.ChildCount() > limit;) {
        platform::SceneObject* child = container.Child(position);
        if (child == nullptr || (_modalOverlay != nullptr && child == &_modalOverlay->Owner()) ||
            isRecordedOpen(child) || child->GetComponent<BaseNotification>() == nullptr) {
            continue;
        }
        Owner().Graph().DestroyImmediate(*child);
        // Records of the destroyed view now yield null and are dropped, so that IsPopupOpen does
        // not meet a dead last entry.
        std::erase_if(_activePopups,
                      [](const ActivePopup& active) { return active.second.Get() == nullptr; });
    }
}

void PopupManager::DestroyAllActivePopups() {
    // Every popup view goes, the first child included: it may be an open popup.
    for (platform::SceneObject* child : std::vector<platform::SceneObject*>(Container().Children())) {
        if (_modalOverlay != nullptr && child == &_modalOverlay->Owner()) {
            continue;
        }
        if (child->GetComponent<BaseNotification>() != nullptr) {
            child->SetActive(false);
            Owner().Graph().Destroy(*child);
        }
    }
    // No PopupClosedMessage is published on this path.
    _activePopups.clear();
}

void PopupManager::ClearCurrentQueue() {
    // The views go before the overlay is hidden, and both queues are emptied, so no delayed
    // request can surface afterwards.
    DestroyAllActivePopups();
    _delayedQueue.clear();
    _popupQueue.clear();
    HideOverlay();
}

void PopupManager::OnInputModeChanged(input::IInputMode* newMode) {
    // Entering the move mode frees no held popup, so the queue is not tried here. On any other
    // change, ShowNextFromQueue checks the current mode itself, which also covers the start of a
    // pin drag.
    if (dynamic_cast<input::IMoveEntityInputMode*>(newMode) != nullptr) {
        return;
    }
    ShowNextFromQueue();
}

} // namespace mirelon::ui
