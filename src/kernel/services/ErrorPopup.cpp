#include "kernel/services/ErrorPopup.h"

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IGameReloader.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"

#include <memory>

namespace mirelon::kernel {
namespace {

std::string Localised(ILoca* loca, std::string_view key, std::string_view fallback) {
    if (loca == nullptr) {
        return std::string(fallback);
    }
    std::string text = loca->Get(key);
    return text == key ? std::string(fallback) : text;
}

std::string ReplaceToken(std::string text, std::string_view token, std::string_view value) {
    const std::string marker = "$" + std::string(token) + "$";
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

} // namespace

void PublishErrorPopup(const MessageSender& sender, std::string_view detail,
                       std::string_view builtInDescription) {
    IServiceLocator* locator = ServiceLocator::Instance();
    IMessageBus* bus = locator != nullptr ? locator->GetService<IMessageBus>() : nullptr;
    if (bus == nullptr) {
        return;
    }
    ILoca* loca = locator->GetService<ILoca>();
    const std::string title = Localised(loca, "popup_error_title", "Oh no, an Error!");
    std::string description;
    if (loca != nullptr && loca->Get("popup_error_desc") != "popup_error_desc") {
        description = ReplaceToken(loca->Get("popup_error_desc"), "error", detail);
    } else {
        description = std::string(builtInDescription);
    }
    NotificationButton restart(Localised(loca, "btn_restart", "Reload"), [](INotification&) {
        IServiceLocator* current = ServiceLocator::Instance();
        if (auto* reloader = current != nullptr ? current->GetService<IGameReloader>() : nullptr) {
            reloader->ReloadGame(true);
        }
    });
    auto data = std::make_shared<ErrorNotificationData>(
        NotificationConfig("ErrorNotification", {std::move(restart)}), title, description);
    bus->Publish(ShowPopupMessage(sender, "ErrorNotification", std::move(data)));
}

void PublishRefusalPopup(const MessageSender& sender, std::string_view reason) {
    IServiceLocator* locator = ServiceLocator::Instance();
    IMessageBus* bus = locator != nullptr ? locator->GetService<IMessageBus>() : nullptr;
    if (bus == nullptr) {
        return;
    }
    ILoca* loca = locator->GetService<ILoca>();
    const std::string title = Localised(loca, "popup_error_title", "Oh no, an Error!");
    const std::string description = "This cannot be done now: the game's data for it is missing or wrong (" +
                                    std::string(reason) + "). Everything else goes on.";
    NotificationButton ok(Localised(loca, "alert_button_ok", "OK"), {}, {.CloseOnClick = true});
    auto data = std::make_shared<ErrorNotificationData>(
        NotificationConfig("ErrorNotification", {std::move(ok)}), title, description);
    bus->Publish(ShowPopupMessage(sender, "ErrorNotification", std::move(data)));
}

} // namespace mirelon::kernel
