#pragma once

#include "kernel/seams/IApplicationHost.h"
#include "kernel/seams/IHudManager.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel::doubles {

// The back key and the app's exit; the back key reads as released for exactly one frame.
struct FakeApplicationHost : IApplicationHost {
    bool BackKeyReleased() const override { return backKeyReleased; }
    void Quit() override { ++quits; }
    bool backKeyReleased = false;
    int quits = 0;
};

struct FakePopupManager : IPopupManager {
    // As the popup manager answers: true counts every open popup, false only one with the overlay.
    bool IsAnyPopupActive(bool ignoreOverlaylessPopups) const override {
        return ignoreOverlaylessPopups ? popupWithOverlay || popupWithoutOverlay : popupWithOverlay;
    }
    bool CheckIfPopupOfTypeIsOpen(const std::string& type) const override { return openType == type; }
    bool popupWithOverlay = false;
    bool popupWithoutOverlay = false;
    std::string openType;
};

struct FakeNavigator : INavigator {
    bool IsAnyWindowOpen() const override { return windowOpen; }
    std::optional<std::string> CurrentBaseWindowType() const override { return currentWindow; }
    bool IsWindowOpen(std::string_view type) const override { return currentWindow == type; }
    bool IsWindowOfTypeInQueue(const std::string&) const override { return false; }
    bool windowOpen = false;
    std::optional<std::string> currentWindow;
};

struct FakeParkInput : IParkInputComponent {
    bool ContextMenuOpen() const override { return contextMenuOpen; }
    bool contextMenuOpen = false;
};

struct FakeHud : IHudManager {
    bool FeedWidgetActive() const override { return shown == NeedPanel::Feed; }
    NeedPanel ShownNeedPanel() const override { return shown; }
    NeedPanel shown = NeedPanel::None;
};

// A mode that shows an interface of its own: on the back key it stops itself and hides it.
struct InterfaceMode : IInputMode {
    explicit InterfaceMode(std::function<void()> hide) : hide(std::move(hide)) {}
    bool HandleBackKey(IInputManager& input) override {
        input.StopInputMode(InputModeStop::Cancel);
        hide();
        return true;
    }
    std::function<void()> hide;
};
// A mode with the default answer.
struct OtherMode : IInputMode {};

struct FakeInputManager : IInputManager {
    IInputMode* GetCurrentInputMode() override { return mode; }
    void StopInputMode(InputModeStop stop) override { stops.push_back(stop); }
    IInputMode* mode = nullptr;
    std::vector<InputModeStop> stops;
};

// Marks every text it hands out, so a test sees that a key went through the localisation.
struct FakeLoca : ILoca {
    std::string Get(std::string_view key) const override { return "L(" + std::string(key) + ")"; }
};

} // namespace mirelon::kernel::doubles
