/*
 * Searches C++ source text, without parsing it fully, for the string keys handed to lookups on a
 * "loca" receiver, including keys that reach a lookup through wrapper functions. AddSource has to
 * run for every text first: it blanks comments and records calls, function bodies and named
 * constants as offsets into the blanked text. Uses then runs Scan over all sources in rounds, and
 * each round's newly found wrappers count as lookups in the next. Classify turns an argument into
 * key forms, which are sequences of literal, parameter and value parts. Wrappers, bodies and
 * constants are shared between sources, so a call in one can resolve through another.
 */
#include "content/TextKeyScan.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <string_view>

namespace mirelon::testing {

namespace {

// The cast matters because the cctype functions have undefined behaviour for negative values,
// which a plain char can hold for non-ASCII bytes.
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Text made up of spaces alone gives "", because begin runs up to end and the second loop then has
// nothing left to do.
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// The position after the string or character literal that starts at i.
std::size_t SkipQuoted(const std::string& code, std::size_t i) {
    // Position i must be on the opening quote, since that character decides which one closes the
    // literal: an apostrophe inside "it's" does not end it.
    const char quote = code[i];
    for (++i; i < code.size(); ++i) {
        // The character after a backslash is skipped unread, so the escaped quote in "a\"b" does
        // not end the literal. A line break does end it, which keeps an unclosed quote from
        // swallowing the lines that follow.
        if (code[i] == '\\') {
            ++i;
        } else if (code[i] == quote || code[i] == '\n') {
            return i + 1;
        }
    }
    return code.size();
}

// The position of the bracket that closes the one at open, or npos.
std::size_t Closing(const std::string& code, std::size_t open) {
    // All three bracket kinds share one counter, and open must be the position of an opening
    // bracket. For "f(a[1])" with open 1 the depth goes 1, 2, 1, 0, and the result is 6.
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        // An apostrophe right after a digit is a digit separator, as in 1'000, and must not start
        // a character literal.
        if (c == '"' ||
            (c == '\'' && (i == 0 || std::isdigit(static_cast<unsigned char>(code[i - 1])) == 0))) {
            // The loop's own ++i follows, so stepping back by one lands on the first character
            // after the literal.
            i = SkipQuoted(code, i) - 1;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                return i;
            }
        }
    }
    return std::string::npos;
}

// The text split at the separator where it stands outside brackets and literals.
std::vector<std::string> SplitTop(const std::string& text, char separator) {
    // Splitting "a, f(b, c)" at ',' gives "a" and " f(b, c)", spaces kept. There is at least one
    // part even for empty text, so callers that count parameters or arguments test for an empty
    // list first.
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = SkipQuoted(text, i) - 1;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == separator && depth == 0) {
            // A '+' that belongs to "++" or "+=" is no concatenation. Both halves of "++" are
            // caught: the first by the character after it, the second by the one before it.
            if (separator == '+' && ((i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '=')) ||
                                     (i > 0 && text[i - 1] == '+'))) {
                continue;
            }
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The literal's text when the whole expression is one literal or adjacent literals.
std::optional<std::string> Literal(const std::string& expr) {
    // Adjacent literals are joined as the language does it, so "ab" "cd" gives abcd. Anything
    // besides literals and spaces makes the result nullopt.
    std::string value;
    std::size_t i = 0;
    bool any = false;
    while (i < expr.size()) {
        if (std::isspace(static_cast<unsigned char>(expr[i])) != 0) {
            ++i;
            continue;
        }
        // The u8 prefix is stepped over only when a quote follows directly, so a variable whose
        // name begins with u8 still fails the test below.
        if (expr.compare(i, 2, "u8") == 0 && i + 2 < expr.size() && expr[i + 2] == '"') {
            i += 2;
        }
        if (expr[i] != '"') {
            return std::nullopt;
        }
        const std::size_t end = SkipQuoted(expr, i);
        // The bound j + 1 < end leaves out the closing quote, as end is the position after it.
        for (std::size_t j = i + 1; j + 1 < end; ++j) {
            // An escaped n becomes a line break; after any other backslash the next character is
            // taken as it stands, so \" gives a plain quote.
            if (expr[j] == '\\' && j + 2 < end) {
                ++j;
                value.push_back(expr[j] == 'n' ? '\n' : expr[j]);
            } else {
                value.push_back(expr[j]);
            }
        }
        any = true;
        i = end;
    }
    // The flag tells the literal "", which yields an empty text, from an expression that holds no
    // literal and yields nullopt.
    return any ? std::optional<std::string>(value) : std::nullopt;
}

// Looking at the first and last character would not be enough: "(a) + (b)" has brackets at both
// ends, but the first one closes at 2 and not at 8, so nothing may be stripped.
bool WrappedInOneBracket(const std::string& expr) {
    return expr.size() >= 2 && expr.front() == '(' && Closing(expr, 0) == expr.size() - 1;
}

// "std::string(x)" and the like: the x.
std::optional<std::string> Converted(const std::string& expr) {
    // Every prefix ends in its opening bracket, which is why prefix.size() - 1 is the position
    // given to Closing. The match has to close at the very end, so std::string(a) + "b" is left to
    // be split as a sum.
    for (const char* head : {"std::string(", "std::string{", "std::string_view(", "std::string_view{"}) {
        const std::string_view prefix(head);
        if (expr.starts_with(prefix) && Closing(expr, prefix.size() - 1) == expr.size() - 1) {
            return expr.substr(prefix.size(), expr.size() - prefix.size() - 1);
        }
    }
    return std::nullopt;
}

// The name of each parameter of a parameter list.
// Whether each parameter's type can hold a string literal.
std::vector<bool> TakesText(const std::string& list) {
    // There is one entry per parameter, so the size of the result doubles as the parameter count
    // when Scan matches calls to bodies.
    std::vector<bool> texts;
    if (Trim(list).empty()) {
        return texts;
    }
    for (const std::string& parameter : SplitTop(list, ',')) {
        // The default value is cut off first, so that words in it do not count as part of the
        // type.
        const std::string type = parameter.substr(0, parameter.find('='));
        // A parameter declared auto counts as text, because it can be deduced from a literal.
        texts.push_back(type.find("string") != std::string::npos || type.find("char") != std::string::npos ||
                        type.find("auto") != std::string::npos || type.find("String") != std::string::npos);
    }
    return texts;
}

// Takes the last identifier of each parameter once its default is removed: "const std::string& key
// = {}" gives "key". The order is kept, so an index into the result is also the position of the
// argument in a call.
std::vector<std::string> ParameterNames(const std::string& list) {
    std::vector<std::string> names;
    if (Trim(list).empty()) {
        return names;
    }
    for (std::string parameter : SplitTop(list, ',')) {
        parameter = Trim(parameter.substr(0, parameter.find('=')));
        std::size_t end = parameter.size();
        // Drops what may trail the name, such as the "[]" of "const char key[]".
        while (end > 0 && !IsIdentChar(parameter[end - 1])) {
            --end;
        }
        std::size_t begin = end;
        while (begin > 0 && IsIdentChar(parameter[begin - 1])) {
            --begin;
        }
        names.push_back(parameter.substr(begin, end - begin));
    }
    return names;
}

// These words can stand before a bracket without naming a function. Without this test "if (x) {"
// would be recorded as a function called "if" with the block as its body.
bool IsKeyword(std::string_view word) {
    static const std::set<std::string_view> keywords = {
        "if",      "for",      "while",    "switch",        "catch",    "return",    "sizeof", "decltype",
        "alignof", "noexcept", "requires", "static_assert", "co_await", "co_return", "throw",  "operator"};
    return keywords.contains(word);
}

// Where the body of a definition whose parameter list closes at close starts, or npos.
std::size_t BodyAfter(const std::string& code, std::size_t close) {
    // Steps over qualifiers one at a time, so ") const noexcept {" takes two rounds before the
    // brace is found. Whatever is not a known qualifier, an arrow or a brace, such as the ';'
    // after a call, means that no body follows.
    std::size_t i = close + 1;
    for (;;) {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])) != 0) {
            ++i;
        }
        if (i >= code.size()) {
            return std::string::npos;
        }
        if (code[i] == '{') {
            return i;
        }
        bool skipped = false;
        for (const char* word : {"const", "override", "noexcept", "final", "mutable", "&&", "&"}) {
            const std::size_t n = std::string_view(word).size();
            // A word has to end where the qualifier ends, so "constant" does not pass for "const".
            // The last test lifts that for & and &&, which may touch the next name.
            if (code.compare(i, n, word) == 0 &&
                (i + n >= code.size() || !IsIdentChar(code[i + n]) || !IsIdentChar(word[0]))) {
                i += n;
                skipped = true;
                break;
            }
        }
        if (skipped) {
            continue;
        }
        if (code.compare(i, 2, "->") == 0) { // a trailing return type
            // Whichever of '{' and ';' comes first after the arrow decides between a definition
            // and a mere declaration.
            const std::size_t brace = code.find_first_of("{;", i);
            return brace != std::string::npos && code[brace] == '{' ? brace : std::string::npos;
        }
        return std::string::npos;
    }
}

} // namespace

// Records each identifier followed by '(', which takes in definitions and keywords too; FindScopes
// and Scan sort those out later. Comments should be blanked beforehand, since an apostrophe in one
// would be read as the start of a literal.
std::vector<CallSite> FindCalls(const std::string& code) {
    std::vector<CallSite> calls;
    std::size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '"' ||
            (c == '\'' && (i == 0 || std::isdigit(static_cast<unsigned char>(code[i - 1])) == 0))) {
            i = SkipQuoted(code, i);
            continue;
        }
        // A name starts at a letter or underscore that does not continue an earlier word, so the
        // suffix of a number like 10u is not taken for one.
        if (!(std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_') ||
            (i > 0 && IsIdentChar(code[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < code.size() && IsIdentChar(code[end])) {
            ++end;
        }
        std::size_t open = end;
        while (open < code.size() && (code[open] == ' ' || code[open] == '\t' || code[open] == '\n')) {
            ++open;
        }
        if (open < code.size() && code[open] == '(') {
            calls.push_back({code.substr(i, end - i), i, open});
        }
        // The search goes on right after the name and not after the closing bracket, so nested
        // calls are found as well: "f(g(x))" gives f at 0 and g at 2.
        i = end;
    }
    return calls;
}

namespace {

// Picks out the call sites that are really definitions: a name that is no keyword and not part of
// an expression, whose parameter list closes and is followed by a body that closes too.
std::vector<Scope> FindScopes(const std::string& code, const std::vector<CallSite>& calls) {
    std::vector<Scope> scopes;
    for (const CallSite& call : calls) {
        const std::string& name = call.name;
        const std::size_t at = call.at;
        if (IsKeyword(name)) {
            continue;
        }
        std::size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])) != 0) {
            --before;
        }
        // After one of these characters the name is being used inside an expression, for instance
        // as a member or an argument.
        if (before > 0 && (code[before - 1] == '.' || code[before - 1] == '>' || code[before - 1] == '(' ||
                           code[before - 1] == ',' || code[before - 1] == '=' || code[before - 1] == '!' ||
                           code[before - 1] == '?')) {
            continue; // a call
        }
        const std::size_t open = call.open;
        const std::size_t close = Closing(code, open);
        if (close == std::string::npos) {
            continue;
        }
        const std::size_t body = BodyAfter(code, close);
        if (body == std::string::npos) {
            continue;
        }
        const std::size_t end = Closing(code, body);
        if (end == std::string::npos) {
            continue;
        }
        const std::string list = code.substr(open + 1, close - open - 1);
        // The scope runs from the opening to the closing brace of the body. The position of the
        // parameter list is kept as well, so that AddSource can mark it as a definition.
        scopes.push_back({body, end, open, name, ParameterNames(list), TakesText(list)});
    }
    // Lambdas held in a named variable ("auto text = [&](const std::string& key) {...}") are
    // passing-on functions too.
    for (std::size_t at = code.find("](", 0); at != std::string::npos; at = code.find("](", at + 2)) {
        // The search hit is the ']' that ends a capture list, so the nearest '[' before it is
        // where the lambda begins.
        const std::size_t bracket = code.rfind('[', at);
        if (bracket == std::string::npos) {
            continue;
        }
        std::size_t i = bracket;
        while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])) != 0) {
            --i;
        }
        // Only a plain '=' before the lambda gives it a name. The character in front of that '='
        // rules out comparisons and compound assignments such as "==" and "+=".
        if (i == 0 || code[i - 1] != '=' ||
            (i >= 2 && std::string_view("=!<>+-*/").find(code[i - 2]) != std::string_view::npos)) {
            continue;
        }
        --i;
        while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])) != 0) {
            --i;
        }
        const std::size_t nameEnd = i;
        while (i > 0 && IsIdentChar(code[i - 1])) {
            --i;
        }
        const std::size_t open = at + 1;
        const std::size_t close = Closing(code, open);
        // A failed step hands npos on to the next instead of searching from it, so the one test of
        // end below covers all three.
        const std::size_t body = close == std::string::npos ? close : BodyAfter(code, close);
        const std::size_t end = body == std::string::npos ? body : Closing(code, body);
        if (nameEnd > i && end != std::string::npos) {
            const std::string list = code.substr(open + 1, close - open - 1);
            scopes.push_back(
                {body, end, open, code.substr(i, nameEnd - i), ParameterNames(list), TakesText(list)});
        }
    }
    return scopes;
}

// The receiver of a member call whose name starts at at ("_loca" for "_loca->Get("), or "".
std::string Receiver(const std::string& code, std::size_t at) {
    // Needs a '.' or "->" before the name, with spaces allowed in between; a free or qualified
    // call gives "". Scan uses that to tell a call on another object from one that may mean a
    // function of the same source.
    std::size_t i = at;
    while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])) != 0) {
        --i;
    }
    if (i >= 1 && code[i - 1] == '.') {
        --i;
    } else if (i >= 2 && code[i - 1] == '>' && code[i - 2] == '-') {
        i -= 2;
    } else {
        return "";
    }
    const std::size_t end = i;
    while (i > 0) {
        const char c = code[i - 1];
        // Walks back over a whole chain of names, so "game.Loca()->Get(" gives "game.Loca()" and
        // not just the last link.
        if (IsIdentChar(c) || c == ':' || c == '.' || (c == '>' && i >= 2 && code[i - 2] == '-') ||
            c == '-') {
            --i;
        } else if (c == ')' || c == ']') {
            // Jumps over a bracketed group in one go, whatever is in it. Since the walk goes
            // backwards, closing brackets raise the depth and opening ones lower it.
            int depth = 0;
            while (i > 0) {
                const char d = code[--i];
                depth += (d == ')' || d == ']') ? 1 : (d == '(' || d == '[') ? -1 : 0;
                if (depth == 0) {
                    break;
                }
            }
        } else {
            break;
        }
    }
    return code.substr(i, end - i);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// The result has the same length and the same line breaks as the input, so offsets and line
// numbers taken from it hold for the original text too.
std::string BlankComments(const std::string& code) {
    std::string out = code;
    std::size_t i = 0;
    // Writes to the copy while the loop below goes on reading the untouched input, so blanking
    // cannot change how later text is read.
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to && j < out.size(); ++j) {
            if (out[j] != '\n') {
                out[j] = ' ';
            }
        }
    };
    while (i < code.size()) {
        if (code.compare(i, 2, "//") == 0) {
            const std::size_t end = code.find('\n', i);
            blank(i, end == std::string::npos ? code.size() : end);
            i = end == std::string::npos ? code.size() : end;
        } else if (code.compare(i, 2, "/*") == 0) {
            const std::size_t end = code.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? code.size() : end + 2;
            blank(i, stop);
            // Raw strings come before ordinary quotes because backslashes and quotes inside them
            // have no special meaning. The R must not end a longer identifier.
            i = stop;
        } else if (code[i] == 'R' && i + 1 < code.size() && code[i + 1] == '"' &&
                   (i == 0 || !IsIdentChar(code[i - 1]))) {
            const std::size_t paren = code.find('(', i + 2);
            if (paren == std::string::npos) {
                break;
            }
            // The closing mark repeats the delimiter: a literal opened by R"x( ends at )x" and not
            // at an earlier bracket and quote.
            const std::string close = ")" + code.substr(i + 2, paren - i - 2) + "\"";
            const std::size_t end = code.find(close, paren);
            const std::size_t stop = end == std::string::npos ? code.size() : end + close.size();
            blank(i, stop);
            // R"(ab)" turns into a quoted run of five spaces, so its seven characters still take
            // up seven.
            out[i] = '"'; // an empty literal in its place
            out[stop - 1] = '"';
            i = stop;
        } else if (code[i] == '"' ||
                   (code[i] == '\'' &&
                    (i == 0 || std::isdigit(static_cast<unsigned char>(code[i - 1])) == 0))) {
            // Ordinary literals are stepped over whole, so that a "//" inside one is not taken for
            // a comment.
            i = SkipQuoted(code, i);
        } else {
            ++i;
        }
    }
    return out;
}

// The order matters: calls are found in the blanked text, and scopes are picked from the calls.
// Every source should have its own name in where, because that name is part of what identifies a
// function body.
void TextKeyScan::AddSource(const std::string& where, const std::string& text) {
    Source source{where, BlankComments(text), {}, {}, {}, {0}};
    const std::string& code = source.code;
    source.calls = FindCalls(code);
    source.scopes = FindScopes(code, source.calls);
    for (const Scope& scope : source.scopes) {
        source.definitions.insert(scope.open);
        // The name of the source and the offset of the body identify one function. Scan builds the
        // same text for the wrappers it finds, and the two are compared there, so the format must
        // stay equal in both places.
        _bodies.emplace(scope.name,
                        std::make_pair(where + "@" + std::to_string(scope.begin), scope.takesText));
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '\n') {
            // The offsets are added in rising order after the initial 0, which the binary search
            // for a line number in Scan relies on.
            source.lineStarts.push_back(i + 1);
        }
    }
    // Named texts: "constexpr const char* Key = "...";", "const std::string Key{"..."};".
    for (std::size_t q = code.find('"'); q != std::string::npos;) {
        const std::size_t end = SkipQuoted(code, q);
        const auto skipSpace = [&](std::size_t i) {
            while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])) != 0) {
                ++i;
            }
            return i;
        };
        std::size_t after = skipSpace(end);
        // Accepts the closing brace of the form Key{"..."} before looking for the semicolon.
        if (after < code.size() && code[after] == '}') {
            after = skipSpace(after + 1);
        }
        std::size_t before = q;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])) != 0) {
            --before;
        }
        // The literal must be the whole initialiser: a ';' follows it, and a '{' or a plain '='
        // stands before it. The character before the '=' excludes comparisons and compound
        // assignments.
        if (after < code.size() && code[after] == ';' && before > 1 &&
            (code[before - 1] == '{' ||
             (code[before - 1] == '=' &&
              std::string_view("=!<>+-").find(code[before - 2]) == std::string_view::npos))) {
            std::size_t i = before - 1;
            while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1])) != 0) {
                --i;
            }
            // Steps over the "[]" of an array declaration to reach the name.
            if (i >= 2 && code[i - 1] == ']' && code[i - 2] == '[') {
                i -= 2;
            }
            const std::size_t nameEnd = i;
            while (i > 0 && IsIdentChar(code[i - 1])) {
                --i;
            }
            // The head is what stands between the previous ';', '{' or '}' and the name. It has to
            // contain "const", which "constexpr" does too, so that the first value of a changeable
            // variable is not taken as fixed.
            const std::size_t statement = code.find_last_of(";{}", i == 0 ? 0 : i - 1);
            const std::string head = code.substr(statement == std::string::npos ? 0 : statement + 1,
                                                 i - (statement == std::string::npos ? 0 : statement + 1));
            const auto value = Literal(code.substr(q, end - q));
            if (nameEnd > i && value && head.find("const") != std::string::npos) {
                // Names are stored without namespace or class. Once a clash has emptied an entry
                // it stays empty, as a third text differs from "" and clears it again; Classify
                // treats an empty entry as unknown.
                const auto [found, added] = _constants.emplace(code.substr(i, nameEnd - i), *value);
                if (!added && found->second != *value) {
                    found->second.clear(); // the same name with two texts: not known
                }
            }
        }
        q = code.find('"', end);
    }
    // From here on code refers to a string that has been moved from, so this has to stay the last
    // step.
    _sources.push_back(std::move(source));
}

// A form without parts counts as literal, since all_of holds for an empty range.
bool TextKeyScan::IsLiteral(const KeyForm& form) {
    return std::all_of(form.begin(), form.end(),
                       [](const KeyPart& p) { return p.kind == KeyPart::Kind::Literal; });
}

// Neighbouring unknown parts share one star: the literal "ui_", a value, a parameter and the
// literal "_name" give "ui_*_name".
std::string TextKeyScan::Pattern(const KeyForm& form) {
    std::string pattern;
    for (const KeyPart& part : form) {
        if (part.kind == KeyPart::Kind::Literal) {
            pattern += part.text;
        } else if (!pattern.ends_with("*")) {
            pattern += "*";
        }
    }
    return pattern;
}

namespace {

// The forms an expression can take as a key (more than one for a choice between two).
// The expression a local variable was last given before a position of a body ("const char* key =
// a ? "x" : "y";"), or "".
struct Locals {
    // Refers to the source's text without owning it. A null code, or at not beyond begin, means
    // there is no body to search; Scan uses the second for calls outside any function.
    const std::string* code = nullptr;
    std::size_t begin = 0, at = 0;

    std::string Of(const std::string& name) const {
        if (code == nullptr || at <= begin) {
            return "";
        }
        const std::string_view body(code->data() + begin, at - begin);
        // Goes backwards from the call, so the nearest assignment wins. Stopping at 0 keeps both
        // found - 1 uses in range.
        for (std::size_t found = body.rfind(name); found != std::string_view::npos && found > 0;
             found = body.rfind(name, found - 1)) {
            const std::size_t end = found + name.size();
            // The hit must be a whole identifier: "key" inside "keyName" or "myKey" does not
            // count.
            if (IsIdentChar(body[found - 1]) || (end < body.size() && IsIdentChar(body[end]))) {
                continue;
            }
            std::size_t i = end;
            while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) {
                ++i;
            }
            // Requires a single '=' after the name, which passes over plain uses of the variable
            // and comparisons with "==".
            if (i + 1 >= body.size() || body[i] != '=' || body[i + 1] == '=') {
                continue;
            }
            const std::size_t stop = body.find(';', i);
            return stop == std::string_view::npos ? "" : std::string(body.substr(i + 1, stop - i - 1));
        }
        return "";
    }
};

// Gives at least one form for any input. The loosest binding construct is tried first: brackets
// and conversions are peeled off, then come a choice, a sum, a literal and last a name. What fits
// none of them becomes a Value part, which stands for text that is not known.
std::vector<KeyForm> Classify(std::string expr, const std::vector<std::string>& parameters,
                              const std::map<std::string, std::string>& constants, const Locals& locals = {},
                              int depth = 0) {
    expr = Trim(expr);
    while (WrappedInOneBracket(expr)) {
        expr = Trim(expr.substr(1, expr.size() - 2));
    }
    if (const auto inner = Converted(expr)) {
        return Classify(*inner, parameters, constants, locals, depth + 1);
    }
    // The limit ends the recursion where two locals are given each other's value and following
    // them would never finish.
    if (depth > 6 || expr.empty()) {
        return {{{KeyPart::Kind::Value, expr, -1}}};
    }
    // A choice: both branches.
    const std::vector<std::string> question = SplitTop(expr, '?');
    if (question.size() >= 2) {
        // Starts just after the first top-level '?', so the text holds both branches and the ':'
        // between them.
        const std::string branches = expr.substr(question[0].size() + 1);
        int depthNow = 0;
        for (std::size_t i = 0; i < branches.size(); ++i) {
            const char c = branches[i];
            if (c == '"' || c == '\'') {
                i = SkipQuoted(branches, i) - 1;
            } else if (c == '(' || c == '[' || c == '{' || c == '?') {
                ++depthNow;
            } else if (c == ')' || c == ']' || c == '}') {
                --depthNow;
            } else if (c == ':' && (i + 1 < branches.size() && branches[i + 1] == ':')) {
                // Steps over the second colon of "::", so that a qualified name does not split the
                // choice.
                ++i;
            } else if (c == ':' && depthNow == 0) {
                auto forms = Classify(branches.substr(0, i), parameters, constants, locals, depth + 1);
                auto other = Classify(branches.substr(i + 1), parameters, constants, locals, depth + 1);
                forms.insert(forms.end(), other.begin(), other.end());
                return forms;
            } else if (c == ':') {
                --depthNow;
            }
        }
    }
    const std::vector<std::string> terms = SplitTop(expr, '+');
    if (terms.size() > 1) {
        // Begins with one empty form, so that the first term has something to be appended to. "a_"
        // + (c ? "x" : "y") then gives two forms, a_ with x and a_ with y.
        std::vector<KeyForm> forms{{}};
        for (const std::string& term : terms) {
            std::vector<KeyForm> next;
            for (const KeyForm& head : forms) {
                for (const KeyForm& tail : Classify(term, parameters, constants, locals, depth + 1)) {
                    KeyForm joined = head;
                    joined.insert(joined.end(), tail.begin(), tail.end());
                    next.push_back(std::move(joined));
                }
            }
            forms = std::move(next);
            // Choices multiply, so joining ends once there are more than 16 forms: four two-way
            // choices make 16 and go on, a fifth makes 32 and stops the loop.
            if (forms.size() > 16) {
                break;
            }
        }
        return forms;
    }
    if (const auto literal = Literal(expr)) {
        return {{{KeyPart::Kind::Literal, *literal, -1}}};
    }
    // The first group takes the qualifiers such as "Keys::", the second the bare name; a leading
    // "this->" is matched but not kept.
    static const std::regex name(R"((?:this->)?((?:[A-Za-z_]\w*::)*)([A-Za-z_]\w*))");
    std::smatch match;
    if (std::regex_match(expr, match, name)) {
        const std::string last = match[2];
        // A qualified name cannot mean a parameter, so only a bare one is looked up. The index
        // kept with the part tells Scan which argument a caller has to supply.
        if (match[1].length() == 0) {
            const auto at = std::find(parameters.begin(), parameters.end(), last);
            if (at != parameters.end()) {
                return {{{KeyPart::Kind::Parameter, last, static_cast<int>(at - parameters.begin())}}};
            }
        }
        // A local variable hides a named text of the same name elsewhere.
        if (match[1].length() == 0) {
            const std::string given = locals.Of(last);
            // A value that mentions the variable itself, as in key = key + "_x", is not followed,
            // because the search would find the same assignment again.
            if (!given.empty() && given.find(last) == std::string::npos) {
                return Classify(given, parameters, constants, locals, depth + 1);
            }
        }
        // Looks up the last part of the name, which matches how AddSource stores constants.
        const auto constant = constants.find(last);
        if (constant != constants.end() && !constant->second.empty()) {
            return {{{KeyPart::Kind::Literal, constant->second, -1}}};
        }
    }
    return {{{KeyPart::Kind::Value, expr, -1}}};
}

} // namespace

namespace {

bool IsLookupName(std::string_view name) {
    return name == "Get" || name == "GetString" || name == "GetStringWithReplaceableKeys" ||
           name == "GetWithReplaceables";
}

// A form written out with its parameter marked, to tell passing-on functions apart.
std::string Signature(const KeyForm& form) {
    // Leaves out the parameter's name, so two wrappers that differ just in naming compare equal:
    // "ui_" followed by a parameter gives "ui_"# whatever it is called. Uses compares the
    // parameter's position separately.
    std::string signature;
    for (const KeyPart& part : form) {
        signature += part.kind == KeyPart::Kind::Literal     ? "\"" + part.text + "\""
                     : part.kind == KeyPart::Kind::Parameter ? std::string("#")
                                                             : std::string("*");
    }
    return signature;
}

} // namespace

// Treats a call as a lookup if its receiver says so or if its name is a known wrapper. Keys that
// depend on a parameter of the enclosing function go to found, the others to uses. New wrappers
// are not used until Uses has merged them, so the order of the sources does not affect a round.
void TextKeyScan::Scan(const Source& source, std::vector<KeyUse>& uses,
                       std::multimap<std::string, Forwarder>& found) {
    const std::string& code = source.code;
    const std::vector<Scope>& scopes = source.scopes;
    const std::set<std::size_t>& definitions = source.definitions; // their parameter lists are no calls
    const std::vector<std::size_t>& lineStarts = source.lineStarts;
    for (const CallSite& call : source.calls) {
        const std::string& name = call.name;
        const std::size_t at = call.at;
        const std::size_t open = call.open;
        std::optional<int> seedArgument;
        const bool scoped = at >= 6 && code.compare(at - 6, 6, "Loca::") == 0;
        if (scoped && (name == "Get" || name == "GetWithReplaceables")) {
            seedArgument = 0;
        } else if (name == "Get" || name == "GetString" || name == "GetStringWithReplaceableKeys") {
            // Get is a common name, so the receiver has to contain "loca" in any case, as "_loca"
            // does.
            if (Lower(Receiver(code, at)).find("loca") != std::string::npos) {
                seedArgument = 0;
            }
        }
        const auto forwarders = _forwarders.equal_range(name);
        if ((!seedArgument && forwarders.first == forwarders.second) || definitions.contains(open)) {
            continue;
        }
        const std::size_t close = Closing(code, open);
        if (close == std::string::npos) {
            continue;
        }
        const std::string inside = code.substr(open + 1, close - open - 1);
        // Without the test for empty text "f()" would count as a call with one argument.
        const std::vector<std::string> arguments =
            Trim(inside).empty() ? std::vector<std::string>{} : SplitTop(inside, ',');
        // The innermost function around the call gives the parameters a key may come from.
        const Scope* around = nullptr;
        for (const Scope& scope : scopes) {
            // Of the scopes that contain the call, the one that starts last is the innermost, as
            // with a lambda inside a function.
            if (scope.begin < at && at < scope.end && (around == nullptr || scope.begin > around->begin)) {
                around = &scope;
            }
        }
        static const std::vector<std::string> none;
        const std::vector<std::string>& parameters = around != nullptr ? around->parameters : none;
        const auto line = static_cast<std::size_t>(
            std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin());
        const std::string where = source.where + ":" + std::to_string(line);
        // Outside any function both positions are 0, which makes Locals::Of return "".
        const Locals locals{&code, around != nullptr ? around->begin : 0, around != nullptr ? at : 0};

        std::vector<KeyForm> results;
        if (seedArgument && static_cast<std::size_t>(*seedArgument) < arguments.size()) {
            results =
                Classify(arguments[static_cast<std::size_t>(*seedArgument)], parameters, _constants, locals);
        }
        // Names are all the scan knows of a call: it passes a key on only when every function of
        // that name that could take these arguments passes it on (the overloads of one wrapper),
        // so that one class's Show(key) does not make every Show a lookup.
        // A call without a receiver in a file that defines the name calls that definition.
        const int given = static_cast<int>(arguments.size());
        std::set<std::string> candidates;
        const bool ownCall = Receiver(code, at).empty() || Receiver(code, at) == "this";
        // Those taking exactly as many arguments come first; then those with defaults. A literal
        // argument rules out a function whose parameter there takes no text (Text(MongoId)).
        const auto takes = [&](const std::vector<bool>& texts) {
            for (int i = 0; i < given && static_cast<std::size_t>(i) < texts.size(); ++i) {
                if (!texts[static_cast<std::size_t>(i)] &&
                    Literal(Trim(arguments[static_cast<std::size_t>(i)]))) {
                    return false;
                }
            }
            return true;
        };
        // Passes 0 and 1 look in this source, 2 and 3 in all of them; even passes want the exact
        // parameter count, odd ones accept more parameters than arguments. A call on another
        // object starts at 2, and the first pass with a hit ends the search.
        for (int pass = ownCall ? 0 : 2; pass < 4 && candidates.empty(); ++pass) {
            for (auto b = _bodies.equal_range(name); b.first != b.second; ++b.first) {
                // The "@" makes the whole source name match, so that "a.c" is not found at the
                // start of "a.cpp@10".
                const bool here = b.first->second.first.starts_with(source.where + "@");
                const int count = static_cast<int>(b.first->second.second.size());
                const bool fits = pass % 2 == 0 ? count == given : count > given;
                if (fits && (pass >= 2 || here) && takes(b.first->second.second)) {
                    candidates.insert(b.first->second.first);
                }
            }
        }
        for (auto f = forwarders.first; f != forwarders.second; ++f) {
            // The first test also keeps the index into arguments in range when the call leaves out
            // a defaulted parameter.
            if (f->second.argument >= given || !candidates.contains(f->second.scope)) {
                continue;
            }
            // Collects the candidates that pass on this same argument. If two functions Show(key)
            // fit the call and one of them does no lookup, passing has one entry and candidates
            // two, so the call is left out.
            std::set<std::string> passing;
            for (auto g = forwarders.first; g != forwarders.second; ++g) {
                if (g->second.argument == f->second.argument && candidates.contains(g->second.scope)) {
                    passing.insert(g->second.scope);
                }
            }
            if (passing != candidates) {
                continue;
            }
            for (const KeyForm& given : Classify(arguments[static_cast<std::size_t>(f->second.argument)],
                                                 parameters, _constants, locals)) {
                KeyForm form;
                // Puts the caller's argument in place of the wrapper's parameter: the form "ui_"#
                // called with "ok" becomes ui_ and ok. If the argument is itself a parameter of
                // the calling function, the new form keeps it, and that function is recorded as a
                // wrapper in turn.
                for (const KeyPart& part : f->second.form) {
                    if (part.kind == KeyPart::Kind::Parameter) {
                        form.insert(form.end(), given.begin(), given.end());
                    } else {
                        form.push_back(part);
                    }
                }
                results.push_back(std::move(form));
            }
        }
        for (KeyForm& form : results) {
            int parameter = -1;
            for (KeyPart& part : form) {
                if (part.kind != KeyPart::Kind::Parameter) {
                    continue;
                }
                if (parameter == -1 || parameter == part.parameter) {
                    parameter = part.parameter;
                } else {
                    part.kind = KeyPart::Kind::Value; // one parameter per passing-on function
                }
            }
            // Such a key is known only once the enclosing function's callers are, so it is not
            // reported here even when no wrapper is recorded for it.
            if (parameter >= 0 && around != nullptr) {
                // The table's own lookups are known by their receiver; a Get of another class is
                // no lookup.
                if (!IsLookupName(around->name)) {
                    found.emplace(around->name, Forwarder{parameter, form,
                                                          source.where + "@" + std::to_string(around->begin),
                                                          static_cast<int>(around->parameters.size())});
                }
                continue;
            }
            // A form without any literal text would match every key, so it is dropped.
            const bool anyLiteral = std::any_of(form.begin(), form.end(), [](const KeyPart& p) {
                return p.kind == KeyPart::Kind::Literal && !p.text.empty();
            });
            if (anyLiteral) {
                uses.push_back({std::move(form), where});
            }
        }
    }
}

// Round one finds functions that call a lookup directly, round two those that call these, and so
// on. The bound of 12 also ends cases that would grow forever, such as a function that calls
// itself with "a" + key and so yields a longer form each round.
std::vector<KeyUse> TextKeyScan::Uses() {
    std::vector<KeyUse> uses;
    for (int round = 0; round < 12; ++round) {
        // Each round scans everything again with more wrappers known, so the earlier list is
        // thrown away; keeping it would report the same uses twice.
        uses.clear();
        std::multimap<std::string, Forwarder> found;
        for (const Source& source : _sources) {
            Scan(source, uses, found);
        }
        bool grown = false;
        for (auto& [name, forwarder] : found) {
            const auto range = _forwarders.equal_range(name);
            // A wrapper is new unless the argument, the body and the form all match a stored one.
            // Since new ones are stored at once, duplicates within a round are caught as well.
            const bool known = std::any_of(range.first, range.second, [&](const auto& entry) {
                return entry.second.argument == forwarder.argument && entry.second.scope == forwarder.scope &&
                       Signature(entry.second.form) == Signature(forwarder.form);
            });
            if (!known) {
                _forwarders.emplace(name, forwarder);
                grown = true;
            }
        }
        // With no new wrapper another round would give the same uses, so the current list is
        // final.
        if (!grown) {
            break;
        }
    }
    return uses;
}

} // namespace mirelon::testing
