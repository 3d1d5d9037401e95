// The field-list readers of the server's records on arbitrary reply text. The first input byte
// picks the record type, the second how the text is read (as a new record or filled into one);
// the rest is the text. A text that does not fit is a JsonError; a record that was read writes a
// text that reads back to the same record (sets may change their order). The text reader, which
// the service keeps for the longest replies, reads the same text in place: it must refuse what
// simdjson's reader refuses and fill the same record, as both see members in document order.

#include "FuzzSupport.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "park/records/ParkResponses.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "platform/json/TextNode.h"
#include "server/account/LoginData.h"
#include "server/account/LoginRecords.h"
#include "server/account/LoginReward.h"
#include "server/account/RewardTemplates.h"
#include "server/account/User.h"
#include "server/account/VOLevelTemplate.h"
#include "server/account/VOUserCalendar.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/transport/IJsonConverter.h"
#include "server/transport/JsonRpcResponse.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/util/ErrorLoggerService.h"
#include "server/util/UtilService.h"
#include "server/wallet/PaymentResponse.h"
#include "server/wallet/VOBuyOption.h"
#include "server/wallet/VOPaymentReward.h"
#include "server/wallet/VOPromoRewardTemplate.h"
#include "server/wallet/VOUserPayment.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace server = mirelon::server;
using mirelon::fuzz::Input;

namespace {

// Sets are written in their own (hash) order, so two equal records may list a set differently:
// compare texts with every array's items sorted.
nlohmann::json Canonical(std::string_view text) {
    std::function<void(nlohmann::json&)> sortArrays = [&](nlohmann::json& value) {
        if (!value.is_structured()) {
            return; // a scalar iterates as itself
        }
        for (auto& item : value) {
            sortArrays(item);
        }
        if (value.is_array()) {
            std::sort(value.begin(), value.end());
        }
    };
    nlohmann::json value = nlohmann::json::parse(text);
    sortArrays(value);
    return value;
}

// The record the text reader fills from the text as the service would for a long reply, or
// nothing when it refuses the text.
template <class T> std::optional<T> ReadInPlace(std::string_view text, std::uint8_t mode) {
    try {
        const mirelon::platform::json::TextDocument document(text);
        mirelon::platform::json::ReadOptions options;
        options.replaceValues = mode % 3 == 2;
        options.warn = [](const std::string&) {};
        T record{};
        mirelon::platform::json::ReadFrom(document.Root(), record, std::move(options));
        return record;
    } catch (const mirelon::platform::json::JsonError&) {
        return std::nullopt;
    }
}

template <class T> void ReadAndRewrite(std::string_view text, std::uint8_t mode) {
    const server::StandardJsonConverter converter;
    std::optional<T> record;
    bool refused = false;
    try {
        if (mode % 3 == 0) {
            record = converter.DeserializeObject<T>(text);
        } else {
            record.emplace();
            converter.PopulateObject(*record, text, mode % 3 == 2);
        }
    } catch (const mirelon::platform::json::JsonError&) {
        refused = true;
        record.reset();
    }
    if (!refused && !record) {
        return; // a blank text, which the text reader does not take
    }
    const std::optional<T> inPlace = ReadInPlace<T>(text, mode);
    FUZZ_CHECK(inPlace.has_value() != refused,
               refused ? "the text reader takes a text that simdjson's reader refuses"
                       : "the text reader refuses a text that simdjson's reader takes");
    if (refused) {
        return;
    }
    const std::string written = converter.SerializeObject(*record);
    FUZZ_CHECK(Canonical(converter.SerializeObject(*inPlace)) == Canonical(written),
               converter.SerializeObject(*inPlace) + " / " + written);
    std::optional<T> reread;
    try {
        reread = converter.DeserializeObject<T>(written);
    } catch (const mirelon::platform::json::JsonError& e) {
        mirelon::fuzz::Fail("the record's own text reads back", __FILE__, __LINE__,
                            e.what() + (" | " + written));
    }
    FUZZ_CHECK(reread.has_value(), written);
    FUZZ_CHECK(Canonical(converter.SerializeObject(*reread)) == Canonical(written), written);
}

using Reader = void (*)(std::string_view, std::uint8_t);

// The records the server's replies are read into, and the login records the device keeps. New
// types go at the end: the seeds name types by their place.
constexpr Reader Readers[] = {
    ReadAndRewrite<server::User>,
    ReadAndRewrite<server::LoginActionResponse>,
    ReadAndRewrite<server::PlayerInfos>,
    ReadAndRewrite<server::AdjustData>,
    ReadAndRewrite<server::LoginData>,
    ReadAndRewrite<server::LoginDataHistory>,
    ReadAndRewrite<std::vector<server::VOLevelTemplate>>,
    ReadAndRewrite<server::VOUserCalendar>,
    ReadAndRewrite<server::GetLoginRewardTemplatesResponse>,
    ReadAndRewrite<std::vector<server::VOCalendarMonth>>,
    ReadAndRewrite<server::TreasureChestTemplatesResponse>,
    ReadAndRewrite<server::LoginReward>,
    ReadAndRewrite<std::vector<server::VOBuyOption>>,
    ReadAndRewrite<std::vector<server::VOPromoRewardTemplate>>,
    ReadAndRewrite<server::VOPaymentReward>,
    ReadAndRewrite<server::VOUserPayment>,
    ReadAndRewrite<server::PaymentResponse>,
    ReadAndRewrite<server::ExecuteBatchResponse>,
    ReadAndRewrite<server::ExecutionBatchResult>,
    ReadAndRewrite<std::vector<server::VOPushNotificationConfigTemplate>>,
    ReadAndRewrite<server::ErrorLoggerResponse>,
    ReadAndRewrite<server::JsonRpcResponse<server::User>>,
    ReadAndRewrite<mirelon::park::VOPark>,
    ReadAndRewrite<mirelon::park::GetGamePrototypesResponse>,
    ReadAndRewrite<mirelon::park::GetAllParksOfUserResponse>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const Reader read = Readers[input.Byte() % std::size(Readers)];
    const std::uint8_t mode = input.Byte();
    read(input.Rest(), mode);
    return 0;
}
