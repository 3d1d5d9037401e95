/*
 * Drives the product source popups against a real product manager and message bus, and checks both
 * which popup is asked for and what its button does. A JSON catalogue is read into the manager, a
 * call on the popups posts messages on the bus, and the fixture's handlers file each message's
 * parts into vectors. The tests then read those vectors. Pressing a popup's button posts further
 * messages, which arrive by the same route, so one test can follow a popup through to the window
 * it leads to. Nothing empties the vectors between calls: a test that expects one popup per call
 * has to clear them itself.
 */
#include "features/products/ProductSourcePopups.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/json/Reader.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// Builds a decoration record whose object_id is "deco_" plus the id, so "placed" gets
// "deco_placed", the id by which a decoration standing in a park is matched to it.
json Deco(const std::string& id, json extra = json::object()) {
    json product = {{"_id", id},
                    {"Categories", {"construction"}},
                    {"construction_info", {{"construction_type", "Decoration"}, {"object_id", "deco_" + id}}},
                    {"shop_info", {{"shop_categories", {"decoration"}}}}};
    // The update replaces whole top-level keys and does not merge inside them. The statue's
    // shop_info therefore ends up with the single category "statue" and loses "decoration", while
    // a key absent from extra, such as construction_info, keeps its default.
    product.update(extra);
    return product;
}

// A catalogue with one product per source, and "placed" standing in the second park.
json Catalogue() {
    // "placed" and "quest_locked" carry the same include_category and the same task_7, so standing
    // in a park is the one difference that can silence the first. "part_in_booster" has no
    // include_category of its own. Its booster source sits on the "part_in_booster_part" record,
    // and since that record has no convertible_info, only the id with its "_part" ending ties the
    // two together.
    return json::array({
        Deco("statue", {{"shop_info", {{"shop_categories", {"statue"}}}}}),
        Deco("placed", {{"include_category", "include_quest_unlock, include_booster_ingame"},
                        {"quest_template_id", "task_7"}}),
        Deco("quest_locked", {{"include_category", "include_quest_unlock, include_booster_ingame"},
                              {"quest_template_id", "task_7"}}),
        Deco("hand_locked", {{"include_category", "include_product_unlock"}}),
        Deco("in_booster", {{"include_category", "include_booster_premium"}}),
        Deco("part_in_booster"),
        {{"_id", "part_in_booster_part"},
         {"Categories", {"convertible"}},
         {"include_category", "include_booster_retro"}},
        Deco("nowhere", {{"include_category", "include_shop"}}),
    });
}

// Each test gets a fresh fixture, so messages recorded by one test are not seen by another. The
// handlers and the parks callback capture this, which ties them to the fixture's lifetime.
class ProductSourcePopupsTest : public ::testing::Test {
protected:
    ProductSourcePopupsTest() {
        // Hands the response straight to the completion handler, so the catalogue is filled before
        // any test body runs and no request has to be answered first.
        manager.GetProducts_OnComplete(
            platform::json::ReadText<GetProductsResponse>(json{{"templates", Catalogue()}}.dump()));
        // The first park stays empty and the decoration goes into the second, so a search that
        // stopped at the first park would miss it and the "placed" case would fail.
        auto first = std::make_shared<park::VOPark>();
        auto second = std::make_shared<park::VOPark>();
        park::VODecoration placed;
        placed.decoration_id = "deco_placed";
        second->Decorations.push_back(placed);
        parks.AddVOPark(first);
        parks.AddVOPark(second);
        // The cast yields null for a payload of another type, but an entry is still pushed, which
        // keeps types and data the same length and in step.
        shown = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            types.push_back(m.Type());
            data.push_back(std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data()));
        });
        closed = bus.Subscribe<kernel::CloseCurrentWindowMessage>(
            [this](const kernel::CloseCurrentWindowMessage& m) { windowCloses.push_back(m.Reusable()); });
        // Each navigation overwrites shopAction, and one without a ShopWindowAction sets it to
        // null. The shop therefore has to be the last window opened before shopAction is checked.
        navigated = bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            windows.push_back(m.WindowType);
            modes.push_back(m.Mode);
            deleteHistory.push_back(m.DeleteHistory);
            shopAction = std::dynamic_pointer_cast<ShopWindowAction>(m.TypedWindowAction);
        });
    }

    // The result is dereferenced at once, so id must be one of those in Catalogue.
    const VOProduct& Product(const std::string& id) const { return *manager.FindProduct(id); }

    // Presses the only button of the last popup.
    void Press() {
        // A failed ASSERT leaves only this helper, and the calling test carries on after it.
        ASSERT_FALSE(data.empty());
        ASSERT_EQ(data.back()->Config.NotificationButtons.size(), 1u);
        // Stands in for the popup on screen and counts the Close calls, so a button that forgets
        // to close, or closes twice, is caught.
        struct Popup : kernel::INotification {
            void Close() override { ++closes; }
            int closes = 0;
        } popup;
        data.back()->Config.NotificationButtons.front().OnClick(popup);
        EXPECT_EQ(popup.closes, 1) << "every button closes its popup";
    }

    // Members are built in this order, and the later ones take references to the earlier: service
    // needs remote, manager needs service and bus, popups needs manager and bus. Keep the order
    // when adding a member.
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    ProductService service{remote};
    ProductManager manager{service, bus};
    park::VOParkHolder parks;
    ProductSourcePopups popups{manager, bus, {}, [this] { return &parks; }};
    std::vector<std::string> types;
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> data;
    std::vector<bool> windowCloses;
    std::vector<std::string> windows;
    std::vector<kernel::WindowMode> modes;
    std::vector<bool> deleteHistory;
    std::shared_ptr<ShopWindowAction> shopAction;
    // Declared last, so the tokens are destroyed before the vectors their handlers write to and
    // before the bus.
    kernel::MessageSubscriptionToken shown, closed, navigated;
};

// The choice among the popups: statue first (wherever it stands), nothing for a product already
// in a park, then locked, then the booster of the product or of its part; nothing without a source.
TEST_F(ProductSourcePopupsTest, TheSourcePopupFollowsTheProductsSource) {
    const struct {
        const char* product;
        // An empty title means that no popup may appear for the product, and the text of such a
        // row is not looked at.
        std::optional<std::string> title;
        std::string text;
    } cases[] = {
        {"statue", "popup_product_collection_club_contest_title",
         "popup_product_collection_club_contest_text"},
        {"placed", std::nullopt, ""},
        {"quest_locked", "popup_product_collection_product_locked_title", "popup_locked_quest_desc"},
        {"hand_locked", "popup_product_collection_product_locked_title",
         "popup_product_collection_product_locked_text"},
        {"in_booster", "popup_product_collection_product_available_booster_title",
         "popup_product_collection_product_available_booster_text"},
        {"part_in_booster", "popup_product_collection_product_available_booster_title",
         "popup_product_collection_product_available_booster_text"},
        {"nowhere", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Without clearing, the popup of the "statue" row would still be there for "placed", and
        // the check for an empty list would fail.
        data.clear();
        types.clear();
        popups.ShowSourceNotification(Product(c.product));
        if (!c.title) {
            EXPECT_TRUE(data.empty()) << c.product;
            continue;
        }
        ASSERT_EQ(data.size(), 1u) << c.product;
        EXPECT_EQ(types.front(), "DinoInfoNotification") << c.product;
        EXPECT_EQ(data.front()->Config.Type, "DinoInfoNotification") << c.product;
        EXPECT_EQ(data.front()->Title, *c.title) << c.product;
        EXPECT_EQ(data.front()->Text, c.text) << c.product;
        EXPECT_EQ(data.front()->ImageName, Product(c.product).Skin()) << c.product;
        EXPECT_EQ(data.front()->AdditionalTexts, std::vector<std::string>{c.product}) << c.product;
    }
}

// The close-only popups change no window; the booster and shop buttons close the open window (not
// for reuse) and open theirs; the shop opens by categories on the animals.
TEST_F(ProductSourcePopupsTest, ButtonsCloseOrLeadToTheirWindow) {
    // Called directly, these methods do not consult the product's source: "nowhere" gets no popup
    // from ShowSourceNotification, yet gets one from each call here.
    popups.ShowLevelToLowNotification(12, Product("nowhere"));
    EXPECT_EQ(data.back()->Config.NotificationButtons.front().Label, "alert_button_ok");
    Press();
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(windowCloses.empty());

    popups.ShowInBoosterNotification("booster_friend", Product("nowhere"));
    EXPECT_EQ(data.back()->Config.NotificationButtons.front().Label, "button_to_booster");
    Press();
    popups.ShowInShopNotification(&Product("nowhere"));
    EXPECT_EQ(data.back()->Title, "popup_product_collection_product_not_in_park_title");
    EXPECT_EQ(data.back()->Config.NotificationButtons.front().Label, "button_to_shop");
    Press();
    // Two closes for three presses: the OK button posted none. Entry by entry, the lists that
    // follow hold the booster first and the shop second, so the booster opens fully modal and
    // keeps the history, while the shop opens non-modal and deletes it.
    EXPECT_EQ(windowCloses, (std::vector<bool>{false, false}));
    EXPECT_EQ(windows, (std::vector<std::string>{"BoosterWindow", "ShopWindow"}));
    EXPECT_EQ(modes, (std::vector<kernel::WindowMode>{kernel::WindowMode::FullyModal,
                                                      kernel::WindowMode::NonModal}));
    EXPECT_EQ(deleteHistory, (std::vector<bool>{false, true}));
    ASSERT_NE(shopAction, nullptr);
    EXPECT_TRUE(shopAction->UseCategories);
    EXPECT_EQ(shopAction->Filter.Category(), ProductCategory::construction);
    EXPECT_EQ(shopAction->Filter.ProductShopCategories(), ShopCategories::animal);

    // The three popups shown above are still recorded, so the null case compares counts and does
    // not expect an empty list.
    const std::size_t before = data.size();
    popups.ShowInShopNotification(nullptr);
    EXPECT_EQ(data.size(), before) << "no product, no popup";
}

} // namespace
} // namespace mirelon::features
