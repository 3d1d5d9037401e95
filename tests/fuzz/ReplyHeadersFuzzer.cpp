// Reply headers and bodies as the network delivers them to the HTTP transport queue: header
// lines ("name: value", one a line) up to an empty line, then the body. Whatever the reply, the
// exchange finishes without an exception, and the cookies it set never make a later request
// unsendable (a line break or control character in its Cookie header).

#include "FuzzSupport.h"
#include "ScriptedHttp.h"
#include "kernel/services/MessageBus.h"
#include "platform/device/Clock.h"
#include "server/transport/MessageQueue.h"
#include "server/transport/UniWebMessageQueue.h"
#include "server/transport/WebMessage.h"

#include <algorithm>
#include <memory>
#include <string>

namespace platform = mirelon::platform;
namespace server = mirelon::server;
using mirelon::fuzz::Input;

namespace {

bool Sendable(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

std::shared_ptr<server::WebMessage> Message() {
    auto message = std::make_shared<server::WebMessage>(1);
    message->url = "https://game.example/";
    message->postData = R"({"source":"user","method":"getUser","params":[],"id":1,"resend":false})";
    return message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    platform::HttpResponse reply;
    reply.status = 200;
    for (std::string_view line = input.Until('\n'); !line.empty(); line = input.Until('\n')) {
        const std::size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        reply.headers.Add(std::string(name), std::string(platform::HttpHeaders::TrimBlanks(value)));
        if (const auto cookie = server::UniWebMessageQueue::ParseSetCookie(value)) {
            FUZZ_CHECK(!cookie->first.empty(), "a cookie has a name");
            FUZZ_CHECK(Sendable(cookie->first) && Sendable(cookie->second),
                       "a stored cookie can be sent back: " + std::string(value));
        }
    }
    reply.body = std::string(input.Rest());

    mirelon::fuzz::ScriptedHttp http;
    const platform::ManualClock clock;
    mirelon::kernel::MessageBus bus;
    server::MessageQueue queue(http, clock, bus);
    queue.Send(Message());
    FUZZ_CHECK(http.Answer(reply), "the request was posted");
    const auto finished = queue.Receive();
    FUZZ_CHECK(finished != nullptr, "the exchange finished");

    queue.Send(Message());
    FUZZ_CHECK(http.sent.size() == 2, "a later request is posted");
    for (const auto& header : http.sent.back().headers.Entries()) {
        FUZZ_CHECK(Sendable(header.name) && Sendable(header.value), header.name + ": " + header.value);
    }
    return 0;
}
