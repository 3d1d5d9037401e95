/*
 * Binds a placed park object to its template and its record, and turns what the player does with
 * it into commands, popups and upgrade changes. Creating and updating first copy the owner's
 * position into the record and then execute a command built by a virtual method, so a kind can
 * change the command and keep the sequence. Selling leads from a confirmation popup through a
 * removal command to a sale made in that command's callback. The upgrade methods share one list,
 * chosen at construction, and link its entries to stages again after this code replaces the
 * template or the list.
 */
#include "park/objects/ParkObjectDataProvider.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/objects/BuyAgainFlow.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/placement/UpdateEntityCommands.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/commands/AbstractCommand.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WeakModule.h"

namespace mirelon::park {

// An empty record list selects the provider's own list, and the choice is not made again: entries
// added to the record's list later do not show up in _currentUpgrades. Linking reads both
// _template and _currentUpgrades, so it runs in the body, after both are set.
ParkObjectDataProvider::ParkObjectDataProvider(VOParkObjectTemplate& templ, VOParkObject& data,
                                               world::GameEntityType kind, Actions actions)
    : _template(&templ), _data(data), _kind(std::move(kind)), _actions(std::move(actions)),
      _currentUpgrades(data.Upgrades.empty() ? &_ownUpgrades : &data.Upgrades) {
    SetUpgradeTemplates();
}

ParkObjectDataProvider::~ParkObjectDataProvider() = default;

std::string ParkObjectDataProvider::TemplateId() const {
    return _template->Id;
}

const std::vector<VOUpgradeTemplate>& ParkObjectDataProvider::UpgradeTemplates() const {
    return _template->Upgrades;
}

void ParkObjectDataProvider::ReplaceTemplate(VOParkObjectTemplate& templ) {
    _template = &templ;
    SetUpgradeTemplates();
}

std::string ParkObjectDataProvider::Id() const {
    return _data.InstanceId.ToString();
}

// Nothing is written unless both the owner and its spatial module exist, so on false the record
// keeps its last position.
bool ParkObjectDataProvider::UpdatePosition() {
    world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return false;
    }
    const world::ISpatialModule& spatial = *owner->Spatial();
    _data.CellX = spatial.GetCell().X();
    _data.CellY = spatial.GetCell().Y();
    _data.Flipped = spatial.Flipped();
    _data.Rotation = spatial.Rotation();
    return true;
}

void ParkObjectDataProvider::CommitEntityCreation(const IPlaceableProduct& product, IWarehouseStack* stack) {
    // The record gets its position before the command is built from this provider. The command is
    // then executed without a null test, so an override of CreateEntityCommand must return one.
    if (!UpdatePosition()) {
        return;
    }
    CreateEntityCommand(product, stack)->Execute();
}

void ParkObjectDataProvider::CommitUpdate(bool /*premiumMove*/) {
    if (!UpdatePosition()) {
        return;
    }
    // Unlike creation, an override may return null here: the record is updated and nothing is
    // executed.
    if (auto command = UpdateEntityCommand()) {
        command->Execute();
    }
}

void ParkObjectDataProvider::CommitEntityRemoval() {
    if (auto command = RemoveEntityCommand({}, std::nullopt)) {
        command->Execute();
    } else {
        platform::EngineLog::Warning("No removal command for " + TemplateName() + " " + TemplateId());
    }
}

std::shared_ptr<server::AbstractCommand>
ParkObjectDataProvider::RemoveEntityCommand(RemovalCallback callback, std::optional<std::string> variantId) {
    // The command's callback takes a pointer and RemovalCallback a reference, so the wrapper drops
    // a null stack. Without a callback onStored stays empty; wrapping an empty function would
    // throw std::bad_function_call when invoked.
    park::RemoveEntityCommand::Callback onStored;
    if (callback) {
        onStored = [callback = std::move(callback)](server::IWarehouseProduct* stack, world::Cell cell) {
            if (stack != nullptr) {
                callback(*stack, cell);
            }
        };
    }
    // The park:: qualifier is needed: inside the class the plain name finds the member function,
    // not the command type.
    return std::make_shared<park::RemoveEntityCommand>(_actions.removal, *this, std::move(onStored),
                                                       std::move(variantId));
}

namespace {

// Looks the service up on each call and gives null without a locator, so callers test the result.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

SellPopupData::SellPopupData(kernel::NotificationConfig config, std::string title, std::string imageName,
                             std::vector<std::string> additionalTexts, server::VOPrice price)
    : StandardNotificationData(std::move(config), std::move(title), "", true, std::move(imageName),
                               kernel::PopupPriority::PRIORITY_STANDARD, false),
      Price(price) {
    // AdditionalTexts is inherited, so it cannot stand in the initializer list and is set in the
    // body.
    AdditionalTexts = std::move(additionalTexts);
}

void ParkObjectDataProvider::OnSell() {
    ShowSellConfirmation({"popup_sell_title", "popup_sell_text", true, true}, Service<kernel::IMessageBus>());
}

void ParkObjectDataProvider::ShowSellConfirmation(const SellConfirmation& texts, kernel::IMessageBus* bus) {
    auto* sale = Service<IParkObjectSale>();
    const server::IProduct* product =
        sale != nullptr ? sale->GetProductByObjectTemplateId(TemplateId()) : nullptr;
    // A product can only come from a sale service, so past this test sale is non-null too, which
    // the price lookup below relies on.
    if (product == nullptr || bus == nullptr) {
        platform::EngineLog::Warning("Cannot sell " + TemplateId() + ": no product or no message bus");
        return;
    }
    const auto* loca = Service<kernel::ILoca>();
    // The popup may outlive the object, and a disposed entity its modules: confirm only while this
    // provider exists.
    std::weak_ptr<ParkObjectDataProvider> self = world::WeakModuleOf(*this);
    const kernel::NotificationButtonOptions options{true, "", "", false, false};
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(loca, "alert_button_yes"),
        [this, self](kernel::INotification& popup) {
            // The lock tests that the provider still exists and holds it until OnSellConfirmed
            // returns; the captured this is used only under it.
            if (const auto alive = self.lock()) {
                OnSellConfirmed(popup);
            }
        },
        options)};
    if (texts.OfferNo) {
        buttons.emplace_back(
            server::LocaText(loca, "alert_button_no"), [](kernel::INotification& popup) { popup.Close(); },
            options);
    }
    const std::string text = texts.TextNamesProduct
                                 ? server::LocaText(loca, texts.TextKey, "product", product->LocalizedName())
                                 : server::LocaText(loca, texts.TextKey);
    // The price is worked out when the popup opens. SellItem is later given no price, so this
    // value only serves the display.
    auto data = std::make_shared<SellPopupData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        server::LocaText(loca, texts.TitleKey), product->Skin(), std::vector<std::string>{text},
        server::VOPrice(sale->SellPrice(*product), server::Currency::Default));
    bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

std::optional<world::Cell> ParkObjectDataProvider::OwnerCell() const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return std::nullopt;
    }
    return owner->Spatial()->GetCell();
}

void ParkObjectDataProvider::OnBuy() {
    BuyAgain(TemplateId(), OwnerCell(), BuyAgainServices::FromLocator(), _sender);
}

void ParkObjectDataProvider::OnSellConfirmed(kernel::INotification& popup) {
    // Found now, not through this provider: the callback runs after the object has left the park.
    IParkObjectSale* sale = Service<IParkObjectSale>();
    auto removal = RemoveEntityCommand(
        [sale](server::IWarehouseProduct& stack, world::Cell cell) {
            // The lambda captures the sale pointer and not this, since the provider may be gone
            // when it runs. Without a sale service the removal still goes ahead and only the sale
            // is skipped.
            if (sale != nullptr) {
                sale->SellItem(stack, 1, cell);
            }
        },
        std::nullopt);
    if (removal) {
        removal->Execute();
    } else {
        platform::EngineLog::Warning("No removal command to sell " + TemplateName() + " " + TemplateId());
    }
    popup.Close();
}

std::shared_ptr<server::AbstractCommand> ParkObjectDataProvider::CreateEntityCommand(const IPlaceableProduct&,
                                                                                     IWarehouseStack*) {
    return std::make_shared<park::CreateEntityCommand>(*this);
}

std::shared_ptr<server::AbstractCommand> ParkObjectDataProvider::UpdateEntityCommand() {
    return std::make_shared<park::UpdateEntityCommand>(_actions.update, *this);
}

void ParkObjectDataProvider::SetUpgradeTemplates() {
    for (VOUpgrade& upgrade : *_currentUpgrades) {
        // Cleared first, so an upgrade whose id the current template does not list ends up without
        // a stage instead of keeping one from a former template. ApplyUpgradeBoni then refuses it.
        upgrade.Template.reset();
        for (const VOUpgradeTemplate& stage : _template->Upgrades) {
            if (stage.Id == upgrade.UpgradeId) {
                upgrade.Template = stage;
                break;
            }
        }
    }
}

VOUpgrade* ParkObjectDataProvider::GetCurrentUpgrade() {
    for (VOUpgrade& upgrade : *_currentUpgrades) {
        if (!upgrade.Finished) {
            return &upgrade;
        }
    }
    return nullptr;
}

const VOUpgradeTemplate* ParkObjectDataProvider::GetNextPossibleUpgrade() {
    if (GetCurrentUpgrade() != nullptr) {
        return nullptr;
    }
    for (const VOUpgradeTemplate& stage : _template->Upgrades) {
        // Stages must follow without gaps: with the record at stage 1 only a stage numbered 2
        // fits, and a template that lists just 1 and 3 gives null.
        if (stage.Stage == _data.UpgradeStage + 1) {
            return &stage;
        }
    }
    return nullptr;
}

bool ParkObjectDataProvider::NextUpgradeAllowed(std::int32_t playerLevel) {
    const VOUpgradeTemplate* next = GetNextPossibleUpgrade();
    return next != nullptr && playerLevel >= next->MinLevel;
}

// Refills the same vector rather than pointing to another, so the record changes too when its list
// is the one in use. Pointers obtained from GetCurrentUpgrade are invalid afterwards.
void ParkObjectDataProvider::OverrideUpgrades(const std::vector<VOUpgrade>& upgrades) {
    // A copy first: the given list may be the current one.
    std::vector<VOUpgrade> copy = upgrades;
    _currentUpgrades->clear();
    for (VOUpgrade& upgrade : copy) {
        _currentUpgrades->push_back(std::move(upgrade));
    }
    SetUpgradeTemplates();
}

void ParkObjectDataProvider::ApplyUpgradeBoni(const VOUpgrade& upgrade) {
    if (!upgrade.Template) {
        platform::EngineLog::Warning("Upgrade " + upgrade.UpgradeId + " names no stage; no bonus applied");
        return;
    }
    // A copy, so the loop below keeps its bonuses even if a handler causes the upgrades to be
    // replaced or linked again.
    const VOUpgradeTemplate stage = *upgrade.Template;
    // Set before the bonus check, so a stage without bonuses still counts as reached and
    // GetNextPossibleUpgrade moves on to the one after it.
    _data.UpgradeStage = stage.Stage;
    // Gathered before the first bonus is applied, so each bonus goes to the same handlers. Without
    // an owner the list is empty and only the stage changes.
    std::vector<IUpgradeBonusHandler*> handlers;
    if (world::GameEntity* owner = Owner()) {
        for (IUpgradeBonusHandler* handler : owner->GetModules<IUpgradeBonusHandler>()) {
            handlers.push_back(handler);
        }
    }
    if (stage.UpgradeBoni.empty()) {
        platform::EngineLog::Warning("No UpgradeBoni for Upgrade: " + stage.Id);
        return;
    }
    for (const VOUpgradeBonusTemplate& bonus : stage.UpgradeBoni) {
        for (IUpgradeBonusHandler* handler : handlers) {
            handler->ApplyBonus(bonus);
        }
    }
}

} // namespace mirelon::park
