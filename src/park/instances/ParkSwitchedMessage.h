#pragma once

#include "kernel/messages/MessageBase.h"

namespace mirelon::park {

class Instance;

// A park switch is complete (or the own instance was made again after a de-initialisation).
class ParkSwitchedMessage : public kernel::MessageBase {
public:
    ParkSwitchedMessage(kernel::SenderRef sender, Instance* oldInstance, Instance* newInstance, bool isOwn)
        : MessageBase(std::move(sender)), _old(oldInstance), _new(newInstance), _isOwn(isOwn) {}
    // Null when there was none.
    Instance* Old() const { return _old; }
    Instance* New() const { return _new; }
    // Whether New is the own park.
    bool IsOwn() const { return _isOwn; }

private:
    Instance* _old;
    Instance* _new;
    bool _isOwn;
};

} // namespace mirelon::park
