#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace mirelon::testing {

// One piece of a text key as the code builds it: a literal, a value only known at run time (the
// expression that gives it), or a parameter of the function that builds it.
struct KeyPart {
    enum class Kind { Literal, Value, Parameter };
    Kind kind = Kind::Literal;
    std::string text; // the literal, or the expression of a value
    int parameter = -1;
};
using KeyForm = std::vector<KeyPart>;

// A key the code hands to the text table, with where it does so ("src/x/Y.cpp:12").
struct KeyUse {
    KeyForm form;
    std::string where;
};

struct CallSite {
    std::string name;
    std::size_t at = 0;   // the name
    std::size_t open = 0; // its bracket
};

struct Scope {
    std::size_t begin = 0, end = 0; // the body
    std::size_t open = 0;           // the bracket of the parameter list
    std::string name;
    std::vector<std::string> parameters;
    std::vector<bool> takesText; // whether each parameter can take a string literal
};

// The text keys a source tree hands to the text table. A call of the table's lookups (Loca::Get,
// a text table's Get or GetString) is a use of the key it is given; a function that passes one of
// its parameters on as a key (a popup helper, a wrapper) is a lookup in turn, found by reading its
// body, so a literal given to it is a use too. Keys built from literals and run-time values keep
// their literal parts; a key only known at run time (a field of a record) is left out.
class TextKeyScan {
public:
    void AddSource(const std::string& where, const std::string& text);
    // Reads every source until no new passing-on function turns up.
    std::vector<KeyUse> Uses();

    // The literal spelled out, or "prefix_*_suffix" for a key with run-time values.
    static std::string Pattern(const KeyForm& form);
    static bool IsLiteral(const KeyForm& form);

private:
    struct Source {
        std::string where;
        std::string code; // comments and the insides of raw strings blanked
        std::vector<CallSite> calls;
        std::vector<Scope> scopes;
        std::set<std::size_t> definitions;
        std::vector<std::size_t> lineStarts;
    };
    struct Forwarder {
        int argument = 0;
        KeyForm form;      // what the function looks up, its parameter among the parts
        std::string scope; // which body of that name: file and position
        int parameters = 0;
    };
    void Scan(const Source& source, std::vector<KeyUse>& uses, std::multimap<std::string, Forwarder>& found);

    std::vector<Source> _sources;
    std::map<std::string, std::string> _constants; // name -> literal, from every source
    // name -> each function of that name with a body: where, and which parameters take a text
    std::multimap<std::string, std::pair<std::string, std::vector<bool>>> _bodies;
    std::multimap<std::string, Forwarder> _forwarders;
};

// Every name followed by a bracket, outside literals.
std::vector<CallSite> FindCalls(const std::string& code);

// Comments and raw-string contents replaced by spaces; line breaks kept so positions keep their line.
std::string BlankComments(const std::string& code);

} // namespace mirelon::testing
