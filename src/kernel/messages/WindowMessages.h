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
class ReopenWindowMessage : public MessageBase {
public:
    ReopenWindowMessage(SenderRef sender, bool onlyResetSubToken, bool fadeIn)
        : MessageBase(std::move(sender)), _onlyResetSubToken(onlyResetSubToken), _fadeIn(fadeIn) {}
    bool OnlyResetSubToken() const { return _onlyResetSubToken; }
    bool FadeIn() const { return _fadeIn; }

private:
    bool _onlyResetSubToken;
    bool _fadeIn;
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
