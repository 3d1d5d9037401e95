// The token operations of the text table: "$name$" replacement, the server's token templates and
// the emoji table.
#include "content/localisation/Emoji.h"
#include "content/localisation/LanguageId.h"
#include "content/localisation/Localization.h"
#include "content/localisation/RichText.h"
#include "platform/core/Log.h"

namespace mirelon::content {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty search text is found at every position, so the loop below would never end.
    if (from.empty()) {
        return;
    }
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains the token
        // itself is not expanded again: "$a$" replaced by "x$a$" is done after one step.
        at += to.size();
    }
}

std::string Token(std::string_view name) {
    return "$" + std::string(name) + "$";
}

std::string WithoutChar(std::string_view value, char removed) {
    std::string result;
    for (const char c : value) {
        if (c != removed) {
            result += c;
        }
    }
    return result;
}

} // namespace

std::optional<TokenDictionary>
Localization::ConvertParamsToDict(const std::vector<std::string>& pairs) const {
    // The list alternates name and value, so {"user", "x", "price", "5d"} gives two tokens. With
    // an odd or zero count there is no dictionary, and GetStringWithReplaceableKeys then returns
    // the text with its tokens untouched.
    if (pairs.empty() || pairs.size() % 2 != 0) {
        platform::EngineLog::Error(
            "<color=#ff0000><b>[Error]</b></color> could not convert the given array to a dictionary! check "
            "if "
            "your array that its not empty/null and that it has an even number of elements in it!");
        return std::nullopt;
    }
    TokenDictionary tokens;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        tokens.emplace_back(pairs[i], pairs[i + 1]);
    }
    return tokens;
}

std::string Localization::GetStringWithReplaceableKeys(std::string_view key,
                                                       const std::optional<TokenDictionary>& tokens) const {
    std::string text = GetString(key);
    if (!tokens) {
        return text;
    }
    for (const auto& [name, value] : *tokens) {
        const std::string replacement = GetReplaceableKey(name, value);
        // Tokens are applied in order to the text as changed so far, so a later token is also
        // replaced where an earlier replacement brought it in.
        ReplaceAll(text, Token(name), replacement);
    }
    return text;
}

// Finds the text for a token given without its dollar signs. Emojis are tried first, then the
// server's templates in their order, and the caller's value is the result when none of them
// settles it.
std::string Localization::GetReplaceableKey(std::string_view token, std::string_view value) const {
    // "emoji:smile" is looked up as "smile". An unknown emoji is logged and then goes on to the
    // templates under its full token.
    if (token.find("emoji:") != std::string_view::npos) {
        std::string name(token);
        ReplaceAll(name, "emoji:", "");
        const auto& emojis = Emoji::Emojis();
        if (const auto found = emojis.find(name); found != emojis.end()) {
            return found->second;
        }
        platform::EngineLog::Warning("[Loca] the given token " + std::string(token) +
                                     " was not found as possible emoji");
    }
    if (!_replaceablesConfig) {
        return std::string(value);
    }
    for (const VOReplaceableKeyTemplate& entry : *_replaceablesConfig) {
        // Templates carry the dollar signs and the token does not, so the test is whether one
        // contains the other: "user" is found in "$user$". A template without a value is passed
        // over.
        if (!entry.Value || entry.Value->find(token) == std::string::npos) {
            continue;
        }
        const std::string& templateValue = *entry.Value;
        // A text key takes precedence over the special tokens below, and the caller's value is not
        // used then.
        if (!entry.HashKey.empty()) {
            return GetString(entry.HashKey);
        }
        // Names are written by players: escaped, so a name cannot bring markup into the text.
        if (templateValue == "$user$") {
            // The caller's name comes first; without one the current player's name is used, or an
            // empty text if that is not known either.
            if (!value.empty()) {
                return EscapeRichText(value);
            }
            return EscapeRichText(PlayerName().value_or(std::string()));
        }
        if (templateValue == "$friend$") {
            return EscapeRichText(value);
        }
        if (templateValue == "$price$") {
            // The letter in the value picks the currency: "250d" becomes "250" followed by the
            // text of "currency_ingame". As "d" is tested first, a value with both letters counts
            // as in-game currency.
            const std::string lower = InvariantLower(value);
            if (lower.find('d') != std::string::npos) {
                return WithoutChar(value, 'd') + GetString("currency_ingame");
            }
            if (lower.find('p') != std::string::npos) {
                return WithoutChar(value, 'p') + GetString("currency_premium");
            }
            // A price without a currency letter is left to later templates and, if none applies,
            // comes back as given.
            continue;
        }
        if (templateValue == "$product$") {
            // Skipped without a warning, since the product's text is the caller's value, returned
            // after the loop.
            continue;
        }
        platform::EngineLog::Warning("[Loca] the given token " + std::string(token) +
                                     " has not be added in this switch case yet!");
    }
    return std::string(value);
}

// Works in two passes: the caller's pairs are filled in first, then each "$name$" still in the
// text is resolved with an empty value.
std::string GetWithReplaceables(const ILocalization& loca, std::string_view key,
                                const std::vector<std::string>& pairs) {
    // An empty first name means that there are no pairs to apply. The list must be tested for
    // entries before its front is read.
    std::string text = !pairs.empty() && !pairs.front().empty()
                           ? loca.GetStringWithReplaceableKeys(key, loca.ConvertParamsToDict(pairs))
                           : loca.GetString(key);
    // The scan runs over a copy because the replacements below change the text, which would
    // invalidate the loop's iterators. Tokens that a replacement brings in are therefore not
    // scanned.
    const std::string scanned = text;
    bool inside = false;
    std::string name;
    for (const char c : scanned) {
        if (c != '$') {
            if (inside) {
                name += c;
            }
            continue;
        }
        if (!inside) {
            inside = true;
            continue;
        }
        // This dollar sign closes a name. In "$a$ or $b$" the second sign resolves "a", the third
        // opens a new name and the fourth resolves "b". A sign without a partner, as in "5$ each",
        // collects the rest of the text and replaces nothing.
        const std::string replacement = loca.GetReplaceableKey(name, "");
        ReplaceAll(text, Token(name), replacement);
        name.clear();
        inside = false;
    }
    return text;
}

} // namespace mirelon::content
