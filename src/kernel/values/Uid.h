#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>

namespace mirelon::kernel {

// A non-negative 32-bit integer id.
class Uid {
public:
    // std::invalid_argument for a negative value.
    explicit Uid(std::int32_t value);
    std::int32_t Value() const { return _value; }
    friend auto operator<=>(const Uid&, const Uid&) = default;

private:
    std::int32_t _value;
};

// Hands out Uids in the order of a random affine permutation of [0, 2^31): the i-th id is
// (multiplier * i + offset) mod 2^31 with an odd multiplier, so no id repeats until the range is
// used up, and the sequence does not reveal how many ids exist. Ids registered as taken (by
// deserialized objects) are skipped. One object per owner instead of process-wide state.
class UidGenerator {
public:
    // Multiplier and offset drawn from the cryptographic random source.
    UidGenerator();
    // std::invalid_argument for an even multiplier (not a permutation) or a value outside 0..2^31-1.
    UidGenerator(std::uint32_t multiplier, std::uint32_t offset);

    // The next id not taken; std::overflow_error once all 2^31 ids are used.
    Uid Next();
    // An id that came from stored data: Next() never hands it out.
    void MarkTaken(Uid id);

private:
    std::uint32_t _multiplier;
    std::uint32_t _offset;
    std::uint64_t _index = 0;
    std::unordered_set<std::int32_t> _taken;
};

} // namespace mirelon::kernel

template <> struct std::hash<mirelon::kernel::Uid> {
    std::size_t operator()(const mirelon::kernel::Uid& id) const noexcept {
        return std::hash<std::int32_t>{}(id.Value());
    }
};
