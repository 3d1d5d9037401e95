/*
 * Checks how login records and their short history pass through the key-value store, where names
 * are masked in the stored JSON and plain again after loading. Tests save a record, parse the raw
 * stored string to see its form, then load it and compare with the original. Each test has its own
 * in-memory store or history, so nothing carries over between them. The history tests fix the
 * order, the limit of five and the rule by which a new entry replaces an old one.
 */
#include "server/account/LoginData.h"

#include "platform/storage/MemoryKeyValueStore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

using mirelon::platform::MemoryKeyValueStore;
using mirelon::server::LoginData;
using mirelon::server::LoginDataHistory;

TEST(LoginData, StoredFormIsThePlainRecordWithTheNameMasked) {
    MemoryKeyValueStore store;
    LoginData data("device-1", "Ranger", true, false);
    data.SaveToStore(store);

    EXPECT_EQ(data.Name(), "Ranger") << "the record in memory keeps the plain name";
    // The ordered parser keeps the keys as they were written, so the walk below also fixes the
    // field order; plain nlohmann::json would sort them by name.
    const auto stored = nlohmann::ordered_json::parse(store.GetString("LoginData"));
    // Must end the test on a mismatch, because the iterator is then advanced three times without a
    // look at the end.
    ASSERT_EQ(stored.size(), 4u);
    auto it = stored.begin();
    EXPECT_EQ(it.key(), "DeviceId");
    EXPECT_EQ(*it, "device-1");
    EXPECT_EQ((++it).key(), "Name");
    EXPECT_NE(*it, "Ranger");
    EXPECT_EQ((++it).key(), "DevelopLogin");
    EXPECT_EQ(*it, true);
    EXPECT_EQ((++it).key(), "Dev2Login");
    EXPECT_EQ(*it, false);

    EXPECT_EQ(LoginData::LoadFromStore(store), data);
}

// 28 mask bytes cover 14 UTF-16 code units; the rest of a longer name is stored as it is.
TEST(LoginData, OnlyTheFirstFourteenCharactersAreMasked) {
    MemoryKeyValueStore store;
    // Twenty ASCII letters are twenty UTF-16 code units, six more than the mask covers: A to N
    // change, O to T stay readable.
    const std::string name = "ABCDEFGHIJKLMNOPQRST";
    LoginData("", name, false, false).SaveToStore(store);

    const std::string storedName = nlohmann::json::parse(store.GetString("LoginData")).at("Name");
    // An unchanged length means each masked letter still takes one byte, which is what lets the
    // loop compare by index.
    ASSERT_EQ(storedName.size(), 20u);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_NE(storedName[i], name[i]) << i;
    }
    EXPECT_EQ(storedName.substr(14), name.substr(14));
    EXPECT_EQ(LoginData::LoadFromStore(store).Name(), name);
}

TEST(LoginData, NamesOutsideAsciiSurviveTheRoundTrip) {
    MemoryKeyValueStore store;
    // The samples need two, three and four bytes per character in UTF-8, and the emoji is a
    // surrogate pair in UTF-16, so it takes up two code units of the mask.
    for (const std::string name : {"Zoë Müller", "恐竜パーク", "🦖 rex"}) {
        SCOPED_TRACE(name);
        LoginData("id", name, false, false).SaveToStore(store);
        EXPECT_EQ(LoginData::LoadFromStore(store).Name(), name);
    }
}

TEST(LoginData, MissingOrUnreadableRecordLoadsEmpty) {
    MemoryKeyValueStore store;
    EXPECT_EQ(LoginData::LoadFromStore(store), LoginData());

    // The text breaks off after the Name key. Although the device id can already be read, the load
    // must give an empty record and not a half-filled one.
    store.SetString("LoginData", R"({"DeviceId": "secret-identity", "Name": )");
    mirelon::testing::LogCapture log;
    EXPECT_EQ(LoginData::LoadFromStore(store), LoginData());
    EXPECT_TRUE(log.Contains("LoginData"));
    EXPECT_FALSE(log.Contains("secret-identity")) << "the identity never reaches the log";
}

TEST(LoginDataHistory, KeepsFiveNewestFirstAndReplacesAMatch) {
    LoginDataHistory history;
    for (int i = 1; i <= 5; ++i) {
        history.AddLoginData(LoginData("dev" + std::to_string(i), "name" + std::to_string(i), false, false));
    }
    // Newest first: name5 .. name1. Entry 3 (index 2) is name3.
    history.AddLoginData(LoginData("other", "name3", false, false));
    // The added entry shares only its name with an older one, and that is enough to replace it, so
    // the size stays at five.
    ASSERT_EQ(history.LastLogins().size(), 5u);
    EXPECT_EQ(history.LastLogins()[0].DeviceId(), "other");
    for (const auto& entry : history.LastLogins()) {
        // Skips the new front entry by address, which relies on LastLogins handing out the same
        // list on each call.
        if (&entry != &history.LastLogins()[0]) {
            EXPECT_NE(entry.Name(), "name3");
        }
    }

    // The names now run name3, name5, name4, name2, name1, so one more distinct entry drops name1
    // and leaves name2 last.
    history.AddLoginData(LoginData("dev6", "name6", false, false));
    ASSERT_EQ(history.LastLogins().size(), 5u);
    EXPECT_EQ(history.LastLogins()[0].Name(), "name6");
    EXPECT_EQ(history.LastLogins()[4].Name(), "name2") << "the oldest entry was pushed out";
}

TEST(LoginDataHistory, EmptyNamesAndIdsNeverMatch) {
    LoginDataHistory history;
    history.AddLoginData(LoginData("", "", false, false));
    history.AddLoginData(LoginData("", "", false, false));
    history.AddLoginData(LoginData("dev", "", false, false));
    EXPECT_EQ(history.LastLogins().size(), 3u);
    history.AddLoginData(LoginData("dev", "new", false, false));
    EXPECT_EQ(history.LastLogins().size(), 3u) << "the same device id replaces its entry";
}

TEST(LoginDataHistory, StoresMaskedNamesAndLoadsThemPlain) {
    MemoryKeyValueStore store;
    EXPECT_TRUE(LoginDataHistory::LoadFromStore(store).LastLogins().empty());

    LoginDataHistory history;
    history.AddLoginData(LoginData("dev1", "Alpha", false, false));
    history.AddLoginData(LoginData("dev2", "Beta", false, false));
    history.SaveToStore(store);

    const auto stored = nlohmann::json::parse(store.GetString("LoginDataHistory"));
    ASSERT_EQ(stored.at("LastLogins").size(), 2u);
    // Index 0 is the entry added last. Saving must mask a copy, since the history in memory is
    // still read as plain text below.
    EXPECT_NE(stored["LastLogins"][0]["Name"], "Beta");
    EXPECT_EQ(history.LastLogins()[0].Name(), "Beta");

    const auto loaded = LoginDataHistory::LoadFromStore(store);
    ASSERT_EQ(loaded.LastLogins().size(), 2u);
    EXPECT_EQ(loaded.LastLogins()[0].Name(), "Beta");
    EXPECT_EQ(loaded.LastLogins()[1].Name(), "Alpha");
}
