/*
 * Checks special offers from their records up to the popup and the HUD button. A
 * SpecialOffersManager receives templates and offers, announces each change of its list on the bus
 * and queues commands, which Sent() flushes and Answer() replies to. Both views work over the
 * fixture's manager, so list, clock and wallet are shared by all of them. Much depends on order:
 * popups wait for AllCoresInitialized(), offers need a matching template to be shown or sold, and
 * a reply needs a flushed batch.
 */
#include "boosters/offers/SpecialOfferCommands.h"
#include "boosters/offers/SpecialOfferNotification.h"
#include "boosters/offers/SpecialOfferNotificationData.h"
#include "boosters/offers/SpecialOfferServices.h"
#include "boosters/offers/SpecialOffersButton.h"
#include "boosters/offers/SpecialOffersManager.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/User.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/PaymentManager.h"
#include "store/manager/StarterpackMessages.h"
#include "support/FakeServiceLocator.h"
#include "tasks/actions/ActionFactory.h"
#include "ui/UiViews.h"
#include "ui/news/NewsHost.h"
#include "ui/widgets/Displays.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::boosters {
namespace {

using nlohmann::json;

constexpr std::int64_t kNow = 1'900'000'000;
constexpr const char* kOfferA = "5f0c0ffe5e1ec7ab1e000001";
constexpr const char* kOfferB = "5f0c0ffe5e1ec7ab1e000002";

// Reports only the special offers feature as unlocked, and only while the switch is on. A manager
// asking for some other feature would find it locked.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature == server::UnlockFeature::specialoffers && unlocked;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool unlocked = true;
};

class Starterpack : public IOfferStarterpackGate {
public:
    bool HasCurrentStarterpack() const override { return current; }
    bool current = false;
};

// The end is given relative to kNow, not to the fixture's movable `now`: 60 ends in a minute, 0
// ends right at the start, a negative value has already ended.
json Offer(const char* id, std::int64_t endsIn, bool isNew = false) {
    return json{{"_id", id}, {"offer_expiration_time", kNow + endsIn}, {"is_new", isNew}};
}

// The numbers are used further down: 20 instead of 40 gives "-50%", the reward is 500 of the
// default currency, and `unique` decides whether the offer leaves the list when bought.
json Template(const char* id, bool unique) {
    return json{
        {"_id", id},
        {"duration", 3600},
        {"rewards",
         json::array({json{{"type", "GrantBalanceAction"}, {"amount", 500}, {"currency", "Default"}}})},
        {"price", {{"price", 20}, {"Currency", "Premium"}}},
        {"unique", unique},
        {"original_price", 40},
        {"deco", "Sand"}};
}

// Keeps the order of the list, so comparing ids also checks the sorting.
std::vector<std::string> Ids(const SpecialOfferList& offers) {
    std::vector<std::string> ids;
    for (const auto& offer : offers) {
        ids.push_back(offer->Id.ToString());
    }
    return ids;
}

struct SpecialOffersTest : ::testing::Test {
    // The listeners are added before the templates arrive, so `published` and `popups` record
    // everything the manager sends from then on. Kept are the ids of each announced list and the
    // type of each popup.
    SpecialOffersTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(0, 100, 0, 0, 0, 0));
        locator.Provide<server::IBalanceProvider>(&wallet);
        tokens.push_back(bus.Subscribe<SpecialOffersChangedMessage>(
            [this](const SpecialOffersChangedMessage& m) { published.push_back(Ids(m.ActiveOffers)); }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); }));
        // Two templates that differ in uniqueness: A is removed when bought, B may stay. An offer
        // with another id has no template.
        manager.OnTemplates({Template(kOfferA, true), Template(kOfferB, false)});
    }
    void AllCoresInitialized() { manager.OnAllInitialized(); }
    // The entries sent by a flush of the lazy and the instant batch.
    std::vector<json> Sent() {
        batches.TimedUpdate(2.0f, false);
        std::vector<json> entries;
        // Goes through every batch since the last call, oldest first, as one flush can send more
        // than one. Each call therefore covers only what was queued after the previous one.
        for (std::size_t i = _flushed; i < service.sent.size(); ++i) {
            for (const json& entry : service.sent[i].payloads) {
                entries.push_back(entry.is_string() ? json::parse(entry.get<std::string>()) : entry);
            }
        }
        _flushed = service.sent.size();
        return entries;
    }
    // Answers the last batch only, with a single result, so tests use it after exactly one command
    // was sent. Without an earlier flush there is no batch to answer.
    void Answer(bool success, json data) {
        service.ReplyJson({{"batch", json::array({{{"action", "x"},
                                                   {"success", success},
                                                   {"created_object_id", ""},
                                                   {"data", std::move(data)}}})},
                           {"batch_id", service.sent.back().batchId},
                           {"exception", nullptr}});
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Unlocks unlocks;
    Starterpack starterpack;
    tasks::TaskActionFactory actions;
    std::int64_t now = kNow;
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    // Declared after the bus, wallet, gates, clock and host that it is given, so it is destroyed
    // before them.
    SpecialOffersManager manager{bus,
                                 kernel::Later<server::IPaymentManager>(wallet),
                                 {},
                                 kernel::Later<server::IUnlockManager>(unlocks),
                                 &clock,
                                 kernel::Later<server::IActionFactory>(actions),
                                 {},
                                 kernel::Later<IOfferStarterpackGate>(starterpack),
                                 kernel::Later<platform::RoutineHost>(host)};
    std::vector<std::vector<std::string>> published;
    std::vector<std::string> popups;
    // Declared after `published` and `popups`, so the tokens are destroyed before the lists their
    // handlers write to.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::size_t _flushed = 0;
};

TEST(SpecialOfferRecordsTest, DecoNamesColoursAndUrlTokens) {
    struct Case {
        json value;
        std::optional<SpecialOfferDeco> deco;
    };
    // Names match in any case and numbers count as positions: 7 is Water, 9 is out of range. A
    // boolean is neither a name nor a number.
    for (const Case& c :
         {Case{"sand", SpecialOfferDeco::Sand}, Case{"FOREST_STEPPE", SpecialOfferDeco::Forest_Steppe},
          Case{7, SpecialOfferDeco::Water}, Case{9, std::nullopt}, Case{"lava", std::nullopt},
          Case{true, std::nullopt}}) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(ParseSpecialOfferDeco(c.value), c.deco);
    }
    EXPECT_EQ(BackgroundColorOf(SpecialOfferDeco::Sand), (OfferColor{1.0f, 230.0f / 255, 76.0f / 255, 1.0f}));
    EXPECT_EQ(DecoName(SpecialOfferDeco::Forest_Steppe), "forest_steppe");
    // Parsing alone reports an unknown name as no value; reading a whole template turns that into
    // Other, so an unknown deco does not cost the player the offer.
    EXPECT_EQ(
        ReadSpecialOfferTemplate(
            json{{"_id", "x"}, {"deco", "nonsense"}, {"price", {{"price", 5}, {"Currency", "Premium"}}}})
            .Deco,
        SpecialOfferDeco::Other);
    // A known deco is not enough: without id and price the record is refused with an exception.
    EXPECT_THROW(ReadSpecialOfferTemplate(json{{"deco", "sand"}}), std::runtime_error);

    // Letters, digits, underscores and hyphens pass. Slashes, dots, blanks, question marks and
    // percent signs do not, so neither a path nor an escaped character gets into an address.
    for (const char* safe : {"5f0c0ffe5e1ec7ab1e000001", "forest_steppe", "a-b"}) {
        EXPECT_TRUE(IsSafeUrlToken(safe)) << safe;
    }
    for (const char* unsafe : {"", "../etc", "a/b", "a b", "a?b", "%2e"}) {
        EXPECT_FALSE(IsSafeUrlToken(unsafe)) << unsafe;
    }
}

// An offer is bought for its template's price: a template whose price or counts cannot be read is
// refused, naming the field, rather than sold for 0 or for a narrowed number.
TEST(SpecialOfferRecordsTest, ATemplateWithoutAReadablePriceOrCountIsRefused) {
    const json good = {{"_id", "o"},
                       {"duration", 172800},
                       {"original_price", 40},
                       {"price", {{"price", 20}, {"Currency", "Premium"}}}};
    // The unchanged record has to be readable first; only then does each failure below come from
    // the one field that was altered.
    EXPECT_EQ(ReadSpecialOfferTemplate(good).BasePrice.Price(), 20u);
    struct Case {
        const char* name;
        const char* key;
        json value;
        const char* reason;
    };
    // A null value stands for a missing key, which the loop erases, not for a JSON null in the
    // record. 4294967296 is one more than 32 unsigned bits can hold: narrowed to them it would
    // become 0 and pass as a valid amount.
    const Case cases[] = {
        {"no price", "price", nullptr, "\"price\" of o is no price"},
        {"a price that is a number", "price", 20, "\"price\" of o is no price"},
        {"a price of text", "price", {{"price", "twenty"}, {"Currency", "Premium"}}, "\"price\" of o: price"},
        {"a price below zero", "price", {{"price", -20}, {"Currency", "Premium"}}, "\"price\" of o: price"},
        {"an unknown currency",
         "price",
         {{"price", 20}, {"Currency", "Seashells"}},
         "\"price\" of o: Currency"},
        {"a duration below zero", "duration", -1, "\"duration\" is no count"},
        {"a duration beyond its width", "duration", 18446744073709551615u, "\"duration\" is no count"},
        {"an original price beyond its width", "original_price", 4294967296,
         "\"original_price\" is no count"},
        {"a duration of text", "duration", "two days", "\"duration\" is no count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json record = good;
        if (c.value.is_null()) {
            record.erase(c.key);
        } else {
            record[c.key] = c.value;
        }
        try {
            (void)ReadSpecialOfferTemplate(record);
            // Reached only when reading did not throw, which means that the broken template was
            // accepted.
            ADD_FAILURE() << "the template is read";
        } catch (const std::runtime_error& e) {
            // Looks for the reason inside the message, so the wording around it may change as long
            // as the field is still named.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The player's offers are found by id: an empty one or a second of the same id is skipped.
TEST(SpecialOfferRecordsTest, OffersWithAnEmptyOrRepeatedIdAreSkipped) {
    // The second entry with the same id is dropped and the first kept, so a lookup by id has one
    // answer. The remaining order is that of the record.
    const SpecialOfferList offers = ReadSpecialOffers(json::array({{{"_id", "5f0c0ffe5e1ec7ab1e000001"}},
                                                                   {{"_id", ""}},
                                                                   {{"_id", "5f0c0ffe5e1ec7ab1e000001"}},
                                                                   {{"_id", "5f0c0ffe5e1ec7ab1e000002"}}}));
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0]->Id.ToString(), "5f0c0ffe5e1ec7ab1e000001");
    EXPECT_EQ(offers[1]->Id.ToString(), "5f0c0ffe5e1ec7ab1e000002");
}

TEST(SpecialOfferRecordsTest, ExpiryOrderPutsEndedOffersFirstAndKeepsTheirOrder) {
    const kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                                  [] { return kernel::TimeSpan{}; }};
    SpecialOfferList offers = ReadSpecialOffers(
        json::array({Offer("c", 50), Offer("a", -10), Offer("d", 5), Offer("b", -500), Offer("e", 0)}));
    SortInExpiryOrder(offers, &clock);
    // The ended offers a (-10), b (-500) and e (0) keep their input order, although b ended long
    // before a. The running ones follow by time left, d (5) before c (50).
    EXPECT_EQ(Ids(offers), (std::vector<std::string>{"a", "b", "e", "d", "c"}));
}

TEST_F(SpecialOffersTest, TheRecordSetsTheOffersUpOnlyBehindTheGate) {
    struct Case {
        const char* name;
        bool unlocked, pack;
        std::optional<json> record; // none: the key is absent
        // An empty outer list means that nothing was announced; one empty inner list means that an
        // empty list was announced. The two must not be mixed up when adding cases.
        std::vector<std::vector<std::string>> published;
        std::vector<std::string> commands;
        std::size_t popups;
    };
    // The offers are out of order, and the third has no end time. It is marked new, yet it must
    // neither stay in the list nor open the popup.
    const json someOffers = json::array({Offer(kOfferB, 600, false), Offer(kOfferA, 60, true),
                                         json{{"_id", "5f0c0ffe5e1ec7ab1e000003"}, {"is_new", true}}});
    // The popup depends on the first offer after sorting: A comes first with 60 seconds left. With
    // A new it opens, while a new B behind an old A does not open it. An absent key differs from
    // an empty list: only the first makes the manager ask the server.
    for (const Case& c : {
             Case{"locked: nothing", false, false, someOffers, {}, {}, 0},
             Case{"a starter pack: nothing", true, true, someOffers, {}, {}, 0},
             Case{"no key: the server is asked", true, false, std::nullopt, {{}}, {"getCurrentOffers"}, 0},
             Case{"an empty list: announced, no popup", true, false, json::array(), {{}}, {}, 0},
             Case{"sorted, the endless one dropped, the first new: popup",
                  true,
                  false,
                  someOffers,
                  {{kOfferA, kOfferB}},
                  {},
                  1},
             Case{"the first not new: no popup",
                  true,
                  false,
                  json::array({Offer(kOfferA, 60, false), Offer(kOfferB, 600, true)}),
                  {{kOfferA, kOfferB}},
                  {},
                  0},
         }) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so the recorded lists are emptied and both gates set anew
        // each time. Sent() below drains the commands in the same way.
        published.clear();
        popups.clear();
        unlocks.unlocked = c.unlocked;
        starterpack.current = c.pack;
        AllCoresInitialized();
        // The flag tells whether the record had the key; the null JSON value passed for an absent
        // one carries no meaning of its own.
        manager.SetupOffers(c.record.value_or(json()), c.record.has_value());
        EXPECT_EQ(published, c.published);
        std::vector<std::string> names;
        for (const json& entry : Sent()) {
            names.push_back(entry["command_name"]);
        }
        EXPECT_EQ(names, c.commands);
        EXPECT_EQ(popups.size(), c.popups);
    }
}

// The store's announcement: a pack empties the list; the pack's end fetches the offers again,
// once all cores are up and the feature is unlocked.
TEST_F(SpecialOffersTest, TheStarterPacksAnnouncementsClearAndFetchTheOffers) {
    // The fixture's templates marked the manager initialised: start it again to subscribe.
    manager.DeInitialize();
    manager.Initialize();
    manager.OnTemplates({Template(kOfferA, true), Template(kOfferB, false)});
    // The gate is switched before the message goes out, so a handler that asks it finds the same
    // state as in the message. A filled config announces a pack, an empty one its end.
    const auto announce = [this](bool pack) {
        std::optional<store::VOPaymentConfig> config;
        if (pack) {
            config.emplace();
            config->ProductIdentifier = "p.starter";
        }
        starterpack.current = pack;
        bus.Publish(store::StarterpackUpdatedMessage(std::make_shared<int>(0), config));
    };
    // Flushes first, so each count covers only the time since the previous call.
    const auto fetches = [this] {
        std::size_t count = 0;
        for (const json& entry : Sent()) {
            count += entry["command_name"] == "getCurrentOffers" ? 1 : 0;
        }
        return count;
    };
    announce(false);
    EXPECT_EQ(fetches(), 0u) << "before all cores are up";
    // From here the cores are up and one offer is active. `published` is cleared so that only the
    // announcement caused by the pack is compared.
    AllCoresInitialized();
    manager.SetupOffers(json::array({Offer(kOfferA, 60)}), true);
    published.clear();

    // A pack clears the list at once and tells the listeners, but asks nothing of the server;
    // fetching waits for the end of the pack.
    announce(true);
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{}}));
    EXPECT_TRUE(manager.ActiveOffers().empty());
    EXPECT_EQ(fetches(), 0u);
    announce(false);
    EXPECT_EQ(fetches(), 1u) << "the pack was bought";
    unlocks.unlocked = false;
    announce(false);
    EXPECT_EQ(fetches(), 0u) << "locked";
    manager.DeInitialize();
    // Unlocked again and with all cores up, the announcement meets every condition for a fetch.
    // That nothing is sent can then only come from the released subscription.
    unlocks.unlocked = true;
    AllCoresInitialized();
    announce(false);
    EXPECT_EQ(fetches(), 0u) << "released at de-initialisation";
}

// The record's other readers go first: the offers are set up when the frame ends, on the host
// the manager was given.
TEST_F(SpecialOffersTest, TheRecordsOffersAreSetUpWhenTheFrameEnds) {
    auto user = std::make_shared<server::User>();
    user->SpecialOffers(json::array({Offer(kOfferB, 600), Offer(kOfferA, 60)}));
    // Only schedules the work: nothing is announced inside this call, so other readers of the same
    // record are not disturbed. The frame step then runs it and publishes the sorted list.
    manager.OnUserReceived(user);
    EXPECT_TRUE(published.empty());
    loop.Step(0.016f);
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{kOfferA, kOfferB}}));
}

TEST_F(SpecialOffersTest, APopupAskedForBeforeAllCoresAreUpOpensOnceAfterwards) {
    // The popup is asked for twice before the cores are up, by the new first offer and by the
    // explicit call. Both requests are kept as one, so a single popup opens later.
    manager.SetupOffers(json::array({Offer(kOfferA, 60, true)}), true);
    manager.ShowSpecialOfferNotification();
    EXPECT_TRUE(popups.empty());
    AllCoresInitialized();
    EXPECT_EQ(popups, std::vector<std::string>{SpecialOffersManager::PopupType});
    AllCoresInitialized();
    EXPECT_EQ(popups.size(), 1u) << "served once";
}

TEST_F(SpecialOffersTest, ExpiredOffersAreReportedOnceAndRepliesKeepTheExpiryOrder) {
    AllCoresInitialized();
    // A and B end exactly now but are still taken into the list: set-up does not drop ended
    // offers, reporting does.
    manager.SetupOffers(
        json::array({Offer(kOfferA, 0), Offer(kOfferB, 0), Offer("5f0c0ffe5e1ec7ab1e000003", 90)}), true);
    // These are shared pointers to the listed offers, so they stay valid, and their marks
    // readable, after the list has let them go.
    SpecialOfferList ended{manager.ActiveOffers()[0], manager.ActiveOffers()[1]};
    published.clear();
    // Marks the offers, removes them from the list and queues the command, all before the server
    // answers.
    manager.ReportExpired(ended);
    EXPECT_TRUE(ended[0]->Expiring && ended[1]->Expiring);
    EXPECT_EQ(Ids(manager.ActiveOffers()), std::vector<std::string>{"5f0c0ffe5e1ec7ab1e000003"});
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "both in one command";
    EXPECT_EQ(sent[0], (json{{"command_name", "specialOfferExpired"}, {"offers", {kOfferA, kOfferB}}}));

    popups.clear();
    // The reply replaces the whole list: the third offer, still running, is gone afterwards. The
    // new ones arrive as B (900), A (30) and are sorted to A, B. Neither is marked new, yet the
    // popup opens.
    Answer(true, json{{"new_offers", json::array({Offer(kOfferB, 900), Offer(kOfferA, 30)})}});
    EXPECT_EQ(Ids(manager.ActiveOffers()), (std::vector<std::string>{kOfferA, kOfferB}))
        << "sorted on arrival";
    EXPECT_EQ(popups.size(), 1u) << "a reply with offers opens the popup whatever IsNew says";

    // Empties the list without waiting for the answer, so a successful reply without offers leaves
    // it empty instead of bringing old ones back.
    manager.FetchCurrentOffers();
    EXPECT_TRUE(manager.ActiveOffers().empty()) << "the fetch empties the list at once";
    ASSERT_EQ(Sent().size(), 1u);
    Answer(true, json::object());
    EXPECT_TRUE(manager.ActiveOffers().empty()) << "no new_offers: an empty list";
}

TEST_F(SpecialOffersTest, BuyingAUniqueOfferPaysGrantsAndRemovesItBeforeTheReply) {
    AllCoresInitialized();
    manager.SetupOffers(json::array({Offer(kOfferA, 60, true), Offer(kOfferB, 600)}), true);
    // Collects confirmation popups only and is subscribed after the set-up, which already opens
    // the offer popup for the new A.
    std::vector<std::shared_ptr<kernel::INotificationData>> data;
    tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([&data](const kernel::ShowPopupMessage& m) {
        if (m.Type() == SpecialOffersManager::ConfirmationPopupType) {
            data.push_back(m.Data());
        }
    }));
    // Holds the offer beyond its removal from the list, so that its IsNew flag can still be read
    // at the end.
    const std::shared_ptr<VOSpecialOffer> offer = manager.ActiveOffers()[0];
    // Asks for confirmation only. Payment, reward and removal wait for the button press below.
    manager.BuySpecialOffer(offer, {});
    ASSERT_EQ(data.size(), 1u);
    // Casting to a reference and using at() both throw on a wrong popup type or a missing button,
    // so the test stops here rather than going on with a bad pointer.
    auto& yes = dynamic_cast<kernel::StandardNotificationData&>(*data[0]).Config.NotificationButtons.at(0);
    struct Popup : kernel::INotification {
        void Close() override { ++closed; }
        int closed = 0;
    } popup;
    yes.OnClick(popup);
    EXPECT_EQ(popup.closed, 1);
    // Everything happens on the press, with no reply given: 100 - 20 = 80 premium, 500 of the
    // default currency granted, and the unique A taken off the list while B stays.
    EXPECT_EQ(wallet.Balance().BalancePremium(), 80);
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 500);
    EXPECT_EQ(Ids(manager.ActiveOffers()), std::vector<std::string>{kOfferB});
    EXPECT_FALSE(offer->IsNew);
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "buySpecialOffer");
    EXPECT_EQ(sent[0]["id"], kOfferA);
    EXPECT_EQ(sent[0]["price_payed"], 20);
    // One entry for each reward of the template, which has a single one.
    EXPECT_EQ(sent[0]["action_params"].size(), 1u);
}

TEST_F(SpecialOffersTest, AnOfferWithoutATemplateIsNeitherShownNorSold) {
    AllCoresInitialized();
    manager.SetupOffers(json::array({Offer("5f0c0ffe5e1ec7ab1e0000ff", 60, true)}), true);
    EXPECT_TRUE(popups.empty());
    // The offer is in the list, so the purchase is really attempted. Without a template there is
    // no price or reward, and the manager returns without popup, command or charge.
    manager.BuySpecialOffer(manager.ActiveOffers()[0], {});
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(wallet.Balance().BalancePremium(), 100);
}

} // namespace
} // namespace mirelon::boosters

namespace mirelon::boosters {
namespace {

// Supplies the base address from which the popup builds its picture addresses. It starts no
// routine and returns an empty handle, so no download runs; the test reports download results by
// hand.
class NewsHost : public ui::INewsHost {
public:
    platform::RoutineHandle StartRoutine(platform::Routine) override { return {}; }
    std::string CdnUrl() const override { return "https://cdn.example.test"; }
    void OpenLink(const std::string&) override {}
};

// The offer popup and the HUD button from their templates, over the manager of the fixture.
class SpecialOfferViewsTest : public SpecialOffersTest {
protected:
    SpecialOfferViewsTest() {
        locator.Provide<ISpecialOffersManager>(&manager);
        locator.Provide<server::IActionFactory>(&actions);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<ui::INewsHost>(&host);
        locator.Provide<platform::TweenManager>(&tweens);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterSpecialOfferViews(graph.Components());
        // Done here for all view tests, so popups are opened directly instead of being kept for
        // later.
        AllCoresInitialized();
    }

    // Hides the base fixture's member of the same name. The manager keeps using the routine host
    // from there; only the views get this one.
    NewsHost host;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
};

TEST_F(SpecialOfferViewsTest, ThePopupShowsTheOffersRewardsDiscountTimeAndPriceAndItsButtonBuys) {
    // Two hours and five minutes from now; the labels show this as "02" and "05".
    manager.SetupOffers(json::array({Offer(kOfferA, 2 * 3600 + 5 * 60)}), true);
    platform::SceneObject* root = graph.Instantiate("Prefabs/UI/Notifications/SpecialOfferNotification");
    ASSERT_NE(root, nullptr);
    root->SetActive(true);
    loop.Step(0.02f);
    auto* popup = root->GetComponent<SpecialOfferNotification>();
    ASSERT_NE(popup, nullptr);
    auto data = std::make_shared<SpecialOfferNotificationData>(
        kernel::NotificationConfig(SpecialOffersManager::PopupType, {}), "Special offer", "", true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // Filled in before SetData(), which takes the rewards, discount, time and price from this
    // offer.
    data->ActiveSpecialOffer = manager.ActiveOffers().front();
    popup->SetData(data);

    EXPECT_EQ(popup->Rewards().size(), 1u);
    EXPECT_EQ(popup->_discountText->Text(), "-50%") << "20 against 40 before";
    EXPECT_EQ(popup->_timeText->Text(), "02");
    EXPECT_EQ(popup->_timeText2->Text(), "05");
    EXPECT_EQ(popup->_priceDisplay->VoPrice()->Price(), 20u);
    ASSERT_TRUE(popup->Pictures().has_value());
    EXPECT_EQ(popup->Pictures()->Frame, "https://cdn.example.test/images/special_offers/frame_sand.png");
    EXPECT_EQ(popup->Pictures()->Icon,
              std::string("https://cdn.example.test/images/special_offers/icon_") + kOfferA + ".png");
    // The sand theme colours the background.
    EXPECT_EQ(popup->_backgroundImage->GetColor(),
              (platform::Color{1.0f, 230.0f / 255.0f, 76.0f / 255.0f, 1.0f}));

    // A picture that cannot be had closes the popup; another address changes nothing.
    popup->Open();
    // A null picture means that the download failed. Addresses are compared first, so a failure of
    // some other picture does not close this popup.
    popup->ImageCacheOnEventFileDownloaded("https://cdn.example.test/other.png", nullptr);
    EXPECT_TRUE(popup->IsOpen());
    popup->ImageCacheOnEventFileDownloaded(popup->Pictures()->Frame, nullptr);
    EXPECT_FALSE(popup->IsOpen());

    // The data is set again because the popup was closed by the failed picture and is now opened
    // for a second run.
    popup->SetData(data);
    popup->Open();
    popups.clear();
    // Closes the offer popup and opens only the confirmation; paying is left to the confirmation's
    // button.
    popup->OnBuyClicked();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popups, std::vector<std::string>{SpecialOffersManager::ConfirmationPopupType})
        << "the purchase asks first";
}

TEST_F(SpecialOfferViewsTest, TheHudButtonFollowsTheListAndReportsEndedOffersInOneCommand) {
    manager.SetupOffers(json::array({Offer(kOfferA, 5), Offer(kOfferB, 5)}), true);
    // The button as the HUD lays it out: a normal and a cut-out view and a time label.
    platform::SceneObject& object = graph.CreateObject("SpecialOffersButton");
    // Kept inactive while its parts are wired up, so that the button's first set-up, after
    // activation, already finds the views and the label.
    object.SetActive(false);
    platform::SceneObject& normal = graph.CreateObject("Normal", &object);
    platform::SceneObject& cutout = graph.CreateObject("Cutout", &object);
    auto& time = graph.CreateObject("Time", &object).AddComponent<platform::TextLabel>();
    auto* button = &object.AddComponent<SpecialOffersButton>();
    button->_normalView = &normal;
    button->_cutoutView = &cutout;
    button->_timeText = &time;
    object.SetActive(true);
    loop.Step(0.02f);
    ASSERT_NE(button->ActiveOffer(), nullptr);
    EXPECT_TRUE(object.ActiveSelf());
    // The first reward, a currency grant, has a sub-icon: the cut-out view.
    EXPECT_TRUE(cutout.ActiveSelf());
    EXPECT_FALSE(normal.ActiveSelf());
    EXPECT_FALSE(time.Text().empty());

    // An empty list hides the button's object, but the button goes on listening: the next offers
    // make it visible again without a new set-up.
    manager.ClearAllSpecialOffers();
    EXPECT_FALSE(object.ActiveSelf());
    manager.AddSpecialOffers(ReadSpecialOffers(
        json::array({Offer(kOfferA, 5), Offer(kOfferB, 5), Offer("5f0c0ffe5e1ec7ab1e000003", 90)})));
    EXPECT_TRUE(object.ActiveSelf()) << "shown again without being made anew";

    // Both end in the same second: one report, also while each removal announces the rest.
    now += 5;
    button->RefreshTimeLabel();
    // A second refresh in the same second must not report again; the ended offers were marked and
    // removed by the first one. The third offer still has 85 seconds and keeps the button busy.
    button->RefreshTimeLabel();
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (json{{"command_name", "specialOfferExpired"}, {"offers", {kOfferA, kOfferB}}}));
}

} // namespace
} // namespace mirelon::boosters

namespace mirelon::boosters {
namespace {

// A returning player whose offers ran out meanwhile (one just now, one an hour ago): the button's
// first set-up reports them, the report empties the list and the button, and the set-up goes on
// over a button with no offer.
TEST_F(SpecialOfferViewsTest, AHudButtonBuiltOverOnlyEndedOffersHidesAndReportsThem) {
    // Both offers have ended by the clock, yet they enter the list, since the set-up leaves
    // removing them to the report.
    manager.SetupOffers(json::array({Offer(kOfferA, 0), Offer(kOfferB, -3600)}), true);
    ASSERT_EQ(manager.ActiveOffers().size(), 2u);
    platform::SceneObject& object = graph.CreateObject("SpecialOffersButton");
    object.SetActive(false);
    auto& time = graph.CreateObject("Time", &object).AddComponent<platform::TextLabel>();
    auto* button = &object.AddComponent<SpecialOffersButton>();
    button->_timeText = &time;
    object.SetActive(true);
    // The first frame runs the button's set-up, which reports the ended offers. The list changes
    // in the middle of it, so the code after the report has to cope with having no active offer.
    loop.Step(0.02f);
    EXPECT_EQ(button->ActiveOffer(), nullptr);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_TRUE(manager.ActiveOffers().empty());
    const std::vector<json> sent = Sent();
    // Both offers go into one command, although they ended an hour apart.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "specialOfferExpired");
    EXPECT_EQ(sent[0]["offers"].size(), 2u);
}

} // namespace
} // namespace mirelon::boosters
