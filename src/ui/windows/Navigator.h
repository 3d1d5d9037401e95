#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/Navigate.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::park {
class IWindowRequests;
}
namespace mirelon::platform {
class Image;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::ui {

class BaseWindow;

// A window to come back to, with the action and mode it was open with.
struct WindowHistoryEntry {
    platform::SceneRef<BaseWindow> Window;
    std::shared_ptr<kernel::BaseWindowAction> Action;
    bool Tracking = true;
    kernel::WindowMode Mode = kernel::WindowMode::FullyModal;
};

// The single manager of full-screen windows, on the UI root; the window instances are its
// children, one per window class, made from the class's template on its first show and kept
// (inactive when closed) until de-initialisation. It takes Navigate requests from the bus:
// until the loading screen has been left every request waits in the queue; a show closes every
// other window at once (they send no WindowClosedMessage); a close request in the own park
// reopens the window that was open before, from the history, without animation in its own mode.
class Navigator : public platform::Component, public kernel::INavigator {
public:
    // The navigator of the graph, or null; there is one on the UI root.
    static Navigator* Instance(const platform::SceneGraph& graph);

    Navigator();
    ~Navigator() override;

    void Awake() override;
    // Withdraws the queue's service, if it is still the one registered.
    void OnDestroy() override;

    // The queue as the employees ask it before they request a window it may already hold.
    park::IWindowRequests& WindowRequests() { return *_windowRequests; }

    // Adds the class of the template's window; a template without a window, or a second one of
    // a class, throws std::invalid_argument.
    void AddWindowPrefab(const std::string& templateName);
    // The template name of a window class; an unknown class throws std::out_of_range.
    const std::string& GetWindowPrefab(const std::string& windowType) const;

    bool IsAnyWindowOpen() const override { return _isAnyWindowOpen; }
    std::optional<std::string> CurrentBaseWindowType() const override;
    // The window opened last, kept after it closes; null once destroyed.
    BaseWindow* CurrentBaseWindow() const { return _currentBaseWindow.Get(); }
    const std::vector<std::shared_ptr<const kernel::Navigate>>& WindowQueue() const { return _windowQueue; }
    const std::vector<WindowHistoryEntry>& WindowHistory() const { return _windowHistoryEntries; }

    void CloseCurrentWindow(bool deleteHistory);
    void ClearWindowHistory() override { _windowHistoryEntries.clear(); }
    void RemoveWindowTypeFromQueue(const std::string& windowType);
    bool IsWindowOfTypeInQueue(const std::string& windowType) const override;
    // A window template of that class was added.
    bool HasWindowType(std::string_view windowType) const override;
    // A child of this class is active.
    bool IsWindowOpen(std::string_view windowType) const override;
    template <class T> bool IsWindowOpen() const {
        for (const platform::SceneObject* child : Children()) {
            if (child->ActiveSelf() && child->GetComponent<T>() != nullptr) {
                return true;
            }
        }
        return false;
    }

    // Template names of the windows, one per class (set on the navigator's template).
    std::vector<std::string> WindowPrefabs;
    platform::Image* FullModalOverlay = nullptr;
    platform::Image* PartlyModalOverlay = nullptr;

    template <class V> void Visit(V& v) {
        v("WindowPrefabs", WindowPrefabs);
        v("FullModalOverlay", FullModalOverlay);
        v("PartlyModalOverlay", PartlyModalOverlay);
    }

private:
    using Request = std::shared_ptr<const kernel::Navigate>;

    void HandleNavigation(const kernel::Navigate& message);
    void OnLoadingScreenFinished();
    void OnDeinit();
    void CheckWindowQueue();
    void ShowWindow(const Request& request);
    void OpenWindow(BaseWindow& window, const std::string& windowType,
                    const std::shared_ptr<kernel::BaseWindowAction>& windowAction, bool showAnimations,
                    bool tracking);
    // False when no window of the class was open: then nothing changed.
    bool CloseWindow(const std::string& windowType, bool deleteHistory, bool showNextWindowInHistory);
    void ShowNextWindowHistoryEntry();
    void ToggleOverlay(kernel::WindowMode mode);
    bool IsOwnPark() const;
    // Throws before anything changes when the request's action does not suit its window.
    void CheckWindowAction(const kernel::Navigate& request);
    std::vector<platform::SceneObject*> Children() const;
    BaseWindow* FindWindowOfType(const platform::SceneObject& child, std::string_view windowType) const;
    static std::shared_ptr<kernel::BaseWindowAction> ActionOf(const kernel::Navigate& request);

    kernel::IMessageBus* _bus = nullptr;
    platform::SceneRef<BaseWindow> _currentBaseWindow;
    Request _toNavigate;
    std::vector<std::pair<std::string, std::string>> _windowPrefabsDict; // class -> template name
    std::vector<Request> _windowQueue;                                   // oldest first
    bool _isAnyWindowOpen = false;
    bool _closedLoadingScreen = false;
    std::vector<WindowHistoryEntry> _windowHistoryEntries; // a stack: the top is the back
    std::optional<WindowHistoryEntry> _currentWindow;
    kernel::WindowMode _currentWindowMode = kernel::WindowMode::FullyModal;
    kernel::MessageSender _sender{this};
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    // The queue as the employees ask it; the composer registers it.
    std::unique_ptr<park::IWindowRequests> _windowRequests;
};

} // namespace mirelon::ui
