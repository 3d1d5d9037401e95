#include "localserver/StoreFixtures.h"
#include "localserver/store/Sqlite.h"
#include "platform/codec/Codec.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <set>
#include <string>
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

} // namespace
} // namespace mirelon::localserver
