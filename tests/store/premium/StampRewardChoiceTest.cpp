/*
 * Drives the stamp reward popup through choosing, accepting and closing, and checks its widgets,
 * the commands sent, the follow-up popups and the item flights. A test calls Start with an account
 * and templates first, then Open, which reads those templates from the manager and hands back a
 * popup with built rows. Taps go through the cards as a player's would, and results are read from
 * the cards, the manager and the lists the fixture records. Those lists live as long as the
 * fixture, so a test that opens several popups depends on Open emptying the popup lists.
 */
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "store/premium/PremiumAccountRecords.h"
#include "store/premium/PremiumAccountScreenFixture.h"
#include "store/premium/ui/StampChooseAnimalNotification.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using testing::json;
using testing::ScreenAccount;
using testing::ScreenTemplates;

// The points differ from one another so that a flight's coordinates show which anchor was used.
// The canvas of 1080 by 1920 has its middle at 540, 960, and the product target is 30, 40; the
// accept test expects exactly these.
class Anchors : public server::IEffectAnchors {
public:
    server::ScreenPoint CanvasMainSize() const override { return {1080, 1920}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {10, 10}; }
    server::ScreenPoint PopularityTarget() const override { return {20, 20}; }
    server::ScreenPoint ProductDropTarget() const override { return {30, 40}; }
    server::ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {0, 0}; }
};

// The screen templates with a reward row per tier: bronze two animals, silver one, gold one.
json RewardTemplates() {
    // Assigning by key replaces the stamp rows alone and leaves the other screen templates as they
    // were.
    json templates = ScreenTemplates();
    templates["stamp_templates"] = json::parse(R"([
        {"_id":"s_bronze","premium_tier":"pma_tier_bronze","available_products":["trex","stego"]},
        {"_id":"s_silver","premium_tier":"pma_tier_silver","available_products":["raptor"]},
        {"_id":"s_gold","premium_tier":"pma_tier_gold","available_products":["bronto"]}])");
    return templates;
}

// The reward popup from its template over the real manager and a small catalogue.
class StampRewardChoiceTest : public testing::PremiumAccountScreenFixture {
protected:
    // The members are already built when this body runs, so the locator is given addresses of
    // finished objects. The bus, remote, graph and locator come from the base fixture and outlive
    // every member declared here.
    StampRewardChoiceTest() {
        locator.Provide<server::IProductManager>(&products);
        locator.Provide<server::IEffectAnchors>(&anchors);
        features::RegisterProductViews(graph.Components());
        products.Initialize();
        json catalogue = json::array();
        for (const char* id : {"trex", "stego", "raptor", "bronto"}) {
            // The skin is derived from the id, so "stego" gets "stego_skin", the sprite the accept
            // test looks for in the flight.
            catalogue.push_back(
                {{"_id", id}, {"Skin", std::string(id) + "_skin"}, {"Categories", {"construction"}}});
        }
        remote.Reply("getProducts", {{"templates", catalogue}});
        effects = bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { flights.push_back(m.Effect); });
    }
    // Runs before any member is destroyed, so the product manager still has its service and the
    // bus while it shuts down.
    ~StampRewardChoiceTest() override { products.DeInitialize(); }

    // Needs Start to have run, because the rows come from the manager's stamp templates. The popup
    // returned belongs to the scene graph, and the caller only borrows it.
    StampChooseAnimalNotification& Open(bool collecting) {
        platform::SceneObject* root =
            graph.Instantiate("Prefabs/UI/Notifications/StampChooseAnimalNotification");
        if (root == nullptr) {
            throw std::runtime_error("no StampChooseAnimalNotification template");
        }
        auto& popup = *root->GetComponent<StampChooseAnimalNotification>();
        // The data is set before the object is activated and opened, so it is in place when the
        // rows are built during the wait below.
        popup.SetData(std::make_shared<StampChooseAnimalNotificationData>(
            kernel::NotificationConfig("StampChooseAnimalNotification", {}),
            manager.GetPremiumAccountStampTemplates(), collecting, "", "", false, "char_master",
            kernel::PopupPriority::PRIORITY_ERROR));
        root->SetActive(true);
        popup.Open();
        Wait(0.5f); // the rows are built at the late initialisation

        // Drops what was recorded up to here, so a test sees only the popups its own actions
        // cause. Without it, the second case of the closing test would still find the
        // "StampNotification" left by the first and fail its empty expectation.
        popups.clear();
        popupData.clear();
        return popup;
    }
    // Taps the card of the product in the row.
    static void Tap(StampChooseAnimalNotification& popup, std::size_t row, const char* product) {
        // A row index out of range throws from at(), while a product missing from an existing row
        // only records a failure and lets the test go on. Cards without a product are passed over.
        for (features::ProductViewModel* card : popup.Rows().at(row)->Cards()) {
            if (card->Product() != nullptr && card->Product()->Id() == product) {
                card->OnPointerClick();
                return;
            }
        }
        ADD_FAILURE() << "no card of " << product << " in row " << row;
    }
    // The product whose card shows the selection marker, by row.
    static std::vector<std::string> Marked(const StampChooseAnimalNotification& popup) {
        // Looks through every row rather than stopping at the first hit, so a marker left on an
        // earlier choice would show up as a second entry.
        std::vector<std::string> marked;
        for (const StampChooseAnimalViewModel* row : popup.Rows()) {
            for (const features::ProductViewModel* card : row->Cards()) {
                if (card->_optionalImageElement->Owner().ActiveSelf()) {
                    marked.push_back(card->Product()->Id().ToString());
                }
            }
        }
        return marked;
    }
    // Pushes time forward so that waiting commands go out, then lists everything sent so far. The
    // sent batches are not cleared, so a second call returns the earlier names again. A payload
    // may be a JSON string or an object, and one without a command name still counts, as an empty
    // string.
    std::vector<std::string> SentCommands() {
        batches.TimedUpdate(2.0f, false);
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                const json e = entry.is_string() ? json::parse(entry.get<std::string>()) : entry;
                names.push_back(e.value("command_name", std::string()));
            }
        }
        return names;
    }

    Anchors anchors;
    // Declared before the product manager, which is constructed from it; swapping the two would
    // hand over an object that is not built yet.
    features::ProductService productService{remote};
    features::ProductManager products{productService, bus};
    std::vector<server::CollectEffect> flights;
    // Declared after the list its handler writes to, so the token is destroyed first, while that
    // list still exists.
    kernel::MessageSubscriptionToken effects;
};

TEST_F(StampRewardChoiceTest, CollectingOffersOnlyReachedTiersAndTheChoiceMovesTheMarker) {
    Start(ScreenAccount({{"extend_count", 12}}), RewardTemplates());
    StampChooseAnimalNotification& popup = Open(true);
    ASSERT_EQ(popup.Rows().size(), 3u);
    // Rows keep the template order of bronze, silver, gold, and this account has reached only the
    // first.
    const bool locked[] = {false, true, true};
    for (std::size_t i = 0; i < 3; ++i) {
        const StampChooseAnimalViewModel& row = *popup.Rows()[i];
        EXPECT_EQ(row.Locked(), locked[i]) << "row " << i;
        EXPECT_EQ(row._greyOverlay->ActiveSelf(), locked[i]) << "row " << i;
        EXPECT_EQ(row.Cards().front()->_productImage->Material(), locked[i] ? "grayscale" : "")
            << "row " << i;
    }
    EXPECT_EQ(popup.Rows()[0]->Cards().size(), 2u);
    EXPECT_FALSE(popup._closeButton->Owner().ActiveSelf()) << "a reward must be chosen";
    EXPECT_TRUE(popup._acceptButton->Owner().ActiveSelf());
    EXPECT_FALSE(popup._acceptButton->Interactable());

    // The card exists, so the tap itself succeeds; it is the locked row that must refuse the
    // choice.
    Tap(popup, 2, "bronto");
    EXPECT_TRUE(popup.Chosen().empty()) << "gold lies above bronze";
    EXPECT_FALSE(popup._acceptButton->Interactable());
    Tap(popup, 0, "trex");
    EXPECT_EQ(Marked(popup), std::vector<std::string>{"trex"});
    EXPECT_TRUE(popup._acceptButton->Interactable());
    // A second tap in the same row replaces the first choice instead of adding to it.
    Tap(popup, 0, "stego");
    EXPECT_EQ(Marked(popup), std::vector<std::string>{"stego"});

    popup.Close();
    EXPECT_TRUE(popup.IsOpen()) << "closing is ignored while collecting";
    EXPECT_TRUE(popups.empty());
}

TEST_F(StampRewardChoiceTest, AcceptingSendsOneCommandClosesOnceAndShowsTheStampsLeft) {
    Start(ScreenAccount({{"extend_count", 12}}), RewardTemplates());
    StampChooseAnimalNotification& popup = Open(true);
    Tap(popup, 0, "stego");
    popup.OnAcceptButtonClicked();

    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(SentCommands(), std::vector<std::string>{"chooseExtensionReward"});
    EXPECT_EQ(manager.GetExtensionCount(), 2) << "ten stamps exchanged";
    // This must be an assertion that stops the test, since back() below needs a non-empty list.
    ASSERT_EQ(popups, std::vector<std::string>{"StampNotification"}) << "the card once, not twice";
    const auto* card = dynamic_cast<const StampNotificationData*>(popupData.back().get());
    ASSERT_NE(card, nullptr);
    // The card shows the remainder, 12 - 10 = 2, and adds nothing, because an exchange earns no
    // stamps.
    EXPECT_EQ(card->CurrentStamps, 2);
    EXPECT_EQ(card->AddedStamps, 0);
    EXPECT_EQ(products.GetProductCount(kernel::MongoId("stego")), 1);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].Sprite, "stego_skin");
    EXPECT_EQ(flights[0].Start.X, 540.0f) << "from the middle of the screen";
    EXPECT_EQ(flights[0].Start.Y, 960.0f);
    EXPECT_EQ(flights[0].Target.X, 30.0f) << "to the menu's product target";
    EXPECT_EQ(flights[0].Amount, 1);
    EXPECT_TRUE(flights[0].Drop);
    EXPECT_FLOAT_EQ(flights[0].Duration, 0.75f);
    EXPECT_FALSE(flights[0].DropType.has_value());

    // The sent list is cumulative, so a size of 1 here means that the second click added no
    // command.
    popup.OnAcceptButtonClicked();
    EXPECT_EQ(SentCommands().size(), 1u) << "a closed popup accepts nothing more";
}

TEST_F(StampRewardChoiceTest, ViewingAndLockedOutPopupsCanBeClosed) {
    struct Case {
        const char* name;
        json account;
        bool collecting;
        bool cardAgain;
    };
    // The first case only views the rewards and returns to the stamp card on closing. The second
    // is collecting but has reached no tier: the accept button shows, yet every row is out of
    // reach, so closing has to be allowed and brings no card back.
    const Case cases[] = {
        {"viewing", ScreenAccount({{"extend_count", 3}}), false, true},
        {"collecting without a tier", ScreenAccount({{"extend_count", 12}, {"current_tier", nullptr}}), true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.account, RewardTemplates());
        StampChooseAnimalNotification& popup = Open(c.collecting);
        EXPECT_EQ(popup.NothingToChoose(), c.collecting);
        EXPECT_TRUE(popup._closeButton->Owner().ActiveSelf());
        EXPECT_EQ(popup._acceptButton->Owner().ActiveSelf(), c.collecting);
        Tap(popup, 0, "trex");
        EXPECT_TRUE(popup.Chosen().empty()) << "nothing can be chosen";
        popup.Close();
        EXPECT_FALSE(popup.IsOpen());
        EXPECT_EQ(popups,
                  c.cardAgain ? std::vector<std::string>{"StampNotification"} : std::vector<std::string>{});
        // Start runs again on the same fixture in the next pass, so the manager is shut down
        // first.
        manager.DeInitialize();
    }
}

TEST_F(StampRewardChoiceTest, ThePlayersNameIsEscapedInTheRedeemText) {
    Start(ScreenAccount({{"extend_count", 12}}), RewardTemplates());
    // The name is set and the user manager provided before the popup opens, so both are there when
    // the description is made.
    users->User()->Username("<b>Rex</b>");
    locator.Provide<server::IUserManager>(users.get());
    StampChooseAnimalNotification& popup = Open(true);
    const std::string text = popup._descriptionText->Text();
    EXPECT_NE(text.find("popup_pma_stamps_choose_animal_desc_redeem|username="), std::string::npos) << text;
    // The readable part has to survive, otherwise a text that dropped the name altogether would
    // pass the markup check below.
    EXPECT_NE(text.find("Rex"), std::string::npos) << text;
    EXPECT_EQ(text.find("<b>"), std::string::npos) << "the name is escaped: " << text;
}

} // namespace
} // namespace mirelon::store
