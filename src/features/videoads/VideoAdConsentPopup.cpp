/*
 * Holds the consent texts per language and runs the popup that asks for permission to show video
 * ads. Init fills the labels from a VideoAdConsentPopupData; a button press then goes through
 * Accept or Decline, which calls the matching callback and closes the popup. The first answer sets
 * a flag that blocks later ones until the next Init. Removal happens either directly in Close or
 * through a method registered by name when a closing clip is played.
 */
#include "features/videoads/VideoAdConsentPopup.h"

#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

#include <utility>

namespace mirelon::features {

using content::LanguageId;

LanguageEntryLanguageAsset::LanguageEntryLanguageAsset(LanguageEntry defaultEntry,
                                                       std::map<LanguageId, LanguageEntry> entries)
    : _default(std::move(defaultEntry)), _entries(std::move(entries)) {}

// The fallback works on two levels: a language without an entry gets the whole default, while an
// entry without a font borrows just that. In the shipped texts German thus gets
// "consent_font_latin", and Russian keeps "consent_font_cyrillic". Texts are not filled in one by
// one, so an empty string in an entry stays empty.
LanguageEntry LanguageEntryLanguageAsset::Get(LanguageId language) const {
    const auto found = _entries.find(language);
    if (found == _entries.end()) {
        return _default;
    }
    // Works on a copy, so the stored entry keeps its missing font.
    LanguageEntry entry = found->second;
    if (!entry.Font) {
        entry.Font = _default.Font;
    }
    return entry;
}

std::vector<LanguageId> LanguageEntryLanguageAsset::Languages() const {
    std::vector<LanguageId> languages;
    languages.reserve(_entries.size());
    for (const auto& [language, entry] : _entries) {
        languages.push_back(language);
    }
    return languages;
}

const LanguageEntryLanguageAsset& LanguageEntryLanguageAsset::Shipped() {
    static const LanguageEntry english{
        "consent_font_latin", "Rewarded videos", "Activate",
        "Watch a short video to earn rewards.\nThe videos come from an ad network,\nwhich may use your "
        "device's advertising id.\nAllow video ads?"};
    // Built once, on the first call, and kept as a static, so callers may hold on to the
    // reference. English is passed both as the default and as an entry of its own; without the
    // second, Languages() would not list it.
    static const LanguageEntryLanguageAsset asset(
        english,
        {{LanguageId::English, english},
         {LanguageId::German,
          {std::nullopt, "Belohnungsvideos", "Aktivieren",
           "Sieh dir ein kurzes Video an und erhalte Belohnungen.\nDie Videos stammen von einem "
           "Werbenetzwerk,\ndas die Werbe-ID deines Geräts nutzen kann.\nVideowerbung erlauben?"}},
         {LanguageId::French,
          {std::nullopt, "Vidéos récompensées", "Activer",
           "Regarde une courte vidéo pour gagner des récompenses.\nLes vidéos viennent d'un réseau "
           "publicitaire,\nqui peut utiliser l'identifiant publicitaire de ton appareil.\nAutoriser "
           "les vidéos publicitaires ?"}},
         {LanguageId::Spanish,
          {std::nullopt, "Vídeos con recompensa", "Activar",
           "Mira un vídeo corto para ganar recompensas.\nLos vídeos vienen de una red publicitaria,\nque "
           "puede usar el identificador publicitario de tu dispositivo.\n¿Permitir vídeos publicitarios?"}},
         {LanguageId::Italian,
          {std::nullopt, "Video con premi", "Attiva",
           "Guarda un breve video per ottenere premi.\nI video provengono da una rete pubblicitaria,\nche "
           "può usare l'ID pubblicitario del tuo dispositivo.\nConsentire i video pubblicitari?"}},
         {LanguageId::Russian,
          {"consent_font_cyrillic", "Видео с наградой", "Включить",
           "Посмотри короткое видео и получи награду.\nВидео показывает рекламная сеть,\nкоторая может "
           "использовать рекламный идентификатор устройства.\nРазрешить видеорекламу?"}}});
    return asset;
}

void VideoAdConsentPopup::Awake() {
    Bind();
}

void VideoAdConsentPopup::Bind() {
    // Awake and Init both come through here, in whichever order they are called. Without the flag
    // the second pass would add the click listeners again.
    if (_bound) {
        return;
    }
    _bound = true;
    if (BtnClose != nullptr) {
        BtnClose->OnClick().AddListener([this] { Decline(); });
    }
    if (BtnAccept != nullptr) {
        BtnAccept->OnClick().AddListener([this] { Accept(); });
    }
    // When Close plays the clip it does not remove the popup itself; that is left to a call of
    // this method, so the name must match the one the caller uses.
    RegisterMethod("OnClosePopupFinished",
                   [this](const platform::MethodArgument&) { Owner().Graph().Destroy(Owner()); });
}

void VideoAdConsentPopup::Init(VideoAdConsentPopupData data) {
    Bind();
    _data = std::move(data);
    // A new Init makes the popup answerable again.
    _answered = false;
    if (TxtHeader != nullptr) {
        TxtHeader->SetText(_data.Header);
    }
    if (TxtDescription != nullptr) {
        TxtDescription->SetText(_data.Description);
    }
    if (TxtBtn != nullptr) {
        TxtBtn->SetText(_data.ButtonText);
    }
    // Without a font the labels keep the one they have.
    if (_data.Font) {
        for (platform::TextLabel* label : {TxtHeader, TxtDescription, TxtBtn}) {
            if (label != nullptr) {
                label->SetFallbackFont(*_data.Font);
            }
        }
    }
}

void VideoAdConsentPopup::Accept() {
    // The closing animation leaves the buttons pressable: only the first answer counts.
    if (_answered) {
        return;
    }
    // Set before the callback, so a callback that leads back here cannot answer twice. The
    // callback runs before Close, while the popup still exists; an empty one is skipped and the
    // popup closes all the same.
    _answered = true;
    if (_data.OnClickAccept) {
        _data.OnClickAccept();
    }
    Close();
}

void VideoAdConsentPopup::Decline() {
    if (_answered) {
        return;
    }
    _answered = true;
    if (_data.OnClickDecline) {
        _data.OnClickDecline();
    }
    Close();
}

void VideoAdConsentPopup::Close() {
    platform::Animator* animator = Owner().GetComponent<platform::Animator>();
    // A state without a clip length counts like a missing animator: nothing would play to its end,
    // so the popup is destroyed right away.
    if (animator != nullptr && animator->ClipLength(CloseState) > 0.0f) {
        animator->Play(CloseState);
        return;
    }
    Owner().Graph().Destroy(Owner());
}

void RegisterVideoAdConsentPopup(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<VideoAdConsentPopup>(registry, "VideoAdConsentPopup");
}

} // namespace mirelon::features
