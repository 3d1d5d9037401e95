#include "localserver/StoreFixtures.h"
#include "localserver/store/Sqlite.h"
#include "localserver/store/StateStore.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;
using namespace store_fixtures;

constexpr int StackSize = 1000;

// mirelon-localserver as a child process, its URL read from the line it prints.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& fixtures, const std::string& state) {
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("pipe");
        }
        _pid = ::fork();
        if (_pid == 0) {
            // A test that dies takes its server along.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(MIRELON_LOCALSERVER_EXE, MIRELON_LOCALSERVER_EXE, "--port", "0", "--fixtures",
                    fixtures.c_str(), "--state", state.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        pollfd wait{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&wait, 1, 20000) > 0 &&
               ::read(out[0], &c, 1) == 1) {
            line += c;
        }
        ::close(out[0]);
        const auto at = line.find("http://");
        if (at == std::string::npos) {
            Kill();
            throw std::runtime_error("the server printed no URL: " + line);
        }
        url = line.substr(at, line.find('\n') - at);
    }
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void Kill() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }
    // SIGTERM; the exit status.
    int Stop() {
        int status = -1;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }
    pid_t Pid() const { return _pid; }

    std::string url;

private:
    pid_t _pid = -1;
};

class Client {
public:
    explicit Client(std::string url) : _url(std::move(url)) {}

    // The reply envelope; null when no reply came (the server died).
    json Call(const std::string& source, const std::string& method, const json& params) {
        platform::HttpHeaders headers;
        headers.Add("Content-Type", "application/json");
        if (!_cookie.empty()) {
            headers.Add("Cookie", _cookie);
        }
        const std::string body =
            json{{"source", source}, {"method", method}, {"params", params}, {"id", 1}}.dump();
        const platform::HttpResponse reply = _http.PostAndWait(_url, body, headers, 10);
        if (!reply.Ok() || reply.status != 200) {
            return nullptr;
        }
        if (const std::string* cookie = reply.headers.Find("Set-Cookie")) {
            _cookie = cookie->substr(0, cookie->find(';'));
        }
        return json::parse(platform::codec::GzipDecompressOrPassThrough(reply.body));
    }

    // One entry sent alone through "executeBatch"; its answer, null when no reply came.
    json Run(const json& entry) {
        const json reply = Call("commands", "executeBatch", json::array({json::array({entry}), "b"}));
        return reply.is_null() ? reply : reply["result"]["batch"][0];
    }

    // A form posted to another path of the server (the payment server); the reply's body.
    std::string PostForm(const std::string& path, const std::string& form) {
        platform::HttpHeaders headers;
        headers.Add("Content-Type", "application/x-www-form-urlencoded");
        const platform::HttpResponse reply = _http.PostAndWait(_url + path, form, headers, 10);
        return reply.Ok() && reply.status == 200 ? reply.body : std::string();
    }

    json LogIn() {
        return Call("user", "loginAction",
                    json::array({Device,
                                 {{"client_version", "1"},
                                  {"language", "en"},
                                  {"platform", "linux"},
                                  {"hardware", "pc"},
                                  {"client_os", "x"},
                                  {"client_store", "none"}}}));
    }

private:
    std::string _url;
    std::string _cookie;
    platform::HttpClient _http;
};

std::string TileId(int serial) {
    char id[32];
    std::snprintf(id, sizeof id, "%024x", serial + 1);
    return id;
}

// Every cell of the open 20 x 20 part outside the enclosure at (10..13, 10..13).
std::vector<std::pair<int, int>> FreeCells() {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (!(x >= 10 && x < 14 && y >= 10 && y < 14)) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

TEST(StateCrashTest, AKilledServerKeepsEveryAnsweredCallAndNoHalfOfAnyOther) {
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("state-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "fixtures");
    ServerState seed = Fixtures();
    seed.documents["player"]["warehouse"][0]["count"] = StackSize;
    for (const auto& [name, document] : seed.documents.items()) {
        std::ofstream(folder / "fixtures" / (name + ".json")) << document.dump();
    }
    const std::string state = (folder / "state.db").string();
    const auto cells = FreeCells();

    std::mt19937 random(20261229);
    std::set<std::string> answered; // placements whose success the client saw
    std::set<std::string> unsure;   // in flight when the server died
    int serial = 0;
    int kills = 0;
    // What the file holds after a kill: every answered placement, each with its item taken from
    // the stack, and nothing else but the one in flight.
    const auto Verify = [&](Client& client) {
        const json parks = client.Call("park", "getAllParksOfUser", json::array({"p1"}));
        ASSERT_TRUE(parks.contains("result")) << parks.dump();
        std::set<std::string> placed;
        for (const json& tile : parks["result"]["Parks"][0].value("Grounds", json::array())) {
            placed.insert(tile["_id"].get<std::string>());
        }
        for (const std::string& id : answered) {
            EXPECT_EQ(placed.count(id), 1u) << "answered placement " << id << " lost after kill " << kills;
        }
        for (const std::string& id : placed) {
            EXPECT_TRUE(answered.count(id) != 0 || unsure.count(id) != 0) << "unknown tile " << id;
        }
        const json record = client.Call("user", "getUser", json::array())["result"];
        EXPECT_EQ(record["warehouse"][0]["count"], StackSize - static_cast<int>(placed.size()))
            << "stack and park disagree after kill " << kills;
        // One in flight that made it is kept from now on like an answered one.
        for (const std::string& id : unsure) {
            if (placed.count(id) != 0) {
                answered.insert(id);
            }
        }
        unsure.clear();
    };
    int calls = 0; // state-changing calls answered
    while (calls < 200) {
        ASSERT_LT(static_cast<std::size_t>(serial), cells.size()) << "ran out of cells";
        ServerProcess server(folder / "fixtures", state);
        Client client(server.url);
        ASSERT_EQ(client.LogIn()["result"]["Auth"], 1);

        Verify(client);

        // Calls until the killer strikes: it is armed after a random number of answered calls and
        // then waits a random moment, so that it hits a call in flight at a random point of it.
        const int spared = std::uniform_int_distribution<int>(1, 30)(random);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
        std::atomic<bool> armed{false};
        std::atomic<bool> done{false};
        std::thread killer([&, pid = server.Pid()] {
            while (!armed && !done) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            if (armed) {
                std::this_thread::sleep_for(delay);
                ::kill(pid, SIGKILL);
            }
        });
        for (int inCycle = 0; calls < 200; ++inCycle) {
            const std::string id = TileId(serial);
            const auto [x, y] = cells[static_cast<std::size_t>(serial)];
            ++serial;
            armed = armed || inCycle == spared;
            const json reply = client.Call(
                "commands", "executeBatch",
                json::array({json::array({Place("createGround", "ground_path", x, y, "w-path", id)}), "b"}));
            if (reply.is_null()) {
                unsure.insert(id);
                break;
            }
            ASSERT_TRUE(reply["result"]["batch"][0]["success"]) << reply.dump();
            answered.insert(id);
            ++calls;
        }
        done = true;
        killer.join();
        server.Kill();
        ++kills;

        SqliteDatabase check(state);
        EXPECT_EQ(check.Text("PRAGMA integrity_check"), "ok") << "after kill " << kills;
    }
    EXPECT_GE(kills, 3);

    // A stop by SIGTERM is clean: exit status 0, the log folded back into the file.
    ServerProcess server(folder / "fixtures", state);
    Client client(server.url);
    ASSERT_EQ(client.LogIn()["result"]["Auth"], 1);
    Verify(client);
    const int status = server.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(state + "-wal"));
    std::filesystem::remove_all(folder);
}

std::string FormValue(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// The payment server's form for a package bought in the store's sandbox, signed as the client
// signs it.
std::string PackageForm(const json& paymentServer, const std::string& user, const std::string& package,
                        const std::string& transaction) {
    const json payload = {
        {"TransactionID", transaction}, {"ProductID", package}, {"Price", "0.99"}, {"Currency", "EUR"}};
    const json receipt = {{"Store", "sandbox"},
                          {"Payload", payload},
                          {"Digest", platform::codec::HexLower(platform::crypto::Sha256(payload.dump()))}};
    const std::string game = paymentServer["game_id"];
    const std::string receiptId = "r-" + transaction;
    const std::string hash = platform::codec::HexLower(
        platform::crypto::Md5(paymentServer["signing_prefix"].get<std::string>() + user + game + "DE" + "1" +
                              "sandbox" + package + receiptId));
    return "user=" + user + "&game=" + game +
           "&country=DE&server=1&payMethod=sandbox&packageId=" + FormValue(package) +
           "&receipt_id=" + receiptId + "&hash=" + hash + "&request=" + FormValue(receipt.dump()) +
           "&price=0.99&price_currency=EUR";
}

TEST(StateCrashTest, APurchaseAnsweredRightBeforeAKillIsThereOnTheNextStart) {
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("paid-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "fixtures");
    // The shipped fixtures; the new player has premium to spend and belongs to no guild.
    ServerState seed = ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES);
    seed.documents["player"]["_id"] = "5f1a2b3c4d5e6f7a8b9cffff";
    seed.documents["player"]["balance"]["balance_premium"] = 5000;
    for (const auto& [name, document] : seed.documents.items()) {
        std::ofstream(folder / "fixtures" / (name + ".json")) << document.dump();
    }
    const std::string user = std::to_string(seed.documents["player"]["portal_game_unr"].get<long long>());
    const std::string package = "com.corvane.mirelon.premium.package1";
    std::int64_t pmaXp = 0; // the XP the next premium-account level needs
    for (const json& level : seed.documents["premium_account_templates"]["level_templates"]) {
        if (level["level"] == seed.documents["player"]["premium_account"]["current_level"].get<int>() + 1) {
            pmaXp = level["needed_xp"].get<std::int64_t>() -
                    seed.documents["player"]["premium_account"]["current_xp"].get<std::int64_t>();
        }
    }
    ASSERT_GT(pmaXp, 0);
    const auto pmaPrice = static_cast<std::int64_t>(
        seed.documents["constants"]["premium_account_levelup_price_factor"].get<float>() *
        static_cast<float>(pmaXp));
    const std::string booster = "0123456789abcdef0123b001";

    const auto record = [](json& kept) {
        return kept["accounts"].empty() ? json() : kept["accounts"].begin()->value("record", json());
    };
    const auto guildOf = [](json& kept) {
        const json guilds = kept["guilds"].is_object() ? kept["guilds"] : json::object();
        for (const auto& [id, guild] : guilds.items()) {
            if (guild.value("name", "") == "Raptor Riders" || guild.value("name", "") == "Wanderers") {
                return guild;
            }
        }
        return json();
    };
    const auto createGuild = [](Client& client) {
        return client.Run({{"command_name", "createGuild"},
                           {"price_payed", 50},
                           {"guild_name", "Wanderers"},
                           {"language_code", "DE"},
                           {"currency", "premium"}});
    };
    struct Case {
        const char* what;
        // The calls; the last one answered before the kill. Fails the test when one is refused.
        std::function<void(Client&, const std::string& state)> buy;
        std::function<void(json kept)> check; // a copy: a missing key reads as null
    };
    const std::vector<Case> cases = {
        {"a package booked at the payment server",
         [&](Client& client, const std::string&) {
             const std::string reply = client.PostForm(
                 "payment/mobile", PackageForm(seed.documents["payment_server"], user, package, "t1"));
             ASSERT_EQ(json::parse(reply)["Result"], "OK") << reply;
         },
         [&](json kept) {
             const json bookings = kept["payment_server"]["bookings"];
             ASSERT_EQ(bookings.size(), 1u);
             EXPECT_EQ(bookings[0]["transaction"], "t1");
             EXPECT_EQ(bookings[0]["collected"], false);
         }},
        {"the booked package's premium collected",
         [&](Client& client, const std::string& state) {
             ASSERT_EQ(
                 json::parse(client.PostForm("payment/mobile", PackageForm(seed.documents["payment_server"],
                                                                           user, package, "t2")))["Result"],
                 "OK");
             const json bookings = StateStore(state).ReadBack()["payment_server"]["bookings"];
             ASSERT_EQ(bookings.size(), 1u);
             const json reply = client.Run({{"command_name", "fetchPayedPremium"},
                                            {"payment_id", bookings[0]["_id"]},
                                            {"chosen_reward_index", 0},
                                            {"action_params", json::array()}});
             ASSERT_EQ(reply["success"], true) << reply.dump();
         },
         [&](json kept) {
             EXPECT_EQ(kept["payment_server"]["bookings"][0]["collected"], true);
             EXPECT_EQ(record(kept)["balance"]["balance_premium"], 5000 + 100);
         }},
        {"a booster bought",
         [&](Client& client, const std::string&) {
             const json reply = client.Run({{"command_name", "buyBooster"},
                                            {"price_payed", 30},
                                            {"booster_instance_id", booster},
                                            {"template_id", "booster_premium"},
                                            {"is_product", false}});
             ASSERT_EQ(reply["success"], true) << reply.dump();
         },
         [&](json kept) {
             EXPECT_EQ(record(kept)["balance"]["balance_premium"], 5000 - 30);
             EXPECT_NE(record(kept)["boosters"].dump().find(booster), std::string::npos);
         }},
        {"a guild founded and renamed",
         [&](Client& client, const std::string&) {
             ASSERT_EQ(createGuild(client)["success"], true);
             const json reply = client.Run(
                 {{"command_name", "setGuildName"}, {"price_payed", 20}, {"guild_name", "Raptor Riders"}});
             ASSERT_EQ(reply["success"], true) << reply.dump();
         },
         [&](json kept) {
             EXPECT_EQ(guildOf(kept).value("name", ""), "Raptor Riders");
             EXPECT_EQ(record(kept)["balance"]["balance_premium"], 5000 - 50 - 20);
         }},
        {"a guild donation",
         [&](Client& client, const std::string&) {
             const json founded = createGuild(client);
             ASSERT_EQ(founded["success"], true) << founded.dump();
             const std::string guildId = founded["data"]["guild_id"];
             const json started = client.Call("guild", "startDonation",
                                              json::array({"donation_fountain_1", guildId}))["result"];
             ASSERT_TRUE(started.contains("donation_id")) << started.dump();
             const json reply = client.Run({{"command_name", "donate"},
                                            {"member_id", founded["data"]["member_id"]},
                                            {"donation_id", started["donation_id"]},
                                            {"donation_donated", 0},
                                            {"price_payed", 300}});
             ASSERT_EQ(reply["success"], true) << reply.dump();
         },
         [&](json kept) {
             const std::string donations = kept["guild_donations"].dump();
             EXPECT_NE(donations.find("300"), std::string::npos) << donations;
             EXPECT_EQ(record(kept)["balance"]["balance_default"],
                       seed.documents["player"]["balance"]["balance_default"].get<int>() - 300);
         }},
        {"a premium-account level bought",
         [&](Client& client, const std::string&) {
             const json reply = client.Run({{"command_name", "buyPMALevel"}, {"price_payed", pmaPrice}});
             ASSERT_EQ(reply["success"], true) << reply.dump();
         },
         [&](json kept) {
             EXPECT_EQ(record(kept)["premium_account"]["current_xp"],
                       seed.documents["player"]["premium_account"]["current_xp"].get<std::int64_t>() + pmaXp);
             EXPECT_EQ(record(kept)["balance"]["balance_premium"], 5000 - pmaPrice);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string state =
            (folder / (std::string("state-") + std::to_string(&c - cases.data()) + ".db")).string();
        {
            ServerProcess server(folder / "fixtures", state);
            Client client(server.url);
            ASSERT_EQ(client.LogIn()["result"]["Auth"], 1);
            c.buy(client, state);
            server.Kill(); // SIGKILL, right after the answer
        }
        ServerProcess server(folder / "fixtures", state);
        Client client(server.url);
        ASSERT_EQ(client.LogIn()["result"]["Auth"], 1) << "the same device is the same player";
        c.check(StateStore(state).ReadBack());
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace mirelon::localserver
