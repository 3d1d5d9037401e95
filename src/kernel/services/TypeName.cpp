/*
 * Turns a runtime type into text, in a full form and in a short form for logs. Both start from the
 * ABI demangler, with the container's wrapper peeled off. The short form then goes through
 * Shorten, a recursive pass that finds the outermost template brackets, shortens each argument on
 * its own and joins the pieces again. The splitting and trimming helpers return views into the
 * caller's text, so that text must outlive them.
 */
#include "kernel/services/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

namespace {

// A name the demangler refuses comes back as it was given, so the caller gets text in either case.
std::string Demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer needs free as its deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(mangled);

    constexpr std::string_view wrapper = "mirelon::kernel::detail::Built<";
    if (name.starts_with(wrapper) && name.ends_with('>')) {
        // Drops the prefix and the one closing bracket: "mirelon::kernel::detail::Built<x::Bus>"
        // becomes "x::Bus".
        name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
    }
    return name;
}

// Splits at the top level: "a<b, c>, d" gives "a<b, c>" and "d".
std::vector<std::string_view> SplitArguments(std::string_view text) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' || c == '(' || c == '[') {
            ++depth;
        } else if (c == '>' || c == ')' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // What follows the last comma is a part even when empty, so "Foo<>" yields one empty argument
    // and keeps its brackets in Shorten.
    parts.push_back(text.substr(start));
    return parts;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The last component of a qualified name outside any brackets.
std::string_view Unqualified(std::string_view name) {
    int depth = 0;
    std::size_t start = 0;
    // Stopping one character early keeps name[i + 1] in range.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (c == ':' && name[i + 1] == ':' && depth == 0) {
            start = i + 2;
        }
    }
    return name.substr(start);
}

// Expects a shortened name: "std::less<int>" with its namespace would not match. The test goes by
// name alone, so such an argument is dropped even where it was written explicitly.
bool IsDefaultArgument(std::string_view shortName) {
    for (std::string_view filler :
         {"allocator<", "char_traits<", "less<", "hash<", "equal_to<", "default_delete<"}) {
        if (shortName.starts_with(filler)) {
            return true;
        }
    }
    return false;
}

// For "std::vector<x::Foo, std::allocator<x::Foo> >" the arguments shorten to "Foo" and
// "allocator<Foo>", the second is dropped, and the one left gives "Foo list".
std::string Shorten(std::string_view name) {
    name = Trim(name);
    std::size_t open = std::string_view::npos;
    int depth = 0;
    // A bracket inside parentheses, as in a function type's parameter list, does not open the
    // template arguments of the name itself.
    for (std::size_t i = 0; i < name.size() && open == std::string_view::npos; ++i) {
        if (name[i] == '(') {
            ++depth;
        } else if (name[i] == ')') {
            --depth;
        } else if (name[i] == '<' && depth == 0) {
            open = i;
        }
    }
    if (open == std::string_view::npos) {
        return std::string(Unqualified(name));
    }
    std::size_t close = open;
    depth = 0;
    for (std::size_t i = open; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == open) {
        return std::string(Unqualified(name)); // unbalanced: keep what there is
    }
    const std::string_view tail = name.substr(close + 1);
    if (tail.starts_with("::")) {
        // "std::vector<int>::iterator" becomes "iterator".
        return Shorten(tail.substr(2)); // a member type names itself
    }
    const std::string_view base = Unqualified(name.substr(0, open));
    std::vector<std::string> arguments;
    for (std::string_view argument : SplitArguments(name.substr(open + 1, close - open - 1))) {
        std::string shortArgument = Shorten(argument);
        if (!IsDefaultArgument(shortArgument)) {
            arguments.push_back(std::move(shortArgument));
        }
    }
    std::string shortName;
    if (base == "basic_string") {
        shortName = "string";
    } else if (base == "basic_string_view") {
        shortName = "string_view";
    } else if (base == "basic_json") {
        shortName = "json";
    } else if ((base == "vector" || base == "list" || base == "deque") && arguments.size() == 1) {
        // The count is taken after the defaults are dropped; a custom allocator leaves two
        // arguments and the form "vector<Foo, Pool>".
        shortName = arguments.front() + " list";
    } else {
        shortName = std::string(base) + "<";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            shortName += (i == 0 ? "" : ", ") + arguments[i];
        }
        shortName += ">";
    }
    // Whatever follows the closing bracket is kept after a space: "Foo<int>*" becomes "Foo<int>
    // *".
    return shortName + std::string(Trim(tail).empty() ? "" : " ") + std::string(Trim(tail));
}

} // namespace

std::string ShortTypeName(std::string_view demangled) {
    return Shorten(demangled);
}

std::string ShortTypeName(const std::type_info& type) {
    return Shorten(Demangle(type.name()));
}

std::string TypeName(const std::type_info& type) {
    return Demangle(type.name());
}

std::string TypeName(std::type_index type) {
    return Demangle(type.name());
}

} // namespace mirelon::kernel
