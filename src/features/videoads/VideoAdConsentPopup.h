#pragma once

#include "content/localisation/LanguageId.h"
#include "platform/scene/Component.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::features {

// The consent popup's texts in one language; without a font of its own the default entry's.
struct LanguageEntry {
    std::optional<std::string> Font;
    std::string Notification; // the header
    std::string Activate;     // the accept button
    std::string Hint;         // the description, three to five lines
};

// The consent popup's texts per language, with a default entry for every language it lacks.
class LanguageEntryLanguageAsset {
public:
    LanguageEntryLanguageAsset(LanguageEntry defaultEntry,
                               std::map<content::LanguageId, LanguageEntry> entries);

    // The entry of the language, else the default entry; its font falls back to the default's.
    LanguageEntry Get(content::LanguageId language) const;
    // The languages with an entry of their own, in the enumeration's order.
    std::vector<content::LanguageId> Languages() const;

    // The texts the game ships.
    static const LanguageEntryLanguageAsset& Shipped();

private:
    LanguageEntry _default;
    std::map<content::LanguageId, LanguageEntry> _entries;
};

// What the consent popup shows and what its two buttons do.
struct VideoAdConsentPopupData {
    std::string Header;
    std::string Description;
    std::string ButtonText;
    std::optional<std::string> Font;
    std::function<void()> OnClickAccept;
    std::function<void()> OnClickDecline;
};

// The video-ad consent popup, made from its template on its own canvas above the windows: the
// close button
// declines, the accept button accepts; either then plays "ClosePopup", whose end removes the
// popup (at once without an animator).
class VideoAdConsentPopup : public platform::Component {
public:
    static constexpr const char* Template = "Prefabs/UI/Popups/VideoAdConsentPopup";
    static constexpr const char* CloseState = "ClosePopup";

    platform::Button* BtnClose = nullptr;
    platform::Button* BtnAccept = nullptr;
    platform::TextLabel* TxtHeader = nullptr;
    platform::TextLabel* TxtDescription = nullptr;
    platform::TextLabel* TxtBtn = nullptr;

    template <class V> void Visit(V& v) {
        v("BtnClose", BtnClose);
        v("BtnAccept", BtnAccept);
        v("TxtHeader", TxtHeader);
        v("TxtDescription", TxtDescription);
        v("TxtBtn", TxtBtn);
    }

    void Awake() override;
    // Header and description, then the button text and, when given, the font of all three.
    void Init(VideoAdConsentPopupData data);
    void Accept();
    void Decline();
    const VideoAdConsentPopupData& Data() const { return _data; }

private:
    void Bind();
    // Plays the closing, or removes the popup at once without an animator.
    void Close();

    VideoAdConsentPopupData _data;
    bool _bound = false;
    bool _answered = false;
};

void RegisterVideoAdConsentPopup(platform::ComponentRegistry& registry);

} // namespace mirelon::features
