/*
 * Pairs a text key with a value, which starts value-initialised (an int as 0).
 */
#pragma once

#include <string>

namespace mirelon::kernel {

template <class T> struct StringObjectPair {
    std::string Key;
    T Obj{};
};

} // namespace mirelon::kernel
