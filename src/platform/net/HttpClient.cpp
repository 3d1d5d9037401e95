#include "platform/net/HttpClient.h"

#include "platform/net/UrlPolicy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace mirelon::platform {
namespace {

// libcurl wants one global initialisation per process before any handle exists; it is never
// undone, because handles may live until the process ends.
void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl global initialisation failed");
        }
    });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool ValidHeaderName(std::string_view name) {
    return !name.empty() && name.find_first_of(":\r\n \t") == std::string_view::npos;
}

struct Exchange {
    HttpExchangeId id = 0;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    std::string requestBody;
    std::size_t bodySent = 0; // bytes of requestBody handed to curl
    int requestHeadsSent = 0; // request heads written to a connection
    std::string statusLine;
    HttpResponse response;
    HttpCompletion completion;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    exchange->response.body.append(data, size * count);
    return size * count;
}

// The request body goes through a read callback rather than as a fixed buffer, so that curl
// cannot send it a second time on its own: when a kept-alive connection dies before the reply,
// curl opens a fresh one and repeats the request, and the server could not tell the copy from a
// new request. A second request head aborts the transfer, and a rewind of the body is refused;
// the exchange then fails, and the caller decides whether to send again (and says it is a resend).
size_t OnReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    if (exchange->requestHeadsSent > 1) {
        return CURL_READFUNC_ABORT;
    }
    const std::size_t n = std::min(size * count, exchange->requestBody.size() - exchange->bodySent);
    std::memcpy(buffer, exchange->requestBody.data() + exchange->bodySent, n);
    exchange->bodySent += n;
    return n;
}

int OnSeekBody(void*, curl_off_t, int) {
    return CURL_SEEKFUNC_CANTSEEK;
}

int OnTransferDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    // Only the part holding the request line counts; the rest of a head sent in pieces does not.
    if (type == CURLINFO_HEADER_OUT && std::string_view(data, size).rfind("POST ", 0) == 0) {
        ++exchange->requestHeadsSent;
    }
    return 0;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::string_view raw(data, size * count);
    const std::string_view line = TrimBlanks(raw);
    auto& headers = exchange->response.headers;
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line: an interim (1xx) reply's headers do not belong to the final one.
        headers.Clear();
        exchange->statusLine = std::string(line);
    } else if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
        return size * count; // obsolete line folding: not used by any peer of ours
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        headers.Add(std::string(line.substr(0, colon)), std::string(TrimBlanks(line.substr(colon + 1))));
    }
    return size * count;
}

std::string StatusErrorText(const Exchange& exchange) {
    std::string text = "HTTP error " + std::to_string(exchange.response.status);
    // "HTTP/1.1 503 Service Unavailable": the reason phrase follows the second blank.
    const auto first = exchange.statusLine.find(' ');
    const auto second =
        first == std::string::npos ? std::string::npos : exchange.statusLine.find(' ', first + 1);
    if (second != std::string::npos && second + 1 < exchange.statusLine.size()) {
        text += " " + exchange.statusLine.substr(second + 1);
    }
    return text;
}

void Conclude(Exchange& exchange, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(exchange.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    auto& response = exchange.response;
    response.status = static_cast<int>(status);
    if (result == CURLE_OK) {
        if (response.status >= 400) {
            response.failure = HttpFailure::HttpStatus;
            response.error = StatusErrorText(exchange);
        }
        return;
    }
    response.failure = result == CURLE_OPERATION_TIMEDOUT ? HttpFailure::Timeout : HttpFailure::Connection;
    if (exchange.requestHeadsSent > 1 || result == CURLE_SEND_FAIL_REWIND) {
        response.error = "the connection closed before a reply; the request was not repeated";
        return;
    }
    const std::string detail(exchange.errorBuffer.data());
    response.error = detail.empty() ? std::string(curl_easy_strerror(result)) : detail;
}

} // namespace

struct HttpClient::Impl {
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unordered_map<HttpExchangeId, std::unique_ptr<Exchange>> running;
    std::deque<std::unique_ptr<Exchange>> finished; // concluded, waiting for delivery in Poll
    HttpExchangeId nextId = 1;
    bool delivering = false;

    ~Impl() {
        for (auto& [id, exchange] : running) {
            curl_multi_remove_handle(multi.get(), exchange->easy.get());
        }
        running.clear();
    }

    void Refuse(std::unique_ptr<Exchange> exchange, std::string reason) {
        exchange->response.failure = HttpFailure::Refused;
        exchange->response.error = std::move(reason);
        finished.push_back(std::move(exchange));
    }

    std::optional<std::string> Configure(Exchange& exchange, bool head, const std::string& url,
                                         const HttpHeaders& headers, double timeoutSeconds) {
        auto append = [&](const std::string& line) {
            curl_slist* head = curl_slist_append(exchange.headerList.get(), line.c_str());
            if (head == nullptr) {
                return false;
            }
            if (head != exchange.headerList.get()) { // the first entry starts the list
                exchange.headerList.reset(head);
            }
            return true;
        };
        for (const auto& header : headers.Entries()) {
            if (!ValidHeaderName(header.name) || HasLineBreak(header.value)) {
                return "refused request header '" + header.name + "': invalid name or line break in value";
            }
            if (HttpHeaders::NamesEqual(header.name, "Expect")) {
                continue;
            }
            // "Name;" is curl's form for a header with an empty value.
            if (!append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value)) {
                return std::string("out of memory building request headers");
            }
        }
        if (!append("Expect:")) {
            return std::string("out of memory building request headers");
        }

        CURL* easy = exchange.easy.get();
        CURLcode rc = CURLE_OK;
        auto set = [&](CURLoption option, auto value) {
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(easy, option, value);
            }
        };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PRIVATE, static_cast<void*>(&exchange));
        set(CURLOPT_ERRORBUFFER, exchange.errorBuffer.data());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (head) {
            set(CURLOPT_NOBODY, 1L);
        } else {
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.requestBody.size()));
            set(CURLOPT_READFUNCTION, &OnReadBody);
            set(CURLOPT_READDATA, static_cast<void*>(&exchange));
            set(CURLOPT_SEEKFUNCTION, &OnSeekBody);
            set(CURLOPT_SEEKDATA, static_cast<void*>(&exchange));
            // The debug callback sees each request head; nothing is printed.
            set(CURLOPT_DEBUGFUNCTION, &OnTransferDebug);
            set(CURLOPT_DEBUGDATA, static_cast<void*>(&exchange));
            set(CURLOPT_VERBOSE, 1L);
        }
        set(CURLOPT_HTTPHEADER, exchange.headerList.get());
        set(CURLOPT_WRITEFUNCTION, &OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
        set(CURLOPT_HEADERFUNCTION, &OnHeaderLine);
        set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
        if (timeoutSeconds > 0) {
            set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeoutSeconds * 1000.0)));
        }
        if (rc != CURLE_OK) {
            return std::string("cannot configure the request: ") + curl_easy_strerror(rc);
        }
        return std::nullopt;
    }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    EnsureCurlInitialised();
    _impl->multi.reset(curl_multi_init());
    if (!_impl->multi) {
        throw std::runtime_error("libcurl multi handle could not be created");
    }
}

HttpClient::~HttpClient() = default;

HttpExchangeId HttpClient::Post(std::string url, std::string body, HttpHeaders headers, double timeoutSeconds,
                                HttpCompletion completion) {
    return Start(false, std::move(url), std::move(body), std::move(headers), timeoutSeconds,
                 std::move(completion));
}

HttpExchangeId HttpClient::Head(std::string url, HttpHeaders headers, double timeoutSeconds,
                                HttpCompletion completion) {
    return Start(true, std::move(url), std::string(), std::move(headers), timeoutSeconds,
                 std::move(completion));
}

HttpExchangeId HttpClient::Start(bool head, std::string url, std::string body, HttpHeaders headers,
                                 double timeoutSeconds, HttpCompletion completion) {
    auto exchange = std::make_unique<Exchange>();
    exchange->id = _impl->nextId++;
    exchange->requestBody = std::move(body);
    exchange->completion = std::move(completion);
    const HttpExchangeId id = exchange->id;

    if (auto refusal = UrlRefusal(url)) {
        _impl->Refuse(std::move(exchange), std::move(*refusal));
        return id;
    }
    exchange->easy.reset(curl_easy_init());
    if (!exchange->easy) {
        _impl->Refuse(std::move(exchange), "cannot create a transfer");
        return id;
    }
    if (auto problem = _impl->Configure(*exchange, head, url, headers, timeoutSeconds)) {
        _impl->Refuse(std::move(exchange), std::move(*problem));
        return id;
    }
    if (const CURLMcode rc = curl_multi_add_handle(_impl->multi.get(), exchange->easy.get());
        rc != CURLM_OK) {
        _impl->Refuse(std::move(exchange),
                      std::string("cannot start the transfer: ") + curl_multi_strerror(rc));
        return id;
    }
    _impl->running.emplace(id, std::move(exchange));
    return id;
}

bool HttpClient::Cancel(HttpExchangeId id) {
    if (auto it = _impl->running.find(id); it != _impl->running.end()) {
        curl_multi_remove_handle(_impl->multi.get(), it->second->easy.get());
        _impl->running.erase(it);
        return true;
    }
    auto& finished = _impl->finished;
    const auto it =
        std::find_if(finished.begin(), finished.end(), [&](const auto& e) { return e->id == id; });
    if (it == finished.end()) {
        return false;
    }
    finished.erase(it);
    return true;
}

void HttpClient::Poll() {
    if (_impl->delivering) {
        return; // called from a completion: the outer Poll goes on delivering
    }
    int stillRunning = 0;
    curl_multi_perform(_impl->multi.get(), &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        auto* exchange = reinterpret_cast<Exchange*>(owner);
        curl_multi_remove_handle(_impl->multi.get(), easy);
        if (exchange == nullptr) {
            continue;
        }
        Conclude(*exchange, result);
        if (auto it = _impl->running.find(exchange->id); it != _impl->running.end()) {
            _impl->finished.push_back(std::move(it->second));
            _impl->running.erase(it);
        }
    }

    // Deliver what is finished now; exchanges refused by a completion's own Post wait for the
    // next Poll, so a completion that keeps re-posting cannot trap this loop.
    struct DeliveryGuard {
        bool& flag;
        explicit DeliveryGuard(bool& f) : flag(f) { flag = true; }
        ~DeliveryGuard() { flag = false; }
    } guard(_impl->delivering);
    std::vector<HttpExchangeId> due;
    for (const auto& exchange : _impl->finished) {
        due.push_back(exchange->id);
    }
    for (const HttpExchangeId id : due) {
        auto& finished = _impl->finished;
        const auto it =
            std::find_if(finished.begin(), finished.end(), [&](const auto& e) { return e->id == id; });
        if (it == finished.end()) {
            continue; // cancelled by an earlier completion
        }
        std::unique_ptr<Exchange> exchange = std::move(*it);
        finished.erase(it);
        if (exchange->completion) {
            exchange->completion(exchange->response);
        }
    }
}

std::size_t HttpClient::Pending() const {
    return _impl->running.size() + _impl->finished.size();
}

bool HttpClient::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        Poll();
        if (done()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        if (!_impl->finished.empty()) {
            continue;
        }
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        const int waitMs = static_cast<int>(std::clamp<long long>(remaining.count(), 1, 10));
        curl_multi_poll(_impl->multi.get(), nullptr, 0, waitMs, nullptr);
    }
}

HttpResponse HttpClient::PostAndWait(std::string url, std::string body, HttpHeaders headers,
                                     double timeoutSeconds, std::chrono::milliseconds limit) {
    std::optional<HttpResponse> reply;
    const HttpExchangeId id = Post(std::move(url), std::move(body), std::move(headers), timeoutSeconds,
                                   [&reply](const HttpResponse& response) { reply = response; });
    if (!RunUntil([&reply] { return reply.has_value(); }, limit)) {
        Cancel(id);
        HttpResponse timedOut;
        timedOut.failure = HttpFailure::Timeout;
        timedOut.error = "no reply within " + std::to_string(limit.count()) + " ms";
        return timedOut;
    }
    return std::move(*reply);
}

} // namespace mirelon::platform
