#pragma once

#include "kernel/messages/MessageBase.h"

#include <optional>
#include <string>
#include <utility>

namespace mirelon::kernel {

// Every open window closes at once.
class CloseCurrentWindowMessage : public MessageBase {
public:
    CloseCurrentWindowMessage(SenderRef sender, bool reusable)
        : MessageBase(std::move(sender)), _reusable(reusable) {}
    bool Reusable() const { return _reusable; }

private:
    bool _reusable;
};

// The window closed for a placement opens again (the placement did not start or was given up).
// A product placement names the product the window was showing.
class ReopenWindowMessage : public MessageBase {
public:
    ReopenWindowMessage(SenderRef sender, bool onlyResetSubToken, bool fadeIn,
                        std::optional<std::string> productId = std::nullopt)
        : MessageBase(std::move(sender)), _onlyResetSubToken(onlyResetSubToken), _fadeIn(fadeIn),
          _productId(std::move(productId)) {}
    bool OnlyResetSubToken() const { return _onlyResetSubToken; }
    bool FadeIn() const { return _fadeIn; }
    const std::optional<std::string>& ProductId() const { return _productId; }

private:
    bool _onlyResetSubToken;
    bool _fadeIn;
    std::optional<std::string> _productId;
};

// A window was shown (published by the navigator; a running product placement gives up on it).
class WindowOpenedMessage : public MessageBase {
public:
    WindowOpenedMessage(SenderRef sender, std::string windowType)
        : MessageBase(std::move(sender)), _windowType(std::move(windowType)) {}
    const std::string& WindowType() const { return _windowType; }

private:
    std::string _windowType;
};

// Closes the open context menu of that type, or any when none is given.
class HideContextMenuMessage : public MessageBase {
public:
    HideContextMenuMessage(SenderRef sender, std::optional<std::string> contextMenu)
        : MessageBase(std::move(sender)), _contextMenu(std::move(contextMenu)) {}
    const std::optional<std::string>& ContextMenu() const { return _contextMenu; }

private:
    std::optional<std::string> _contextMenu;
};

} // namespace mirelon::kernel
