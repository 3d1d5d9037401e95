/*
 * Shows the referrer reward popup from its real template and follows it from opening to closing.
 * Reward() reads a JSON record, Factory turns the records of its grants into Coins or Product
 * actions, and the popup lists these as cells sorted by their sort value. PromoRig reads the cells
 * back as text, so that order, amount and drop effect can be compared in one go. A running
 * Placement shows that the popup's late set-up cancels the placing of an object.
 */
#include "ui/popups/PromoReferrerRewardNotification.h"

#include "input/modes/IInputMode.h"
#include "platform/scene/ParticleSystem.h"
#include "server/wallet/PromoReferrerRewardNotificationData.h"
#include "ui/popups/RewardCellLook.h"
#include "ui/testing/PopupRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::ui {
namespace {

// A currency grant that describes its own cell through IRewardCellAction. PlayEffect is true here
// and false in Product, and the test expects the drop effect on the cells of this class alone.
class Coins : public server::IVisualizableAction, public IRewardCellAction {
public:
    Coins(std::string icon, std::int64_t amount, std::int32_t sort)
        : _icon(std::move(icon)), _amount(amount), _sort(sort) {}
    server::ActionType Type() const override { return server::ActionType::GrantBalance; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return true; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return _sort; }
    std::string GetSubIcon() const override { return {}; }
    RewardCellLook CellLook() const override {
        RewardCellLook look;
        look.kind = RewardCellLook::Kind::Currency;
        look.Icon = _icon;
        // The bare number, so 500 reads "500" on the card, while a product's amount reads "x1".
        look.AmountText = std::to_string(_amount);
        look.ParticleMaterial = _icon + "_particles";
        return look;
    }

private:
    std::string _icon;
    std::int64_t _amount;
    std::int32_t _sort;
};

// A product grant. It supplies no cell look of its own; the test expects its product id as the
// card's sprite.
class Product : public server::IVisualizableAction, public server::IAddProductAction {
public:
    Product(std::string product, std::uint32_t amount, std::int32_t sort)
        : _product(std::move(product)), _amount(amount), _sort(sort) {}
    server::ActionType Type() const override { return server::ActionType::AddProduct; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return _sort; }
    std::string GetSubIcon() const override { return {}; }
    std::string ProductId() const override { return _product; }
    std::uint32_t Amount() const override { return _amount; }
    void Amount(std::uint32_t amount) override { _amount = amount; }
    std::shared_ptr<server::IVisualizableAction> CopyGrant() const override {
        // A new object with the same values, so changing the amount of the copy leaves this grant
        // as it is.
        return std::make_shared<Product>(_product, _amount, _sort);
    }

private:
    std::string _product;
    std::uint32_t _amount;
    std::int32_t _sort;
};

// Reads {"type", "id", "amount", "sort"}; the sort value rides on the record.
struct Factory : server::IActionFactory {
    // A type other than GrantBalanceAction becomes a Product. The at() calls throw when a record
    // lacks one of the four keys, so a record added to Reward() needs them all.
    std::shared_ptr<server::IVisualizableAction> CreateAction(const nlohmann::json& r) override {
        const auto id = r.at("id").get<std::string>();
        const auto sort = r.at("sort").get<std::int32_t>();
        if (r.at("type") == "GrantBalanceAction") {
            return std::make_shared<Coins>(id, r.at("amount").get<std::int64_t>(), sort);
        }
        return std::make_shared<Product>(id, r.at("amount").get<std::uint32_t>(), sort);
    }
    // This and the two makers below give null, so the cells the test expects can come from
    // CreateAction alone.
    std::shared_ptr<server::IVisualizableAction> CreateGrantBalance(server::Currency, std::int64_t) override {
        return nullptr;
    }
    std::shared_ptr<server::IVisualizableAction> CreateAddProduct(const std::string&,
                                                                  std::uint32_t) override {
        return nullptr;
    }
    std::shared_ptr<server::IVisualizableAction> CreateAddBooster(const std::string&, std::int32_t) override {
        return nullptr;
    }
};

// An input mode that the rig can run and at the same time a placement mode. It records its
// cancelling and does nothing else.
struct Placement : input::InputMode, server::IPlacementInputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override { cancelled = true; }
    bool ShouldScrollAtBorder() const override { return false; }
    bool cancelled = false;
};

server::VOPromoRewardTemplate Reward() {
    const nlohmann::json record{
        {"_id", "referral_referrer"},
        {"granted_balance",
         {{{"type", "GrantBalanceAction"}, {"id", "icon_coins"}, {"amount", 500}, {"sort", 2}},
          {{"type", "GrantBalanceAction"}, {"id", "icon_gems"}, {"amount", 20}, {"sort", 1}}}},
        {"granted_products",
         {{{"type", "AddProductAction"}, {"id", "deco_palm"}, {"amount", 1}, {"sort", 0}}}}};
    // Visit calls this with a key and the field to fill, and the field's type picks the overload.
    // A key absent from the record throws in at(). The reader refers to record, which therefore
    // has to outlive it.
    struct Reader {
        const nlohmann::json& j;
        void operator()(const char* key, std::string& v) { v = j.at(key).get<std::string>(); }
        void operator()(const char* key, std::vector<nlohmann::json>& v) {
            v = j.at(key).get<std::vector<nlohmann::json>>();
        }
    } reader{record};
    server::VOPromoRewardTemplate reward;
    reward.Visit(reader);
    return reward;
}

// The popup from its template in data/ui, with the action factory in the locator.
struct PromoRig : testing::PopupRig {
    PromoRig() {
        // Set before a Show, since the popup is built from the template found in this folder.
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        locator.Provide<server::IActionFactory>(&factory);
    }
    PromoReferrerRewardNotification* Popup() const {
        // Null when the view is absent or of another class. Cells() and Dropped() dereference the
        // result, so call them while the view exists.
        return dynamic_cast<PromoReferrerRewardNotification*>(View("PromoReferrerRewardNotification"));
    }
    // The filled cells as "card amount (drops)", in list order.
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (const ActionViewModel* cell : Popup()->Owner().GetComponentsInChildren<ActionViewModel>()) {
            // A cell without an action is not in use by this reward and is left out of the list.
            if (cell->Action() != nullptr) {
                cells.push_back(cell->_actionCardImage->Sprite() + " " + cell->_actionAmount->Text() +
                                (cell->DropEffect() ? " drops" : ""));
            }
        }
        return cells;
    }
    // The cells whose drop particles play.
    std::vector<std::string> Dropped() const {
        std::vector<std::string> dropped;
        for (const ActionViewModel* cell : Popup()->Owner().GetComponentsInChildren<ActionViewModel>()) {
            // DropEffect() tells that a cell is meant to drop, IsPlaying() that its drop has
            // begun; between the opening and the animation the two differ.
            if (cell->Action() != nullptr && cell->_particles->IsPlaying()) {
                dropped.push_back(cell->_actionCardImage->Sprite());
            }
        }
        return dropped;
    }
    Factory factory;
};

TEST(PromoReferrerRewardNotificationTest, ShowsTheRewardsGrantsDropsThemAsItOpensAndClosesByItsButton) {
    PromoRig rig;
    Placement placement;
    // Started before the popup so that there is a placement for it to cancel.
    rig.input.StartInputMode(placement);
    rig.Show("PromoReferrerRewardNotification",
             std::make_shared<server::PromoReferrerRewardNotificationData>(
                 kernel::NotificationConfig("PromoReferrerRewardNotification", {}), Reward(), "", ""));
    rig.Advance(0.1f);
    ASSERT_EQ(rig.Open(), "PromoReferrerReward");
    PromoReferrerRewardNotification* popup = rig.Popup();
    ASSERT_NE(popup, nullptr);
    // Ascending by sort value: palm 0, gems 1, coins 2.
    EXPECT_EQ(rig.Cells(),
              (std::vector<std::string>{"deco_palm x1", "icon_gems 20 drops", "icon_coins 500 drops"}));
    EXPECT_EQ(popup->_characterImage->Sprite(), "char_advisor_big");
    EXPECT_NE(std::find(rig.sound.played.begin(), rig.sound.played.end(), "victory_fanfare_01"),
              rig.sound.played.end());
    // 0.1 s after the request the popup is open and its fanfare has played, but dust, drops and
    // the cancelling are still to come. This fixes them to the animation and not to the opening.
    EXPECT_FALSE(popup->_dust1->IsPlaying());
    EXPECT_TRUE(rig.Dropped().empty());
    EXPECT_FALSE(placement.cancelled);

    // The opening animation plays the dust and drops the grants; the late set-up cancels the placement.
    rig.Advance(0.6f);
    EXPECT_TRUE(popup->_dust1->IsPlaying());
    EXPECT_TRUE(popup->_dust2->IsPlaying());
    // The palm is missing because its action has no effect to play.
    EXPECT_EQ(rig.Dropped(), (std::vector<std::string>{"icon_gems", "icon_coins"}));
    EXPECT_TRUE(placement.cancelled);
    EXPECT_NE(rig.input.GetCurrentInputMode(), &placement);

    // The popup refuses plain notification data, which carries no reward.
    EXPECT_TRUE(popup->MissingRequirement(*testing::PopupRig::Data()).has_value());
    popup->_closeButton->OnClick().Invoke();
    // The popup is gone within 1 s of the click on its own button.
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "");
}

} // namespace
} // namespace mirelon::ui
