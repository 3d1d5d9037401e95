#pragma once

#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::kernel {

// Loads additional scenes and keeps their content under one root: a loaded scene's top object,
// named like the scene, moves under Root and the emptied scene is unloaded. Loading another
// scene destroys the content of the earlier ones.
class LevelLoader : public platform::Component {
public:
    explicit LevelLoader(platform::IFrameLoop& loop);

    platform::SceneObject* Root() const { return _root; }

    void LoadScene(const std::string& scene);

    const std::vector<std::string>& Loaded() const { return _loaded; }
    const std::vector<std::string>& Loading() const { return _loading; }

private:
    platform::Routine Load(std::string level);

    platform::RoutineHost _routines;
    platform::SceneObject* _root = nullptr;
    std::vector<std::string> _loaded;
    std::vector<std::string> _loading;
};

} // namespace mirelon::kernel
