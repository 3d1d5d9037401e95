/*
 * Drives payment code one step at a time: frames pass when a test steps the loop, and a request
 * stays open until the test answers it, fails it or the caller cancels it. PaymentRig owns the
 * parts and Environment hands out pointers to them, so the rig has to outlive the module attached
 * to it.
 */
#pragma once

// The payment module's surroundings for tests: a frame loop, the store sandbox with a small
// catalogue and an HTTP client whose exchanges the test answers by hand.

#include "platform/device/AppLifecycle.h"
#include "platform/device/InAppStore.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/IHttpClient.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "store/payment/PaymentModule.h"

#include <string>
#include <utility>
#include <vector>

namespace mirelon::store::testing {

class AnsweredHttp final : public platform::IHttpClient {
public:
    struct Exchange {
        platform::HttpExchangeId id;
        std::string url;
        std::string body;
        platform::HttpCompletion completion;
        platform::HttpHeaders headers;
        double timeout = 0;
    };
    // Ids start at 1. The completion is stored, not run, so no answer can arrive before the caller
    // has its id. sent keeps a copy after the exchange has closed, which lets tests compare
    // repeated requests.
    platform::HttpExchangeId Post(std::string url, std::string body, platform::HttpHeaders headers,
                                  double timeout, platform::HttpCompletion completion) override {
        open.push_back(
            {++_lastId, std::move(url), std::move(body), std::move(completion), std::move(headers), timeout});
        sent.push_back(open.back());
        return _lastId;
    }
    // Head and Get are recorded like a Post with an empty body.
    platform::HttpExchangeId Head(std::string url, platform::HttpHeaders headers, double t,
                                  platform::HttpCompletion completion) override {
        return Post(std::move(url), {}, std::move(headers), t, std::move(completion));
    }
    platform::HttpExchangeId Get(std::string url, platform::HttpHeaders headers, double t,
                                 platform::HttpCompletion completion) override {
        return Post(std::move(url), {}, std::move(headers), t, std::move(completion));
    }
    // Drops the exchange without running its completion; false when the id is unknown or already
    // answered.
    bool Cancel(platform::HttpExchangeId id) override {
        return std::erase_if(open, [&](const Exchange& e) { return e.id == id; }) > 0;
    }
    void Poll() override {}
    std::size_t Pending() const override { return open.size(); }

    void Answer(const std::string& body) {
        platform::HttpResponse response;
        response.status = 200;
        response.body = body;
        Finish(response);
    }
    void FailConnection() {
        platform::HttpResponse response;
        response.failure = platform::HttpFailure::Connection;
        response.error = "connection refused";
        Finish(response);
    }

    std::vector<Exchange> open;
    std::vector<Exchange> sent;

private:
    // Takes the oldest open exchange, and there has to be one. It leaves the list before its
    // completion runs, because the completion may post again and so change open.
    void Finish(const platform::HttpResponse& response) {
        Exchange exchange = std::move(open.front());
        open.erase(open.begin());
        exchange.completion(response);
    }
    platform::HttpExchangeId _lastId = 0;
};

inline platform::StoreProduct Priced(std::string id, std::string price, std::string currency = "EUR") {
    platform::StoreProduct product;
    product.id = std::move(id);
    product.metadata.localizedPrice = std::move(price);
    product.metadata.isoCurrencyCode = std::move(currency);
    return product;
}

inline corvane::payment::PaymentItem
Item(std::string id, int value, int bonusValue,
     platform::StoreProductType type = platform::StoreProductType::Consumable) {
    corvane::payment::PaymentItem item;
    item.PackageId = std::move(id);
    item.Value = value;
    item.BonusValue = bonusValue;
    item.Type = type;
    return item;
}

struct PaymentRig {
    // loop and settings stand before store because the store is built from them and members are
    // initialised in declaration order.
    platform::FrameLoop loop;
    platform::MemoryKeyValueStore settings;
    platform::InAppStoreSandbox store{loop, settings};
    AnsweredHttp http;
    platform::AppLifecycle lifecycle;

    PaymentRig() {
        store.SetCatalogue({Priced("p.small", "4.99"), Priced("p.big", "9.99"), Priced("p.unlock", "1.99")});
    }

    corvane::payment::PaymentModuleEnvironment Environment() {
        return {&store, &http, &settings, &loop, "abcdefghijkl", &lifecycle};
    }

    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            loop.Step(dt);
        }
    }
    // Steps until the time is covered; 1.2 s at 0.5 takes three steps. The small tolerance keeps a
    // rounding error in t from adding one more.
    void Seconds(float seconds, float dt = 0.5f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            loop.Step(dt);
        }
    }
};

} // namespace mirelon::store::testing
