#include "ui/swipe/ReliableSwipeControlSystem.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "ui/popups/PopupMessages.h"
#include "ui/swipe/SwipeControlMessage.h"
#include "ui/swipe/WrappedScrollView.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowMessages.h"

namespace mirelon::ui {

namespace {

std::vector<WrappedScrollView*> ActiveScrollers(const platform::SceneObject& root) {
    std::vector<WrappedScrollView*> active;
    for (WrappedScrollView* scroller : root.GetComponentsInChildren<WrappedScrollView>(false)) {
        if (scroller->IsActiveAndEnabled()) {
            active.push_back(scroller);
        }
    }
    return active;
}

} // namespace

void ReliableSwipeControlSystem::Awake() {
    auto* locator = kernel::ServiceLocator::Instance();
    _bus = locator != nullptr ? locator->GetService<kernel::IMessageBus>() : nullptr;
    if (_bus == nullptr) {
        platform::EngineLog::Warning("No bus system registered for ReliableSwipeControlSystem");
        return;
    }
    _subscriptions.push_back(_bus->Subscribe<WindowOpenedMessage>([this](const auto&) { RefreshSwipes(); }));
    _subscriptions.push_back(_bus->Subscribe<WindowClosedMessage>([this](const auto&) { RefreshSwipes(); }));
    _subscriptions.push_back(_bus->Subscribe<PopupOpenedMessage>([this](const auto&) { RefreshSwipes(); }));
    _subscriptions.push_back(_bus->Subscribe<PopupClosedMessage>([this](const auto&) { RefreshSwipes(); }));
    _subscriptions.push_back(_bus->Subscribe<SwipeControlMessage>([this](const SwipeControlMessage& message) {
        if (message.Type() == SwipeControlMessage::BLOCK_SWIPECONTROLS) {
            DisableAllSwipes();
        } else if (message.Type() == SwipeControlMessage::RELEASE_SWIPECONTROLS) {
            RefreshSwipes();
        }
    }));
}

void ReliableSwipeControlSystem::DisableAllSwipes() {
    for (WrappedScrollView* scroller : ActiveScrollers(Owner())) {
        scroller->InputDisable(true);
    }
}

void ReliableSwipeControlSystem::RefreshSwipes() {
    const std::vector<WrappedScrollView*> scrollers = ActiveScrollers(Owner());
    for (WrappedScrollView* scroller : scrollers) {
        scroller->InputDisable(true);
    }
    std::vector<BaseWindow*> windows;
    for (BaseWindow* window : Owner().GetComponentsInChildren<BaseWindow>(false)) {
        if (window->IsActiveAndEnabled()) {
            windows.push_back(window);
        }
    }
    if (!windows.empty()) {
        for (WrappedScrollView* scroller : ActiveScrollers(windows.back()->Owner())) {
            scroller->InputDisable(false);
        }
        return;
    }
    for (WrappedScrollView* scroller : scrollers) {
        scroller->InputDisable(false);
    }
}

} // namespace mirelon::ui
