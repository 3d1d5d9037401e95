/*
 * Checks the functions that decide what a shop, warehouse or detail card shows and whether its buy
 * button works: lock rows, purchase limits, prices, template slots, drop events and buy counts.
 * Products are built as JSON and read back into VOProduct, while templates and stacks are filled
 * field by field. Each test then calls the functions directly and compares the returned values,
 * often row by row from a local table. The tests share no state, so their order does not matter;
 * the event manager is a fake handed in through a locator.
 */
#include "features/products/ProductCards.h"

#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "server/seams/IEventManager.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// Builds a level 5 decoration priced at 100, then lets the caller override parts of it. Parsing
// the dumped text means a test sees the fields as the JSON reader fills them, including what the
// reader makes of absent keys.
VOProduct Product(json extra = json::object()) {
    json product = {{"_id", "p1"},
                    {"Categories", {"construction"}},
                    {"min_level", 5},
                    {"construction_info", {{"construction_type", "Decoration"}, {"object_id", "deco_p1"}}},
                    {"shop_info",
                     {{"shop_categories", {"decoration"}},
                      {"price", {{"price", 100}, {"Currency", "Default"}}},
                      {"min_level", 5}}}};
    // update replaces top-level keys whole and does not merge nested objects. Passing a shop_info
    // with categories alone therefore also drops the price and the min_level of 5, so an override
    // has to repeat every nested field its test depends on.
    product.update(extra);
    return platform::json::ReadText<VOProduct>(product.dump());
}

// The lock table, first row that holds; a guild product compares the guild-member level.
TEST(ProductCardsTest, TheLockTableTakesTheFirstRowThatHolds) {
    // The rows stand against a product level of 5. Level is tested before the locked flag: {4,
    // true, 0} is LevelLockedNotOwned, whereas the same product at level 5 is LockedNotOwned.
    // Owning a copy picks the owned variant of either lock, and an unlocked product at its level
    // is Open with 0 owned as well as with 3.
    struct Case {
        std::int32_t level;
        bool locked;
        std::int32_t owned;
        CardLock expected;
    } cases[] = {
        {4, false, 0, CardLock::LevelLockedNotOwned},
        {4, true, 0, CardLock::LevelLockedNotOwned},
        {4, false, 1, CardLock::LevelLockedOwned},
        {4, true, 2, CardLock::LevelLockedOwned},
        {5, true, 1, CardLock::LockedOwned},
        {5, true, 0, CardLock::LockedNotOwned},
        {5, false, 0, CardLock::Open},
        {9, false, 3, CardLock::Open},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardLockOf(c.level, 5, c.locked, c.owned), c.expected)
            << "level " << c.level << " locked " << c.locked << " owned " << c.owned;
    }
    const CardLockLook levelLocked = LookOf(CardLock::LevelLockedNotOwned);
    EXPECT_TRUE(levelLocked.Grey);
    EXPECT_TRUE(levelLocked.LevelBadge);
    // LevelText is an optional with three outcomes: true, false, or no value, which means the text
    // is not touched. Comparing with true fails for an empty optional as well as for false, so the
    // check also proves that a value was set.
    EXPECT_EQ(levelLocked.LevelText, true);
    EXPECT_FALSE(levelLocked.BuyCounter);
    const CardLockLook ownedBelowLevel = LookOf(CardLock::LevelLockedOwned);
    EXPECT_FALSE(ownedBelowLevel.Grey) << "an owned product shows its normal picture";
    EXPECT_FALSE(ownedBelowLevel.LevelBadge);
    EXPECT_FALSE(ownedBelowLevel.PriceArea) << "and no price";
    EXPECT_FALSE(ownedBelowLevel.OwnedCounter.has_value());
    const CardLockLook taskLocked = LookOf(CardLock::LockedNotOwned);
    EXPECT_EQ(taskLocked.TaskLock, true);
    EXPECT_EQ(taskLocked.LevelText, false);
    const CardLockLook open = LookOf(CardLock::Open);
    EXPECT_TRUE(open.BuyCounter);
    EXPECT_FALSE(open.LevelText.has_value()) << "the open row leaves the level text alone";

    // The product is in both categories, so guild has to be enough to switch the level being
    // compared even though decoration is listed too.
    const VOProduct guild = Product({{"shop_info", {{"shop_categories", {"guild", "decoration"}}}}});
    const VOProduct plain = Product();
    EXPECT_EQ(CardLevel(20, 3, guild), 3) << "a guild member compares the member level";
    EXPECT_EQ(CardLevel(20, std::nullopt, guild), 20) << "outside a guild the player level";
    EXPECT_EQ(CardLevel(20, 3, plain), 20);
}

TEST(ProductCardsTest, TheExtensionIsOfferedOnlyOnceTheRaisedLimitIsBoughtUp) {
    // Overrides shop_info only, so the construction_info from Product stays and the result is
    // still a decoration. The level requirement is repeated because the override replaces the
    // whole object.
    const auto limits = [](int start, int increase, int amount, int max) {
        return json{{"shop_info",
                     {{"shop_categories", {"decoration"}},
                      {"buy_limit_start", start},
                      {"buy_limit_increase", increase},
                      {"buy_limit_increase_amount", amount},
                      {"buy_limit_max", max},
                      {"min_level", 5}}}};
    };
    // bought has to reach the limit plus the extensions already held. With a start of 2 and an
    // increase of 0 the limit is 2; 5 extensions raise it to 7, so 6 bought is refused and 7
    // accepted. A player of level 4 fails against the product's 5 even with 9 bought, and the
    // building with 9 bought against a start of 1 is refused for its type.
    struct Case {
        const char* name;
        json product;
        std::int32_t level;
        std::int32_t extended;
        std::int32_t bought;
        bool expected;
    } cases[] = {
        // an increase of 0 adds nothing for levels: the limit stays at the start
        {"increase 0, bought the start", limits(2, 0, 5, 10), 40, 0, 2, true},
        {"increase 0, below the start", limits(2, 0, 5, 10), 40, 0, 1, false},
        // start + step below 1: the limit is 1, even with a max of 0
        {"start below 1", limits(-3, 1, 1, 0), 6, 0, 1, true},
        {"start below 1, nothing bought", limits(-3, 1, 1, 0), 6, 0, 0, false},
        {"extensions raise the bar", limits(2, 0, 5, 10), 40, 5, 6, false},
        {"extensions bought up", limits(2, 0, 5, 10), 40, 5, 7, true},
        {"below the product's level", limits(2, 0, 5, 10), 4, 0, 9, false},
        {"not a decoration",
         {{"construction_info", {{"construction_type", "Building"}, {"object_id", "b"}}},
          {"shop_info", {{"shop_categories", {"building"}}, {"buy_limit_start", 1}}}},
         40,
         0,
         9,
         false},
    };
    for (const Case& c : cases) {
        ExtensionQuery query;
        query.Level = c.level;
        // The bought count goes into both the stack and BuyCount, so the two sources agree and the
        // expected result does not depend on which one is read.
        query.Stack = park::WarehouseCounts{0, c.bought, c.extended};
        query.BuyCount = c.bought;
        EXPECT_EQ(CardCheckExtendability(Product(c.product), query), c.expected) << c.name;
    }

    // Amount 5 and factor 10: each extension adds 5 extensions, so the price rises by 50.
    ExtensionQuery query;
    // The fractions show that both numbers are cut to whole ones before use: 20 + 5 * 10 = 70,
    // while 20.9 + 5 * 10.7 would give 74. Rounding instead of cutting would already fail the
    // first check with 21.
    query.BasePrice = 20.9f;
    query.IncreaseFactor = 10.7f;
    // The stack must hold a value before ExtendedBuyCount is raised through it below. Default
    // counts mean no extensions yet, so the first price is the base price alone.
    query.Stack = park::WarehouseCounts{};
    EXPECT_EQ(CardExtendPrice(query).Price(), 20u);
    EXPECT_EQ(CardExtendPrice(query).Currency(), server::Currency::Premium);
    query.Stack->ExtendedBuyCount += 5;
    EXPECT_EQ(CardExtendPrice(query).Price(), 70u);
    query.Stack->ExtendedBuyCount += 5;
    EXPECT_EQ(CardExtendPrice(query).Price(), 120u);
}

TEST(ProductCardsTest, PricesShowTheDiscountAndTheOldPriceOnlyWhenTheyDiffer) {
    VOProduct product = Product();
    EXPECT_EQ(CardPrice(product).Price(), 100u);
    EXPECT_FALSE(CardOldPrice(product));
    // The discount is set on the parsed product, so one object is checked before and after: 60
    // becomes the price and the regular 100 moves to the old price.
    product.Shop()->DiscountPrice(server::VOPrice(60, server::Currency::Default, false, true));
    EXPECT_EQ(CardPrice(product).Price(), 60u);
    EXPECT_EQ(CardOldPrice(product), 100u);
    product.Shop()->DiscountPrice(server::VOPrice(100, server::Currency::Default, false, true));
    EXPECT_FALSE(CardOldPrice(product)) << "a discount of the same amount shows no old price";
    const VOProduct noShop = platform::json::ReadText<VOProduct>(R"({"_id": "x"})");
    // A product with no shop_info gets a fallback of 1 in the default currency, so callers have no
    // missing price to handle.
    EXPECT_EQ(CardPrice(noShop).Price(), 1u);
    EXPECT_EQ(CardPrice(noShop).Currency(), server::Currency::Default);
}

TEST(ProductCardsTest, WarehouseCardsShowClockLevelAndIce) {
    const VOProduct animal =
        Product({{"construction_info", {{"construction_type", "Animal"}, {"object_id", "trex"}}}});
    park::VOAnimalTemplate animalTemplate;
    // Passing std::nullopt gives a stack with no per-item data, which the checks without data
    // further down need; otherwise the info is moved into the stack.
    const auto stackOf = [](std::optional<park::WarehouseProductInfo> info) {
        VOWarehouseProduct stack;
        stack.ProductInfo = std::move(info);
        return stack;
    };
    park::WarehouseProductInfo stored;
    stored.Level(0);
    // Kept as a named variable because it is read again after the call: the look reports level 1,
    // and the record itself must then report 1 too. Passing a temporary would hide that second
    // effect.
    VOWarehouseProduct levelZero = stackOf(stored);
    WarehouseCardLook look = WarehouseCardLookOf(animal, levelZero, &animalTemplate);
    EXPECT_FALSE(look.Clock);
    EXPECT_EQ(look.Icon, WarehouseCardLook::LevelIcon::Level);
    EXPECT_EQ(look.Level, 1) << "a stored level 0 shows as 1";
    EXPECT_EQ(levelZero.ProductInfo->Level(), 1) << "and is stored as 1";

    // Ice and the baby mark show together, but the clock goes. The adult below is frozen too and
    // keeps its clock, so it is Baby in combination with Frozen that removes it.
    park::WarehouseProductInfo frozenBaby;
    frozenBaby.Frozen = true;
    frozenBaby.Baby = true;
    VOWarehouseProduct baby = stackOf(frozenBaby);
    look = WarehouseCardLookOf(animal, baby, &animalTemplate);
    EXPECT_TRUE(look.Ice);
    EXPECT_FALSE(look.Clock) << "a frozen baby shows no clock";
    EXPECT_TRUE(look.Baby);

    park::WarehouseProductInfo frozenAdult;
    frozenAdult.Frozen = true;
    frozenAdult.Shiny = true;
    VOWarehouseProduct adult = stackOf(frozenAdult);
    // The reverse of the level 0 animal: there the clock is off and the level icon shows, here the
    // clock is on and the icon is None.
    look = WarehouseCardLookOf(animal, adult, &animalTemplate);
    EXPECT_TRUE(look.Ice);
    EXPECT_TRUE(look.Clock) << "a frozen adult, not completed, shows the clock";
    EXPECT_EQ(look.Icon, WarehouseCardLook::LevelIcon::None) << "no level icon beside the clock";

    VOWarehouseProduct plain = stackOf(std::nullopt);
    EXPECT_FALSE(WarehouseCardLookOf(animal, plain, &animalTemplate).Clock) << "an animal without data";
    // The buildings use the same stack without data as the animal above, so for them missing data
    // alone does not remove the clock; the BuildingType decides. Product() is a decoration by its
    // own JSON, which shows that the template passed in selects the building rules.
    park::VOBuildingTemplate bin;
    bin.BuildingType = park::BuildingType::WASTEBIN();
    EXPECT_FALSE(WarehouseCardLookOf(Product(), plain, &bin).Clock) << "a waste bin never shows one";
    park::VOBuildingTemplate store;
    store.BuildingType = park::BuildingType::STORE();
    EXPECT_TRUE(WarehouseCardLookOf(Product(), plain, &store).Clock);

    // This product has an id but no construction data, and no template goes with it. It must give
    // the Hidden kind instead of reading through the null template.
    const VOProduct part = platform::json::ReadText<VOProduct>(R"({"_id": "part"})");
    EXPECT_EQ(WarehouseCardLookOf(part, plain, nullptr).CardKind, WarehouseCardLook::Kind::Hidden);
}

TEST(ProductCardsTest, DetailSlotsFollowTheTemplatesKind) {
    // The fakes mark where a text came from: a looked-up key appears in angle brackets and a
    // duration ends in s. An expected 60s therefore proves that Duration was used, and a bare 7
    // that the number was written as it is.
    DetailTexts texts;
    texts.Loca = [](const std::string& key) { return "<" + key + ">"; };
    texts.Duration = [](std::int64_t seconds) { return std::to_string(seconds) + "s"; };
    park::VOAnimalTemplate animal;
    animal.Popularity = 7;
    animal.NeededSpace = 3;
    animal.BreedingChance = 25;
    park::VOEnclosureTemplate enclosure;
    enclosure.ConstructionTimeSeconds = 60;
    enclosure.Space = 12;
    enclosure.DecoSpace = 4;
    park::VOEnclosureDecorationTemplate enclosureDeco;
    enclosureDeco.popularity = 2;
    enclosureDeco.needed_space = 1;
    // The type string is used twice: sand gives the icon icon_enclosure_sand and the text key
    // enclosure_sand_name, which the Loca fake then returns in brackets.
    enclosureDeco.allowed_enclosure_type = "sand";
    park::VOBuildingTemplate bareBuilding;
    park::VODecorationTemplate dryDeco;
    dryDeco.popularity = 5;
    // Copied from dryDeco, so the two decorations differ in their water fields alone and the extra
    // slots can come from nothing else.
    park::VODecorationTemplate wetDeco = dryDeco;
    wetDeco.water_duration = 30;
    wetDeco.water_xp = 4;
    park::VOEmployeeTeamTemplate team;

    // An empty DetailSlots expects all three slots hidden. That holds for the bare building, for
    // the employee team and for a null template, so a null pointer is a valid input here and not
    // an error.
    struct Case {
        const char* name;
        const park::VOParkObjectTemplate* objectTemplate;
        DetailSlots expected;
    } cases[] = {
        {"animal",
         &animal,
         {{true, "visitor_big", "7"}, {true, "extend_park", "3"}, {true, "icon_breeding", "25%"}}},
        {"enclosure",
         &enclosure,
         {{true, "clock", "60s"}, {true, "extend_park", "12"}, {true, "deco_big", "4"}}},
        {"enclosure decoration",
         &enclosureDeco,
         {{true, "visitor_big", "2"},
          {true, "extend_park", "1"},
          {true, "icon_enclosure_sand", "<enclosure_sand_name>"}}},
        {"building without time or store", &bareBuilding, {}},
        {"decoration without water", &dryDeco, {{true, "visitor_big", "5"}, {}, {}}},
        {"decoration with water",
         &wetDeco,
         {{true, "visitor_big", "5"}, {true, "water_big", "30s"}, {true, "xp_big", "4"}}},
        {"employee team", &team, {}},
        {"none", nullptr, {}},
    };
    // Icon and text count only when a slot is shown. A hidden slot that still carries an icon
    // equals the empty slot in the table.
    const auto same = [](const DetailSlot& a, const DetailSlot& b) {
        return a.Shown == b.Shown && (!a.Shown || (a.Icon == b.Icon && a.Text == b.Text));
    };
    for (const Case& c : cases) {
        const DetailSlots slots = DetailSlotsOf(c.objectTemplate, texts, std::nullopt);
        EXPECT_TRUE(same(slots.TopRight, c.expected.TopRight))
            << c.name << " top right: " << slots.TopRight.Text;
        EXPECT_TRUE(same(slots.BottomLeft, c.expected.BottomLeft))
            << c.name << " bottom left: " << slots.BottomLeft.Text;
        EXPECT_TRUE(same(slots.BottomRight, c.expected.BottomRight))
            << c.name << " bottom right: " << slots.BottomRight.Text;
    }

    // Starts from the decoration without water, whose bottom left slot is hidden, so whatever
    // appears there comes from the event. An amount of 3 and 90 seconds become 3 / 90s through the
    // Duration fake.
    park::VODecorationTemplate eventDeco = dryDeco;
    eventDeco.EventInfo =
        park::VOEventDecorationInfo{{{"event_id", "e1"}, {"drop_amount", 3}, {"drop_duration", 90}}};
    const DetailSlots running = DetailSlotsOf(&eventDeco, texts, DetailEvent{"event_icon"});
    EXPECT_TRUE(running.BottomLeft.Shown);
    EXPECT_EQ(running.BottomLeft.Text, "3 / 90s");
    EXPECT_EQ(running.BottomLeft.Icon, "event_icon");
    EXPECT_FALSE(DetailSlotsOf(&eventDeco, texts, std::nullopt).BottomLeft.Shown)
        << "its event is not running";
}

// Fake events service. ActiveEvents returns a copy of the public vector, so a test switches events
// by assigning to active between calls. EventIcon builds the icon from the id, which lets a check
// see which event was chosen.
class RunningEvents : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return active; }
    std::string EventIcon(const std::string& eventId) const override { return "icon_" + eventId; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::vector<server::ActiveEvent> active;
};

// The detail panel's drop slot follows the decoration's own event: shown with that event's icon
// while it runs, hidden while only others run, for other decorations and without the events.
TEST(ProductDetailDropEvent, OnlyTheDecorationsOwnRunningEventShowsItsDrops) {
    park::VODecorationTemplate eventDeco;
    eventDeco.EventInfo = park::VOEventDecorationInfo{{{"event_id", "e1"}, {"drop_amount", 3}}};
    park::VODecorationTemplate plainDeco;
    park::VODecorationTemplate badDeco;
    // The id is a number instead of a string. DropEventOf must answer with no event for it and
    // must not throw on the wrong type; it is asked while events are running, so an empty event
    // list cannot be the reason.
    badDeco.EventInfo = park::VOEventDecorationInfo{{{"event_id", 7}}};
    testing::FakeServiceLocator locator;
    EXPECT_FALSE(DropEventOf(&eventDeco, &locator).has_value()) << "no events service";

    RunningEvents events;
    // The locator is given the address of events, so later changes to events.active are seen
    // without providing it again, and events must stay alive while DropEventOf is called.
    locator.Provide<server::IEventManager>(&events);
    events.active = {{"e2", server::EventKind::DecoEvent}};
    EXPECT_FALSE(DropEventOf(&eventDeco, &locator).has_value()) << "another event runs";
    // The matching event comes second, so looking at the first running event alone would fail.
    events.active = {{"e2", server::EventKind::DecoEvent}, {"e1", server::EventKind::DecoEvent}};
    const std::optional<DetailEvent> running = DropEventOf(&eventDeco, &locator);
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->Icon, "icon_e1");
    EXPECT_FALSE(DropEventOf(&plainDeco, &locator).has_value()) << "no event data";
    EXPECT_FALSE(DropEventOf(&badDeco, &locator).has_value()) << "an event id that is no text";
}

// Where the detail panel takes its statistics and shop data from, by the product's kind; the DNA
// part's own catalogue record is never the one priced.
TEST(ProductDetailSource, EachKindOfProductFindsItsTemplateOrKeepsThePanel) {
    park::VODecorationTemplate deco;
    park::VOAnimalTemplate rex;
    park::VOEmployeeTeamTemplate keepers;
    keepers.Id = "team_keepers";
    park::VOEmployeeTeamTemplate gardeners;
    gardeners.Id = "team_gardeners";
    // The wanted team sits second, so taking the first entry would fail. The table below stores
    // the address of teams[1], which stays valid only as long as this vector does not change.
    const std::vector<park::VOEmployeeTeamTemplate> teams{gardeners, keepers};
    const VOProduct placed = Product();
    const VOProduct rexProduct = Product({{"_id", "trex"}});
    // Products of no object: no construction data.
    const auto bare = [](json fields) {
        // These products are not made with Product, because an override there can replace
        // construction_info but not remove it, and they must have none.
        fields["Categories"] = {"special"};
        return platform::json::ReadText<VOProduct>(fields.dump());
    };
    const auto part = [&](const char* result, const char* type) {
        return bare({{"_id", "dna"},
                     {"convertible_info", {{"result", result}, {"required_amount", 10}, {"type", type}}}});
    };
    const VOProduct rexPart = part("trex", "product");
    const VOProduct unknownPart = part("nothing", "product");
    // Has the same result as rexPart but another type, so the type alone keeps it from being
    // resolved to the rex.
    const VOProduct boosterPart = part("trex", "booster");
    const auto staff = [&](json info) {
        return bare({{"_id", "voucher"}, {"employee_info", std::move(info)}});
    };
    const VOProduct keeperVoucher = staff({{"employee_team_id", "team_keepers"}, {"hire_duration", 7}});
    const VOProduct strangerVoucher = staff({{"employee_team_id", "team_nobody"}});
    const VOProduct plain = bare({{"_id", "plain"}});

    // Knows the placed product by its address and the rex by its id. A DNA part has the id dna and
    // gets nullptr here, so it can reach the rex template only after productOf has turned its
    // result into rexProduct.
    const auto templateOf = [&](const VOProduct& p) -> const park::VOParkObjectTemplate* {
        if (&p == &placed) {
            return &deco;
        }
        return p.Id().ToString() == "trex" ? &rex : nullptr;
    };
    const auto productOf = [&](const std::string& id) { return id == "trex" ? &rexProduct : nullptr; };

    struct Case {
        const char* name;
        // This has to be a reference: templateOf and the expected pointers compare addresses, and
        // a copy held in the table would no longer be recognised as placed.
        const VOProduct& product;
        bool detail;
        const std::vector<park::VOEmployeeTeamTemplate>* teams;
        const park::VOParkObjectTemplate* expectedTemplate;
        const VOProduct* expectedShop;
        // True in a single row: a product without object, convertible or employee data while the
        // detail view is on. A voucher whose team is missing, or whose teams have not arrived,
        // also yields no template but does not keep the panel.
        bool keep;
    };
    const Case cases[] = {
        {"an object product", placed, true, &teams, &deco, &placed, false},
        {"a DNA part shows its result", rexPart, true, &teams, &rex, &rexProduct, false},
        {"a part of an unknown result", unknownPart, true, &teams, nullptr, &unknownPart, false},
        {"a booster part shows its DNA mark", boosterPart, true, &teams, nullptr, &boosterPart, false},
        {"a voucher finds its team's template", keeperVoucher, true, &teams, &teams[1], &keeperVoucher,
         false},
        {"a team the answer lacks", strangerVoucher, true, &teams, nullptr, &strangerVoucher, false},
        {"before the teams arrived", keeperVoucher, true, nullptr, nullptr, &keeperVoucher, false},
        {"nothing to show, detail view on", plain, true, &teams, nullptr, &plain, true},
        {"nothing to show, detail view off", plain, false, &teams, nullptr, &plain, false},
    };
    for (const Case& c : cases) {
        const DetailSource source = DetailSourceOf(c.product, c.detail, templateOf, productOf, c.teams);
        EXPECT_EQ(source.Template, c.expectedTemplate) << c.name;
        EXPECT_EQ(source.ShopProduct, c.expectedShop) << c.name;
        EXPECT_EQ(source.Keep, c.keep) << c.name;
    }
}

// A baseline in which the level (10 against 5) never gets in the way and there is no discount. At
// 100 a piece the default balance pays for ten, so the small counts used below are limited by
// available unless a test lowers the balance.
BuyCountInputs Inputs(std::int64_t available, std::int64_t balance = 1000) {
    BuyCountInputs inputs;
    inputs.Unit = server::VOPrice(100, server::Currency::Default);
    inputs.UndiscountedUnit = 100;
    inputs.Level = 10;
    inputs.MinLevel = 5;
    inputs.Balance = balance;
    inputs.Available = available;
    return inputs;
}

TEST(ProductCardsTest, TheBuyCountStaysWithinThePurchasesLeft) {
    const BuyCountInputs three = Inputs(3);
    // One out of three: plus is on because a second still fits, and minus is off because the count
    // does not go below 1.
    BuyCountState state = RecalculateBuyCount(three, 1);
    EXPECT_EQ(state.Count, 1);
    EXPECT_TRUE(state.Plus);
    EXPECT_FALSE(state.Minus);
    EXPECT_EQ(state.Total->Price(), 100u);
    state = RecalculateBuyCount(three, 3);
    EXPECT_FALSE(state.Plus) << "plus stops at 3";
    EXPECT_TRUE(state.Minus);
    state = RecalculateBuyCount(three, 7);
    EXPECT_EQ(state.Count, 3) << "a typed 7 falls to 3";
    EXPECT_EQ(state.Total->Price(), 300u);

    // Refused are a sign, a letter, empty input, a leading blank, a fraction and a number too
    // large for 32 bits. The result is then empty rather than 0, because 0 is itself a valid
    // parse, as the check after the loop shows.
    for (const char* ignored : {"-2", "x", "", " 4", "3.5", "99999999999"}) {
        EXPECT_FALSE(ParseBuyCount(ignored).has_value()) << ignored;
    }
    EXPECT_EQ(ParseBuyCount("7"), 7);
    EXPECT_EQ(ParseBuyCount("0"), 0);

    state = RecalculateBuyCount(Inputs(0), 1);
    EXPECT_EQ(state.Count, 1) << "a count of 1 is never lowered";
    EXPECT_FALSE(state.Plus);
    EXPECT_FALSE(state.Minus);
    state = RecalculateBuyCount(Inputs(0), 4);
    EXPECT_EQ(state.Count, 1) << "with none left the count falls to 1, not 0";

    // Only the unit price changes; UndiscountedUnit stays 100. Two pieces cost 2 * 60 = 120 and
    // the old total is 2 * 100 = 200. With a unit of 100 both totals are 200, so the old one is
    // left out although the price is still marked as discounted.
    BuyCountInputs discounted = three;
    discounted.Unit = server::VOPrice(60, server::Currency::Default, false, true);
    state = RecalculateBuyCount(discounted, 2);
    EXPECT_EQ(state.Total->Price(), 120u);
    EXPECT_TRUE(state.Total->Discounted());
    EXPECT_EQ(state.OldTotal, 200u) << "the undiscounted total, struck";
    discounted.Unit = server::VOPrice(100, server::Currency::Default, false, true);
    EXPECT_FALSE(RecalculateBuyCount(discounted, 2).OldTotal);
}

TEST(ProductCardsTest, TheBuyButtonNeedsLevelAndBalanceAndTotalsNeverWrap) {
    // Three pieces cost 300 against a balance of 250. The key carries the currency name with a
    // capital letter, unlike the lower-case names CurrencyKeyName returns, so the two spellings
    // cannot be swapped.
    BuyCountState state = RecalculateBuyCount(Inputs(3, 250), 3);
    EXPECT_FALSE(state.BuyButton);
    EXPECT_EQ(state.InsufficientKey, "btn_notEnough_Default");
    BuyCountInputs lowLevel = Inputs(3);
    // The balance of 1000 covers the single piece, so the level of 4 below 5 is the one reason
    // left and the key must name it.
    lowLevel.Level = 4;
    EXPECT_EQ(RecalculateBuyCount(lowLevel, 1).InsufficientKey, "popup_level_to_low_title");
    // A balance equal to the total is enough: 300 for 3 * 100.
    EXPECT_TRUE(RecalculateBuyCount(Inputs(3, 300), 3).BuyButton);

    EXPECT_EQ(TotalPrice(4'000'000'000u, 1), 4'000'000'000u);
    // Twice 4'000'000'000 is 8'000'000'000, beyond the 4'294'967'295 that an unsigned 32-bit
    // number can hold.
    EXPECT_FALSE(TotalPrice(4'000'000'000u, 2)) << "a total beyond a price is refused, not wrapped";
    // Ten are available and a balance of 2^40 is far above the 6'000'000'000 needed, so nothing
    // but the overflow can turn the button off. A total wrapped at 32 bits would be 1'705'032'704,
    // which this balance would pay.
    BuyCountInputs huge = Inputs(10, std::int64_t{1} << 40);
    huge.Unit = server::VOPrice(3'000'000'000u, server::Currency::Default);
    state = RecalculateBuyCount(huge, 2);
    EXPECT_FALSE(state.Total);
    EXPECT_FALSE(state.BuyButton) << "an unpriceable total cannot be bought";
}

TEST(ProductCardsTest, AShortBalanceLeadsToTheStoreOrTheBank) {
    const server::VOPrice premium(50, server::Currency::Premium);
    const server::VOPrice coins(500, server::Currency::Default);
    // The route follows from the currency of the price that cannot be paid. For coins, CanTrade
    // then looks at the premium balance to tell the two popups apart.
    EXPECT_EQ(ShortRouteOf(premium), ShortRoute::PaymentWindow)
        << "premium opens the payment window directly";
    EXPECT_EQ(ShortRouteOf(coins), ShortRoute::InsufficientPopup);
    EXPECT_FALSE(CanTrade(coins, 0)) << "no premium to trade: the popup names premium and leads to the store";
    EXPECT_TRUE(CanTrade(coins, 3)) << "some premium: the popup names the coins and opens the bank";
    EXPECT_EQ(CurrencyKeyName(server::Currency::Default), "default");
    EXPECT_EQ(CurrencyKeyName(server::Currency::Friend_point), "friend_point");
}

// A badge only for a native park some park template has, in the animal's order.
TEST(ProductCardsTest, NativeParkBadgesNeedAParkTemplate) {
    using P = park::ParkType;
    // Stored as jurassic, main, the reverse of the order asked for below. The result follows the
    // animal's own list, so triassic drops out for lack of a template and main still comes before
    // jurassic.
    std::vector<park::VOParkTemplate> templates(2);
    templates[0].Type(P::jurassic);
    templates[1].Type(P::main);
    EXPECT_EQ(NativeParkBadges({P::triassic, P::main, P::jurassic}, &templates),
              (std::vector<P>{P::main, P::jurassic}));
    EXPECT_TRUE(NativeParkBadges({P::main}, nullptr).empty()) << "no park templates known";
}

} // namespace
} // namespace mirelon::features
