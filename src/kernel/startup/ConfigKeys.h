/*
 * Lists the configuration paths as string constants and adds a table, ConfigKeys, that says how a
 * path's value is read and whether it may be missing. The constants are for code that looks a
 * setting up; the table is for code that walks over the settings, such as a check of the
 * configuration data. The two are tied together only by the constants used in the rows, so the
 * compiler does not notice a constant without a row. Nothing here reads or holds a configuration
 * value.
 */
#pragma once

#include <array>

// The paths of the built-in configuration ("configdev" with "config" merged over it) that the
// client reads. Code reads a setting through these names only, so that the data check finds every
// one the client needs in one place.
namespace mirelon::kernel::configkeys {

// The value found at this path need not be the one in the built-in text:
// BootstrapEnvironment::ConfigOverride is merged last and can replace it. The setting is required,
// while the credentials next to it are optional.
inline constexpr const char* RemoteEndpoint = "remote/endpoint";
inline constexpr const char* RemoteCredentials = "remote/credentials";
// These paths have no group before a slash, unlike the rest of the list. The spelling is part of
// the contract with the configuration text, so changing a string here without changing the text
// makes the lookup miss.
inline constexpr const char* MaxRetries = "maxRetries";
inline constexpr const char* Timeout = "timeout";
inline constexpr const char* MaxTimeout = "maxTimeout";
inline constexpr const char* MaxReplyBytes = "maxReplyBytes";
// Only the base address is required; the dev, test and live addresses below are optional, so code
// that reads them must cope with their absence.
inline constexpr const char* CdnBaseUrl = "cdn/baseurl";
inline constexpr const char* CdnDevUrl = "cdn/devurl";
inline constexpr const char* CdnTestUrl = "cdn/testurl";
inline constexpr const char* CdnLiveUrl = "cdn/liveurl";
inline constexpr const char* SupportPage = "support/page";
inline constexpr const char* SupportGame = "support/game";
// The string is the path of the salt, not the salt itself. The same holds for the tokens, keys and
// secrets further down: their values belong in the configuration text.
inline constexpr const char* LoginDeviceSalt = "login/device_salt";
inline constexpr const char* LoginDeleteAccountToken = "login/delete_account_token";
inline constexpr const char* LinksSupport = "links/support";
inline constexpr const char* LinksImprint = "links/imprint";
inline constexpr const char* LinksTerms = "links/terms";
inline constexpr const char* LinksPrivacy = "links/privacy";
// All five payment settings are required. The two ids are read as whole numbers, the hosts and the
// signing prefix as text.
inline constexpr const char* PaymentLiveHost = "payment/live_host";
inline constexpr const char* PaymentTestHost = "payment/test_host";
inline constexpr const char* PaymentGameId = "payment/game_id";
inline constexpr const char* PaymentGameserverId = "payment/gameserver_id";
inline constexpr const char* PaymentSigningPrefix = "payment/signing_prefix";
// Live and test use separate paths for both endpoint and app key, and a change to one pair leaves
// the other as it was.
inline constexpr const char* PortalLiveEndpoint = "portal/live_endpoint";
inline constexpr const char* PortalTestEndpoint = "portal/test_endpoint";
inline constexpr const char* PortalAppKeyLive = "portal/app_key_live";
inline constexpr const char* PortalAppKeyDev = "portal/app_key_dev";
inline constexpr const char* PortalPasswordPage = "portal/password_page";
inline constexpr const char* PortalTermsPage = "portal/terms_page";
inline constexpr const char* PortalPrivacyPage = "portal/privacy_page";
inline constexpr const char* ConsentAnswer = "consent/answer";
// Read as text in spite of its name, so a caller that needs a number has to convert it.
inline constexpr const char* ConsentAge = "consent/age";
inline constexpr const char* ConsentPrivacyPage = "consent/privacy_page";
inline constexpr const char* AttributionAppToken = "attribution/app_token";
// Read as a whole number, unlike crosspromo/secret, which is text. A value with letters in it
// would not fit this kind.
inline constexpr const char* AttributionAppSecret = "attribution/app_secret";
inline constexpr const char* AttributionInfo1 = "attribution/info1";
inline constexpr const char* AttributionInfo2 = "attribution/info2";
inline constexpr const char* AttributionInfo3 = "attribution/info3";
inline constexpr const char* AttributionInfo4 = "attribution/info4";
inline constexpr const char* AttributionPureGameId = "attribution/pure_game_id";
// Levels 10, 12 and 15 have paths of their own below, separate from this general one.
inline constexpr const char* AttributionLevelToken = "attribution/level_token";
inline constexpr const char* AttributionPurchaseToken = "attribution/purchase_token";
inline constexpr const char* AttributionTutorialToken = "attribution/tutorial_token";
inline constexpr const char* AttributionLevel10Token = "attribution/level10_token";
inline constexpr const char* AttributionLevel12Token = "attribution/level12_token";
inline constexpr const char* AttributionLevel15Token = "attribution/level15_token";
inline constexpr const char* CrossPromoHost = "crosspromo/host";
inline constexpr const char* CrossPromoSecret = "crosspromo/secret";
inline constexpr const char* CrossPromoGameId = "crosspromo/game_id";
inline constexpr const char* VideoProofConstant = "video/proof_constant";

} // namespace mirelon::kernel::configkeys

namespace mirelon::kernel {

// A setting as the code reads it: a text, or a whole number read from its text (20 and "20" alike).
// Optional settings have a fallback where they are read; a required one missing stops the start
// or logs an error.
struct ConfigKey {
    // Text comes first and so has the value zero, which makes it the kind of a value-initialised
    // ConfigKey.
    enum class Type { Text, WholeNumber };
    // Points at a string literal, which lives as long as the program, so nothing has to free it.
    // Compare names by their characters: comparing the pointers compares addresses.
    const char* Name;
    Type Kind;
    // False means the setting must be present.
    bool Optional;
};

// Rows are filled by position: name, kind, optional. For example, MaxRetries with WholeNumber and
// false is a number that must be there, while MaxReplyBytes with WholeNumber and true is a number
// that may be missing. The size is written by hand and has to change with the rows: with 49, a
// fiftieth row does not compile, and after removing a row the last element would be left with a
// null Name, kind Text and Optional false, which a loop over the table would then meet.
inline constexpr std::array<ConfigKey, 49> ConfigKeys{{
    {configkeys::RemoteEndpoint, ConfigKey::Type::Text, false},
    {configkeys::RemoteCredentials, ConfigKey::Type::Text, true},
    {configkeys::MaxRetries, ConfigKey::Type::WholeNumber, false},
    {configkeys::Timeout, ConfigKey::Type::WholeNumber, false},
    {configkeys::MaxTimeout, ConfigKey::Type::WholeNumber, false},
    {configkeys::MaxReplyBytes, ConfigKey::Type::WholeNumber, true},
    {configkeys::CdnBaseUrl, ConfigKey::Type::Text, false},
    {configkeys::CdnDevUrl, ConfigKey::Type::Text, true},
    {configkeys::CdnTestUrl, ConfigKey::Type::Text, true},
    {configkeys::CdnLiveUrl, ConfigKey::Type::Text, true},
    {configkeys::SupportPage, ConfigKey::Type::Text, true},
    {configkeys::SupportGame, ConfigKey::Type::Text, true},
    {configkeys::LoginDeviceSalt, ConfigKey::Type::Text, false},
    {configkeys::LoginDeleteAccountToken, ConfigKey::Type::Text, true},
    {configkeys::LinksSupport, ConfigKey::Type::Text, true},
    {configkeys::LinksImprint, ConfigKey::Type::Text, true},
    {configkeys::LinksTerms, ConfigKey::Type::Text, true},
    {configkeys::LinksPrivacy, ConfigKey::Type::Text, true},
    {configkeys::PaymentLiveHost, ConfigKey::Type::Text, false},
    {configkeys::PaymentTestHost, ConfigKey::Type::Text, false},
    {configkeys::PaymentGameId, ConfigKey::Type::WholeNumber, false},
    {configkeys::PaymentGameserverId, ConfigKey::Type::WholeNumber, false},
    {configkeys::PaymentSigningPrefix, ConfigKey::Type::Text, false},
    {configkeys::PortalLiveEndpoint, ConfigKey::Type::Text, true},
    {configkeys::PortalTestEndpoint, ConfigKey::Type::Text, true},
    {configkeys::PortalAppKeyLive, ConfigKey::Type::Text, true},
    {configkeys::PortalAppKeyDev, ConfigKey::Type::Text, true},
    {configkeys::PortalPasswordPage, ConfigKey::Type::Text, true},
    {configkeys::PortalTermsPage, ConfigKey::Type::Text, true},
    {configkeys::PortalPrivacyPage, ConfigKey::Type::Text, true},
    {configkeys::ConsentAnswer, ConfigKey::Type::Text, true},
    {configkeys::ConsentAge, ConfigKey::Type::Text, true},
    {configkeys::AttributionAppToken, ConfigKey::Type::Text, true},
    {configkeys::AttributionAppSecret, ConfigKey::Type::WholeNumber, true},
    {configkeys::AttributionInfo1, ConfigKey::Type::WholeNumber, true},
    {configkeys::AttributionInfo2, ConfigKey::Type::WholeNumber, true},
    {configkeys::AttributionInfo3, ConfigKey::Type::WholeNumber, true},
    {configkeys::AttributionInfo4, ConfigKey::Type::WholeNumber, true},
    {configkeys::AttributionPureGameId, ConfigKey::Type::WholeNumber, true},
    {configkeys::AttributionLevelToken, ConfigKey::Type::Text, true},
    {configkeys::AttributionPurchaseToken, ConfigKey::Type::Text, true},
    {configkeys::AttributionTutorialToken, ConfigKey::Type::Text, true},
    {configkeys::AttributionLevel10Token, ConfigKey::Type::Text, true},
    {configkeys::AttributionLevel12Token, ConfigKey::Type::Text, true},
    {configkeys::AttributionLevel15Token, ConfigKey::Type::Text, true},
    {configkeys::CrossPromoHost, ConfigKey::Type::Text, true},
    {configkeys::CrossPromoSecret, ConfigKey::Type::Text, true},
    // Read as a number without a fallback: its absence logs an error.
    {configkeys::CrossPromoGameId, ConfigKey::Type::WholeNumber, false},
    // Its absence logs an error: video rewards cannot be proven.
    {configkeys::VideoProofConstant, ConfigKey::Type::Text, false},
}};

} // namespace mirelon::kernel
