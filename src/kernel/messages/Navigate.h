#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageBase.h"
#include "kernel/messages/WindowMode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::kernel {

enum class NavigateAction : std::int32_t { Show = 0, Close = 1 };

// The optional parts of a window request, with their defaults.
struct NavigateOptions {
    WindowMode Mode = WindowMode::FullyModal;
    std::optional<std::string> WindowAction = std::nullopt; // the parameter handed to the window, as text
    // The parameter as an object; when set it wins over the text.
    std::shared_ptr<BaseWindowAction> TypedWindowAction = nullptr;
    bool ShowFadeIn = false; // play the window's opening animation
    bool ShowAdvisor = false;
    bool StartNewTracking = false;
    bool Tracking = true;
    bool DeleteHistory = false; // a close request clears the history
    bool ShowNextWindowInHistory = true;
    bool ForceWindowClose = true; // a show request does not wait for an open window to close
};

// A fully modal window opened with its fade-in and the advisor beside it (the bank from a purchase
// that lacks currency, the staff windows).
inline NavigateOptions ModalWithFadeInAndAdvisor() {
    NavigateOptions options;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    return options;
}

// Opens or closes a window by type; windows are opened only this way. The window type is the
// window's class name ("ShopWindow").
class Navigate : public MessageBase {
public:
    Navigate(SenderRef sender, std::string windowType, NavigateAction action, NavigateOptions options = {})
        : MessageBase(std::move(sender)), WindowType(std::move(windowType)), Action(action),
          Mode(options.Mode), WindowAction(std::move(options.WindowAction)),
          TypedWindowAction(std::move(options.TypedWindowAction)), ShowFadeIn(options.ShowFadeIn),
          ShowAdvisor(options.ShowAdvisor), StartNewTracking(options.StartNewTracking),
          Tracking(options.Tracking), DeleteHistory(options.DeleteHistory),
          ShowNextWindowInHistory(options.ShowNextWindowInHistory),
          ForceWindowClose(options.ForceWindowClose) {}

    std::string WindowType;
    NavigateAction Action;
    WindowMode Mode;
    std::optional<std::string> WindowAction;
    std::shared_ptr<BaseWindowAction> TypedWindowAction;
    bool ShowFadeIn;
    bool ShowAdvisor;
    bool StartNewTracking;
    bool Tracking;
    bool DeleteHistory;
    bool ShowNextWindowInHistory;
    bool ForceWindowClose;
};

} // namespace mirelon::kernel
