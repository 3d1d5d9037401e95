// The text table against the local game server over loopback, with its fixture of English and
// German texts. Counts come from the fixture file, so adding a text breaks no test.
#include "content/localisation/CachedLocalization.h"
#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/Loca.h"
#include "content/localisation/LocalizationConfigService.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/util/UtilService.h"
#include "support/TransportFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace mirelon::testing {
namespace {

using content::Loca;
using nlohmann::json;

std::size_t FixtureEnglishTexts() {
    std::ifstream in(std::filesystem::path(MIRELON_LOCALSERVER_FIXTURES) / "localization.json");
    return json::parse(in).at("texts").at("EN").size();
}

// Keeps the server, the key-value store and the data folder for a whole test while StartAndLoad
// replaces the service, so a later start meets the cache files that an earlier one wrote.
class LocalisationServerTest : public TransportFixture {
protected:
    // The random suffix keeps separate runs from reading each other's cache files.
    LocalisationServerTest()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-loca-server-" + std::to_string(std::random_device{}()))),
          data(root) {}
    ~LocalisationServerTest() override {
        // The service goes first, so it no longer exists when its cache folder is deleted.
        loca.reset();
        std::filesystem::remove_all(root);
    }

    // One start of the app: a new service over the same device state, run until the table is in.
    void StartAndLoad() {
        // Without this reset, make_unique would build the new service while the old one was still
        // alive.
        loca.reset();
        loca = std::make_unique<content::CachedLocalization>(util, bus, config, device, folder);
        locator.Provide<content::ILocalization>(loca.get());
        // Must be read before Initialize: it marks where this start's requests begin in the
        // server's list of calls.
        firstCall = server.Rpc().Calls("util", "getLocalizationPart").size();
        loca->Initialize();
        ASSERT_TRUE(StepUntil([&] { return loca->IsInitialized(); }));
    }
    std::vector<json> PartsOfLastStart() {
        std::vector<json> params;
        const auto calls = server.Rpc().Calls("util", "getLocalizationPart");
        for (std::size_t i = firstCall; i < calls.size(); ++i) {
            params.push_back(calls[i].params);
        }
        return params;
    }
    // Counts over the log of the whole test, not just the last start, so expected numbers add up
    // from one start to the next.
    std::size_t GameLines(const std::string& fragment) const {
        std::size_t count = 0;
        for (const auto& line : gameLog_) {
            count += line.message.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The order matters: data is built from root and folder from data, and loca comes last because
    // it is given the members above it.
    std::filesystem::path root;
    platform::DataFolder data;
    platform::MemoryKeyValueStore store;
    server::UtilService util{*remote};
    content::LocalizationConfigService config{*remote};
    content::DeviceLanguage device{store, content::LanguageId::English};
    content::CacheFolder folder{data, ""};
    std::unique_ptr<content::CachedLocalization> loca;
    std::size_t firstCall = 0;
};

TEST_F(LocalisationServerTest, FirstStartFetchesEveryChunkAndTheNextStartReadsThemFromTheCache) {
    StartAndLoad();
    const std::size_t texts = FixtureEnglishTexts();
    std::vector<json> chunks;
    // With 2500 texts the offsets are 0, 1000 and 2000. The checksum is null in each request
    // because nothing is cached yet.
    for (std::size_t offset = 0; offset < texts; offset += 1000) {
        chunks.push_back(json{1000, offset, nullptr, "EN"});
    }
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(PartsOfLastStart(), chunks);
    EXPECT_EQ(loca->Entries(), texts);
    EXPECT_EQ(Loca::Get("dino_2320_name"), "Dinosaur 2320");
    EXPECT_EQ(Loca::Get("popup_error_desc"), "Something went wrong.\nPlease reload the game.");
    EXPECT_TRUE(Loca::Has("placeholder_text"));
    // The server sends "empty_count" among the texts of a chunk, but it must not become a key of
    // the table.
    EXPECT_FALSE(Loca::Has("empty_count"));
    EXPECT_EQ(Loca::Get("shop_price_text", "price", "250d"), "Costs 250 Coins");

    StartAndLoad();
    const auto second = PartsOfLastStart();
    ASSERT_EQ(second.size(), chunks.size());
    // A string in the third place is the checksum of the cached chunk, which lets the server
    // answer without sending the texts again.
    for (const json& params : second) {
        EXPECT_TRUE(params.at(2).is_string()) << params.dump();
    }
    EXPECT_EQ(GameLines("[Cache]Using loca chunk from cache: "), chunks.size());
    EXPECT_EQ(Loca::Get("dino_1500_name"), "Dinosaur 1500");
}

TEST_F(LocalisationServerTest, ChangedChunkIsFetchedAndRewrittenWhileTheOthersComeFromTheCache) {
    StartAndLoad();
    // Changing a value but no key keeps the chunk boundaries in place, so just the chunk at offset
    // 1000 gets a new checksum.
    server.Rpc().WithState([](localserver::ServerState& state) {
        state.documents["localization"]["texts"]["EN"]["dino_1500_name"] = "Renamed dinosaur";
    });
    StartAndLoad();
    EXPECT_EQ(Loca::Get("dino_1500_name"), "Renamed dinosaur");
    EXPECT_EQ(GameLines("[Cache]Using loca chunk from cache: 1000_1000"), 0u);
    // One line comes from the first start, when the cache was empty, and one from the mismatch on
    // the second.
    EXPECT_EQ(GameLines("[Cache]Loca chunk could not be loaded from cache: 1000_1000"), 2u);

    StartAndLoad(); // the rewritten record now matches
    EXPECT_EQ(GameLines("[Cache]Using loca chunk from cache: 1000_1000"), 1u);
    EXPECT_EQ(Loca::Get("dino_1500_name"), "Renamed dinosaur");
}

TEST_F(LocalisationServerTest, CorruptCacheFileIsDeletedAndItsChunkFetchedWhole) {
    StartAndLoad();
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    data.WriteFile("localization_1000_1000", std::string("\x00\x01 not a record", 16));
    StartAndLoad();
    const auto parts = PartsOfLastStart();
    // Adding 999 before dividing rounds up: 2500 texts make 3 chunks.
    ASSERT_EQ(parts.size(), (FixtureEnglishTexts() + 999) / 1000);
    EXPECT_TRUE(parts[0].at(2).is_string());
    // The unreadable file yields no checksum, so this chunk is asked for as if it had never been
    // cached, while its neighbour still sends one.
    EXPECT_TRUE(parts[1].at(2).is_null());
    EXPECT_EQ(Loca::Get("dino_1500_name"), "Dinosaur 1500");
    // Decoding the file again shows that the fetched chunk replaced the damaged bytes.
    EXPECT_EQ(content::SerializeCache<content::AnnoyingIosHashtable>::Decode(
                  data.ReadFile("localization_1000_1000"))
                  .Data.Entries.size(),
              1001u); // the rewritten chunk with its "empty_count"
}

TEST_F(LocalisationServerTest, MissingKeyIsAskedForOnceAndItsTextKeepsItsBackslash) {
    StartAndLoad();
    // Until the reply arrives a lookup returns the key itself, and the repeats must not send
    // further requests.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Loca::Get("late_text"), "late_text");
    }
    ASSERT_TRUE(StepUntil([] { return Loca::Has("late_text"); }));
    // The expected text holds a backslash and the letter n, not a line feed.
    EXPECT_EQ(Loca::Get("late_text"), "Arrived\\nlater");
    const auto calls = server.Rpc().Calls("util", "getLocalization");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params, json::parse(R"(["late_text", "EN"])"));
}

TEST_F(LocalisationServerTest, GermanDeviceGetsGermanTexts) {
    // The device object already exists with English as its system language, so the stored code has
    // to win when the service loads.
    store.SetString("language", "DE");
    StartAndLoad();
    EXPECT_EQ(PartsOfLastStart().front().at(3), "DE");
    EXPECT_EQ(Loca::Get("login_reward_title", "user", "Tom"), "Willkommen zurück, Tom!");
    EXPECT_EQ(Loca::GetWithReplaceables("dino_greeting_text"), "Roar! \xF0\x9F\xA6\x96");
}

TEST_F(LocalisationServerTest, LanguageListThatKeepsFailingEndsInAnErrorInsteadOfWaitingForGood) {
    // Replaces the server's own handler with one that fails on each call.
    server.Rpc().Register("util", "getLanguageSelection",
                          [](const json&, localserver::Session&, localserver::ServerState&) -> json {
                              throw localserver::RpcFault(localserver::RpcFault::InternalError,
                                                          "language list unavailable");
                          });
    // StartAndLoad is not used because it waits for an initialised service, which this start never
    // becomes.
    loca = std::make_unique<content::CachedLocalization>(util, bus, config, device, folder);
    loca->Initialize();
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& line : gameLog_) {
            if (line.level == kernel::LogLevel::Error) {
                return true;
            }
        }
        return false;
    }));
    // The first request and three retries.
    EXPECT_EQ(server.Rpc().Calls("util", "getLanguageSelection").size(), 4u);
    EXPECT_FALSE(loca->IsInitialized());
}

} // namespace
} // namespace mirelon::testing
