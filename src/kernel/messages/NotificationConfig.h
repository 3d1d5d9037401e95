#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {

// An open popup.
class INotification {
public:
    virtual ~INotification() = default;
    virtual void Close() = 0;
};

namespace PopupPriority {
inline constexpr std::int32_t PRIORITY_ERROR = 100;
inline constexpr std::int32_t PRIORITY_MOVE_ENTITY = 90;
inline constexpr std::int32_t PRIORITY_STANDARD = 0;
inline constexpr std::int32_t PRIORITY_DIALOGUE_TASK_HELP = -10;
inline constexpr std::int32_t PRIORITY_LOWEST = -20;
} // namespace PopupPriority

// How a popup button looks and behaves besides its label and handler.
struct NotificationButtonOptions {
    bool BtnInteractable = true;
    std::string Sprite = {}; // empty: no sprite
    std::string Sound = {};  // empty: no sound
    bool AddPointerDownClickComponent = false;
    bool CloseOnClick = false;
};

// One popup button. The handler (may be empty) is called once with the popup when pressed.
struct NotificationButton {
    using Handler = std::function<void(INotification&)>;
    explicit NotificationButton(std::string label, Handler handler = {},
                                NotificationButtonOptions options = {})
        : Label(std::move(label)), OnClick(std::move(handler)), BtnInteractable(options.BtnInteractable),
          Sprite(std::move(options.Sprite)), Sound(std::move(options.Sound)),
          AddPointerDownClickComponent(options.AddPointerDownClickComponent),
          CloseOnClick(options.CloseOnClick) {}
    std::string Label;
    Handler OnClick;
    bool BtnInteractable;
    std::string Sprite; // empty: no sprite
    std::string Sound;  // empty: no sound
    bool AddPointerDownClickComponent;
    bool CloseOnClick;
};

// A popup's configuration: its popup type (the popup class name, "StandardNotification") and buttons.
struct NotificationConfig {
    NotificationConfig(std::string type, std::vector<NotificationButton> notificationButtons)
        : Type(std::move(type)), NotificationButtons(std::move(notificationButtons)) {}

    std::string Type;
    std::vector<NotificationButton> NotificationButtons;
};

// Base of every popup's data.
class INotificationData {
public:
    virtual ~INotificationData() = default;
};

} // namespace mirelon::kernel
