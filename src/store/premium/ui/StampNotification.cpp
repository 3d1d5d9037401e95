/*
 * Shows the stamp card popup: held stamps are lit at once, new ones are pressed on in turn, and a
 * full card is cleared and stamped again with what is left over. ProcessData takes the two counts
 * from the popup's data and Init draws the card from them, so the counts must be in place first.
 * The picture comes separately, from the texture cache or a later download, and both ways end in
 * PremiumAccountImageCallback. _delays is indexed like _stamps and records the effect of each
 * slot. The two buttons leave the card for the rewards popup or the extension window.
 */
#include "store/premium/ui/StampNotification.h"

#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/Loca.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IProductManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountRecords.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "ui/news/NewsHost.h"
#include "ui/widgets/Displays.h"

#include <algorithm>

namespace mirelon::store {

StampNotification::StampNotification() = default;
StampNotification::~StampNotification() = default;

void StampNotification::OnAwake() {
    StandardNotification::OnAwake();
    PublishOperation("OnChooseAnimalButtonClicked",
                     [this](const ui::BinderParameters&) { OnChooseAnimalButtonClicked(); });
    PublishOperation("OnExtendClick", [this](const ui::BinderParameters&) { OnExtendClick(); });
}

// Data of another type leaves both counts as they were, 0 and 0 on a fresh popup, so the card is
// then empty. CurrentStamps is taken as the count without the new ones: Init lights that many
// slots and presses AddedStamps on after them.
void StampNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    if (const auto* data = dynamic_cast<const StampNotificationData*>(_data.get())) {
        _newStamps = data->AddedStamps;
        _stampCount = data->CurrentStamps;
    }
}

// The address is also the key by which PremiumAccountImageCallback recognises its own picture, so
// request and answer must yield the same string. When it is empty, Init requests nothing.
std::string StampNotification::PictureAddress() const {
    auto* host = _serviceLocator != nullptr ? _serviceLocator->GetService<ui::INewsHost>() : nullptr;
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    if (host == nullptr || host->CdnUrl().empty() || constants == nullptr) {
        return {};
    }
    return host->CdnUrl() + "/images/pma/" + constants->GetString(kernel::constkeys::PmaStampIconId) + ".png";
}

void StampNotification::Init() {
    StandardNotification::Init();
    if (_charImage != nullptr) {
        _charImage->SetSprite("char_master_big");
    }
    // The picture: cleared (hidden) until it is cached or its download arrives.
    if (_animalImage != nullptr) {
        _animalImage->SetSpriteTexture(nullptr);
        _animalImage->Owner().SetActive(false);
    }
    _cache =
        _serviceLocator != nullptr ? _serviceLocator->GetService<content::MirelonTextureCache>() : nullptr;
    const std::string address = PictureAddress();
    if (_cache != nullptr && !address.empty()) {
        // The subscription comes before the lookup and the download, so a download that finishes
        // early is not missed.
        _cache->LoadCache(CacheName);
        _downloaded = _cache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                PremiumAccountImageCallback(url, texture);
            });
        if (auto texture = _cache->TryGetCachedEntity(address)) {
            PremiumAccountImageCallback(address, texture);
        } else {
            _cache->DownloadToCache(address);
        }
    }
    _delays.assign(_stamps.size(), -1.0f);
    // A slot awaiting a new stamp must start hidden, because its tween shows it only after the
    // delay. The cap keeps the lit slots to 0 to 9 even with 12 held.
    for (std::size_t i = 0; i < _stamps.size(); ++i) {
        if (_stamps[i] != nullptr) {
            _stamps[i]->SetActive(static_cast<std::int32_t>(i) < std::min(_stampCount, Slots));
        }
    }
    if (_newStamps > 0) {
        // The card is full from ten stamps on. With 8 held and 3 new the sum is 11, so slots 8 and
        // 9 are stamped and the overflow of 11 - 10 = 1 goes to slot 0 of the cleared card. With 4
        // held and 2 new, last is 5 and nothing is cleared. An exact ten gives an overflow of 0,
        // and the cleared card stays empty.
        const bool full = _newStamps + _stampCount > Slots - 1;
        const std::int32_t last = full ? Slots - 1 : _stampCount + _newStamps - 1;
        // slot is the place on the card, row the place in the queue, so the first new stamp starts
        // without delay wherever it lands.
        for (std::int32_t slot = _stampCount, row = 0; slot <= last; ++slot, ++row) {
            StampEffect(slot, row);
        }
        if (full) {
            StartRoutine(ClearAndRestamp(RestampAfterSeconds, _newStamps + _stampCount - Slots));
        }
    }
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    if (_buttonText != nullptr) {
        _buttonText->SetText(content::Loca::Get(manager != nullptr && manager->IsAccountEnabled()
                                                    ? "btn_extend_pma"
                                                    : "window_premium_account_main_extend_button"));
    }
    platform::EngineLog::Info("[Premium] stamp card: " + std::to_string(_stampCount) + " held, " +
                              std::to_string(_newStamps) + " new");
}

// Shrinks one stamp from five times its size to normal. The delay grows with row: row 0 starts at
// once, row 2 after 2 * 0.325 = 0.65 seconds. Slots outside _stamps or without an object are
// skipped, so a caller's count may exceed the card.
void StampNotification::StampEffect(std::int32_t slot, std::int32_t row) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _stamps.size() || _stamps[slot] == nullptr) {
        return;
    }
    platform::SceneObject& stamp = *_stamps[slot];
    const float delay = static_cast<float>(row) * StampDelaySeconds;
    _delays[static_cast<std::size_t>(slot)] = delay;
    stamp.SetLocalScale({5, 5, 5});
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (tweens == nullptr) {
        stamp.SetActive(true);
        stamp.SetLocalScale({1, 1, 1});
        return;
    }
    // The tween may outlive the stamp, so each step checks this reference instead of using a raw
    // pointer.
    auto ref = stamp.Ref();
    // The stamp shows when its tween starts, after its delay.
    tweens
        ->Float(5.0f, 1.0f, StampSeconds,
                [ref](float s) {
                    if (platform::SceneObject* object = ref.Get()) {
                        object->SetActive(true);
                        object->SetLocalScale({s, s, s});
                    }
                })
        ->SetDelay(delay)
        .SetTarget(&stamp);
}

// Empties the card after the wait, then stamps the overflow from slot 0 with delays starting at 0
// again. The stamps are hidden first because one left active would stand at five times its size
// until its tween begins.
platform::Routine StampNotification::ClearAndRestamp(float seconds, std::int32_t overflow) {
    co_await platform::WaitSeconds(seconds);
    for (platform::SceneObject* stamp : _stamps) {
        if (stamp != nullptr) {
            stamp->SetActive(false);
        }
    }
    std::fill(_delays.begin(), _delays.end(), -1.0f);
    _stampCount = 0;
    for (std::int32_t i = 0; i < overflow; ++i) {
        StampEffect(i, i);
    }
}

// Serves cached and downloaded pictures alike. A call without a texture or for another URL is
// ignored, and the image stays as it was.
void StampNotification::PremiumAccountImageCallback(const std::string& url,
                                                    const std::shared_ptr<platform::Texture>& texture) {
    if (texture == nullptr || _animalImage == nullptr || url != PictureAddress()) {
        return;
    }
    try {
        _animalImage->SetSpriteTexture(texture);
        _animalImage->Owner().SetActive(true);
        platform::EngineLog::Info("[Premium] stamp card picture " + url);
    } catch (const std::exception&) {
        // The first reward animal of the current tier stands in for a picture that cannot be shown.
        PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
        auto* products =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
        if (manager != nullptr && manager->Account() != nullptr && products != nullptr) {
            // The first entry of the current tier that lists a product decides. The search ends
            // there even if that product is not found, and then no sprite is set.
            for (const VOPremiumAccountStampTemplate& stamps : manager->GetPremiumAccountStampTemplates()) {
                if (stamps.PremiumTierId == manager->Account()->CurrentTier() &&
                    !stamps.ProductIdList.empty()) {
                    if (const server::IProduct* product =
                            products->GetProduct(kernel::MongoId(stamps.ProductIdList.front()))) {
                        _animalImage->SetSprite(product->Skin());
                        _animalImage->Owner().SetActive(true);
                    }
                    break;
                }
            }
        }
        const auto* constants =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
        platform::EngineLog::Warning(
            "[PremiumAccount] icon not found! - " +
            (constants != nullptr ? constants->GetString(kernel::constkeys::PmaStampIconId) : ""));
    }
}

// The card closes in any case; without a manager or a bus no rewards popup follows.
void StampNotification::OnChooseAnimalButtonClicked() {
    if (PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator)) {
        if (_bus != nullptr) {
            auto data = std::make_shared<StampChooseAnimalNotificationData>(
                kernel::NotificationConfig("StampChooseAnimalNotification", {}),
                manager->GetPremiumAccountStampTemplates(), false, "", "", true, "char_master",
                kernel::PopupPriority::PRIORITY_ERROR);
            _bus->Publish(kernel::ShowPopupMessage(kernel::MessageSender(this),
                                                   "StampChooseAnimalNotification", std::move(data),
                                                   kernel::ShowPopupOptions{0.0f, true, false}));
        }
    }
    Close();
}

// _serviceLocator is read after Close, so Close has to leave this object alive until the method
// returns.
void StampNotification::OnExtendClick() {
    Close();
    if (PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator)) {
        manager->ShowExtensionWindow(nullptr);
    }
}

void RegisterStampViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<StampNotification>(registry, "StampNotification");
}

} // namespace mirelon::store
