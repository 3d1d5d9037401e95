/*
 * Builds each id from 12 bytes and writes them as 24 hexadecimal digits. The constructor folds the
 * device identifier once, while the time, the random part and the counter are taken anew for each
 * id. The counter lives on between calls, so successive ids differ in it even within one second.
 */
#include "kernel/values/MongoIdGenerator.h"

#include <string>

namespace mirelon::kernel {

namespace {

// Shifting makes the byte order independent of the machine. A count of 3 drops the top byte:
// 0x01020304 gives 04 03 02.
void WriteLittleEndian(std::uint32_t value, std::uint8_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

MongoIdGenerator::MongoIdGenerator(UnixMillisSource serverNowMillis, std::string_view deviceUniqueIdentifier,
                                   RandomRange random)
    : _serverNowMillis(std::move(serverNowMillis)), _random(std::move(random)) {
    if (!_random) {
        // AsRange captures the generator's address, so the generator sits on the heap, where that
        // address stays valid for as long as _ownRandom holds it.
        _ownRandom = std::make_unique<RandomGenerator>();
        _random = _ownRandom->AsRange();
    }
    // Fold every byte from the fourth on into the first three; a shorter identifier is padded
    // with zero bytes.
    for (std::size_t j = 0; j < deviceUniqueIdentifier.size(); ++j) {
        _devicePart[j % 3] ^= static_cast<std::uint8_t>(deviceUniqueIdentifier[j]);
    }
}

MongoId MongoIdGenerator::CreateNew() {
    std::array<std::uint8_t, 12> bytes{};

    const std::int64_t seconds = _serverNowMillis() / 1000;
    WriteLittleEndian(static_cast<std::uint32_t>(seconds), bytes.data(), 4);

    bytes[4] = _devicePart[0];
    bytes[5] = _devicePart[1];
    bytes[6] = _devicePart[2];

    std::uint8_t r[4];
    WriteLittleEndian(static_cast<std::uint32_t>(_random(0, INT32_MAX)), r, 4);
    // Folds four random bytes into two: 0x12345678 is stored as 78 56 34 12 and gives 4c 44.
    bytes[7] = static_cast<std::uint8_t>(r[0] ^ r[2]);
    bytes[8] = static_cast<std::uint8_t>(r[1] ^ r[3]);

    // A negative counter keeps the low three bytes of its two's complement form: -1 gives ff ff
    // ff.
    WriteLittleEndian(static_cast<std::uint32_t>(GetNext3ByteCount()), bytes.data() + 9, 3);

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(24, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return MongoId(std::move(text));
}

std::int32_t MongoIdGenerator::GetNext3ByteCount() {
    // INT32_MIN lies below -kCounterLimit, so no running counter can be mistaken for the unstarted
    // one.
    if (_threeByteCounter == INT32_MIN) {
        _threeByteCounter = _random(-kCounterLimit, kCounterLimit);
    }
    // The step comes before the return, so the random start itself is not handed out first.
    ++_threeByteCounter;
    if (_threeByteCounter >= kCounterLimit) {
        _threeByteCounter = -kCounterLimit;
    }
    return _threeByteCounter;
}

} // namespace mirelon::kernel
