/*
 * Checks how two JSON texts are layered into one configuration and how its values are read back by
 * slash-separated path. The first text supplies the base and the second is laid over it, after
 * which values come out as text whatever their JSON type was. The last test applies the same
 * layering to the asset files under the data directory, so it depends on those files as well as on
 * the code.
 */
#include "kernel/startup/RemoteConfig.h"

#include "platform/json/JsonError.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mirelon::kernel {
namespace {

// The order matters: the base goes in through the constructor and the override comes second, so
// the second argument wins wherever both hold a value.
RemoteConfig Merged(const char* configdev, const char* config) {
    RemoteConfig remote(configdev);
    remote.Override(config);
    return remote;
}

TEST(RemoteConfigTest, ConfigWinsOverConfigdevKeyByKey) {
    const RemoteConfig remote =
        Merged(R"({"remote": {"endpoint": "https://dev/", "credentials": "c"}, "timeout": 5})",
               R"({"remote": {"endpoint": "https://live/"}, "timeout": "20"})");
    EXPECT_EQ(remote.GetValue("remote/endpoint"), "https://live/");
    // Only the endpoint is overridden, so its sibling must survive. Replacing the whole "remote"
    // object would lose it.
    EXPECT_EQ(remote.GetValue("remote/credentials"), "c");
    EXPECT_EQ(remote.GetValue("timeout"), "20");
}

TEST(RemoteConfigTest, NullInConfigNeverReplaces) {
    const RemoteConfig remote =
        Merged(R"({"cdn": {"baseurl": "https://cdn/"}, "timeout": 20})", R"({"cdn": null, "timeout": null})");
    EXPECT_EQ(remote.GetValue("cdn/baseurl"), "https://cdn/");
    EXPECT_EQ(remote.GetValue("timeout"), "20");
}

TEST(RemoteConfigTest, PathsReachOnlyPlainValues) {
    const RemoteConfig remote(
        R"({"remote": {"endpoint": "e", "port": 8080, "on": true}, "": {"": "empty"}})");
    struct Case {
        const char* path;
        bool found;
        const char* value;
    };
    // Objects themselves are not values, so "remote" is not found. "/" splits into two empty keys
    // and reaches the nested entry, while "remote/endpoint/x" tries to descend into a string and
    // fails.
    const Case cases[] = {
        {"remote/endpoint", true, "e"}, {"remote/port", true, "8080"},    {"remote/on", true, "true"},
        {"remote", false, ""},          {"remote/", false, ""},           {"remote/missing", false, ""},
        {"/", true, "empty"},           {"remote/endpoint/x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(remote.HasValue(c.path), c.found);
        if (c.found) {
            EXPECT_EQ(remote.GetValue(c.path), c.value);
        } else {
            // Caught by hand because the message is checked as well as the type.
            try {
                remote.GetValue(c.path);
                ADD_FAILURE() << "no exception";
            } catch (const ConfigValueNotFound& e) {
                EXPECT_STREQ(e.what(), "couldn't find config value");
            }
        }
    }
}

TEST(RemoteConfigTest, TextThatIsNoObjectIsRefused) {
    EXPECT_THROW(RemoteConfig("[1, 2]"), platform::json::JsonError);
    EXPECT_THROW(RemoteConfig("{oops"), platform::json::JsonError);
    RemoteConfig remote(R"({"a": "1"})");
    EXPECT_THROW(remote.Override("42"), platform::json::JsonError);
    // The refused override must leave the earlier values untouched.
    EXPECT_EQ(remote.GetValue("a"), "1");
}

std::string ReadAsset(const std::string& name) {
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RemoteConfigTest, ShippedAssetsHoldEveryKeyTheClientReads) {
    const RemoteConfig remote = Merged(ReadAsset("configdev").c_str(), ReadAsset("config").c_str());
    for (const char* path : {"cdn/baseurl", "remote/endpoint", "maxRetries", "timeout", "maxTimeout"}) {
        EXPECT_TRUE(remote.HasValue(path)) << path;
    }
    // Values are text, so this also proves that the number can be parsed.
    EXPECT_NO_THROW(std::stoi(remote.GetValue("maxRetries")));
    EXPECT_EQ(remote.GetValue("remote/credentials"), "") << "no credentials are shipped";
}

} // namespace
} // namespace mirelon::kernel
