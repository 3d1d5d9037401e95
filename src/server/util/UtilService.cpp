/*
 * Sends the general-purpose requests of one server service and teaches the JSON layer to read and
 * write two kernel types that its replies carry. Each request method only sends; the reply reaches
 * the handlers attached to the call object of the same name. The two Adapter specialisations do
 * the conversion for the constants table and the random number settings.
 */
#include "server/util/UtilService.h"

#include "platform/json/ObjectModel.h"
#include "server/transport/CorvaneJsonCallImpl.h"

namespace mirelon::platform::json {

// Maps a JSON object with free keys to a list of key and typed value, so the server can add
// constants without a change here. The JSON type of each value decides its kind.
template <> struct Adapter<kernel::GetGameConstantsTableResponse> {
    static void Read(const nlohmann::json& j, kernel::GetGameConstantsTableResponse& out) {
        // The shape is tested before entries is cleared, so out keeps its old content when this
        // throws.
        if (!j.is_object()) {
            throw JsonError("", std::string("expected object, got ") + KindName(KindOf(j)));
        }
        out.entries.clear();
        for (const auto& [key, value] : j.items()) {
            kernel::GameConstantValue entry;
            // The integer test has to come first, because is_number is also true for integers.
            // With the order swapped, 5 would be stored as Float; as it stands, 5 becomes Integer
            // and 5.0 becomes Float.
            if (value.is_number_integer()) {
                entry.kind = kernel::GameConstantValue::Kind::Integer;
                // Both numeric kinds are read as double, which is exact for integers only up to
                // 2^53.
                entry.number = value.get<double>();
            } else if (value.is_number()) {
                entry.kind = kernel::GameConstantValue::Kind::Float;
                entry.number = value.get<double>();
            } else if (value.is_string()) {
                entry.kind = kernel::GameConstantValue::Kind::String;
                entry.text = value.get<std::string>();
            }
            // A boolean, null, array or nested object matches no branch. Its key is still added,
            // with the entry as default-constructed.
            out.entries.emplace_back(key, std::move(entry));
        }
    }
    static void Write(nlohmann::json& j, const kernel::GetGameConstantsTableResponse& value) {
        j = nlohmann::json::object();
        for (const auto& [key, entry] : value.entries) {
            if (entry.kind == kernel::GameConstantValue::Kind::String) {
                j[key] = entry.text;
            } else {
                j[key] = entry.number;
            }
        }
    }
};

template <> struct Adapter<kernel::RandomNumberConfig> {
    // Lends the config a Visit method for the field-by-field reader. It holds a reference, so
    // visited fields are those of the caller's object, and the record must not outlive it.
    struct Record {
        kernel::RandomNumberConfig& config;
        template <class V> void Visit(V& v) {
            v("max_value", config.max_value);
            v("multiplier", config.multiplier);
            v("modulo", config.modulo);
            v("add", config.add);
        }
    };
    static void Read(const nlohmann::json& j, kernel::RandomNumberConfig& out) {
        if (!j.is_object()) {
            throw JsonError("", std::string("expected object, got ") + KindName(KindOf(j)));
        }
        // The record is bound to out itself, so there is no result to copy back afterwards.
        Record record{out};
        ReadContext context;
        detail::FillRecord(record, j, context);
    }
    static void Write(nlohmann::json& j, const kernel::RandomNumberConfig& value) {
        // These keys must stay the same as those in Record::Visit, or a written config could not
        // be read back.
        j = nlohmann::json{{"max_value", value.max_value},
                           {"multiplier", value.multiplier},
                           {"modulo", value.modulo},
                           {"add", value.add}};
    }
};

} // namespace mirelon::platform::json

namespace mirelon::server {

// The quoted names are the method names given to the call objects, so renaming a member must leave
// its string alone. Every call here is created with the waiting cursor on.
UtilService::UtilService(IRemoteServices& remoting)
    : BaseService(remoting, "util"),
      getGameConstantsTable(*this, "getGameConstantsTable", {.ShowWaitingCursor = true}),
      getLocalization(*this, "getLocalization", {.ShowWaitingCursor = true}),
      getLocalizationPart(*this, "getLocalizationPart", {.ShowWaitingCursor = true}),
      getLanguageSelection(*this, "getLanguageSelection", {.ShowWaitingCursor = true}),
      getRandomNumbersConfig(*this, "getRandomNumbersConfig", {.ShowWaitingCursor = true}),
      getRandomSeed(*this, "getRandomSeed", {.ShowWaitingCursor = true}),
      getPushNotificationConfig(*this, "getPushNotificationConfig", {.ShowWaitingCursor = true}),
      getClientVersion(*this, "getClientVersion", {.ShowWaitingCursor = true}),
      isIntern(*this, "isIntern", {.ShowWaitingCursor = true}) {}

UtilService::~UtilService() = default;

void UtilService::GetGameConstantsTable() {
    SendRequest(getGameConstantsTable);
}

void UtilService::GetLocalization(const std::string& hash, const std::string& language) {
    SendRequest(getLocalization, hash, language);
}

void UtilService::GetLocalizationPart(std::int32_t chunkSize, std::int32_t nextChunk,
                                      const std::string& language,
                                      const std::optional<std::string>& checkSum) {
    // An empty checkSum is still passed as an argument, so language stays in fourth place.
    SendRequest(getLocalizationPart, chunkSize, nextChunk, checkSum, language);
}

void UtilService::GetLanguageSelection() {
    SendRequest(getLanguageSelection);
}

void UtilService::GetRandomNumbersConfig() {
    SendRequest(getRandomNumbersConfig);
}

void UtilService::GetRandomSeed() {
    SendRequest(getRandomSeed);
}

void UtilService::GetPushNotificationConfig() {
    SendRequest(getPushNotificationConfig);
}

void UtilService::IsIntern() {
    SendRequest(isIntern);
}

// Only attaches; the caller still has to call GetGameConstantsTable to send a request. The first
// subscription of the pair belongs to the reply handler, the second to the error handler.
std::pair<platform::Subscription, platform::Subscription> UtilService::AttachGameConstantsTable(
    std::function<void(const kernel::GetGameConstantsTableResponse&)> onComplete,
    std::function<void(const WebError&)> onError) {
    return {getGameConstantsTable.OnComplete(std::move(onComplete)),
            getGameConstantsTable.OnError(std::move(onError))};
}

} // namespace mirelon::server
