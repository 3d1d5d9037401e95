/*
 * Holds the shipped configuration, constants, buy options and level tables against the key lists
 * the client code uses, and then tests those checks themselves. The Check functions return their
 * findings as texts, with an empty list for sound data, so the same functions serve both purposes.
 * The tests on shipped data demand no fault, for the fixtures alone and for the fixtures under
 * each overlay folder. The tests on broken data build a sound set, confirm it is sound, change one
 * thing and look for the expected words in the single fault that results. The wording of a fault
 * is therefore tied to the case tables.
 */
#include "kernel/services/GameConstantKeys.h"
#include "kernel/startup/ConfigKeys.h"
#include "localserver/ServerState.h"
#include "platform/json/ObjectModel.h"
#include "server/wallet/BuyOptionIds.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The game data we ship (the local server's fixtures and every folder laid over them) holds what
// the client reads: the names come from the lists the client code takes them from.
namespace mirelon::server {
namespace {

using nlohmann::json;
using Faults = std::vector<std::string>;

// Puts a line break before each fault, so the list can follow a heading directly; no faults give
// an empty text.
std::string Joined(const Faults& faults) {
    std::string text;
    for (const std::string& fault : faults) {
        text += "\n  " + fault;
    }
    return text;
}

// Every constant the client reads is there (unless it tests for it first) with the JSON kind it
// reads it as: a number the client reads is a JSON number, not a text or a boolean it would
// quietly turn into another value.
Faults CheckConstants(const json& constants) {
    // Stops here with one fault, where the loop would report every required key as missing.
    if (!constants.is_object()) {
        return {"constants is no object"};
    }
    Faults faults;
    for (const kernel::GameConstantKey& key : kernel::GameConstantKeys) {
        const auto found = constants.find(key.Name);
        if (found == constants.end()) {
            // Optional excuses absence alone: an optional key that is present still has its kind
            // checked below.
            if (!key.Optional) {
                faults.push_back(std::string(key.Name) + " is missing");
            }
            continue;
        }
        const bool number = key.Kind == kernel::GameConstantKey::Type::Number;
        // The test is on the JSON kind, not on what could be converted: "0.25" in quotes and true
        // both fail as numbers, while 3 and 0.25 pass.
        if (number ? !found->is_number() : !found->is_string()) {
            faults.push_back(std::string(key.Name) + " is " + found->dump() + ", not a " +
                             (number ? "number" : "text"));
        }
    }
    return faults;
}

// A price is an object with a number of at least 0 under "price" and a known currency. {"price":
// 5, "Currency": "premium"} passes, a price of 0 passes, and -1 does not.
bool IsPrice(const json& price) {
    if (!price.is_object() || !price.contains("price") || !price["price"].is_number() ||
        price["price"].get<double>() < 0) {
        return false;
    }
    // A missing currency becomes null here, which is neither an integer nor a text and so ends as
    // no price.
    const json currency = price.value("Currency", json());
    if (currency.is_number_integer()) {
        return currency == 0 || currency == 1;
    }
    if (!currency.is_string()) {
        return false;
    }
    // Lowered before comparing, so "Premium" counts as "premium". The lambda takes unsigned char
    // because std::tolower is undefined for negative values other than EOF.
    std::string name = currency.get<std::string>();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "premium" || name == "default";
}

// Returns a pointer into the given list, good only while that list lives and is not changed, or
// null when there is no match or no list. Of several options with one id, the first is found.
const json* FindOption(const json& options, const std::string& id) {
    if (!options.is_array()) {
        return nullptr;
    }
    for (const json& option : options) {
        // The kind is tested first because value() throws on anything but an object. An option
        // without "_id" compares as null and matches no id.
        if (option.is_object() && option.value("_id", json()) == id) {
            return &option;
        }
    }
    return nullptr;
}

// Every buy option the client prices by name is there with a price; the challenge's time is
// priced alike by the constant the client shows and the option the server charges.
Faults CheckBuyOptions(const json& options, const json& constants) {
    Faults faults;
    for (const char* id : buyoptions::AllBuyOptionIds) {
        const json* option = FindOption(options, id);
        if (option == nullptr) {
            faults.push_back(std::string("buy option ") + id + " is missing");
        } else if (!IsPrice(option->value("price", json()))) {
            faults.push_back(std::string("buy option ") + id + " has no price: " + option->dump());
        }
    }
    const json* challenge = FindOption(options, buyoptions::ChallengeTime);
    // end() also stands for constants that are no object, so the condition below needs just one
    // test for a missing constant.
    const auto constant =
        constants.is_object() ? constants.find(kernel::constkeys::ChallengeExtensionPrice) : constants.end();
    // Compares only when both sides are usable; a missing constant or an unpriced option is
    // already reported elsewhere, and a second fault would hide which one is the cause. The
    // constant is cut to a whole number first: 5.9 agrees with a price of 5, while 5 against a
    // price of 7 is a fault.
    if (challenge != nullptr && constant != constants.end() && constant->is_number() &&
        IsPrice((*challenge)["price"]) &&
        (*challenge)["price"]["price"].get<double>() != std::trunc(constant->get<double>())) {
        faults.push_back(std::string("buy option ") + buyoptions::ChallengeTime + " costs " +
                         (*challenge)["price"]["price"].dump() + " where the client shows " +
                         constant->dump());
    }
    return faults;
}

// The level table has every level from 1 to the highest a player reaches, once each, and each
// needs more experience than the one before.
Faults CheckLevels(const json& levels, const json& constants) {
    if (!levels.is_array()) {
        return {"levels is no list"};
    }
    const json maximum =
        constants.is_object() ? constants.value(kernel::constkeys::MaxUserLevel, json()) : json();
    // Must come before the table is sized: a null, a fraction or a value below 1 gives no usable
    // length. With no highest level the rows cannot be judged, so this is the one fault returned.
    if (!maximum.is_number_integer() || maximum.get<std::int64_t>() < 1) {
        return {std::string(kernel::constkeys::MaxUserLevel) + " is " + maximum.dump() + ", not a level"};
    }
    const auto highest = maximum.get<std::int64_t>();
    // Indexed by the level itself, so slot 0 stays unused: a highest level of 3 makes four slots.
    std::vector<const json*> byLevel(static_cast<std::size_t>(highest) + 1, nullptr);
    Faults faults;
    for (const json& row : levels) {
        // A row that is no object, or has no level, turns into null and is reported by the range
        // test below.
        const json level = row.is_object() ? row.value("level", json()) : json();
        // Keeps the index below inside the table; a row that fails is reported and left out.
        if (!level.is_number_integer() || level.get<std::int64_t>() < 1 ||
            level.get<std::int64_t>() > highest) {
            faults.push_back("level row " + row.dump() + " is outside 1.." + std::to_string(highest));
            continue;
        }
        // A reference to the slot, so the assignment below fills the table. Of two rows for one
        // level the later one stays and is used for the experience check.
        const json*& slot = byLevel[static_cast<std::size_t>(level.get<std::int64_t>())];
        if (slot != nullptr) {
            faults.push_back("level " + level.dump() + " is listed twice");
        }
        slot = &row;
    }
    // Below 0, so that level 1 may need 0 experience.
    double previous = -1;
    for (std::int64_t level = 1; level <= highest; ++level) {
        const json* row = byLevel[static_cast<std::size_t>(level)];
        // Stops at the first gap: the levels after it have no row before them to compare with, and
        // a short table would otherwise give a fault for each level it lacks.
        if (row == nullptr) {
            faults.push_back("level " + std::to_string(level) + " of " + std::to_string(highest) +
                             " is missing");
            break;
        }
        const json xp = row->value("needed_xp", json());
        // Equal is a fault too: with 0, 20, 20 level 3 fails, as 20 <= 20.
        if (!xp.is_number() || xp.get<double>() <= previous) {
            faults.push_back("level " + std::to_string(level) + " needs " + xp.dump() +
                             " experience, not more than the level before");
            break;
        }
        previous = xp.get<double>();
    }
    return faults;
}

// A whole number as the client reads a setting: a JSON integer, or a text that is one whole number.
bool IsWholeNumberSetting(const json& value) {
    if (value.is_number_integer()) {
        return true;
    }
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    std::int64_t number = 0;
    // The number must use up the whole text: "20" passes, while "20x" stops early, "soon" has no
    // digits and a number too large for 64 bits gives an error. Leading spaces and a plus sign are
    // not accepted by from_chars.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Every setting the client reads is in the configuration it reads (unless it has a fallback) with
// the kind it reads it as: a text is a JSON text, a whole number an integer or a text of one.
Faults CheckConfig(const json& config) {
    if (!config.is_object()) {
        return {"the configuration is no object"};
    }
    Faults faults;
    for (const kernel::ConfigKey& key : kernel::ConfigKeys) {
        // Names such as "remote/endpoint" are paths through nested objects, so a plain lookup by
        // key would not find them.
        const json* value = platform::json::FindPath(config, key.Name);
        if (value == nullptr) {
            if (!key.Optional) {
                faults.push_back(std::string(key.Name) + " is missing");
            }
            continue;
        }
        const bool whole = key.Kind == kernel::ConfigKey::Type::WholeNumber;
        // A whole number may come as 20 or "20", but a text must be a JSON text: 5 is a fault
        // where a text is read.
        if (whole ? !IsWholeNumberSetting(*value) : !value->is_string()) {
            faults.push_back(std::string(key.Name) + " is " + value->dump() + ", not a " +
                             (whole ? "whole number" : "text"));
        }
    }
    return faults;
}

// The folder comes from the build as MIRELON_DATA_DIR. A file that cannot be opened leaves the
// text empty, and that is what Parse is given.
json ReadDataFile(const char* name) {
    std::ifstream file(std::filesystem::path(MIRELON_DATA_DIR) / name);
    std::stringstream text;
    text << file.rdbuf();
    return platform::json::Parse(text.str());
}

// The client reads "configdev" with "config" merged over it.
TEST(ShippedConfigTest, HoldsWhatTheClientReads) {
    json config = ReadDataFile("configdev.json");
    const json over = ReadDataFile("config.json");
    // Ends the test before the merge, which would have nothing sensible to lay over the base.
    ASSERT_TRUE(over.is_object()) << "config.json is no object";
    // Changes config in place, with the values of config.json laid over those of configdev.json;
    // the check must see this merged result, since a key may stand in just one of the two.
    platform::json::Merge(config, over);
    const Faults faults = CheckConfig(config);
    EXPECT_TRUE(faults.empty()) << "config.json over configdev.json:" << Joined(faults);
}

// One change to a sound configuration and the words its fault must contain.
struct BrokenConfig {
    const char* name;
    const char* path;  // the setting changed: the first part names the object, the rest the key
    json value;        // null: the key is removed
    const char* fault; // empty: no fault
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const BrokenConfig& data, std::ostream* os) {
    *os << data.name;
}

// The nullptr entries become JSON null, which stands for removing the key. The last row gives just
// the start of its fault, which is enough because the test searches for a part.
const BrokenConfig BrokenConfigCases[] = {
    {"required setting missing", "remote/endpoint", nullptr, "remote/endpoint is missing"},
    {"required number missing", "maxRetries", nullptr, "maxRetries is missing"},
    {"optional setting missing", "consent/answer", nullptr, ""},
    {"number as a text of digits", "timeout", "20", ""},
    {"number as other text", "timeout", "soon", "timeout is \"soon\", not a whole number"},
    {"fraction for a whole number", "payment/game_id", 47.5, "payment/game_id is 47.5, not a whole number"},
    {"text as number", "login/device_salt", 5, "login/device_salt is 5, not a text"},
    {"object for a value", "cdn/baseurl", json::object(), "cdn/baseurl is {}, not a text"},
    {"optional of the wrong kind", "attribution/info1", "one", "attribution/info1 is \"one\""},
};

class ConfigCheckTest : public ::testing::TestWithParam<BrokenConfig> {};

TEST_P(ConfigCheckTest, NamesTheFault) {
    json config = json::object();
    for (const kernel::ConfigKey& key : kernel::ConfigKeys) {
        json::json_pointer pointer("/" + std::string(key.Name));
        // Assigning through the pointer creates the objects on the way: "/remote/endpoint" makes
        // "remote" and then "endpoint" in it.
        config[pointer] = key.Kind == kernel::ConfigKey::Type::WholeNumber ? json(3) : json("text");
    }
    // Proves the starting point sound, so that a fault found later comes from the one change.
    ASSERT_TRUE(CheckConfig(config).empty()) << Joined(CheckConfig(config));
    const json::json_pointer pointer("/" + std::string(GetParam().path));
    if (GetParam().value.is_null()) {
        // A key is removed through its parent object. For a name without a slash the parent is the
        // configuration itself, so "maxRetries" works the same way.
        config[pointer.parent_pointer()].erase(pointer.back());
    } else {
        config[pointer] = GetParam().value;
    }
    const Faults faults = CheckConfig(config);
    if (std::string(GetParam().fault).empty()) {
        EXPECT_TRUE(faults.empty()) << Joined(faults);
        return;
    }
    // Stops unless there is exactly one fault: a change must not set off others, and front() below
    // needs an entry.
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_NE(faults.front().find(GetParam().fault), std::string::npos) << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Faults, ConfigCheckTest, ::testing::ValuesIn(BrokenConfigCases),
                         [](const ::testing::TestParamInfo<BrokenConfig>& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows letters, digits and underscores in these names:
                             // "required setting missing" becomes "required_setting_missing". Case
                             // names must still differ after this.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// One data set: the fixtures, with one folder laid over them or none.
struct DataSet {
    std::string name;
    // Empty for the fixtures alone; the test fixture then skips LayOver.
    std::filesystem::path over;
};

void PrintTo(const DataSet& set, std::ostream* os) {
    *os << set.name;
}

std::vector<DataSet> DataSets() {
    std::vector<DataSet> sets{{"fixtures", {}}};
    const std::filesystem::path overlays = std::filesystem::path(MIRELON_DATA_DIR) / "fixtures-over";
    // The iterator throws if the overlay folder does not exist, and it skips no plain files, hence
    // the test for directories.
    for (const auto& entry : std::filesystem::directory_iterator(overlays)) {
        if (entry.is_directory()) {
            sets.push_back({entry.path().filename().string(), entry.path()});
        }
    }
    // Directory order is unspecified, so sorting keeps the order of the tests stable; the fixtures
    // stay first because the sort starts after them.
    std::sort(sets.begin() + 1, sets.end(),
              [](const DataSet& a, const DataSet& b) { return a.name < b.name; });
    return sets;
}

class ShippedGameDataTest : public ::testing::TestWithParam<DataSet> {
protected:
    // The state is loaded anew for each test, so a folder laid over it cannot show in the next
    // data set.
    ShippedGameDataTest() : _state(localserver::ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)) {
        if (!GetParam().over.empty()) {
            _state.LayOver(GetParam().over);
        }
    }
    const json& Document(const char* name) {
        // Static, so the reference returned for a missing document stays valid. Being null, it
        // makes the checks report "is no object" or "is no list", and a missing document fails the
        // test.
        static const json none;
        const auto found = _state.documents.find(name);
        return found != _state.documents.end() ? *found : none;
    }

private:
    localserver::ServerState _state;
};

TEST_P(ShippedGameDataTest, HoldsWhatTheClientReads) {
    const json& constants = Document("constants");
    const Faults constantFaults = CheckConstants(constants);
    // EXPECT rather than ASSERT, so one run reports the faults of all three documents.
    EXPECT_TRUE(constantFaults.empty()) << "constants:" << Joined(constantFaults);
    const Faults optionFaults = CheckBuyOptions(Document("buy_options"), constants);
    EXPECT_TRUE(optionFaults.empty()) << "buy options:" << Joined(optionFaults);
    const Faults levelFaults = CheckLevels(Document("levels"), constants);
    EXPECT_TRUE(levelFaults.empty()) << "levels:" << Joined(levelFaults);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedGameDataTest, ::testing::ValuesIn(DataSets()),
                         [](const ::testing::TestParamInfo<DataSet>& info) {
                             std::string name = info.param.name;
                             // Dashes alone are replaced, so folder names must otherwise hold just
                             // letters, digits and underscores, and must not differ merely by dash
                             // and underscore.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The check itself: each fault the shipped data once had is named, over otherwise sound data.
json SoundConstants() {
    json constants = json::object();
    for (const kernel::GameConstantKey& key : kernel::GameConstantKeys) {
        constants[key.Name] = key.Kind == kernel::GameConstantKey::Type::Number ? json(3) : json("text");
    }
    // Set after the loop so that these values stand: 3 matches the three rows of SoundLevels, and
    // 5 matches the price in SoundOptions.
    constants[kernel::constkeys::MaxUserLevel] = 3;
    constants[kernel::constkeys::ChallengeExtensionPrice] = 5;
    return constants;
}

json SoundOptions() {
    json options = json::array();
    for (const char* id : buyoptions::AllBuyOptionIds) {
        // The challenge option gets this price as well, so its 5 must stay equal to the constant
        // set in SoundConstants.
        options.push_back({{"_id", id}, {"price", {{"price", 5}, {"Currency", "premium"}}}});
    }
    return options;
}

json SoundLevels() {
    return json::parse(R"([{"level": 1, "needed_xp": 0}, {"level": 2, "needed_xp": 20},
                           {"level": 3, "needed_xp": 60}])");
}

// Expects entries that are objects with an "_id", as SoundOptions makes them; an id not in the
// list changes nothing.
void Erase(json& options, const std::string& id) {
    options.erase(
        std::remove_if(options.begin(), options.end(), [&](const json& o) { return o["_id"] == id; }),
        options.end());
}

struct BrokenData {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*breakIt)(json& constants, json& options, json& levels);
    const char* fault; // a part of the fault it must be named by
};

void PrintTo(const BrokenData& data, std::ostream* os) {
    *os << data.name;
}

// Each case must lead to one fault across all three checks. Removing the challenge's constant or
// option, for example, gives the missing fault alone, because the price comparison is then
// skipped.
const BrokenData BrokenDataCases[] = {
    {"missing constant", [](json& c, json&, json&) { c.erase("challenge_extension_price"); },
     "challenge_extension_price is missing"},
    {"number as text", [](json& c, json&, json&) { c["default_to_premium_factor"] = "0.25"; },
     "default_to_premium_factor is \"0.25\", not a number"},
    {"number as boolean", [](json& c, json&, json&) { c["first_payment_item_enabled"] = true; },
     "first_payment_item_enabled is true, not a number"},
    {"text as number", [](json& c, json&, json&) { c["pma_stamp_icon_id"] = 4; },
     "pma_stamp_icon_id is 4, not a text"},
    {"missing buy option", [](json&, json& o, json&) { Erase(o, "bulldozer_unlock_pm"); },
     "buy option bulldozer_unlock_pm is missing"},
    {"server's option missing", [](json&, json& o, json&) { Erase(o, "challenge_time"); },
     "buy option challenge_time is missing"},
    {"option without price",
     [](json&, json& o, json&) {
         // A number, but below 0, so IsPrice refuses it. Whichever option comes first will do:
         // were it the challenge's, the comparison with the constant would be skipped too.
         o[0]["price"] = {{"price", -1}, {"Currency", "premium"}};
     },
     "has no price"},
    {"challenge priced twice",
     [](json&, json& o, json&) {
         (*std::find_if(o.begin(), o.end(),
                        [](const json& x) { return x["_id"] == "challenge_time"; }))["price"]["price"] = 7;
     },
     "costs 7 where the client shows 5"},
    {"level table short", [](json&, json&, json& l) { l.erase(2); }, "level 3 of 3 is missing"},
    {"experience falls", [](json&, json&, json& l) { l[2]["needed_xp"] = 20; }, "level 3 needs 20"},
    {"level twice",
     [](json&, json&, json& l) {
         // The second row replaces the first for level 2, and 30 still lies between 0 and 60, so
         // the repetition is the only fault.
         l.push_back({{"level", 2}, {"needed_xp", 30}});
     },
     "level 2 is listed twice"},
};

class GameDataCheckTest : public ::testing::TestWithParam<BrokenData> {};

TEST_P(GameDataCheckTest, NamesTheFault) {
    json constants = SoundConstants();
    json options = SoundOptions();
    json levels = SoundLevels();
    ASSERT_TRUE(CheckConstants(constants).empty() && CheckBuyOptions(options, constants).empty() &&
                CheckLevels(levels, constants).empty())
        << "the sound data is sound";
    GetParam().breakIt(constants, options, levels);
    Faults faults = CheckConstants(constants);
    // The broken data goes through all three checks, so a change that also upsets another document
    // shows up in the count below.
    for (Faults more : {CheckBuyOptions(options, constants), CheckLevels(levels, constants)}) {
        faults.insert(faults.end(), more.begin(), more.end());
    }
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_NE(faults.front().find(GetParam().fault), std::string::npos) << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Faults, GameDataCheckTest, ::testing::ValuesIn(BrokenDataCases),
                         [](const ::testing::TestParamInfo<BrokenData>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace mirelon::server
