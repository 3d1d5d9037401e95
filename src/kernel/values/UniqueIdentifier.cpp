#include "kernel/values/UniqueIdentifier.h"

#include "kernel/values/InvariantCulture.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/storage/IKeyValueStore.h"

namespace mirelon::kernel {

namespace {

// The invariant culture's general date-time form, MM/dd/yyyy HH:mm:ss.
std::string DateTimeText(std::chrono::local_time<std::chrono::seconds> now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{now - day};
    auto two = [](long value) {
        return (value < 10 ? "0" : "") + InvariantCulture::ToText(static_cast<std::int64_t>(value));
    };
    return two(static_cast<unsigned>(date.month())) + "/" + two(static_cast<unsigned>(date.day())) + "/" +
           InvariantCulture::ToText(static_cast<std::int64_t>(static_cast<int>(date.year()))) + " " +
           two(time.hours().count()) + ":" + two(time.minutes().count()) + ":" +
           two(static_cast<long>(time.seconds().count()));
}

} // namespace

UniqueIdentifier::UniqueIdentifier(platform::IKeyValueStore& store, DeviceFacts device, LocalClock localNow,
                                   RandomRange random)
    : _store(store), _device(std::move(device)), _localNow(std::move(localNow)), _random(std::move(random)) {
    if (!_random) {
        _random = _ownRandom.AsRange();
    }
}

std::string UniqueIdentifier::Identifier() const {
    return _store.GetString(kStoreKey);
}

void UniqueIdentifier::SetIdentifier(std::string_view identifier) {
    _store.SetString(kStoreKey, identifier);
}

std::string UniqueIdentifier::GetUniqueDeviceIdentifier(bool hash, std::string_view salt) {
    std::string stored = Identifier();
    if (!stored.empty()) {
        return stored;
    }
    std::string identifier = GenerateNewIdentifier(hash, salt);
    SetIdentifier(identifier);
    // On disk before it is used: a crash later in this frame must not orphan the account made
    // for it. A failed save is logged by the store; the id still serves this run.
    _store.SaveNow();
    return identifier;
}

std::string UniqueIdentifier::GenerateNewIdentifier(bool hash, std::string_view salt) {
    std::string raw = _device.uniqueIdentifier;
    raw += '|';
    raw += _device.model;
    raw += '|';
    raw += _device.operatingSystem;
    raw += '|';
    raw += DateTimeText(_localNow());
    raw += '|';
    raw += InvariantCulture::ToText(_random(1, 99'999'999));
    raw += InvariantCulture::ToText(_random(1, 99'999'999));
    raw += '|';
    raw += salt;
    if (!hash) {
        return raw;
    }
    return platform::codec::HexUpper(platform::crypto::Sha512(raw));
}

void UniqueIdentifier::DeleteIdentifier() {
    if (_store.Has(kStoreKey)) {
        _store.Delete(kStoreKey);
        _store.Save();
    }
}

} // namespace mirelon::kernel
