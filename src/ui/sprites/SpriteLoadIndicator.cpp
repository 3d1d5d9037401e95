#include "ui/sprites/SpriteLoadIndicator.h"

#include "content/resources/SpriteCache.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <stdexcept>
#include <utility>

namespace mirelon::ui {

void SpriteLoadIndicator::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _sprites = _serviceLocator->GetService<content::SpriteUtils>();
    if (_sprites == nullptr) {
        platform::EngineLog::Warning("No sprite utilities registered for " + ClassName());
    }
}

void SpriteLoadIndicator::Setup(std::string name, platform::Image* waiting,
                                std::shared_ptr<const ICondition> condition,
                                std::shared_ptr<const IVisualizableAction> action) {
    if (waiting == nullptr) {
        throw std::invalid_argument("SpriteLoadIndicator.Setup needs the image that waits for its sprite");
    }
    _spriteName = std::move(name);
    _waitingImage = platform::RefTo(*waiting);
    _condition = std::move(condition);
    _action = std::move(action);
    _isSetUp = true;

    Owner().SetParent(&waiting->Owner(), false);
    Owner().SetLocalPosition({0.0f, 0.0f, 0.0f});
    Owner().SetLocalScale({1.0f, 1.0f, 0.0f});
    auto* own = Owner().GetComponent<platform::RectTransform>();
    const platform::RectTransform* target = waiting->Rect();
    if (own != nullptr && target != nullptr) {
        own->SetSizeDelta(target->SizeDelta());
        const float side = target->Size().x;
        own->SetSizeWithCurrentAnchors(0, side);
        own->SetSizeWithCurrentAnchors(1, side);
    }

    if (IsActiveAndEnabled() && CacheReady()) {
        Fill();
    }
}

void SpriteLoadIndicator::Init() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<content::SpriteCacheReadyMessage>([this](const auto&) { Fill(); }));
    }
    // The cache may have become ready before this placeholder was made or while it was disabled.
    if (CacheReady()) {
        Fill();
    }
}

void SpriteLoadIndicator::OnUpdate(float dt) {
    if (_indicator == nullptr || Owner().DestroyRequested()) {
        return;
    }
    platform::SceneObject& spinner = _indicator->Owner();
    spinner.SetLocalRotation(spinner.LocalRotation() *
                             platform::Quaternion::Euler(0.0f, 0.0f, dt * DegreesPerSecond));
}

bool SpriteLoadIndicator::CacheReady() const {
    return _sprites != nullptr && _sprites->Ready();
}

void SpriteLoadIndicator::Fill() {
    if (!_isSetUp || Owner().DestroyRequested()) {
        return;
    }
    platform::Image* image = _waitingImage.Get();
    if (image != nullptr) {
        if (!_spriteName.empty()) {
            const platform::Sprite* sprite = _sprites != nullptr ? _sprites->GetSprite(_spriteName) : nullptr;
            if (sprite == nullptr) {
                platform::EngineLog::Warning("SpriteLoadIndicator: no sprite \"" + _spriteName +
                                             "\" in the sprite cache");
            }
            image->SetSprite(sprite != nullptr ? sprite->Name : std::string());
        }
        if (_condition != nullptr) {
            const auto* taskCondition = dynamic_cast<const ITaskCondition*>(_condition.get());
            image->SetSprite(taskCondition != nullptr ? taskCondition->GetIcon() : std::string());
        }
        if (_action != nullptr) {
            image->SetSprite(_action->GetIcon());
        }
    }
    Owner().Graph().Destroy(Owner());
}

} // namespace mirelon::ui
