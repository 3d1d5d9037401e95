// The table of client commands against the code that declares them and the local server that
// answers them.

#include "app/CommandTable.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// A class in src/ that declares the name it sends, and the name when it is a plain literal.
struct Declared {
    // Relative to src/; used to point to the header when a class is missing from the table.
    std::string file;
    std::string name; // empty when the class works it out at run time
};

// Cuts at the last "::", so "a::b::Buy" becomes "Buy" and a name without a scope comes back
// unchanged. The scan of the headers yields bare class names, so table types must be shortened
// this way before the two can be compared.
std::string Unqualified(const std::string& type) {
    const std::size_t colon = type.rfind("::");
    return colon == std::string::npos ? type : type.substr(colon + 2);
}

// Reads the headers of src/ for `CommandName() const override` outside comments, naming the class declared
// last above it.
std::map<std::string, Declared> DeclaredCommands() {
    // Matches a class or struct that starts its line and has a public base. Indented nested
    // classes and forward declarations do not match, so they cannot be taken for the owner of a
    // CommandName.
    static const std::regex classLine(R"(\n(?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*public)");
    // Only blanks may stand between the line break and the return type, which is what keeps lines
    // behind comment slashes out. Group 1 is the inline body up to its first closing brace, or ";"
    // when the body is defined elsewhere.
    static const std::regex declaration(
        R"(\n[ \t]*std::string CommandName\(\) const override\s*(\{[^}]*\}|;))");
    // Accepts a body that is one return of a literal: { return "buyItem"; } yields buyItem. A ";"
    // or a computed name does not match and leaves Declared::name empty.
    static const std::regex literal(R"re(^\{\s*return\s+"(\w+)";\s*\}$)re");
    std::map<std::string, Declared> declared;
    // src/ is looked up beside the MIRELON_DATA_DIR folder. The iterator below throws if it is not
    // there, so a wrong path fails the test.
    const std::filesystem::path src = std::filesystem::path(MIRELON_DATA_DIR).parent_path() / "src";
    for (const auto& file : std::filesystem::recursive_directory_iterator(src)) {
        if (file.path().extension() != ".h") {
            continue;
        }
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration);
             it != std::sregex_iterator(); ++it) {
            // Everything before the match. The loop below runs through all class lines in it and
            // keeps the last, which is the nearest one above the declaration.
            const std::string above = text.substr(0, static_cast<std::size_t>(it->position()));
            std::string cls;
            for (auto c = std::sregex_iterator(above.begin(), above.end(), classLine);
                 c != std::sregex_iterator(); ++c) {
                cls = (*c)[1];
            }
            std::smatch name;
            const std::string body = (*it)[1];
            const bool plain = std::regex_match(body, name, literal);
            declared[cls] = {std::filesystem::relative(file.path(), src).string(),
                             plain ? name[1].str() : ""};
        }
    }
    return declared;
}

// Checks in two passes: first that each scanned class is in the table, then that the table's name
// equals the literal in the header. Classes whose name is computed take part in the first pass
// only.
TEST(CommandTableTest, ListsEveryClassThatNamesACommandUnderTheNameItSends) {
    const std::map<std::string, Declared> declared = DeclaredCommands();
    // An empty scan would leave nothing missing and let the test pass, so a minimum size is
    // demanded first.
    ASSERT_GT(declared.size(), 100u) << "the scan of src/ found too little to be read right";

    std::set<std::string> listed;
    for (const CommandEntry& entry : CommandTable()) {
        listed.insert(Unqualified(entry.type));
    }
    std::vector<std::string> missing;
    for (const auto& [cls, where] : declared) {
        if (listed.count(cls) == 0) {
            missing.push_back(cls + " (" + where.file + ")");
        }
    }
    EXPECT_TRUE(missing.empty()) << "not in app/CommandTable.cpp: " << testing::PrintToString(missing);

    for (const CommandEntry& entry : CommandTable()) {
        const auto found = declared.find(Unqualified(entry.type));
        if (found == declared.end()) {
            continue; // a subclass that sends its base's name under a name of its own (removeGround)
        }
        if (!found->second.name.empty()) {
            EXPECT_EQ(entry.name, found->second.name) << entry.type << " returns another name";
        }
    }
}

// Uniqueness is that of the name and type together, since one command name may belong to several
// classes.
TEST(CommandTableTest, NamesEachCommandOnceAndGivesEveryEntryANameAndAClass) {
    std::set<std::pair<std::string, std::string>> seen;
    for (const CommandEntry& entry : CommandTable()) {
        EXPECT_FALSE(entry.name.empty()) << entry.type;
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
        // type begins with the namespace, npos otherwise.
        EXPECT_EQ(entry.type.rfind("mirelon::", 0), 0u) << entry.type;
        EXPECT_TRUE(seen.insert({entry.name, entry.type}).second)
            << entry.name << " " << entry.type << " twice";
    }
    // Two classes send "buyItem": both are found by the name.
    EXPECT_EQ(CommandEntriesNamed("buyItem").size(), 2u);
    EXPECT_TRUE(CommandEntriesNamed("noSuchCommand").empty());
}

TEST(CommandTableTest, PaidEntriesAreThoseChargedThroughAPrice) {
    // When several entries share a name the first one decides, and a name without entries counts
    // as unpaid.
    const auto paid = [](const std::string& name) {
        const auto entries = CommandEntriesNamed(name);
        return !entries.empty() && entries.front()->paid;
    };
    EXPECT_TRUE(paid("buyBooster"));
    EXPECT_TRUE(paid("feedEnclosure"));
    EXPECT_TRUE(paid("accelerateBuilding"));
    EXPECT_FALSE(paid("collectMoneyFromStore"));
    EXPECT_FALSE(paid("createBuilding"));
}

// Compares the two sets of names in both directions, so a command added on one side alone fails
// here with its name in the message.
TEST(CommandTableTest, EveryEntryHasAHandlerInTheLocalServerAndEveryHandlerAnEntry) {
    localserver::RpcDispatcher rpc;
    localserver::RegisterGameHandlers(rpc);
    const std::vector<std::string> handled = rpc.CommandNames();
    ASSERT_FALSE(handled.empty());

    std::vector<std::string> unhandled;
    std::set<std::string> listed;
    for (const CommandEntry& entry : CommandTable()) {
        listed.insert(entry.name);
        // binary_search needs ascending order, so this relies on CommandNames returning its names
        // sorted.
        if (!std::binary_search(handled.begin(), handled.end(), entry.name)) {
            unhandled.push_back(entry.name);
        }
    }
    EXPECT_TRUE(unhandled.empty()) << "no local-server handler: " << testing::PrintToString(unhandled);

    std::vector<std::string> unsent;
    // The reverse direction. It needs the complete listed set, so it can only run after the loop
    // above.
    std::copy_if(handled.begin(), handled.end(), std::back_inserter(unsent),
                 [&](const std::string& name) { return listed.count(name) == 0; });
    EXPECT_TRUE(unsent.empty()) << "handled but sent by no listed command: "
                                << testing::PrintToString(unsent);
}

} // namespace
} // namespace mirelon::app
