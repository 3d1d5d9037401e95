/*
 * Checks that the text keys used by the UI templates and by the source code have a text in every
 * shipped language. Three sources feed the tests: the localization table, the template files, and
 * a scan of the sources that yields literal keys as well as patterns with a star for the part
 * known only at run time. Patterns are filled in from the lists in KeyFamilies and also matched
 * against the table. Problems are gathered per key through Note, and a test fails once with the
 * whole Report instead of at the first key.
 */
#include "content/TextKeyScan.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace mirelon;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The directory that holds both data and src. The define must not end in a slash, as parent_path
// would then strip just that slash.
const fs::path Root = fs::path(MIRELON_DATA_DIR).parent_path();

// A file that cannot be opened gives an empty string, which json::parse rejects with an exception,
// so a missing data file ends the test instead of passing as an empty table.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Forward slashes on each platform, so reports read the same everywhere.
std::string Relative(const fs::path& file) {
    return fs::relative(file, Root).generic_string();
}

// The shipped table: each language with the keys it has a text for.
struct Table {
    // Kept in the table's order, which is also the order in which a report names the languages
    // lacking a key.
    std::vector<std::string> languages;
    // A language gets its set with its first key. MissingIn looks the set up with at(), which
    // throws for a language that has none, so each listed language needs at least one text.
    std::map<std::string, std::set<std::string>> keys;

    static Table Shipped() {
        const json table = json::parse(ReadFile(Root / "data/localserver/localization.json"));
        Table result;
        for (const json& language : table.at("languages")) {
            const std::string code = language.get<std::string>();
            result.languages.push_back(code);
            for (const char* part : {"texts", "single_texts"}) {
                // The table is const, and operator[] on a const json requires the key to exist, so
                // both levels are tested first.
                if (table.contains(part) && table[part].contains(code)) {
                    // Only the key counts here; an entry with an empty text is still taken as
                    // present. Keys from both parts end up in one set.
                    for (const auto& [key, text] : table[part][code].items()) {
                        result.keys[code].insert(key);
                    }
                }
            }
        }
        return result;
    }

    // An empty result means the key is complete.
    std::vector<std::string> MissingIn(const std::string& key) const {
        std::vector<std::string> missing;
        for (const std::string& language : languages) {
            if (!keys.at(language).contains(key)) {
                missing.push_back(language);
            }
        }
        return missing;
    }

    // One language is enough here, so a label whose text is a key stays recognisable even when
    // some languages lack it.
    bool AnyHas(const std::string& key) const {
        for (const auto& [language, known] : keys) {
            if (known.contains(key)) {
                return true;
            }
        }
        return false;
    }
};

// A text of a template that is a key, not a text: what a label shows until the table translates it.
bool LooksLikeKey(const std::string& text) {
    // At least two lower-case parts joined by underscores, over the whole text: "shop_title"
    // matches, while "shop" and "Shop_title" do not. It is static so that the expression is built
    // once.
    static const std::regex key(R"([a-z][a-z0-9]*(_[a-z0-9]+)+)");
    return std::regex_match(text, key);
}

struct TemplateText {
    std::string key;
    std::string where; // template file and object path
    bool translated;   // a LocalizedLabel on the object turns the key into its text
};

// Every key a template hands to the table: a LocalizedLabel's keys, and a label's own text when it
// has the shape of a key (or is one).
std::vector<TemplateText> TemplateKeys(const Table& table) {
    std::vector<TemplateText> found;
    // Goes through subfolders too; files of other types are passed over.
    for (const auto& entry : fs::recursive_directory_iterator(Root / "data/ui")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const json root = json::parse(ReadFile(entry.path()));
        const std::string file = Relative(entry.path());
        // A lambda cannot call itself by name, so it receives itself as the first argument.
        const auto walk = [&](const auto& self, const json& object, const std::string& path) -> void {
            // These are collected over all components of the object before anything is decided,
            // since the label may come before or after its LocalizedLabel in the file.
            bool localized = false;
            std::vector<std::string> keys;
            std::optional<std::string> text;
            for (const json& component : object.value("components", json::array())) {
                const json fields = component.value("fields", json::object());
                if (component.value("class", "") == "LocalizedLabel") {
                    localized = true;
                    for (const json& key : fields.value("_keys", json::array())) {
                        keys.push_back(key.get<std::string>());
                    }
                }
                // Any component with a string field "text" counts, whatever its class; with
                // several, the last one wins.
                if (fields.contains("text") && fields["text"].is_string()) {
                    text = fields["text"].get<std::string>();
                }
            }
            // A LocalizedLabel without keys of its own is taken to use the label's text as the
            // key.
            if (localized && keys.empty() && text) {
                keys.push_back(*text);
            }
            for (const std::string& key : keys) {
                found.push_back({key, file + " " + path, true});
            }
            // Without a LocalizedLabel nothing translates the text. "shop_title" is therefore
            // recorded as untranslated, whereas "OK" is plain wording unless the table happens to
            // have a key of that name.
            if (!localized && text && (LooksLikeKey(*text) || table.AnyHas(*text))) {
                found.push_back({*text, file + " " + path, false});
            }
            // The path grows by one name per level, with "?" for a child that has none, so that a
            // report can point to the object.
            for (const json& child : object.value("children", json::array())) {
                self(self, child, path + "/" + child.value("name", "?"));
            }
        };
        walk(walk, root, root.value("name", entry.path().stem().string()));
    }
    return found;
}

// All sources go into a single scan before its uses are read, so the result covers the whole tree
// under src.
std::vector<mirelon::testing::KeyUse> CodeKeys() {
    mirelon::testing::TextKeyScan scan;
    for (const auto& entry : fs::recursive_directory_iterator(Root / "src")) {
        const fs::path& file = entry.path();
        if (file.extension() == ".cpp" || file.extension() == ".h") {
            scan.AddSource(Relative(file), ReadFile(file));
        }
    }
    return scan.Uses();
}

// The rows of the report: each key with what is wrong with it and where it is used.
struct Finding {
    std::string problem;
    // Never empty for a stored finding, because Note adds a place each time it runs; Report
    // depends on that when it takes the front.
    std::vector<std::string> where;
};

// One row per key in alphabetical order. A key used in three places prints the first one followed
// by "(+2 more)".
std::string Report(const std::map<std::string, Finding>& findings) {
    std::ostringstream out;
    out << findings.size() << " text key(s) a player would see raw:\n";
    for (const auto& [key, finding] : findings) {
        out << "  " << key << " | " << finding.problem << " | " << finding.where.front();
        if (finding.where.size() > 1) {
            out << " (+" << finding.where.size() - 1 << " more)";
        }
        out << "\n";
    }
    return out.str();
}

void Note(std::map<std::string, Finding>& findings, const std::string& key, const std::string& problem,
          const std::string& where) {
    // Creates the entry on first sight. Later calls for the same key add their place but leave the
    // first problem standing, so the order of the checks decides which wording is shown.
    Finding& finding = findings[key];
    if (finding.problem.empty()) {
        finding.problem = problem;
    }
    finding.where.push_back(where);
}

std::string MissingText(const std::vector<std::string>& languages) {
    std::string text = "no text in";
    for (const std::string& language : languages) {
        text += " " + language;
    }
    return text;
}

// Keys built from a prefix and a value: the table must have the family in every language.
bool MatchesPattern(const std::string& key, const std::string& pattern) {
    // Here at is the position in the key behind what has matched so far, and from is the same for
    // the pattern. With "park_type_*_name" and "park_type_main_name" the first piece is
    // "park_type_", so at becomes 10; the last piece "_name" must then end the key, and 19
    // characters are enough for 10 + 5.
    std::size_t at = 0;
    std::size_t from = 0;
    bool first = true;
    while (true) {
        const std::size_t star = pattern.find('*', from);
        const std::string piece =
            pattern.substr(from, star == std::string::npos ? std::string::npos : star - from);
        // The first piece is tied to the start of the key. A pattern that begins with a star has
        // an empty first piece, which matches any key and leaves at on 0.
        if (first) {
            if (key.compare(0, piece.size(), piece) != 0) {
                return false;
            }
            at = piece.size();
            first = false;
        } else if (star == std::string::npos) {
            // The length test keeps the last piece from reusing characters already matched:
            // "a_*_b" does not match "a_b", since 2 + 2 exceeds 3. It does match "a__b", so a star
            // may stand for nothing.
            return key.size() >= at + piece.size() &&
                   key.compare(key.size() - piece.size(), piece.size(), piece) == 0;
        } else {
            // A middle piece takes its earliest place, which leaves the most room for the pieces
            // after it.
            const std::size_t found = key.find(piece, at);
            if (found == std::string::npos) {
                return false;
            }
            at = found + piece.size();
        }
        // Reached without a star only when the pattern has none at all; then the key must equal it
        // exactly.
        if (star == std::string::npos) {
            return at == key.size();
        }
        from = star + 1;
    }
}

// Fills the first star only, which suffices because each pattern in KeyFamilies has exactly one.
std::string Expand(const std::string& pattern, const std::string& value) {
    std::string key = pattern;
    const std::size_t star = key.find('*');
    return star == std::string::npos ? key : key.replace(star, 1, value);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is required: tolower is undefined for negative values other
        // than EOF, and char may be signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Records in which the field is absent or not a string are skipped without an error.
std::vector<std::string> Field(const json& records, const char* name) {
    std::vector<std::string> values;
    for (const json& record : records) {
        if (record.contains(name) && record[name].is_string()) {
            values.push_back(record[name].get<std::string>());
        }
    }
    return values;
}

// The values a key built from a prefix and a value can take, for the keys the code builds that way:
// read from the shipped data where the data gives them, else the names the code's own tables give
// (the enumeration each list follows is named beside it).
std::map<std::string, std::vector<std::string>> KeyFamilies() {
    const fs::path fixtures = Root / "data/localserver";
    const json events = json::parse(ReadFile(fixtures / "user_events.json"));
    const json guild = json::parse(ReadFile(fixtures / "guild_templates.json"));
    std::map<std::string, std::vector<std::string>> families;

    std::vector<std::string> decoEvents;
    std::vector<std::string> shopCategories;
    for (const json& event : events) {
        const std::string type = event.value("type", "");
        // Only these two event types supply ids for the currency and redeem texts; the discounts
        // below are read from events of any type.
        if (type == "DecoEvent" || type == "DecoMiniEvent") {
            decoEvents.push_back(event.value("_id", ""));
        }
        for (const json& discount : event.value("discounts", json::array())) {
            if (discount.value("type", "") == "ShopCategoryDiscount") {
                // The data's spelling is lowered because the keys are written in lower case.
                shopCategories.push_back(Lower(discount.value("shop_category", "")));
            }
        }
    }
    // The map keys have to equal, character for character, the patterns the scan derives from the
    // code. A differing spelling is never looked up and fails the last check of the test that uses
    // the families.
    families["*_currency_name"] = decoEvents;
    families["*_redeem_desc"] = decoEvents;
    families["shop_category_*_discount_description"] = shopCategories;

    // A member below the highest level reads how far the next one is.
    std::vector<std::string> levels;
    const json& memberLevels = guild.at("member_level_templates");
    // Leaves out the last entry, so the list has to end with the highest level: levels 1, 2, 3
    // give "1" and "2". Writing i + 1 < size() instead of i < size() - 1 also keeps an empty list
    // from wrapping around.
    for (std::size_t i = 0; i + 1 < memberLevels.size(); ++i) {
        levels.push_back(std::to_string(memberLevels[i].at("level").get<int>()));
    }
    families["tt_guild_member_window_rank_*_text"] = levels;

    // Tasks are named by their template: the story and challenge tasks and the premium ones.
    std::vector<std::string> tasks = Field(json::parse(ReadFile(fixtures / "task_templates.json")), "_id");
    for (const std::string& id :
         Field(json::parse(ReadFile(fixtures / "premium_account_tasks.json")), "task_template_id")) {
        // An id may occur in both files; a duplicate just repeats its place in a report.
        tasks.push_back(id);
    }
    for (const char* suffix : {"*_name", "*_description", "*_redeem_description"}) {
        families[suffix] = tasks;
    }

    // The answers the guild service gives a refused invitation (GuildInviteResultState).
    for (const char* action : {"accept", "accept_from_guild", "creation", "creation_from_guild", "decline",
                               "decline_from_guild", "remove_from_guild"}) {
        // Seven actions with three answers each give 21 keys, such as
        // "guild_invite_accept_failed_text_in_guild".
        families[std::string("guild_invite_") + action + "_failed_text_*"] = {"in_guild", "guild_not_found",
                                                                              "guild_max_members"};
    }
    families["guild_role_*"] = {"member", "colead", "lead"}; // GuildMemberRole
    families["park_type_*_name"] = {"main",
                                    "quarternary",
                                    "neogene",
                                    "paleogene", // ParkType
                                    "cretaceous_late",
                                    "cretaceous_early",
                                    "jurassic",
                                    "triassic",
                                    "permian",
                                    "phanerozoic"};
    families["visitor_wish_type_*_name"] = {"Animals", "Stores", "Toilets", "Decorations"}; // VisitorWishType
    families["window_news_employee_description_*"] = {"Gardener", "Garbageman", "Zookeeper"}; // EmployeeType
    families["xp_bonus_animal_need_*"] = {"care", "food", "play"};   // AnimalNeedType
    families["game_rating_desc_*"] = {"0", "1", "2", "3", "4", "5"}; // the stars chosen, none to five
    families["dna_category_*"] = {"none", "animal", "misc"};         // the DNA window's category toggles
    for (const char* prefix : {"popup_purchased_*_text", "popup_purchase_expired_*_text"}) {
        families[prefix] = {"drink", "ice", "snack", "souvenir"}; // the stores' wire names
    }
    return families;
}

} // namespace

TEST(ShippedTexts, EveryKeyATemplateShowsHasATextInEveryLanguageAndIsTranslated) {
    const Table table = Table::Shipped();
    std::map<std::string, Finding> findings;
    for (const TemplateText& text : TemplateKeys(table)) {
        const auto missing = table.MissingIn(text.key);
        // A missing text is reported ahead of a missing LocalizedLabel, since a label could not
        // show the right text without one anyway.
        if (!missing.empty()) {
            Note(findings, text.key, MissingText(missing), text.where);
        } else if (!text.translated) {
            Note(findings, text.key, "shown as the key: no LocalizedLabel", text.where);
        }
    }
    EXPECT_TRUE(findings.empty()) << Report(findings);
}

TEST(ShippedTexts, EveryKeyTheCodeLooksUpHasATextInEveryLanguage) {
    const Table table = Table::Shipped();
    std::map<std::string, Finding> findings;
    const auto families = KeyFamilies();
    // Remembers which families some use in the code asked for, for the check after the loop.
    std::set<std::string> usedFamilies;
    for (const mirelon::testing::KeyUse& use : CodeKeys()) {
        const std::string pattern = mirelon::testing::TextKeyScan::Pattern(use.form);
        // A literal form contains no star, so its pattern is the key itself and the steps for
        // families are skipped.
        if (mirelon::testing::TextKeyScan::IsLiteral(use.form)) {
            const auto missing = table.MissingIn(pattern);
            if (!missing.empty()) {
                Note(findings, pattern, MissingText(missing), use.where);
            }
            continue;
        }
        // A key built from a value: each value the data or the code can give it has its text.
        const auto values = families.find(pattern);
        if (values != families.end()) {
            usedFamilies.insert(pattern);
            // Catches a value that has no text in any language, which the comparison between
            // languages below cannot see.
            for (const std::string& value : values->second) {
                const std::string key = Expand(pattern, value);
                const auto missing = table.MissingIn(key);
                if (!missing.empty()) {
                    Note(findings, key, MissingText(missing) + " (of " + pattern + ")", use.where);
                }
            }
        }
        // And every language has each key of the family that any language has.
        std::set<std::string> family;
        // Gathered from all languages together: if one has "guild_role_lead" and another lacks it,
        // the key still enters the set and is reported for the latter.
        for (const auto& [language, keys] : table.keys) {
            for (const std::string& key : keys) {
                if (MatchesPattern(key, pattern)) {
                    family.insert(key);
                }
            }
        }
        // Fails only when there is neither a list of values nor a matching key; an unlisted family
        // that the table does contain is still compared across languages.
        if (family.empty() && values == families.end()) {
            Note(findings, pattern, "no text matches", use.where);
        }
        for (const std::string& key : family) {
            const auto missing = table.MissingIn(key);
            if (!missing.empty()) {
                Note(findings, key, MissingText(missing) + " (of " + pattern + ")", use.where);
            }
        }
    }
    EXPECT_TRUE(findings.empty()) << Report(findings);
    // The reverse direction: a family that no use refers to is reported, so the list cannot
    // outlive the code that builds its keys.
    for (const auto& [pattern, values] : families) {
        EXPECT_TRUE(usedFamilies.contains(pattern)) << pattern << " is no longer built by the code";
    }
}

TEST(ShippedTexts, EveryLanguageHasEveryKey) {
    const Table table = Table::Shipped();
    std::map<std::string, Finding> findings;
    // Starting from each language in turn finds a gap on either side. With three languages, a key
    // missing in one is noted from the other two, so its row ends in "(+1 more)".
    for (const auto& [language, keys] : table.keys) {
        for (const std::string& key : keys) {
            const auto missing = table.MissingIn(key);
            if (!missing.empty()) {
                Note(findings, key, MissingText(missing), "the table's " + language + " texts");
            }
        }
    }
    EXPECT_TRUE(findings.empty()) << Report(findings);
}
