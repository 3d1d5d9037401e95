/*
 * Builds error popups and publishes them as messages on the bus found through the service locator.
 * Both public functions hand a callback to PublishErrorNotification, which fetches the
 * localisation, lets the callback make the description and button, and adds the shared title. The
 * callback runs before that call returns, so it may capture the caller's string views by
 * reference.
 */
#include "kernel/services/ErrorPopup.h"

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IGameReloader.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"

#include <functional>
#include <memory>
#include <utility>

namespace mirelon::kernel {
namespace {

std::string Localised(ILoca* loca, std::string_view key, std::string_view fallback) {
    if (loca == nullptr) {
        return std::string(fallback);
    }
    std::string text = loca->Get(key);
    // A text equal to its key counts as missing, so the player sees the fallback and not a raw
    // key.
    return text == key ? std::string(fallback) : text;
}

std::string ReplaceToken(std::string text, std::string_view token, std::string_view value) {
    const std::string marker = "$" + std::string(token) + "$";
    // The search goes on behind the inserted value, so a detail that itself contains "$error$" is
    // not expanded again and the loop ends. With token "error" and value "x", "a $error$ b"
    // becomes "a x b".
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

// The error popup on the locator's bus: the localised title, and the description and one button
// that `content` makes with the localisation at hand. Nothing before the bus exists.
void PublishErrorNotification(
    const MessageSender& sender,
    const std::function<std::pair<std::string, NotificationButton>(ILoca*)>& content) {
    IServiceLocator* locator = ServiceLocator::Instance();
    IMessageBus* bus = locator != nullptr ? locator->GetService<IMessageBus>() : nullptr;
    if (bus == nullptr) {
        return;
    }
    // The localisation may be null here; Localised then returns the English fallback.
    ILoca* loca = locator->GetService<ILoca>();
    const std::string title = Localised(loca, "popup_error_title", "Oh no, an Error!");
    auto [description, button] = content(loca);
    auto data = std::make_shared<ErrorNotificationData>(
        NotificationConfig("ErrorNotification", {std::move(button)}), title, std::move(description));
    bus->Publish(ShowPopupMessage(sender, "ErrorNotification", std::move(data)));
}

} // namespace

void PublishErrorPopup(const MessageSender& sender, std::string_view detail,
                       std::string_view builtInDescription) {
    PublishErrorNotification(sender, [&](ILoca* loca) {
        std::string description;
        if (loca != nullptr && loca->Get("popup_error_desc") != "popup_error_desc") {
            description = ReplaceToken(loca->Get("popup_error_desc"), "error", detail);
        } else {
            // The built-in description is used as it stands, so the detail is not shown in this
            // case.
            description = std::string(builtInDescription);
        }
        NotificationButton restart(Localised(loca, "btn_restart", "Reload"), [](INotification&) {
            // The locator is asked again at the click, because services may have changed or gone
            // since the popup was published.
            IServiceLocator* current = ServiceLocator::Instance();
            if (auto* reloader = current != nullptr ? current->GetService<IGameReloader>() : nullptr) {
                reloader->ReloadGame(true);
            }
        });
        return std::pair{std::move(description), std::move(restart)};
    });
}

void PublishRefusalPopup(const MessageSender& sender, std::string_view reason) {
    PublishErrorNotification(sender, [&](ILoca* loca) {
        // Only the title and button are localised; this sentence is English in each language.
        std::string description = "This cannot be done now: the game's data for it is missing or wrong (" +
                                  std::string(reason) + "). Everything else goes on.";
        NotificationButton ok(Localised(loca, "alert_button_ok", "OK"), {}, {.CloseOnClick = true});
        return std::pair{std::move(description), std::move(ok)};
    });
}

} // namespace mirelon::kernel
