#include "features/help/HelpNotification.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace mirelon::features {

std::optional<server::VOHelp> FindPlayerTip(const server::IUserManager* users, const std::string& tipId) {
    if (users == nullptr) {
        return std::nullopt;
    }
    try {
        for (server::VOHelp& tip : server::ReadHelpTemplates(users->HelpTemplates())) {
            if (tip.Id == tipId) {
                return std::move(tip);
            }
        }
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("[Help] the player's tips are unreadable: ") + error.what());
    }
    return std::nullopt;
}

HelpNotificationData::HelpNotificationData(kernel::NotificationConfig config, std::string title,
                                           std::int32_t priority)
    : StandardNotificationData(std::move(config), std::move(title), "", true, "", priority, false) {}

void HelpNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const HelpNotificationData*>(_data.get());
    const server::VOHelp* tip = data != nullptr && data->HelpData ? &*data->HelpData : nullptr;
    const kernel::ILoca* loca =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    if (_headerText != nullptr) {
        _headerText->SetText(tip != nullptr ? server::LocaText(loca, tip->Id + "_name") : std::string());
    }
    const server::VOHelpStep* step = tip != nullptr && !tip->Steps.empty() ? &tip->Steps.front() : nullptr;
    if (_description != nullptr) {
        _description->Owner().SetActive(step != nullptr);
        if (step != nullptr) {
            _description->SetText(server::LocaText(loca, step->StepId + "_description"));
        }
    }
    if (_stepImage != nullptr) {
        const bool picture = step != nullptr && !step->Image.empty();
        _stepImage->Owner().SetActive(picture);
        if (picture) {
            _stepImage->SetSprite(step->Image);
        }
    }
}

HelpNotifications::HelpNotifications(kernel::Later<kernel::IMessageBus> bus,
                                     kernel::Later<server::IUserManager> users,
                                     kernel::Later<kernel::ILoca> loca)
    : _bus(bus), _users(users), _loca(loca) {}

void HelpNotifications::Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) {
    kernel::IMessageBus* bus = _bus.Get();
    if (bus == nullptr) {
        return;
    }
    auto data = std::make_shared<HelpNotificationData>(
        kernel::NotificationConfig(HelpNotificationData::PopupType, {}),
        server::LocaText(_loca.Get(), "popup_tip_title"), kernel::PopupPriority::PRIORITY_STANDARD);
    data->HelpData = FindPlayerTip(_users.Get(), tipId);
    data->ImageName = "char_advisor_big";
    data->AnimatePopup = animatePopup;
    if (!data->HelpData) {
        platform::EngineLog::Warning("[Help] the player has no tip " + tipId);
    }
    platform::EngineLog::Info("[Help] tip popup " + tipId);
    kernel::ShowPopupOptions options;
    options.ForceOpen = forceOpen;
    bus->Publish(
        kernel::ShowPopupMessage(_sender, HelpNotificationData::PopupType, std::move(data), options));
}

void AddHelpServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto tips = std::make_shared<HelpNotifications>(kernel::Later<kernel::IMessageBus>(services),
                                                        kernel::Later<server::IUserManager>(services),
                                                        kernel::Later<kernel::ILoca>(services));
        services.RegisterInstance<kernel::IHelpNotification>(std::nullopt, tips.get());
        return tips;
    });
}

void RegisterHelpViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<HelpNotification>(registry, "HelpNotification");
}

} // namespace mirelon::features
