#include "platform/net/HttpClient.h"

#include "platform/net/UrlPolicy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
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
    std::size_t maxBody = SIZE_MAX;
    bool tooLarge = false; // the body passed maxBody and was dropped
    HttpResponse response;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    if (size * count > exchange->maxBody - exchange->response.body.size()) {
        exchange->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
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
    if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.failure = HttpFailure::TooLarge;
        response.error = "reply body larger than " + std::to_string(exchange.maxBody) + " bytes";
        response.body.clear();
        response.body.shrink_to_fit();
        return;
    }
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
    std::unique_ptr<CURLM, MultiDeleter> multi; // driven by the network thread alone

    // Shared between the owner's thread and the network thread, under the mutex.
    std::mutex mutex;
    std::condition_variable finishedSignal;
    std::vector<std::unique_ptr<Exchange>> toStart;
    std::vector<HttpExchangeId> toCancel;
    std::deque<std::unique_ptr<Exchange>> finished; // concluded, waiting for delivery in Poll
    bool stopping = false;

    // The network thread's own.
    std::unordered_map<HttpExchangeId, std::unique_ptr<Exchange>> running;

    // The owner's thread's own. The completions stay here, so that nothing of the owner's (what
    // they capture) is ever destroyed on the network thread; an exchange without an entry has
    // been cancelled.
    std::unordered_map<HttpExchangeId, HttpCompletion> completions;
    HttpExchangeId nextId = 1;
    bool delivering = false;

    std::thread network;

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (network.joinable()) {
            curl_multi_wakeup(multi.get());
            network.join();
        }
        for (auto& [id, exchange] : running) {
            curl_multi_remove_handle(multi.get(), exchange->easy.get());
        }
        running.clear();
    }

    // Owner's thread: an exchange that never reaches the network.
    void Refuse(std::unique_ptr<Exchange> exchange, std::string reason) {
        exchange->response.failure = HttpFailure::Refused;
        exchange->response.error = std::move(reason);
        std::lock_guard lock(mutex);
        finished.push_back(std::move(exchange));
    }

    // Network thread: hands a concluded exchange to the owner.
    void Hand(std::unique_ptr<Exchange> exchange) {
        {
            std::lock_guard lock(mutex);
            finished.push_back(std::move(exchange));
        }
        finishedSignal.notify_all();
    }

    // The network thread: starts and cancels what the owner asked for, moves every transfer on
    // and sleeps on socket activity, curl's own timers, or a wake-up from Post, Cancel or the
    // destructor.
    void Run() {
        std::vector<std::unique_ptr<Exchange>> starting;
        std::vector<HttpExchangeId> cancelling;
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    return;
                }
                std::swap(starting, toStart);
                std::swap(cancelling, toCancel);
            }
            for (auto& exchange : starting) {
                if (const CURLMcode rc = curl_multi_add_handle(multi.get(), exchange->easy.get());
                    rc != CURLM_OK) {
                    exchange->response.failure = HttpFailure::Refused;
                    exchange->response.error =
                        std::string("cannot start the transfer: ") + curl_multi_strerror(rc);
                    Hand(std::move(exchange));
                    continue;
                }
                const HttpExchangeId id = exchange->id;
                running.emplace(id, std::move(exchange));
            }
            starting.clear();
            for (const HttpExchangeId id : cancelling) {
                if (auto it = running.find(id); it != running.end()) {
                    curl_multi_remove_handle(multi.get(), it->second->easy.get());
                    running.erase(it);
                }
            }
            cancelling.clear();

            int stillRunning = 0;
            curl_multi_perform(multi.get(), &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                CURL* easy = message->easy_handle;
                const CURLcode result = message->data.result;
                char* owner = nullptr;
                curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
                auto* exchange = reinterpret_cast<Exchange*>(owner);
                curl_multi_remove_handle(multi.get(), easy);
                if (exchange == nullptr) {
                    continue;
                }
                Conclude(*exchange, result);
                if (auto it = running.find(exchange->id); it != running.end()) {
                    std::unique_ptr<Exchange> done = std::move(it->second);
                    running.erase(it);
                    Hand(std::move(done));
                }
            }
            curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
    }

    std::optional<std::string> Configure(Exchange& exchange, Method method, const std::string& url,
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
        if (method == Method::Head) {
            set(CURLOPT_NOBODY, 1L);
        } else if (method == Method::Get) {
            set(CURLOPT_HTTPGET, 1L);
            // Refuses an announced length above the cap before any of the body arrives; OnBody
            // stops a body of unannounced length.
            set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxDownloadBytes));
            exchange.maxBody = MaxDownloadBytes;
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
    _impl->network = std::thread([impl = _impl.get()] { impl->Run(); });
}

HttpClient::~HttpClient() = default;

HttpExchangeId HttpClient::Post(std::string url, std::string body, HttpHeaders headers, double timeoutSeconds,
                                HttpCompletion completion) {
    return Start(Method::Post, std::move(url), std::move(body), std::move(headers), timeoutSeconds,
                 std::move(completion));
}

HttpExchangeId HttpClient::Head(std::string url, HttpHeaders headers, double timeoutSeconds,
                                HttpCompletion completion) {
    return Start(Method::Head, std::move(url), std::string(), std::move(headers), timeoutSeconds,
                 std::move(completion));
}

HttpExchangeId HttpClient::Get(std::string url, HttpHeaders headers, double timeoutSeconds,
                               HttpCompletion completion) {
    return Start(Method::Get, std::move(url), std::string(), std::move(headers), timeoutSeconds,
                 std::move(completion));
}

HttpExchangeId HttpClient::Start(Method method, std::string url, std::string body, HttpHeaders headers,
                                 double timeoutSeconds, HttpCompletion completion) {
    auto exchange = std::make_unique<Exchange>();
    exchange->id = _impl->nextId++;
    exchange->requestBody = std::move(body);
    _impl->completions.emplace(exchange->id, std::move(completion));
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
    if (auto problem = _impl->Configure(*exchange, method, url, headers, timeoutSeconds)) {
        _impl->Refuse(std::move(exchange), std::move(*problem));
        return id;
    }
    {
        std::lock_guard lock(_impl->mutex);
        _impl->toStart.push_back(std::move(exchange));
    }
    curl_multi_wakeup(_impl->multi.get());
    return id;
}

bool HttpClient::Cancel(HttpExchangeId id) {
    if (_impl->completions.erase(id) == 0) {
        return false;
    }
    std::unique_ptr<Exchange> dropped; // destroyed outside the lock
    {
        std::lock_guard lock(_impl->mutex);
        auto& toStart = _impl->toStart;
        auto& finished = _impl->finished;
        if (const auto it =
                std::find_if(toStart.begin(), toStart.end(), [&](const auto& e) { return e->id == id; });
            it != toStart.end()) {
            dropped = std::move(*it);
            toStart.erase(it);
            return true;
        }
        if (const auto it =
                std::find_if(finished.begin(), finished.end(), [&](const auto& e) { return e->id == id; });
            it != finished.end()) {
            dropped = std::move(*it);
            finished.erase(it);
            return true;
        }
        // On the network, or being delivered by Poll right now.
        _impl->toCancel.push_back(id);
    }
    curl_multi_wakeup(_impl->multi.get());
    return true;
}

void HttpClient::Poll() {
    if (_impl->delivering) {
        return; // called from a completion: the outer Poll goes on delivering
    }
    // Deliver what is finished now; exchanges finished meanwhile, or refused by a completion's
    // own Post, wait for the next Poll, so a completion that keeps re-posting cannot trap this loop.
    std::deque<std::unique_ptr<Exchange>> due;
    {
        std::lock_guard lock(_impl->mutex);
        std::swap(due, _impl->finished);
    }
    // Those that concluded since the last Poll go in the order they were posted, whichever the
    // network finished first.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    struct DeliveryGuard {
        bool& flag;
        explicit DeliveryGuard(bool& f) : flag(f) { flag = true; }
        ~DeliveryGuard() { flag = false; }
    } guard(_impl->delivering);
    while (!due.empty()) {
        std::unique_ptr<Exchange> exchange = std::move(due.front());
        due.pop_front();
        const auto entry = _impl->completions.find(exchange->id);
        if (entry == _impl->completions.end()) {
            continue; // cancelled, perhaps by an earlier completion
        }
        HttpCompletion completion = std::move(entry->second);
        _impl->completions.erase(entry);
        if (!completion) {
            continue;
        }
        try {
            completion(exchange->response);
        } catch (...) {
            // The rest keep their order and wait for the next Poll.
            std::lock_guard lock(_impl->mutex);
            while (!due.empty()) {
                _impl->finished.push_front(std::move(due.back()));
                due.pop_back();
            }
            throw;
        }
    }
}

std::size_t HttpClient::Pending() const {
    return _impl->completions.size();
}

bool HttpClient::Settled() const {
    std::lock_guard lock(_impl->mutex);
    const auto concluded =
        std::count_if(_impl->finished.begin(), _impl->finished.end(),
                      [this](const auto& e) { return _impl->completions.contains(e->id); });
    return static_cast<std::size_t>(concluded) == _impl->completions.size();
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
        std::unique_lock lock(_impl->mutex);
        _impl->finishedSignal.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)),
                                         [&] { return !_impl->finished.empty(); });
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
