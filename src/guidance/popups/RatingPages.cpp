/*
 * Opens the store page or the feedback form through the application root, which is looked up on
 * each call; without a root nothing happens. For the form it gathers the page, game id and
 * language, lets FeedbackPageUrl check and join them, and passes the result to OpenLink.
 */
#include "guidance/popups/RatingPages.h"

#include "content/localisation/CorvaneLanguages.h"
#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/LanguageId.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/storage/IKeyValueStore.h"
#include "ui/popups/BaseNotification.h"

namespace mirelon::guidance {

RatingPages::RatingPages(kernel::Later<kernel::Bootstrap> root, kernel::Later<platform::IKeyValueStore> store)
    : _root(root), _store(store) {}

void RatingPages::OpenStorePage() {
    if (kernel::Bootstrap* root = _root.Get()) {
        root->OpenStorePage();
    }
}

void RatingPages::OpenFeedbackPage() {
    kernel::Bootstrap* root = _root.Get();
    if (root == nullptr) {
        return;
    }
    const kernel::IConfig& config = root->Config();
    // A missing setting becomes an empty string, which FeedbackPageUrl rejects, so it ends in the
    // error below.
    const std::string page = config.HasValue(ui::ErrorNotification::SupportPageSetting)
                                 ? config.GetValue(ui::ErrorNotification::SupportPageSetting)
                                 : std::string();
    const std::string game = config.HasValue(ui::ErrorNotification::SupportGameSetting)
                                 ? config.GetValue(ui::ErrorNotification::SupportGameSetting)
                                 : std::string();
    std::string language;
    if (const platform::IKeyValueStore* store = _store.Get()) {
        language = store->GetString(content::DeviceLanguage::SettingKey);
    }
    // A stored language wins. Otherwise the device's system language is used, with English when
    // its name is not recognised.
    if (language.empty()) {
        const auto system = content::LanguageFromName(root->Device().systemLanguage);
        language = corvane::languages::LanguageHelper::GetLanguageCode(
            system.value_or(content::LanguageId::English));
    }
    const auto url = FeedbackPageUrl(page, language, game);
    // A refused page, id or language code opens nothing, yet OnSubmit still stores the flag and
    // closes the popup.
    if (!url.has_value()) {
        platform::EngineLog::Error(
            "[Rating] the feedback page needs an https address in \"support/page\" and a "
            "plain game id in \"support/game\"");
        return;
    }
    root->OpenLink(*url);
}

} // namespace mirelon::guidance
