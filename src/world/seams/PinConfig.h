#pragma once

#include <any>
#include <cstdint>
#include <limits>
#include <string>

namespace mirelon::world {

class IPinProvider;

// The view template of a pin; with PinType and IconName it tells pins of one provider apart.
enum class PinBaseType : std::int32_t {
    StandardPin = 0,
    StandardPinGreen = 1,
    StandardPinOrange = 2,
    StandardPinRed = 3,
    WaterPlantPin = 4,
    CollectXpPin = 5,
    VisitorWishPin = 6,
    CollectMoneyPin = 7,
    VisitorNeedPin = 8,
    CollectWastePin = 9,
    AccelerationPin = 10,
    EnclosureCarePin = 11,
    PurchasedPin = 12,
    PurchaseExpiredPin = 13,
    FriendCharacterPin = 14,
    EmployeeCollectXpPin = 15,
    PricePin = 16,
    VideoAdsPin = 17,
    LotteryPin = 18,
    CooldownPin = 19,
    CollectEventDecorationPin = 20,
};

// The description of one pin. The module that wants the pin owns its config for the life of its
// entity; the pin provider and the pin manager hold references, and two configs are the same pin
// only when they are the same object.
class PinConfig {
public:
    static constexpr float Forever = std::numeric_limits<float>::infinity();

    PinConfig(std::string pinType, PinBaseType pinBaseType, float lifeTime = Forever)
        : BaseType(pinBaseType), LifeTime(lifeTime), PinType(pinType), IconName(std::move(pinType)) {}

    // A new config of the same type, base type and life time carrying the depth, icon, screen
    // flags, click behaviour and provider; offsets, payload and the other flags start afresh.
    PinConfig GetCopy() const;

    PinBaseType BaseType;
    // Within one provider, which shows one pin at a time: a shown pin of smaller depth keeps a
    // new one out, a new one of smaller or equal depth replaces it.
    std::int32_t Depth = 1;
    // Seconds: +infinity stays until hidden; finite pops in and out and hides itself after that
    // long; -1 has no time limit.
    float LifeTime = Forever;
    bool ShowOnScreen = true;
    bool ShowOffSceen = false;
    bool RemoveOnClick = true;
    std::string PinType;
    std::string IconName;
    // Set by the provider each time it shows or hides the config.
    IPinProvider* PinProvider = nullptr;
    std::int32_t PixelOffsetX = 0;
    std::int32_t PixelOffsetY = 30;
    bool ShowInForeignPark = false;
    bool EmployeesOverridePin = false;
    bool ForceAnimatePopIn = false;
    bool AnimatePopOut = false;
    bool ClickOnPress = false;
    // The special views' payload: an end time (kernel::EpochTime) for timer pins, a price
    // (server::VOPrice) for price pins.
    std::any AdditionalData;
    std::string ClickSound = "pin_click";
};

inline PinConfig PinConfig::GetCopy() const {
    PinConfig copy(PinType, BaseType, LifeTime);
    copy.Depth = Depth;
    copy.IconName = IconName;
    copy.ShowOffSceen = ShowOffSceen;
    copy.ShowOnScreen = ShowOnScreen;
    copy.RemoveOnClick = RemoveOnClick;
    copy.PinProvider = PinProvider;
    copy.ClickOnPress = ClickOnPress;
    return copy;
}

} // namespace mirelon::world
