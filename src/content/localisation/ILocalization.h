#pragma once

#include "content/localisation/ITranslationPropertyReference.h"
#include "content/localisation/LanguageId.h"
#include "kernel/seams/ILoca.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::content {

// The text table service. It is also the kernel's ILoca, so layers below see the same texts.
class ILocalization : public kernel::ILoca {
public:
    // The server's languages with the code it gave for each, in list order.
    virtual const std::vector<std::pair<LanguageId, std::string>>& AvailableLanguages() const = 0;
    // The text of key; the key itself when there is none.
    virtual std::string GetString(std::string_view key) const = 0;
    // Assigns the text now, or once the table is complete.
    virtual void GetStringLazyInit(std::unique_ptr<ITranslationPropertyReference> reference) = 0;
    virtual std::optional<TokenDictionary>
    ConvertParamsToDict(const std::vector<std::string>& pairs) const = 0;
    virtual std::string GetStringWithReplaceableKeys(std::string_view key,
                                                     const std::optional<TokenDictionary>& tokens) const = 0;
    virtual std::string GetReplaceableKey(std::string_view token, std::string_view value) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    std::string Get(std::string_view key) const override { return GetString(key); }
};

// The text of key with the pairs' tokens replaced (when the first pair has a name), then every
// token still left in it resolved through its templates with an empty value. Two adjacent "$"
// close an empty name; a last "$" without a partner stays.
std::string GetWithReplaceables(const ILocalization& loca, std::string_view key,
                                const std::vector<std::string>& pairs);

} // namespace mirelon::content
