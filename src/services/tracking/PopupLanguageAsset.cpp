/*
 * Supplies the consent popup's texts from two fixed tables, German and English, each built on
 * first use. GetForLanguage picks one by language code, and Default gives the English one, which
 * also stands in when the picked entry has no under-age answer. Callers get references to
 * function-local statics, which stay valid until the program shuts down.
 */
#include "services/tracking/PopupLanguageAsset.h"

#include <cctype>

namespace mirelon::services::tracking {

namespace {

// The strings fill SDKLanguageEntry by position, so their order must match its fields; two swapped
// strings would still compile.
const SDKLanguageEntry& English() {
    static const SDKLanguageEntry entry{
        "We and our partners use services that measure how you play and which ads brought you here. "
        "Choose which of them may track you.",
        "Please check the highlighted services.",
        "OK",
        "Configure",
        "Select all",
        "Data and analytics",
        "Advertising",
        "<u>Privacy policy</u> ",
        "How old are you?",
        "Enter your age",
        "Sorry, you are too young to play this game.",
        "consent_font_latin"};
    return entry;
}

const SDKLanguageEntry& German() {
    static const SDKLanguageEntry entry{
        "Wir und unsere Partner nutzen Dienste, die messen, wie du spielst und welche Werbung dich "
        "hergebracht hat. Wähle, welche davon dich erfassen dürfen.",
        "Bitte prüfe die markierten Dienste.",
        "OK",
        "Einstellen",
        "Alle auswählen",
        "Daten und Analyse",
        "Werbung",
        "<u>Datenschutz</u> ",
        "Wie alt bist du?",
        "Gib dein Alter ein",
        "Leider bist du zu jung für dieses Spiel.",
        std::nullopt}; // the default entry's font
    return entry;
}

} // namespace

const SDKLanguageEntry& PopupLanguageAsset::GetForLanguage(const std::string& code) const {
    std::string lower;
    for (const char c : code) {
        // The cast keeps bytes above 127 from reaching std::tolower as negative values, which is
        // undefined.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The match is exact after lower-casing: "DE" gives German, while "de-AT" or an empty code
    // gives English.
    const SDKLanguageEntry& entry = lower == "de" ? German() : English();
    // The age gate must always be able to answer an under-age player.
    return entry.COPPAResponse.empty() ? Default() : entry;
}

const SDKLanguageEntry& PopupLanguageAsset::Default() const {
    return English();
}

const PopupLanguageAsset& PopupLanguageAsset::Shipped() {
    static const PopupLanguageAsset asset;
    return asset;
}

} // namespace mirelon::services::tracking
