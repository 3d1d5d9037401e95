// Server reply bodies through the whole reply path: HTTP transport queue (unpacking), message
// manager and the call objects of the services, into their result records. The first input byte picks the
// call, the rest is the reply body. Whatever the body, a call hears of its reply exactly once (a result or an
// error), and nothing escapes to the frame loop.

#include "FuzzSupport.h"
#include "ScriptedHttp.h"
#include "kernel/services/MessageBus.h"
#include "platform/device/Clock.h"
#include "server/account/LoginRecords.h"
#include "server/account/RewardTemplates.h"
#include "server/account/User.h"
#include "server/account/VOLevelTemplate.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/JsonRpcAsyncCall.h"
#include "server/transport/MessageQueue.h"
#include "server/transport/MultiAsyncCall.h"
#include "server/transport/RemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/util/ErrorLoggerService.h"
#include "server/util/UtilService.h"
#include "server/wallet/VOBuyOption.h"
#include "server/wallet/VOPromoRewardTemplate.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
namespace server = mirelon::server;
using mirelon::fuzz::Input;

namespace {

struct Rig {
    Rig() { remote.Endpoint("https://game.example/"); }

    // The fuzzed bytes are the body of an HTTP 200 reply, as the network delivers it.
    void Answer(std::string_view body) {
        FUZZ_CHECK(http.Pending() == 1, "one request on the wire");
        platform::HttpResponse reply;
        reply.status = 200;
        reply.body = std::string(body);
        http.Answer(reply);
        remote.TimedUpdate(0.f, false);
        FUZZ_CHECK(!queue.HasNewMessages(), "the reply was dispatched");
    }

    mirelon::fuzz::ScriptedHttp http;
    platform::ManualClock clock;
    server::StandardJsonConverter converter;
    mirelon::kernel::MessageBus bus;
    server::MessageQueue queue{http, clock, bus};
    server::RemoteServices remote{converter, queue, bus};
    server::BaseService service{remote, "user"};
};

// Counts what a call object delivers.
struct Heard {
    template <class Call> void Listen(Call& call) {
        _ok = call.OnComplete([this](const auto&) { ++results; });
        _bad = call.OnError([this](const server::WebError&) { ++errors; });
    }
    int Total() const { return results + errors; }

    int results = 0;
    int errors = 0;

private:
    mirelon::platform::Subscription _ok;
    mirelon::platform::Subscription _bad;
};

template <class T> void GameCall(std::string_view body) {
    Rig rig;
    server::CorvaneJsonCall<T> call(rig.service, "method");
    Heard heard;
    heard.Listen(call);
    auto message = rig.remote.CreateMessage();
    call.PrepareMessage(*message);
    rig.remote.QueueMessage(call, message);
    rig.Answer(body);
    FUZZ_CHECK(heard.Total() == 1, "a reply reaches one handler once");
}

template <class T> void StandardCall(std::string_view body) {
    Rig rig;
    server::JsonRpcAsyncCall<T> call(rig.service, "rpc", "method");
    Heard heard;
    heard.Listen(call);
    auto message = rig.remote.CreateMessage();
    call.PrepareMessage(*message);
    rig.remote.QueueMessage(call, message);
    rig.Answer(body);
    FUZZ_CHECK(heard.Total() == 1, "a reply reaches one handler once");
}

// A joined request: the reply array's elements go to the calls by position.
void JoinedCalls(std::string_view body) {
    Rig rig;
    server::CorvaneJsonCall<server::User> user(rig.service, "getUser");
    server::CorvaneJsonCall<bool> flag(rig.service, "isIntern");
    server::CorvaneJsonCall<std::vector<std::string>> links(rig.service, "getImportantLinks");
    Heard heardUser, heardFlag, heardLinks;
    heardUser.Listen(user);
    heardFlag.Listen(flag);
    heardLinks.Listen(links);
    server::MultiAsyncCall multi(rig.remote);
    auto m1 = rig.remote.CreateMessage();
    user.PrepareMessage(*m1);
    auto m2 = rig.remote.CreateMessage();
    flag.PrepareMessage(*m2);
    auto m3 = rig.remote.CreateMessage();
    links.PrepareMessage(*m3);
    multi.Add(user, m1);
    multi.Add(flag, m2);
    multi.Add(links, m3);
    rig.remote.QueueMessage(multi, multi.PrepareMessage());
    rig.Answer(body);
    for (const Heard* heard : {&heardUser, &heardFlag, &heardLinks}) {
        FUZZ_CHECK(heard->Total() <= 1, "a joined call hears of the reply at most once");
    }
}

using Exercise = void (*)(std::string_view);

// The result types of the services' call objects.
constexpr Exercise Exercises[] = {
    GameCall<server::User>,
    GameCall<server::LoginActionResponse>,
    GameCall<server::AdjustData>,
    GameCall<nlohmann::json>,
    GameCall<server::GetLoginRewardTemplatesResponse>,
    GameCall<std::vector<server::VOCalendarMonth>>,
    GameCall<std::vector<std::string>>,
    GameCall<server::TreasureChestTemplatesResponse>,
    GameCall<std::int32_t>,
    GameCall<bool>,
    GameCall<std::string>,
    GameCall<std::vector<server::VOLevelTemplate>>,
    GameCall<std::vector<server::VOPushNotificationConfigTemplate>>,
    GameCall<server::ErrorLoggerResponse>,
    GameCall<std::vector<nlohmann::json>>,
    GameCall<std::vector<server::VOPromoRewardTemplate>>,
    GameCall<std::vector<server::VOBuyOption>>,
    GameCall<server::ExecuteBatchResponse>,
    StandardCall<server::User>,
    StandardCall<std::int32_t>,
    JoinedCalls,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const Exercise exercise = Exercises[input.Byte() % std::size(Exercises)];
    exercise(input.Rest());
    return 0;
}
