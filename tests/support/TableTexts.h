#pragma once

#include "content/localisation/ILocalization.h"
#include "content/localisation/ITranslationPropertyReference.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::testing {

// A text table as the server would hand it out: a key the table lacks comes back unchanged, and
// each token "$name$" is replaced once by its value. A test switches the language by replacing
// the texts.
class TableTexts : public content::ILocalization {
public:
    std::map<std::string, std::string, std::less<>> texts;

    const std::vector<std::pair<content::LanguageId, std::string>>& AvailableLanguages() const override {
        return _languages;
    }
    std::string GetString(std::string_view key) const override {
        const auto it = texts.find(key);
        return it != texts.end() ? it->second : std::string(key);
    }
    void GetStringLazyInit(std::unique_ptr<content::ITranslationPropertyReference>) override {}
    std::optional<content::TokenDictionary>
    ConvertParamsToDict(const std::vector<std::string>&) const override {
        return std::nullopt;
    }
    std::string
    GetStringWithReplaceableKeys(std::string_view key,
                                 const std::optional<content::TokenDictionary>& tokens) const override {
        std::string text = GetString(key);
        for (const auto& [name, value] : tokens.value_or(content::TokenDictionary{})) {
            const std::string token = "$" + name + "$";
            if (const auto at = text.find(token); at != std::string::npos) {
                text.replace(at, token.size(), value);
            }
        }
        return text;
    }
    std::string GetReplaceableKey(std::string_view, std::string_view) const override { return {}; }
    bool HasKey(std::string_view key) const override { return texts.find(key) != texts.end(); }

private:
    std::vector<std::pair<content::LanguageId, std::string>> _languages;
};

} // namespace mirelon::testing
