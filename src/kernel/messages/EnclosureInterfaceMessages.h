/*
 * Messages that ask for an enclosure's interfaces to be shown or hidden, each carrying its target
 * and the wanted state from sender to handler. The values are set in the constructor and offered
 * through getters only.
 */
#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/seams/IEntityHandle.h"

#include <utility>

namespace mirelon::kernel {

// Show or hide the care, play and feed interfaces of an enclosure (none: whichever is shown).
class ToggleCareInterfaceMessage : public MessageBase {
public:
    ToggleCareInterfaceMessage(SenderRef sender, IEntityHandle* enclosure, bool show)
        : MessageBase(std::move(sender)), _enclosure(enclosure), _show(show) {}
    IEntityHandle* Enclosure() const { return _enclosure; }
    bool Show() const { return _show; }

private:
    // A plain pointer that this message does not own or delete; it may be null, so handlers check
    // before using it.
    IEntityHandle* _enclosure;
    bool _show;
};

// Has the same fields as the care message but is an unrelated type, so a handler for one cannot be
// given the other.
class TogglePlayInterfaceMessage : public MessageBase {
public:
    TogglePlayInterfaceMessage(SenderRef sender, IEntityHandle* enclosure, bool show)
        : MessageBase(std::move(sender)), _enclosure(enclosure), _show(show) {}
    IEntityHandle* Enclosure() const { return _enclosure; }
    bool Show() const { return _show; }

private:
    IEntityHandle* _enclosure;
    bool _show;
};

class ToggleFeedInterfaceMessage : public MessageBase {
public:
    // The flag comes before the enclosure here, unlike in the other two constructors.
    ToggleFeedInterfaceMessage(SenderRef sender, bool visible, IEntityHandle* enclosure,
                               bool isEnclosureObject)
        : MessageBase(std::move(sender)), _visible(visible), _enclosure(enclosure),
          _isEnclosureObject(isEnclosureObject) {}
    bool Visible() const { return _visible; }
    IEntityHandle* Enclosure() const { return _enclosure; }
    bool IsEnclosureObject() const { return _isEnclosureObject; }

private:
    bool _visible;
    IEntityHandle* _enclosure;
    bool _isEnclosureObject;
};

} // namespace mirelon::kernel
