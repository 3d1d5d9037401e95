/*
 * Runs the window in which a player founds a guild: it fills the language list, shows the price,
 * sends the request to the guild manager and follows the outcome on the message bus. OnAwake
 * prepares the operation and the dropdown, and Init sets the starting display and subscribes to
 * the answers. CreateGuild only sends; the subscribed messages then switch the waiting display,
 * close the window or show why it failed. A missing service or component skips the step that needs
 * it or gives way to a default.
 */
#include "social/guild/creation/GuildCreationWindow.h"

#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/ILocalization.h"
#include "content/localisation/LanguageHelper.h"
#include "content/localisation/Loca.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/Currency.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildPopups.h"
#include "social/guild/IGuildManager.h"
#include "tasks/seams/StoryMessages.h"
#include "ui/widgets/Displays.h"

#include <algorithm>

namespace mirelon::social {

// Walks the language table rather than the offered list, so the table sets the order and a
// language offered twice still appears once per table row. With device B, offered C, A, B and a
// table of A, B, C the result is B, A, C.
std::vector<std::string> GuildCreationLanguages(content::LanguageId device,
                                                const std::vector<content::LanguageId>& offered) {
    std::vector<std::string> codes{content::LanguageHelper::GetLanguageCode(device)};
    for (const content::LanguageCode& row : content::LanguageHelper::GetAvailableLanguages()) {
        if (row.Language != device &&
            std::find(offered.begin(), offered.end(), row.Language) != offered.end()) {
            codes.push_back(content::LanguageHelper::GetLanguageCode(row.Language));
        }
    }
    return codes;
}

void GuildCreationWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    // Without a locator _guildManager stays null, and CreateGuild then does nothing.
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

void GuildCreationWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    // Published before the early return below, so the operation exists even in a layout without
    // the dropdown.
    PublishOperation("CreateGuild", [this](const ui::BinderParameters&) { CreateGuild(); });
    if (_dropDownLanguage == nullptr) {
        return;
    }
    auto* deviceLanguage =
        _serviceLocator != nullptr ? _serviceLocator->GetService<content::DeviceLanguage>() : nullptr;
    const content::LanguageId device =
        deviceLanguage != nullptr ? deviceLanguage->Get() : content::LanguageId::English;
    // Stays empty when there is no localisation service; the dropdown then holds only the device's
    // language.
    std::vector<content::LanguageId> offered;
    if (const auto* loca = content::Loca::Service()) {
        for (const auto& language : loca->AvailableLanguages()) {
            offered.push_back(language.first);
        }
    }
    _languageData = {{device, content::LanguageHelper::GetLanguageCode(device)}};
    _languages = GuildCreationLanguages(device, offered);
    // Old options go first, because index 0, selected below, has to be the device's code that
    // GuildCreationLanguages puts in front.
    _dropDownLanguage->ClearOptions();
    _dropDownLanguage->AddOptions(_languages);
    _dropDownLanguage->SetValueWithoutNotify(0);
    _dropDownLanguage->RefreshShownValue();
}

void GuildCreationWindow::Init() {
    GuildBaseWindow::Init();
    ShowWaiting(false);
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    if (_priceDisplay != nullptr && payments != nullptr) {
        // Without such a buy option the display keeps what it already shows.
        if (const auto price = payments->GetBuyOption(server::buyoptions::CreateGuildPricePremium)) {
            _priceDisplay->VoPrice(*price);
        }
    }
    if (_charImage != nullptr) {
        _charImage->SetSprite("char_butler_big");
    }
    if (_buttonContainer != nullptr) {
        // The routine runs on over later frames, so it gets a scene reference it can check again
        // instead of a raw pointer.
        StartRoutine(RelayoutButtonRow(_buttonContainer->Ref()));
    }
    if (_bus == nullptr) {
        return;
    }
    // The handlers capture this, so the subscriptions are handed over for cleanup and must not
    // outlive the window.
    AddSubscribtionForCleanup(
        _bus->Subscribe<GuildWaitingForServerMessage>([this](const GuildWaitingForServerMessage& message) {
            // An unsuccessful result changes nothing here; the indicator is switched off by the
            // failure message.
            if (message.Result().Success()) {
                ShowWaiting(true);
            }
        }));
    // The guild manager publishes the founding under the task layer's message type.
    AddSubscribtionForCleanup(
        _bus->Subscribe<tasks::GuildCreatedMessage>([this](const tasks::GuildCreatedMessage& message) {
            // The guild can be null, in which case the log line carries an empty name.
            const IGuild* guild = GuildCreatedMessage::From(message);
            platform::EngineLog::Info("[Guild] founded \"" +
                                      (guild != nullptr ? guild->Name() : std::string()) + "\"");
            OnCloseClicked();
            if (_guildManager != nullptr) {
                _guildManager->ShowOverviewWindow();
            }
        }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<GuildCreationFailedMessage>([this](const GuildCreationFailedMessage& message) {
            platform::EngineLog::Info("[Guild] the guild was not founded: " + message.Reason());
            // The reason becomes the end of the text key: "x" gives
            // "popup_guild_creation_failed_x". A new reason therefore needs a text of its own. The
            // waiting display ends afterwards and the window stays open for another try.
            ShowGuildNotice(*_bus, _sender, "popup_guild_creation_failed_title",
                            "popup_guild_creation_failed_" + message.Reason());
            ShowWaiting(false);
        }));
}

void GuildCreationWindow::CreateGuild() {
    if (_guildManager == nullptr || _guildName == nullptr || _dropDownLanguage == nullptr) {
        return;
    }
    // Sends the selected option's text, which is a language code, and the name exactly as typed,
    // even when it is empty. Waiting is not shown yet; that follows with
    // GuildWaitingForServerMessage.
    _guildManager->CreateGuild(_dropDownLanguage->SelectedText(), _guildName->Text(),
                               server::Currency::Premium);
}

// The indicator object itself is the state, with no flag beside it. Without an indicator the
// answer is false even while a request is running.
bool GuildCreationWindow::Waiting() const {
    return _waitingForServerInfo != nullptr && _waitingForServerInfo->ActiveSelf();
}

void GuildCreationWindow::ShowWaiting(bool waiting) {
    if (_waitingForServerInfo != nullptr) {
        _waitingForServerInfo->SetActive(waiting);
    }
}

// The reference is taken by value so that it lives in the coroutine's frame; a reference parameter
// could dangle after the first wait. It is resolved again after each wait, since the row may be
// gone by then. A row that survives ends up switched on.
platform::Routine RelayoutButtonRow(platform::SceneRef<platform::SceneObject> row) {
    if (platform::SceneObject* object = row.Get()) {
        object->SetActive(true);
    }
    co_await platform::EndOfFrame();
    if (platform::SceneObject* object = row.Get()) {
        object->SetActive(false);
    }
    co_await platform::EndOfFrame();
    if (platform::SceneObject* object = row.Get()) {
        object->SetActive(true);
    }
}

void RegisterGuildCreationViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildCreationWindow>(registry, "GuildCreationWindow");
}

} // namespace mirelon::social
