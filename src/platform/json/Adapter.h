#pragma once

#include <nlohmann/json_fwd.hpp>

namespace mirelon::platform::json {

// The wire form of a value type that is neither a record nor a built-in kind (ids, times). A type
// plugs in by specialising this template next to its own header:
//
//   template <> struct Adapter<MongoId> {
//       static void Read(const nlohmann::json& j, MongoId& out);   // may throw JsonError
//       static void Write(nlohmann::json& j, const MongoId& value);
//   };
//
// Read receives every token, null included, so the type decides what null means. The reader adds
// the member's path to a JsonError thrown without one. An adapter wins over every built-in form,
// and one for std::optional<T> wins over the optional's own null handling. A type without a
// default constructor adds `static T Empty();`, the value read into.
template <class T> struct Adapter { static constexpr bool Unspecialised = true; };

template <class T>
concept HasAdapter = !requires {
    Adapter<T>::Unspecialised;
};

} // namespace mirelon::platform::json
