#pragma once

// Typed JSON arrays and tables (text-keyed objects) of any value the record readers and writers
// know: built-in kinds, records with a Visit function and types with an Adapter. Pulls in the
// full JSON reader and writer; include it only where such texts are read or written.

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

struct JsonWorkaround {
    // A JSON array text; "null" gives an empty list. A text that is not JSON, is no array or has
    // an element of the wrong form throws platform::json::JsonError naming the element ("[2]").
    template <class T> static std::vector<T> ArrayFromJson(std::string_view text) {
        return platform::json::ReadText<std::vector<T>>(text);
    }

    template <class T> static std::string ArrayToJson(const std::vector<T>& items) {
        return platform::json::WriteText(items);
    }

    // A JSON object text whose members all hold values of T; "null" gives an empty table. Errors
    // as for ArrayFromJson, naming the member.
    template <class T> static std::map<std::string, T> TableFromJson(std::string_view text) {
        return platform::json::ReadText<std::map<std::string, T>>(text);
    }

    // Members in the table's key order.
    template <class T> static std::string TableToJson(const std::map<std::string, T>& table) {
        return platform::json::WriteText(table);
    }
};

} // namespace mirelon::kernel
