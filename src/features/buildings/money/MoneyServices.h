#pragma once

#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class ILoca;
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class TweenManager;
}
namespace mirelon::park {
class IInstanceManager;
class IPremiumAccountBonusManager;
class IVideoAdsManager;
} // namespace mirelon::park
namespace mirelon::server {
class ISettingsManager;
class ISoundManager;
class VideoProof;
} // namespace mirelon::server

namespace mirelon::features {
class IPushNotificationManager;
} // namespace mirelon::features

namespace mirelon::features {

class IEntranceVisitors;

// What the store and ticket-office modules take, each resolved when first used; any may be
// missing (what it serves is skipped).
struct MoneyServices {
    kernel::Later<kernel::IGameConstants> Constants;
    kernel::Later<server::ISoundManager> Sound;
    kernel::Later<kernel::ILoca> Loca;
    kernel::Later<platform::TweenManager> Tweens;
    kernel::Later<kernel::IMessageBus> Bus;
    kernel::Later<park::IInstanceManager> Instances;
    kernel::Later<park::IVideoAdsManager> VideoAds;
    kernel::Later<server::ISettingsManager> Settings;
    kernel::Later<IEntranceVisitors> Visitors;
    // The phone's reminders, cancelled when the ticket office's money is collected.
    kernel::Later<features::IPushNotificationManager> Reminders;

    // Every service through the locator.
    static MoneyServices From(kernel::IServiceLocator& locator);
};

// The localised thousands separator ("string_format_separator_thousand"), "." without a text.
std::string ThousandsSeparator(const kernel::ILoca* loca);

} // namespace mirelon::features
