/*
 * Provides predictable texts in place of real translations, so tests can compare strings without
 * language data. Direct look-ups answer at once, while lazy ones are stored until a test calls
 * Finish, which lets it observe the state before the text arrives.
 */
#pragma once

#include "content/localisation/ILocalization.h"
#include "content/localisation/ITranslationPropertyReference.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui::testing {

// Texts "T(key)", with tokens written as "T(key|name=value)"; lazy look-ups wait in `pending`
// until Finish.
class FakeTexts : public content::ILocalization {
public:
    const std::vector<std::pair<content::LanguageId, std::string>>& AvailableLanguages() const override {
        return _languages;
    }
    std::string GetString(std::string_view key) const override { return "T(" + std::string(key) + ")"; }
    // Takes ownership of the reference and leaves its property untouched for now.
    void GetStringLazyInit(std::unique_ptr<content::ITranslationPropertyReference> reference) override {
        pending.push_back(std::move(reference));
    }
    std::optional<content::TokenDictionary>
    ConvertParamsToDict(const std::vector<std::string>& pairs) const override {
        content::TokenDictionary tokens;
        // Reads name and value in pairs; a last name without a value is dropped, so {"a", "1",
        // "b"} gives a=1 alone.
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            tokens.emplace_back(pairs[i], pairs[i + 1]);
        }
        return tokens;
    }
    std::string
    GetStringWithReplaceableKeys(std::string_view key,
                                 const std::optional<content::TokenDictionary>& tokens) const override {
        std::string text = "T(" + std::string(key);
        // Absent tokens count as an empty set, giving plain "T(key)".
        for (const auto& [name, value] : tokens.value_or(content::TokenDictionary{})) {
            text += "|" + name + "=" + value;
        }
        return text + ")";
    }
    std::string GetReplaceableKey(std::string_view, std::string_view) const override { return {}; }
    bool HasKey(std::string_view) const override { return true; }

    void Finish() {
        for (auto& reference : pending) {
            // A reference whose target is gone is skipped, but is still removed by the clear
            // below.
            if (reference->IsAlive()) {
                reference->translateProperty(GetString(reference->getKey()));
            }
        }
        pending.clear();
    }

    std::vector<std::unique_ptr<content::ITranslationPropertyReference>> pending;

private:
    std::vector<std::pair<content::LanguageId, std::string>> _languages;
};

} // namespace mirelon::ui::testing
