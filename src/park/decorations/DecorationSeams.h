#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::world {
class EntityModule;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {

class DecorationDataProvider;

// A park object with a popularity value, which the popularity manager (visitors area) adds to
// the park's popularity while the object counts.
class IPopularityProvider {
public:
    virtual ~IPopularityProvider() = default;
    virtual std::int32_t Popularity() const = 0;
};

// The running events as the event decorations ask for them (events area).
class IDecorationEvents {
public:
    virtual ~IDecorationEvents() = default;
    // True while an active event has that id and ends later than now.
    virtual bool EventRunning(const std::string& eventId) const = 0;
};

// Hands the context menus (UI layer) of decorations and enclosure decorations to their factories.
class IDecorationMenus {
public:
    virtual ~IDecorationMenus() = default;
    virtual std::shared_ptr<world::EntityModule> MakeDecorationMenu() const = 0;
    virtual std::shared_ptr<world::EntityModule> MakeEnclosureDecorationMenu() const = 0;
};

// Makes the module of an event decoration (events area, above the park layer). The factory adds
// the answer as the decoration's last module; a factory without one, or a null answer, keeps the
// pending stand-in. `decoration` and `pin` belong to the same entity and outlive the module.
class IEventDecorationModules {
public:
    virtual ~IEventDecorationModules() = default;
    virtual std::shared_ptr<world::EntityModule> MakeEventDecorationModule(DecorationDataProvider& decoration,
                                                                           world::PinModule& pin) const = 0;
};

} // namespace mirelon::park
