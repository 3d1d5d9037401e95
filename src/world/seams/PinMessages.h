#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>
#include <utility>

namespace mirelon::world {

class IPinProvider;

// Hides every pin of the provider, or of every provider when it is null.
class HideAllPinsMessage : public kernel::MessageBase {
public:
    HideAllPinsMessage(kernel::SenderRef sender, IPinProvider* provider)
        : MessageBase(std::move(sender)), _provider(provider) {}
    IPinProvider* Provider() const { return _provider; }

private:
    IPinProvider* _provider;
};

// The provider is going away: the pin manager drops its pins and must not call it again.
class PinProviderRemovedMessage : public kernel::MessageBase {
public:
    PinProviderRemovedMessage(kernel::SenderRef sender, IPinProvider* provider)
        : MessageBase(std::move(sender)), _provider(provider) {}
    IPinProvider* Provider() const { return _provider; }

private:
    IPinProvider* _provider;
};

// A pin was clicked and its click handled; task conditions count them by type.
class PinClickedMessage : public kernel::MessageBase {
public:
    PinClickedMessage(kernel::SenderRef sender, std::string pinType)
        : MessageBase(std::move(sender)), _pinType(std::move(pinType)) {}
    const std::string& PinType() const { return _pinType; }

private:
    std::string _pinType;
};

} // namespace mirelon::world
