// Every kind of server reply fed bad values through the client's real reply path: the local
// server answers from fixture documents that one row spoils. For each row the client runs on, a
// warning names the bad field, and no call goes out that a good start does not send.

#include "app/GameClient.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "server/commands/IBatchManager.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

using nlohmann::json;

// This is 2 to the power of 64 less 1, the largest unsigned 64-bit value. The JSON library keeps
// it exactly as an unsigned number, and it fits no signed integer type of 64 bits or fewer.
constexpr std::uint64_t Huge = 18446744073709551615u;

// One row of the table: a change that makes one reply bad, and what the log must then say.
struct BadValue {
    const char* value; // which kind of bad value: the row's second name
    // Works in place on the server's documents. Run hands it a fresh copy, so a row need not undo
    // its change and cannot rely on that of an earlier row.
    std::function<void(json& documents)> spoil;
    // Fragments of the log that name the field.
    std::vector<std::string> warnings;
};

// The rows that spoil one kind of reply. The name becomes part of the test's name, so GoogleTest
// needs it to be unique in the table and made of letters, digits and underscores.
struct ReplyKind {
    const char* name;
    std::vector<BadValue> rows;
};

// The lookup uses at(), which throws when the fixture has no such friend. With the index operator
// a mistyped id would quietly create a new entry, and the row would spoil something the client
// never reads.
json& Friend(json& d, const char* id) {
    return d.at("friend_players").at(id);
}
// The id is that of the fixture's guild; should the fixture change it, at() throws instead of
// adding an empty guild.
json& Guild(json& d) {
    return d.at("guilds").at("5f1a2b3c4d5e6f7a8b9c1a01");
}
// Found by type and not by position, so events can be reordered in the fixture. The loop variable
// is a reference, because the caller spoils the event through the returned one. A fixture without
// such an event throws, as there is nothing to spoil.
json& DecoEvent(json& d) {
    for (json& event : d.at("user_events")) {
        if (event.at("type") == "DecoEvent") {
            return event;
        }
    }
    throw std::runtime_error("the fixture's events hold no decoration event");
}
// Counts from zero in the fixture's order, and throws when the list is shorter than the index asks
// for.
json& PaymentConfig(json& d, std::size_t index) {
    return d.at("payment_prototypes").at("payment_configs").at(index);
}
// Works like PaymentConfig: the returned reference leads into the server's documents, so an
// assignment to it changes the next reply.
json& TierTemplate(json& d, std::size_t index) {
    return d.at("premium_account_templates").at("tier_templates").at(index);
}

// The table is built on the first call, so the test registration below can use it whatever the
// order in which static objects are set up. A row reads: name, change, log fragments. In park /
// negative, current_food is set to -3 and the log must then hold "park field current_food -3 below
// zero". Fragments are compared as plain text, so rewording a warning in the client means changing
// its row here.
const std::vector<ReplyKind>& Kinds() {
    static const std::vector<ReplyKind> kinds = {
        {"park",
         {
             {"wrong type",
              [](json& d) { d["complete_park"]["last_sim_tick"] = "soon"; },
              {"[Park] park field last_sim_tick refused"}},
             {"null",
              [](json& d) { d["complete_park"]["Enclosures"][0]["cells"] = nullptr; },
              {"field cells is empty or null"}},
             {"huge",
              [](json& d) { d["complete_park"]["current_population"] = Huge; },
              {"[Park] park field current_population refused"}},
             {"negative",
              [](json& d) { d["complete_park"]["current_food"] = -3; },
              {"park field current_food -3 below zero"}},
             {"unknown name",
              [](json& d) { d["complete_park"]["Buildings"][0]["building_id"] = "no_such_building"; },
              {"no_such_building"}},
             {"duplicated id",
              [](json& d) {
                  // Takes an id that is valid in itself and uses it twice, so the refusal must
                  // come from comparing records. The fixture needs at least three decorations for
                  // this, as the third one gets the id of the second.
                  json& decorations = d["complete_park"]["decoration"];
                  decorations[2]["_id"] = decorations[1]["_id"];
              },
              {"refused: duplicate id"}},
             {"empty text",
              [](json& d) { d["complete_park"]["Buildings"][0]["_id"] = ""; },
              {"field _id is empty or null: the object has no id"}},
         }},
        {"player",
         {
             {"wrong type",
              [](json& d) { d["player"]["balance"]["balance_premium"] = "lots"; },
              {"field balance.balance_premium refused"}},
             {"null", [](json& d) { d["player"]["zoo_level"] = nullptr; }, {"field zoo_level refused"}},
             {"huge",
              [](json& d) { d["player"]["video_ad_points"] = Huge; },
              {"field video_ad_points refused"}},
             {"negative", [](json& d) { d["player"]["max_friends"] = -3; }, {"field max_friends refused"}},
             {"unknown name", [](json& d) { d["player"]["role"] = "emperor"; }, {"field role refused"}},
             {"duplicated id",
              [](json& d) {
                  // Both entries are well formed, so only the repetition can cause the refusal.
                  d["player"]["login_reward"]["ids"] = json::array({"3", "3"});
              },
              {"field login_reward.ids refused: 3 is listed twice"}},
             {"empty text",
              [](json& d) { d["player"]["login_reward"]["ids"] = json::array({""}); },
              {"field login_reward.ids refused: an empty id"}},
             {"statistic of the wrong type",
              [](json& d) { d["player"]["statistics"]["animals_bred"] = "two"; },
              {"statistics.animals_bred"}},
         }},
        {"simulation",
         {
             {"wrong type",
              [](json& d) { d["player"]["event_shop"][0]["buy_amount"] = "two"; },
              {"[Events] field event_shop[0].buy_amount refused"}},
             {"null",
              [](json& d) { d["player"]["event_shop"][0] = nullptr; },
              {"[Events] field event_shop[0] refused"}},
             {"huge",
              [](json& d) { d["player"]["piggybank"]["spend_coins"] = Huge; },
              {"field piggybank.spend_coins refused", "field piggy_bank.spend_coins refused"}},
             {"negative",
              [](json& d) { d["player"]["event_shop"][0]["buy_amount"] = -4; },
              {"[Events] field event_shop[0].buy_amount refused"}},
             {"duplicated id",
              [](json& d) { d["player"]["event_shop"].push_back(d["player"]["event_shop"][0]); },
              {"[Events] field event_shop[1].reward_id refused"}},
             {"empty text",
              [](json& d) { d["player"]["event_shop"][0]["reward_id"] = ""; },
              {"[Events] field event_shop[0].reward_id refused: an empty id"}},
         }},
        {"friends",
         {
             {"wrong type",
              [](json& d) { Friend(d, "5f1a2b3c4d5e6f7a8b9c0f01")["current_level"] = "nine"; },
              {"current_level refused"}},
             {"null",
              [](json& d) { Friend(d, "5f1a2b3c4d5e6f7a8b9c0f01")["login"] = nullptr; },
              {"login refused: a null"}},
             {"huge",
              [](json& d) { Friend(d, "5f1a2b3c4d5e6f7a8b9c0f01")["zoo_level"] = Huge; },
              {"zoo_level refused"}},
             {"negative",
              [](json& d) { Friend(d, "5f1a2b3c4d5e6f7a8b9c0f01")["extension_count"] = -4; },
              {"extension_count refused"}},
             {"unknown name",
              [](json& d) { Friend(d, "5f1a2b3c4d5e6f7a8b9c0f01")["avatar"] = "a picture"; },
              {"avatar refused"}},
         }},
        {"guild",
         {
             {"wrong type", [](json& d) { Guild(d)["max_members"] = "twenty"; }, {"max_members refused"}},
             {"null", [](json& d) { Guild(d)["name"] = nullptr; }, {"name refused: a null"}},
             {"huge", [](json& d) { Guild(d)["current_xp"] = Huge; }, {"current_xp refused"}},
             {"negative", [](json& d) { Guild(d)["max_members"] = -21; }, {"max_members refused"}},
             {"unknown name",
              [](json& d) { Guild(d)["guild_members"][2]["Role"] = "Emperor"; },
              {"guild_members[2]"}},
             {"duplicated id",
              [](json& d) { Guild(d)["guild_members"].push_back(Guild(d)["guild_members"][2]); },
              {"guild_members"}},
             {"empty text",
              [](json& d) { Guild(d)["unlocked_stickers"][0] = ""; },
              {"[Guild] field unlocked_stickers[0] refused: an empty name"}},
         }},
        {"store",
         {
             {"wrong type",
              [](json& d) { d["special_offers"][0]["price"]["price"] = "twenty"; },
              {"skipped an offer template: \"price\" of 5f0c0ffe5e1ec7ab1e000001: price: "}},
             {"null", [](json& d) { PaymentConfig(d, 0)["coins"] = nullptr; }, {"payment_configs[0].coins"}},
             {"huge",
              [](json& d) { d["special_offers"][0]["duration"] = Huge; },
              {"skipped an offer template: \"duration\" is no count"}},
             {"negative",
              [](json& d) { PaymentConfig(d, 0)["coins"] = -100; },
              {"field payment_configs[0].coins refused", "the item payment_configs[0] is left out"}},
             {"unknown name",
              [](json& d) { d["special_offers"][0]["price"]["Currency"] = "Seashells"; },
              {"skipped an offer template: \"price\" of 5f0c0ffe5e1ec7ab1e000001: Currency: "}},
             {"duplicated id",
              [](json& d) {
                  // The package name serves as the key of a payment config. The second config
                  // takes the name of the first, so the expected warning quotes the first one's
                  // name as listed before.
                  json& configs = d["payment_prototypes"]["payment_configs"];
                  configs[1]["package_name"] = configs[0]["package_name"];
              },
              {"[Payment] field payment_configs.package_name refused: com.corvane.mirelon.premium.package1 "
               "is listed before"}},
             {"empty text",
              [](json& d) { PaymentConfig(d, 0)["package_name"] = ""; },
              {"[Payment] field payment_configs.package_name refused: an empty name"}},
         }},
        {"tasks",
         {
             {"wrong type",
              [](json& d) { d["task_templates"][0]["time_span_minutes"] = "two hours"; },
              {"time_span_minutes"}},
             {"null",
              [](json& d) { d["task_templates"][0]["conditions"] = nullptr; },
              {"[Tasks] unreadable task template left out", "conditions"}},
             {"huge",
              [](json& d) { d["player"]["Tasks"][0]["Conditions"][0]["target"] = Huge; },
              {"refused: field target", "[Tasks] unreadable task record left out"}},
             {"negative",
              [](json& d) { d["player"]["Tasks"][0]["Conditions"][0]["target"] = -5; },
              {"refused: field target", "[Tasks] unreadable task record left out"}},
             {"unknown name",
              [](json& d) { d["task_templates"][0]["task_type"] = "quest_of_legends"; },
              {"task_type"}},
             {"duplicated id",
              [](json& d) { d["player"]["Tasks"][1]["_id"] = d["player"]["Tasks"][0]["_id"]; },
              {"[Tasks] task record left out: field _id refused: 5f1a2b3c4d5e6f7a8b9c0e11 is listed before"}},
             {"empty text",
              [](json& d) { d["player"]["Tasks"][0]["_id"] = ""; },
              {"[Tasks] task record of template 5f1a2b3c4d5e6f7a8b9c0e01 left out: field _id refused"}},
         }},
        {"boosters",
         {
             {"wrong type",
              [](json& d) { d["booster_templates"][0]["base_price"]["price"] = "forty"; },
              {"base_price.price"}},
             {"null", [](json& d) { d["booster_templates"][0]["order"] = nullptr; }, {"order refused"}},
             {"huge",
              [](json& d) { d["booster_templates"][0]["base_price"]["price"] = Huge; },
              {"base_price.price"}},
             {"negative",
              [](json& d) { d["booster_templates"][0]["rarities"][1]["fixed_amount"] = -1; },
              {"rarities[1].fixed_amount refused"}},
             {"unknown name",
              [](json& d) { d["booster_templates"][0]["rarities"][0]["rarity"] = "Mythic"; },
              {"rarities[0]"}},
             {"duplicated id",
              [](json& d) { d["booster_templates"][1]["_id"] = d["booster_templates"][0]["_id"]; },
              {"[Boosters] field [1]._id refused: booster_ingame is listed before"}},
             {"empty text",
              [](json& d) { d["booster_templates"][0]["_id"] = ""; },
              {"[Boosters] field [0]._id refused: an empty id"}},
         }},
        {"premium",
         {
             {"wrong type",
              [](json& d) { TierTemplate(d, 0)["price_per_day"] = "ten"; },
              {"[Premium] field tier_templates[0].price_per_day refused",
               "the item tier_templates[0] is left out"}},
             {"null",
              [](json& d) { d["player"]["premium_account"]["current_level"] = nullptr; },
              {"[Premium] the player's premium_account is unreadable: current_level"}},
             {"huge",
              [](json& d) { d["player"]["premium_account"]["expire_time"] = Huge; },
              {"[Premium] premium_account: field expire_time refused"}},
             {"negative",
              [](json& d) { TierTemplate(d, 0)["extend_option"][0]["days"] = -7; },
              {"[Premium] tier_templates[0]: field extend_option[0].days refused",
               "the item extend_option[0] is left out"}},
             {"unknown name",
              [](json& d) { d["player"]["premium_account"]["current_tier"] = "pma_tier_platinum"; },
              {"[Premium] field premium_account.current_tier refused: \"pma_tier_platinum\" names no tier"}},
             {"duplicated id",
              [](json& d) { TierTemplate(d, 1)["_id"] = TierTemplate(d, 0)["_id"]; },
              {"[Premium] field tier_templates._id refused: pma_tier_bronze is listed before"}},
             {"empty text",
              [](json& d) { TierTemplate(d, 0)["_id"] = ""; },
              {"[Premium] field tier_templates._id refused: an empty id"}},
         }},
        {"events",
         {
             {"wrong type",
              [](json& d) { DecoEvent(d)["event_shop_items"][0]["price"]["price"] = "ten"; },
              {"field event_shop_items[0].price.price refused", "the item event_shop_items[0] is left out"}},
             {"null",
              [](json& d) { DecoEvent(d)["rewards"][0]["price"] = nullptr; },
              {"field rewards[0].price refused", "the item rewards[0] is left out"}},
             {"huge",
              [](json& d) { DecoEvent(d)["rewards"][0]["price"] = Huge; },
              {"field rewards[0].price refused", "the item rewards[0] is left out"}},
             {"negative",
              [](json& d) { DecoEvent(d)["rewards"][0]["buy_limit"] = -2; },
              {"field rewards[0].buy_limit refused", "the item rewards[0] is left out"}},
             {"unknown name",
              [](json& d) { DecoEvent(d)["event_shop_items"][0]["price"]["Currency"] = "Seashells"; },
              {"field event_shop_items[0].price.Currency refused",
               "the item event_shop_items[0] is left out"}},
             {"duplicated id",
              [](json& d) { d["user_events"][1]["_id"] = d["user_events"][0]["_id"]; },
              {"[Events] field events[1]._id refused: event_xp_spring is listed before"}},
             {"empty text",
              [](json& d) { DecoEvent(d)["_id"] = ""; },
              {"._id refused: an empty id; the event is left out"}},
         }},
    };
    return kinds;
}

// What went to the server: the methods called and the batch commands sent.
struct Sent {
    // Entries join source and method with a dot, as in user.getUser. A set drops repeats, so two
    // runs can be compared without regard to how often something was called.
    std::set<std::string> calls;
    // The command names found inside the executeBatch calls, which in calls would all hide behind
    // that one method name.
    std::set<std::string> commands;
};

// Starts the client afresh as often as a test asks, each time over a clean copy of the documents
// with one change, and reports what the server received. Run comes first and SentToServer after
// it, since the next Run clears the record.
class BadReplyRun : public testing::ClientFixture {
protected:
    BadReplyRun() {
        pace.limit = std::chrono::seconds(30);
        // The documents are copied before any run has touched them; each later run starts from
        // this copy.
        server.Rpc().ReadState([this](const localserver::ServerState& state) { fixture = state.documents; });
    }

    // One start of the client over the fixture documents as spoil leaves them, played until its
    // lazy batches have gone; false when the start never finished.
    bool Run(const std::function<void(json&)>& spoil, int frames = 90) {
        // The subscriptions belong to the bus of the previous client, so they go before that
        // client does.
        tokens.clear();
        // The old client has to be gone before its folder is removed and the server's documents
        // are replaced; otherwise it could still write files or send calls into the new run.
        client.reset();
        // Removes what the last run stored on disk, so that no saved data of a good start can
        // stand in for a reply that is bad now.
        std::filesystem::remove_all(folder);
        server.Rpc().WithState([&](localserver::ServerState& state) {
            // The whole set is replaced first and spoiled second. This undoes the change of the
            // last row and anything the last client altered on the server.
            state.documents = fixture;
            spoil(state.documents);
        });
        // Comes after the old client's end, so calls made while it shut down are not charged to
        // this run.
        server.Rpc().ClearCalls();
        terminated = false;
        // A start that fails returns early, without the subscription and the extra frames. The
        // calls made until then stay recorded, and SentToServer can still read them.
        const bool started = StartClientForTaps();
        if (!started) {
            return false;
        }
        // The bus is that of the new client, so this follows the start. A terminate message sent
        // during the start itself is not seen here; such a start would have to show up as a failed
        // one.
        tokens.push_back(
            Bus().Subscribe<kernel::TerminateGameMessage>([this](const auto&) { terminated = true; }));
        // At 30 frames a second the default of 90 frames makes 3 s, and the 390 of the good start
        // make 13 s.
        for (int i = 0; i < frames; ++i) { // past the lazy batch's period of 2 s
            client->Loop().Step(pace.frame);
        }
        auto* batches = client->Root().Services().GetService<server::IBatchManager>();
        // The frames above give the lazy batch time to fall due, and this waits until the pending
        // ones are gone. Without a batch manager there is nothing to wait for, and the run counts
        // as finished.
        return StepUntil([&] { return batches == nullptr || !batches->BatchesPending(); });
    }

    // Reads the calls recorded since Run cleared them, so the result describes the latest run
    // alone.
    Sent SentToServer() {
        Sent sent;
        for (const localserver::CallRecord& call : server.Rpc().Calls()) {
            sent.calls.insert(call.source + "." + call.method);
            // The batch's commands are the list in its first parameter; a call without that
            // parameter adds its method name and no commands.
            if (call.method == "executeBatch" && call.params.is_array() && !call.params.empty()) {
                for (const json& entry : call.params.at(0)) {
                    // An entry without a name is kept as a question mark, so it turns up in the
                    // comparison with the good start instead of vanishing.
                    sent.commands.insert(entry.value("command_name", "?"));
                }
            }
        }
        return sent;
    }

    // Stays as the server delivered it; the changes are made to the server's copy.
    json fixture;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    // Reset at each run, so a termination in one row does not count against the next.
    bool terminated = false;
};

// The parameter is an index into Kinds(), which gives one test per kind of reply. The rows of a
// kind share that test and its good start, which saves a long run for each row.
class BadReplyTableTest : public BadReplyRun, public ::testing::WithParamInterface<std::size_t> {};

// The good start sets the measure, and then each row gets its own start. A row passes when the
// client runs on, all its warnings are logged, and nothing went out that is missing from the good
// start.
TEST_P(BadReplyTableTest, EachBadValueIsRefusedWithAWarningAndChangesNothingOnTheServer) {
    const ReplyKind& kind = Kinds().at(GetParam());
    // The good start plays longer, so that what the game sends on its own clock in a row's shorter
    // run is in it too.
    ASSERT_TRUE(Run([](json&) {}, 390)) << "a good start";
    // Kept as a copy, because the first row's run clears the server's record.
    const Sent good = SentToServer();

    for (const BadValue& row : kind.rows) {
        // Puts a label such as "park / huge" on failures inside the loop, which would otherwise
        // not tell which row they belong to.
        SCOPED_TRACE(std::string(kind.name) + " / " + row.value);
        // A new capture for each row, so a warning from an earlier row cannot satisfy this one. It
        // exists before the run, because most replies are read during the start.
        testing::LogCapture log;
        if (!Run(row.spoil)) {
            // A failed start is reported and the loop goes on, so one bad row does not hide the
            // results of the others. The checks below are skipped, as they assume a running
            // client.
            ADD_FAILURE() << "the client starts on\n" << log.Text();
            continue;
        }
        EXPECT_FALSE(terminated) << log.Text();
        for (const std::string& warning : row.warnings) {
            // All fragments of the row must be found. For store / negative that means both the
            // refused coins field and the note that the item is left out.
            EXPECT_TRUE(log.Contains(warning)) << "a warning names the field: " << warning << "\n"
                                               << log.Text();
        }
        const Sent sent = SentToServer();
        // The comparison runs one way only: a call the good start lacks is an error, while a call
        // missing from this run is accepted, since a refused item can mean that less is sent.
        for (const std::string& call : sent.calls) {
            EXPECT_TRUE(good.calls.contains(call)) << call << " is called for the bad value only";
        }
        // Commands are compared separately, because an unwanted command inside a batch would leave
        // the set of calls unchanged.
        for (const std::string& command : sent.commands) {
            EXPECT_TRUE(good.commands.contains(command)) << command << " is sent for the bad value only";
        }
    }
}

// The upper end of Range is not included, so the ten kinds give the indexes 0 to 9. A kind added
// to the table gets its test with no change here.
INSTANTIATE_TEST_SUITE_P(EveryReplyKind, BadReplyTableTest, ::testing::Range<std::size_t>(0, Kinds().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // Names the test after its kind, so that a run can be filtered by
                             // "park" or "store" instead of by an index that shifts when the table
                             // changes.
                             return std::string(Kinds().at(info.param).name);
                         });

// The client sends the level-ups its XP passes: a player record whose level cannot be read is
// refused whole, the error names the field, and neither a command nor a park call goes out for it.
TEST_F(BadReplyRun, AnUnreadableLevelRefusesThePlayerRecordAndSendsNothing) {
    // Created before the run, since the error is logged while the client is still starting.
    testing::LogCapture log;
    // This start is expected not to finish, so the run may use up its whole limit. Eight seconds
    // in place of the constructor's thirty keep that wait short.
    pace.limit = std::chrono::seconds(8);
    EXPECT_FALSE(Run([](json& d) { d["player"]["current_level"] = "high"; }))
        << "the start stops at the player";
    EXPECT_TRUE(log.Contains("getUser: User | current_level: ")) << log.Text();
    // Run has returned early here, but the calls made up to the refusal are still on record.
    const Sent sent = SentToServer();
    // Shows that the player record was really requested; without this, the two checks below would
    // also pass for a client that never reached the server.
    EXPECT_TRUE(sent.calls.contains("user.getUser"));
    // GoogleTest evaluates the streamed text only when the check fails, and then the set is not
    // empty, so begin() points at a real command.
    EXPECT_TRUE(sent.commands.empty()) << *sent.commands.begin();
    EXPECT_FALSE(sent.calls.contains("park.changeParkOfUser"));
}

} // namespace
} // namespace mirelon::app
