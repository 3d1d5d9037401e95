/*
 * Turns Navigate requests from the bus into shown, closed or queued windows. HandleNavigation
 * sorts each request as it arrives, and CheckWindowQueue takes up the waiting ones after the
 * loading screen is hidden or a window has been closed. Both set _toNavigate before they call
 * ShowWindow, which uses it to find a child to reuse and clears it once a window is chosen. Shows
 * and history steps both end in OpenWindow, which records the current window and puts a different
 * one it replaces on the history stack.
 */
#include "ui/windows/Navigator.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/employees/EmployeeSeams.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowActions.h"
#include "ui/windows/WindowMessages.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace mirelon::ui {

Navigator* Navigator::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<Navigator>(graph);
}

namespace {

// Answers from the navigator's live queue, not from a copy. It keeps a plain reference, so it must
// not outlive the navigator, which owns it through _windowRequests.
class QueuedWindowRequests final : public park::IWindowRequests {
public:
    explicit QueuedWindowRequests(const Navigator& navigator) : _navigator(navigator) {}
    bool IsWindowRequested(const std::string& windowType) const override {
        return _navigator.IsWindowOfTypeInQueue(windowType);
    }

private:
    const Navigator& _navigator;
};

} // namespace

// Passing *this this early works because the adapter only stores the reference and reads nothing
// from it yet.
Navigator::Navigator() : _windowRequests(std::make_unique<QueuedWindowRequests>(*this)) {}

// Defaulted here because the header only forward-declares park::IWindowRequests, and deleting
// through the unique_ptr needs the complete type.
Navigator::~Navigator() = default;

void Navigator::Awake() {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        // The queue's service is registered even when no bus is found, since it depends only on
        // the navigator itself.
        _bus = locator->GetService<kernel::IMessageBus>();
        // The employees ask it before they request a window the queue may already hold.
        locator->RegisterInstance<park::IWindowRequests>(std::nullopt, _windowRequests.get());
    }
    if (_bus == nullptr) {
        platform::EngineLog::Warning("No bus system registered for Navigator");
    } else {
        _subscriptions.push_back(
            _bus->Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) { HandleNavigation(m); }));
        _subscriptions.push_back(_bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const kernel::DeInitializeApplicationMessage&) { OnDeinit(); }));
        _subscriptions.push_back(_bus->Subscribe<kernel::LoadingScreenHiddenMessage>(
            [this](const kernel::LoadingScreenHiddenMessage&) { OnLoadingScreenFinished(); }));
    }
    // Empty names are skipped, but a name AddWindowPrefab rejects throws out of Awake and leaves
    // the names after it unregistered.
    for (const std::string& name : WindowPrefabs) {
        if (!name.empty()) {
            AddWindowPrefab(name);
        }
    }
}

void Navigator::OnDestroy() {
    // The handlers capture this, so their tokens are dropped while the navigator still exists.
    _subscriptions.clear();
    // The locator was handed a raw pointer to an object this navigator owns, so the entry is
    // withdrawn before that object goes. The comparison leaves a service registered by someone
    // else in place.
    if (auto* locator = kernel::ServiceLocator::Instance();
        locator != nullptr && locator->GetService<park::IWindowRequests>() == _windowRequests.get()) {
        locator->RegisterInstance<park::IWindowRequests>(std::nullopt, nullptr);
    }
}

// The class name comes from the window inside the template, not from the template's name. Nothing
// is stored until both checks have passed, so a throw leaves the table as it was.
void Navigator::AddWindowPrefab(const std::string& templateName) {
    platform::SceneObject* root = Owner().Graph().LoadTemplate(templateName);
    BaseWindow* window = root != nullptr ? root->GetComponent<BaseWindow>() : nullptr;
    if (window == nullptr) {
        throw std::invalid_argument("The window template " + templateName + " carries no window");
    }
    const std::string windowType = window->WindowType();
    for (const auto& [type, name] : _windowPrefabsDict) {
        if (type == windowType) {
            throw std::invalid_argument("Two window templates of " + windowType + ": " + name + " and " +
                                        templateName);
        }
    }
    _windowPrefabsDict.emplace_back(windowType, templateName);
}

// The result refers into _windowPrefabsDict, so a later AddWindowPrefab can invalidate it; copy
// the name to keep it.
const std::string& Navigator::GetWindowPrefab(const std::string& windowType) const {
    for (const auto& [type, name] : _windowPrefabsDict) {
        if (type == windowType) {
            return name;
        }
    }
    throw std::out_of_range("No window template for " + windowType);
}

bool Navigator::HasWindowType(std::string_view windowType) const {
    return std::any_of(_windowPrefabsDict.begin(), _windowPrefabsDict.end(),
                       [&](const auto& entry) { return entry.first == windowType; });
}

// Names the window opened last even if it has been closed since. Only a destroyed window, or none
// opened yet, gives std::nullopt.
std::optional<std::string> Navigator::CurrentBaseWindowType() const {
    if (const BaseWindow* window = _currentBaseWindow.Get()) {
        return window->WindowType();
    }
    return std::nullopt;
}

void Navigator::CloseCurrentWindow(bool deleteHistory) {
    if (BaseWindow* window = _currentBaseWindow.Get()) {
        window->Close(BaseWindow::CloseType::NeverAnimate, deleteHistory);
    }
}

void Navigator::RemoveWindowTypeFromQueue(const std::string& windowType) {
    std::erase_if(_windowQueue, [&](const Request& request) { return request->WindowType == windowType; });
}

bool Navigator::IsWindowOfTypeInQueue(const std::string& windowType) const {
    return std::any_of(_windowQueue.begin(), _windowQueue.end(),
                       [&](const Request& request) { return request->WindowType == windowType; });
}

bool Navigator::IsWindowOpen(std::string_view windowType) const {
    for (const platform::SceneObject* child : Children()) {
        if (child->ActiveSelf() && FindWindowOfType(*child, windowType) != nullptr) {
            return true;
        }
    }
    return false;
}

// A request runs at once only when the loading screen is gone and, for a show, when no window is
// open or ForceWindowClose is set. Otherwise it waits in _windowQueue. The message is copied to
// the heap because the queue and _toNavigate keep it after this handler returns.
void Navigator::HandleNavigation(const kernel::Navigate& message) {
    auto request = std::make_shared<const kernel::Navigate>(message);
    if (!_closedLoadingScreen) {
        // Assigned before the push, because the move leaves request null.
        _toNavigate = request;
        _windowQueue.push_back(std::move(request));
        return;
    }
    if (request->Action == kernel::NavigateAction::Close) {
        _toNavigate = request;
        // The queue moves on only after a real close. When CloseWindow finds no such window open,
        // the waiting requests stay behind the window that is.
        if (CloseWindow(request->WindowType, request->DeleteHistory, true)) {
            CheckWindowQueue();
        }
        return;
    }
    if (!_isAnyWindowOpen || request->ForceWindowClose) {
        // Checked before any state changes: if this throws, the open window, the queue and
        // _toNavigate stay as they were.
        CheckWindowAction(*request);
        _toNavigate = request;
        ShowWindow(request);
    } else {
        _toNavigate = request;
        _windowQueue.push_back(std::move(request));
    }
}

void Navigator::OnLoadingScreenFinished() {
    _closedLoadingScreen = true;
    CheckWindowQueue();
}

// Shows at most one request per call; the rest wait for the next close. For example, with a close,
// a show of an unknown class, a show of B and a show of C queued, the close is skipped, the
// unknown class is dropped with a warning, B is shown and C remains.
void Navigator::CheckWindowQueue() {
    while (!_windowQueue.empty()) {
        // Out of the queue first: a request that fails its check does not block the ones behind it.
        Request oldest = _windowQueue.front();
        _windowQueue.erase(_windowQueue.begin());
        // A close request queued before the loading screen was left has nothing to close; shown,
        // it would open the very window it asked to close.
        if (oldest->Action != kernel::NavigateAction::Show) {
            continue;
        }
        // Its publisher is gone: a request that fails its check now is dropped with a warning
        // (an error line would raise the error popup over the park) and the next one is tried.
        try {
            // Looked up on its own because CheckWindowAction consults the template table only when
            // no child of the class exists yet.
            GetWindowPrefab(oldest->WindowType);
            CheckWindowAction(*oldest);
        } catch (const std::exception& e) {
            platform::EngineLog::Warning(std::string("[Navigator] queued request dropped: ") + e.what());
            continue;
        }
        // ShowWindow finds its window through _toNavigate. Left null, it would close the other
        // windows and open none.
        _toNavigate = oldest;
        ShowWindow(oldest);
        return;
    }
}

// A typed action wins over a text one, and null means the request has neither. Each call wraps a
// text in a new TextWindowAction, so the object that was checked is not the one the window later
// receives.
std::shared_ptr<kernel::BaseWindowAction> Navigator::ActionOf(const kernel::Navigate& request) {
    if (request.TypedWindowAction != nullptr) {
        return request.TypedWindowAction;
    }
    if (request.WindowAction.has_value()) {
        return std::make_shared<TextWindowAction>(*request.WindowAction);
    }
    return nullptr;
}

// Prefers an existing child, active or not, and falls back to the stored template, so the check
// never creates an instance. A window that is no IWindowActionProvider passes with any action.
void Navigator::CheckWindowAction(const kernel::Navigate& request) {
    const BaseWindow* window = nullptr;
    for (const platform::SceneObject* child : Children()) {
        if ((window = FindWindowOfType(*child, request.WindowType)) != nullptr) {
            break;
        }
    }
    if (window == nullptr) {
        platform::SceneObject* root = Owner().Graph().LoadTemplate(GetWindowPrefab(request.WindowType));
        window = root != nullptr ? root->GetComponent<BaseWindow>() : nullptr;
        if (window == nullptr) {
            throw std::invalid_argument("The window template of " + request.WindowType + " cannot be read");
        }
    }
    const auto action = ActionOf(request);
    const auto* provider = dynamic_cast<const IWindowActionProvider*>(window);
    if (provider != nullptr && !provider->Accepts(action.get())) {
        throw std::invalid_argument("The window action handed to " + request.WindowType +
                                    " is of another class");
    }
}

// Needs _toNavigate set to this request. During the loop it names the class to look for; null
// afterwards means a child was reused, and still set means an instance has to be made.
void Navigator::ShowWindow(const Request& request) {
    if (_bus != nullptr) {
        _bus->Publish(kernel::HideContextMenuMessage(_sender, std::nullopt));
    }
    // Set before OpenWindow, which copies it into the history entry so that a later return
    // restores the right overlay.
    _currentWindowMode = request->Mode;
    const auto action = ActionOf(*request);
    for (platform::SceneObject* child : Children()) {
        BaseWindow* reuse =
            _toNavigate != nullptr ? FindWindowOfType(*child, _toNavigate->WindowType) : nullptr;
        if (reuse != nullptr) {
            std::erase(_windowQueue, _toNavigate);
            // Cleared at the first match, so children visited later go to the closing branches.
            _toNavigate = nullptr;
            OpenWindow(*reuse, request->WindowType, action, request->ShowFadeIn, request->Tracking);
        } else if (auto* other = child->GetComponent<BaseWindow>()) {
            other->ImmidiateClose();
        } else {
            child->SetActive(false);
        }
    }
    // No child held the class. The new instance is placed under the navigator, where the next show
    // of the class can find and reuse it.
    if (_toNavigate != nullptr) {
        platform::SceneGraph& graph = Owner().Graph();
        const std::string& templateName = GetWindowPrefab(request->WindowType);
        if (platform::SceneObject* stored = graph.LoadTemplate(templateName)) {
            if (auto* window = stored->GetComponent<BaseWindow>()) {
                // The new instance carries it from its first moment.
                window->AnimationsEnabled = request->ShowFadeIn;
            }
        }
        platform::SceneObject* instance = graph.Instantiate(templateName, &Owner());
        BaseWindow* window = instance != nullptr ? instance->GetComponent<BaseWindow>() : nullptr;
        if (window == nullptr) {
            throw std::invalid_argument("The window " + request->WindowType + " could not be made");
        }
        _toNavigate = nullptr;
        OpenWindow(*window, request->WindowType, action, request->ShowFadeIn, request->Tracking);
    }
    _isAnyWindowOpen = true;
    // Comes after the loop, which deactivates children without a window; an overlay among them
    // would otherwise stay off.
    ToggleOverlay(request->Mode);
}

// Shared by fresh shows and returns from the history. The action is handed over before SetActive
// and SpecialInit, so whatever they run can already rely on it. A null action is passed on too.
void Navigator::OpenWindow(BaseWindow& window, const std::string& windowType,
                           const std::shared_ptr<kernel::BaseWindowAction>& windowAction, bool showAnimations,
                           bool tracking) {
    window.AnimationsEnabled = showAnimations;
    if (auto* provider = dynamic_cast<IWindowActionProvider*>(&window)) {
        provider->SetWindowAction(windowAction);
    }
    window.Owner().SetActive(true);
    window.SpecialInit();
    _currentBaseWindow = platform::RefTo(window);
    // Must run before _currentWindow is overwritten. With A current, opening B pushes A; opening B
    // again pushes nothing, because the entry already refers to the same window.
    if (_currentWindow.has_value() && _currentWindow->Window.Get() != &window) {
        _windowHistoryEntries.push_back(*_currentWindow);
    }
    _currentWindow = WindowHistoryEntry{platform::RefTo(window), windowAction, tracking, _currentWindowMode};
    if (_bus != nullptr) {
        _bus->Publish(WindowOpenedMessage(_sender, windowType));
    }
}

// The steps build on each other: the overlays and the open flag are reset first, then the history
// may reopen a window and set both again. With A on the stack and B open, closing B brings A back;
// with deleteHistory the stack is emptied first and nothing returns.
bool Navigator::CloseWindow(const std::string& windowType, bool deleteHistory, bool showNextWindowInHistory) {
    // A close for a class that is not open would otherwise switch the overlays off under the open
    // window, clear the open flag and step the history.
    platform::SceneObject* open = nullptr;
    BaseWindow* window = nullptr;
    for (platform::SceneObject* child : Children()) {
        if (child->ActiveSelf() && (window = FindWindowOfType(*child, windowType)) != nullptr) {
            open = child;
            break;
        }
    }
    if (open == nullptr) {
        return false;
    }
    ToggleOverlay(kernel::WindowMode::NonModal);
    _toNavigate = nullptr;
    open->SetActive(false);
    window->ImmidiateClose();
    if (_bus != nullptr) {
        _bus->Publish(WindowClosedMessage(_sender, windowType));
    }
    if (deleteHistory && _currentWindow.has_value()) {
        _windowHistoryEntries.clear();
        platform::EngineLog::Info("** DELETE complete history");
    }
    _isAnyWindowOpen = false;
    // While a foreign park is shown the history is not stepped, so its entries stay on the stack.
    if (showNextWindowInHistory && IsOwnPark()) {
        ShowNextWindowHistoryEntry();
    }
    return true;
}

void Navigator::ShowNextWindowHistoryEntry() {
    // Reset first, so that OpenWindow does not push the window just closed back onto the stack.
    _currentWindow.reset();
    if (_windowHistoryEntries.empty()) {
        return;
    }
    // Taken by value, because pop_back destroys the element. The entry is used up even when one of
    // the checks below returns early, and no further entry is tried in its place.
    const WindowHistoryEntry entry = _windowHistoryEntries.back();
    _windowHistoryEntries.pop_back();
    BaseWindow* window = entry.Window.Get();
    if (window == nullptr) {
        return;
    }
    if (const BaseWindow* closed = _currentBaseWindow.Get();
        closed != nullptr && typeid(*closed) == typeid(*window)) {
        return;
    }
    // OpenWindow reads the mode from this member, so the entry's own mode has to be in place
    // before the call.
    _currentWindowMode = entry.Mode;
    OpenWindow(*window, window->WindowType(), entry.Action, false, entry.Tracking);
    _isAnyWindowOpen = true;
    ToggleOverlay(entry.Mode);
}

// Each overlay is on in exactly one mode, so NonModal switches both off and changing modes never
// leaves the previous one showing. Either overlay may be absent.
void Navigator::ToggleOverlay(kernel::WindowMode mode) {
    if (FullModalOverlay != nullptr) {
        FullModalOverlay->Owner().SetActive(mode == kernel::WindowMode::FullyModal);
    }
    if (PartlyModalOverlay != nullptr) {
        PartlyModalOverlay->Owner().SetActive(mode == kernel::WindowMode::RessourcesUsable);
    }
}

bool Navigator::IsOwnPark() const {
    // Without a park service no foreign park can be on screen.
    auto* locator = kernel::ServiceLocator::Instance();
    auto* parks = locator != nullptr ? locator->GetService<world::IParkInstanceView>() : nullptr;
    return parks == nullptr || parks->IsOwn();
}

// Drops requests, history and window references before the instances are destroyed, so none of
// them points at a dead window. The template table and the subscriptions stay, and later requests
// can build new instances.
void Navigator::OnDeinit() {
    _toNavigate = nullptr;
    _isAnyWindowOpen = false;
    _currentBaseWindow = {};
    _windowQueue.clear();
    _windowHistoryEntries.clear();
    _currentWindow.reset();
    // Collected first, so that destroying windows does not disturb the walk over the children.
    // Children without a window are kept.
    std::vector<platform::SceneObject*> windows;
    for (platform::SceneObject* child : Children()) {
        if (child->GetComponent<BaseWindow>() != nullptr) {
            windows.push_back(child);
        }
    }
    if (!windows.empty()) {
        windows.front()->SetActive(false);
    }
    // At once, so that a show in this frame already makes a fresh instance.
    for (platform::SceneObject* window : windows) {
        Owner().Graph().DestroyImmediate(*window);
    }
    ToggleOverlay(kernel::WindowMode::NonModal);
}

std::vector<platform::SceneObject*> Navigator::Children() const {
    return Owner().Children();
}

// Looks through all windows on the child and compares the full class name, so a base class name
// does not match a derived window. It ignores whether the child is active; callers that care test
// ActiveSelf themselves.
BaseWindow* Navigator::FindWindowOfType(const platform::SceneObject& child,
                                        std::string_view windowType) const {
    for (BaseWindow* window : child.GetComponents<BaseWindow>()) {
        if (window->WindowType() == windowType) {
            return window;
        }
    }
    return nullptr;
}

} // namespace mirelon::ui
