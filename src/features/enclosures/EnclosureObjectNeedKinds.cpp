/*
 * Gives the water hole, the toy and the trough their own refills on top of the shared need module.
 * A click on the pin of an empty object reaches PinClicked: water hole and toy go on to
 * ShowRechargeConfirmation, which pays the template's charge price, while the trough opens the
 * feed interface and is paid for in Charge, which a food bucket dragged over it also reaches.
 * ReCharge writes the new charges and XP factor into the object's record. The trough's food type,
 * look and particles follow from the species it was charged for.
 */
#include "features/enclosures/EnclosureObjectNeedKinds.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/Settings.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace mirelon::features {

namespace {

constexpr const char* kChargeGain = kernel::constkeys::EnclosureObjectChargeGain;

world::PinConfig NeedPin(const char* type, world::PinBaseType base, const char* icon,
                         const std::optional<server::VOPrice>& price) {
    world::PinConfig pin(type, base);
    pin.IconName = icon;
    pin.Depth = 1;
    pin.ClickOnPress = true;
    if (price) {
        pin.AdditionalData = *price;
    }
    return pin;
}

// The lambda takes an unsigned char because std::tolower is undefined for most negative values,
// which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// These names serve twice: they are the trough's visual states, and with "Particles" appended they
// name its effect, so Meat gives "MeatParticles". Renaming one changes both.
const char* FoodName(park::AnimalFoodType type) {
    switch (type) {
    case park::AnimalFoodType::Grass:
        return "Grass";
    case park::AnimalFoodType::Meat:
        return "Meat";
    case park::AnimalFoodType::Fruit:
        return "Fruit";
    case park::AnimalFoodType::Fish:
        return "Fish";
    case park::AnimalFoodType::Grain:
        return "Grain";
    case park::AnimalFoodType::DryFood:
        return "DryFood";
    }
    return "Grass";
}

void PlayBuildSounds(const EnclosureObjectServices& services) {
    if (services.Sound != nullptr) {
        services.Sound->PlaySound("saw_cut_wood", server::SoundType::SFX);
        services.Sound->PlaySound("hammer_wood", server::SoundType::SFX, 2.0f, true);
    }
}

// The centre of the bounds of the object's cells, where its refill effect plays.
server::ParticleEffectRequest EffectAtObject(const world::GameEntity* owner, const char* name) {
    server::ParticleEffectRequest effect;
    effect.EffectName = name;
    if (owner != nullptr && owner->Spatial() != nullptr) {
        const world::Rectangle2D bounds = owner->Spatial()->OccupiedCells().Bounds();
        // The casts come before the halving so that odd sizes keep their half cell: X 4 and width
        // 3 give 5.5. The grid's Y becomes the effect's Z.
        effect.X = static_cast<float>(bounds.X) + static_cast<float>(bounds.Width) / 2.0f;
        effect.Z = static_cast<float>(bounds.Y) + static_cast<float>(bounds.Height) / 2.0f;
    }
    return effect;
}

} // namespace

// Builds one request and either pays it at once or leaves that to the popup's callback. The
// callback can run after this function has returned, so it holds copied services, the shared
// request and a weak reference to the entity. `effect` is kept as a bare pointer and must outlive
// the popup; the callers here pass string literals.
void ShowRechargeConfirmation(EnclosureObjectNeedModule& module, const char* titleKey, const char* contentKey,
                              const char* effect) {
    const EnclosureObjectServices& services = module.Services();
    auto request = std::make_shared<ChargeEnclosureObjectRequest>(
        module.DataProviderModule().Template().ChargePrice, module);
    // A module without an owner leaves this empty, which counts as expired, so nothing is paid for
    // it.
    std::weak_ptr<world::GameEntity> entity;
    if (world::GameEntity* owner = module.Owner()) {
        entity = owner->shared_from_this();
    }
    auto pay = [services, request, entity, effect](bool withEffect) {
        // Checked when the payment is made, not when the popup opens: by then the object may be
        // gone. The request was given the module, so it is not executed once the entity has
        // expired.
        if (entity.expired() || !request->ValidatePrice(false) || services.Payment == nullptr) {
            return;
        }
        services.Payment->ExecuteRequest(*request);
        PlayBuildSounds(services);
        if (withEffect && services.Bus != nullptr) {
            services.Bus->Publish(
                server::ParticleEffectMessage(request, EffectAtObject(entity.lock().get(), effect)));
        }
    };
    // Paying without asking needs the settings to be present and the option switched on; with no
    // settings at hand the confirmation is shown.
    const std::shared_ptr<server::Settings> settings =
        services.Settings != nullptr ? services.Settings->Settings() : nullptr;
    if (settings != nullptr && settings->HideRechargeConfirmation()) {
        pay(false);
        return;
    }
    if (services.Sound != nullptr) {
        services.Sound->PlaySound("back-button-03", server::SoundType::SFX);
    }
    request->ShowConfirmation(
        server::LocaText(services.Loca, titleKey),
        server::LocaText(services.Loca, "popup_toggle_hide_recharge_confirmation_popup"),
        server::LocaText(services.Loca, contentKey), [services, pay, request] {
            // A return inside `pay` leaves only that lambda, so the popup closes whether or not
            // the payment went through.
            pay(true);
            if (services.Bus != nullptr) {
                services.Bus->Publish(kernel::CloseCurrentPopupMessage(request));
            }
        });
}

// Water hole

EnclosureObjectCareModule::EnclosureObjectCareModule(EnclosureObjectDataProvider& dataProvider,
                                                     EnclosureObjectServices services)
    : EnclosureObjectNeedModule(dataProvider, park::AnimalNeedType::Care,
                                NeedPin("enclosure_object_care", world::PinBaseType::PricePin, "repair",
                                        dataProvider.Template().ChargePrice),
                                std::move(services)) {}

// From an empty object the new count lies above the old one, so SetCharges, called with false,
// only stores it and serves no need. The factor of 1 leaves the base XP unscaled before the
// template's bonus is added.
void EnclosureObjectCareModule::ReCharge() {
    SetCharges(Constant(kChargeGain), false);
    SetXpFactor(1);
}

bool EnclosureObjectCareModule::HasVisualState(std::string_view state) const {
    if (state != "dirty") {
        return false;
    }
    const world::GameEntity* owner = Owner();
    const bool own = Services().Instances != nullptr && Services().Instances->IsOwn();
    const bool placing = owner != nullptr && owner->CurrentState() == world::GameEntityState::Placing;
    return own && !placing && Charges() == 0;
}

void EnclosureObjectCareModule::PinClicked() {
    ShowRechargeConfirmation(*this, "recharge_watering_hole_title", "recharge_watering_hole_content",
                             "WaterHoleFillEffect");
}

// Toy

EnclosureObjectPlayModule::EnclosureObjectPlayModule(EnclosureObjectDataProvider& dataProvider,
                                                     EnclosureObjectServices services)
    : EnclosureObjectNeedModule(dataProvider, park::AnimalNeedType::Play,
                                NeedPin("enclosure_object_play", world::PinBaseType::PricePin, "repair",
                                        dataProvider.Template().ChargePrice),
                                std::move(services)) {}

void EnclosureObjectPlayModule::ReCharge() {
    SetCharges(Constant(kChargeGain), false);
    SetXpFactor(1);
}

bool EnclosureObjectPlayModule::MayHandleNeed(park::AnimalNeedType type) const {
    if (type != park::AnimalNeedType::Play) {
        return false;
    }
    // The first animal speaks for the whole enclosure. With no animals, or with no play need on
    // the first one, this is empty and the toy refuses.
    const std::optional<park::AnimalNeedInfo> play = FirstAnimalNeed(park::AnimalNeedType::Play);
    return play && play->ToyIdentifier == DataProviderModule().TemplateId();
}

void EnclosureObjectPlayModule::PinClicked() {
    ShowRechargeConfirmation(*this, "recharge_toy_title", "recharge_toy_content", "RepairToyEffect");
}

// Trough

EnclosureObjectFoodModule::EnclosureObjectFoodModule(EnclosureObjectDataProvider& dataProvider,
                                                     EnclosureObjectServices services)
    : EnclosureObjectNeedModule(
          dataProvider, park::AnimalNeedType::Food,
          NeedPin("enclosure_object_food", world::PinBaseType::StandardPin, "icon_need_food", std::nullopt),
          std::move(services)) {
    // Lets a trough that already has a charged species know its food from the start; with none,
    // the default Grass stays. It belongs in the body, where the base is built and its services
    // can be read.
    UpdateFoodType();
}

// The factor is stored before the charges so that it is already in the record if SetCharges goes
// on to serve a need.
void EnclosureObjectFoodModule::ReCharge() {
    SetXpFactor(static_cast<float>(Constant(kernel::constkeys::FeedingTroughXpFactorFree)));
    SetCharges(Constant(kernel::constkeys::FeedingTroughChargeGainFree), false);
}

// Charges belong to one species' food. A trough holding 5 charges for one species drops to 0 with
// factor 1 when this runs with another species at the front, and the record then names the new
// one. With no animals in the enclosure the charges and the species stay as they are.
void EnclosureObjectFoodModule::ValidateCharges() {
    const std::vector<AnimalDataProvider*> animals = Animals();
    park::VOEnclosureObject& record = DataProviderModule().Data();
    if (!animals.empty() && DataProviderModule().Template().Type == park::EnclosureObjectTypes::Feeding) {
        const std::string species = animals.front()->AnimalTemplateId();
        if (record.ChargedAnimal != species) {
            SetCharges(0, false);
            SetXpFactor(1);
            record.ChargedAnimal = species;
        }
    }
    UpdateFoodType();
}

// When no species is recorded, or neither source knows it, the previous food type stays in place;
// nothing resets it to the default.
void EnclosureObjectFoodModule::UpdateFoodType() {
    const std::string& species = DataProviderModule().Data().ChargedAnimal;
    if (species.empty()) {
        return;
    }
    const park::VOAnimalTemplate* templ =
        Services().AnimalTemplate ? Services().AnimalTemplate(species) : nullptr;
    // Without the animal templates, an animal of that species in the enclosure tells its food.
    for (const AnimalDataProvider* animal : Animals()) {
        if (templ == nullptr && animal->AnimalTemplateId() == species) {
            templ = &animal->Template();
        }
    }
    if (templ != nullptr) {
        _currentFoodType = templ->FoodType;
    }
}

bool EnclosureObjectFoodModule::HasVisualState(std::string_view state) const {
    return Charges() >= 1 && Lower(state) == Lower(FoodName(_currentFoodType));
}

bool EnclosureObjectFoodModule::ShowsEmptyPin(const std::vector<AnimalDataProvider*>& animals) const {
    return std::any_of(animals.begin(), animals.end(), [](const AnimalDataProvider* animal) {
        const world::GameEntity* entity = animal->Owner();
        const auto* construction =
            entity != nullptr ? entity->GetModule<world::IConstructionStateModule>() : nullptr;
        // An animal without an entity or construction module counts as arrived. With no animals at
        // all any_of gives false, so an empty enclosure shows no pin.
        return construction == nullptr || !construction->UnderConstruction();
    });
}

void EnclosureObjectFoodModule::PinClicked() {
    PlaySound("back-button-03");
    const std::shared_ptr<world::GameEntity> enclosure = DataProviderModule().EnclosureEntity();
    if (Services().Bus != nullptr) {
        Services().Bus->Publish(kernel::ToggleFeedInterfaceMessage(
            Sender(), true,
            enclosure != nullptr ? static_cast<kernel::IEntityHandle*>(enclosure.get()) : nullptr, true));
    }
}

void EnclosureObjectFoodModule::Charge(park::FoodType foodType, const server::IBasePrice& price) {
    const std::vector<AnimalDataProvider*> animals = Animals();
    const std::string animalId = animals.empty() ? std::string() : animals.front()->AnimalTemplateId();
    auto request = std::make_shared<ChargeEnclosureObjectFoodRequest>(price, *this, foodType, animalId);
    if (!request->ValidatePrice(false) || Services().Payment == nullptr) {
        return;
    }
    Services().Payment->ExecuteRequest(*request);
    if (Services().Bus == nullptr) {
        return;
    }
    server::ParticleEffectRequest effect;
    // Read after the payment and taken from the charged species' food, not from `foodType`, so the
    // particles match the state that HasVisualState reports.
    effect.EffectName = std::string(FoodName(_currentFoodType)) + "Particles";
    if (const world::GameEntity* owner = Owner(); owner != nullptr && owner->Spatial() != nullptr) {
        const bool flipped = owner->Spatial()->Flipped();
        // These offsets are the middle of a two by one cell area, turned when flipped: at X 10, Y
        // 20 the effect plays at 11, 20.5, or flipped at 10.5, 21.
        effect.X = owner->Spatial()->X() + (flipped ? 0.5f : 1.0f);
        effect.Z = owner->Spatial()->Y() + (flipped ? 1.0f : 0.5f);
    }
    effect.OffsetY = 2.0f;
    Services().Bus->Publish(server::ParticleEffectMessage(request, effect));
    Services().Bus->Publish(EnclosureObjectFoodChargedMessage(request, *this));
}

void EnclosureObjectFoodModule::HandleDragOver(const void* draggedObject) {
    // A drag may reach this more than once; as soon as charges are in the record, this check keeps
    // the bucket from paying again.
    if (Charges() > 0) {
        return;
    }
    const FoodBucket* bucket = FoodBucket::FromDragged(draggedObject);
    if (bucket == nullptr || bucket->Enclosure() == nullptr) {
        return;
    }
    const std::shared_ptr<world::GameEntity> enclosure = DataProviderModule().EnclosureEntity();
    if (enclosure == nullptr || bucket->Enclosure()->Owner() != enclosure.get()) {
        return;
    }
    if (kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance()) {
        if (const auto* popups = locator->GetService<kernel::IPopupManager>();
            popups != nullptr && popups->IsAnyPopupActive(true)) {
            return;
        }
    }
    // The two food enums number their kinds alike.
    Charge(static_cast<park::FoodType>(bucket->Food()), bucket->BucketPrice());
}

} // namespace mirelon::features
