/*
 * Shows what one animal is worth sold or set free, and passes the player's choice on to that
 * animal's context menu. ProcessData resolves the animal and its shop product, computes the offer
 * and fills the display; the buttons set up in OnAwake later lead to Choose. Between the two only
 * a weak reference to the animal is kept, so it is looked up again at the moment of choice. The
 * popup itself neither pays out nor removes the animal.
 */
#include "features/enclosures/sale/SellAnimalNotification.h"

#include "content/localisation/Loca.h"
#include "features/breeding/AnimalCommands.h"
#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/products/SellItemCommand.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "park/objects/PlacementSeams.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/widgets/Displays.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

namespace {

// CalcFreeXp is called only when both constants exist; otherwise the offer shows 0 XP.
bool HasFreeXpConstants(const kernel::IGameConstants& constants) {
    return constants.HasConstant(FreeAnimalCommand::FreeXpFactorConstant) &&
           constants.HasConstant(FreeAnimalCommand::LevelFreeXpFactorConstant);
}

} // namespace

SellAnimalOffer ComputeSellAnimalOffer(std::int32_t shopSellPrice, std::int32_t level,
                                       std::int32_t placementXp, const kernel::IGameConstants* constants) {
    const std::int32_t l = std::max(level, 1);
    // Without constants, or without this one, the factor is 0 and selling brings the plain shop
    // price at any level.
    const float factor =
        constants != nullptr && constants->HasConstant(SellItemCommand::LevelSellFactorConstant)
            ? constants->GetNumber(SellItemCommand::LevelSellFactorConstant)
            : 0.0f;
    // The price is divided as an integer, so only whole hundreds earn a bonus and a price below
    // 100 earns none. With a price of 1250, level 4 and a factor of 0.5, the bonus is 0.5 × 3 × 12
    // = 18 and the offer 1268 coins.
    const float bonus = factor * static_cast<float>(l - 1) * static_cast<float>(shopSellPrice / 100);
    SellAnimalOffer offer;
    offer.Coins = shopSellPrice + static_cast<std::int32_t>(std::floor(bonus));
    offer.FreeXp =
        constants != nullptr && HasFreeXpConstants(*constants) ? CalcFreeXp(l, placementXp, *constants) : 0;
    return offer;
}

std::optional<std::string>
SellAnimalNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // Data of another type carries no animal, so it is reported here by name; ProcessData relies
    // on the same cast.
    if (dynamic_cast<const SellAnimalNotificationData*>(&data) == nullptr) {
        return std::string("an animal to sell or free");
    }
    return BaseNotification::MissingRequirement(data);
}

void SellAnimalNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_sellButton != nullptr) {
        _sellButton->OnClick().AddListener([this] { SellAnimal(); });
    }
    if (_freeButton != nullptr) {
        _freeButton->OnClick().AddListener([this] { FreeAnimal(); });
    }
}

void SellAnimalNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const SellAnimalNotificationData*>(_data.get());
    _animal = data != nullptr ? data->Animal : std::weak_ptr<world::GameEntity>();
    const std::shared_ptr<world::GameEntity> entity = _animal.lock();
    const AnimalDataProvider* animal = entity != nullptr ? entity->GetModule<AnimalDataProvider>() : nullptr;
    auto* returns =
        _serviceLocator != nullptr ? _serviceLocator->GetService<park::IWarehouseReturns>() : nullptr;
    auto* sale = _serviceLocator != nullptr ? _serviceLocator->GetService<park::IParkObjectSale>() : nullptr;
    const server::IProduct* product =
        animal != nullptr && returns != nullptr
            ? returns->GetProductByObjectTemplateId(animal->TemplateId(), animal->Data().VariantId)
            : nullptr;
    // This check covers the locator too: without one, sale is null and the popup closes, so the
    // unguarded use of _serviceLocator further down is reached only when it exists. The view
    // fields below are optional and tested one by one.
    if (animal == nullptr || product == nullptr || sale == nullptr) {
        platform::EngineLog::Warning("[Animals] no animal or product to sell or free");
        Close();
        return;
    }
    if (_description != nullptr) {
        _description->SetText(content::Loca::Get(animal->TemplateId() + "_name") + " " +
                              content::Loca::Get("sell_animal_popup_title"));
    }
    // A product that cannot be placed has no placement XP and counts as 0 in the calculation.
    const auto* placeable = dynamic_cast<const park::IPlaceableProduct*>(product);
    _offer = ComputeSellAnimalOffer(static_cast<std::int32_t>(sale->SellPrice(*product)),
                                    animal->Data().Level, placeable != nullptr ? placeable->PlacementXp() : 0,
                                    _serviceLocator->GetService<kernel::IGameConstants>());
    if (_priceDisplay != nullptr) {
        _priceDisplay->DontChangeColor = true;
        // The clamp comes before the cast because a negative amount would wrap: -5 would turn into
        // 4294967291 coins.
        _priceDisplay->VoPrice(server::VOPrice(static_cast<std::uint32_t>(std::max(_offer.Coins, 0)),
                                               server::Currency::Default, true));
    }
    if (_xpText != nullptr) {
        _xpText->SetText(std::to_string(_offer.FreeXp));
    }
    if (_image != nullptr) {
        _image->SetSprite(product->Skin());
        _image->Owner().SetActive(true);
    }
    platform::EngineLog::Info("[Animals] sell-or-free popup for " + animal->TemplateId() + ": " +
                              std::to_string(_offer.Coins) + " coins or " + std::to_string(_offer.FreeXp) +
                              " XP");
}

void SellAnimalNotification::SellAnimal() {
    Choose(false);
}

void SellAnimalNotification::FreeAnimal() {
    Choose(true);
}

void SellAnimalNotification::Choose(bool free) {
    // The animal may have left since the popup opened. Then there is no menu to confirm with and
    // the popup just closes; otherwise it hands itself to the menu and does not call Close here.
    const std::shared_ptr<world::GameEntity> entity = _animal.lock();
    AnimalContextMenu* menu = entity != nullptr ? entity->GetModule<AnimalContextMenu>() : nullptr;
    if (menu == nullptr) {
        Close();
        return;
    }
    menu->OnSellConfirmed(*this, free);
}

void RegisterSellAnimalNotification(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<SellAnimalNotification>(registry, "SellAnimalNotification");
}

} // namespace mirelon::features
