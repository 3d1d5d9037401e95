#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::kernel {

// Show or hide the care, play and feed interfaces of an enclosure (none: whichever is shown).
class ToggleCareInterfaceMessage : public MessageBase {
public:
    ToggleCareInterfaceMessage(SenderRef sender, world::GameEntity* enclosure, bool show)
        : MessageBase(std::move(sender)), _enclosure(enclosure), _show(show) {}
    world::GameEntity* Enclosure() const { return _enclosure; }
    bool Show() const { return _show; }

private:
    world::GameEntity* _enclosure;
    bool _show;
};

class TogglePlayInterfaceMessage : public MessageBase {
public:
    TogglePlayInterfaceMessage(SenderRef sender, world::GameEntity* enclosure, bool show)
        : MessageBase(std::move(sender)), _enclosure(enclosure), _show(show) {}
    world::GameEntity* Enclosure() const { return _enclosure; }
    bool Show() const { return _show; }

private:
    world::GameEntity* _enclosure;
    bool _show;
};

class ToggleFeedInterfaceMessage : public MessageBase {
public:
    ToggleFeedInterfaceMessage(SenderRef sender, bool visible, world::GameEntity* enclosure,
                               bool isEnclosureObject)
        : MessageBase(std::move(sender)), _visible(visible), _enclosure(enclosure),
          _isEnclosureObject(isEnclosureObject) {}
    bool Visible() const { return _visible; }
    world::GameEntity* Enclosure() const { return _enclosure; }
    bool IsEnclosureObject() const { return _isEnclosureObject; }

private:
    bool _visible;
    world::GameEntity* _enclosure;
    bool _isEnclosureObject;
};

} // namespace mirelon::kernel
