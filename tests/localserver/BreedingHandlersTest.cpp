/*
 * Tests the breeding commands from start to collection, and with them slot unlocking, fodder,
 * petting, freeing and instant growing. A dispatcher is loaded with the shipped fixtures, and the
 * breeding handlers receive a clock and a roll that the tests set, so that time passes and luck
 * falls as a test needs. Commands run through a logged-in session, and the results are checked in
 * the stored account as well as in the reply. The client sends prices, durations and bonuses of
 * its own; the tests show that the server works out its own values and refuses a price that
 * differs.
 */
#include "localserver/handlers/BreedingHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/UserHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The fixture park: slot 0 of the breeding building holds a done stego breeding (male 16d,
// female 191, enclosure 79) whose stored roll is 30; slot 1 is free. Enclosure 8a holds the
// stego pair 17c (male) and 18e (female) and a lair of stage 2.
constexpr const char* DoneSlot = "000000005f00000000000090";
// These ids belong to the shipped fixture park, so a change to that document has to be repeated
// here.
constexpr const char* FreeSlot = "000000005f00000000000091";
constexpr const char* Pen = "000000005f0000000000008a";
constexpr const char* Male = "000000005f0000000000017c";
constexpr const char* Female = "000000005f0000000000018e";
// The starting point of the test clock. Fixture times and event dates are compared with it and not
// with the real time.
constexpr std::int64_t Now = 1800000000;

class BreedingHandlersTest : public ::testing::Test {
protected:
    BreedingHandlersTest() : rpc(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)) {
        RegisterUserHandlers(rpc);
        RegisterCommandHandlers(rpc);
        // The lambdas read the members at each call, so a test can change now or roll between two
        // commands without registering the handlers again.
        RegisterBreedingHandlers(
            rpc, [this] { return now; }, [this] { return roll; });
        rpc.WithState([](ServerState& s) {
            // The account gets a copy of the fixture player, so commands do not change the
            // "player" document itself.
            s.documents["accounts"]["acc-1"] = {{"record", s.documents["player"]}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Run(json entry) { return session.Run(std::move(entry)); }
    // Returns a copy of the whole account; values taken from it earlier do not follow later
    // commands.
    json Account() {
        json account;
        rpc.WithState([&](ServerState& s) { account = s.documents["accounts"]["acc-1"]; });
        return account;
    }
    // Looks through the slots of each building and returns a copy of the match, or null if the id
    // is not found.
    json Slot(const std::string& id) {
        const json account = Account();
        for (const json& building : account["park"]["Buildings"]) {
            for (const json& slot : building.value("breeding_slots", json::array())) {
                // An id is stored either as plain text or as an object wrapping the text, and in
                // the second case the object's first value is compared.
                if (slot["_id"] == id || (slot["_id"].is_object() && slot["_id"].begin().value() == id)) {
                    return slot;
                }
            }
        }
        return nullptr;
    }
    // The duration of 1 second and the bonus of 99 are false on purpose. If the server took either
    // from the client, the stored breeding would show it.
    json Start(const char* male, const char* female, std::int64_t price = 100) {
        return Run({{"command_name", "startBreeding"},
                    {"price_payed", price},
                    {"slot_id", FreeSlot},
                    {"male_id", male},
                    {"female_id", female},
                    {"enclosure_id", Pen},
                    {"client_breeding_time", 1},
                    {"client_bonus_chance", 99}});
    }

    // The clock and the roll are declared before the dispatcher whose handlers read them, and the
    // session comes last because it is built on the dispatcher.
    std::int64_t now = Now;
    std::int32_t roll = 0;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(BreedingHandlersTest, GetSlotsAnswersTheBuildingTemplatesSlots) {
    const json reply = session.Call("breeding", "getSlots", json::array());
    // An error reply turns into an empty list here, so the size check below fails with the reply's
    // text instead of the test reading a result that is not there.
    const json slots = reply.contains("result") ? reply["result"] : json::array();
    ASSERT_EQ(slots.size(), 3u) << reply.dump().substr(0, 2000);
    EXPECT_EQ(slots[2]["_id"], "breeding_slot_2");
    EXPECT_EQ(slots[2]["unlock_price"]["price"], 100);
}

TEST_F(BreedingHandlersTest, TheStoredRollDecidesADoneBreedingAndTheSlotCleans) {
    roll = 99; // not used: the slot keeps the roll drawn at its start (30, below the chance of 60)
    // The breeding in this slot is done in the fixture, so the clock does not have to move.
    const json done = Run({{"command_name", "breedingFinished"}, {"slot_id", DoneSlot}});
    ASSERT_TRUE(done["success"]) << done.dump();
    EXPECT_TRUE(done["data"]["breedingSucceeded"]);
    EXPECT_EQ(done["data"]["cleaning_time_cooldown"], 1800);
    ASSERT_EQ(done["data"]["babies"].size(), 1u);
    // The enclosure's needs are due in the fixture, so the baby waits in the warehouse.
    EXPECT_EQ(done["data"]["babies"][0]["enclosure_message"], "has needs");
    // The reply gives the cleaning as a duration of 1800 seconds, while the slot stores the moment
    // at which it ends.
    const json slot = Slot(DoneSlot);
    EXPECT_TRUE(slot["current_breeding"].is_null());
    EXPECT_EQ(slot["cleaning_time"], Now + 1800);
    EXPECT_EQ(Account()["record"]["statistics"]["animal_stego_bred"], 1.0);

    // The slot no longer holds a breeding, so the second collection has nothing to finish.
    const json again = Run({{"command_name", "breedingFinished"}, {"slot_id", DoneSlot}});
    EXPECT_FALSE(again["success"]) << again.dump();
}

TEST_F(BreedingHandlersTest, StartAccelerateCollectWithTheServersOwnPricesAndPity) {
    roll = 70; // above the chance of 60: fails
    const json started = Start(Male, Female);
    ASSERT_EQ(started["data"]["Result"], 0) << started.dump();
    // Keeps a copy of the running breeding, because collecting it clears the slot.
    const json breeding = Slot(FreeSlot)["current_breeding"];
    EXPECT_EQ(breeding["breeding_time"], Now + 3600); // the server's duration, not the client's
    EXPECT_EQ(breeding["bonus_chance"], 0);           // nor its bonus
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 2500 - 100);

    now += 59 * 60; // one minute left: one started hour at 4, less 1
    const json wrongPrice =
        Run({{"command_name", "accelerateBreeding"}, {"price_payed", 1}, {"slot_id", FreeSlot}});
    // Result 1 is a payment fault. The balance check below shows that this attempt cost nothing:
    // 40 - 3, not 40 - 4.
    EXPECT_EQ(wrongPrice["data"]["Result"], 1);
    const json accelerated =
        Run({{"command_name", "accelerateBreeding"}, {"price_payed", 3}, {"slot_id", FreeSlot}});
    ASSERT_EQ(accelerated["data"]["Result"], 0) << accelerated.dump();
    EXPECT_EQ(Account()["record"]["balance"]["balance_premium"], 40 - 3);

    // The clock has not moved since 59 minutes, so the breeding is done through the acceleration
    // alone.
    const json failed = Run({{"command_name", "breedingFinished"}, {"slot_id", FreeSlot}});
    // The command succeeds although the breeding failed; the luck of the breeding is reported
    // separately in breedingSucceeded.
    ASSERT_TRUE(failed["success"]) << failed.dump();
    EXPECT_FALSE(failed["data"]["breedingSucceeded"]);
    // The failure puts 10 into the pity counter, which counts towards later breedings of the
    // species.
    EXPECT_EQ(Account()["record"]["statistics"]["animal_stego_breeding_bonus"], 10.0);
    // Both parents cool down with the slot.
    const json account = Account();
    for (const json& animal : account["park"]["Animals"]) {
        if (animal["_id"] == Male) {
            // The cooldown runs from the collection at Now + 3540, not from the planned end at Now
            // + 3600.
            EXPECT_EQ(animal["breeding_cooldown"], now + 1800);
        }
    }
    const json busy = Start(Male, Female);
    EXPECT_EQ(busy["data"]["Result"], 1) << "a cleaning slot and cooling parents start nothing";
}

TEST_F(BreedingHandlersTest, AStartTheServerWouldNotAllowIsAPaymentFaultAndChangesNothing) {
    struct Case {
        const char* male;
        const char* female;
        std::int64_t price;
    };
    // The right price for the stego pair is 100, so three of the cases fail on the animals and the
    // second on its price.
    const Case cases[] = {
        {Female, Male, 100},                       // genders swapped
        {Male, "000000005f000000000001a0", 99},    // a pair of the enclosure at a price not the server's
        {Male, "000000005f00000000000191", 100},   // a female of another enclosure
        {"000000005f0000000000016d", Female, 100}, // a male of another enclosure
    };
    for (const Case& c : cases) {
        const json refused = Start(c.male, c.female, c.price);
        EXPECT_EQ(refused["data"]["Result"], 1) << c.male << " " << c.female << refused.dump();
    }
    // One check after the loop covers all four cases, since a slot or balance changed by any of
    // them would still show here.
    EXPECT_TRUE(Slot(FreeSlot)["current_breeding"].is_null());
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 2500);
}

TEST_F(BreedingHandlersTest, UnlockingChargesTheLevelAdjustedPriceAndNeedsAFreshId) {
    // Level 4 against a minimum of 20: 100 + 16 × 15 = 340 premium, more than the player holds.
    const json tooCheap = Run({{"command_name", "unlockBreedingSlot"},
                               {"price_payed", 100},
                               {"slot_id", "65a0000000000000000000ff"},
                               {"template_id", "breeding_slot_2"}});
    EXPECT_EQ(tooCheap["data"]["error_reason"], 4);
    // The price is right here, but the player holds 40 premium, which gives reason 3.
    const json poor = Run({{"command_name", "unlockBreedingSlot"},
                           {"price_payed", 340},
                           {"slot_id", "65a0000000000000000000ff"},
                           {"template_id", "breeding_slot_2"}});
    EXPECT_EQ(poor["data"]["error_reason"], 3);
    // The price is right and still not affordable, yet the answer is reason 4 and not 3, so the id
    // already in use is found before the balance is looked at.
    const json taken = Run({{"command_name", "unlockBreedingSlot"},
                            {"price_payed", 340},
                            {"slot_id", DoneSlot},
                            {"template_id", "breeding_slot_2"}});
    EXPECT_EQ(taken["data"]["error_reason"], 4);
}

TEST_F(BreedingHandlersTest, FreeingPaysTheServersXpAndOnlyFromTheOwnStack) {
    // The XP is compared as a difference, so the test does not depend on what the fixture player
    // starts with; a record without the value counts as 0.
    const double xp = Account()["record"].value("current_xp", 0.0);
    const json foreign = Run({{"command_name", "freeAnimal"},
                              {"id", "product_animal_trex"},
                              {"amount", 1},
                              {"user_product_id", "65a0000000000000000000aa"}});
    EXPECT_FALSE(foreign["success"]) << "another player's stack";
    // This is the same stack as in the accepted call below, so the amount of 2 is what gets
    // refused.
    const json tooMany = Run({{"command_name", "freeAnimal"},
                              {"id", "product_animal_trex"},
                              {"amount", 2},
                              {"user_product_id", "5f1a2b3c4d5e6f7a8b9c0d31"}});
    EXPECT_FALSE(tooMany["success"]);
    const json freed = Run({{"command_name", "freeAnimal"},
                            {"id", "product_animal_trex"},
                            {"amount", 1},
                            {"user_product_id", "5f1a2b3c4d5e6f7a8b9c0d31"}});
    ASSERT_TRUE(freed["success"]) << freed.dump();
    // Placement XP 10 at level 3: floor(1.5 × 10) = 15, plus 10 × 2 / 100 of it: 18.
    EXPECT_DOUBLE_EQ(Account()["record"]["current_xp"].get<double>(), xp + 18);
    // Counted under the product's object, an adult here; the refused calls counted nothing.
    const json statistics = Account()["record"]["statistics"];
    EXPECT_EQ(statistics["animal_trex_freed_adult"], 1);
    EXPECT_EQ(statistics["animal_trex_freed"], 1);
    EXPECT_FALSE(statistics.contains("animal_trex_freed_baby"));
}

TEST_F(BreedingHandlersTest, ABreedingCountsItsBabiesAndAFailureEndsTheShinyChain) {
    // The stored roll of 30 makes this one a success, which starts the chain at 1.
    const json done = Run({{"command_name", "breedingFinished"}, {"slot_id", DoneSlot}});
    ASSERT_TRUE(done["data"]["breedingSucceeded"]) << done.dump();
    json statistics = Account()["record"]["statistics"];
    EXPECT_EQ(statistics["animals_bred"], 2 + 1); // the fixture player bred two before
    EXPECT_EQ(statistics["animal_stego_shiny_chain"], 1);

    roll = 70; // above the chance of 60
    // The pair of the fixture's done breeding is cooling down after its collection, so the second
    // breeding uses the other pair and the other slot.
    ASSERT_EQ(Start(Male, Female)["data"]["Result"], 0);
    // The clock lands exactly on the breeding time, and at that second the breeding already counts
    // as done.
    now += 3600;
    const json failed = Run({{"command_name", "breedingFinished"}, {"slot_id", FreeSlot}});
    ASSERT_FALSE(failed["data"]["breedingSucceeded"]) << failed.dump();
    statistics = Account()["record"]["statistics"];
    // A failure brings no baby, so the count stays at the 3 reached by the success.
    EXPECT_EQ(statistics["animals_bred"], 3);
    EXPECT_EQ(statistics["animal_stego_shiny_chain"], 0);
}

// A success resets the pity and a failure the shiny chain, to 0 where the player has the counter
// and not at all where not: the client's reset creates no counter, and the next start would show
// one the run never showed.
TEST_F(BreedingHandlersTest, ACollectionResetsOnlyTheCountersThePlayerHas) {
    // Each case starts from this snapshot. Without it the slot would still be cleaning and the
    // parents cooling down from the case before.
    const json fixture = Account();
    struct Case {
        const char* what;
        std::int32_t roll; // against the chance of 60
        json kept;         // the player's stego counters before
        json pity;         // after; null where absent
        json chain;
    };
    // A failure without a chain adds 10 to the pity but creates no chain counter; a success starts
    // the chain at 1 and leaves an absent pity counter absent.
    const Case cases[] = {
        {"a success without pity", 30, json::object(), nullptr, 1},
        {"a success with pity", 30, {{"animal_stego_breeding_bonus", 10}}, 0, 1},
        {"a failure without a chain", 70, json::object(), 10, nullptr},
        {"a failure ending a chain", 70, {{"animal_stego_shiny_chain", 3}}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rpc.WithState([&](ServerState& s) {
            json& account = s.documents["accounts"]["acc-1"];
            account = fixture;
            json& statistics = account["record"]["statistics"];
            // Both counters are removed first, so the ones named in the case are the only ones the
            // player has.
            statistics.erase("animal_stego_breeding_bonus");
            statistics.erase("animal_stego_shiny_chain");
            statistics.update(c.kept);
        });
        // The clock goes back as well, because the previous case ended 3600 seconds later.
        now = Now;
        roll = c.roll;
        ASSERT_EQ(Start(Male, Female)["data"]["Result"], 0);
        now += 3600;
        const json done = Run({{"command_name", "breedingFinished"}, {"slot_id", FreeSlot}});
        ASSERT_TRUE(done["success"]) << done.dump();
        EXPECT_EQ(done["data"]["breedingSucceeded"], c.roll < 60);
        const json statistics = Account()["record"]["statistics"];
        // An absent counter reads as null, which keeps it apart from a counter that was reset to
        // 0.
        EXPECT_EQ(statistics.value("animal_stego_breeding_bonus", json()), c.pity);
        EXPECT_EQ(statistics.value("animal_stego_shiny_chain", json()), c.chain);
    }
}

// The stego breeds at 60 % for 3600 s; the fixture player's premium account is active at level 2.
TEST_F(BreedingHandlersTest, AStartTakesTheChanceEventAndThePremiumBonusesAsTheClientDoes) {
    // A window that is open at the test's clock. The fields of a case are merged over it, so a
    // case can end its event by sending another end_date.
    const json running = {{"start_date", Now - 60}, {"end_date", Now + 86400}};
    const auto event = [&running](json fields) {
        json e = running;
        e["_id"] = "chance_event";
        e["type"] = "AddBreedingChanceEvent";
        e.update(fields);
        return e;
    };
    // Builds a bonus line with one definition, which takes effect when the player's active premium
    // level reaches the given level.
    const auto line = [](const char* type, const char* source, json bonus, int level) {
        bonus["type"] = type;
        bonus["source"] = source;
        return json{{"_id", "line"}, {"definitions", json::array({{{"level", level}, {"bonus", bonus}}})}};
    };
    // 25 % of 3600 seconds is 900, which leaves 2700.
    const json shorter = line("PremiumAccountDurationBonus", "breeding", {{"duration_percent", 25}}, 1);
    // The premium chance is a share of the species' own chance: 50 % of 60 adds 30. An event's
    // chance is added as plain points, so 15 stays 15.
    const json luckier = line("PremiumAccountBreedingBonus", "enclosure",
                              {{"chance_percent", 50}, {"enclosure_type", "grass"}}, 2);
    struct Case {
        const char* what;
        json events;
        json lines;
        std::int64_t bonusChance;
        std::int64_t duration;
    };
    // A bonus counts if its ground, species, dates, source and level all fit the breeding; one
    // mismatch leaves the bonus chance at 0 or the duration at 3600. The ground "NULL" is no
    // restriction. A reduction of 150 % stops at a duration of 0 and does not go below it, and in
    // the last case event and premium add up to 15 + 30 = 45.
    const Case cases[] = {
        {"nothing running", json::array(), json::array(), 0, 3600},
        {"an event for every species", {event({{"chance", 15}})}, json::array(), 15, 3600},
        {"an event for every species, ground \"null\"",
         {event({{"chance", 15}, {"enclosure_type", "NULL"}})},
         json::array(),
         15,
         3600},
        {"an event for the species' ground",
         {event({{"chance", 20}, {"enclosure_type", "grass"}})},
         json::array(),
         20,
         3600},
        {"an event for another ground",
         {event({{"chance", 20}, {"enclosure_type", "water"}})},
         json::array(),
         0,
         3600},
        {"an event naming the species",
         {event({{"chance", 25}, {"animal_ids", {"animal_stego"}}})},
         json::array(),
         25,
         3600},
        {"an event naming other species",
         {event({{"chance", 25}, {"animal_ids", {"animal_trex"}}})},
         json::array(),
         0,
         3600},
        {"an event that ended", {event({{"chance", 15}, {"end_date", Now - 1}})}, json::array(), 0, 3600},
        {"the premium breeding duration bonus", json::array(), {shorter}, 0, 3600 - 900},
        {"a duration bonus of more than all of it",
         json::array(),
         {line("PremiumAccountDurationBonus", "breeding", {{"duration_percent", 150}}, 1)},
         0,
         0},
        {"a duration bonus of the cooldown",
         json::array(),
         {line("PremiumAccountDurationBonus", "breedingcooldown", {{"duration_percent", 25}}, 1)},
         0,
         3600},
        {"a duration bonus above the active level",
         json::array(),
         {line("PremiumAccountDurationBonus", "breeding", {{"duration_percent", 25}}, 5)},
         0,
         3600},
        {"the premium chance bonus of the ground", json::array(), {luckier}, 60 * 150 / 100 - 60, 3600},
        {"a chance bonus of another ground",
         json::array(),
         {line("PremiumAccountBreedingBonus", "enclosure",
               {{"chance_percent", 50}, {"enclosure_type", "water"}}, 1)},
         0,
         3600},
        {"event and premium together", {event({{"chance", 15}})}, {shorter, luckier}, 15 + 30, 2700},
    };
    for (const Case& c : cases) {
        // Each case gets its own server, because the premium lines are appended to a shared
        // template document and would pile up from case to case.
        RpcDispatcher fresh(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES));
        RegisterUserHandlers(fresh);
        RegisterCommandHandlers(fresh);
        // The clock and the roll are constants here, as no time passes between the start and the
        // check.
        RegisterBreedingHandlers(
            fresh, [] { return Now; }, [] { return 0; });
        fresh.WithState([&c](ServerState& s) {
            // The events are replaced as a whole, so events from the fixtures cannot add to the
            // bonus.
            s.documents["user_events"] = c.events;
            for (const json& l : c.lines) {
                s.documents["premium_account_templates"]["bonus_templates"].push_back(l);
            }
            s.documents["accounts"]["acc-1"] = {{"record", s.documents["player"]}};
        });
        RpcSession client(fresh);
        ASSERT_EQ(client.LogIn("acc-1")["result"]["Auth"], 1);
        const json started = client.Run({{"command_name", "startBreeding"},
                                         {"price_payed", 100},
                                         {"slot_id", FreeSlot},
                                         {"male_id", Male},
                                         {"female_id", Female},
                                         {"enclosure_id", Pen},
                                         {"client_breeding_time", 1},
                                         {"client_bonus_chance", 99}});
        ASSERT_EQ(started["data"]["Result"], 0) << c.what << ": " << started.dump();
        json breeding;
        fresh.WithState([&breeding](ServerState& s) {
            for (const json& building : s.documents["accounts"]["acc-1"]["park"]["Buildings"]) {
                for (const json& slot : building.value("breeding_slots", json::array())) {
                    // The new breeding is recognised by its father; the fixture's other breeding
                    // has a different male.
                    if (slot["current_breeding"].is_object() && slot["current_breeding"]["male_id"] == Male) {
                        breeding = slot["current_breeding"];
                    }
                }
            }
        });
        EXPECT_EQ(breeding["bonus_chance"], c.bonusChance) << c.what;
        // The stored time is the moment of completion, so a duration of 0 gives exactly Now.
        EXPECT_EQ(breeding["breeding_time"], Now + c.duration) << c.what;
    }
}

TEST_F(BreedingHandlersTest, PettingCountsTheTimedCounterOnlyWhenAsked) {
    // Both calls count towards the total and the species, and the second one, with by_time, also
    // towards the timed counter. An animal the player does not have is refused.
    ASSERT_TRUE(Run({{"command_name", "petAnimal"}, {"instance_id", Male}})["success"]);
    ASSERT_TRUE(Run({{"command_name", "petAnimal"}, {"instance_id", Male}, {"by_time", true}})["success"]);
    const json statistics = Account()["record"]["statistics"];
    EXPECT_EQ(statistics["total_pet"], 2.0);
    EXPECT_EQ(statistics["animal_stego_pet"], 2.0);
    EXPECT_EQ(statistics["animal_stego_pet_time"], 1.0);
    EXPECT_FALSE(
        Run({{"command_name", "petAnimal"}, {"instance_id", "65a0000000000000000000aa"}})["success"]);
}

TEST_F(BreedingHandlersTest, FodderCostsWhatTheFirstRunningFodderDiscountLeaves) {
    // The discount event comes before the breeding event; an ended one counts for nothing.
    rpc.WithState([](ServerState& s) {
        // The percent is the part still to be paid, not the part taken off. The breeding event at
        // 50 stands earlier in the list, yet the discount event at 80 wins, so the kind of event
        // goes before its position. The shop discount inside the winning event is passed over
        // because its type is another.
        s.documents["user_events"] =
            json::array({{{"_id", "event_sale_over"},
                          {"type", "DiscountEvent"},
                          {"start_date", Now - 100},
                          {"end_date", Now - 1},
                          {"discounts", {{{"type", "BreedingFodderDiscount"}, {"percent", 10}}}}},
                         {{"_id", "event_breeding_fodder"},
                          {"type", "BreedingEvent"},
                          {"start_date", Now - 100},
                          {"end_date", Now + 3600},
                          {"discounts", {{{"type", "BreedingFodderDiscount"}, {"percent", 50}}}}},
                         {{"_id", "event_sale"},
                          {"type", "DiscountEvent"},
                          {"start_date", Now - 100},
                          {"end_date", Now + 3600},
                          {"discounts",
                           {{{"type", "ShopUpgradeDiscount"}, {"percent", 20}},
                            {{"type", "BreedingFodderDiscount"}, {"percent", 80}}}}}});
    });
    roll = 0;
    ASSERT_EQ(Start(Male, Female)["data"]["Result"], 0);
    // A reply without data or Result gives -1, which matches neither the paid 0 nor the refused 1.
    const auto fodder = [this](const char* slot, bool premium, std::int64_t price) {
        const json reply = Run({{"command_name", "useBreedingFodder"},
                                {"slot_id", slot},
                                {"premium", premium},
                                {"price_payed", price}});
        EXPECT_TRUE(reply.contains("data")) << reply.dump();
        return reply.value("data", json::object()).value("Result", -1);
    };
    // The stego's 100 coins at 80 %; one portion of fodder lifts the chance to 100, so each
    // price is tried on its own running breeding.
    EXPECT_EQ(fodder(DoneSlot, false, 100), 1) << "the full price is refused while the sale runs";
    EXPECT_EQ(fodder(DoneSlot, false, 80), 0);
    // 100 for the start and 80 for the fodder; the refused attempt at 100 took nothing.
    EXPECT_EQ(Account()["record"]["balance"]["balance_default"], 2500 - 100 - 80);
    // The premium portion (2) at 80 %: floor(1.6).
    EXPECT_EQ(fodder(FreeSlot, true, 2), 1);
    // 2 × 80 / 100 = 1.6 is rounded down, so one premium is the price and the undiscounted 2 is
    // refused.
    EXPECT_EQ(fodder(FreeSlot, true, 1), 0);
    EXPECT_EQ(Account()["record"]["balance"]["balance_premium"], 40 - 1);
}

TEST_F(BreedingHandlersTest, AnInstantGrowUpCostsWhatARunningGrowUpSaleLeaves) {
    // The events are replaced by a single sale that is open at the test's clock.
    rpc.WithState([](ServerState& s) {
        s.documents["user_events"] =
            json::array({{{"_id", "event_grow"},
                          {"type", "DiscountEvent"},
                          {"start_date", Now - 100},
                          {"end_date", Now + 3600},
                          {"discounts", {{{"type", "InstantGrowUpDiscount"}, {"percent", 40}}}}}});
    });
    const auto grow = [this](std::int64_t paid) {
        const json reply =
            Run({{"command_name", "instantGrowUp"}, {"instance_id", "900363"}, {"price_payed", paid}});
        return reply.value("data", json::object()).value("Result", -1);
    };
    // The refused attempt comes first, and the final balance of 38 shows that it took nothing and
    // left the animal ready for the paid one.
    EXPECT_EQ(grow(5), 1) << "the full five premium are refused while the sale runs";
    EXPECT_EQ(grow(2), 0) << "floor(40 % of 5)";
    EXPECT_EQ(Account()["record"]["balance"]["balance_premium"], 40 - 2);
}

} // namespace
} // namespace mirelon::localserver
