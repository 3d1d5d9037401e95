/*
 * Packs several prepared calls into one request and deals the reply out again by position. Add
 * collects calls in _pending; PrepareMessage joins their bodies and moves them to _sent;
 * HandleResult checks that the reply is an array, cuts it into element texts and gives each call
 * its own. Order is what ties an element to its call, so neither list may be rearranged. _sent
 * holds a single batch, so a reply belongs to the latest PrepareMessage.
 */
#include "server/transport/MultiAsyncCall.h"

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/ObjectModel.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/WebMessage.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace mirelon::server {
namespace {

bool IsJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The texts of a JSON array's elements, cut from the array's own text, so that each call reads
// its element as the server wrote it. The text must already have parsed as an array: this scan
// only finds the commas and the closing bracket at the array's own level.
std::vector<std::string_view> ArrayElementTexts(std::string_view text) {
    std::vector<std::string_view> elements;
    std::size_t i = text.find('[') + 1;
    std::size_t start = i;
    int depth = 0;
    bool inString = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Commas and brackets inside a string are plain text and must not count as structure.
        if (inString) {
            if (c == '\\') {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Bracket kinds need not be matched against each other, since the text has already
            // parsed.
            --depth;
        } else if (depth == 0 && (c == ',' || c == ']')) {
            // For [1, {"a":2}] the comma at depth 0 cuts "1"; the closing bracket then cuts the
            // object, whose leading blank is trimmed.
            std::string_view element = text.substr(start, i - start);
            while (!element.empty() && IsJsonBlank(element.front())) {
                element.remove_prefix(1);
            }
            while (!element.empty() && IsJsonBlank(element.back())) {
                element.remove_suffix(1);
            }
            // In an empty array the only cut is blank, ends at the bracket and has no predecessor,
            // so no element is added.
            if (!element.empty() || c == ',' || any) {
                elements.push_back(element);
            }
            any = true;
            start = i + 1;
            if (c == ']') {
                break;
            }
        }
    }
    return elements;
}

} // namespace

void MultiAsyncCall::Add(IAsyncCall& call, std::shared_ptr<WebMessage> message) {
    if (!message) {
        throw std::invalid_argument("message");
    }
    // The call is kept as a bare pointer and must stay alive until HandleResult has answered it.
    _pending.push_back(Joined{&call, std::move(message)});
}

std::int64_t MultiAsyncCall::NextCallNumber() {
    if (!_callNumber) {
        // Seeded once at random, so numbers of different runs do not collide on the server.
        _callNumber = static_cast<std::int64_t>(platform::crypto::RandomUInt32() >> 1);
    }
    // Counted up before use: a seed of 41 gives 42 first. The shift above keeps the seed below
    // 2^31.
    return ++*_callNumber;
}

std::shared_ptr<WebMessage> MultiAsyncCall::PrepareMessage() {
    if (_pending.size() == 1) {
        WebMessage& only = *_pending.front().message;
        // A raw body is sent as it is, so it gets no call number.
        if (!only.rawPostData) {
            // The number goes in front, moving the call's own parameters back by one. dump() adds
            // the JSON quotes, and the body must be rebuilt afterwards to contain it.
            only.currentPostData.params.insert(
                only.currentPostData.params.begin(),
                nlohmann::json("msg_" + std::to_string(NextCallNumber())).dump());
            only.BuildPostData();
        }
    } else if (_pending.size() > 1) {
        platform::EngineLog::Warning(
            "<color=#ff9d00>[Remoting]</color> " + std::to_string(_pending.size()) +
            " calls joined into one message: the resend logic cannot be used for it");
    }
    // Bodies {"a":1} and {"b":2} become [{"a":1},{"b":2}].
    std::string body = "[";
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        body += (i == 0 ? "" : ",") + _pending[i].message->postData;
    }
    body += "]";
    std::shared_ptr<WebMessage> joined = _remoting.CreateMessage();
    joined->url = _remoting.Endpoint();
    joined->contentType = "application/json; charset=utf-8";
    joined->rawPostData = true;
    joined->postData = std::move(body);
    // Calls added while this request is under way go to the emptied _pending, so they cannot shift
    // the positions of those already sent.
    _sent = std::move(_pending);
    _pending.clear();
    return joined;
}

void MultiAsyncCall::HandleResult(const std::shared_ptr<WebMessage>&, const std::string& resultText) {
    // Taken into a local first, so a handler that prepares another batch from inside its callback
    // does not change the list being walked.
    std::vector<Joined> calls = std::move(_sent);
    _sent.clear();
    // The capped parse: a reply nested past the depth limit is refused, never recursed into.
    bool isArray = false;
    try {
        isArray = platform::json::Parse(resultText).is_array();
    } catch (const std::exception&) { // JsonError, and whatever else the parser lets out
        isArray = false;
    }
    if (!isArray) {
        platform::EngineLog::Error("[Remoting] the reply to joined calls is not a readable array; " +
                                   std::to_string(calls.size()) + " calls get their error");
        for (const Joined& joined : calls) {
            joined.call->HandleError("the reply to the joined message is not an array");
        }
        return;
    }
    // The elements are views into resultText; each is copied into its own string before it is
    // handed over.
    const std::vector<std::string_view> elements = ArrayElementTexts(resultText);
    // With three calls and two elements, calls 0 and 1 get results and call 2 gets an error.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (i < elements.size()) {
            calls[i].call->HandleResult(calls[i].message, std::string(elements[i]));
        } else {
            calls[i].call->HandleError("the reply to the joined message has no element " + std::to_string(i));
        }
    }
    if (elements.size() > calls.size()) {
        platform::EngineLog::Warning("[Remoting] the reply to joined calls has " +
                                     std::to_string(elements.size() - calls.size()) + " surplus elements");
    }
}

} // namespace mirelon::server
