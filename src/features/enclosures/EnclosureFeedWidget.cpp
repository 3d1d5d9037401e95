/*
 * Feeds an enclosure's animals by dragging one of three priced buckets, either over the animals
 * themselves or onto a feeding trough. A toggle message opens the panel, which picks the price
 * table, fills the buckets, poses the animals and moves the camera. Starting a drag makes the
 * bucket build a control, and the control builds the input mode, which follows the fed and charged
 * messages. Direct feeding is paid for once, when the mode commits; a trough drag sends no payment
 * from here. The trough flag and the enclosure are set on the panel first, copied into the buckets
 * and from there into the mode.
 */
#include "features/enclosures/EnclosureFeedWidget.h"

#include "content/localisation/Loca.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/AnimalFacing.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/placement/PlacementZoom.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/agents/AgentModule.h"
#include "movement/agents/IBehaviourJob.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectables.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/Settings.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/PinConfig.h"

#include <cmath>

namespace mirelon::features {
namespace {

// Premium units for one base price, one for each started 250, so the result rounds up: 250 gives
// 1, 251 gives 2, and 0 stays 0.
std::uint32_t PremiumFactor(std::int32_t basePrice) {
    return static_cast<std::uint32_t>(std::ceil(static_cast<float>(basePrice) / 250.0f));
}

// Clamps to what an unsigned price can hold at the low end: a negative product becomes 0 instead
// of wrapping into a huge price.
std::uint32_t Amount(std::int64_t value) {
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

// Null for a null handle, for a handle that is no GameEntity and for an entity without the module,
// so callers need only one check.
EnclosureDataProvider* EnclosureOf(kernel::IEntityHandle* handle) {
    auto* entity = dynamic_cast<world::GameEntity*>(handle);
    return entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
}

EnclosureFeedModule* FeedModuleOf(EnclosureDataProvider* enclosure) {
    world::GameEntity* entity = enclosure != nullptr ? enclosure->Owner() : nullptr;
    return entity != nullptr ? entity->GetModule<EnclosureFeedModule>() : nullptr;
}

EnclosureContainerModule* ContainerOf(EnclosureDataProvider* enclosure) {
    world::GameEntity* entity = enclosure != nullptr ? enclosure->Owner() : nullptr;
    return entity != nullptr ? entity->GetModule<EnclosureContainerModule>() : nullptr;
}

// A need that is missing from the map counts the same as one stored as false: the animal is not
// hungry.
bool FoodNeedActive(const AnimalDataProvider& animal) {
    const auto it = animal.ActiveNeeds().find(park::AnimalNeedType::Food);
    return it != animal.ActiveNeeds().end() && it->second;
}

constexpr const char* FeedSound = "spilling_gravel_plastic_bucket";

// The acceleration's confirmation is the payment request's own popup.
class FeedAcceleration : public AccelerateEnclosureFeedRequest {
public:
    using AccelerateEnclosureFeedRequest::AccelerateEnclosureFeedRequest;
    using AccelerateEnclosureFeedRequest::ShowConfirmationPopup;
};

} // namespace

// Prices for feeding every animal by hand, in the order free, normal, premium. The premium factor
// is rounded up per animal before it is multiplied. With a base price of 300 and 4 animals, normal
// costs 300 * 4 = 1200 and premium costs 4 * 2 = 8, because 300 / 250 rounds up to 2.
std::array<BucketPrice, 3> DirectBucketPrices(const park::AnimalNeedInfo& food, std::uint32_t animals) {
    // Widened to 64 bits so that the product with the animal count is formed in 64 bits before
    // Amount narrows it.
    const std::int64_t b = food.BasePrice;
    return {BucketPrice{server::VOPrice(0, server::Currency::Default), FoodType::Free},
            BucketPrice{server::VOPrice(Amount(b * animals), server::Currency::Default), FoodType::Normal},
            BucketPrice{server::VOPrice(animals * PremiumFactor(food.BasePrice), server::Currency::Premium),
                        FoodType::Premium}};
}

// Prices for charging a trough, in the same order. The number of animals plays no part; a gain
// from the game constants takes its place. With a base price of 300, a normal gain of 5 and a
// premium gain of 3, normal costs 1500 and premium costs 3 * 2 = 6.
std::array<BucketPrice, 3> TroughBucketPrices(const park::AnimalNeedInfo& food,
                                              const kernel::IGameConstants* constants) {
    // Looks up the prefixed constant and cuts it to a whole number. Without the constants service
    // the gain is 0, which makes both paid prices 0 as well.
    const auto gain = [constants](const char* name) {
        const std::string key = std::string(kernel::constkeys::FeedingTroughChargeGainPrefix) + name;
        return constants != nullptr ? static_cast<std::int64_t>(constants->GetNumber(key)) : 0;
    };
    return {BucketPrice{server::VOPrice(0, server::Currency::Default), FoodType::Free},
            BucketPrice{server::VOPrice(Amount(gain("normal") * food.BasePrice), server::Currency::Default),
                        FoodType::Normal},
            BucketPrice{server::VOPrice(Amount(gain("premium") * PremiumFactor(food.BasePrice)),
                                        server::Currency::Premium),
                        FoodType::Premium}};
}

// --- FoodBucket ---

namespace {

// The buckets alive now: a dragged item is a bucket only while it is in this list.
std::vector<FoodBucket*>& LiveBuckets() {
    // A function-local static is built on first use, so a bucket can register itself at any point
    // of start-up.
    static std::vector<FoodBucket*> buckets;
    return buckets;
}

} // namespace

FoodBucket::FoodBucket() {
    LiveBuckets().push_back(this);
}

FoodBucket::~FoodBucket() {
    std::erase(LiveBuckets(), this);
}

// Finds the bucket by comparing addresses only, so the given pointer is never dereferenced and one
// that matches no living bucket yields null. The pointer has to be the address of the
// IDragObjectDataProvider part; hence the cast of each bucket to that base before the comparison,
// as a base part can lie at another address than the whole object.
FoodBucket* FoodBucket::FromDragged(const void* draggedObject) {
    if (draggedObject == nullptr) {
        return nullptr;
    }
    for (FoodBucket* bucket : LiveBuckets()) {
        if (static_cast<const void*>(static_cast<const input::IDragObjectDataProvider*>(bucket)) ==
            draggedObject) {
            return bucket;
        }
    }
    return nullptr;
}

// Called for each bucket whenever the panel works out its prices. The price is the total for the
// whole feeding, not for one animal, and the enclosure is a plain pointer that the bucket does not
// own.
void FoodBucket::SetData(server::VOPrice price, FoodType foodType, EnclosureDataProvider* enclosure,
                         bool isEnclosureObject) {
    _price = price;
    _foodType = foodType;
    _enclosure = enclosure;
    _isEnclosureObject = isEnclosureObject;
    if (PriceDisplay != nullptr) {
        PriceDisplay->UseFreeText = true;
        PriceDisplay->VoPrice(price);
    }
}

// The any holds a non-const FoodBucket*, the same type DragControl puts in. std::any_cast matches
// types exactly, so a const pointer here would need a different cast on the reading side.
std::any FoodBucket::DragSource() const {
    return const_cast<FoodBucket*>(this);
}

// Tells the nearest feeding panel above the bucket that a drag begins, then builds the control.
// The bucket owns the control: the returned pointer is valid until the next call or until the
// bucket is destroyed.
input::DragDropControl* FoodBucket::DragControl() {
    for (platform::SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent()) {
        if (auto* panel = object->GetComponent<EnclosureFeedWidget>()) {
            panel->FeedModeStarted(*this);
            break;
        }
    }
    _control = std::make_unique<EnclosureFeedControl>(std::any(this), _enclosure, *this);
    // The control's constructor switches border scrolling off, so this has to come after it to
    // take effect.
    _control->ShouldScrollAtBorder(true);
    return _control.get();
}

// Decides whether the drag may begin. A missing locator, an active popup or a missing balance
// service refuses it silently; too little balance refuses it and publishes the matching alert.
bool FoodBucket::MayDrag() const {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    if (locator == nullptr) {
        return false;
    }
    if (auto* popups = locator->GetService<kernel::IPopupManager>();
        popups != nullptr && popups->IsAnyPopupActive(true)) {
        return false;
    }
    auto* balance = locator->GetService<server::IBalanceProvider>();
    if (balance == nullptr) {
        return false;
    }
    // The quantity is 1 because the price already includes the animal count or the trough's gain.
    const server::PaymentFailure failure = balance->HasSufficientBalance(_price, 1);
    if (failure == server::PaymentFailure::None) {
        return true;
    }
    if (auto alert = balance->ShowInsufficientAlert(_price, 1, failure)) {
        if (auto* bus = locator->GetService<kernel::IMessageBus>()) {
            bus->Publish(*alert);
        }
    }
    return false;
}

// --- EnclosureFeedControl ---

EnclosureFeedControl::EnclosureFeedControl(std::any draggedObject, EnclosureDataProvider* enclosure,
                                           FoodBucket& bucket)
    : DragDropControl(std::move(draggedObject)), _enclosure(enclosure), _bucket(bucket) {
    ShouldScrollAtBorder(false);
}

// The mode keeps a reference to this control, and through it reaches the bucket, so both must
// outlive the mode.
std::unique_ptr<input::DragDropInputMode>
EnclosureFeedControl::CreateInputMode(input::DragDropManager& manager, kernel::IMessageBus* messageBus,
                                      const std::any& draggedObject, platform::Image& icon) {
    return std::make_unique<EnclosureFeedInputMode>(manager, messageBus, draggedObject, icon, *this);
}

// --- EnclosureFeedInputMode ---

EnclosureFeedInputMode::EnclosureFeedInputMode(input::DragDropManager& manager, kernel::IMessageBus* bus,
                                               const std::any& draggedObject, platform::Image& cursor,
                                               EnclosureFeedControl& control)
    : DragDropDragMode(control, manager, bus, draggedObject, cursor), _control(control),
      _isEnclosureObject(control.Bucket().IsEnclosureObject()), _enclosureDataProvider(control.Enclosure()) {
    // The mask chooses what the drag can hit: the trough's food layer or the animals. The trough
    // flag and the enclosure were copied when the mode was built, so later changes to the panel do
    // not redirect a running drag.
    LayerMask = platform::LayerMask::GetMask(_isEnclosureObject ? "EnclosureObjectFood" : "Animal");
    // The pins stay hidden for the life of the mode. CommitInternal and CancelInternal bring them
    // back, the destructor does not, so a mode has to end through one of those two.
    SetPinsShown(false);
}

EnclosureFeedInputMode::~EnclosureFeedInputMode() = default;

void EnclosureFeedInputMode::SetPinsShown(bool shown) {
    if (auto* pins = ui::PinUIRenderManager::Instance()) {
        if (pins->PinContainer != nullptr) {
            pins->PinContainer->SetActive(shown);
        }
    }
}

// Both handlers capture this mode, so their tokens are kept in _tokens and cleared as soon as the
// mode commits or cancels.
void EnclosureFeedInputMode::Start() {
    DragDropDragMode::Start();
    if (_state->messageBus != nullptr) {
        _tokens.push_back(_state->messageBus->Subscribe<EnclosureObjectFoodChargedMessage>(
            [this](const EnclosureObjectFoodChargedMessage&) { OnCharged(); }));
        _tokens.push_back(_state->messageBus->Subscribe<AnimalFedMessage>(
            [this](const AnimalFedMessage&) { OnAnimalFed(); }));
    }
    ShowArrows();
}

// Counts the animal and draws the arrows afresh from the needs still active. The count only
// decides what is logged; it does not change the price.
void EnclosureFeedInputMode::OnAnimalFed() {
    ++_fedAnimals;
    if (input::DragDropCursor* cursor = _manager->Cursor(); cursor != nullptr) {
        if (auto* animator = cursor->Owner().GetComponent<platform::Animator>()) {
            animator->SetTrigger("Feed");
        }
    }
    PlaySound(FeedSound);
    ShowArrows();
}

// One charge completes a trough feeding, so the arrows are removed here instead of being worked
// out again. The panel reacts to the same message and schedules its own finish.
void EnclosureFeedInputMode::OnCharged() {
    if (input::DragDropCursor* cursor = _manager->Cursor(); cursor != nullptr) {
        if (auto* animator = cursor->Owner().GetComponent<platform::Animator>()) {
            animator->SetTrigger("Feed");
        }
    }
    PlaySound(FeedSound);
    ClearArrows();
}

// Marks what the bucket should be dragged to: the first feeding object for a trough, otherwise
// every animal whose food need is active. The message goes out even with an empty list, for
// instance when no animal is hungry any more.
void EnclosureFeedInputMode::ShowArrows() {
    EnclosureContainerModule* container = ContainerOf(_enclosureDataProvider);
    if (_state->messageBus == nullptr || container == nullptr) {
        return;
    }
    world::EntitySequence good;
    if (_isEnclosureObject) {
        for (EnclosureObjectDataProvider* object :
             container->GetContainedModules<EnclosureObjectDataProvider>()) {
            if (object->Template().Type == park::EnclosureObjectTypes::Feeding &&
                object->Owner() != nullptr) {
                // shared_from_this requires that the entity is already held by a shared_ptr; the
                // same goes for the animals below.
                good.push_back(object->Owner()->shared_from_this());
                break;
            }
        }
    } else {
        for (AnimalDataProvider* animal : container->GetContainedModules<AnimalDataProvider>()) {
            if (FoodNeedActive(*animal) && animal->Owner() != nullptr) {
                good.push_back(animal->Owner()->shared_from_this());
            }
        }
    }
    _state->messageBus->Publish(world::ShowEntityHighlightArrowsMessage(
        _sender, std::move(good), std::nullopt, {}, {0, 210, 0}, false));
}

void EnclosureFeedInputMode::OnDrag(platform::PointerEventData& eventData) {
    DragDropDragMode::OnDrag(eventData);
    // The cursor takes the drag over from the bucket: the bucket's drag ends (which leaves this
    // mode running), and the cursor's begins.
    input::DragDropCursor* cursor = _manager->Cursor();
    platform::SceneObject* current = eventData.pointerDrag.Get();
    // Once the cursor is the dragged object, later drag events return here, so the handover takes
    // place once.
    if (cursor == nullptr || current == &cursor->Owner()) {
        return;
    }
    if (current != nullptr) {
        // While this flag is set, OnEndDrag returns at once. Without it, ending the bucket's drag
        // could count as the lifted finger and commit the feeding just as it starts.
        _handingOver = true;
        platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
            current, [&](platform::IEndDragHandler& handler) { handler.OnEndDrag(eventData); });
        _handingOver = false;
    }
    // The event must name the cursor before its drag begins, so that handlers reading pointerDrag
    // already find the new owner.
    eventData.pointerDrag = cursor->Owner().Ref();
    platform::ExecuteEvents::Execute<platform::IBeginDragHandler>(
        &cursor->Owner(), [&](platform::IBeginDragHandler& handler) { handler.OnBeginDrag(eventData); });
}

void EnclosureFeedInputMode::OnEndDrag(platform::PointerEventData& /*eventData*/) {
    // The trough's panel finishes by itself once the trough is charged.
    if (_handingOver || _isEnclosureObject || !Running()) {
        return;
    }
    platform::EngineLog::Info("[Feeding] the finger left the screen after " + std::to_string(_fedAnimals) +
                              " fed animals: the feeding is committed");
    // A drag that has no current cell is released on a default cell, so lifting the finger still
    // ends the feeding.
    SetDown(false, CurrentCell.value_or(input::Cell()), false, false);
}

void EnclosureFeedInputMode::CommitInternal() {
    DragDropDragMode::CommitInternal();
    if (_state->messageBus != nullptr) {
        // The enclosure is null on purpose here: a hide message that names the shown enclosure
        // makes the panel cancel the input mode, which is the one now committing. With null the
        // panel skips that branch, drops its enclosure and hides. The mode goes on with its own
        // enclosure pointer, which this does not touch.
        _state->messageBus->Publish(kernel::ToggleFeedInterfaceMessage(_sender, false, nullptr, false));
    }
    EnclosureFeedModule* feeding = FeedModuleOf(_enclosureDataProvider);
    // Every commit of a direct feeding feeds the whole enclosure at the bucket's price, however
    // many animals the drag reached: the lifted finger is the player's "done".
    if (!_isEnclosureObject && feeding != nullptr && feeding->HasNeed()) {
        if (_fedAnimals == 0) {
            platform::EngineLog::Info("[Feeding] the bucket reached no animal: the whole enclosure is fed");
        }
        // The price and food are read from the bucket at commit time, and the price is copied into
        // an object that the request owns.
        auto request = std::make_shared<FeedEnclosureRequest>(
            std::make_unique<server::VOPrice>(_control.Bucket().BucketPrice()), *_enclosureDataProvider,
            _control.Bucket().Food());
        // Only hiding the pin depends on this check, and it happens before the request is
        // executed.
        if (request->ValidatePrice(false)) {
            feeding->HideNeedPin();
        }
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            if (auto* payments = locator->GetService<server::IPaymentManager>()) {
                payments->ExecuteRequest(*request);
            }
        }
    }
    _tokens.clear();
    SetPinsShown(true);
}

// Ends the drag without any payment; what is left to do is to drop the subscriptions and show the
// pins again.
void EnclosureFeedInputMode::CancelInternal() {
    DragDropDragMode::CancelInternal();
    _tokens.clear();
    SetPinsShown(true);
}

// --- EnclosureFeedWidget ---

void EnclosureFeedWidget::OnAwake() {
    EnclosureNeedWidget::OnAwake();
    // The panel's buttons reach it through bubbling actions.
    PublishOperation("OnCancel", [this](const ui::BinderParameters&) { OnCancel(); });
    PublishOperation("Accelerate", [this](const ui::BinderParameters&) { Accelerate(); });
    PublishOperation("OnFinish", [this](const ui::BinderParameters&) { OnFinish(); });
}

void EnclosureFeedWidget::Init() {
    EnclosureNeedWidget::Init();
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::ToggleFeedInterfaceMessage>(
        [this](const kernel::ToggleFeedInterfaceMessage& m) { OnToggleInterface(m); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<AnimalFedMessage>([this](const AnimalFedMessage& m) { OnAnimalFed(m); }));
    AddSubscribtionForCleanup(_bus->Subscribe<EnclosureObjectFoodChargedMessage>(
        [this](const EnclosureObjectFoodChargedMessage& m) { OnCharged(m); }));
}

// Opens, retargets or hides the panel. While it shows enclosure 7, a hide for enclosure 9 is
// ignored, and a hide for 7 cancels the input mode and closes the panel. All other messages,
// including a hide without an enclosure, fall through and replace the mode flag, enclosure and
// visibility.
void EnclosureFeedWidget::OnToggleInterface(const kernel::ToggleFeedInterfaceMessage& message) {
    EnclosureDataProvider* target = EnclosureOf(message.Enclosure());
    EnclosureDataProvider* shown = Enclosure();
    if (IsVisible() && !message.Visible() && target != nullptr && shown != nullptr) {
        if (target->Id() != shown->Id()) {
            return;
        }
        if (_inputManager != nullptr) {
            _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
        }
        ToggleVisible(false);
        return;
    }
    // The flag and the enclosure must be set before ToggleVisible, which reads them to choose the
    // hint, the progress display and the camera target.
    _isEnclosureObject = message.IsEnclosureObject();
    SetEnclosure(target);
    ToggleVisible(message.Visible());
    const std::vector<AnimalDataProvider*> animals = AnimalDataProviders();
    // Prices come from an animal's template, so for an empty enclosure the buckets are left as
    // they are.
    if (animals.empty()) {
        return;
    }
    const park::AnimalNeedInfo* food = nullptr;
    // The first animal stands for all: its food entry gives the base price, which direct feeding
    // multiplies by the number of animals.
    for (const park::AnimalNeedInfo& info : animals.front()->Template().NeedsInfo) {
        if (info.NeedType == park::AnimalNeedType::Food) {
            food = &info;
            break;
        }
    }
    if (food == nullptr) {
        return;
    }
    if (_isEnclosureObject) {
        InitPrices(TroughBucketPrices(*food, _serviceLocator->GetService<kernel::IGameConstants>()), true);
    } else {
        InitPrices(DirectBucketPrices(*food, static_cast<std::uint32_t>(animals.size())), false);
    }
}

// Pairs buckets and prices by index, so this list must keep the order free, normal, premium used
// by both price functions. A bucket that is not there is skipped.
void EnclosureFeedWidget::InitPrices(const std::array<BucketPrice, 3>& prices, bool isEnclosureObject) {
    FoodBucket* buckets[] = {_freeBucket, _defaultBucket, _premiumBucket};
    for (std::size_t i = 0; i < prices.size(); ++i) {
        if (buckets[i] != nullptr) {
            buckets[i]->SetData(prices[i].Price, prices[i].Food, Enclosure(), isEnclosureObject);
        }
    }
}

void EnclosureFeedWidget::ToggleVisible(bool visible) {
    EnclosureNeedWidget::ToggleVisible(visible);
    PoseAnimals(visible);
    // The finish button can be pressed only once the menu buttons are unlocked; without an unlock
    // service it stays disabled.
    if (visible && _finishBtn != nullptr) {
        const auto* unlocks = _serviceLocator->GetService<server::IUnlockManager>();
        _finishBtn->SetInteractable(unlocks != nullptr &&
                                    unlocks->IsFeatureUnlocked(server::UnlockFeature::menubuttons));
    }
    if (_bucketContainer != nullptr) {
        _bucketContainer->SetActive(visible);
    }
    if (visible) {
        if (_progressContainer != nullptr) {
            _progressContainer->SetActive(!_isEnclosureObject);
        }
        // A trough needs a single charge, so the bar runs from 0 to 1 and OnCharged fills it in
        // one step.
        if (_isEnclosureObject && ProgressBar != nullptr) {
            ProgressBar->MaxAmount(1);
            ProgressBar->CurrentAmount(0);
        }
        if (_buttonAccelerate != nullptr) {
            _buttonAccelerate->Owner().SetActive(!_isEnclosureObject);
        }
        FocusCamera();
        ShowAdvisorHint(_isEnclosureObject ? "advisor_hint_feeding_trough" : "advisor_hint_feeding", false);
        _pointer = StartRoutine(TutorialPointer());
    } else {
        // Must be cleared on hiding, because TutorialPointer gives up while a bucket is active and
        // would otherwise stay away at the next opening.
        _activeBucket = nullptr;
        EndPointer();
        // Uses the value FocusCamera stored on opening, so changing the zoom setting while the
        // panel is open does not stop the camera from being zoomed back.
        if (_zoomEnabled && _bus != nullptr) {
            _bus->Publish(presentation::ZoomCameraMessage(_sender, presentation::ZoomType::REVERT, 0.7f, true,
                                                          platform::Vector3{}, true));
        }
    }
}

// On opening, turns each animal towards the camera and puts it in its petting pose; on closing,
// undoes both. Animals without an agent or controller are left out. Without a main camera the yaw
// is taken as 0.
void EnclosureFeedWidget::PoseAnimals(bool visible) {
    float cameraYaw = 0.0f;
    if (const platform::Camera* camera = platform::Camera::Main(Owner().Graph())) {
        cameraYaw = camera->Owner().Rotation().EulerAngles().y;
    }
    const platform::Quaternion facing = platform::Quaternion::Euler(0.0f, PetTargetYaw(cameraYaw), 0.0f);
    for (AnimalDataProvider* animal : AnimalDataProviders()) {
        world::GameEntity* entity = animal->Owner();
        auto* agent = entity != nullptr ? entity->GetModule<movement::AgentModule>() : nullptr;
        movement::IActorController* actor = agent != nullptr ? agent->Controller() : nullptr;
        if (actor == nullptr) {
            continue;
        }
        movement::IAnimator* animator = actor->Animator();
        if (!visible) {
            // Only an animal that still has some active need turns sad again when the panel
            // closes.
            if (animator != nullptr && animal->HasActiveNeed()) {
                animator->SetBool("Sad", true);
                animator->SetTrigger("TriggerSad");
            }
            entity->SetCurrentState(world::GameEntityState::Default);
            actor->ResetTargetRotation();
            if (animator != nullptr) {
                animator->SetBool("Pet", false);
            }
            agent->CancelCurrentJob();
            continue;
        }
        if (animator != nullptr) {
            animator->SetBool("Sad", false);
        }
        entity->SetCurrentState(world::GameEntityState::Pet);
        agent->CancelCurrentJob();
        // A job that is still current after the cancel is stopped directly, so that it does not
        // keep steering the animal during the turn.
        if (const std::shared_ptr<movement::IBehaviourJob> job = agent->CurrentJob()) {
            job->Stop(entity, actor);
        }
        // The turn ends later, when the entity may be gone, so the callback holds it weakly and
        // looks up its modules again. The pose starts only then, and the state goes from Pet back
        // to Default.
        std::weak_ptr<world::GameEntity> weak = entity->weak_from_this();
        actor->SetTargetRotation(facing, 5.0f, [weak] {
            const std::shared_ptr<world::GameEntity> posed = weak.lock();
            auto* posedAgent = posed != nullptr ? posed->GetModule<movement::AgentModule>() : nullptr;
            if (posedAgent == nullptr) {
                return;
            }
            posed->SetCurrentState(world::GameEntityState::Default);
            movement::IActorController* controller = posedAgent->Controller();
            if (movement::IAnimator* pose = controller != nullptr ? controller->Animator() : nullptr) {
                pose->SetBool("Pet", true);
                pose->SetTrigger("TriggerPet");
            }
        });
    }
}

void EnclosureFeedWidget::OnFinish() {
    // The type check keeps the button from committing some other input mode. With no feeding drag
    // running nothing is bought and the panel just closes.
    if (_inputManager != nullptr &&
        dynamic_cast<EnclosureFeedInputMode*>(_inputManager->GetCurrentInputMode()) != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Commit);
    }
    // The commit above publishes a hide message of its own, so the panel may be hidden already;
    // the check avoids closing it twice.
    if (IsVisible()) {
        ToggleVisible(false);
    }
}

void EnclosureFeedWidget::FocusCamera() {
    const auto* settings = _serviceLocator->GetService<server::ISettingsManager>();
    const int strength = input::AutoZoomStrength(settings);
    // Strength 0 switches off the zoom only; the camera is still moved to the target below.
    _zoomEnabled = strength != 0;
    EnclosureDataProvider* enclosure = Enclosure();
    world::GameEntity* entity = enclosure != nullptr ? enclosure->Owner() : nullptr;
    if (entity == nullptr || entity->Spatial() == nullptr || _bus == nullptr) {
        return;
    }
    std::optional<platform::Vector3> target;
    if (_isEnclosureObject) {
        if (auto* container = ContainerOf(enclosure)) {
            const auto troughs = container->GetContainedModules<EnclosureObjectFoodModule>();
            const world::GameEntity* trough = troughs.empty() ? nullptr : troughs.front()->Owner();
            if (trough != nullptr && trough->Spatial() != nullptr) {
                // The grid's Y runs along the world's Z axis: a trough at cell (12, 7) gives the
                // point (12, 0, 7).
                target = platform::Vector3{static_cast<float>(trough->Spatial()->X()), 0.0f,
                                           static_cast<float>(trough->Spatial()->Y())};
            }
        }
    } else if (const auto animals = AnimalDataProviders(); !animals.empty()) {
        const world::Vector3 at = animals.front()->ActorPosition();
        target = platform::Vector3{at.x, 0.0f, at.z};
    }
    if (!target.has_value()) {
        return;
    }
    _bus->Publish(world::FocusTransformMessage(_sender, *target, 0.0f, true, true, false,
                                               entity->Spatial()->OccupiedCells().Bounds()));
    if (_zoomEnabled) {
        // Scales the strength so that 3 gives 0.95, 2 gives about 0.63 and 1 about 0.32.
        _bus->Publish(presentation::ZoomCameraMessage(_sender, presentation::ZoomType::FIXEDVALUE,
                                                      static_cast<float>(strength) / 3.0f * 0.95f, true,
                                                      *target, true));
    }
}

// With evenWhenHidden false, the player's setting can suppress the hint and the advisor container
// is switched on. With true, the setting is not consulted and the container is left as it is.
// Missing settings count as hints being wanted.
void EnclosureFeedWidget::ShowAdvisorHint(const char* hint, bool evenWhenHidden) {
    if (_bus == nullptr) {
        return;
    }
    if (!evenWhenHidden) {
        const auto* settings = _serviceLocator->GetService<server::ISettingsManager>();
        const auto record = settings != nullptr ? settings->Settings() : nullptr;
        if (record != nullptr && record->HideAdvisorHints()) {
            return;
        }
        if (_advisorContainer != nullptr) {
            _advisorContainer->SetActive(true);
        }
    }
    _bus->Publish(
        input::ShowAdvisorHintMessage(_sender, input::AdvisorHintConfig(hint, content::Loca::Get(hint))));
}

// The fed animal cheers and sets the position for the progress update, but the sound comes from
// the first animal in the enclosure, whichever one was fed.
void EnclosureFeedWidget::OnAnimalFed(const AnimalFedMessage& message) {
    if (message.Animal == nullptr || !IsVisible()) {
        return;
    }
    message.Animal->NeedFulfilledInMinigame = true;
    message.Animal->Cheer(false);
    if (const auto animals = AnimalDataProviders(); !animals.empty()) {
        animals.front()->PlaySound();
    }
    UpdateNeedProgress(message.Animal->ActorPosition());
}

// One charge feeds everybody, so all animals with an active food need cheer, while only one sound
// plays. The bar then reaches the maximum of 1 set on opening, and the panel finishes after a
// short delay.
void EnclosureFeedWidget::OnCharged(const EnclosureObjectFoodChargedMessage&) {
    if (!IsVisible()) {
        return;
    }
    for (AnimalDataProvider* animal : AnimalDataProviders()) {
        if (FoodNeedActive(*animal)) {
            animal->Cheer(false);
        }
    }
    if (const auto animals = AnimalDataProviders(); !animals.empty()) {
        animals.front()->PlaySound();
    }
    if (ProgressBar != nullptr) {
        ProgressBar->CurrentAmount(ProgressBar->CurrentAmount() + 1.0f);
    }
    WaitAndFinish(0, 0.15f);
}

// Waits in short steps instead of one long one, so that a hidden panel ends the routine at the
// next step. Visibility is checked before each wait and once more after the last: 3 waits would
// mean 4 checks.
platform::Routine EnclosureFeedWidget::TutorialPointer() {
    for (std::int32_t wait = 0;; ++wait) {
        if (!IsVisible()) {
            co_return;
        }
        if (wait == PointerWaits) {
            break;
        }
        co_await platform::WaitSeconds(PointerWaitSeconds);
    }
    // A bucket being dragged means the player needs no pointer any more.
    if (_activeBucket != nullptr || _freeBucket == nullptr || _bus == nullptr) {
        co_return;
    }
    // From the free bucket upwards, again and again, until a drag starts or the panel hides.
    platform::SceneObject& bucket = _freeBucket->Owner();
    const platform::Vector3 at = bucket.Position();
    // The path has two points, the bucket itself and a spot 2.5 units above it, both converted to
    // screen positions once, when the pointer starts.
    std::vector<platform::Vector2> positions{
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), at, "UI_Ingame", true),
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), {at.x, at.y + 2.5f, at.z}, "UI_Ingame",
                                                 true)};
    platform::EngineLog::Info("[Feeding] tutorial pointer on the free bucket");
    _bus->Publish(ui::StartHighlightMessage(_sender, bucket.Ref(), true, std::move(positions),
                                            ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
}

// Sent on every hide and every drag start, whether or not the pointer had appeared yet. It names
// the same bucket object as the start message.
void EnclosureFeedWidget::EndPointer() {
    if (_freeBucket != nullptr && _bus != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(_freeBucket->Owner().Ref(), _sender, true, std::nullopt));
    }
}

// Called by the bucket before its control exists. Storing the bucket first makes a pointer routine
// that is still waiting give up. The buckets stay hidden until the panel is opened again, and the
// hint appears even if the player has hidden hints.
void EnclosureFeedWidget::FeedModeStarted(FoodBucket& bucket) {
    _activeBucket = &bucket;
    if (_bucketContainer != nullptr) {
        _bucketContainer->SetActive(false);
    }
    EndPointer();
    ShowAdvisorHint(_isEnclosureObject ? "advisor_hint_feeding_trough_input" : "advisor_hint_feeding_input",
                    true);
}

// Offers to pay for finishing a direct feeding at once. It does nothing for a trough or when the
// enclosure has no open need.
void EnclosureFeedWidget::Accelerate() {
    EnclosureFeedModule* feeding = FeedModuleOf(Enclosure());
    if (_isEnclosureObject || feeding == nullptr || !feeding->HasNeed()) {
        return;
    }
    auto request = std::make_shared<FeedAcceleration>(*feeding);
    // The player may confirm long after this method has returned. The callback therefore holds the
    // panel through a reference that can turn null, and shares ownership of the request to keep it
    // alive.
    const platform::SceneRef<EnclosureFeedWidget> self = platform::RefTo(*this);
    request->ShowConfirmationPopup(
        content::Loca::Get("accelerate_feeding_popup_title"),
        content::Loca::Get("accelerate_feeding_popup_text"),
        [self, request] {
            EnclosureFeedWidget* panel = self.Get();
            // The price is validated when the player confirms, not when the popup opens, as the
            // balance can change in between. The experience and the cheering follow only if this
            // passes.
            if (panel == nullptr || !request->ValidatePrice(false) || panel->PaymentManager == nullptr) {
                return;
            }
            panel->PaymentManager->ExecuteRequest(*request);
            panel->FlyXpToHud(panel->GetMaxXp());
            for (AnimalDataProvider* animal : panel->AnimalDataProviders()) {
                animal->Cheer(false);
            }
        },
        "feed_2", "fast_forward", "", nullptr, "alert_button_yes", false, false, "", "", true);
}

// Hides the panel first and then cancels the input mode, so a running feeding drag ends through
// CancelInternal and nothing is paid.
void EnclosureFeedWidget::OnCancel() {
    ToggleVisible(false);
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

park::AnimalNeedType EnclosureFeedWidget::NeedType() const {
    return park::AnimalNeedType::Food;
}

} // namespace mirelon::features
