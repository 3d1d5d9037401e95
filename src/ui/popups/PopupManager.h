#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class INotificationData;
class ShowPopupMessage;
} // namespace mirelon::kernel
namespace mirelon::input {
class IInputMode;
}
namespace mirelon::platform {
class Button;
class Canvas;
class Image;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::ui {

class BaseNotification;

// Shows every popup the game requests through ShowPopupMessage, one at a time: drops duplicates,
// holds delayed requests back, orders the waiting ones by priority (highest first), holds low
// priorities back while an object is moved or a pin dragged and the lowest while a window is
// open, and keeps a modal overlay beneath the topmost popup. Views are built from the templates
// "Prefabs/UI/Notifications/<class>", one per class, and a few closed ones are kept for reuse.
class PopupManager : public ViewModelBehavior, public kernel::IPopupManager {
public:
    static constexpr const char* TemplateFolder = "Prefabs/UI/Notifications/";

    // A request waiting in the queue or its delay.
    struct Request {
        std::string PopupType;
        std::shared_ptr<kernel::INotificationData> Data;
        std::int32_t Priority = 0;
        float Delay = 0.0f;
        bool DoublicatsOfTypeAllowed = true;
    };
    using ActivePopup = std::pair<std::string, platform::SceneRef<platform::SceneObject>>;

    static PopupManager* Instance(const platform::SceneGraph& graph);

    bool IsAnyPopupActive(bool ignoreOverlaylessPopups) const override;
    const std::vector<ActivePopup>& ActivePopups() const { return _activePopups; }
    bool IsAnyPopupInQueue() const { return !_popupQueue.empty(); }
    bool HasNext() const { return !_popupQueue.empty(); }
    const std::vector<Request>& PopupQueue() const { return _popupQueue; }
    const std::vector<Request>& DelayedQueue() const { return _delayedQueue; }
    bool CheckIfPopupOfTypeIsOpen(const std::string& type) const override;
    // A new, inactive view of the class from its template under the container; throws
    // std::runtime_error "No prefab found for notification X" without a template, and
    // std::invalid_argument when the template carries no view of that class.
    BaseNotification* LoadPopup(const std::string& type);

    void ShowPopup(const kernel::ShowPopupMessage& message);
    // Called by a view when its closing is over.
    void ClosePopup(platform::SceneObject& view);
    // Closes the topmost popup at once (no animation, sound or callback) if its data allows it.
    void CloseCurrentPopup();
    void ClearCurrentQueue();
    void OnOverlayCloseClicked();
    // A flat array key, value, key, value … as a map, each key by its text form (a string as it
    // stands); a last key without a value is left out.
    static std::map<std::string, nlohmann::json> BuildDictionaryFromParams(const nlohmann::json& array);
    void ShowOverlay();
    void HideOverlay();
    void ResetOverlaySorting();
    // Tries the next popup unless the new mode moves an object.
    void OnInputModeChanged(input::IInputMode* newMode);

    platform::Image* _modalOverlay = nullptr;
    platform::Button* _modalOverlayButton = nullptr;
    std::int32_t _maxInactivePopups = 5;
    platform::Canvas* _containerCanvas = nullptr;

    template <class V> void Visit(V& v) {
        v("_modalOverlay", _modalOverlay);
        v("_modalOverlayButton", _modalOverlayButton);
        v("_maxInactivePopups", _maxInactivePopups);
        v("_containerCanvas", _containerCanvas);
    }

protected:
    void RegisterServices() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;

private:
    bool IsPopupOpen() const;
    bool CheckIfPopupIsOpen(const kernel::ShowPopupMessage& message, std::int32_t priority) const;
    bool IsTypeWaiting(const std::string& type) const;
    bool WaitsForTheNews(const Request& request) const;
    void ShowNextFromQueue();
    void BuildFrontendPopup(const std::string& type, std::shared_ptr<kernel::INotificationData> data,
                            std::int32_t priority);
    void CheckForSpecialNotification(const std::string& type, std::int32_t priority);
    void CheckForMaximumPopups();
    void DestroyAllActivePopups();
    void RefreshOverlayAtEndOfFrame();
    platform::Routine RefreshOverlay(platform::SceneRef<PopupManager> self);
    void DoRefreshOverlay();
    BaseNotification* TopView() const;
    platform::SceneObject& Container() const;
    platform::Canvas* OverlayCanvas() const;

    std::vector<Request> _popupQueue;
    std::vector<Request> _delayedQueue;
    std::vector<ActivePopup> _activePopups;
    kernel::IInputManager* _input = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _lifetimeSubscriptions;
    platform::Subscription _inputModeSubscription;
    kernel::MessageSender _sender{this};
    bool _registered = false;
};

} // namespace mirelon::ui
