/*
 * Decides which pins each provider shows and lends them views. ShowPin records a config as shown
 * and queues it; OnUpdate takes a limited number from the queue per frame and gives each a reused
 * or new view. Hiding runs as a routine that waits for the end of the frame, starts the pop-out
 * and drops the config; the finished pop-out switches the view off for reuse. Views stay with
 * their provider until RemoveProvider destroys them. _providers holds the configs and views of
 * each provider, and _viewProvider leads from a view back to its provider.
 */
#include "ui/pins/PinUIRenderManager.h"

#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/EffectComponents.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/IUnlockManager.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/pins/PinComponent.h"
#include "ui/pins/PinFollower.h"
#include "ui/widgets/Displays.h"
#include "world/seams/IPinProvider.h"
#include "world/seams/PinMessages.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirelon::ui {

namespace {

// Removes every equal element and leaves the vector alone when there is none, so a hide and a
// finished pop-out may both take out the same config.
template <class T> void EraseValue(std::vector<T>& values, const T& value) {
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

// The templates nest root, follower and pin, so the root is two levels above the view. With a
// single parent that parent counts as the root, and without one the result is null.
platform::SceneObject* RootOf(const PinComponent& view) {
    platform::SceneObject* middle = view.Owner().Parent();
    return middle != nullptr && middle->Parent() != nullptr ? middle->Parent() : middle;
}

// Builds the tree root, Follower, Pin and Icon under parent and returns the root. The follower
// moves the middle object while the view and its appearing effects sit on the object below it.
// RootOf and ShowNextPin rely on this nesting.
template <class View>
platform::SceneObject& MakeTemplate(platform::SceneGraph& graph, platform::SceneObject& parent,
                                    const char* name) {
    platform::SceneObject& root = graph.CreateObject(name, &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    middle.AddComponent<PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    // Switched on once it has its pin, so the views start with their config.
    object.SetActive(false);
    auto& view = object.AddComponent<View>();
    object.AddComponent<presentation::AppearingEffects>();
    platform::SceneObject& icon = graph.CreateObject("Icon", &object);
    // The picture is what a finger meets: 64 pixels square about the pin's place.
    icon.AddComponent<platform::RectTransform>().SetSizeDelta({64.0f, 64.0f});
    view.IconImage = &icon.AddComponent<platform::Image>();
    // Decided at compile time, since only the countdown views have a _timeLabel; for other view
    // types the branch is dropped and the one template still compiles. Both countdown types are
    // covered through their shared base.
    if constexpr (std::is_base_of_v<CountdownPinComponent, View>) {
        view._timeLabel = &graph.CreateObject("Time", &object).template AddComponent<platform::TextLabel>();
    }
    if constexpr (std::is_same_v<PricePinComponent, View>) {
        view._priceDisplay = &graph.CreateObject("Price", &object).template AddComponent<PriceDisplay>();
    }
    return root;
}

} // namespace

// Each pair carries a function that builds a view, not a view, so nothing enters the scene until
// MakeView calls it.
std::vector<PinTypeGameObjectPair> DefaultPinTemplates() {
    std::vector<PinTypeGameObjectPair> templates;
    // Walks the enum as consecutive integers from 0 up to CollectEventDecorationPin. A base type
    // placed after that one would get no pair here, and MakeView would log an error for it.
    for (std::int32_t value = 0;
         value <= static_cast<std::int32_t>(world::PinBaseType::CollectEventDecorationPin); ++value) {
        const auto type = static_cast<world::PinBaseType>(value);
        PinTypeGameObjectPair pair{type, {}};
        switch (type) {
        case world::PinBaseType::AccelerationPin:
            pair.GameObject = [](platform::SceneGraph& g,
                                 platform::SceneObject& p) -> platform::SceneObject& {
                return MakeTemplate<AccelerationPinComponent>(g, p, "AccelerationPin");
            };
            break;
        case world::PinBaseType::CooldownPin:
            pair.GameObject = [](platform::SceneGraph& g,
                                 platform::SceneObject& p) -> platform::SceneObject& {
                return MakeTemplate<CooldownPinComponent>(g, p, "CooldownPin");
            };
            break;
        case world::PinBaseType::PricePin:
            pair.GameObject = [](platform::SceneGraph& g,
                                 platform::SceneObject& p) -> platform::SceneObject& {
                return MakeTemplate<PricePinComponent>(g, p, "PricePin");
            };
            break;
        default:
            pair.GameObject = [](platform::SceneGraph& g,
                                 platform::SceneObject& p) -> platform::SceneObject& {
                return MakeTemplate<PinComponent>(g, p, "Pin");
            };
            break;
        }
        templates.push_back(std::move(pair));
    }
    return templates;
}

// Null without a locator, and also when the registered service is some other implementation of the
// interface.
PinUIRenderManager* PinUIRenderManager::Instance() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr
               ? dynamic_cast<PinUIRenderManager*>(locator->GetService<world::IPinUIRenderManager>())
               : nullptr;
}

void PinUIRenderManager::Awake() {
    // HidePin and HideAllPins need this host and do nothing while it is null, that is before Awake
    // and after OnDestroy.
    _routines = std::make_unique<platform::RoutineHost>(Owner().Graph().Loop());
}

// Without a locator or a bus the manager still shows and hides pins when it is called directly; it
// only misses the messages. The unlock and input managers may be null as well and are checked
// where they are used.
void PinUIRenderManager::OnStart() {
    auto* locator = kernel::ServiceLocator::Instance();
    if (locator == nullptr) {
        platform::EngineLog::Warning("[Pins] no service locator: pins follow no messages");
        return;
    }
    _messageBus = locator->GetService<kernel::IMessageBus>();
    _unlockManager = locator->GetService<server::IUnlockManager>();
    _inputManager = locator->GetService<kernel::IInputManager>();
    if (_messageBus == nullptr) {
        platform::EngineLog::Warning("[Pins] no message bus: pins follow no messages");
        return;
    }
    kernel::IMessageBus& bus = *_messageBus;
    _tokens.push_back(
        bus.Subscribe<ui::SetupFeaturesMessage>([this](const auto&) { FollowFeatureUnlock(); }));
    _tokens.push_back(
        bus.Subscribe<ui::UnlockedNewFeatureMessage>([this](const auto&) { FollowFeatureUnlock(); }));
    _tokens.push_back(bus.Subscribe<world::HideAllPinsMessage>([this](const world::HideAllPinsMessage& m) {
        // A message that names no provider is meant for all of them.
        if (m.Provider() != nullptr) {
            HideAllPins(m.Provider());
        } else {
            HideAllProviders();
        }
    }));
    _tokens.push_back(bus.Subscribe<world::PinProviderRemovedMessage>(
        [this](const world::PinProviderRemovedMessage& m) { RemoveProvider(m.Provider()); }));
    _tokens.push_back(bus.Subscribe<park::ParkSwitchedMessage>([this](const auto&) { HideAllProviders(); }));
    _tokens.push_back(bus.Subscribe<presentation::ContextMenuOpenedMessage>(
        [this](const auto&) { SetPinLayerVisible(false); }));
    _tokens.push_back(bus.Subscribe<presentation::ContextMenuClosedMessage>([this](const auto&) {
        // While a placement mode is current, closing the menu leaves the layer hidden. Without an
        // input manager the mode is null, the cast yields null too, and the layer is shown.
        kernel::IInputMode* mode = _inputManager != nullptr ? _inputManager->GetCurrentInputMode() : nullptr;
        if (dynamic_cast<server::IPlacementInputMode*>(mode) == nullptr) {
            SetPinLayerVisible(true);
        }
    }));
}

void PinUIRenderManager::OnDestroy() {
    // The message handlers and the waiting routines both refer to this manager, so they are let go
    // before it is.
    _tokens.clear();
    _routines.reset();
}

void PinUIRenderManager::FollowFeatureUnlock() {
    if (_unlockManager != nullptr) {
        SetPinLayerVisible(_unlockManager->IsFeatureUnlocked(server::UnlockFeature::pins));
    }
}

// Only the container is switched. Shown configs, queued configs and views keep their state, so the
// layer comes back with whatever was recorded meanwhile.
void PinUIRenderManager::SetPinLayerVisible(bool visible) {
    if (PinContainer != nullptr) {
        PinContainer->SetActive(visible);
    }
}

// Visible here means recorded as shown, even while the config still waits in the queue for a view.
// Configs are compared by base type, pin type and icon, not by address, so a second config equal
// in these three counts as the one already shown.
bool PinUIRenderManager::IsPinVisible(const world::PinConfig& config) const {
    const auto found = _providers.find(config.PinProvider);
    if (found == _providers.end()) {
        return false;
    }
    return std::any_of(found->second.shown.begin(), found->second.shown.end(),
                       [&](const world::PinConfig* shown) {
                           return shown->BaseType == config.BaseType && shown->PinType == config.PinType &&
                                  shown->IconName == config.IconName;
                       });
}

void PinUIRenderManager::ShowPin(world::PinConfig& config) {
    if (config.PinProvider == nullptr) {
        platform::EngineLog::Warning("[Pins] a pin without a provider is not shown: " + config.PinType);
        return;
    }
    if (IsPinVisible(config)) {
        return;
    }
    ProviderPins& pins = _providers[config.PinProvider];
    if (!pins.shown.empty()) {
        // The lower Depth wins. With a pin of depth 1 shown, a config of depth 2 is turned away,
        // while one of depth 1 or 0 replaces what is there.
        const bool keptOut =
            std::any_of(pins.shown.begin(), pins.shown.end(),
                        [&](const world::PinConfig* shown) { return shown->Depth < config.Depth; });
        if (keptOut) {
            return;
        }
        // Hiding ends in an erase from pins.shown, so the loop walks a copy.
        const std::vector<world::PinConfig*> replaced = pins.shown;
        for (world::PinConfig* shown : replaced) {
            HidePin(*shown);
        }
    }
    // The replaced configs leave shown only when their routines resume at the end of the frame, so
    // until then the list holds old and new together.
    pins.shown.push_back(&config);
    _queuedPins.push_back(&config);
}

void PinUIRenderManager::HidePin(world::PinConfig& config) {
    if (_routines) {
        _routines->Start(HideRoutine(config.PinProvider, &config));
    }
}

void PinUIRenderManager::HideAllPins(world::IPinProvider* provider) {
    if (_routines) {
        _routines->Start(HideAllRoutine(provider));
    }
}

void PinUIRenderManager::HideAllProviders() {
    // HideAllPins only starts a routine that first waits for the end of the frame, so _providers
    // does not change under this loop.
    for (const auto& [provider, pins] : _providers) {
        HideAllPins(provider);
    }
}

platform::Routine PinUIRenderManager::HideRoutine(world::IPinProvider* provider, world::PinConfig* config) {
    // The type is read now: by the end of the frame a removed provider's config may be gone.
    const std::string pinType = config->PinType;
    co_await platform::EndOfFrame();
    // The provider may have been removed during the wait. From here on provider is only a key and
    // config only a value to compare; neither is dereferenced.
    const auto found = _providers.find(provider);
    if (found == _providers.end()) {
        co_return;
    }
    const std::vector<PinComponent*> views = found->second.views;
    for (PinComponent* view : views) {
        // Views are matched by the pin type read before the wait, so this applies to each active
        // view of the provider with that type.
        if (view->Config() == nullptr || view->Config()->PinType != pinType || !view->Owner().ActiveSelf()) {
            continue;
        }
        auto* pop = view->Owner().GetComponent<presentation::AppearingEffects>();
        // A view that is already popping out is left to finish.
        if (pop != nullptr && !pop->IsClosing()) {
            pop->PopOut(false, view->Config()->AnimatePopOut);
        }
        ForgetVisibleView(view);
    }
    // The pop-outs report back to this manager through DisappearedDelegate, so the entry is looked
    // up again instead of relying on the earlier iterator.
    const auto again = _providers.find(provider);
    if (again != _providers.end()) {
        ++_shownRevision;
        EraseValue(again->second.shown, config);
    }
}

platform::Routine PinUIRenderManager::HideAllRoutine(world::IPinProvider* provider) {
    co_await platform::EndOfFrame();
    const auto found = _providers.find(provider);
    if (found == _providers.end()) {
        co_return;
    }
    ++_shownRevision;
    // All configs go at once, so there is no type to match and each view of the provider is
    // handled below.
    found->second.shown.clear();
    const std::vector<PinComponent*> views = found->second.views;
    for (PinComponent* view : views) {
        auto* pop = view->Owner().GetComponent<presentation::AppearingEffects>();
        if (pop != nullptr && !pop->IsClosing() && view->Owner().ActiveSelf()) {
            // A view without a config has no AnimatePopOut to ask and closes without animation.
            pop->PopOut(false, view->Config() != nullptr && view->Config()->AnimatePopOut);
        }
        ForgetVisibleView(view);
    }
}

void PinUIRenderManager::RemoveShown(ProviderPins& pins, const world::PinConfig& config) {
    // The revision goes up wherever configs are taken out of a shown list, even when the erase
    // finds nothing.
    ++_shownRevision;
    EraseValue(pins.shown, const_cast<world::PinConfig*>(&config));
}

void PinUIRenderManager::ForgetVisibleView(const PinComponent* view) {
    EraseValue(_visiblePinPins, const_cast<PinComponent*>(view));
}

// Runs when a view has finished popping out. The view keeps its config and its place in the
// provider's list, which is how ShowNextPin later finds it again by base type.
void PinUIRenderManager::OnPopOutComplete(presentation::AppearingEffects& effect) {
    auto* view = effect.Owner().GetComponent<PinComponent>();
    if (view == nullptr) {
        return;
    }
    if (platform::SceneObject* root = RootOf(*view)) {
        root->SetActive(false);
    }
    const auto owner = _viewProvider.find(view);
    if (owner == _viewProvider.end() || view->Config() == nullptr) {
        return;
    }
    const auto pins = _providers.find(owner->second);
    if (pins != _providers.end()) {
        // A pop-out need not come from a hide routine. Unless the config left shown here too,
        // IsPinVisible would go on finding it and ShowPin would refuse to show it again.
        RemoveShown(pins->second, *view->Config());
    }
}

void PinUIRenderManager::RemoveProvider(world::IPinProvider* provider) {
    const auto found = _providers.find(provider);
    if (found == _providers.end()) {
        return;
    }
    // Nothing of the provider may be touched again: its queued configs go with it.
    _queuedPins.erase(std::remove_if(_queuedPins.begin(), _queuedPins.end(),
                                     [&](const world::PinConfig* queued) {
                                         return std::find(found->second.shown.begin(),
                                                          found->second.shown.end(),
                                                          queued) != found->second.shown.end();
                                     }),
                      _queuedPins.end());
    for (PinComponent* view : found->second.views) {
        view->Clicked = {};
        // OnPinClicked, HideRoutine and OnPopOutComplete all turn back at a view without a config,
        // so none of them reaches the removed provider's config through this one.
        view->Config(nullptr);
        ForgetVisibleView(view);
        _viewProvider.erase(view);
        if (platform::SceneObject* root = RootOf(*view)) {
            Owner().Graph().Destroy(*root);
        }
    }
    ++_shownRevision;
    // Erased last, because the steps above read the entry through found.
    _providers.erase(found);
}

// Builds a new view under PinContainer. The result is null, with an error logged, when the base
// type has no template, the container is missing or the built tree holds no pin view.
PinComponent* PinUIRenderManager::MakeView(world::PinBaseType type) {
    const PinTypeGameObjectPair* prefab = GetPrefabForBaseType(type);
    if (prefab == nullptr || !prefab->GameObject || PinContainer == nullptr) {
        platform::EngineLog::Error("[Pins] no view for base type " + std::to_string(static_cast<int>(type)));
        return nullptr;
    }
    platform::SceneObject& root = prefab->GameObject(Owner().Graph(), *PinContainer);
    root.SetLocalScale(platform::Vector3::One());
    // The templates leave the pin object switched off, so the search has to include inactive
    // children.
    auto* view = root.GetComponentInChildren<PinComponent>(true);
    if (view == nullptr) {
        platform::EngineLog::Error("[Pins] the view of base type " + std::to_string(static_cast<int>(type)) +
                                   " holds no pin view");
        // The useless tree would otherwise stay in the container with nobody holding it.
        Owner().Graph().Destroy(root);
    }
    return view;
}

void PinUIRenderManager::OnUpdate(float) {
    const std::size_t queued = _queuedPins.size();
    // The count is fixed before the loop, so a pin queued while it runs waits for a later frame.
    // With a limit of 2 and five pins waiting, three frames would take 2, 2 and 1. A config that
    // is dropped uses up a turn as well.
    const std::size_t count = std::min<std::size_t>(queued, PIN_SPAWN_LIMIT_PER_FRAME);
    std::size_t givenOut = 0;
    for (std::size_t i = 0; i < count; ++i) {
        givenOut += ShowNextPin() ? 1 : 0;
    }
    if (givenOut > 0) {
        platform::EngineLog::Info("[Pins] " + std::to_string(givenOut) + " pins given a view, " +
                                  std::to_string(_queuedPins.size()) + " waiting, " +
                                  std::to_string(_visiblePinPins.size()) + " on screen");
    }
}

// Needs a queue that is not empty. True means that a view was given out; false means that the
// config was dropped.
bool PinUIRenderManager::ShowNextPin() {
    world::PinConfig* config = _queuedPins.front();
    _queuedPins.pop_front();
    // Hiding takes a config out of shown but not out of the queue, so one that was hidden while it
    // waited is dropped here.
    if (!IsPinVisible(*config)) {
        return false;
    }
    world::IPinProvider* provider = config->PinProvider;
    ProviderPins& pins = _providers[provider];
    PinComponent* view = nullptr;
    // A view is reused when the config it last held has the same base type, so a provider keeps
    // one view per base type instead of building one per pin.
    for (PinComponent* candidate : pins.views) {
        if (candidate->Config() != nullptr && candidate->Config()->BaseType == config->BaseType) {
            view = candidate;
            break;
        }
    }
    if (view != nullptr) {
        auto* pop = view->Owner().GetComponent<presentation::AppearingEffects>();
        if (pop != nullptr && pop->IsClosing()) {
            // Its pop-out would switch it off and take the new pin's config with it.
            pop->CancelPopOut();
        }
        if (platform::SceneObject* root = RootOf(*view)) {
            root->SetParent(PinContainer, false);
            root->SetActive(true);
        }
        // A reused view can still be listed from its previous pin, and a second entry would count
        // it twice.
        if (std::find(_visiblePinPins.begin(), _visiblePinPins.end(), view) == _visiblePinPins.end()) {
            _visiblePinPins.push_back(view);
        }
    } else {
        view = MakeView(config->BaseType);
        if (view == nullptr) {
            // Without this the config would stay in shown with no view, and ShowPin would turn it
            // away from then on.
            RemoveShown(pins, *config);
            return false;
        }
        pins.views.push_back(view);
        _viewProvider[view] = provider;
        _visiblePinPins.push_back(view);
    }

    platform::SceneObject* middle = view->Owner().Parent();
    PinFollower* follower = middle != nullptr ? middle->GetComponent<PinFollower>() : nullptr;
    // The default templates carry the follower on the middle object; a differently built one may
    // have it on the root.
    if (follower == nullptr && RootOf(*view) != nullptr) {
        follower = RootOf(*view)->GetComponent<PinFollower>();
    }
    // The follower's Init reads the provider, the horizontal offset and ShowOnScreen, so they are
    // set before it is called.
    if (follower != nullptr) {
        follower->PixelOffsetX = static_cast<float>(config->PixelOffsetX);
        follower->PixelOffsetY = static_cast<float>(config->PixelOffsetY);
        follower->InfoProvider(provider);
        follower->ShowOnScreen = config->ShowOnScreen;
        follower->DoKeepInBounds = config->ShowOffSceen;
        follower->RootCanvas = RootCanvasRect;
    }
    view->MoveToGameObject = follower;
    // Arms the click even for a view without an icon, where Refresh returns before it gets to the
    // flag.
    view->Setup();
    if (follower != nullptr) {
        // Placed while the pin object of a new view is still off, so the pin does not first appear
        // somewhere else.
        follower->Init();
    }
    view->Config(config);
    view->Clicked = [this](PinComponent& clicked) { return OnPinClicked(clicked); };

    auto* pop = view->Owner().GetComponent<presentation::AppearingEffects>();
    float popTime = -1.0f;
    if (pop != nullptr) {
        if (Tweens != nullptr) {
            pop->SetTweens(Tweens);
        }
        // The view is kept for the provider's next pin; OnPopOutComplete switches it off instead.
        pop->DestroyAfterwards = false;
        pop->DisappearedDelegate = [this](presentation::AppearingEffects& effect) {
            OnPopOutComplete(effect);
        };
        // LifeTime picks the timing. Positive infinity means no limit and leaves the pop times as
        // they are, a negative value means no limit and no animation, and anything else becomes
        // the limit itself.
        if (std::isinf(config->LifeTime) && config->LifeTime > 0) {
            pop->AppeareanceTimeLimit = -1.0f;
        } else if (config->LifeTime < 0) {
            // No time limit, and nothing to animate: the pin pops in at once.
            pop->PopInTime = 0.0f;
            pop->PopOutTime = 0.0f;
            pop->AppeareanceTimeLimit = -1.0f;
        } else {
            // Each pop takes half the lifetime but at most 1, so the two together never exceed the
            // lifetime: 1.2 gives 0.6 for each, 10 gives 1. A lifetime of 0 gives 0, and the
            // pop-in below is then not animated.
            popTime = std::min(config->LifeTime * 0.5f, 1.0f);
            pop->PopInTime = popTime;
            pop->PopOutTime = popTime;
            pop->AppeareanceTimeLimit = config->LifeTime;
        }
    }
    view->Owner().SetActive(true);
    if (pop != nullptr) {
        if (follower != nullptr) {
            // Init has already placed the pin, so without force this only brings Visible up to
            // date for the next step.
            follower->UpdatePosition(false);
        }
        const bool visible = follower != nullptr && follower->Visible();
        // A pin that is not visible appears without animation unless its config forces one. A
        // pop-in time of 0 rules the animation out even then.
        pop->PopIn((visible || config->ForceAnimatePopIn) && pop->PopInTime > 0.0f);
    }
    return true;
}

// Moves the pin of an entity back over its anchor. It stops at the first visible view that belongs
// to the entity, and an entity without one changes nothing.
void PinUIRenderManager::RefreshPinComponent(world::GameEntity& entity) {
    for (PinComponent* view : _visiblePinPins) {
        world::PinConfig* config = view->Config();
        if (config == nullptr || config->PinProvider == nullptr || config->PinProvider->Entity() != &entity) {
            continue;
        }
        if (view->MoveToGameObject != nullptr) {
            // Forced, because a follower that has been placed once otherwise keeps its position.
            view->MoveToGameObject->UpdatePosition(true);
        }
        return;
    }
}

// Asks the pin objects rather than the shown list, so a config that is merely queued is not enough
// here, unlike in IsPinVisible.
bool PinUIRenderManager::ProviderHasActivePin(world::IPinProvider* provider) const {
    const auto found = _providers.find(provider);
    return found != _providers.end() &&
           std::any_of(found->second.views.begin(), found->second.views.end(),
                       [](const PinComponent* view) { return view->Owner().ActiveSelf(); });
}

// Handlers are held by plain pointer and asked in the order they were added, so each has to be
// removed before it is destroyed. Null and a handler already listed are ignored.
void PinUIRenderManager::AddPinClickValidator(IPinClickHandler* handler) {
    if (handler != nullptr &&
        std::find(_pinValidators.begin(), _pinValidators.end(), handler) == _pinValidators.end()) {
        _pinValidators.push_back(handler);
    }
}

void PinUIRenderManager::RemovePinClickValidator(IPinClickHandler* handler) {
    EraseValue(_pinValidators, handler);
}

// The result points into Prefabs and holds only until that vector changes. If a type is listed
// twice, the first entry counts.
const PinTypeGameObjectPair* PinUIRenderManager::GetPrefabForBaseType(world::PinBaseType type) const {
    const auto found = std::find_if(Prefabs.begin(), Prefabs.end(),
                                    [&](const PinTypeGameObjectPair& pair) { return pair.Type == type; });
    return found != Prefabs.end() ? &*found : nullptr;
}

bool PinUIRenderManager::OnPinClicked(PinComponent& view) {
    const auto owner = _viewProvider.find(&view);
    if (owner == _viewProvider.end() || view.Config() == nullptr) {
        return false;
    }
    world::IPinProvider* provider = owner->second;
    world::PinConfig& config = *view.Config();
    // Both values are copied before the click is handled, because they are needed afterwards, when
    // the config may no longer exist.
    const std::string pinType = config.PinType;
    const bool removeOnClick = config.RemoveOnClick;
    // The first validator that claims the click handles it in place of the provider, whose
    // PinClicked runs only when none does. The message below goes out in both cases.
    const auto handler = std::find_if(_pinValidators.begin(), _pinValidators.end(),
                                      [&](IPinClickHandler* h) { return h->HandlesPinClick(config); });
    if (handler != _pinValidators.end()) {
        (*handler)->HandlePinClick(config, provider->Entity());
    } else {
        provider->PinClicked(config);
    }
    if (_messageBus != nullptr) {
        _messageBus->Publish(world::PinClickedMessage(_sender, pinType));
    }
    // The click may have removed the provider (its entity sold): then its config is gone too.
    if (removeOnClick && _providers.count(provider) > 0 && view.Config() == &config) {
        HidePin(config);
    }
    return true;
}

} // namespace mirelon::ui
