#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/Component.h"
#include "world/seams/IPinUIRenderManager.h"
#include "world/seams/PinConfig.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class SceneGraph;
class SceneObject;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::presentation {
class AppearingEffects;
}
namespace mirelon::server {
class IUnlockManager;
}
namespace mirelon::world {
class GameEntity;
class IPinProvider;
} // namespace mirelon::world

namespace mirelon::ui {

class PinComponent;

// Makes the view of one base type under a parent: a root, a middle object with the follower and
// the view's object with the pin view and its pop-in component.
struct PinTypeGameObjectPair {
    world::PinBaseType Type;
    std::function<platform::SceneObject&(platform::SceneGraph&, platform::SceneObject& parent)> GameObject;
};

// The views of every base type: countdowns for timer pins, a price for price pins, the plain
// view for the others.
std::vector<PinTypeGameObjectPair> DefaultPinTemplates();

// A handler that may take over pin clicks before the pin's provider sees them.
class IPinClickHandler {
public:
    virtual ~IPinClickHandler() = default;
    virtual bool HandlesPinClick(world::PinConfig& config) = 0;
    virtual void HandlePinClick(world::PinConfig& config, world::GameEntity* entity) = 0;
};

// Turns shown pin configs into pin views over the park. A provider shows one pin at a time,
// decided by depth; views are given out from a queue, at most PIN_SPAWN_LIMIT_PER_FRAME a frame,
// and kept per provider and base type for the next pin of that type. Hides take effect at the
// end of the frame, with the pop-out. Clicks go back to the provider and out on the bus.
//
// A refresh re-places the entity's shown pin instead of hiding and queueing it again (which
// would lose it), a removed provider's views and queued pins go at once, and a view still
// popping out has its pop-out cancelled before it is given the next pin.
class PinUIRenderManager : public platform::Component, public world::IPinUIRenderManager {
public:
    static constexpr int PIN_SPAWN_LIMIT_PER_FRAME = 10;

    // The locator's pin manager, or null.
    static PinUIRenderManager* Instance();

    platform::SceneObject* RootCanvasRect = nullptr;
    platform::SceneObject* PinContainer = nullptr;
    std::vector<PinTypeGameObjectPair> Prefabs;
    // The pop animations' tweens; without them the effect manager's.
    platform::TweenManager* Tweens = nullptr;

    bool IsPinVisible(const world::PinConfig& config) const override;
    std::optional<std::uint64_t> ShownRevision() const override { return _shownRevision; }
    void ShowPin(world::PinConfig& config) override;
    void HidePin(world::PinConfig& config) override;
    void RefreshPinComponent(world::GameEntity& entity) override;
    void SetPinLayerVisible(bool visible) override;
    void HideAllPins(world::IPinProvider* provider);
    bool ProviderHasActivePin(world::IPinProvider* provider) const;
    void AddPinClickValidator(IPinClickHandler* handler);
    void RemovePinClickValidator(IPinClickHandler* handler);
    const PinTypeGameObjectPair* GetPrefabForBaseType(world::PinBaseType type) const;
    bool OnPinClicked(PinComponent& view);

    // For tests and the benchmark.
    std::size_t QueuedCount() const { return _queuedPins.size(); }
    std::size_t ViewCount() const { return _viewProvider.size(); }
    const std::vector<PinComponent*>& VisiblePinViews() const { return _visiblePinPins; }

    void Awake() override;
    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;

private:
    struct ProviderPins {
        std::vector<PinComponent*> views;     // every view made for the provider
        std::vector<world::PinConfig*> shown; // queued or on screen, by identity
    };

    // False when the pin was hidden while it waited or no view could be made for it.
    bool ShowNextPin();
    platform::Routine HideRoutine(world::IPinProvider* provider, world::PinConfig* config);
    platform::Routine HideAllRoutine(world::IPinProvider* provider);
    void HideAllProviders();
    void OnPopOutComplete(presentation::AppearingEffects& effect);
    void RemoveProvider(world::IPinProvider* provider);
    void RemoveShown(ProviderPins& pins, const world::PinConfig& config);
    void ForgetVisibleView(const PinComponent* view);
    PinComponent* MakeView(world::PinBaseType type);
    void FollowFeatureUnlock();

    std::unordered_map<world::IPinProvider*, ProviderPins> _providers;
    // Moved by every removal from a provider's shown pins.
    std::uint64_t _shownRevision = 0;
    std::unordered_map<const PinComponent*, world::IPinProvider*> _viewProvider;
    std::deque<world::PinConfig*> _queuedPins;
    std::vector<PinComponent*> _visiblePinPins;
    std::vector<IPinClickHandler*> _pinValidators;
    std::unique_ptr<platform::RoutineHost> _routines;
    kernel::IMessageBus* _messageBus = nullptr;
    server::IUnlockManager* _unlockManager = nullptr;
    kernel::IInputManager* _inputManager = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
