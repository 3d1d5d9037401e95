#pragma once

#include "input/placement/IProductPlacementInputMode.h"
#include "input/placement/MoveEntityInputMode.h"
#include "park/factories/IGameEntityFactory.h"
#include "server/seams/IEffectAnchors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace mirelon::park {
class WarehouseProductInfo;
}
namespace mirelon::server {
class IBalanceProvider;
class IEffectAnchors;
class IStorePaymentManager;
class VOPrice;
} // namespace mirelon::server
namespace mirelon::input {

class IGuildManager;
class IPlacementPopups;
class IPlacementShopProduct;
class IPlacementStack;
class IPlacementWarehouse;
class IProductPurchase;
class PlacementModeRunner;

// What the product placements work with besides the move mode's services.
struct ProductPlacementServices {
    MoveEntityServices Move;
    // The factory manager's: the product's entity, in state Placing, added to the current park.
    std::function<world::GameEntityPtr(const IPlacementShopProduct&, const park::DataParams&)> CreateEntity;
    // Takes an entity out of the current park again (not softly).
    std::function<void(const world::GameEntityPtr&)> DiscardEntity;
    IPlacementWarehouse* Warehouse = nullptr;
    // Starts and keeps the next mode of a run.
    PlacementModeRunner* Runner = nullptr;
    std::function<std::int32_t()> PlayerLevel;
    // The buy mode's.
    server::IBalanceProvider* Balance = nullptr;
    IProductPurchase* Purchase = nullptr;
    // May be null: the player is in no guild.
    const IGuildManager* Guild = nullptr;
    IPlacementPopups* Popups = nullptr;
    server::IStorePaymentManager* Store = nullptr;
    // Where the popularity of a placed object starts and lands on screen; may be null (the effect
    // then flies from and to the screen origin).
    const server::IEffectAnchors* EffectAnchors = nullptr;
    // The application root's low-graphics setting: the animal states with the "_low" ending.
    bool LowGraphics = false;
};

using PreviousCells = std::array<std::optional<Cell>, 2>;

// Places one item of a warehouse stack: the entity is made from the product and moved like any
// object; a commit sends its create command and, while the stack holds items, starts the next
// mode of the run beside it (a row continues in its direction). A cancel discards the entity.
class ProductPlacementInputMode : public MoveEntityInputMode, public IProductPlacementInputMode {
public:
    // Throws std::invalid_argument when the product builds nothing the factories make.
    ProductPlacementInputMode(const IPlacementShopProduct& product, bool drag, bool discardFirstInvalidMsg,
                              std::optional<PreviousCells> previousCells, std::int32_t placementSteps,
                              IPlacementStack* warehouseProduct, bool restartWithBuyAllowed,
                              std::int32_t entityRotation, bool firstPlacement, park::DataParams dataParams,
                              ProductPlacementServices services);
    ~ProductPlacementInputMode() override;

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;

    server::IWarehouseProduct* WarehouseProduct() const override;
    void WarehouseProduct(server::IWarehouseProduct* warehouseProduct) override;
    IPlacementStack* Stack() const { return _warehouseProduct; }
    const IPlacementShopProduct& Product() const { return _product; }

    // [0] the cell of the object placed before (or the one a "buy" action came from), [1] the one
    // before that.
    PreviousCells PrevCells;

protected:
    void PostStart() override;
    virtual void RestartAfterCommit();
    void OnWindowOpened();
    // An animal from the warehouse looks as it was stored: frozen in its ice block, or a baby
    // (with the baby footprint), in the product's variant.
    void ShowStoredAnimalState(const park::WarehouseProductInfo& info);

    // The product kinds after which a run does not go on placing.
    bool EndsRun(bool includeWorkBuildings) const;
    void PublishFocus(world::Vector3 position);
    void PublishReopen(bool justResetSubToken, bool withProduct);
    // The commit of the placed object (create command, state, effects); false when refused.
    bool CommitPlacement();
    // The template's popularity flies from the object to the HUD's popularity counter.
    void PublishPopularityEffect();
    PreviousCells NextCells() const;
    Cell FollowUpFocusCell() const;
    void FocusEnclosureOfAnimal();
    void StopThisMode(InputModeStop stop);
    bool IsCurrent() const;
    bool IsBuyMode() const;
    // A direct commit on a refused spot is not committed.
    bool SpotRefused();
    void PlayCommitSounds();
    std::string Localised(const std::string& key) const;

    const IPlacementShopProduct& _product;
    ProductPlacementServices _placement;
    IPlacementStack* _warehouseProduct = nullptr;
    std::int32_t _entityRotation = 0;
    std::int32_t _steps = 1;
    bool _restartWithBuyAllowed = false;
    bool _reopenShop = true;
    // The product cannot be placed (a convertible part, a bad stored shape): the start cancels.
    bool _refused = false;
    bool _ended = false;

private:
    kernel::MessageSubscriptionToken _windowToken;
};

// Places a product that is bought on commit: a temporary stack holds the item meanwhile; the first
// mode of a run checks guild level, balance and buy limit at start and asks before spending
// premium currency; further items follow while the buy limit and the balance allow.
class BuyProductPlacementInputMode : public ProductPlacementInputMode {
public:
    BuyProductPlacementInputMode(const IPlacementShopProduct& product, bool drag, bool discardFirstInvalidMsg,
                                 std::optional<PreviousCells> previousCells, std::int32_t placementSteps,
                                 std::int32_t entityRotation, bool askForPremiumConfirmation,
                                 bool firstPlacement, ProductPlacementServices services);

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;

    bool AsksForPremiumConfirmation() const { return _askForPremiumConfirmation; }
    // Purchases of the product still allowed (limit + extended − bought).
    std::int64_t PurchasesLeft() const;
    // The popup's answers.
    void OnConfirmBuy();
    void OnDeclineBuy();

protected:
    void PostStart() override;
    void RestartAfterCommit() override;

private:
    bool HasEnough(const server::VOPrice& price) const;
    void AbortStart();
    void ShowInsufficientPopup(const server::VOPrice& price);
    bool CheckEnoughMoneyToTrade(const server::VOPrice& price) const;
    void NotificationButtonFunction(const server::VOPrice& price, bool forcePremiumShop);
    void BuyNow(bool delayWarehouseSelection);

    bool _askForPremiumConfirmation = false;
    bool _firstOfRun = false;
    bool _awaitingAnswer = false;
};

} // namespace mirelon::input
