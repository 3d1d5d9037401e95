#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/services/InitPriority.h"

namespace mirelon::kernel {

class IInitializable;

// A service of the current initialisation walk has finished.
class InitializedMessage : public MessageBase {
public:
    InitializedMessage(SenderRef sender, IInitializable* initializedObject)
        : MessageBase(std::move(sender)), _initializedObject(initializedObject) {}
    IInitializable* InitializedObject() const { return _initializedObject; }

private:
    IInitializable* _initializedObject;
};

class PhaseInitializedMessage : public MessageBase {
public:
    PhaseInitializedMessage(SenderRef sender, InitPriority phase)
        : MessageBase(std::move(sender)), _phase(phase) {}
    InitPriority Phase() const { return _phase; }

private:
    InitPriority _phase;
};

// Every registered service is initialised.
class MirelonCoreInitializedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// The game is ready: the maker's packages have been started after the core.
class AllCoresInitializedMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// A reload with de-initialisation: services drop their state and wait for the next walk.
class DeInitializeApplicationMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

class OnLoggedInMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::kernel
