/*
 * Defines the record fields, display values and entry points of the actions that open parks,
 * areas, products, collections and features, and of the one that locks a feature again. Visit ties
 * the members to their record keys, and Execute later passes those members to a service. The types
 * shown as rewards fix their amount by overriding both getter and setter, while those derived from
 * VOAction carry no amount or picture here. Among them the product unlock alone keeps a result of
 * Execute.
 */
#pragma once

#include "kernel/values/MongoId.h"
#include "server/seams/IUnlockManager.h"
#include "tasks/actions/Action.h"

#include <optional>
#include <string>

namespace mirelon::tasks {

// Makes a park available to buy, or with GrantPark unlocks it at once. It has no amount, no
// positions and no fly-in.
class UnlockParkAction : public VisualizableAction {
public:
    UnlockParkAction() : VisualizableAction(false) {}
    // The strings are the keys of the record. Members can be renamed freely, but changing a string
    // changes the format.
    template <class V> void Visit(V& v) {
        v("template_id", TemplateId);
        v("grant_park", GrantPark);
    }
    std::string TypeName() const override { return "UnlockParkAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::int32_t Amount() const override { return 0; }
    // Ignores its argument, so code that sets amounts through the base class leaves this at 0. The
    // PlayEffect setter below does the same for the effect.
    void Amount(std::int32_t) override {}
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    std::string GetIconName() const override { return "unlock_park"; }
    std::string GetAmountText() const override { return {}; }
    std::string GetDescription() const override;
    // There is no amount to put in front, so the name stands alone.
    std::string GetAmountWithName() const override { return GetName(); }
    std::string GetName() const;
    ActionSortValue Sort() const override { return ActionSortValue::Products; }
    // Legendary.
    static constexpr std::int32_t Rarity = 4;

    std::string TemplateId;
    bool GrantPark = false;
};

// Opens a purchasable area of the current park.
class UnlockParkExtensionAction : public VisualizableAction {
public:
    // Visit exposes _amount under "amount", but Amount() answers 1 whatever value it holds.
    UnlockParkExtensionAction() : VisualizableAction(false) { _amount = 1; }
    template <class V> void Visit(V& v) {
        v("extension_id", ExtensionId);
        v("amount", _amount);
    }
    std::string TypeName() const override { return "UnlockParkExtensionAction"; }
    void Execute(server::GlobalActionParams&) override;

    // Always one area.
    std::int32_t Amount() const override { return 1; }
    void Amount(std::int32_t) override {}
    std::string GetIconName() const override { return "extend_park"; }
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override { return "1"; }
    ActionSortValue Sort() const override { return ActionSortValue::Balance; }

    std::string ExtensionId;
};

// Unlocks a product in the warehouse: its stack, created empty when there is none, is marked
// unlocked and reported as "user_product_id".
class UnlockProductAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("product_id", product_id); }
    std::string TypeName() const override { return "UnlockProductAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string product_id;
    // Empty until Execute has marked a stack.
    const std::optional<kernel::MongoId>& Stack() const { return _stack; }

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    std::optional<kernel::MongoId> _stack;
};

// Unlocks a product collection. The record's key carries one trailing blank.
class UnlockProductCollectionAction : public VisualizableAction {
public:
    UnlockProductCollectionAction() : VisualizableAction(false) { _amount = 1; }
    template <class V> void Visit(V& v) {
        // The blank before the closing quote belongs to the key. Trimming it would make the field
        // miss its entry in the record.
        v("collection_id ", CollectionID);
        v("amount", _amount);
    }
    std::string TypeName() const override { return "UnlockProductCollectionAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::int32_t Amount() const override { return 1; }
    void Amount(std::int32_t) override {}
    // The id is appended without a separator: "7" gives "product_collection7".
    std::string GetIconName() const override { return "product_collection" + CollectionID; }
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override { return "1"; }
    ActionSortValue Sort() const override { return ActionSortValue::Balance; }

    std::string CollectionID;
};

// Unlocks a game feature.
class UnlockFeatureAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("feature", Feature); }
    std::string TypeName() const override { return "UnlockFeatureAction"; }
    void Execute(server::GlobalActionParams&) override;

    // Holds until Visit or a caller sets another value, so an action that is built in code and run
    // as it is unlocks this feature.
    server::UnlockFeature Feature = server::UnlockFeature::advisorui;
};

// Locks a game feature again.
class LockFeatureAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("feature", Feature); }
    std::string TypeName() const override { return "LockFeatureAction"; }
    void Execute(server::GlobalActionParams&) override;

    // Same starting value as in the unlock action, so a pair left at the default acts on one
    // feature.
    server::UnlockFeature Feature = server::UnlockFeature::advisorui;
};

} // namespace mirelon::tasks
