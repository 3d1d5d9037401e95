#include "features/enclosures/EnclosureFeedWidget.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "input/dragdrop/DragDropManager.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/PinConfig.h"

#include <cmath>

namespace mirelon::features {
namespace {

std::uint32_t PremiumFactor(std::int32_t basePrice) {
    return static_cast<std::uint32_t>(std::ceil(static_cast<float>(basePrice) / 250.0f));
}

std::uint32_t Amount(std::int64_t value) {
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

EnclosureDataProvider* EnclosureOf(kernel::IEntityHandle* handle) {
    auto* entity = dynamic_cast<world::GameEntity*>(handle);
    return entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
}

EnclosureFeedModule* FeedModuleOf(EnclosureDataProvider* enclosure) {
    world::GameEntity* entity = enclosure != nullptr ? enclosure->Owner() : nullptr;
    return entity != nullptr ? entity->GetModule<EnclosureFeedModule>() : nullptr;
}

} // namespace

std::array<BucketPrice, 3> DirectBucketPrices(const park::AnimalNeedInfo& food, std::uint32_t animals) {
    const std::int64_t b = food.BasePrice;
    return {BucketPrice{server::VOPrice(0, server::Currency::Default), FoodType::Free},
            BucketPrice{server::VOPrice(Amount(b * animals), server::Currency::Default), FoodType::Normal},
            BucketPrice{server::VOPrice(animals * PremiumFactor(food.BasePrice), server::Currency::Premium),
                        FoodType::Premium}};
}

std::array<BucketPrice, 3> TroughBucketPrices(const park::AnimalNeedInfo& food,
                                              const kernel::IGameConstants* constants) {
    const auto gain = [constants](const char* name) {
        const std::string key = std::string("feeding_trough_charge_gain_") + name;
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

std::any FoodBucket::DragSource() const {
    return const_cast<FoodBucket*>(this);
}

input::DragDropControl* FoodBucket::DragControl() {
    for (platform::SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent()) {
        if (auto* panel = object->GetComponent<EnclosureFeedWidget>()) {
            panel->FeedModeStarted(*this);
            break;
        }
    }
    _control = std::make_unique<EnclosureFeedControl>(std::any(this), _enclosure, *this);
    _control->ShouldScrollAtBorder(true);
    return _control.get();
}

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
    // The ray keeps every layer: the park's bodies are not sorted into the named layers "Animal" and
    // "EnclosureObjectFood" yet, and a mask of its own would hit nothing.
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

void EnclosureFeedInputMode::Start() {
    DragDropDragMode::Start();
    if (_state->messageBus != nullptr) {
        _tokens.push_back(_state->messageBus->Subscribe<AnimalFedMessage>([this](const AnimalFedMessage&) {
            ++_fedAnimals;
            PlaySound("spilling_gravel_plastic_bucket");
            ShowArrows();
        }));
    }
    ShowArrows();
}

void EnclosureFeedInputMode::ShowArrows() {
    if (_state->messageBus == nullptr || _enclosureDataProvider == nullptr || _isEnclosureObject) {
        return;
    }
    world::EntitySequence hungry;
    world::GameEntity* entity = _enclosureDataProvider->Owner();
    if (auto* container = entity != nullptr ? entity->GetModule<EnclosureContainerModule>() : nullptr) {
        for (AnimalDataProvider* animal : container->GetContainedModules<AnimalDataProvider>()) {
            const auto it = animal->ActiveNeeds().find(park::AnimalNeedType::Food);
            if (it != animal->ActiveNeeds().end() && it->second && animal->Owner() != nullptr) {
                hungry.push_back(animal->Owner()->shared_from_this());
            }
        }
    }
    _state->messageBus->Publish(world::ShowEntityHighlightArrowsMessage(
        _sender, std::move(hungry), std::nullopt, {}, {0, 210, 0}, false));
}

void EnclosureFeedInputMode::OnDrag(platform::PointerEventData& eventData) {
    DragDropDragMode::OnDrag(eventData);
}

void EnclosureFeedInputMode::CommitInternal() {
    DragDropDragMode::CommitInternal();
    if (_state->messageBus != nullptr) {
        _state->messageBus->Publish(kernel::ToggleFeedInterfaceMessage(_sender, false, nullptr, false));
    }
    EnclosureFeedModule* feeding = FeedModuleOf(_enclosureDataProvider);
    // A drag that reached no animal fed nobody: it is a cancel, paid and sent for no one.
    if (!_isEnclosureObject && feeding != nullptr && feeding->HasNeed() && _fedAnimals > 0) {
        auto request = std::make_shared<FeedEnclosureRequest>(
            std::make_unique<server::VOPrice>(_control.Bucket().BucketPrice()), *_enclosureDataProvider,
            _control.Bucket().Food());
        if (request->ValidatePrice(false)) {
            feeding->HideNeedPin();
        }
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            if (auto* payments = locator->GetService<server::IPaymentManager>()) {
                payments->ExecuteRequest(*request);
            }
        }
    } else if (!_isEnclosureObject && _fedAnimals == 0) {
        platform::EngineLog::Info("[Feeding] the bucket reached no animal: nothing is paid or sent");
    }
    _tokens.clear();
    SetPinsShown(true);
}

void EnclosureFeedInputMode::CancelInternal() {
    DragDropDragMode::CancelInternal();
    _tokens.clear();
    SetPinsShown(true);
}

// --- EnclosureFeedWidget ---

void EnclosureFeedWidget::Init() {
    EnclosureNeedWidget::Init();
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::ToggleFeedInterfaceMessage>(
        [this](const kernel::ToggleFeedInterfaceMessage& m) { OnToggleInterface(m); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<AnimalFedMessage>([this](const AnimalFedMessage& m) { OnAnimalFed(m); }));
}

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
    _isEnclosureObject = message.IsEnclosureObject();
    SetEnclosure(target);
    ToggleVisible(message.Visible());
    const std::vector<AnimalDataProvider*> animals = AnimalDataProviders();
    if (animals.empty()) {
        return;
    }
    const park::AnimalNeedInfo* food = nullptr;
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
        if (_isEnclosureObject && ProgressBar != nullptr) {
            ProgressBar->MaxAmount(1);
            ProgressBar->CurrentAmount(0);
        }
        if (_buttonAccelerate != nullptr) {
            _buttonAccelerate->Owner().SetActive(!_isEnclosureObject);
        }
    } else {
        _activeBucket = nullptr;
    }
}

void EnclosureFeedWidget::OnAnimalFed(const AnimalFedMessage& message) {
    if (message.Animal == nullptr || !IsVisible()) {
        return;
    }
    message.Animal->NeedFulfilledInMinigame = true;
    UpdateNeedProgress(message.Animal->ActorPosition());
}

void EnclosureFeedWidget::FeedModeStarted(FoodBucket& bucket) {
    _activeBucket = &bucket;
    if (_bucketContainer != nullptr) {
        _bucketContainer->SetActive(false);
    }
}

void EnclosureFeedWidget::OnCancel() {
    ToggleVisible(false);
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

} // namespace mirelon::features
