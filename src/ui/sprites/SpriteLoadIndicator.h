#pragma once

#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/sprites/TaskIcons.h"

#include <memory>
#include <string>

namespace mirelon::platform {
class Image;
}
namespace mirelon::content {
class SpriteUtils;
}

namespace mirelon::ui {

// A spinning placeholder over a UI image whose sprite comes from the downloaded product atlas.
// Once the sprite cache is ready it fills the image (from the name, then the condition's icon,
// then the action's icon: the later given one wins) and destroys its own object. When the cache
// is ready already, or becomes ready while the placeholder is disabled, it fills the image as
// soon as it is set up and enabled, so it never waits for a message that has passed.
class SpriteLoadIndicator : public ViewModelBehavior {
public:
    static constexpr const char* TemplateName = "Prefabs/UI/SpriteLoadIndicator";
    static constexpr float DegreesPerSecond = 50.0f;

    // Throws std::invalid_argument without a waiting image, before anything changes.
    void Setup(std::string name, platform::Image* waiting,
               std::shared_ptr<const ICondition> condition = nullptr,
               std::shared_ptr<const IVisualizableAction> action = nullptr);

    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) { v("_indicator", _indicator); }

protected:
    void RegisterServices() override;
    void Init() override;

private:
    bool CacheReady() const;
    void Fill();

    content::SpriteUtils* _sprites = nullptr;
    std::string _spriteName;
    platform::SceneRef<platform::Image> _waitingImage;
    bool _isSetUp = false;
    platform::Image* _indicator = nullptr;
    std::shared_ptr<const ICondition> _condition;
    std::shared_ptr<const IVisualizableAction> _action;
};

} // namespace mirelon::ui
