/*
 * Checks the small display widgets for prices, buy limits, counts, remaining time and enclosure
 * types against fake services. DisplayRig registers the fakes in a service locator and builds the
 * scene; a test sets what the fakes answer, hands a value to a display and reads back text,
 * colour, material, sprite and visibility. Prices also depend on the wallet, which may not be
 * ready yet, so one test runs the frame loop to let the display retry. The buy limit shown is
 * compared with the figure from the shared limit function as well as with fixed numbers.
 */
#include "ui/widgets/Displays.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/values/DateUtils.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/VOPrice.h"
#include "server/wallet/VOProductPrice.h"
#include "support/FakeServiceLocator.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using server::Currency;
using server::PaymentFailure;

// A wallet whose answers the test sets; it counts how often it was asked.
struct FakeWallet : server::IBalanceProvider {
    // While this is false a price display must keep its old look and wait.
    bool ready = true;
    // Returned for any price and amount, so a test picks the outcome directly instead of setting
    // up a balance that leads to it.
    PaymentFailure failure = PaymentFailure::None;
    // Lets a test prove that the wallet was consulted once, or not at all.
    int asked = 0;

    const server::Balance& Balance() const override { return _balance; }
    void Balance(server::Balance value) override { _balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return ready; }
    PaymentFailure HasSufficientBalance(const server::IBasePrice&, std::uint32_t) override {
        ++asked;
        return failure;
    }
    std::int64_t Pay(const server::IBasePrice&, std::uint32_t) override { return 0; }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

private:
    server::Balance _balance;
};

// Unknown keys come back unchanged. The separator entry is what turns 1250 into "1,250" in the
// price tests.
struct FakeLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        if (key == "price_free_text") {
            return "Free";
        }
        if (key == "string_format_separator_thousand") {
            return ",";
        }
        return std::string(key);
    }
};

struct FakeEvents : server::IEventManager {
    std::vector<server::ActiveEvent> events;
    std::vector<server::ActiveEvent> ActiveEvents() const override { return events; }
    bool IsPiggyBankPaymentPending() const override { return false; }
};

// Answers "?" for any id but "deco", so a display that looked up the wrong event would show it in
// its sprite.
struct EventIcons : IEventCurrencyIcons {
    std::string GetIcon(const std::string& eventId) const override {
        return eventId == "deco" ? "event_coin" : "?";
    }
};

struct DisplayRig {
    // Declared first and therefore destroyed last, after the scene whose components use its
    // services.
    mirelon::testing::FakeServiceLocator locator;
    FakeWallet wallet;
    FakeLoca loca;
    FakeEvents events;
    EventIcons eventIcons;
    mirelon::testing::FakeProductManager products;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};

    DisplayRig() {
        // All services are registered before a test can create a display, so no component starts
        // without them. Tests that need another service, or none, call Provide again for the same
        // interface.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<server::IEventManager>(&events);
        locator.Provide<IEventCurrencyIcons>(&eventIcons);
        locator.Provide<server::IProductManager>(&products);
        // The product behind the id "burger", which the product price test needs to arrive at the
        // sprite "skin_burger".
        products.products.push_back(std::make_unique<mirelon::testing::FakeProduct>("burger", 1, 0));
    }

    PriceDisplay& MakePrice() {
        platform::SceneObject& object = graph.CreateObject("Price");
        object.AddComponent<platform::RectTransform>();
        auto& display = object.AddComponent<PriceDisplay>();
        platform::SceneObject& label = graph.CreateObject("Amount", &object);
        label.AddComponent<platform::RectTransform>();
        display._priceText = &label.AddComponent<platform::TextLabel>();
        // The icon has an object of its own, because the display hides it by deactivating that
        // object; the label must stay visible when it does.
        platform::SceneObject& icon = graph.CreateObject("Icon", &object);
        display._currencyIcon = &icon.AddComponent<platform::Image>();
        // The four colours and three materials are all different, so Look can name the one that
        // was applied.
        display._colorDefault = {1, 1, 1, 1};
        display._colorDiscount = {0, 1, 0, 1};
        display._colorInsufficient = {1, 0, 0, 1};
        display._colorInsufficientPremium = {1, 0, 1, 1};
        display._materialDefault = "font_default";
        display._materialInsufficient = "font_insufficient";
        display._materialDiscount = "font_discount";
        return display;
    }
};

// Gives colour and material as one string, for example "discount / font_discount". The colour is
// translated by comparing it with the display's own four; "other" means that none of them was
// applied, which tests use to show that the text was left alone.
std::string Look(const PriceDisplay& display) {
    const platform::Color c = display._priceText->GetColor();
    const std::string colour = c == display._colorDefault               ? "default"
                               : c == display._colorDiscount            ? "discount"
                               : c == display._colorInsufficient        ? "insufficient"
                               : c == display._colorInsufficientPremium ? "insufficient premium"
                                                                        : "other";
    return colour + " / " + display._priceText->FontMaterial();
}

TEST(PriceDisplayTest, ColourMaterialAndIconFollowCurrencyAffordabilityAndDiscount) {
    struct Case {
        Currency currency;
        bool gain;
        bool discounted;
        PaymentFailure failure;
        const char* look;
        const char* icon;
    };
    // A price that can't be paid outranks a discount. For Premium only the colour changes and the
    // material stays the default one. That special colour depends on the currency as well as the
    // failure: Amber with BalancePremium gets the ordinary insufficient look. A gain ignores the
    // failure altogether but still shows its discount.
    const Case cases[] = {
        {Currency::Default, false, false, PaymentFailure::None, "default / font_default", "coin_big"},
        {Currency::Default, false, true, PaymentFailure::None, "discount / font_discount", "coin_big"},
        {Currency::Default, false, false, PaymentFailure::Balance, "insufficient / font_insufficient",
         "coin_big"},
        {Currency::Default, false, true, PaymentFailure::Balance, "insufficient / font_insufficient",
         "coin_big"},
        {Currency::Premium, false, false, PaymentFailure::None, "default / font_default", "ammonit_big"},
        {Currency::Premium, false, false, PaymentFailure::BalancePremium,
         "insufficient premium / font_default", "ammonit_big"},
        {Currency::Premium, true, false, PaymentFailure::BalancePremium, "default / font_default",
         "ammonit_big"},
        {Currency::Premium, true, true, PaymentFailure::BalancePremium, "discount / font_discount",
         "ammonit_big"},
        {Currency::Amber, false, false, PaymentFailure::BalancePremium, "insufficient / font_insufficient",
         "amber"},
        {Currency::Friend_point, false, false, PaymentFailure::None, "default / font_default", "amber"},
        {Currency::Fuel, false, false, PaymentFailure::Balance, "insufficient / font_insufficient", "fuel"},
        {Currency::Event, false, false, PaymentFailure::None, "default / font_default", "event_coin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.currency) << " gain " << c.gain << " discount " << c.discounted
                     << " failure " << static_cast<int>(c.failure));
        // A fresh rig for each case, so the count of wallet questions starts at 0 and no colour is
        // left over from the case before.
        DisplayRig rig;
        // The piggy bank event comes first in the list on purpose: the display has to skip it and
        // take the icon of the deco event.
        rig.events.events = {{"piggy", server::EventKind::PiggyBankEvent},
                             {"deco", server::EventKind::DecoEvent}};
        rig.wallet.failure = c.failure;
        PriceDisplay& display = rig.MakePrice();
        display.VoPrice(server::VOPrice(1250, c.currency, c.gain, c.discounted));
        EXPECT_EQ(display._priceText->Text(), "1,250");
        EXPECT_EQ(Look(display), c.look);
        EXPECT_EQ(display._currencyIcon->Sprite(), c.icon);
        EXPECT_TRUE(display._currencyIcon->Owner().ActiveSelf());
        EXPECT_EQ(rig.wallet.asked, c.gain ? 0 : 1); // a gain is never checked against the wallet
    }
}

TEST(PriceDisplayTest, FreeTextZeroPricesEventsWithoutADecoEventAndPricesReceived) {
    DisplayRig rig;
    PriceDisplay& display = rig.MakePrice();
    display.UseFreeText = true;
    // With the flag set, a price of 0 is replaced by the localized word and the currency icon is
    // hidden, since there is no amount for it to stand beside.
    display.VoPrice(server::VOPrice(0, Currency::Default));
    EXPECT_EQ(display._priceText->Text(), "Free");
    EXPECT_FALSE(display._currencyIcon->Owner().ActiveSelf());

    display.UseFreeText = false;
    // Refresh paints the stored price again, so the changed flag takes effect without a new price.
    // The icon hidden a moment ago has to be switched on again.
    display.Refresh();
    EXPECT_EQ(display._priceText->Text(), "0");
    EXPECT_EQ(display._currencyIcon->Sprite(), "coin_big");
    EXPECT_TRUE(display._currencyIcon->Owner().ActiveSelf());

    // This rig has no active events, so there is no icon to choose. The sprite is cleared, so
    // coin_big doesn't linger, but the icon object stays active.
    display.VoPrice(server::VOPrice(5, Currency::Event));
    EXPECT_EQ(display._currencyIcon->Sprite(), "");
    EXPECT_TRUE(display._currencyIcon->Owner().ActiveSelf());

    display.DontChangeColor = true;
    // A colour that matches none of the display's four, so Look reports "other" as long as the
    // display keeps its hands off. Without the flag this failing wallet would give the
    // insufficient look.
    display._priceText->SetColor({0.5f, 0.5f, 0.5f, 1});
    rig.wallet.failure = PaymentFailure::Balance;
    display.VoPrice(server::VOPrice(5, Currency::Default));
    EXPECT_EQ(Look(display), "other / font_default");
}

TEST(PriceDisplayTest, AProductPriceShowsTheSkinAndColoursOnlyWhenTheWarehouseHoldsEnough) {
    DisplayRig rig;
    PriceDisplay& display = rig.MakePrice();
    // Marks the text so that an untouched colour can be recognised as "other".
    display._priceText->SetColor({0.5f, 0.5f, 0.5f, 1});
    rig.wallet.failure = PaymentFailure::MissingProducts;
    // The icon is set even though products are missing; only the colouring waits until there are
    // enough. The last argument marks the price as discounted, which shows once the wallet agrees.
    display.ProductPrice(server::VOProductPrice(kernel::MongoId("burger"), 3, 0, true));
    EXPECT_EQ(display._currencyIcon->Sprite(), "skin_burger");
    EXPECT_EQ(Look(display), "other / "); // left as it was
    ASSERT_NE(display.ProductPrice(), nullptr);
    // The display holds one kind of price at a time, so with a product price set there is no plain
    // price to return.
    EXPECT_EQ(display.VoPrice(), nullptr);

    rig.wallet.failure = PaymentFailure::None;
    display.Refresh();
    EXPECT_EQ(Look(display), "discount / font_discount");
}

TEST(PriceDisplayTest, WhileTheValidatorsAreNotReadyItKeepsItsLookAndRetriesWithOneWaitAtATime) {
    DisplayRig rig;
    PriceDisplay& display = rig.MakePrice();
    // Shown while the validators are ready, which gives the display a known look to keep during
    // the wait.
    display.VoPrice(server::VOPrice(10, Currency::Default));
    ASSERT_EQ(display._priceText->Text(), "10");

    rig.wallet.ready = false;
    // The new price is stored but not painted: text and icon still belong to the 10 coins. The two
    // refreshes after it find a wait already running and must not start more.
    display.VoPrice(server::VOPrice(20, Currency::Premium));
    display.Refresh();
    display.Refresh();
    EXPECT_TRUE(display.WaitingForValidators());
    EXPECT_EQ(display._priceText->Text(), "10");
    EXPECT_EQ(display._currencyIcon->Sprite(), "coin_big");

    int refreshesSeen = 0;
    for (int frame = 0; frame < 70; ++frame) { // 3.5 s
        rig.loop.Step(0.05f);
        refreshesSeen += display.WaitingForValidators() ? 0 : 1;
    }
    EXPECT_TRUE(display.WaitingForValidators()); // the retry found them not ready and waits again
    rig.wallet.ready = true;
    // Noted just before the retry that succeeds. If each of the three calls above had started its
    // own wait, the wallet would be asked more than once from here on.
    const int askedBefore = rig.wallet.asked;
    for (int frame = 0; frame < 70; ++frame) {
        rig.loop.Step(0.05f);
    }
    EXPECT_FALSE(display.WaitingForValidators());
    EXPECT_EQ(display._priceText->Text(), "20");
    EXPECT_EQ(display._currencyIcon->Sprite(), "ammonit_big");
    EXPECT_EQ(rig.wallet.asked, askedBefore + 1); // three refreshes while waiting, one retry
}

// --- buy count ---

struct ShopProduct : IBuyLimitProduct {
    explicit ShopProduct(park::BuyLimitInfo limits) : limits(limits) {}
    const kernel::MongoId& Id() const override { return id; }
    // Taken from the same limits that BuyLimits returns, so the two can't disagree within a case.
    std::uint32_t MinLevel() const override { return static_cast<std::uint32_t>(limits.MinLevel); }
    std::string Skin() const override { return "deco_tree"; }
    std::string LocalizedName() const override { return "Tree"; }
    std::uint32_t IncludeCategory() const override { return 64; }
    std::uint32_t ShopCategory() const override { return 0; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }
    park::BuyLimitInfo BuyLimits() const override { return limits; }

    kernel::MongoId id{"deco_tree"};
    park::BuyLimitInfo limits;
};

struct Stack : IBuyCountStack {
    kernel::MongoId id{"stack_1"};
    std::int32_t bought = 0;
    std::int32_t extended = 0;
    const kernel::MongoId& Id() const override { return id; }
    // The stack is empty although something may have been bought from it, so the display has to
    // count purchases and not what is left.
    std::int32_t Count() const override { return 0; }
    std::int32_t BuyCount() const override { return bought; }
    std::int32_t ExtendedBuyCount() const override { return extended; }
};

struct Warehouse : mirelon::testing::FakeProductManager {
    // Null stands for a product the player has no stack of; the display then counts 0 bought and 0
    // extended.
    Stack* stack = nullptr;
    // Besides answering, it checks how the display asks. The count must be ignored, because a
    // stack that has been used up still carries its BuyCount; leaving it out would show a used-up
    // limit as free again.
    server::IWarehouseProduct* GetWarehouseProductByTemplateId(const kernel::MongoId&,
                                                               const std::string* info, bool ignoreInfoMatch,
                                                               bool ignoreCount) override {
        EXPECT_EQ(info, nullptr);
        EXPECT_FALSE(ignoreInfoMatch);
        EXPECT_TRUE(ignoreCount);
        return stack;
    }
};

TEST(BuyCountDisplayTest, ShowsBoughtAndTheLimitThatBuyingEnforces) {
    struct Case {
        park::BuyLimitInfo limits;
        int level;
        int bought;
        int extended;
        bool hasStack;
        const char* text;
        int available;
    };
    // The first number is the minimum level, the second the limit at that level, the third the
    // levels per step and the last the cap.
    const park::BuyLimitInfo tree{{10, 2, 3, 1, 5}, true, false};
    // Extensions are added after the cap: in the first case 4 + 2 = 6 although the cap is 5. At
    // level 40 there are (40 - 10) / 3 = 10 steps, far more than the cap allows, so 5 remains. The
    // last two cases have 0 levels per step, so their limit has to be found without dividing by
    // it.
    const Case cases[] = {
        {tree, 16, 1, 2, true, "1/6", 5},  // bonus (16 - 10) / 3 = 2: limit 4, raised by 2
        {tree, 10, 0, 0, false, "0/2", 2}, // at the minimum level: the start
        {tree, 13, 3, 0, true, "3/3", 0},  // one step: limit 3, used up
        {tree, 40, 0, 0, false, "0/5", 5}, // capped
        // Below the minimum level the shop lowers the start by whole steps: (6 - 10) / 3 = -1.
        {tree, 6, 0, 0, false, "0/1", 1},
        {{{1, 0, 0, 0, 0}, true, false}, 20, 0, 0, false, "0/1", 1}, // start 0: at least 1, even with max 0
        {{{1, 3, 0, 0, 0}, true, false}, 20, 0, 0, false, "0/0", 0}, // start 3, max 0: nothing to buy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DisplayRig rig;
        Warehouse warehouse;
        Stack stack;
        stack.bought = c.bought;
        stack.extended = c.extended;
        warehouse.stack = c.hasStack ? &stack : nullptr;
        // Takes the place of the product manager that the rig registered, so the lookup reaches
        // this warehouse.
        rig.locator.Provide<server::IProductManager>(&warehouse);
        mirelon::testing::FakeUserManager users;
        // The level has to be set before the product is handed over, because the limit is worked
        // out from it at that point.
        users.User()->CurrentLevel(c.level);
        rig.locator.Provide<server::IUserManager>(&users);

        platform::SceneObject& object = rig.graph.CreateObject("BuyCount");
        auto& display = object.AddComponent<BuyCountDisplay>();
        display._countText = &rig.graph.CreateObject("Text", &object).AddComponent<platform::TextLabel>();
        display._insufficientColor = {1, 0, 0, 1};
        const ShopProduct product(c.limits);
        display.Product(&product);
        EXPECT_EQ(display._countText->Text(), c.text);
        EXPECT_EQ(display.AvailableBuyCount, c.available);
        // The default colour is the display's own and isn't set by the test; the insufficient one
        // appears as soon as nothing more can be bought, as with "3/3" and "0/0".
        EXPECT_EQ(display._countText->GetColor(),
                  c.available > 0 ? display._defaultColor : display._insufficientColor);
        // Ties the number on screen to the shared limit function. First case: 4 + 2 - 1 = 5, the
        // same as AvailableBuyCount.
        EXPECT_EQ(world::BuyLimit(c.limits, c.level) + c.extended - c.bought, c.available);
    }
}

TEST(BuyCountDisplayTest, WithoutTheProductServiceTheDisplayHides) {
    DisplayRig rig;
    // Registers a null service in place of the rig's. The display also has no text label here, so
    // it has to hide instead of going on to write a count.
    rig.locator.Provide<server::IProductManager>(nullptr);
    platform::SceneObject& object = rig.graph.CreateObject("BuyCount");
    auto& display = object.AddComponent<BuyCountDisplay>();
    const ShopProduct product({{1, 2, 0, 0, 5}, true, false});
    display.Product(&product);
    EXPECT_FALSE(object.ActiveSelf());
}

TEST(SmallDisplaysTest, InventoryCountTimeLeftAndEnclosureType) {
    DisplayRig rig;
    platform::SceneObject& countObject = rig.graph.CreateObject("Count");
    auto& count = countObject.AddComponent<InventoryCountDisplay>();
    count._countText = &rig.graph.CreateObject("Text", &countObject).AddComponent<platform::TextLabel>();
    count.Count(3);
    EXPECT_EQ(count._countText->Text(), "3x");
    EXPECT_TRUE(countObject.ActiveSelf());
    // Zero and negative counts are treated alike: the text is cleared and the whole object is
    // hidden, so no "0x" or "-2x" appears.
    for (const int hidden : {0, -2}) {
        count.Count(hidden);
        EXPECT_EQ(count._countText->Text(), "");
        EXPECT_FALSE(countObject.ActiveSelf());
    }

    const kernel::UtcTime now = kernel::DateUtils::FromMongoDate(1.7e12);
    // The clock returns the same instant on each call, so the remaining time is exactly 185
    // seconds however long the test takes.
    kernel::DateUtils clock([now] { return now; }, [] { return kernel::TimeSpan{0}; });
    rig.locator.Provide<kernel::DateUtils>(&clock);
    platform::SceneObject& timeObject = rig.graph.CreateObject("Time");
    auto& time = timeObject.AddComponent<TimeDisplay>();
    time._timeText = &rig.graph.CreateObject("Text", &timeObject).AddComponent<platform::TextLabel>();
    using Visibility = kernel::DateUtils::TimeUnitVisibility;
    time.Time(kernel::EpochTime(now + std::chrono::seconds(185)));
    // The expected text comes from the same formatter the display uses. What is checked is
    // therefore the number of seconds and the options passed, not the wording.
    EXPECT_EQ(time._timeText->Text(),
              kernel::DateUtils::TimeSpanString(185, Visibility::Auto, Visibility::Auto, Visibility::Auto,
                                                Visibility::Auto, -10));
    time.Time(kernel::EpochTime(now - std::chrono::seconds(30))); // past: never negative
    EXPECT_EQ(time._timeText->Text(),
              kernel::DateUtils::TimeSpanString(0, Visibility::Auto, Visibility::Auto, Visibility::Auto,
                                                Visibility::Auto, -10));

    platform::SceneObject& typeObject = rig.graph.CreateObject("Type");
    auto& type = typeObject.AddComponent<EnclosureTypeDisplay>();
    // The image sits on the very object that is shown or hidden, unlike the text labels above,
    // which are children.
    type._typeImage = &typeObject.AddComponent<platform::Image>();
    struct Case {
        std::uint32_t category;
        std::uint32_t sub;
        const char* sprite; // null: hidden
    };
    // Each named icon belongs to a single bit of the sub category. A mix such as 5 = 1 + 4, or no
    // bit at all, gives the icon for all types. Category 4 hides the display even with sub
    // category 1, which would otherwise mean grass, so the category is decided first.
    const Case cases[] = {
        {1, 1, "icon_enclosure_grass"},     {2, 2, "icon_enclosure_forest_steppe"},
        {3, 4, "icon_enclosure_sand"},      {1, 8, "icon_enclosure_fire"},
        {1, 16, "icon_enclosure_tropical"}, {1, 32768, "icon_enclosure_forest"},
        {1, 131072, "icon_enclosure_ice"},  {1, 5, "icon_enclosure_all"},
        {1, 0, "icon_enclosure_all"},       {4, 1, nullptr},
    };
    for (const Case& c : cases) {
        const mirelon::testing::FakeProduct product("p", 1, 0, c.category, c.sub);
        type.ShopInfo(&product);
        EXPECT_EQ(typeObject.ActiveSelf(), c.sprite != nullptr) << c.sub;
        // The sprite is compared only for visible cases; while the display is hidden its image may
        // keep an earlier one.
        if (c.sprite != nullptr) {
            EXPECT_EQ(type._typeImage->Sprite(), c.sprite);
        }
    }
    type.ShopInfo(nullptr);
    EXPECT_FALSE(typeObject.ActiveSelf());
}

} // namespace
} // namespace mirelon::ui
