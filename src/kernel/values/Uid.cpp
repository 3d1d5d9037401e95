#include "kernel/values/Uid.h"

#include "platform/crypto/Crypto.h"

#include <stdexcept>
#include <string>

namespace mirelon::kernel {

namespace {

constexpr std::uint64_t kRange = std::uint64_t{1} << 31;
constexpr std::uint32_t kMask = static_cast<std::uint32_t>(kRange - 1);

} // namespace

Uid::Uid(std::int32_t value) : _value(value) {
    if (value < 0) {
        throw std::invalid_argument("Uid: ids are non-negative, got " + std::to_string(value));
    }
}

UidGenerator::UidGenerator()
    : UidGenerator((platform::crypto::RandomUInt32() & kMask) | 1u,
                   platform::crypto::RandomUInt32() & kMask) {}

UidGenerator::UidGenerator(std::uint32_t multiplier, std::uint32_t offset)
    : _multiplier(multiplier), _offset(offset) {
    if (multiplier % 2 == 0 || multiplier > kMask || offset > kMask) {
        throw std::invalid_argument("UidGenerator: the multiplier must be odd and both values below 2^31");
    }
}

Uid UidGenerator::Next() {
    while (_index < kRange) {
        const auto id = static_cast<std::int32_t>((std::uint64_t{_multiplier} * _index + _offset) & kMask);
        ++_index;
        if (!_taken.contains(id)) {
            return Uid(id); // the permutation never repeats, so issued ids need no record
        }
    }
    throw std::overflow_error("UidGenerator: all ids are used");
}

void UidGenerator::MarkTaken(Uid id) {
    _taken.insert(id.Value());
}

} // namespace mirelon::kernel
