#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/StandardNotificationData.h"
#include "park/objects/IGameEntityDataProvider.h"
#include "park/objects/PlacementSeams.h"
#include "server/wallet/VOPrice.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class INotification;
} // namespace mirelon::kernel
namespace mirelon::server {
class AbstractCommand;
class IWarehouseProduct;
} // namespace mirelon::server

namespace mirelon::park {

class VOParkObject;
class VOParkObjectTemplate;
struct VOUpgrade;
class VOUpgradeTemplate;

// The sell confirmation: the standard popup with the price the sale credits.
class SellPopupData : public kernel::StandardNotificationData {
public:
    SellPopupData(kernel::NotificationConfig config, std::string title, std::string imageName,
                  std::vector<std::string> additionalTexts, server::VOPrice price);
    server::VOPrice Price;
};

// The one data module of a park object entity: binds it to its template and server record and
// commits what the player does with it. Placing and moving write the entity's position into the
// record and execute the command the kind builds; nothing here talks to the server directly.
//
// The template and the record are shared with the park record and the template repositories, and
// outlive the provider.
class ParkObjectDataProvider : public world::GameEntityModule,
                               public world::IParkObjectDataProvider,
                               public park::IGameEntityDataProvider {
public:
    struct Actions {
        std::string create;
        std::string update;
        std::string removal;
    };

    ParkObjectDataProvider(VOParkObjectTemplate& templ, VOParkObject& data, world::GameEntityType kind,
                           Actions actions);
    ~ParkObjectDataProvider() override;

    std::string Id() const override;
    std::string TemplateId() const override;
    // The kind's string, which keys the entity index (not the template id).
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }

    VOParkObjectTemplate& Template() const { return *_template; }
    VOParkObject& Data() const { return _data; }
    const std::string& CreateAction() const { return _actions.create; }

    // Copies the owner's cell, rotation and flip into the record; false without an owner.
    bool UpdatePosition();
    // Both do nothing without an owner. The stack may be null: the command then takes the first
    // stack of the product without info.
    virtual void CommitEntityCreation(const IPlaceableProduct& product, IWarehouseStack* stack);
    void CommitUpdate(bool premiumMove) override;

    // The create command of the kind; the base places without a warehouse step.
    virtual std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                         IWarehouseStack* stack);
    // The update of a moved object under the kind's update action; kinds inside enclosures and
    // enclosures add their own keys.
    virtual std::shared_ptr<server::AbstractCommand> UpdateEntityCommand();

    // Called with the warehouse stack that took a removed object back and the cell it stood on, at
    // the end of the removal's frame, when the entity and this provider may already be gone.
    using RemovalCallback = std::function<void(server::IWarehouseProduct& stack, world::Cell cell)>;
    // Executes the kind's removal command, without callback or variant (with or without an owner).
    virtual void CommitEntityRemoval();
    // The kind's removal command; the base builds park::RemoveEntityCommand with the removal action.
    virtual std::shared_ptr<server::AbstractCommand>
    RemoveEntityCommand(RemovalCallback callback, std::optional<std::string> variantId);

    // Selling: OnSell shows the confirmation with the product's sell price; confirming removes the
    // object into the warehouse and sells that item from there, so the server sees the kind's
    // removal command and then "sellItem". Nothing happens without a product for the template.
    virtual void OnSell();
    virtual void OnSellConfirmed(kernel::INotification& popup);
    // The Buy button: one more of the same product, placed from the warehouse or bought next to
    // this object, or the popup that raises or refuses a used-up buy limit (BuyAgainFlow.h).
    virtual void OnBuy();

    // Upgrade stages.
    const std::vector<VOUpgradeTemplate>& UpgradeTemplates() const;
    // The record's list when it has one, else the provider's own (the record's field stays empty).
    std::vector<VOUpgrade>& CurrentUpgrades() { return *_currentUpgrades; }
    void SetUpgradeTemplates();
    // The first unfinished upgrade; null when there is none.
    VOUpgrade* GetCurrentUpgrade();
    // One upgrade at a time: none while one runs, else the stage after the record's.
    const VOUpgradeTemplate* GetNextPossibleUpgrade();
    bool NextUpgradeAllowed(std::int32_t playerLevel);
    void OverrideUpgrades(const std::vector<VOUpgrade>& upgrades);
    // Raises the record's stage, then hands each bonus to every bonus handler of the owner.
    void ApplyUpgradeBoni(const VOUpgrade& upgrade);

protected:
    // The texts of a sale's confirmation: "yes" sells, "no" (when offered) closes.
    struct SellConfirmation {
        std::string TitleKey;
        std::string TextKey;
        // The text's "product" token is the product's name.
        bool TextNamesProduct = false;
        bool OfferNo = false;
    };
    // Shows the confirmation with the product's skin and sell price; nothing without a product for
    // the template or without a bus.
    void ShowSellConfirmation(const SellConfirmation& texts, kernel::IMessageBus* bus);

    // The owner's cell; none without an owner.
    std::optional<world::Cell> OwnerCell() const;

    // A new template of the same kind (the typed base checks the type); the current upgrades are
    // linked to its stages again.
    void ReplaceTemplate(VOParkObjectTemplate& templ);

private:
    VOParkObjectTemplate* _template;
    VOParkObject& _data;
    world::GameEntityType _kind;
    Actions _actions;
    std::vector<VOUpgrade> _ownUpgrades;
    std::vector<VOUpgrade>* _currentUpgrades;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
