/*
 * Opens the extension, level, daily-bonus, stamp and level-up screens from their prefabs and
 * checks what they show for a given account and how their buttons act. The usual path is Start
 * with an account record, then a helper that instantiates the prefab, hands over its data and
 * activates it, then a look at the widgets. Clicks are made by calling handlers, while purchases
 * and new XP are announced as bus messages. Popups and windows that a screen asks for are only
 * recorded, so a test that needs the next one builds it itself. Looped cases destroy the screen
 * and de-initialize the manager between runs.
 */
#include "kernel/messages/NotificationConfig.h"
#include "platform/json/Reader.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/VOPrice.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountScreenFixture.h"
#include "store/premium/ui/ExtendPremiumAccountWindow.h"
#include "store/premium/ui/PremiumAccountLevelWindow.h"
#include "store/premium/ui/PremiumAccountViews.h"
#include "store/premium/ui/StampNotification.h"
#include "tasks/actions/GrantActions.h"
#include "ui/binding/BubblingAction.h"
#include "ui/popups/SharedPopups.h"
#include "ui/widgets/Displays.h"

#include <map>

namespace mirelon::store {
namespace {

using testing::Day;
using testing::json;
using testing::ScreenAccount;
using testing::ScreenTemplates;
using testing::T0;

class Stack : public server::IWarehouseProduct {
public:
    Stack(std::string id, std::int32_t count) : _id(id), _count(count) {}
    const kernel::MongoId& Id() const override { return _id; }
    std::int32_t Count() const override { return _count; }

private:
    kernel::MongoId _id;
    std::int32_t _count;
};

// The warehouse holds the stacks named in `stacks`, by product id.
class Warehouse : public ::mirelon::testing::FakeProductManager {
public:
    // Finds a stack by product id and ignores the other arguments. The pointer belongs to
    // `stacks`, so it dies when the list is cleared; null means that the warehouse has no stack of
    // this product.
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId& id, const std::string*,
                                                               bool, bool) override {
        for (auto& stack : stacks) {
            if (stack->Id() == id) {
                return stack.get();
            }
        }
        return nullptr;
    }
    std::vector<std::unique_ptr<Stack>> stacks;
};

class ExtendPremiumAccountWindowTest : public testing::PremiumAccountScreenFixture {
protected:
    ExtendPremiumAccountWindowTest() { locator.Provide<server::IProductManager>(&warehouse); }

    // The action with the close callback is set before SetActive(true), so the window already has
    // it when it becomes active. The short wait lets frames run before a test reads the pages.
    ExtendPremiumAccountWindow& Open(std::function<void()> onClosed = nullptr) {
        root = graph.Instantiate("Prefabs/UI/Windows/ExtendPremiumAccountWindow");
        EXPECT_NE(root, nullptr);
        auto& window = *root->GetComponent<ExtendPremiumAccountWindow>();
        auto action = std::make_shared<ui::ExtendPremiumAccountWindowAction>();
        action->OnExtendPremiumAccountWindowClosed = std::move(onClosed);
        window.SetWindowAction(action);
        root->SetActive(true);
        Wait(0.04f);
        return window;
    }
    // Looks a page up by tier id instead of position and passes over pages without a template. It
    // throws where none fits, so the test fails with the tier's name in the message.
    ExtendPremiumAccountViewModel& Page(ExtendPremiumAccountWindow& window, const char* tier) {
        for (auto* page : window.Pages()) {
            if (page->TierTemplate() != nullptr && page->TierTemplate()->Id() == tier) {
                return *page;
            }
        }
        throw std::runtime_error(std::string("no page of ") + tier);
    }
    // The window is destroyed while its manager is still initialized, and only then is the manager
    // shut down. The recorded lists are cleared so that the next case counts its popups from zero.
    void Close() {
        graph.Destroy(*root);
        manager.DeInitialize();
        popups.clear();
        windows.clear();
    }

    Warehouse warehouse;
    platform::SceneObject* root = nullptr;
};

TEST_F(ExtendPremiumAccountWindowTest, TheCardsShowLocksDowngradesVouchersBestPricesAndStamps) {
    struct Case {
        const char* what;
        json account;
        const char* tier;
        // Position among the tier's options; for bronze, 1 is the 30 day card. The hourglass
        // follows this position: the first card has pma_hourglass_1 and the second
        // pma_hourglass_2.
        std::size_t card;
        // -1 puts no stack into the warehouse, 0 puts in a stack without items. Both must leave
        // the price button showing; it takes a count above zero to switch the card to the voucher
        // button.
        std::int32_t voucherCount; // of "v30", -1 for none
        // Locked means that the level does not reach the tier. Bronze under gold is not locked and
        // still cannot be bought, which is why `buyable` is a column of its own.
        bool locked;
        bool buyable;
        bool voucher;
        // Stamps show while a tier is held, even on the locked gold card. They are absent on a
        // first purchase and on a downgrade.
        bool stamps;
        // Marks bronze's 30 day card in each case that looks at it, with or without a voucher. The
        // special background goes with the mark.
        bool best;
        bool badge;
        const char* hourglass;
        // A tier below the held one explains the downgrade, the other cases the level not reached.
        // The handler is called directly, so a title comes back even for a card that can be
        // bought.
        const char* inactiveTitle;
    };
    const Case cases[] = {
        {"extending bronze 7 days", ScreenAccount(), "pma_tier_bronze", 0, -1, false, true, false, true,
         false, true, "pma_hourglass_1", "T(popup_pma_tier_not_reached_title)"},
        {"extending bronze 30 days", ScreenAccount(), "pma_tier_bronze", 1, -1, false, true, false, true,
         true, true, "pma_hourglass_2", "T(popup_pma_tier_not_reached_title)"},
        {"gold above the level", ScreenAccount(), "pma_tier_gold", 0, -1, true, false, false, true, false,
         false, "pma_hourglass_1", "T(popup_pma_tier_not_reached_title)"},
        {"bronze under gold", ScreenAccount({{"current_tier", "pma_tier_gold"}, {"current_level", 6}}),
         "pma_tier_bronze", 0, -1, false, false, false, false, false, false, "pma_hourglass_1",
         "T(popup_downgrade_pma_tier_title)"},
        {"first purchase", ScreenAccount({{"current_tier", nullptr}, {"expire_time", nullptr}}),
         "pma_tier_bronze", 1, -1, false, true, false, false, true, true, "pma_hourglass_2",
         "T(popup_pma_tier_not_reached_title)"},
        {"a voucher", ScreenAccount(), "pma_tier_bronze", 1, 1, false, true, true, true, true, true,
         "pma_hourglass_2", "T(popup_pma_tier_not_reached_title)"},
        {"an empty voucher stack", ScreenAccount(), "pma_tier_bronze", 1, 0, false, true, false, true, true,
         true, "pma_hourglass_2", "T(popup_pma_tier_not_reached_title)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warehouse.stacks.clear();
        if (c.voucherCount >= 0) {
            warehouse.stacks.push_back(std::make_unique<Stack>("v30", c.voucherCount));
        }
        Start(c.account);
        ExtendPremiumAccountWindow& window = Open();
        const auto& cards = Page(window, c.tier).OptionCards();
        ASSERT_GT(cards.size(), c.card);
        PremiumAccountTierTemplateViewModel& card = *cards[c.card];
        EXPECT_EQ(card._lock->Enabled(), c.locked);
        EXPECT_EQ(card._priceButton->Interactable(), c.buyable);
        EXPECT_EQ(card._productButton->Interactable(), c.buyable);
        EXPECT_EQ(card._productButton->Owner().ActiveSelf(), c.voucher);
        EXPECT_EQ(card._priceButton->Owner().ActiveSelf(), !c.voucher);
        EXPECT_EQ(card._stampImage->ActiveSelf(), c.stamps);
        EXPECT_EQ(card._bestPrice->ActiveSelf(), c.best);
        EXPECT_EQ(card._background->Sprite(),
                  c.best ? "bg_academy_package_special" : "bg_academy_package_standard");
        EXPECT_EQ(card._discountBase->ActiveSelf(), c.badge);
        EXPECT_EQ(card._hourglassImage->Sprite(), c.hourglass);
        card.OnInactiveClick();
        ASSERT_EQ(popups.size(), 1u);
        const auto* inactive = dynamic_cast<const kernel::StandardNotificationData*>(popupData.back().get());
        ASSERT_NE(inactive, nullptr);
        EXPECT_EQ(inactive->Title, c.inactiveTitle);
        Close();
    }
}

TEST_F(ExtendPremiumAccountWindowTest, TheCardsPriceAndTheirLastHourglassRepeats) {
    Start(ScreenAccount());
    ExtendPremiumAccountWindow& window = Open();
    PremiumAccountTierTemplateViewModel& card = *Page(window, "pma_tier_bronze").OptionCards()[1];
    // 30 days at 10 a day, 20 % off as an extension.
    ASSERT_NE(card._buttonPrice->VoPrice(), nullptr);
    EXPECT_EQ(card._buttonPrice->VoPrice()->Price(), 240u);
    EXPECT_EQ(card._discountText->Text(), "-20%");
    EXPECT_EQ(card._stampAmount->Text(), "4x");
    // The card is the second of its tier, but the list now has one sprite. The last sprite is used
    // again, so a tier may have more options than there are hourglasses.
    card._hourglassSprites = {"only"};
    card.Refresh();
    EXPECT_EQ(card._hourglassImage->Sprite(), "only");
}

TEST_F(ExtendPremiumAccountWindowTest, TheWindowsStatesChooseTitleNotesAndFirstPage) {
    struct Case {
        const char* what;
        json account;
        std::int32_t page; // the highest tier the level reaches
        // Names the tier of the opening page, not the held one: in the last-chance case bronze has
        // run out, level 6 reaches gold, and gold is in the title. The key depends on the state:
        // activate, extend or last chance.
        const char* title;
        bool tip;
        bool lastChance;
    };
    const Case cases[] = {
        {"first purchase at level 4",
         ScreenAccount({{"current_tier", nullptr}, {"expire_time", nullptr}, {"current_level", 4}}), 1,
         "T(window_extend_premium_account_title_activate|tier=T(pma_tier_silver_name))", true, false},
        {"running at level 1", ScreenAccount(), 0,
         "T(window_extend_premium_account_title_extend|tier=T(pma_tier_bronze_name))", false, false},
        {"last chance at level 6",
         ScreenAccount({{"expire_time", nullptr}, {"extend_time_limit", T0 + 600}, {"current_level", 6}}), 2,
         "T(window_extend_premium_account_title_last_chance|tier=T(pma_tier_gold_name))", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.account);
        ExtendPremiumAccountWindow& window = Open();
        EXPECT_EQ(window.CurrentPage(), c.page);
        EXPECT_EQ(window._titleText->Text(), c.title);
        EXPECT_EQ(window._tipRoot->ActiveSelf(), c.tip);
        EXPECT_EQ(window._expiredRoot->ActiveSelf(), c.lastChance);
        // One page may be active at a time; the others exist but stay hidden.
        for (std::size_t i = 0; i < window.Pages().size(); ++i) {
            EXPECT_EQ(window.Pages()[i]->Owner().ActiveSelf(), static_cast<std::int32_t>(i) == c.page);
        }
        if (c.lastChance) {
            nowMs = 0;
            Pass(1.0f);
            const std::string before = window._expiredText->Text();
            Pass(1.0f);
            EXPECT_NE(window._expiredText->Text(), before) << "the countdown moves every second";
        }
        Close();
    }
}

TEST_F(ExtendPremiumAccountWindowTest, TheCreditShowsOnlyOnPagesOfHigherReachedTiers) {
    // Bronze running at level 4: silver is reached, gold is not.
    Start(ScreenAccount({{"current_level", 4}}));
    ExtendPremiumAccountWindow& window = Open();
    // Page 0 is bronze itself, where a purchase simply adds to the time left. Page 1, silver, can
    // be bought now and takes the credit off its price. Page 2, gold, is above the level, so no
    // credit is shown.
    const std::pair<std::int32_t, bool> pages[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& [page, credit] : pages) {
        window.ShowPage(page);
        EXPECT_EQ(window._discountRoot->ActiveSelf(), credit) << "page " << page;
    }
    EXPECT_NE(window._timeDiscountPriceText->Text().find("<sprite name=\"currency_premium\">"),
              std::string::npos);
}

TEST_F(ExtendPremiumAccountWindowTest, ACreditBuyingExtraDaysShowsOneConversionCard) {
    // 400 days of bronze left credit far more than silver's longest option costs.
    Start(ScreenAccount({{"current_level", 4}, {"expire_time", T0 + 400 * Day}}));
    // Guards the setup: without converted days the page would list its options, and the checks
    // below would fail for a reason of their own.
    ASSERT_GT(manager.GetConvertedExtraDays(Tier("pma_tier_silver")), 0);
    ExtendPremiumAccountWindow& window = Open();
    ExtendPremiumAccountViewModel& silver = Page(window, "pma_tier_silver");
    EXPECT_TRUE(silver.ShowsConversion());
    EXPECT_TRUE(silver._discountExtend->ActiveSelf());
    EXPECT_FALSE(silver._extendOptionList->Owner().ActiveSelf());
    ASSERT_TRUE(silver._convertModel->ExtendOption().has_value());
    EXPECT_EQ(silver._convertModel->ExtendOption()->Days, 30);
    // The conversion card sells silver's 30 days and carries the converted days as an extra.
    // Comparing with the manager's own result keeps the card from showing a different number than
    // the manager calculates.
    EXPECT_EQ(silver._convertModel->ExtendOption()->ExtraDays,
              manager.GetConvertedExtraDays(Tier("pma_tier_silver")));
    EXPECT_TRUE(silver._convertModel->ExtendOption()->IsExtension);
    // Bronze's own page and a short account show the options.
    EXPECT_FALSE(Page(window, "pma_tier_bronze").ShowsConversion());
    Close();
    Start(ScreenAccount({{"current_level", 4}}));
    ASSERT_EQ(manager.GetConvertedExtraDays(Tier("pma_tier_silver")), 0);
    ExtendPremiumAccountWindow& shortAccount = Open();
    EXPECT_FALSE(Page(shortAccount, "pma_tier_silver").ShowsConversion());
    // The page is looked up again, because Close destroyed the first window together with its
    // pages. With the default end time there is too little credit to convert, so silver's one
    // option card is listed.
    EXPECT_EQ(Page(shortAccount, "pma_tier_silver").OptionCards().size(), 1u);
}

TEST_F(ExtendPremiumAccountWindowTest, PlainTierIdsOpenThePageOfTheirPosition) {
    json templates = ScreenTemplates();
    // Ids of this form name no tier, so the tier value reads as none and cannot say which page is
    // which. The position has to come from the minimum levels.
    templates["tier_templates"][0]["_id"] = "5f1a2b3c4d5e6f7a8b9c0d01";
    templates["tier_templates"][1]["_id"] = "5f1a2b3c4d5e6f7a8b9c0d02";
    templates["tier_templates"][2]["_id"] = "5f1a2b3c4d5e6f7a8b9c0d03";
    Start(ScreenAccount({{"current_tier", nullptr}, {"expire_time", nullptr}, {"current_level", 4}}),
          templates);
    ExtendPremiumAccountWindow& window = Open();
    EXPECT_EQ(window.CurrentPage(), 1) << "the second tier by its minimum level, not its tier value";
}

TEST_F(ExtendPremiumAccountWindowTest, ACardBuysThroughTheWindowAndAnExtensionClosesIt) {
    Start(ScreenAccount());
    int closed = 0;
    ExtendPremiumAccountWindow& window = Open([&] { ++closed; });
    PremiumAccountTierTemplateViewModel& card = *Page(window, "pma_tier_bronze").OptionCards()[1];
    // Fires the button's bubbling action instead of calling the window, so the test covers the way
    // from the card up to the confirmation.
    card._priceButton->Owner().GetComponent<ui::BubblingAction>()->TriggerAction();
    ASSERT_EQ(popups, std::vector<std::string>{"StandardNotification"}) << "an extension of the held tier";
    const auto* confirmation =
        dynamic_cast<const PremiumAccountConfirmationNotificationData*>(popupData.back().get());
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->Price, std::optional<std::uint32_t>(240));

    // The confirmation is left unanswered and the result of a purchase is announced directly. The
    // window runs its close callback, and the four new stamps bring up the stamp card.
    bus.Publish(PremiumAccountExtendedMessage(sender, &Tier("pma_tier_bronze"), 30, true, 4));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(popups.back(), "StampNotification");
    popups.clear();
    window.OnCloseClicked();
    // The callback is not used up by the first call: the close button runs it a second time.
    EXPECT_EQ(closed, 2);
    Close();
    // Without stamps no card.
    Start(ScreenAccount());
    Open();
    // The same message with zero stamps. The window has to be open for this, since it is the open
    // window's reaction that is checked.
    bus.Publish(PremiumAccountExtendedMessage(sender, &Tier("pma_tier_bronze"), 30, true, 0));
    EXPECT_TRUE(popups.empty());
}

TEST_F(ExtendPremiumAccountWindowTest, TheConfirmationHidesABlankWarning) {
    Start(ScreenAccount());
    platform::SceneObject* popupRoot =
        graph.Instantiate("Prefabs/UI/Notifications/PremiumAccountConfirmationNotification");
    ASSERT_NE(popupRoot, nullptr);
    popupRoot->SetActive(true);
    Wait(0.04f);
    auto* popup = popupRoot->GetComponent<PremiumAccountConfirmationNotification>();
    ASSERT_NE(popup, nullptr);
    // Spaces count as blank too. The text field still takes the given string as it is; just the
    // box around it is hidden.
    const std::pair<const char*, bool> warnings[] = {{"", false}, {"  ", false}, {"bronze loses 20", true}};
    for (const auto& [warning, shown] : warnings) {
        // One popup is filled three times, with the blank warnings first. The last fill must bring
        // back a box that was hidden before, so the state has to be set on each fill and not just
        // switched off.
        popup->SetData(std::make_shared<PremiumAccountConfirmationNotificationData>(
            warning, kernel::NotificationConfig("PremiumAccountConfirmationNotification", {}), "title",
            "text", true, 223));
        EXPECT_EQ(popup->_warningBase->ActiveSelf(), shown) << '"' << warning << '"';
        EXPECT_EQ(popup->_warning->Text(), warning);
        ASSERT_NE(popup->_confirmationPrice->VoPrice(), nullptr);
        EXPECT_EQ(popup->_confirmationPrice->VoPrice()->Price(), 223u);
    }
}

// --- the level window ---------------------------------------------------------------------------------

class PremiumAccountLevelWindowTest : public testing::PremiumAccountScreenFixture {
protected:
    PremiumAccountLevelWindow& Open() {
        root = &Show("Prefabs/UI/Windows/PremiumAccountLevelWindow");
        return *root->GetComponent<PremiumAccountLevelWindow>();
    }
    // Searches by level, because the rows run from the highest level down and an index would be
    // easy to misread: level 4 is the third row.
    static const PremiumAccountLevelViewModel& Row(const PremiumAccountLevelWindow& window,
                                                   std::int32_t level) {
        for (const auto* row : window.Rows()) {
            if (row->Level() == level) {
                return *row;
            }
        }
        throw std::runtime_error("no row " + std::to_string(level));
    }
    platform::SceneObject* root = nullptr;
};

TEST_F(PremiumAccountLevelWindowTest, RowsShowFillChecksLocksAndGreyAboveTheActiveLevel) {
    // Silver at level 3 with 350 XP: the active level is 3, level 4 needs 400.
    Start(ScreenAccount({{"current_tier", "pma_tier_silver"}, {"current_level", 3}, {"current_xp", 350}}));
    PremiumAccountLevelWindow& window = Open();
    ASSERT_EQ(window.Rows().size(), 7u);
    EXPECT_EQ(window.Rows().front()->Level(), 6) << "highest first";
    EXPECT_EQ(window.Rows().back()->Level(), 0);
    struct Case {
        std::int32_t level;
        // Progress from the previous level's XP to this level's. Level 4 runs from 300 to 400, so
        // 350 XP make 50 of 100, or 0.5. Reached levels have 1, and level 5, not yet begun, has 0
        // with its filling hidden.
        float fill;
        bool fillShown;
        bool check;
        bool lock;
        // Of the rows listed, just the active level 3 has it: it marks the border to the locked
        // rows above. At the top level there is no such border, so it stays off there.
        bool lockUpper;
        // Rows above the active level are grey, including level 4, although its filling is already
        // half way.
        bool grey;
    };
    const Case cases[] = {
        {5, 0.0f, false, false, true, false, true}, {4, 0.5f, true, false, true, false, true},
        {3, 1.0f, true, true, false, true, false},  {1, 1.0f, true, true, false, false, false},
        {0, 1.0f, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const PremiumAccountLevelViewModel& row = Row(window, c.level);
        EXPECT_NEAR(row.Fill(), c.fill, 1e-4);
        EXPECT_EQ(row._completeFilling->Owner().ActiveSelf(), c.fillShown);
        EXPECT_EQ(row._checkmark->ActiveSelf(), c.check);
        EXPECT_EQ(row._lock->ActiveSelf(), c.lock);
        EXPECT_EQ(row._lockUpper->ActiveSelf(), c.lockUpper);
        EXPECT_EQ(row.Greyed(), c.grey);
        // Grey is a material on the row's image; an ordinary row has an empty material name.
        EXPECT_EQ(row._checkmark->GetComponent<platform::Image>()->Material(), c.grey ? "GrayScale" : "");
    }
    EXPECT_EQ(Row(window, 4).GetToolTipText(), "pma_level_not_reached_tooltip_description");
    EXPECT_EQ(Row(window, 3).GetToolTipText(), "pma_level_reached_tooltip_description");
    EXPECT_EQ(Row(window, 3).Bonuses().size(), 1u) << "the XP step of level 3";
    EXPECT_TRUE(window._buyLevelButton->ActiveSelf());
    EXPECT_FALSE(window._extendTimeButton->ActiveSelf());
    EXPECT_FALSE(window._inactiveDisclaimer->ActiveSelf());
}

TEST_F(PremiumAccountLevelWindowTest, ButtonsFollowTheAccount) {
    struct Case {
        const char* what;
        json account;
        // Needs an enabled account with a level left to buy. Gold at level 6 is already at the
        // top, so it gets neither button.
        bool buy;
        // Offered when the account is not enabled. The disclaimer is checked against the same
        // value, so the two appear together.
        bool extend;
    };
    const Case cases[] = {
        {"at the top",
         ScreenAccount({{"current_tier", "pma_tier_gold"}, {"current_level", 6}, {"current_xp", 600}}), false,
         false},
        {"not enabled", ScreenAccount({{"current_tier", nullptr}, {"expire_time", nullptr}}), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.account);
        PremiumAccountLevelWindow& window = Open();
        EXPECT_EQ(window._buyLevelButton->ActiveSelf(), c.buy);
        EXPECT_EQ(window._extendTimeButton->ActiveSelf(), c.extend);
        EXPECT_EQ(window._inactiveDisclaimer->ActiveSelf(), c.extend);
        EXPECT_FALSE(Row(window, 6)._lockUpper->ActiveSelf()) << "never at the top level";
        graph.Destroy(*root);
        manager.DeInitialize();
    }
}

TEST_F(PremiumAccountLevelWindowTest, XpArrivingWhileOpenRefreshesTheRows) {
    Start(ScreenAccount({{"current_tier", "pma_tier_silver"}, {"current_level", 3}, {"current_xp", 350}}));
    PremiumAccountLevelWindow& window = Open();
    EXPECT_NEAR(Row(window, 4).Fill(), 0.5f, 1e-4);
    // The account is written before the message goes out, since the rows read their XP from it:
    // 390 less 300, of 100, gives 0.9. The 40 in the message is not added on top; 430 would be
    // past level 4's 400.
    manager.Account()->CurrentXp(390);
    bus.Publish(tasks::PremiumAccountXpReceivedMessage(sender, 40));
    EXPECT_NEAR(Row(window, 4).Fill(), 0.9f, 1e-4);
    EXPECT_TRUE(window._overlay->ActiveSelf()) << "covered until the rows are laid out";
    Wait(0.06f);
    EXPECT_FALSE(window._overlay->ActiveSelf());
    EXPECT_EQ(tweens.ActiveCount(), 0u) << "at once: the opening scroll's tween is gone and no new one runs";
}

TEST(PremiumAccountLevelScrollTest, TheTargetCentresTheRowAndIsZeroWhenTheContentFits) {
    struct Case {
        // `y` is the row's place below the content's top, as a negative number. Content of 1000
        // with 400 visible can scroll by 600; centring y -500 puts the view's top at 300, half of
        // that, so 0.5. The top is 1 and the bottom 0, and rows near an end are clamped: -990
        // gives 0. Content that just fits, 400 in 400, also gives 0, where a division by the
        // scroll range would divide by zero.
        float y, content, visible, target;
    };
    const Case cases[] = {
        {-500.0f, 1000.0f, 400.0f, 0.5f}, {-990.0f, 1000.0f, 400.0f, 0.0f}, {0.0f, 1000.0f, 400.0f, 1.0f},
        {-50.0f, 300.0f, 400.0f, 0.0f},   {-50.0f, 400.0f, 400.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PremiumAccountLevelScrollTarget(c.y, c.content, c.visible), c.target, 1e-5)
            << c.y << " " << c.content << " " << c.visible;
    }
}

// --- the daily-bonus popup ----------------------------------------------------------------------------

json Daily(int level, const char* product, int amount) {
    // One step of a bonus template: at `level`, a daily action that adds `amount` of a product.
    // Different levels for two such steps decide which reward can be collected and which is
    // missed.
    return {{"level", level},
            {"bonus",
             {{"type", "DailyActionBonus"},
              {"action", {{"type", "AddProductAction"}, {"product_id", product}, {"amount", amount}}}}}};
}

class DailyBonusPopupTest : public testing::PremiumAccountScreenFixture {
protected:
    // Shows the prefab, fills it and then opens it. The data holds only titles and looks; the
    // rewards listed depend on the account and templates given to Start, so Start has to run
    // first.
    CollectPremiumAccountDailyBonusNotification& Open() {
        root = &Show("Prefabs/UI/Notifications/CollectPremiumAccountDailyBonusNotification");
        auto& popup = *root->GetComponent<CollectPremiumAccountDailyBonusNotification>();
        popup.SetData(std::make_shared<kernel::StandardNotificationData>(
            kernel::NotificationConfig("StandardNotification", {}), "title", "", true, "char_master_big",
            kernel::PopupPriority::PRIORITY_STANDARD, false));
        popup.Open();
        return popup;
    }
    // Replaces the bonus list of the screen templates instead of adding to it, so the rewards
    // counted in a test are the ones it passes in.
    static json WithDaily(json lines) {
        json templates = ScreenTemplates();
        templates["bonus_templates"] = std::move(lines);
        return templates;
    }
    platform::SceneObject* root = nullptr;
};

TEST_F(DailyBonusPopupTest, ItListsCollectibleAndMissedRewardsAndCollectsAll) {
    Start(ScreenAccount({{"daily_bonus_collectable", true}}),
          WithDaily({{{"_id", "hay"}, {"definitions", {Daily(1, "5f1a2b3c4d5e6f7a8b9c0a01", 2)}}},
                     {{"_id", "amber"}, {"definitions", {Daily(5, "5f1a2b3c4d5e6f7a8b9c0a02", 1)}}}}));
    CollectPremiumAccountDailyBonusNotification& popup = Open();
    // The account is at level 1: the level 1 reward can be collected, while the level 5 one is
    // listed as missed.
    EXPECT_EQ(popup.CollectibleShown(), 1u);
    EXPECT_EQ(popup.MissedShown(), 1u);
    EXPECT_TRUE(popup._missedBonusesBase->ActiveSelf());
    EXPECT_EQ(popup._bubbleText->Text(), "T(popup_pma_daily_bonus_bubble_text)");
    // Collecting clears the flag on the manager's account and closes the popup within this one
    // call; no frame has to pass.
    popup.OnCollectAll();
    EXPECT_FALSE(manager.Account()->DailyBonusCollectable());
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(DailyBonusPopupTest, WithoutMissedRewardsTheMissedBlockHidesAndADisabledAccountClosesIt) {
    Start(ScreenAccount({{"daily_bonus_collectable", true}}),
          WithDaily({{{"_id", "hay"}, {"definitions", {Daily(1, "5f1a2b3c4d5e6f7a8b9c0a01", 2)}}}}));
    CollectPremiumAccountDailyBonusNotification& popup = Open();
    EXPECT_EQ(popup.MissedShown(), 0u);
    EXPECT_FALSE(popup._missedBonusesBase->ActiveSelf());
    ASSERT_TRUE(popup.IsOpen());
    // An open popup reacts to the account's end by closing itself, since a disabled account has
    // nothing left to collect.
    bus.Publish(PremiumAccountDisabledMessage(sender));
    EXPECT_FALSE(popup.IsOpen());
}

} // namespace
} // namespace mirelon::store

namespace mirelon::store {
namespace {

// --- the stamp card -----------------------------------------------------------------------------------

class StampCardTest : public testing::PremiumAccountScreenFixture {
protected:
    StampNotification& Open(std::int32_t held, std::int32_t added) {
        root = graph.Instantiate("Prefabs/UI/Notifications/StampNotification");
        EXPECT_NE(root, nullptr);
        auto& card = *root->GetComponent<StampNotification>();
        // The data takes the added stamps before the held ones, the reverse of this helper's own
        // parameters. Both are 32 bit integers, so a swap would still compile.
        card.SetData(std::make_shared<StampNotificationData>(
            kernel::NotificationConfig("StampNotification", {}), added, held, "", "", false, "",
            kernel::PopupPriority::PRIORITY_ERROR));
        root->SetActive(true);
        Wait(0.02f);
        return card;
    }
    // One entry per slot, in order. A stamp that has not been pressed yet is an inactive slot, so
    // this is a picture of the card at the moment of the call.
    static std::vector<bool> Shown(const StampNotification& card) {
        std::vector<bool> shown;
        for (const auto* slot : card._stamps) {
            shown.push_back(slot->ActiveSelf());
        }
        return shown;
    }
    static std::vector<bool> Slots(std::initializer_list<int> on) {
        std::vector<bool> slots(10, false);
        for (int i : on) {
            slots[static_cast<std::size_t>(i)] = true;
        }
        return slots;
    }
    platform::SceneObject* root = nullptr;
};

TEST_F(StampCardTest, NewStampsArePressedOnOneAfterTheOtherAndAFullCardRestampsTheOverflow) {
    struct Case {
        std::int32_t held, added;
        // New stamps start 0.325 seconds apart, up to the tenth slot. With 8 held and 5 added just
        // two slots are free, so there are two delays, and the other three stamps wait for the
        // restamp.
        std::vector<float> delays; // of the slots from `held` on
        // Three moments of the card. 8 + 5 makes 13: slot 8 shows at once, ten slots are full
        // after the effects, then the card is cleared and 13 - 10 = 3 are stamped. 7 + 3 fills the
        // card exactly and ends empty. 4 + 0 is not full and is not cleared.
        std::vector<bool> atOnce, afterEffects, afterRestamp;
    };
    const Case cases[] = {
        // The first new stamp has no delay: it shows in the first frame.
        {4, 0, {}, Slots({0, 1, 2, 3}), Slots({0, 1, 2, 3}), Slots({0, 1, 2, 3})},
        {7,
         3,
         {0.0f, 0.325f, 0.65f},
         Slots({0, 1, 2, 3, 4, 5, 6, 7}),
         Slots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         Slots({})},
        {8,
         5,
         {0.0f, 0.325f},
         Slots({0, 1, 2, 3, 4, 5, 6, 7, 8}),
         Slots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         Slots({0, 1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.added));
        Start(ScreenAccount());
        StampNotification& card = Open(c.held, c.added);
        for (std::size_t i = 0; i < c.delays.size(); ++i) {
            EXPECT_FLOAT_EQ(card.StampDelays()[static_cast<std::size_t>(c.held) + i], c.delays[i]);
        }
        EXPECT_EQ(Shown(card), c.atOnce) << "a new stamp shows when its tween starts";
        if (c.added > 0) {
            EXPECT_GT(card._stamps[static_cast<std::size_t>(c.held)]->LocalScale().x, 4.0f) << "from 5 down";
        }
        Wait(1.3f);
        EXPECT_EQ(Shown(card), c.afterEffects);
        // Slot 3 is held from the start in each case, so it must stand at normal size.
        EXPECT_EQ(card._stamps[3]->LocalScale().x, 1.0f);
        // The waits add up to 0.02 + 1.3 + 1.5 = 2.82 seconds here, under the three. The next one
        // brings them to 4.52, which leaves time for the overflow to be stamped as well.
        Wait(1.5f);
        EXPECT_EQ(Shown(card), c.afterEffects) << "still before the 3 s";
        Wait(1.7f);
        EXPECT_EQ(Shown(card), c.afterRestamp) << "cleared after 3 s, the overflow stamped again";
        EXPECT_EQ(card._buttonText->Text(), "T(btn_extend_pma)");
        graph.Destroy(*root);
        manager.DeInitialize();
    }
}

TEST_F(StampCardTest, TheButtonsOpenTheRewardsOrTheExtensionWindow) {
    Start(ScreenAccount({{"current_tier", nullptr}, {"expire_time", nullptr}}));
    StampNotification& card = Open(2, 0);
    // Without a current tier the button carries the text for a first purchase; with a held one, as
    // in the test above, it reads btn_extend_pma.
    EXPECT_EQ(card._buttonText->Text(), "T(window_premium_account_main_extend_button)");
    card.OnChooseAnimalButtonClicked();
    ASSERT_EQ(popups, std::vector<std::string>{"StampChooseAnimalNotification"});
    const auto* rewards = dynamic_cast<const StampChooseAnimalNotificationData*>(popupData.back().get());
    ASSERT_NE(rewards, nullptr);
    EXPECT_FALSE(rewards->IsCollectible) << "viewing only";
    // The same priority that the card itself was opened with.
    EXPECT_EQ(rewards->Priority, kernel::PopupPriority::PRIORITY_ERROR);
    card.OnExtendClick();
    EXPECT_EQ(windows, std::vector<std::string>{"ExtendPremiumAccountWindow"});
}

} // namespace
} // namespace mirelon::store

namespace mirelon::store {
namespace {

// --- the buy-level popup ------------------------------------------------------------------------------

class BuyLevelPopupTest : public testing::PremiumAccountScreenFixture {};

TEST_F(BuyLevelPopupTest, ItFillsFromTheOldLevelPricesTheMissingXpAndConfirmsBeforeBuying) {
    constants.factor = 0.5f;
    // Level 2 of bronze exactly at its 200 XP: level 3 (silver's first, 300 XP) adds the 10 % step.
    Start(ScreenAccount({{"current_level", 2}, {"current_xp", 200}}));
    // Asks for the popup and buys nothing yet. The request is only recorded, so the test
    // instantiates the prefab and passes on the recorded data itself.
    manager.LevelManager().BuyLevelUp();
    ASSERT_EQ(popups, std::vector<std::string>{"BuyPremiumAccountLevelUpNotification"});
    platform::SceneObject& root = Show("Prefabs/UI/Notifications/BuyPremiumAccountLevelUpNotification");
    auto& popup = *root.GetComponent<BuyPremiumAccountLevelUpNotification>();
    popup.SetData(popupData.back());
    popup.Open();
    // The bar runs from the old level's XP to the new level's. 200 XP are the start of the stretch
    // from 200 to 300, so the fill is 0 and not two thirds.
    EXPECT_EQ(popup.Fill(), 0.0f) << "an account exactly at the old level's XP";
    EXPECT_EQ(popup.BonusesShown(), 1u);
    EXPECT_EQ(popup._oldLevelText->Text(), "2");
    EXPECT_EQ(popup._newLevelText->Text(), "3");
    ASSERT_NE(popup._buyPrice->VoPrice(), nullptr);
    EXPECT_EQ(popup._buyPrice->VoPrice()->Price(), 50u) << "100 XP missing at 0.5 each";

    // Leads to a second popup instead of a purchase. The price travels in that popup's data,
    // because the first popup is already closed when the player answers.
    popup.OnBuy();
    EXPECT_FALSE(popup.IsOpen()) << "the buy popup closes at once";
    ASSERT_EQ(popups.back(), "ConfirmPremiumBuyNotification");
    auto confirmation = std::dynamic_pointer_cast<ui::ConfirmPremiumBuyNotificationData>(popupData.back());
    ASSERT_NE(confirmation, nullptr);
    const auto* price = dynamic_cast<const server::VOPrice*>(confirmation->Price.get());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->Price(), 50u);
    // Declining leaves the level.
    struct Closing : kernel::INotification {
        // Counts the calls, so the test can tell that OnDecline does not close the notification it
        // is given.
        void Close() override { ++closes; }
        int closes = 0;
    } shown;
    confirmation->OnDecline(shown);
    EXPECT_EQ(manager.Account()->CurrentLevel(), 2u);
    EXPECT_EQ(shown.closes, 0);
}

} // namespace
} // namespace mirelon::store

namespace mirelon::store {
namespace {

class LevelReachedPopupTest : public testing::PremiumAccountScreenFixture {};

TEST_F(LevelReachedPopupTest, AnEnabledAccountListsItsActiveBonusesAnotherEveryBonusUpToTheLevel) {
    struct Case {
        const char* what;
        json account;
        const char* amount; // of the one XP line's strongest step shown
    };
    // Bronze is capped at level 2 (its active bonus is level 1's 5 %); not enabled, level 5 gives 20 %.
    const Case cases[] = {
        {"enabled bronze", ScreenAccount({{"current_level", 5}, {"current_xp", 500}}), "+5%"},
        {"not enabled", ScreenAccount({{"current_level", 5}, {"current_xp", 500}, {"current_tier", nullptr}}),
         "+20%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.account);
        platform::SceneObject& root = Show("Prefabs/UI/Notifications/PremiumAccountLevelUpNotification");
        auto& popup = *root.GetComponent<PremiumAccountLevelUpNotification>();
        // Both cases pass the popup the same level 5, so a difference in the listed bonus can come
        // from the account alone.
        const auto five = platform::json::Read<server::VOLevelTemplate>(testing::ScreenLevel(5, 500));
        popup.SetData(std::make_shared<PremiumAccountLevelUpNotificationData>(
            kernel::NotificationConfig("PremiumAccountLevelUpNotification", {}), "title", "text",
            std::nullopt, five, true, "char_master_big", kernel::PopupPriority::PRIORITY_STANDARD));
        // The XP bonus has several steps up to level 5 but takes one line, which shows the
        // strongest step that counts for the account.
        ASSERT_EQ(popup.ShownBonuses().size(), 1u);
        EXPECT_EQ(popup.ShownBonuses()[0]->DisplayAmount(), c.amount);
        // The reached level is shown as given, even for bronze, whose bonuses stop at level 2.
        EXPECT_EQ(popup._newLevelText->Text(), "5");
        graph.Destroy(root);
        manager.DeInitialize();
    }
}

} // namespace
} // namespace mirelon::store
