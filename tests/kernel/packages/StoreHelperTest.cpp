/*
 * Checks how a device's model text selects its app store, and how a settings wrapper keeps
 * scrambled values in a plain key-value store. The settings tests look at both ends of the
 * wrapper: the values it returns, and the entries it leaves in the MemoryKeyValueStore beneath it.
 * Scrambled values lie under the key plus "_encoded", so a test can write either form straight
 * into the store and then read it through the wrapper.
 */
#include "kernel/packages/OsAndStoreHelper.h"
#include "kernel/packages/ScrambledDeviceSettings.h"
#include "platform/storage/MemoryKeyValueStore.h"

#include <gtest/gtest.h>

namespace {

using corvane::helper::OsAndStoreHelper;
using corvane::helper::ScrambledDeviceSettings;
using mirelon::platform::MemoryKeyValueStore;

TEST(OsAndStoreHelperTest, StoreFollowsTheModelTextAndOsThePlatform) {
    struct Case {
        const char* model;
        const char* store;
    };
    // The match is case-sensitive and may fall anywhere in the text: "Fire by Amazon" counts,
    // while "amazon fire" falls back to google, as does an empty model.
    for (const Case& c : {Case{"Amazon KFTRWI", "amazon"}, Case{"Fire by Amazon", "amazon"},
                          Case{"Pixel 7", "google"}, Case{"amazon fire", "google"}, Case{"", "google"}}) {
        EXPECT_EQ(OsAndStoreHelper::AppStore(c.model).Name, c.store) << c.model;
    }
    EXPECT_EQ(OsAndStoreHelper::AppStore("Amazon").Scheme, "amzn://");
    EXPECT_EQ(OsAndStoreHelper::OS(OsAndStoreHelper::Platform::IPhone), "ios");
    EXPECT_EQ(OsAndStoreHelper::OS(OsAndStoreHelper::Platform::Android), "android");
    EXPECT_EQ(OsAndStoreHelper::OS(OsAndStoreHelper::Platform::Other), "windows");
}

TEST(ScrambledDeviceSettingsTest, ScramblesEachUnitWithTheKeyThenBase64) {
    MemoryKeyValueStore store;
    ScrambledDeviceSettings settings(store);
    // 'A' ^ 'K' = 0x0A, 'B' ^ 'w' = 0x35 ('5').
    EXPECT_EQ(settings.Encode("AB"), "CjU=");
    settings.SetString("name", "AB");
    EXPECT_EQ(store.GetString("name_encoded"), "CjU=");
}

TEST(ScrambledDeviceSettingsTest, AnyTextSurvivesTheRoundTrip) {
    MemoryKeyValueStore store;
    ScrambledDeviceSettings settings(store);
    // By the key units worked out above, the last text starts with the key's own 'K' and 'w', so
    // its first two units scramble to zero and must still come back.
    for (const char* text :
         {"", "plain", "Grüße aus dem Park", "\xF0\x9F\xA6\x96 rex", "Kw7#mQ9@vL2pXz8!e and more"}) {
        settings.SetString("t", text);
        EXPECT_EQ(settings.GetString("t"), text);
    }
    settings.SetFloat("f", 0.1f);
    EXPECT_EQ(settings.GetFloat("f"), 0.1f);
    settings.SetInt("i", -42);
    EXPECT_EQ(settings.GetInt("i", 5), -42);
}

TEST(ScrambledDeviceSettingsTest, PlainEntriesAreReadUntilReplaced) {
    MemoryKeyValueStore store;
    ScrambledDeviceSettings settings(store);
    store.SetInt("level", 7);
    EXPECT_EQ(settings.GetInt("level"), 7);
    EXPECT_TRUE(settings.HasKey("level"));

    settings.SetInt("level", 8);
    // Writing removes the plain entry, so the old 7 cannot come back through the fallback.
    EXPECT_FALSE(store.Has("level"));
    EXPECT_EQ(settings.GetInt("level"), 8);

    settings.SetString("level", "eight");
    // Text that is no number yields the caller's default, or 0 when none is given.
    EXPECT_EQ(settings.GetInt("level"), 0);
    EXPECT_EQ(settings.GetInt("level", 3), 3);
    EXPECT_EQ(settings.GetFloat("missing", 2.5f), 2.5f);

    // Planted past the wrapper: text that cannot be decoded reads as empty or as the default, and
    // does not throw.
    store.SetString("broken_encoded", "not base64!");
    EXPECT_EQ(settings.GetString("broken"), "");
    EXPECT_EQ(settings.GetInt("broken", 9), 9);

    settings.DeleteKey("level");
    EXPECT_FALSE(settings.HasKey("level"));
    EXPECT_THROW(settings.Setup(""), std::invalid_argument);
}

} // namespace
