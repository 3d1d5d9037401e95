/*
 * Checks the mapping between the settings JSON and the settings object in both directions. Tests
 * read JSON into a fresh object and write it back, so a value lost on the way shows up as a
 * difference; a few getters are asked directly as well. Bad values are tried one at a time beside
 * a good one, to show that a failure stays with its own key. The last test covers the
 * shared-pointer reader, which puts a new object in place instead of updating the old one.
 */
#include "server/seams/Settings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {
namespace {

using nlohmann::json;

// Starts from a default-constructed object, so whatever the JSON leaves out shows up as its
// default.
Settings Read(const json& j) {
    Settings s;
    ReadSettings(j, s);
    return s;
}

TEST(SettingsRecord, MissingKeysKeepTheDefaults) {
    // An empty object, null and an array offer no keys; reading them must neither throw nor change
    // a default.
    for (const json& j : {json::object(), json(nullptr), json::array({1})}) {
        SCOPED_TRACE(j.dump());
        const json written = WriteSettings(Read(j));
        // All 24 keys are written even when none was read. The count also guards the loop, which
        // would pass unnoticed on an empty object.
        ASSERT_EQ(written.size(), 24u);
        for (const auto& [key, value] : written.items()) {
            if (key == "avatar_id") {
                EXPECT_TRUE(value.is_null());
            } else if (value.is_boolean()) {
                EXPECT_FALSE(value.get<bool>()) << key;
            } else {
                EXPECT_EQ(value, 0) << key;
            }
        }
    }
}

TEST(SettingsRecord, EveryKeyReachesItsMemberAndIsWrittenBackTheSame) {
    const json full = {{"avatar_id", "trex_skin"},
                       {"invite_enabled", true},
                       {"username_validated", true},
                       {"notification_breeding_complete_enabled", true},
                       {"notification_building_finished_enabled", false},
                       {"notification_upgrade_finished_enabled", true},
                       {"notification_task_expired_enabled", false},
                       {"notification_ticket_office_enabled", true},
                       {"notification_event_deco_enabled", false},
                       {"notification_pma_task_received_enabled", true},
                       {"notification_pma_expired_enabled", false},
                       {"notification_pma_daily_bonus_enabled", true},
                       {"hide_advisor_hints", true},
                       {"hide_upgrade_pins", false},
                       {"hide_recharge_confirmation", true},
                       {"hide_collect_ticket_office_bonus_money_popup", false},
                       {"placement_zoom_strength", 2},
                       {"show_visitor_notification", true},
                       {"low_memory_active", true},
                       {"sound_master_volume", 100},
                       {"sound_music_volume", 40.5},
                       {"sound_ui_volume", 80},
                       {"sound_animals_volume", 20},
                       {"sound_sfx_volume", 60}};
    const Settings s = Read(full);
    EXPECT_EQ(s.AvatarId(), "trex_skin");
    EXPECT_TRUE(s.HideAdvisorHints());
    EXPECT_FALSE(s.HideUpgradePin());
    EXPECT_EQ(s.AutoZoomStrength(), AutomaticZoomStrength::Medium);
    // 40.5 has an exact float form, so the whole-record comparison below can ask for equality; a
    // value such as 40.1 could come back slightly changed.
    EXPECT_FLOAT_EQ(s.MusicVolume(), 40.5f);
    EXPECT_FLOAT_EQ(s.DinoVolume(), 20.0f);
    EXPECT_TRUE(s.LowMemoryActive());
    EXPECT_EQ(WriteSettings(s), full);
}

TEST(SettingsRecord, ABadValueIsLoggedAndCostsOnlyItsOwnSetting) {
    struct Case {
        const char* key;
        json value;
        json kept; // what the record writes for the key afterwards
    };
    // Values of the wrong type are not converted: 1 is no boolean, and "3" or 2.5 is no zoom
    // strength. Out of range, a zoom of 4 falls back to 0, while a volume of 150 is brought down
    // to 100.
    const Case cases[] = {
        {"hide_advisor_hints", "yes", false}, {"hide_advisor_hints", 1, false},
        {"placement_zoom_strength", 4, 0},    {"placement_zoom_strength", -1, 0},
        {"placement_zoom_strength", "3", 0},  {"placement_zoom_strength", 2.5, 0},
        {"sound_music_volume", "loud", 0},    {"sound_music_volume", 150, 100},
        {"sound_music_volume", -3, 0},        {"avatar_id", 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        testing::LogCapture log;
        // The nested braces become a JSON object because each inner list is a pair that starts
        // with a string. invite_enabled is false by default, so true can only come from this
        // input.
        const Settings s = Read({{c.key, c.value}, {"invite_enabled", true}});
        const json written = WriteSettings(s);
        EXPECT_EQ(written[c.key], c.kept);
        EXPECT_EQ(written["invite_enabled"], true) << "the other settings are read";
        EXPECT_TRUE(log.Contains(c.key));
    }
}

TEST(SettingsRecord, ThePlayerRecordGetsAFreshRecordPerRead) {
    std::shared_ptr<Settings> member = std::make_shared<Settings>();
    member->HideUpgradePin(true);
    // The second pointer keeps the old object alive, so the new one cannot land on the same
    // address and the comparison means something.
    const std::shared_ptr<Settings> before = member;
    SharedSettingsJson{}.Read(json{{"hide_advisor_hints", true}}, member);
    EXPECT_NE(member, before);
    EXPECT_FALSE(member->HideUpgradePin()) << "a key the new record leaves out is not carried over";
    EXPECT_TRUE(member->HideAdvisorHints());
}

} // namespace
} // namespace mirelon::server
