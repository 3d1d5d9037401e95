#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>

namespace mirelon::kernel {

// The news the HUD's counter badges and overlays follow. Declared here because the areas that
// publish them (achievements, boosters, friends, the warehouse, the pet mode) sit in several layers.

class AchievementsChangedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

class BoosterChangedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// The friend list was loaded or reloaded; the friend manager holds the new list.
class FriendListRefreshMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// The player read one friend's conversation.
class SetFriendMessageCountMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

class WarehouseProductsChangedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// The "new" mark of a warehouse stack changed.
class NewWarehouseProductsMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// The pet mode starts (true) or ends (false).
class TogglePetInterfaceMessage : public MessageBase {
public:
    TogglePetInterfaceMessage(SenderRef sender, bool show) : MessageBase(std::move(sender)), Show(show) {}
    bool Show;
};

} // namespace mirelon::kernel
