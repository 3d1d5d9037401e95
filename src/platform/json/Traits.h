/*
 * Compile-time tests that sort a C++ type by shape: optional, owning pointer, container,
 * text-keyed map, integer or record. They are resolved from the type alone, so they cost nothing
 * at run time.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mirelon::platform::json::detail {

// Depends on T, so a static_assert on it fails only when the branch holding it is instantiated.
template <class T> inline constexpr bool AlwaysFalse = false;

// Matches the bare type only: a const std::optional<int> or a reference to one gives false, so
// qualifiers must be stripped first. The same holds for the traits below.
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsUniquePtr : std::false_type {};
template <class T, class D> struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type {};

template <class T> struct UniquePtrElement { using type = void; };
template <class T, class D> struct UniquePtrElement<std::unique_ptr<T, D>> { using type = T; };

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> struct IsSet : std::false_type {};
template <class T, class C, class A> struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class T, class H, class E, class A>
struct IsSet<std::unordered_set<T, H, E, A>> : std::true_type {};

// Any map keyed by text: std::map, std::unordered_map, insertion-ordered maps.
template <class T>
concept StringKeyedMap = requires {
    typename T::key_type;
    typename T::mapped_type;
}
&&std::is_same_v<typename T::key_type, std::string>;

// bool is integral in C++ and is excluded here; char and the other character types still match.
template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A record declares its fields in `template <class V> void Visit(V& v)`.
struct VisitProbe {
    // The field binds as an lvalue of whatever type, with an optional third argument, so the probe
    // puts no condition on the field types.
    template <class M> void operator()(std::string_view, M&) {}
    template <class M, class C> void operator()(std::string_view, M&, const C&) {}
};

template <class T>
concept Record = requires(T& t, VisitProbe& v) {
    // Never executed, only checked to compile; Visit must be accessible and callable on a
    // non-const T.
    t.Visit(v);
};

} // namespace mirelon::platform::json::detail
