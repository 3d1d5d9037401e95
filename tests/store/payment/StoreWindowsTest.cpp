/*
 * Drives the bank, payment and bonus code windows through their controls and handlers, then checks
 * what they show, when their buttons are off and what leaves for the server. Loops whose cases
 * need another balance, factor or store state build a new rig for each case. Others reuse one
 * window or row on purpose, so that something left over from the case before would be noticed.
 * Texts appear as their localisation keys, such as "bankwindow_loading".
 */
#include "StoreWindowsRig.h"
#include "content/FakeDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "platform/core/GameDataError.h"
#include "platform/storage/DataFolder.h"

#include <filesystem>
#include <random>

namespace mirelon::store {
namespace {

using nlohmann::json;
using testing::StoreWindowsRig;

TEST(BankWindowTest, CountStaysWithinOneAndTheBalance) {
    StoreWindowsRig rig;
    // The second value is the premium balance, which is what the bank exchanges.
    rig.wallet.balance = server::Balance(0, 5, 0, 0, 0, 0);
    BankWindow& bank = rig.Open<BankWindow>("BankWindow");
    EXPECT_EQ(bank.ExchangeCount(), 1) << "a bare opening starts at 1";
    EXPECT_FALSE(bank._minusButton->Interactable());
    // Six steps up from 1 would reach 7, but the balance stops the count at 5.
    for (int i = 0; i < 6; ++i) {
        bank.IncreaseExchange();
    }
    EXPECT_EQ(bank.ExchangeCount(), 5);
    EXPECT_FALSE(bank._plusButton->Interactable()) << "plus is off at the balance";
    EXPECT_TRUE(bank._minusButton->Interactable());

    struct Typed {
        const char* text;
        int count;
        const char* shown;
    };
    // The order of the cases counts. "9" is cut to the balance of 5 and "0" raised to 1, and the
    // field is rewritten to match. An empty field keeps the count of 3 from the case before and
    // stays empty, so a player can clear it and type a new number.
    for (const Typed& t : std::vector<Typed>{{"9", 5, "5"}, {"0", 1, "1"}, {"3", 3, "3"}, {"", 3, ""}}) {
        bank._inputPremium->SetText(t.text);
        EXPECT_EQ(bank.ExchangeCount(), t.count) << "typed '" << t.text << "'";
        EXPECT_EQ(bank._inputPremium->Text(), t.shown) << "typed '" << t.text << "'";
    }
    // Fills the field again after the empty case. Three premium at 100 coins each give the price
    // of 300, marked as a gain because the coins are received, not paid.
    bank._inputPremium->SetText("3");
    EXPECT_EQ(bank.Price().Price(), 300u) << "100 coins a premium unit";
    EXPECT_TRUE(bank.Price().IsPriceGain());
    EXPECT_TRUE(bank._exchangebutton->Interactable());
}

TEST(BankWindowTest, NeededCoinsProposeTheCoveringPremium) {
    struct Case {
        std::int64_t needed;
        std::int64_t balance;
        int count;
    };
    // At 100 coins a unit, 1000 coins need 10 premium, and 1001 round up to 11 because 10 would
    // fall one coin short. The balance caps the proposal even when it does not cover the need: 4
    // premium bring just 400 coins. With no premium the count is 0, so the balance wins over the
    // lower bound of 1.
    for (const Case& c : std::vector<Case>{{1000, 50, 10}, {1001, 50, 11}, {1000, 4, 4}, {1000, 0, 0}}) {
        StoreWindowsRig rig;
        rig.wallet.balance = server::Balance(0, c.balance, 0, 0, 0, 0);
        auto action = std::make_shared<ui::BankWindowAction>();
        action->NeededAmount = c.needed;
        BankWindow& bank = rig.Open<BankWindow>("BankWindow", action);
        EXPECT_EQ(bank.ExchangeCount(), c.count) << c.needed << " missing, " << c.balance << " premium";
        EXPECT_EQ(bank._exchangebutton->Interactable(), c.balance > 0);
    }
}

TEST(BankWindowTest, ExchangeSendsTheShownCountOnlyWhenTheBalanceCoversIt) {
    for (const std::int64_t balance : {5, 0}) {
        StoreWindowsRig rig;
        rig.wallet.balance = server::Balance(0, balance, 0, 0, 0, 0);
        BankWindow& bank = rig.Open<BankWindow>("BankWindow");
        bank._inputPremium->SetText("3");
        // Calls the click handler directly, so with an empty balance it is the handler that must
        // refuse, even though the button is off.
        bank.OnClickExchangePremiumToDefault();
        // Flushes whatever the click has queued. Without this, the check that nothing was sent
        // would pass even if the window had queued an exchange.
        rig.batches.LazyBatch().Execute();
        std::vector<json> exchanges;
        // Picked out by name, so other commands in the same batches do not disturb the count.
        for (const json& command : rig.SentCommands()) {
            if (command.dump().find("exchangeDiamonds") != std::string::npos) {
                exchanges.push_back(command);
            }
        }
        if (balance == 0) {
            EXPECT_TRUE(exchanges.empty()) << "nothing to exchange";
            continue;
        }
        ASSERT_EQ(exchanges.size(), 1u) << json(rig.SentCommands()).dump();
        EXPECT_NE(exchanges[0].dump().find(R"("diamond_amount":3)"), std::string::npos)
            << exchanges[0].dump();
    }
}

// An exchange whose factor buys no coins (a factor of 0.25 over too little premium, a factor of
// 0) is refused with the popup before any command is made, and its button is off meanwhile.
TEST(BankWindowTest, AnExchangeThatBuysNoCoinsIsRefusedBeforeAnythingIsCharged) {
    struct Case {
        const char* name;
        float factor;
        const char* count;
        bool sent;
    };
    // At 0.25 coins a unit, 3 premium are worth 0.75, less than one whole coin, while 4 make
    // exactly 1. At a factor of 0 no count can buy anything.
    const Case cases[] = {{"a quarter coin per premium, 3 premium", 0.25f, "3", false},
                          {"no coins per premium", 0.0f, "5", false},
                          {"a quarter coin per premium, 4 premium", 0.25f, "4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreWindowsRig rig;
        // Set before the window opens, so the window works with this factor from the start.
        rig.constants.Set("default_to_premium_factor", c.factor);
        rig.wallet.balance = server::Balance(0, 40, 0, 0, 0, 0);
        std::vector<std::string> refusals;
        // Kept in a named variable because the listener has to stay subscribed until the click
        // below.
        const platform::Subscription listening =
            platform::RefusedActions::Listen([&](const std::string& reason) { refusals.push_back(reason); });
        BankWindow& bank = rig.Open<BankWindow>("BankWindow");
        bank._inputPremium->SetText(c.count);
        EXPECT_EQ(bank._exchangebutton->IsInteractable(), c.sent);
        // The handler is called even where the button is off, so the refusal is tested in the
        // handler itself.
        bank.OnClickExchangePremiumToDefault();
        rig.batches.LazyBatch().Execute();
        const bool sent = json(rig.SentCommands()).dump().find("exchangeDiamonds") != std::string::npos;
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(refusals.size(), c.sent ? 0u : 1u) << "a refusal says so";
    }
}

TEST(PaymentWindowTest, WaitsUpToTenSecondsForTheStore) {
    enum class StoreAnswer { Ready, After4s, Never };
    for (const StoreAnswer answer : {StoreAnswer::Ready, StoreAnswer::After4s, StoreAnswer::Never}) {
        StoreWindowsRig rig;
        if (answer == StoreAnswer::Ready) {
            rig.StartStore();
        }
        // With the store ready beforehand, the list is there as soon as the window opens; no time
        // passes before the checks.
        PaymentWindow& window = rig.Open<PaymentWindow>("PaymentWindow");
        if (answer == StoreAnswer::Ready) {
            EXPECT_FALSE(window._loadingText->Owner().ActiveSelf());
            ASSERT_TRUE(window.ViewData().has_value());
            EXPECT_EQ(window.ViewData()->size(), 5u);
            EXPECT_EQ(window.CurrentPage(), 1) << "opened on the best price, the fifth row";
            continue;
        }
        EXPECT_EQ(window._loadingText->Text(), "bankwindow_loading");
        EXPECT_TRUE(window.Waiting());
        rig.Advance(4.0f);
        if (answer == StoreAnswer::After4s) {
            // The window is already open when the store comes up and has to pick up the packages
            // by itself, within the 1.3 s that StartStore and the next step take together.
            rig.StartStore();
            rig.Advance(1.0f);
            EXPECT_FALSE(window.Waiting());
            EXPECT_FALSE(window._loadingText->Owner().ActiveSelf());
            EXPECT_EQ(rig.ShownRows(window).size(), 5u);
            EXPECT_EQ(window.CurrentPage(), 1) << "the best price's page";
            continue;
        }
        // After 4 + 5.5 = 9.5 s the window still waits, and after 10.5 s it has given up, which
        // puts the limit of ten seconds between the two checks.
        rig.Advance(5.5f);
        EXPECT_TRUE(window.Waiting());
        rig.Advance(1.0f);
        EXPECT_FALSE(window.Waiting());
        EXPECT_EQ(window._loadingText->Text(), "bankwindow_nopaymentavailable");
        // Giving up leaves no list at all, which is different from a list without entries.
        EXPECT_FALSE(window.ViewData().has_value());
    }
}

TEST(PaymentWindowTest, BuyIsOffFromThePressUntilTheStoreAnswers) {
    StoreWindowsRig rig;
    rig.StartStore();
    PaymentWindow& window = rig.Open<PaymentWindow>("PaymentWindow");
    StorePaymentItemViewModel* cell = nullptr;
    // Found by its id rather than its position; p.c is a package with a bonus, so the discount
    // text can be checked as well.
    for (auto* shown : rig.ShownRows(window)) {
        if (shown->Data()->Identifier == "p.c") {
            cell = shown;
        }
    }
    ASSERT_NE(cell, nullptr);
    StorePaymentItemSubViewModel& row = *cell->_containerBasePackage;
    ASSERT_TRUE(row.BuyEnabled());
    EXPECT_EQ(row._txtButtonPrice->Text(), "9.99€");
    EXPECT_EQ(row._txtDiscount->Text(), "+10%");

    // Applies to one purchase: the next one below goes through without resetting it.
    rig.store.NextPurchaseFailure = platform::StorePurchaseFailure::PaymentDeclined;
    // Two presses with no frame in between: the row has to block itself within the first call, not
    // when the store replies.
    row.OnClickBuy();
    row.OnClickBuy();
    EXPECT_EQ(rig.store.PurchaseCalls, 1) << "one purchase for two presses";
    EXPECT_FALSE(row.BuyEnabled());
    rig.Advance(0.5f);
    EXPECT_TRUE(row.BuyEnabled()) << "a payment error gives buy back";

    row.OnClickBuy();
    EXPECT_EQ(rig.store.PurchaseCalls, 2);
    rig.Advance(0.5f);
    // Neither exchange has been answered, because this rig leaves that to the test. The row is
    // free again although the transaction is open, so the button follows the store and not the
    // payment server.
    ASSERT_EQ(rig.http.open.size(), 2u) << "the event query and the transaction";
    EXPECT_TRUE(row.BuyEnabled()) << "the store delivered: the purchase is with the payment server";
}

TEST(PaymentWindowTest, RowsWithAndWithoutBadge) {
    StoreWindowsRig rig;
    rig.StartStore();
    PaymentWindow& window = rig.Open<PaymentWindow>("PaymentWindow");
    window._storeItemListConfig->Owner().SetActive(true);
    ASSERT_TRUE(window.ViewData().has_value());
    // A copy, so that the changes below do not touch the data the window holds.
    StorePaymentItemViewData plain = window.ViewData()->front();
    ASSERT_EQ(plain.Identifier, "p.a");
    auto rows = rig.ShownRows(window);
    ASSERT_FALSE(rows.empty());
    StorePaymentItemViewModel& cell = *rows.front();
    cell.SetData(plain);
    // The badge is the parent of the discount text, so hiding is checked there and not on the text
    // itself.
    EXPECT_FALSE(cell._containerBasePackage->_txtDiscount->Owner().Parent()->ActiveSelf())
        << "bonus 0: no badge";
    EXPECT_EQ(cell._containerBasePackage->Options(), (std::vector<std::string>{"100 currency_premium"}));
    plain.Bonus = 15;
    // Two inner lists give two option lines, each repeating the coins and adding its own item with
    // the amount in front, as in "2x prod_bench".
    plain.BonusItems = std::vector<std::vector<StoreBonusItem>>{{{"prod_bench", 2}}, {{"prod_tree", 1}}};
    cell.SetData(plain);
    EXPECT_TRUE(cell._containerBasePackage->_txtDiscount->Owner().Parent()->ActiveSelf());
    EXPECT_EQ(cell._containerBasePackage->_txtDiscount->Text(), "+15%");
    EXPECT_EQ(cell._containerBasePackage->Options(),
              (std::vector<std::string>{"100 currency_premium + 2x prod_bench",
                                        "100 currency_premium + 1x prod_tree"}));
    plain.PayEventType = corvane::payment::PaymentEventType::flatrate;
    cell.SetData(plain);
    EXPECT_FALSE(cell.Owner().ActiveSelf()) << "an event row whose event is not current hides";
}

TEST(BonusCodeWindowTest, OpenedTwiceOneRedemptionShowsOnePopupWithTheMessageAsText) {
    StoreWindowsRig rig;
    rig.StartStore();
    rig.Open<BonusCodeWindow>("BonusCodeWindow");
    // The first opening is there for what it might leave behind: a listener that survived the
    // closing would turn the one reply into two popups.
    rig.CloseWindow("BonusCodeWindow");
    BonusCodeWindow& window = rig.Open<BonusCodeWindow>("BonusCodeWindow");
    // Starting the store already sends requests of its own, so the test counts from here instead
    // of expecting a total of one.
    const std::size_t before = rig.http.sent.size();
    window._codeField->SetText("SPRING24");
    window.OnClickRedeemCode();
    window.OnClickRedeemCode(); // tried before: nothing is sent
    rig.Advance(0.2f);
    ASSERT_EQ(rig.http.sent.size(), before + 1);
    EXPECT_EQ(rig.http.open.back().url, "https://pay.example/API/codes/redeem");
    const std::size_t popupsBefore = rig.popups.size();
    // The event query from the store's start is still unanswered. With it gone, the reply below
    // can reach only the redemption.
    rig.http.open.erase(rig.http.open.begin(), rig.http.open.end() - 1); // the code's exchange only
    rig.http.Answer(R"({"Result":true,"Message":"<color=red>Welcome</color>","ErrorCode":""})");
    rig.Advance(0.2f);
    ASSERT_EQ(rig.popups.size(), popupsBefore + 1);
    ASSERT_NE(rig.popups.back(), nullptr);
    EXPECT_EQ(rig.popups.back()->Title, "bonuscodes_window_header");
    // The tag must not survive in its raw form, or the popup could render it, while the readable
    // word has to remain.
    EXPECT_EQ(rig.popups.back()->Text.find("<color=red>"), std::string::npos) << "markup is shown as text";
    EXPECT_NE(rig.popups.back()->Text.find("Welcome"), std::string::npos);
}

// The layout's own looks: the discount week and the pretzel prices each strike the old price of a
// discounted package and show their own badge and special price, never the other's.
TEST(PaymentWindowTest, ARunningEventWithALookStrikesTheOldPriceOfDiscountedPackagesOnly) {
    using Type = VOPaymentEvent::PaymentEventType;
    StoreWindowsRig rig;
    rig.StartStore();
    PaymentWindow& window = rig.Open<PaymentWindow>("PaymentWindow");
    StorePaymentItemViewModel* cell = rig.FirstRow(window);
    ASSERT_NE(cell, nullptr);
    StorePaymentItemSubViewModel& base = *cell->_containerBasePackage;
    ASSERT_NE(base._txtButtonDiscountedPrice, nullptr);
    ASSERT_NE(base._txtButtonOldPrice, nullptr);
    // The loops and indexes below dereference these looks, so a template that lacks one must end
    // the test here.
    ASSERT_EQ(base.EventConfig.size(), 2u);
    for (const PaymentEventConfig* look : base.EventConfig) {
        ASSERT_NE(look, nullptr);
        ASSERT_NE(look->DiscountIconPrice, nullptr);
        ASSERT_NE(look->SpecialBonusIconBg, nullptr);
        ASSERT_NE(look->SpecialBonusText, nullptr);
    }
    EXPECT_EQ(base.EventConfig[0]->Type, Type::DiscountOneWeek);
    EXPECT_EQ(base.EventConfig[1]->Type, Type::PretzelPrices);
    const StorePaymentItemViewData regular = window.ViewData()->front();
    // A discounted row is the regular one plus the package it replaces and the old price. Its own
    // price stays that of the regular row.
    StorePaymentItemViewData discounted = regular;
    discounted.ReplacedPackageName = "p.b";
    discounted.OldPrice = "9.99";
    // Built with the reader that also takes the server's fields. The duration counts from the
    // device time passed in, so 3600 is an event still running and 0 one that is over.
    const auto event = [&rig](const char* name, int duration) {
        return ReadGamePaymentEvent(json{{"Name", name}, {"Image", ""}, {"duration", duration}},
                                    rig.manager.DeviceNow());
    };
    struct Case {
        const char* name;
        StorePaymentItemViewData row;
        std::optional<VOPaymentEvent> paymentEvent;
        std::optional<Type> look; // the look shown, none for the plain price
    };
    // The first two cases show a look. Each of the others takes away one condition: the discount,
    // the remaining time, the event itself, or a look for its type.
    const std::vector<Case> cases = {
        {"discounted package, running week", discounted, event("DiscountOneWeek", 3600),
         Type::DiscountOneWeek},
        {"discounted package, pretzel prices", discounted, event("PretzelPrices", 3600), Type::PretzelPrices},
        {"regular package, running week", regular, event("DiscountOneWeek", 3600), std::nullopt},
        {"discounted package, week over", discounted, event("DiscountOneWeek", 0), std::nullopt},
        {"discounted package, no event", discounted, std::nullopt, std::nullopt},
        {"discounted package, a type without a look", discounted, event("SuperKickOff", 3600), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same cell is filled again for each case, so a look from an earlier case has to be
        // switched off when the plain price returns.
        cell->SetData(c.row, c.paymentEvent);
        const bool struck = c.look.has_value();
        EXPECT_EQ(base._txtButtonOldPrice->Owner().ActiveSelf(), struck);
        EXPECT_EQ(base._txtButtonDiscountedPrice->Owner().ActiveSelf(), struck);
        EXPECT_EQ(base._txtButtonPrice->Owner().ActiveSelf(), !struck);
        if (!struck) {
            for (const PaymentEventConfig* look : base.EventConfig) {
                EXPECT_FALSE(look->DiscountIconPrice->Owner().ActiveSelf()) << "no look left from before";
                EXPECT_FALSE(look->SpecialBonusIconBg->ActiveSelf());
            }
            continue;
        }
        // Compares just the leading digits, because the label adds a currency sign after the
        // price.
        EXPECT_EQ(base._txtButtonOldPrice->Text().substr(0, 4), "9.99");
        EXPECT_EQ(base._txtButtonDiscountedPrice->Text().substr(0, c.row.LocalizedPrice.size()),
                  c.row.LocalizedPrice);
        for (const PaymentEventConfig* look : base.EventConfig) {
            const bool own = look->Type == *c.look;
            EXPECT_EQ(look->DiscountIconPrice->Owner().ActiveSelf(), own);
            EXPECT_EQ(look->SpecialBonusIconBg->ActiveSelf(), own);
            // Both looks carry the special price as text, even the hidden one; visibility alone
            // decides which is seen.
            EXPECT_EQ(look->SpecialBonusText->Text(), base._txtButtonDiscountedPrice->Text());
        }
    }
}

TEST(PaymentWindowTest, AnEventWithoutALookShowsItsPictureAsTheBadge) {
    StoreWindowsRig rig;
    mirelon::testing::FakeDownloader downloader;
    // A random folder name keeps the pictures of one run from being found in the cache by another,
    // which would skip the download this test expects.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mirelon-store-" + std::to_string(std::random_device{}()));
    platform::DataFolder data{folder};
    // The picture's address below begins with the prefix given to the host policy.
    content::MirelonTextureCache cache{data, downloader, content::AssetHostPolicy({"https://cdn.example/"}),
                                       [] { return std::int64_t{1700000000}; }};
    // StoreWindowsRig provides no texture cache, so it is added here, before the window opens.
    rig.locator.Provide<content::MirelonTextureCache>(&cache);
    rig.StartStore();
    PaymentWindow& window = rig.Open<PaymentWindow>("PaymentWindow");
    StorePaymentItemViewModel* cell = rig.FirstRow(window);
    ASSERT_NE(cell, nullptr);
    StorePaymentItemSubViewModel& base = *cell->_containerBasePackage;
    ASSERT_NE(base._discountIconPrice, nullptr);
    const std::string image = "https://cdn.example/images/events/kickoff.png";
    // This type matches neither of the two looks in the layout, so the row falls back to the
    // event's picture.
    const auto kickOff = ReadGamePaymentEvent(
        json{{"Name", "SuperKickOff"}, {"Image", image}, {"duration", 600}}, rig.manager.DeviceNow());
    StorePaymentItemViewData row = window.ViewData()->front();
    // Set explicitly, so the check that an arriving picture shows without a bonus does not depend
    // on the rig's package data.
    row.Bonus = 0;

    cell->SetData(row, kickOff);
    EXPECT_FALSE(base._discountIconPrice->Owner().ActiveSelf()) << "hidden until the picture arrives";
    ASSERT_EQ(downloader.requests.size(), 1u);
    EXPECT_EQ(downloader.requests[0].url, image);
    platform::Texture texture("picture", 2, 2);
    // The reply carries a real 2 by 2 PNG, since the cache has to decode what it receives.
    downloader.Deliver(0, mirelon::testing::Reply(200, content::EncodeToPng(texture)));
    EXPECT_TRUE(base._discountIconPrice->Owner().ActiveSelf()) << "an arriving picture shows, bonus or not";

    // Cached now: the badge follows the bonus, and no second download starts.
    cell->SetData(row, kickOff);
    // Here the two paths differ: with the picture already cached and a bonus of 0 the badge stays
    // hidden, although the same row showed it when the download arrived.
    EXPECT_FALSE(base._discountIconPrice->Owner().ActiveSelf());
    row.Bonus = 15;
    cell->SetData(row, kickOff);
    EXPECT_TRUE(base._discountIconPrice->Owner().ActiveSelf());
    EXPECT_EQ(downloader.requests.size(), 1u);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace mirelon::store
