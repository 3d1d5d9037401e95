/*
 * Reads and writes the language setting, with the last language kept in memory beside the stored
 * code.
 */
#include "content/localisation/DeviceLanguage.h"

#include "content/localisation/LanguageHelper.h"
#include "platform/storage/IKeyValueStore.h"

namespace mirelon::content {

DeviceLanguage::DeviceLanguage(platform::IKeyValueStore& store, LanguageId systemLanguage)
    : _store(store), _systemLanguage(systemLanguage), _held(systemLanguage) {}

LanguageId DeviceLanguage::Get() {
    const std::string code = _store.GetString(SettingKey, LanguageHelper::GetLanguageCode(_systemLanguage));
    // Several languages share a code: after Set(ChineseSimplified) the store holds "ZH", which
    // equals the held language's code, so ChineseSimplified stays instead of becoming Chinese.
    if (code != LanguageHelper::GetLanguageCode(_held)) {
        _held = LanguageHelper::GetSystemLanguage(code);
    }
    return _held;
}

void DeviceLanguage::Set(LanguageId language) {
    _held = language;
    _store.SetString(SettingKey, LanguageHelper::GetLanguageCode(language));
    _store.Save();
}

} // namespace mirelon::content
