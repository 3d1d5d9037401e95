/*
 * Forwards static text calls to whichever ILocalization the service locator holds at that moment
 * and keeps no state of its own. When no service is found, the text getters fall back to the key,
 * Has to false and ConvertParamsToDict to nullopt.
 */
#include "content/localisation/Loca.h"

#include "content/localisation/ILocalization.h"
#include "kernel/services/ServiceLocator.h"

namespace mirelon::content {

// Looked up on every call rather than kept: the locator is replaced on a rebuild and in tests,
// and a kept pointer would outlive the service it points to.
ILocalization* Loca::Service() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<ILocalization>() : nullptr;
}

std::string Loca::Get(std::string_view key) {
    ILocalization* loca = Service();
    return loca != nullptr ? loca->GetString(key) : std::string(key);
}

bool Loca::Has(std::string_view key) {
    ILocalization* loca = Service();
    return loca != nullptr && loca->HasKey(key);
}

std::string Loca::Get(std::string_view key, const TokenDictionary& tokens) {
    ILocalization* loca = Service();
    return loca != nullptr ? loca->GetStringWithReplaceableKeys(key, tokens) : std::string(key);
}

std::string Loca::Get(std::string_view key, std::string_view a, std::string_view b) {
    // The views are copied into a two-element list, so Get(key, "name", "Bob") runs as the pair
    // list {"name", "Bob"}.
    return Get(key, std::vector<std::string>{std::string(a), std::string(b)});
}

std::string Loca::Get(std::string_view key, const std::vector<std::string>& pairs) {
    ILocalization* loca = Service();
    // A nullopt from the conversion is passed on as it is, so the text is still looked up when the
    // pairs are unusable.
    return loca != nullptr ? loca->GetStringWithReplaceableKeys(key, loca->ConvertParamsToDict(pairs))
                           : std::string(key);
}

std::string Loca::GetWithReplaceables(std::string_view key, const std::vector<std::string>& pairs) {
    ILocalization* loca = Service();
    // The content:: qualifier is needed: inside the class the plain name finds this member first
    // and hides the free function.
    return loca != nullptr ? content::GetWithReplaceables(*loca, key, pairs) : std::string(key);
}

std::optional<TokenDictionary> Loca::ConvertParamsToDict(const std::vector<std::string>& pairs) {
    ILocalization* loca = Service();
    return loca != nullptr ? loca->ConvertParamsToDict(pairs) : std::nullopt;
}

} // namespace mirelon::content
