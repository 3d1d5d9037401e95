/*
 * Runs small C++ snippets through TextKeyScan and compares the keys it reports with expected
 * lists. Patterns is the shared path: it feeds the given sources to one scan, turns the uses into
 * lines such as "title @a.cpp:2" and sorts them. The table test scans a single source at a time,
 * and the last test checks how functions of the same name in several sources affect each other.
 */
#include "content/TextKeyScan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using mirelon::testing::TextKeyScan;

namespace {

// All sources go in before Uses runs, because a function in one source can turn a call in another
// into a use. Sorting frees the expected lists from the order in which the scan finds keys, but
// those lists must then be written in sorted order.
std::vector<std::string> Patterns(const std::vector<std::pair<std::string, std::string>>& files) {
    TextKeyScan scan;
    for (const auto& [where, code] : files) {
        scan.AddSource(where, code);
    }
    std::vector<std::string> patterns;
    for (const auto& use : scan.Uses()) {
        patterns.push_back(TextKeyScan::Pattern(use.form) + " @" + use.where);
    }
    std::sort(patterns.begin(), patterns.end());
    return patterns;
}

TEST(TextKeyScan, FindsTheKeysOfLookupsAndOfTheFunctionsThatPassThemOn) {
    const struct {
        const char* name;
        const char* code;
        std::vector<std::string> expected;
    } cases[] = {
        {"a literal, a choice and a built key",
         "void F(bool a, int n) {\n"
         "  Loca::Get(\"title\");\n"
         "  content::Loca::Get(a ? \"yes\" : \"no\", \"user\", name);\n"
         "  Loca::Get(\"rank_\" + std::to_string(n) + \"_title\");\n"
         "}\n",
         {"no @a.cpp:3", "rank_*_title @a.cpp:4", "title @a.cpp:2", "yes @a.cpp:3"}},
        {"a popup helper and its callers, through two steps",
         "void Show(const std::string& title, const std::string& text) {\n"
         "  Publish(Loca::Get(title), Loca::Get(text + \"_text\"));\n"
         "}\n"
         "void Confirm(const std::string& key) { Show(key + \"_title\", key); }\n"
         "void Use() { Confirm(\"popup_leave\"); }\n",
         {"popup_leave_text @a.cpp:5", "popup_leave_title @a.cpp:5"}},
        {"a table's Get by its receiver, a named text and a local variable",
         "constexpr const char* kHint = \"advisor_hint\";\n"
         "void F(bool top) {\n"
         "  _loca->Get(kHint);\n"
         "  const char* key = top ? \"last_text\" : \"none_text\";\n"
         "  loca.GetString(key);\n"
         "  settings.GetString(\"not_a_text\");\n"
         "}\n",
         {"advisor_hint @a.cpp:3", "last_text @a.cpp:5", "none_text @a.cpp:5"}},
        {"a local variable hides a named text of the same name",
         "constexpr const char* key = \"elsewhere\";\n"
         "void F(bool top) {\n"
         "  const char* key = top ? \"last_text\" : \"none_text\";\n"
         "  loca->GetString(key);\n"
         "}\n",
         {"last_text @a.cpp:4", "none_text @a.cpp:4"}},
        {"comments, strings and run-time keys are no uses",
         "void F(const Row& row) {\n"
         "  // Loca::Get(\"commented\");\n"
         "  Log(\"Loca::Get(\\\"quoted\\\")\");\n"
         "  Loca::Get(row.Key);\n"
         "}\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Patterns({{"a.cpp", c.code}}), c.expected);
    }
}

// The scan knows calls by name only: one class's Show(key) must not make every Show a lookup.
TEST(TextKeyScan, AFunctionNameIsALookupOnlyWhereEveryFunctionOfThatNamePassesTheKeyOn) {
    const std::string popup = "void Popup::Show(const std::string& key) { Loca::Get(key); }\n"
                              "void Popup::Open() { Show(\"popup_title\"); }\n";
    const std::string other = "void Panel::Show(const std::string& name) { Activate(name); }\n";
    const std::string caller = "void Caller() { panel->Show(\"Content\"); }\n";
    // Panel::Show does not look its name up, so panel->Show("Content") is no use, while the call
    // of Show inside popup.cpp still counts.
    EXPECT_EQ(Patterns({{"popup.cpp", popup}, {"panel.cpp", other}, {"caller.cpp", caller}}),
              (std::vector<std::string>{"popup_title @popup.cpp:2"}));
    // With panel.cpp left out, the one known Show passes its key on, so the same caller now
    // counts.
    EXPECT_EQ(Patterns({{"popup.cpp", popup}, {"caller.cpp", caller}}),
              (std::vector<std::string>{"Content @caller.cpp:1", "popup_title @popup.cpp:2"}));
}

} // namespace
