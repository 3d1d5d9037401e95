#pragma once

#include "kernel/messages/MessageBase.h"

#include <string>

namespace mirelon::content {

// An asset was added to a repository under SpriteName (whatever its kind).
class ResourceMessage : public kernel::MessageBase {
public:
    ResourceMessage(kernel::SenderRef sender, std::string spriteName)
        : MessageBase(sender), _spriteName(std::move(spriteName)) {}
    const std::string& SpriteName() const { return _spriteName; }
    void SpriteName(std::string name) { _spriteName = std::move(name); }

private:
    std::string _spriteName;
};

// The load of a name failed for good (it is not retried in this run): whoever waits for its
// ResourceMessage stops waiting.
class ResourceFailedMessage : public kernel::MessageBase {
public:
    ResourceFailedMessage(kernel::SenderRef sender, std::string name, std::string failure)
        : MessageBase(sender), _name(std::move(name)), _failure(std::move(failure)) {}
    const std::string& Name() const { return _name; }
    const std::string& Failure() const { return _failure; }

private:
    std::string _name;
    std::string _failure;
};

} // namespace mirelon::content
