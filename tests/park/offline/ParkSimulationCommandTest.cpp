/*
 * Drives the park simulation update from the measured absence to the published answer. Run() sets
 * the last update back by a number of seconds, executes a command and returns its payload;
 * Answer() feeds a server reply through the fake batch service. The command finds its services
 * through the locator and shares one ParkState with the fixture, so the tests check the payload,
 * that state, the bus messages and the calendar calls. Where a test runs several commands, it
 * answers one before starting the next.
 */
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/offline/UpdateParkSimulationCommand.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/SimulationFakes.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// 2026-01-01T00:00:00Z.
constexpr std::int64_t NowSeconds = 1767225600;

class Constants : public kernel::IGameConstants {
public:
    // A key that is not in the map makes at() throw, so a constant the test did not provide ends
    // the test instead of reading as 0.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values{{"waste_per_minute_per_visitor", 5.7f},
                                        {"office_money_per_second_per_visitor", 0.5f},
                                        {"xp_per_collected_waste", 2}};

private:
    // GetString returns a reference, so the empty string has to be a member that lives as long as
    // the object.
    std::string _empty;
};

class Visitors : public IParkVisitors {
public:
    std::int32_t CurrentMaxVisitorCount() const override { return current; }
    void CurrentMaxVisitorCount(std::int32_t value) override { current = value; }
    // Besides returning the result, the call overwrites the current maximum and notes its
    // argument. The three defaults 40, 30 and 7 differ, so the number in a payload tells whether
    // it came from the known maximum, a calculation or a friend's park.
    std::int32_t CalcMaxVisitors(bool ignoreNeed) override {
        calls.push_back(ignoreNeed);
        current = calculated;
        return calculated;
    }
    std::int32_t OnFriendVisitorCount() const override { return onFriend; }
    std::int32_t current = 40;
    std::int32_t calculated = 30;
    std::int32_t onFriend = 7;
    std::vector<bool> calls;
};

class Popularity : public IParkPopularity {
public:
    std::int32_t CurrentPopularityLevel() const override { return level; }
    std::int32_t level = 0;
};

// Both calendar calls go into one journal, so a test can check their order as well as their
// number.
class Calendars : public mirelon::testing::FakeUserManager {
public:
    void RefreshCurrentCalendar() override { journal.push_back("refresh"); }
    void OpenRewardCalender() override { journal.push_back("open"); }
    std::vector<std::string> journal;
};

class ParkSimulationCommandTest : public ::testing::Test {
protected:
    ParkSimulationCommandTest()
        : clock([] { return kernel::UtcTime(std::chrono::seconds(NowSeconds)); },
                [] { return kernel::TimeSpan{}; }) {
        // The difference of -3 seconds puts the corrected time at NowSeconds + 3, so a payload
        // built from the uncorrected clock would be noticed.
        clock.SetClientServerTimeDiffProvider(
            [] { return std::chrono::duration_cast<kernel::TimeSpan>(std::chrono::seconds(-3)); });
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<IParkVisitors>(&visitors);
        locator.Provide<IParkPopularity>(&popularity);
        locator.Provide<IInstanceManager>(&instances);
        locator.Provide<server::IUserManager>(&users);
        // The services are provided before the batch manager is initialized and before a command
        // is made, so lookups in either find the fakes.
        batches.Initialize();
        // Starting at 4 makes the later reset of the tick counter to 0 visible.
        state->LastSimTick(4);
    }

    // Runs one command for an absence of `seconds` and answers its payload.
    json Run(std::int64_t seconds) {
        // The absence is counted back from the corrected time. Using the raw clock here would
        // shift each case by 3 seconds and move the cases at 49, 50, 120 and 121 across their
        // limits.
        const kernel::UtcTime now = clock.MirelonDateTimeUtcNow();
        state->LastSimUpdate(now - std::chrono::seconds(seconds));
        // The member keeps the command alive after Run() returns, so that its text can still be
        // read and a later Answer() finds it.
        command = std::make_shared<UpdateParkSimulationCommand>(state);
        command->Execute();
        return json::parse(command->TransferText());
    }
    // Wraps the data as the single entry of a batch reply, under the command's action name.
    // Passing nullptr sends a JSON null, which the command treats differently from an empty
    // object.
    void Answer(const json& data) {
        json batch = json::array({{{"action", "updateParkSimulation"},
                                   {"success", true},
                                   {"created_object_id", ""},
                                   {"data", data}}});
        batchService.ReplyJson({{"batch", batch}, {"batch_id", "batch_lazy"}, {"exception", nullptr}});
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    kernel::DateUtils clock;
    mirelon::testing::FakeBatchService batchService;
    // Members are built in the order of declaration, so the bus and the batch service have to
    // stand above the manager that receives them.
    server::BatchManager batches{bus, &batchService};
    Constants constants;
    Visitors visitors;
    Popularity popularity;
    testing::FakeInstances instances;
    Calendars users;
    std::shared_ptr<ParkState> state = std::make_shared<ParkState>();
    std::shared_ptr<UpdateParkSimulationCommand> command;
};

TEST_F(ParkSimulationCommandTest, AbsenceBands) {
    struct Case {
        std::int64_t absence;
        std::int32_t sentAbsent;
        bool offline;
        std::int32_t visitors;
        std::int32_t wastePerVisitor;
        std::int32_t totalWaste; // hundredths
    };
    // Catch-up waste: floor(5.7 × whole minutes × 30 visitors) / 100 items.
    const Case cases[] = {
        {49, 49, false, 0, 0, 0},
        {50, 60, false, 40, 5, 0},
        {100, 60, false, 40, 5, 0},
        {120, 60, false, 40, 5, 0},
        {121, 121, true, 30, 0, 300},            // 2 minutes: floor(342) / 100 = 3 items
        {3 * 86400, 86400, true, 30, 0, 246200}, // capped: 1440 minutes, floor(246240) / 100 = 2462
        {-30, 0, false, 0, 0, 0},                // a clock behind the last update counts as no absence
    };
    // Four bands come out of the rows. Up to 49 seconds the absence is sent as it is, with no
    // visitors; 50 to 120 count as one tick of 60 seconds, with 5.7 × 1 minute rounded down to 5
    // waste per visitor; from 121 the catch-up runs; and beyond a day it is cut to 86400.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absence);
        // A catch-up row leaves the maximum at 30, so it is set back to 40 to keep the rows
        // independent of their order.
        visitors.current = 40;
        const json payload = Run(c.absence);
        EXPECT_EQ(payload.at("absent_seconds"), c.sentAbsent);
        EXPECT_EQ(payload.at("visitors"), c.visitors);
        EXPECT_EQ(payload.at("total_waste_to_distribute"), c.totalWaste);
        // No bins and no garbage men: the whole waste is left, in hundredths.
        EXPECT_EQ(payload.at("spawned_waste"), c.totalWaste);
        EXPECT_EQ(state->WasOffline(), c.offline);
        const ParkStateData& data = state->ParkStateData();
        EXPECT_FLOAT_EQ(data.AbsentSeconds, static_cast<float>(c.sentAbsent));
        // Ticket money follows the seconds that were sent, not the real absence: 100 seconds away
        // pay 0.5 × 60 = 30 per visitor.
        EXPECT_FLOAT_EQ(data.TicketOfficeMoneyIncreasePerVisitor, 0.5f * static_cast<float>(c.sentAbsent));
        EXPECT_EQ(data.WasteIncreasePerVisitor, c.wastePerVisitor);
        EXPECT_EQ(data.VisitorCount, c.visitors);
        EXPECT_FLOAT_EQ(data.WasteToSpawn, static_cast<float>(c.totalWaste) / 100.0f);
        // The update time moves to now in every band, even where nothing was simulated, so the
        // same absence is not counted twice.
        EXPECT_EQ(state->LastSimUpdate(), clock.MirelonDateTimeUtcNow());
        Answer(nullptr);
    }
}

TEST_F(ParkSimulationCommandTest, PayloadKeysTimesAndTickCounter) {
    int dataCallbacks = 0;
    // The callback has run once before any answer arrives, so listeners hear of the figures worked
    // out locally without waiting for the server.
    state->OnDataReceived([&] { ++dataCallbacks; });
    const json payload = Run(60);
    const std::int64_t now = NowSeconds + 3; // the device clock corrected by the -3 s difference
    // The raw text is compared because a parsed object would hide the order of the keys and the
    // written form of the time difference, -3.0.
    EXPECT_EQ(
        command->TransferText(),
        "{\"command_name\":\"updateParkSimulation\",\"absent_seconds\":60,\"visitors\":40,\"client_time\":" +
            std::to_string(now) + ",\"time_diff\":-3.0,\"new_sim_update\":" + std::to_string(now) +
            ",\"total_waste_to_distribute\":0,\"spawned_waste\":0,\"total_watered_plants\":0}");
    EXPECT_EQ(command->GetBatchType(), server::AbstractCommand::BatchType::Instant);
    EXPECT_EQ(batchService.sent.size(), 1u); // sent at once
    EXPECT_EQ(dataCallbacks, 1);
    EXPECT_EQ(state->LastSimTick(), 0); // a non-negative count becomes 0

    Answer(nullptr);
    // A negative count climbs by one with each run instead of being reset, so -5 becomes -4.
    state->LastSimTick(-5);
    Run(60);
    EXPECT_EQ(state->LastSimTick(), -4);
}

TEST_F(ParkSimulationCommandTest, RegularTickVisitorCounts) {
    struct Case {
        std::int32_t current, level;
        bool own;
        std::int32_t expected, maxAfter;
        std::size_t calcCalls;
    };
    const Case cases[] = {
        {40, 9, true, 40, 40, 0}, // a known maximum is used as it is
        {0, 9, true, 9, 9, 0},    // the popularity level seeds the maximum
        {0, 0, true, 30, 30, 1},  // else it is calculated, without ignoring the need
        {40, 0, false, 7, 40, 0}, // in a friend's park the friend count is sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        visitors.current = c.current;
        // Emptied before each run, so the size below counts the calculations of this row alone.
        visitors.calls.clear();
        popularity.level = c.level;
        instances.own = c.own;
        // An absence of 90 seconds lies in the regular band; a longer one such as 121 would
        // recalculate the maximum and hide which source was chosen.
        EXPECT_EQ(Run(90).at("visitors"), c.expected);
        EXPECT_EQ(visitors.current, c.maxAfter);
        EXPECT_EQ(visitors.calls.size(), c.calcCalls);
        Answer(nullptr);
    }
}

TEST_F(ParkSimulationCommandTest, TheCatchUpIgnoresTheNeedForTheOwnPark) {
    Run(600);
    // There is exactly one calculation, and it ignores the need; the regular tick passes false
    // instead.
    EXPECT_EQ(visitors.calls, std::vector<bool>{true});
}

TEST_F(ParkSimulationCommandTest, TheAnswerFansOutAndSetsTheCalendar) {
    std::vector<std::shared_ptr<const ParkSimulationResponse>> replies;
    std::vector<const ParkState*> states;
    auto token = bus.Subscribe<ParkBackendSimulationMessage>([&](const ParkBackendSimulationMessage& m) {
        // The reply is copied inside the callback, so the checks after Answer() do not depend on
        // the message still existing.
        replies.push_back(std::make_shared<ParkSimulationResponse>(m.Simulation()));
        states.push_back(&m.State());
    });
    Run(60);
    Answer({{"day_changed", true},
            {"max_visitors", 12},
            {"calendar", {{"login_days", 3}, {"month", 2}}},
            {"events", json::array({{{"_id", "e1"}}})},
            {"piggy_bank", {{"spend_coins", 5}}}});
    ASSERT_EQ(replies.size(), 1u);
    const ParkSimulationResponse& reply = *replies[0];
    // The message refers to the very state the command was given, not to a copy.
    EXPECT_EQ(states[0], state.get());
    EXPECT_TRUE(reply.DayChanged());
    EXPECT_EQ(reply.MaxVisitors(), 12);
    ASSERT_TRUE(reply.Events());
    EXPECT_EQ(reply.Events()->at(0).at("_id"), "e1");
    ASSERT_TRUE(reply.PiggyBank());
    EXPECT_EQ(reply.PiggyBank()->SpendCoins(), 5);
    // An area the answer does not mention stays empty rather than becoming a default object.
    EXPECT_FALSE(reply.FriendNews());
    ASSERT_TRUE(users.User()->Calendar());
    EXPECT_EQ(users.User()->Calendar()->LoginDays(), 3);
    // The order matters: the calendar data is refreshed before the reward calendar is opened.
    EXPECT_EQ(users.journal, (std::vector<std::string>{"refresh", "open"}));
}

// The reply's visitor cap: below the popularity level's count the maximum is worked out again;
// at or above it nothing changes.
TEST_F(ParkSimulationCommandTest, AVisitorCapBelowThePopularityLevelRecomputesTheMaximum) {
    const struct {
        std::int32_t maxVisitors;
        std::int32_t level;
        bool recomputed;
    } cases[] = {{12, 20, true}, {20, 20, false}, {30, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxVisitors);
        popularity.level = c.level;
        Run(60);
        // Cleared between the run and the answer, so that what is counted comes from the answer.
        // The limit is strict: with a level of 20, a cap of 12 recomputes and a cap of 20 does
        // not.
        visitors.calls.clear();
        Answer({{"max_visitors", c.maxVisitors}});
        EXPECT_EQ(visitors.calls, c.recomputed ? std::vector<bool>{false} : std::vector<bool>{});
    }
}

TEST_F(ParkSimulationCommandTest, AnswersWithoutDataOrCalendar) {
    std::vector<ParkSimulationResponse> replies;
    auto token = bus.Subscribe<ParkBackendSimulationMessage>(
        [&](const ParkBackendSimulationMessage& m) { replies.push_back(m.Simulation()); });
    server::VOUserCalendar kept;
    kept.LoginDays(9);
    // A calendar with 9 login days is stored first, so an answer that wiped or replaced it would
    // show.
    users.User()->Calendar(kept);

    Run(60);
    Answer(nullptr); // no data: nothing is published, nothing refreshed
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(users.journal.empty());

    Run(60);
    // Unlike the null before, an empty object is a valid answer: it is published with defaults,
    // and the calendar is refreshed and opened although no calendar was sent.
    Answer(json::object()); // an empty answer: every news null, the calendar kept
    ASSERT_EQ(replies.size(), 1u);
    const ParkSimulationResponse& empty = replies[0];
    EXPECT_FALSE(empty.FriendNews() || empty.PendingPayments() || empty.Rewards() || empty.FriendGifts() ||
                 empty.Calendar() || empty.NewDailyTasks() || empty.Events() || empty.EventRewards() ||
                 empty.GetGuildNewsResponse() || empty.PremiumAccountTask() || empty.PiggyBank());
    EXPECT_EQ(empty.MaxVisitors(), 0);
    EXPECT_FALSE(empty.DayChanged());
    ASSERT_TRUE(users.User()->Calendar());
    EXPECT_EQ(users.User()->Calendar()->LoginDays(), 9);
    EXPECT_EQ(users.journal, (std::vector<std::string>{"refresh", "open"}));

    Run(60);
    Answer({{"day_changed", true}}); // only the daily-bonus reader gets a value
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[1].DayChanged());
    EXPECT_FALSE(replies[1].PremiumAccountTask() || replies[1].Events() || replies[1].Calendar());
}

TEST_F(ParkSimulationCommandTest, AnUnreadableAnswerPublishesNothing) {
    mirelon::testing::LogCapture log;
    int published = 0;
    auto token = bus.Subscribe<ParkBackendSimulationMessage>([&](const auto&) { ++published; });
    Run(60);
    // The data is an array where an object is expected, so the whole reply is refused; its 3
    // visitors reach nobody and the calendar stays shut.
    Answer(json::array({{{"max_visitors", 3}}}));
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(log.Contains("unreadable simulation reply"));
    EXPECT_TRUE(users.journal.empty());
}

// One area of the wrong form costs that area only: the rest of the answer is published.
TEST_F(ParkSimulationCommandTest, ABadAreaTakesItsDefaultAndTheRestIsPublished) {
    mirelon::testing::LogCapture log;
    // The three values start as the opposite of what is expected, or empty, so the test also fails
    // if no message arrives. This local hides the fixture's visitors member.
    std::optional<std::int32_t> visitors;
    bool payments = true;
    bool dayChanged = false;
    auto token = bus.Subscribe<ParkBackendSimulationMessage>([&](const ParkBackendSimulationMessage& m) {
        visitors = m.Simulation().MaxVisitors();
        payments = m.Simulation().PendingPayments().has_value();
        dayChanged = m.Simulation().DayChanged();
    });
    Run(60);
    // A plain string stands in the payments area, between two well-formed ones, so the checks show
    // that reading goes on past the refused area.
    Answer({{"max_visitors", 12}, {"pending_payments", "none"}, {"day_changed", true}});
    EXPECT_EQ(visitors, 12);
    EXPECT_FALSE(payments);
    EXPECT_TRUE(dayChanged);
    EXPECT_TRUE(log.Contains("[ParkSimulation] simulation reply field pending_payments refused: "))
        << log.Text();
    // The message for a wholly unreadable reply must be absent, since a single refused area is
    // logged under its own name.
    EXPECT_FALSE(log.Contains("unreadable simulation reply"));
}

} // namespace
} // namespace mirelon::park
