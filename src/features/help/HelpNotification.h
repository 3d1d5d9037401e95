#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/IHelpNotification.h"
#include "kernel/services/ServiceManager.h"
#include "server/account/Help.h"
#include "ui/popups/BaseNotification.h"

#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class ComponentRegistry;
class Image;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The tip popup's data: the standard data and the player's tip it explains (none when the player
// has no tip of that id).
class HelpNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "HelpNotification";

    HelpNotificationData(kernel::NotificationConfig config, std::string title, std::int32_t priority);

    std::optional<server::VOHelp> HelpData;
};

// The tip popup: the tip's name above its first step, a text bubble or the step's picture.
class HelpNotification : public ui::BaseNotification {
public:
    platform::TextLabel* _headerText = nullptr;
    platform::Image* _stepImage = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_headerText", _headerText);
        v("_stepImage", _stepImage);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
};

// The first tip of that id among the player's tips; none when there is none or the list is
// unreadable (logged).
std::optional<server::VOHelp> FindPlayerTip(const server::IUserManager* users, const std::string& tipId);

// Opens the tip popup for one of the player's tips: title "popup_tip_title", the advisor's image,
// standard priority, closed only by its close button.
class HelpNotifications : public kernel::IHelpNotification {
public:
    HelpNotifications(kernel::Later<kernel::IMessageBus> bus, kernel::Later<server::IUserManager> users,
                      kernel::Later<kernel::ILoca> loca);

    void Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<kernel::ILoca> _loca;
    kernel::MessageSender _sender{this};
};

void AddHelpServices(kernel::ServiceCatalog& catalog);
void RegisterHelpViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
