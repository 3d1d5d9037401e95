/*
 * Shows the reward popup from its real template with made-up grants and compares the cells it
 * displays. Grants of one product are merged into a single cell, other rewards keep their own, and
 * a reused popup must not show cells of its earlier rewards. RewardRig builds the data and reads
 * the cells back as text in list order.
 */
#include "ui/popups/RewardNotification.h"

#include "server/seams/RewardNotificationData.h"
#include "ui/testing/PopupRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// A product grant, or with an empty product a booster grant named by its sprite.
class Grant : public server::IVisualizableAction, public server::IAddProductAction {
public:
    Grant(std::string product, std::uint32_t amount) : _product(std::move(product)), _amount(amount) {}
    server::ActionType Type() const override { return server::ActionType::AddProduct; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return played; }
    // Keeps the value, where Booster below ignores it.
    void PlayEffect(bool value) override { played = value; }
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    std::string GetSubIcon() const override { return {}; }
    std::string ProductId() const override { return _product; }
    std::uint32_t Amount() const override { return _amount; }
    void Amount(std::uint32_t amount) override { _amount = amount; }
    std::shared_ptr<server::IVisualizableAction> CopyGrant() const override {
        // The copy takes product and amount but not played, which starts as false again.
        return std::make_shared<Grant>(_product, _amount);
    }
    bool played = false;

private:
    std::string _product;
    std::uint32_t _amount;
};

// It has no IAddProductAction, so it has neither a product to merge by nor an amount to print. Its
// sub icon serves as the card's sprite.
class Booster : public server::IVisualizableAction {
public:
    server::ActionType Type() const override { return server::ActionType::AddBooster; }
    void Execute(server::GlobalActionParams&) override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
    bool PlayEffect() const override { return false; }
    void PlayEffect(bool) override {}
    void ScreenPosition(float, float) override {}
    std::int32_t SortValue() const override { return 0; }
    std::string GetSubIcon() const override { return "booster_speed"; }
};

// The reward popup from its template in data/ui.
struct RewardRig : testing::PopupRig {
    // Has to happen before the first Show, which builds the popup from this folder.
    RewardRig() { graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui"); }

    std::shared_ptr<server::RewardNotificationData>
    Rewards(std::vector<std::shared_ptr<server::IVisualizableAction>> actions) {
        // The list is taken by value and moved on, so a test can pass a braced list of new grants
        // directly.
        return std::make_shared<server::RewardNotificationData>(
            kernel::NotificationConfig("RewardNotification", {}), "Welcome back", "Your rewards",
            std::move(actions), 1.0f);
    }
    RewardNotification* Popup() const {
        // Null if there is no such view or it has another class. Cells() relies on it being there.
        return dynamic_cast<RewardNotification*>(View("RewardNotification"));
    }
    // The shown cells as "card amount", in list order.
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (const ActionViewModel* cell : Popup()->Owner().GetComponentsInChildren<ActionViewModel>()) {
            // After a reuse the popup may still hold cells from a longer list; those without an
            // action are not part of the current rewards.
            if (cell->Action() == nullptr) {
                continue;
            }
            // The space is added even when the amount is empty, hence "booster_speed " with a
            // space at its end in the first test.
            cells.push_back(cell->_actionCardImage->Sprite() + " " + cell->_actionAmount->Text());
        }
        return cells;
    }
};

TEST(RewardNotificationTest, ShowsTheGrantsOfOneProductAsOneCellWithTheirSum) {
    RewardRig rig;
    rig.Show("RewardNotification",
             rig.Rewards({std::make_shared<Grant>("deco_palm", 1), std::make_shared<Grant>("deco_palm", 2),
                          std::make_shared<Grant>("animal_trex", 5), std::make_shared<Booster>(),
                          std::make_shared<Grant>("deco_palm", 3)}));
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "Reward");
    RewardNotification* popup = rig.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_titel->Text(), "Welcome back");
    // The palm grants 1, 2 and 3 add up to 6 and take the place of the first one, although trex
    // and booster stand between them. The other cells keep their order.
    EXPECT_EQ(rig.Cells(), (std::vector<std::string>{"deco_palm x6", "animal_trex x5", "booster_speed "}));
}

TEST(RewardNotificationTest, AReusedPopupShowsOnlyTheNewRewardsAndRefusesOtherData) {
    RewardRig rig;
    rig.Show("RewardNotification", rig.Rewards({std::make_shared<Grant>("deco_palm", 1),
                                                std::make_shared<Grant>("animal_trex", 2)}));
    rig.Advance(0.1f);
    rig.CloseTop();
    // Gives the closing time to finish, so that the next request reuses the closed view.
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "");
    // One reward after two: if the second cell were not cleared, animal_trex would still be listed
    // after the rock.
    rig.Show("RewardNotification", rig.Rewards({std::make_shared<Grant>("deco_rock", 4)}));
    rig.Advance(0.1f);
    ASSERT_EQ(rig.Open(), "Reward");
    EXPECT_EQ(rig.Cells(), std::vector<std::string>{"deco_rock x4"});

    RewardNotification* popup = rig.Popup();
    const auto standard = testing::PopupRig::Data();
    // Data of another type has no rewards to list, and the popup reports this instead of being
    // filled with it.
    ASSERT_TRUE(popup->MissingRequirement(*standard).has_value());
}

} // namespace
} // namespace mirelon::ui
