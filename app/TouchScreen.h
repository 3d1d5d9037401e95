#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/input/InputScript.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::kernel {
class IServiceLocator;
}

namespace mirelon::app {

// The headless client's screen: plays an input script into the running client as a phone's
// screen would (a finger per touch, the back key), aims at screen points, park cells and
// interface objects, and tells for each line what it hit and which windows, popups and context
// menus opened or closed meanwhile.
class TouchScreen {
public:
    // services: the client's container, asked for the message bus now and for the park shown
    // whenever a line aims at an entity or a pin.
    TouchScreen(platform::SceneGraph& graph, kernel::IServiceLocator& services);
    ~TouchScreen();
    TouchScreen(const TouchScreen&) = delete;
    TouchScreen& operator=(const TouchScreen&) = delete;

    platform::InputScriptPlayer& Player() { return *_player; }
    // Before each frame step.
    void Feed() { _player->Feed(); }
    // After the last one.
    void End() { _player->End(); }

    // What a pointer at the screen point hits: the topmost interface object's path, else the
    // park's cell (and the entity's object there, when a collider is hit).
    std::string DescribeHit(platform::Vector2 point) const;
    // The id that aims at the strolling advisor, who has no record id.
    static constexpr const char* AdvisorTarget = "advisor";

    // The screen point of a park entity's body (its collider's centre, else a point of the collider
    // that no other park body covers), or why there is none.
    std::variant<platform::Vector2, std::string> LocateEntity(const std::string& id) const;
    // Whether a pointer at the point meets the body (or an interface element over it) before any
    // other body of the park.
    bool FirstHitIsWithin(platform::Vector2 point, const platform::SceneObject& body) const;
    std::variant<platform::Vector2, std::string> LocatePin(const std::string& id,
                                                           const std::string& type) const;
    // Every line logged so far, in order (also written to the engine log).
    const std::vector<std::string>& Lines() const { return _lines; }

private:
    struct Tracker;
    platform::SceneGraph& _graph;
    kernel::IServiceLocator& _services;
    std::unique_ptr<Tracker> _tracker;
    std::unique_ptr<platform::InputScriptPlayer> _player;
    std::vector<std::string> _lines;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::app
