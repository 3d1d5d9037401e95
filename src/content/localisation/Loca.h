#pragma once

#include "content/localisation/ITranslationPropertyReference.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::content {

class ILocalization;

// The static way to the text table: every call goes to the ILocalization of the installed service
// locator. Without one every key comes back unchanged, so callers that compare the result with
// the key choose their fallback text.
class Loca {
public:
    static std::string Get(std::string_view key);
    static bool Has(std::string_view key);
    static std::string Get(std::string_view key, const TokenDictionary& tokens);
    // One token: the pair [a, b].
    static std::string Get(std::string_view key, std::string_view a, std::string_view b);
    // Name/value pairs; an odd or empty list logs the conversion error and leaves the tokens.
    static std::string Get(std::string_view key, const std::vector<std::string>& pairs);
    // As Get with pairs, then every token still in the text resolved by its templates.
    static std::string GetWithReplaceables(std::string_view key, const std::vector<std::string>& pairs = {});
    static std::optional<TokenDictionary> ConvertParamsToDict(const std::vector<std::string>& pairs);

    static ILocalization* Service();
};

} // namespace mirelon::content
