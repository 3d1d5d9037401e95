#pragma once

#include "features/products/ProductCategory.h"
#include "kernel/values/MongoId.h"
#include "park/records/WarehouseProductInfo.h"
#include "tasks/actions/Action.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
class ProductManager;
class VOProduct;
} // namespace mirelon::features

namespace mirelon::tasks {

// The shared part of the warehouse grants: the catalogue product, looked up on first use, and
// the stack the last Execute filled, reported as "user_product_id".
class WarehouseGrantAction : public VisualizableAction {
public:
    const std::optional<kernel::MongoId>& Stack() const { return _stack; }
    std::string GetAmountText() const override { return std::to_string(_amount) + "x"; }
    ActionSortValue Sort() const override { return ActionSortValue::Products; }

protected:
    explicit WarehouseGrantAction(bool playEffect) : VisualizableAction(playEffect) {}
    void AddParams(nlohmann::json& params) const override;
    // The catalogue product of the id, kept after the first lookup; null when unknown.
    const features::VOProduct* Product(const std::string& productId) const;
    // Adds amount units (XP counted, not from a placement) and keeps the stack.
    void AddToWarehouse(const std::string& productId, std::int32_t amount,
                        const std::optional<park::WarehouseProductInfo>& info);
    std::string SkinOf(const std::string& productId) const;
    std::string NameOf(const std::string& productId) const;
    // menu ProductDropTarget, or none without anchors.
    bool FlyToProducts(const std::string& sprite, const std::string& effect, float duration,
                       std::shared_ptr<server::EffectCompletion> effectDone, std::int32_t sortingOrder) const;

    std::optional<kernel::MongoId> _stack;

private:
    mutable const features::VOProduct* _product = nullptr;
    mutable std::string _productOf;
};

// The account area's view of a product grant, whose unsigned amount cannot share a name with
// the cell's signed one in one class: it forwards to the grant's own.
class ProductGrantFacet : public server::IAddProductAction {
public:
    std::uint32_t Amount() const final { return GrantAmount(); }
    void Amount(std::uint32_t amount) final { GrantAmount(amount); }

protected:
    virtual std::uint32_t GrantAmount() const = 0;
    virtual void GrantAmount(std::uint32_t amount) = 0;
};

// Puts units of a catalogue product into the warehouse, with the stack's extra data when given.
class AddProductAction : public WarehouseGrantAction, public ProductGrantFacet {
public:
    AddProductAction() : WarehouseGrantAction(true) {}
    template <class V> void Visit(V& v) {
        v("product_id", product_id);
        v("amount", _amount);
        v("info", Info);
    }
    std::string TypeName() const override { return "AddProductAction"; }
    server::ActionType Type() const override { return server::ActionType::AddProduct; }
    void Execute(server::GlobalActionParams&) override;
    std::string GetDebugString() const override;

    std::string GetIconName() const override { return SkinOf(product_id); }
    std::string GetSubIcon() const override;
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    // server::IAddProductAction
    std::string ProductId() const override { return product_id; }
    std::shared_ptr<server::IVisualizableAction> CopyGrant() const override;
    using VisualizableAction::Amount;

    // Whether the product can be milled into DNA (the reward cell's mark).
    bool HasConvertibleProduct() const;

    std::string product_id;
    std::optional<park::WarehouseProductInfo> Info;

protected:
    void AddParams(nlohmann::json& params) const override;
    void DescribeCell(ui::RewardCellLook& look) const override;
    std::uint32_t GrantAmount() const override { return static_cast<std::uint32_t>(std::max(_amount, 0)); }
    void GrantAmount(std::uint32_t amount) override { _amount = static_cast<std::int32_t>(amount); }
};

// A lottery prize: the server has chosen the product; until the window shows the win the cell
// shows the category's icon.
class AddRandomProductOfCategoryAction : public WarehouseGrantAction {
public:
    AddRandomProductOfCategoryAction() : WarehouseGrantAction(false) {}
    template <class V> void Visit(V& v) {
        v("product_category", ProductCategory);
        v("shop_category", ShopCategory);
        v("rarity", Rarity);
        v("amount", _amount);
        v("product_id", ProductId);
    }
    std::string TypeName() const override { return "AddRandomProductOfCategoryAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string GetIconName() const override;
    std::string GetSubIcon() const override { return GetIconName(); }
    std::string GetParticleMaterial() const override { return "Materials/RewardParticlesCoin"; }
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override { return {}; }
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    // Back to offered: nothing chosen, nothing shown.
    void Reset();
    bool IsProductCategoryCorrect(const features::VOProduct& product) const;

    features::ProductCategory ProductCategory = features::ProductCategory::Unknown;
    features::ShopCategories ShopCategory = features::ShopCategories::None;
    features::ProductRarity Rarity = features::ProductRarity::None;
    std::string ProductId;
    bool ProductChosen = false;
    bool ShowChosen = false;

protected:
    void DescribeCell(ui::RewardCellLook& look) const override {
        look.kind = ui::RewardCellLook::Kind::RandomProduct;
        look.Convertible = ProductCategory == features::ProductCategory::convertible;
    }
};

// Baby animals of a level (and variant) into the warehouse.
class AddAnimalBabyAction : public WarehouseGrantAction {
public:
    AddAnimalBabyAction() : WarehouseGrantAction(true) {}
    template <class V> void Visit(V& v) {
        v("animal_id", animal_id);
        v("amount", _amount);
        v("level", Level);
        v("variant_id", VariantId);
    }
    std::string TypeName() const override { return "AddAnimalBabyAction"; }
    void Execute(server::GlobalActionParams&) override;
    std::string GetDebugString() const override;

    std::string GetIconName() const override { return SkinOf(ProductOfVariant()); }
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    // The id of the product granted: the animal's, or the same animal's product of VariantId.
    std::string ProductOfVariant() const;

    std::string animal_id;
    std::int32_t Level = 0;
    std::string VariantId;

protected:
    void DescribeCell(ui::RewardCellLook& look) const override {
        look.kind = ui::RewardCellLook::Kind::Baby;
        look.Level = Level;
    }
};

// Frozen animals (hatched through a construction timer) into the warehouse.
class AddFrozenAnimalAction : public WarehouseGrantAction {
public:
    AddFrozenAnimalAction() : WarehouseGrantAction(true) {}
    template <class V> void Visit(V& v) {
        v("product_id", product_id);
        v("amount", _amount);
        v("is_baby", IsBaby);
    }
    std::string TypeName() const override { return "AddFrozenAnimalAction"; }
    void Execute(server::GlobalActionParams&) override;
    std::string GetDebugString() const override;

    std::string GetIconName() const override { return SkinOf(product_id); }
    std::string GetSubIcon() const override { return "ice_block"; }
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    std::string product_id;
    bool IsBaby = false;

protected:
    void DescribeCell(ui::RewardCellLook& look) const override {
        look.kind = ui::RewardCellLook::Kind::FrozenAnimal;
    }
};

// Booster packs of one template; the ids of the boosters added are reported in order.
class AddBoosterAction : public VisualizableAction {
public:
    AddBoosterAction() : VisualizableAction(true) {}
    template <class V> void Visit(V& v) {
        v("booster_id", booster_id);
        v("amount", _amount);
    }
    std::string TypeName() const override { return "AddBoosterAction"; }
    server::ActionType Type() const override { return server::ActionType::AddBooster; }
    void Execute(server::GlobalActionParams&) override;

    std::string GetIconName() const override { return "cardimage_" + booster_id + "_chest"; }
    std::string GetSubIcon() const override { return "chest_closed_" + booster_id; }
    std::string GetAmountText() const override { return std::to_string(_amount) + "x"; }
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    ActionSortValue Sort() const override { return ActionSortValue::Balance; }
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    std::string booster_id;
    std::vector<kernel::MongoId> booster_ids;

protected:
    void AddParams(nlohmann::json& params) const override;
};

} // namespace mirelon::tasks
