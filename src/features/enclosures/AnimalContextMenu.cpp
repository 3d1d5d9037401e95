/*
 * Supplies the contents of an animal's context menu and carries out what its buttons ask for. The
 * config methods read the animal's record, its enclosure and the services afresh on each call, and
 * turn them into buttons, info rows and enabled flags. A click finds its way back through a weak
 * reference to the entity, so an open menu does not depend on the animal still being there.
 * Selling and instant growth take two steps: the first publishes a popup, the second runs from the
 * popup's choice and checks the animal and services again before acting. The changes themselves
 * are left to IAnimalActions, the sale service or the animal's own removal command.
 */
#include "features/enclosures/AnimalContextMenu.h"

#include "content/localisation/Loca.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/sale/SellAnimalNotification.h"
#include "input/ground/IGroundInputMode.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/commands/AbstractCommand.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "ui/menus/ContextMenuViews.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <memory>

namespace mirelon::features {
namespace {

// A need panel's drag mode; a long press during one does not pet.
bool IsNeedMode(const kernel::IInputMode* mode) {
    // A null mode gives false here, because dynamic_cast of a null pointer yields null; no input
    // mode therefore counts as no need mode.
    return dynamic_cast<const input::IEnclosureInterfaceInputMode*>(mode) != nullptr;
}

// A button's action on the animal's menu, while the entity exists.
ui::ContextMenuButtonClicked OnMenu(world::GameEntity& owner, void (AnimalContextMenu::*action)()) {
    // shared_from_this needs an entity already owned by a shared_ptr and throws otherwise. Holding
    // the result weakly keeps a stored click handler from prolonging the animal's life.
    std::weak_ptr<world::GameEntity> held = owner.shared_from_this();
    return [held, action](ui::ContextMenuButton&) {
        if (const auto entity = held.lock()) {
            // The module is looked up at click time instead of being captured, so a click after
            // the module or its entity has gone does nothing.
            if (AnimalContextMenu* menu = entity->GetModule<AnimalContextMenu>()) {
                (menu->*action)();
            }
        }
    };
}

// The counterpart of OnMenu for actions that live on the data provider; a pointer to member is
// tied to its class, so the two cannot share one signature without a template.
ui::ContextMenuButtonClicked OnProvider(world::GameEntity& owner, void (AnimalDataProvider::*action)()) {
    std::weak_ptr<world::GameEntity> held = owner.shared_from_this();
    return [held, action](ui::ContextMenuButton&) {
        if (const auto entity = held.lock()) {
            if (AnimalDataProvider* animal = entity->GetModule<AnimalDataProvider>()) {
                (animal->*action)();
            }
        }
    };
}

// Null stands for no locator, no sale service or no product for the template. Callers take it as
// "not buyable" or "no picture", so it must be checked before use.
const server::IProduct* ProductOf(const std::string& templateId) {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    const auto* sale = locator != nullptr ? locator->GetService<park::IParkObjectSale>() : nullptr;
    return sale != nullptr ? sale->GetProductByObjectTemplateId(templateId) : nullptr;
}

} // namespace

// A non-null result also proves that Owner() is set, which OnSell and OnInstantGrowPressed rely on
// when they call Owner()->shared_from_this() without a check of their own.
AnimalDataProvider* AnimalContextMenu::Animal() const {
    return Owner() != nullptr ? Owner()->GetModule<AnimalDataProvider>() : nullptr;
}

bool AnimalContextMenu::UnderConstruction() const {
    const auto* construction =
        Owner() != nullptr ? Owner()->GetModule<world::IConstructionStateModule>() : nullptr;
    // An entity without a construction module counts as finished, so its buttons are not locked.
    return construction != nullptr && construction->UnderConstruction();
}

bool AnimalContextMenu::AnyNeedActive() const {
    const AnimalDataProvider* animal = Animal();
    return animal != nullptr && animal->HasActiveNeed();
}

// Without the animal commands the animal counts as idle: a missing service leaves the buttons
// enabled, and the actions behind them check for it again.
bool AnimalContextMenu::IsBusy() const {
    const AnimalDataProvider* animal = Animal();
    const IAnimalActions* actions = _services.Actions.Get();
    return animal != nullptr && actions != nullptr && actions->IsAnimalBusy(*animal);
}

// Returns nothing when the payment service or the buy option is missing, and OnInstantGrowPressed
// then opens no popup. A discount is tried on top of the plain price, which remains the answer
// when none applies.
std::optional<server::VOPrice> AnimalContextMenu::GetInstantGrowPrice() const {
    const server::IPaymentManager* payment = _services.Payment.Get();
    std::optional<server::VOPrice> price =
        payment != nullptr ? payment->GetBuyOption(GrowUpBuyOption) : std::nullopt;
    if (!price) {
        return std::nullopt;
    }
    // Just the amount and the currency of the buy option are carried over, and this plain price is
    // what the discount is worked out from.
    const server::VOPrice plain(price->Price(), price->Currency());
    if (const IAnimalActions* actions = _services.Actions.Get()) {
        if (auto discounted = actions->DiscountedGrowUpPrice(plain)) {
            return discounted;
        }
    }
    return plain;
}

// Asks for the discount on a token price of 1 Premium. What matters is whether an answer comes
// back, not its amount, so this works even when the real buy option cannot be read.
bool AnimalContextMenu::IsGrowUpDiscountActive() const {
    const IAnimalActions* actions = _services.Actions.Get();
    return actions != nullptr &&
           actions->DiscountedGrowUpPrice(server::VOPrice(1, server::Currency::Premium)).has_value();
}

std::vector<ui::ContextMenuBaseButtonConfig> AnimalContextMenu::GetContextMenuBaseButtonConfigs() {
    using Type = ui::ContextMenuBaseButtonConfig::BaseButtonType;
    // Move and Remove are also locked while a need is active, a condition that the buttons in
    // GetContextMenuButtonConfigs do not have.
    const bool enabled = !UnderConstruction() && !AnyNeedActive() && !IsBusy();
    return {ui::ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text", enabled),
            ui::ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text", enabled)};
}

std::vector<ui::ContextMenuButtonConfig> AnimalContextMenu::GetContextMenuButtonConfigs() {
    world::GameEntity* owner = Owner();
    AnimalDataProvider* animal = Animal();
    if (owner == nullptr || animal == nullptr) {
        return {};
    }
    const bool building = UnderConstruction();
    const bool busy = IsBusy();
    const server::IProduct* product = ProductOf(animal->TemplateId());
    // The category is a set of flags, so the test is for the one bit: a product that carries
    // include_shop together with other flags is still buyable.
    const bool buyable =
        product != nullptr && (product->IncludeCategory() & server::ProductFlags::include_shop) != 0;
    std::vector<ui::ContextMenuButtonConfig> buttons;
    buttons.emplace_back("button_buy", ui::ContextMenuIcons::Buy,
                         OnProvider(*owner, &AnimalDataProvider::OnBuy), buyable, "",
                         "tt_context_menu_buy_text");
    buttons.emplace_back("button_free", ui::ContextMenuIcons::Free,
                         OnMenu(*owner, &AnimalContextMenu::OnSell), !building && !busy, "",
                         "tt_context_menu_sell_text");
    // The icon shows the present gender, not the one the click leads to. GetGender can also settle
    // an unreadable gender in the record, so building the menu may write to it.
    buttons.emplace_back("button_toogle_gender",
                         animal->GetGender() == AnimalGender::Female ? "Female_icn_2" : "Male_icn_2",
                         OnMenu(*owner, &AnimalContextMenu::OnToggleGender), !building && !busy, "",
                         "tt_context_menu_toggel_gender_text");
    // Petting is held back by construction alone; a busy animal can still be petted, unlike being
    // freed or having its gender changed.
    buttons.emplace_back("button_pet", ui::ContextMenuIcons::Pet, OnMenu(*owner, &AnimalContextMenu::OnPet),
                         !building, "", "tt_context_menu_pet_text");
    // An animal stays a baby until its AdultTime is cleared, even when that time has passed. In
    // between the button is still listed but disabled, since there is no youth left to pay for.
    if (animal->IsBaby()) {
        // The discount flag is the last positional argument, so the ones before it have to be
        // written out to reach it.
        buttons.emplace_back("button_instant_grow", ui::ContextMenuIcons::Breed,
                             OnMenu(*owner, &AnimalContextMenu::OnInstantGrowPressed), !animal->YouthEnded(),
                             "", "tt_context_menu_grow_instant_text", true, -1.0f,
                             ui::ContextMenuButtonClicked{}, std::nullopt, platform::Vector2{}, "", false,
                             IsGrowUpDiscountActive());
    }
    return buttons;
}

std::vector<ui::ContextMenuInfoElementConfig> AnimalContextMenu::GetContextMenuInfoElementConfigs() {
    const AnimalDataProvider* animal = Animal();
    if (animal == nullptr) {
        return {};
    }
    // With a time, the text stays empty and the time itself is handed over; without one, the row
    // shows the fixed text "0s".
    const auto row = [](const char* icon, const std::optional<kernel::EpochTime>& time) {
        return ui::ContextMenuInfoElementConfig(time.has_value() ? "" : "0s", icon, "", time);
    };
    std::vector<ui::ContextMenuInfoElementConfig> rows;
    // pen is a plain pointer to a module of this entity, so the shared pointer has to stay in
    // scope for as long as pen is read.
    const std::shared_ptr<world::GameEntity> enclosure = animal->EnclosureEntity();
    const auto* pen = enclosure != nullptr ? enclosure->GetModule<EnclosureDataProvider>() : nullptr;
    // These three times belong to the enclosure, so animals that share one show the same values.
    // An animal without an enclosure gets none of the three rows.
    if (!UnderConstruction() && pen != nullptr) {
        rows.push_back(row("feed_2", pen->Data().FoodTime));
        rows.push_back(row("clean_enclosure_2", pen->Data().CareTime));
        rows.push_back(row("toy_big", pen->Data().PlayTime));
    }
    // Independent of the block above: a baby's growing time is listed even during construction or
    // outside an enclosure.
    if (animal->IsBaby()) {
        rows.push_back(row("icon_breeding", animal->GetAnimalData().AdultTime));
    }
    return rows;
}

// A missing animal reads as MALE, because the condition holds for an existing female alone.
ui::ContextMenuGender AnimalContextMenu::GetGender() const {
    const AnimalDataProvider* animal = Animal();
    return animal != nullptr && animal->GetGender() == AnimalGender::Female ? ui::ContextMenuGender::FEMALE
                                                                            : ui::ContextMenuGender::MALE;
}

bool AnimalContextMenu::IsBaby() const {
    const AnimalDataProvider* animal = Animal();
    return animal != nullptr && animal->IsBaby();
}

std::int32_t AnimalContextMenu::Level() const {
    const AnimalDataProvider* animal = Animal();
    return animal != nullptr ? animal->GetAnimalData().Level : 0;
}

bool AnimalContextMenu::Shiny() const {
    const AnimalDataProvider* animal = Animal();
    return animal != nullptr && animal->GetAnimalData().Shiny;
}

std::vector<park::ParkType> AnimalContextMenu::NativeParks() const {
    const AnimalDataProvider* animal = Animal();
    return animal != nullptr ? animal->Template().BuffedParks : std::vector<park::ParkType>{};
}

// The pressed cell is ignored. Petting by long press needs the player's own park and a finished
// animal.
void AnimalContextMenu::EntityHeldDown(std::optional<world::Cell>) {
    AnimalDataProvider* animal = Animal();
    if (animal == nullptr) {
        return;
    }
    kernel::IInputManager* input = _services.Input.Get();
    const park::IInstanceManager* instances = _services.Instances.Get();
    // The two services are treated differently when missing: no input manager means no need mode
    // and lets petting go on, while no instance manager stops it below.
    const bool needMode = input != nullptr && IsNeedMode(input->GetCurrentInputMode());
    if (!needMode && !UnderConstruction() && instances != nullptr && instances->IsOwn()) {
        if (IAnimalActions* actions = _services.Actions.Get()) {
            actions->StartPetting(*animal, true);
        }
    }
}

void AnimalContextMenu::OnPet() {
    AnimalDataProvider* animal = Animal();
    IAnimalActions* actions = _services.Actions.Get();
    if (animal != nullptr && actions != nullptr) {
        // The button passes false for setLastZoom, where the long press in EntityHeldDown passes
        // true.
        actions->StartPetting(*animal, false);
    }
}

void AnimalContextMenu::OnToggleGender() {
    AnimalDataProvider* animal = Animal();
    IAnimalActions* actions = _services.Actions.Get();
    if (animal == nullptr || actions == nullptr) {
        platform::EngineLog::Warning(
            "[Animals] the gender cannot be changed: the animal commands are not there");
        return;
    }
    actions->TransgenderAnimal(*animal);
}

void AnimalContextMenu::OnSell() {
    kernel::IMessageBus* bus = _services.Bus.Get();
    if (Animal() == nullptr || bus == nullptr) {
        return;
    }
    auto data = std::make_shared<SellAnimalNotificationData>(
        kernel::NotificationConfig("SellAnimalNotification", {}),
        content::Loca::Get("sell_animal_popup_title"), content::Loca::Get("sell_animal_popup_sell_text"),
        Owner()->shared_from_this());
    // Nothing has happened to the animal at this point; the popup's choice comes back through
    // OnSellConfirmed.
    bus->Publish(
        kernel::ShowPopupMessage(_sender, "SellAnimalNotification", std::move(data),
                                 {.Delay = 0.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
}

void AnimalContextMenu::OnSellConfirmed(kernel::INotification& popup, bool free) {
    AnimalDataProvider* animal = Animal();
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    // The sale service comes from the locator at the moment of the choice, as it is not among the
    // menu's own services.
    park::IParkObjectSale* sale = locator != nullptr ? locator->GetService<park::IParkObjectSale>() : nullptr;
    IAnimalActions* actions = _services.Actions.Get();
    // Checked before the removal: an animal taken in with nothing to sell or free it would only
    // land in the warehouse.
    if (animal == nullptr || (free ? actions == nullptr : sale == nullptr)) {
        platform::EngineLog::Warning(std::string("[Animals] the animal cannot be ") +
                                     (free ? "freed" : "sold") + ": no animal or no " +
                                     (free ? "animal commands" : "sale"));
        popup.Close();
        return;
    }
    // The callback runs at the end of the frame, after the animal left: it keeps nothing of it.
    park::ParkObjectDataProvider::RemovalCallback callback;
    // The callbacks capture a plain service pointer, so that service must still exist when they
    // run. Each passes an amount of 1, so a stack that holds more gives up one animal.
    if (free) {
        callback = [actions](server::IWarehouseProduct& stack, world::Cell cell) {
            actions->FreeAnimal(stack, 1, cell);
        };
    } else {
        callback = [sale](server::IWarehouseProduct& stack, world::Cell cell) {
            sale->SellItem(stack, 1, cell);
        };
    }
    platform::EngineLog::Info(std::string("[Animals] ") + (free ? "freeing " : "selling ") +
                              animal->TemplateId() + " " + animal->Id());
    // AnimalDataProvider takes the animal out of its enclosure while this command is being made,
    // before Execute. Without a command nothing is sold or freed, but the popup still closes.
    if (auto removal = animal->RemoveEntityCommand(std::move(callback), std::nullopt)) {
        removal->Execute();
    }
    popup.Close();
}

void AnimalContextMenu::OnInstantGrowPressed() {
    AnimalDataProvider* animal = Animal();
    kernel::IMessageBus* bus = _services.Bus.Get();
    const std::optional<server::VOPrice> price = GetInstantGrowPrice();
    if (animal == nullptr || bus == nullptr || !price) {
        return;
    }
    std::weak_ptr<world::GameEntity> held = Owner()->shared_from_this();
    std::vector<kernel::NotificationButton> buttons;
    // The handler keeps its own copy of the price, so the confirmation can compare what was shown
    // with what applies by then.
    buttons.emplace_back(content::Loca::Get("alert_button_ok"),
                         [held, shown = *price](kernel::INotification& popup) {
                             if (const auto entity = held.lock()) {
                                 if (AnimalContextMenu* menu = entity->GetModule<AnimalContextMenu>()) {
                                     menu->OnInstantGrowConfirmed(popup, shown);
                                     return;
                                 }
                             }
                             // Reached when the animal or its menu is gone. On the other path
                             // OnInstantGrowConfirmed closes the popup, so it is closed once
                             // either way.
                             popup.Close();
                         });
    const server::IProduct* product = ProductOf(animal->TemplateId());
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        content::Loca::Get("popup_instant_grow_title"), content::Loca::Get("popup_instant_grow_text"), true,
        product != nullptr ? product->Skin() : std::string(), kernel::PopupPriority::PRIORITY_STANDARD,
        false);
    // Must be the same value that the button captured above, or the player would agree to one
    // price and be checked against another.
    data->Price = *price;
    bus->Publish(
        kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data),
                                 {.Delay = 0.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
}

void AnimalContextMenu::OnInstantGrowConfirmed(kernel::INotification& popup, const server::VOPrice& shown) {
    AnimalDataProvider* animal = Animal();
    const std::optional<server::VOPrice> now = GetInstantGrowPrice();
    // Closed before the checks so that each exit below leaves it closed, and so that a repeated
    // question does not open on top of the old one.
    popup.Close();
    if (animal == nullptr || !now) {
        return;
    }
    // The player agreed to the price shown; a price that changed meanwhile is asked for again.
    if (now->Price() != shown.Price() || now->Currency() != shown.Currency()) {
        // If 50 was shown and the price is now 40 in the same currency, nothing is paid; a new
        // popup asks with 40. A changed currency does the same, even at an equal amount.
        OnInstantGrowPressed();
        return;
    }
    if (IAnimalActions* actions = _services.Actions.Get()) {
        actions->InstantGrowUp(animal->Id(), shown, 1, *animal);
    }
}

} // namespace mirelon::features
