/*
 * Lets the player pick a female and a male, previews their baby and starts the breeding.
 * BuildLists splits the adults of the enclosure into two tile lists; a click on a tile leads to
 * Select, which stores the choice and calls RefreshChild. RefreshChild sets the price and finish
 * time that StartBreedinClicked requires and sends. A click on a tile that is cooling down closes
 * the popup instead and offers a paid skip, whose second callback opens the popup again for the
 * same slot and enclosure.
 */
#include "features/breeding/ui/StartBreedingNotification.h"

#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingRules.h"
#include "features/breeding/ui/BreedingVariantsPopup.h"
#include "features/buildings/WindowBuildingModules.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IStatistics.h"
#include "server/account/LocaText.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/account/IHelpNotification.h"
#include "ui/popups/SharedPopups.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Displays.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <string>

namespace mirelon::features {

namespace {

// Switches the whole scene object that owns the component, so its children go with it. A null
// component is skipped, which lets a layout leave out optional parts.
template <class C> void ShowComponent(C* component, bool shown) {
    if (component != nullptr) {
        component->Owner().SetActive(shown);
    }
}

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

} // namespace

// The enclosure may be null; BuildLists then produces two empty lists.
StartBreedingNotificationData::StartBreedingNotificationData(std::string title, park::VOBreedingSlot slot,
                                                             EnclosureContainerModule* enclosure,
                                                             bool openedFromWindow)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), BreedingSlot(std::move(slot)),
      Enclosure(enclosure), OpenedFromWindow(openedFromWindow) {
    TitleText = std::move(title);
}

// --- the tile ---------------------------------------------------------------------------------------

void BreedingAnimalViewModel::OnAwake() {
    // Without a Button on the same object no listener is added, and the tile is display only.
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnPointerClick(); });
    }
}

void BreedingAnimalViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

// Assigning an animal redraws the tile at once. Null is a valid value and hides it, which is how
// the list's ResetDelegate clears a tile.
void BreedingAnimalViewModel::Animal(AnimalDataProvider* animal) {
    _animal = animal;
    Refresh();
}

// Without a clock no animal counts as cooling down, so its tile stays selectable.
bool BreedingAnimalViewModel::CoolingDown() const {
    return _animal != nullptr && _services.Clock != nullptr &&
           _animal->GetAnimalData().IsCoolingDown(*_services.Clock);
}

// Redraws the tile from the animal's current data and also removes the selection frame. Select
// depends on that side effect to unmark the other tiles.
void BreedingAnimalViewModel::Refresh() {
    if (_animal == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    const park::VOAnimal& data = _animal->GetAnimalData();
    const bool cooling = CoolingDown();
    ShowComponent(_cooldownTimer, cooling);
    if (cooling && _cooldownTimer != nullptr) {
        // Relies on IsCoolingDown being true only while BreedingCooldown holds a value.
        _cooldownTimer->Time(*data.BreedingCooldown);
    }
    Selected(false);
    if (_productImage != nullptr) {
        _productImage->SetSprite(_services.SkinOf(_animal->AnimalTemplateId(), data.VariantId));
        // Both cases set a material, because the same tile can be given another animal later and
        // would otherwise stay grey after showing a cooling one.
        _productImage->SetMaterial(cooling ? GrayableMaterial : StandarddMaterial);
    }
    if (_popularityText != nullptr) {
        _popularityText->SetText(std::to_string(_animal->Popularity()));
    }
    // The two level badges exclude each other. Both texts below are filled anyway, and only the
    // badge that matches Shiny is visible.
    ShowComponent(_shinyLevelImage, data.Shiny);
    ShowComponent(_levelImage, !data.Shiny);
    if (_shinyLevelText != nullptr) {
        _shinyLevelText->SetText(std::to_string(data.Level));
    }
    if (_levelText != nullptr) {
        _levelText->SetText(std::to_string(data.Level));
    }
}

void BreedingAnimalViewModel::Selected(bool selected) {
    Show(_selectedFrame, selected);
}

// The cooldown test comes before the selection, so an animal that is cooling down does not become
// a parent through a click; the click opens the skip offer instead.
void BreedingAnimalViewModel::OnPointerClick() {
    if (DisplayOnly || _animal == nullptr) {
        return;
    }
    if (CoolingDown()) {
        SkipCooldownClicked();
        return;
    }
    if (Popup != nullptr) {
        Popup->Select(*this);
    }
    // Select unmarks the sibling tiles but passes over this one, so the frame is set here.
    Selected(true);
}

void BreedingAnimalViewModel::SkipCooldownClicked() {
    if (_animal == nullptr || _services.Payments == nullptr || _services.Clock == nullptr ||
        _bus == nullptr) {
        return;
    }
    // Slot and enclosure are read before the popup closes, because the second callback needs them
    // to open it again. A tile without a popup uses a default slot and no enclosure.
    const park::VOBreedingSlot slot = Popup != nullptr ? Popup->BreedingSlot() : park::VOBreedingSlot{};
    EnclosureContainerModule* enclosure = Popup != nullptr ? Popup->UsedEnclosureContainerModule() : nullptr;
    if (Popup != nullptr) {
        Popup->Close();
    }
    const server::VOPrice price =
        _animal->GetAnimalData().GetSkipCooldownPrice(*_services.Payments, *_services.Clock);
    // The text is filled in two steps: this call looks up the key and inserts the object, and the
    // next one takes that result as its text and inserts the price.
    std::string text = server::LocaText(_services.Loca, "purchase_premium_confirm_text", "object",
                                        _services.Text("breeding_animal_skip_cooldown"));
    text = server::LocaText(nullptr, text, "price", PremiumPriceText(_services, price.Price()));
    // Local copies for the callbacks. With them the second callback can open the breeding popup
    // again without using this tile.
    AnimalDataProvider* animal = _animal;
    BreedingViewServices services = _services;
    kernel::IMessageBus* bus = _bus;
    kernel::SenderRef sender = _sender.Ref();
    auto data = std::make_shared<ui::ConfirmPremiumBuyNotificationData>(
        kernel::NotificationConfig("ConfirmPremiumBuyNotification", {}),
        _services.Text("purchase_premium_confirm_title"), text, price,
        _services.SkinOf(animal->AnimalTemplateId(), animal->GetAnimalData().VariantId),
        [animal, services, price, this](kernel::INotification& popup) {
            popup.Close();
            auto command = std::make_shared<RefresheAnimalCommand>(*animal, price, 1);
            services.Payments->ExecuteRequest(*command);
            animal->GetAnimalData().BreedingCooldown.reset();
            Refresh();
        },
        [bus, sender, slot, enclosure, services](kernel::INotification&) {
            // The last argument, OpenedFromWindow, is false, so closing the reopened popup does
            // not navigate to the breeding window.
            bus->Publish(kernel::ShowPopupMessage(
                sender, StartBreedingNotificationData::PopupType,
                std::make_shared<StartBreedingNotificationData>(
                    services.Text("start_breeding_notification_title"), slot, enclosure, false)));
        });
    _bus->Publish(kernel::ShowPopupMessage(_sender, "ConfirmPremiumBuyNotification", std::move(data),
                                           {.Delay = 0.0f, .DoublicatsOfTypeAllowed = false}));
}

// --- the popup --------------------------------------------------------------------------------------

StartBreedingNotification::StartBreedingNotification() = default;
StartBreedingNotification::~StartBreedingNotification() = default;

std::optional<std::string>
StartBreedingNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // Only the type is checked. A null enclosure passes, as the rest of the popup copes with it.
    if (dynamic_cast<const StartBreedingNotificationData*>(&data) == nullptr) {
        return "StartBreedingNotification needs StartBreedingNotificationData";
    }
    return BaseNotification::MissingRequirement(data);
}

void StartBreedingNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("StartBreedinClicked", [this](const ui::BinderParameters&) { StartBreedinClicked(); });
    PublishOperation("BreedingInformationButtonClicked",
                     [this](const ui::BinderParameters&) { BreedingInformationButtonClicked(); });
    PublishOperation("ShowShinyChainHelp", [this](const ui::BinderParameters&) { ShowShinyChainHelp(); });
}

void StartBreedingNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

// Connects one list to its animals. The delegates are set before UpdateData and before the config
// receives the provider, so that they are in place when tiles get filled. They hold the popup by
// reference, which fits because the popup itself owns both providers.
void StartBreedingNotification::Bind(Provider& provider, ui::SwipeListConfig* config,
                                     const std::vector<AnimalDataProvider*>& animals,
                                     StartBreedingNotification& popup) {
    if (config == nullptr) {
        return;
    }
    provider.UpdateDelegate = [&popup](BreedingAnimalViewModel& tile, AnimalDataProvider* const& animal,
                                       std::int32_t, std::int32_t) {
        tile.Popup = &popup;
        tile.Animal(animal);
    };
    provider.ResetDelegate = [](BreedingAnimalViewModel& tile, std::int32_t) { tile.Animal(nullptr); };
    provider.AddDelegate = [](BreedingAnimalViewModel& tile, std::int32_t index) {
        // Names count from one: index 0 becomes "Animal1".
        tile.Owner().SetName("Animal" + std::to_string(index + 1));
    };
    provider.UpdateData(animals);
    config->UpdateDataProvider(provider);
}

void StartBreedingNotification::ProcessData(const ui::PopupFields& fields) {
    const auto* data = dynamic_cast<const StartBreedingNotificationData*>(_data.get());
    if (data != nullptr) {
        _slot = data->BreedingSlot;
        _enclosure = data->Enclosure;
        _openedFromWindow = data->OpenedFromWindow;
    }
    BaseNotification::ProcessData(fields);
    // Clears what an earlier showing left behind. With both parents null, the RefreshChild call at
    // the end returns at once, and the child panel stays hidden until a female and a male are
    // chosen.
    Show(_childContainer, false);
    _female = nullptr;
    _male = nullptr;
    // All three constants must be non-zero. Factors of 2, 1.5 and 0, for example, hide the shiny
    // chain area.
    const bool shiny = _services.Constant(kernel::constkeys::BreedingShinyFactor) != 0.0f &&
                       _services.Constant(kernel::constkeys::BreedingShinyChainBaseFactor) != 0.0f &&
                       _services.Constant(kernel::constkeys::BreedingShinyChainMaxFactor) != 0.0f;
    Show(_shinyChainContent, shiny);
    BuildLists();
    RefreshChild();
}

// Rebuilds both lists from the enclosure. Babies are left out, and an adult that is not Female
// goes to the males. The vectors are cleared first, so a second call does not add the animals
// twice.
void StartBreedingNotification::BuildLists() {
    _females.clear();
    _males.clear();
    if (_enclosure != nullptr) {
        for (AnimalDataProvider* animal : _enclosure->GetContainedModules<AnimalDataProvider>()) {
            if (animal->IsBaby()) {
                continue;
            }
            (animal->GetGender() == AnimalGender::Female ? _females : _males).push_back(animal);
        }
    }
    platform::EngineLog::Info("[Breeding] Start-breeding popup for slot " + _slot.BreedingSlotID.ToString() +
                              ": " + std::to_string(_females.size()) + " females, " +
                              std::to_string(_males.size()) + " males");
    // Providers are created once and kept, while Bind runs on each build to pass on the new
    // animals. A list without a config gets no provider and is skipped.
    if (!_femaleProvider && _femaleListConfig != nullptr) {
        _femaleProvider = std::make_unique<Provider>(*_femaleListConfig);
    }
    if (!_maleProvider && _maleListConfig != nullptr) {
        _maleProvider = std::make_unique<Provider>(*_maleListConfig);
    }
    if (_femaleProvider) {
        Bind(*_femaleProvider, _femaleListConfig, _females, *this);
    }
    if (_maleProvider) {
        Bind(*_maleProvider, _maleListConfig, _males, *this);
    }
}

// Stores the tile's animal as the female or male parent, replacing an earlier choice of the same
// gender and leaving the other parent alone.
void StartBreedingNotification::Select(BreedingAnimalViewModel& tile) {
    AnimalDataProvider* animal = tile.Animal();
    if (animal == nullptr) {
        return;
    }
    (animal->GetGender() == AnimalGender::Female ? _female : _male) = animal;
    // Refresh drops the frame of each other tile under the same parent. Children without a tile
    // component are ignored, and the clicked tile is left out because its own click handler marks
    // it.
    if (platform::SceneObject* parent = tile.Owner().Parent()) {
        for (platform::SceneObject* sibling : parent->Children()) {
            if (auto* other = sibling->GetComponent<BreedingAnimalViewModel>();
                other != nullptr && other != &tile) {
                other->Refresh();
            }
        }
    }
    RefreshChild();
}

// Adds the event, park and premium bonuses that go into the start command. With 5 from the event,
// 3 from the park and 2 from premium the result is 10. The bonus from the statistics is not part
// of it; RefreshChild adds that to the preview separately.
std::int32_t StartBreedingNotification::Bonus(const AnimalDataProvider& male, std::int32_t baseChance) const {
    const std::int32_t eventBonus =
        _services.Breeding != nullptr ? _services.Breeding->GetEventBonusBreedingChance(male) : 0;
    return eventBonus + BreedingViewServices::ParkBreedingBonus(male, baseChance) +
           _services.PremiumBreedingBonus(male, baseChance);
}

// Updates the preview and does nothing until both parents are chosen. Price, chance, duration and
// variants come from the male's template; the female contributes her level and her own variant.
void StartBreedingNotification::RefreshChild() {
    if (_male == nullptr || _female == nullptr) {
        return;
    }
    Show(_childContainer, true);
    const park::VOAnimalTemplate& species = _male->Template();
    const std::int32_t level =
        BreedingBabyLevel(_male->GetAnimalData().Level, _female->GetAnimalData().Level,
                          static_cast<std::int32_t>(_services.Constant(kernel::constkeys::MaxAnimalLevel)));
    if (_childLevelText != nullptr) {
        _childLevelText->SetText(std::to_string(level));
    }
    // Kept in a member because StartBreedinClicked passes this same value to the command, so the
    // displayed price is the one requested.
    _price = species.BreedingPrice;
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(*_price);
    }
    // The statistic is stored per species: an Id of "lion" reads "lion_breeding_bonus". Without
    // the statistics service it counts as 0.
    const std::int32_t pity =
        _services.Statistics != nullptr
            ? static_cast<std::int32_t>(_services.Statistics->GetStatValue(species.Id + "_breeding_bonus"))
            : 0;
    const std::int32_t eventBonus =
        _services.Breeding != nullptr ? _services.Breeding->GetEventBonusBreedingChance(*_male) : 0;
    const std::int32_t chance =
        PreviewBreedingChance(species.BreedingChance, pity, eventBonus,
                              BreedingViewServices::ParkBreedingBonus(*_male, species.BreedingChance),
                              _services.PremiumBreedingBonus(*_male, species.BreedingChance));
    if (_probabilityText != nullptr) {
        _probabilityText->SetText(std::to_string(chance) + "%");
    }
    // The chance is a whole percentage while the bar takes a fraction: 45 is written as "45%" and
    // fills 0.45.
    if (_probabilityFill != nullptr) {
        _probabilityFill->SetFillAmount(static_cast<float>(chance) / 100.0f);
    }
    // Stays 0 when there is no premium service or no active breeding bonus, which leaves the full
    // duration.
    std::int32_t durationBonus = 0;
    if (_services.PremiumBonuses != nullptr) {
        if (const auto bonus =
                _services.PremiumBonuses->GetActiveDurationBonus(park::PremiumDurationBonusType::Breeding)) {
            durationBonus = bonus->GetBonusDuration(species.BreedingDuration);
        }
    }
    // Dividing by 1000 turns the clock value into the seconds that the duration is added in. At
    // 1,700,000,000,000 ticks, with a duration of 3600 and a bonus of 600, the finish is
    // 1,700,000,000 + 3000 = 1,700,003,000. The max with 0 keeps a bonus longer than the duration
    // from moving the finish before now.
    const std::int64_t now =
        _services.Clock != nullptr ? _services.Clock->GetMirelonUtcUnixTicks() / 1000 : 0;
    _finishTime = kernel::EpochTime(now + std::max(0, species.BreedingDuration - durationBonus));
    if (_timeDisplay != nullptr) {
        _timeDisplay->Time(*_finishTime);
    }
    const auto& maleVariant = _male->GetAnimalData().VariantId;
    const auto& femaleVariant = _female->GetAnimalData().VariantId;
    // A variant id that is set but empty counts as no variant. Testing the optional first keeps
    // the dereference valid.
    const bool maleHas = maleVariant && !maleVariant->empty();
    const bool femaleHas = femaleVariant && !femaleVariant->empty();
    if (_childImage != nullptr) {
        std::string skin;
        // Two plain parents show the ordinary species picture. Otherwise the picture comes from
        // the variant's product, and the male's variant wins if both have one: a male with "x" and
        // a female with "y" look up "product_x". An unknown product or a null Products leaves the
        // skin empty.
        if (!maleHas && !femaleHas) {
            skin = _services.SkinOf(species.Id, std::nullopt);
        } else if (_services.Products != nullptr) {
            const auto* product =
                _services.Products->FindProduct("product_" + (maleHas ? *maleVariant : *femaleVariant));
            skin = product != nullptr ? product->Skin() : std::string();
        }
        _childImage->SetSprite(skin);
    }
    // The variants button makes sense only for a species that has variants.
    Show(_variantInfoButton, !species.Variants.empty());
    if (_shinyChainText != nullptr && _services.Statistics != nullptr) {
        _shinyChainText->SetText(std::to_string(
            static_cast<std::int64_t>(_services.Statistics->GetStatValue(species.Id + "_shiny_chain"))));
    }
}

// Sends the request only with two adult parents, both services, and the finish time and price that
// RefreshChild stored. If one is absent, the click does nothing and the popup stays open.
void StartBreedingNotification::StartBreedinClicked() {
    if (_male == nullptr || _female == nullptr || _male->IsBaby() || _female->IsBaby() ||
        _services.Breeding == nullptr || _services.Payments == nullptr || !_finishTime || !_price) {
        return;
    }
    std::string enclosureId;
    // The popup's own enclosure takes precedence; without one, the id is taken from the enclosure
    // the male belongs to.
    if (_enclosure != nullptr) {
        enclosureId = _enclosure->DataProvider().Id();
    } else if (const auto entity = _male->EnclosureEntity()) {
        if (const auto* data = entity->GetModule<EnclosureDataProvider>()) {
            enclosureId = data->Id();
        }
    }
    const kernel::MongoId enclosure(enclosureId);
    // A busy enclosure leads to an alert and no payment request. Both branches then reach Close(),
    // so the player has to open this popup again to try another pair.
    if (_services.Breeding->IsEnclosureBusyByMongoId(enclosure)) {
        if (_bus != nullptr) {
            auto data = std::make_shared<kernel::StandardNotificationData>(
                kernel::NotificationConfig(
                    "StandardNotification",
                    {kernel::NotificationButton(_services.Text("alert_button_ok"),
                                                [](kernel::INotification& popup) { popup.Close(); })}),
                _services.Text("popup_breeding_already_running_in_enclosure_title"),
                _services.Text("popup_breeding_already_running_in_enclosure_text"), true, "",
                kernel::PopupPriority::PRIORITY_STANDARD, false);
            _bus->Publish(
                kernel::ShowPopupMessage(_notificationSender, "StandardNotification", std::move(data)));
        }
    } else {
        // Worked out from the male at the click, with his template's base chance, as in the
        // preview.
        const std::int32_t bonus = Bonus(*_male, _male->Template().BreedingChance);
        auto command = std::make_shared<StartBreedingCommand>(
            *_services.Breeding, _slot.BreedingSlotID, _male->GetAnimalData().InstanceId,
            _female->GetAnimalData().InstanceId, enclosure, *_finishTime, *_price, 1, bonus);
        _services.Payments->ExecuteRequest(*command);
        // One request, with the enclosure: the close below must not ask again without it.
        _openedFromWindow = false;
        RequestBreedingWindow(_enclosure);
    }
    Close();
}

// Asks for the breeding window, either for a given enclosure or, with null, without setting an
// enclosure id on the action. Without a bus nothing is sent.
void StartBreedingNotification::RequestBreedingWindow(EnclosureContainerModule* enclosure) {
    if (_bus == nullptr) {
        return;
    }
    auto action = std::make_shared<BreedingWindowAction>();
    if (enclosure != nullptr) {
        action->EnclosureId = enclosure->DataProvider().Id();
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    options.TypedWindowAction = std::move(action);
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    _bus->Publish(kernel::Navigate(_notificationSender, WindowBuildingWindows::Breeding,
                                   kernel::NavigateAction::Show, std::move(options)));
}

void StartBreedingNotification::BreedingInformationButtonClicked() {
    if (_male == nullptr || _female == nullptr || _bus == nullptr) {
        return;
    }
    auto data = std::make_shared<BreedingVariantsNotificationData>(
        _services.Text("header_breeding_variants"), BreedingVariantCells(*_male, *_female, _services));
    // Logged before the publish below, because std::move empties the pointer and the cell count
    // could no longer be read.
    platform::EngineLog::Info("[Breeding] Variants popup for " + _male->AnimalTemplateId() + ": " +
                              std::to_string(data->Variants.size()) + " cells");
    kernel::ShowPopupOptions options;
    options.ForceOpen = true;
    _bus->Publish(kernel::ShowPopupMessage(_notificationSender, BreedingVariantsNotificationData::PopupType,
                                           std::move(data), options));
}

void StartBreedingNotification::ShowShinyChainHelp() {
    // The help service is looked up at the click and not kept in _services. Without a locator or
    // the service, the button has no effect.
    if (auto* help =
            _serviceLocator != nullptr ? _serviceLocator->GetService<ui::IHelpNotification>() : nullptr) {
        help->Initialize("tip_breed_chain", true, true);
    }
}

// Replaces the base Close to send the player back to the breeding window if the popup was opened
// from there. The IsOpen check makes a repeated call do nothing, so the window is not requested
// for a popup that has already closed.
void StartBreedingNotification::Close() {
    if (!IsOpen()) {
        return;
    }
    if (_openedFromWindow) {
        // Cleared before the request goes out, so if publishing leads back into Close, the window
        // is not requested a second time.
        _openedFromWindow = false;
        RequestBreedingWindow(nullptr);
    }
    BaseNotification::Close();
}

} // namespace mirelon::features
