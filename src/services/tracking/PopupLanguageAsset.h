#pragma once

#include <optional>
#include <string>

namespace mirelon::services::tracking {

// The consent popup's texts in one language.
struct SDKLanguageEntry {
    std::string DefaultPopupContentText;
    std::string DefaultPopupConfigureHighlightText;
    std::string ButtonOk;
    std::string ButtonConfigure;
    std::string ButtonSelectAll;
    std::string LabelData;
    std::string LabelAds;
    std::string LabelInfo;
    std::string COPPAAgeLabel;
    std::string COPPAEnterAge;
    std::string COPPAResponse;
    // The font of every text of the popup; without one, the default entry's.
    std::optional<std::string> Font;
};

// The consent popup's texts per language; the entry of a language without its own texts, or
// without an under-age answer, is the default (English) one.
class PopupLanguageAsset {
public:
    // Two-letter language code, any case.
    const SDKLanguageEntry& GetForLanguage(const std::string& code) const;
    const SDKLanguageEntry& Default() const;

    static const PopupLanguageAsset& Shipped();
};

} // namespace mirelon::services::tracking
