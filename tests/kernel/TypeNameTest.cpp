/*
 * Checks how C++ type names are shortened for people: namespaces and enclosing types are dropped,
 * vectors read as lists, and the arguments of real templates are shortened too. A single table
 * pairs results with expected texts, first from typeids and then from raw strings.
 */
#include "kernel/services/TypeName.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
namespace {

struct Record {};
struct Outer {
    struct Inner {};
};

TEST(ShortTypeNameTest, NamesTypesAsAReaderKnowsThem) {
    // Scopes are cut at the last separator outside angle brackets, so a::b<c::d<e>, f>::g gives g;
    // an unclosed bracket keeps its tail, as in b<c.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ShortTypeName(typeid(Record)), "Record"},
        {ShortTypeName(typeid(std::vector<Record>)), "Record list"},
        {ShortTypeName(typeid(std::vector<std::vector<std::int32_t>>)), "int list list"},
        {ShortTypeName(typeid(nlohmann::json)), "json"},
        {ShortTypeName(typeid(std::string)), "string"},
        {ShortTypeName(typeid(std::vector<std::string>)), "string list"},
        {ShortTypeName(typeid(std::map<std::string, Record>)), "map<string, Record>"},
        {ShortTypeName(typeid(std::optional<Record>)), "optional<Record>"},
        {ShortTypeName(typeid(Outer::Inner)), "Inner"},
        {ShortTypeName(typeid(bool)), "bool"},
        // Names the demangler may give, and ones it gives up on.
        {ShortTypeName("a::b<c::d<e>, f>::g"), "g"},
        {ShortTypeName("a::b<c"), "b<c"},
        {ShortTypeName("ns::F<(ns::E)3>"), "F<(ns::E)3>"},
        {ShortTypeName("ns::T const*"), "T const*"},
    };
    for (const auto& [got, expected] : cases) {
        EXPECT_EQ(got, expected);
    }
}

} // namespace
} // namespace mirelon::kernel
