/*
 * Simulates a phone store: product lookup, purchases, receipts and redelivery of unconfirmed
 * purchases. Requests do not answer their caller directly; they queue an action through Later, and
 * the frame loop's update runs the queue in order and calls the listener or callback. A purchase
 * is recorded in _pending and written to the key-value store before it is delivered, and stays
 * there until ConfirmPendingPurchase removes it. The constructor loads that list again, and a
 * successful Initialize offers its entries to the listener. The frame loop and key-value store are
 * held by reference and must outlive the sandbox's use of them.
 */
#include "platform/device/InAppStore.h"

#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/storage/IKeyValueStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::platform {

namespace {

constexpr const char* PendingKey = "store_sandbox_pending";

// Hashes the payload's serialized text. JSON objects here keep their keys sorted, so a payload
// that has been parsed back dumps to the same text and ReadReceipt can recompute the digest.
std::string ReceiptDigest(const nlohmann::json& payload) {
    return codec::HexLower(crypto::Sha256(payload.dump()));
}

std::string MakeReceipt(const std::string& transactionId, const StoreProduct& product) {
    nlohmann::json payload = {{"TransactionID", transactionId},
                              {"ProductID", product.id},
                              {"Price", product.metadata.localizedPrice},
                              {"Currency", product.metadata.isoCurrencyCode}};
    nlohmann::json receipt = {{"Store", "sandbox"}, {"Payload", payload}, {"Digest", ReceiptDigest(payload)}};
    return receipt.dump();
}

} // namespace

const char* StoreProductTypeName(StoreProductType type) {
    switch (type) {
    case StoreProductType::Consumable:
        return "Consumable";
    case StoreProductType::NonConsumable:
        return "NonConsumable";
    case StoreProductType::Subscription:
        return "Subscription";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return "Consumable";
}

const char* StoreInitFailureName(StoreInitFailure reason) {
    switch (reason) {
    case StoreInitFailure::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case StoreInitFailure::NoProductsAvailable:
        return "NoProductsAvailable";
    case StoreInitFailure::AppNotKnown:
        return "AppNotKnown";
    }
    return "AppNotKnown";
}

const char* StorePurchaseFailureName(StorePurchaseFailure reason) {
    switch (reason) {
    case StorePurchaseFailure::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case StorePurchaseFailure::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case StorePurchaseFailure::ProductUnavailable:
        return "ProductUnavailable";
    case StorePurchaseFailure::SignatureInvalid:
        return "SignatureInvalid";
    case StorePurchaseFailure::UserCancelled:
        return "UserCancelled";
    case StorePurchaseFailure::PaymentDeclined:
        return "PaymentDeclined";
    case StorePurchaseFailure::DuplicateTransaction:
        return "DuplicateTransaction";
    case StorePurchaseFailure::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

InAppStoreSandbox::InAppStoreSandbox(IFrameLoop& loop, IKeyValueStore& store) : _loop(loop), _store(store) {
    _update = _loop.OnUpdate([this](float) {
        // The queue is swapped out before it runs, because an action may call Later again. Such
        // additions land in the emptied _queued and run at the next update, and the vector being
        // iterated never grows.
        std::vector<std::function<void()>> due;
        due.swap(_queued);
        for (auto& action : due) {
            action();
        }
    });
    LoadPending();
}

InAppStoreSandbox::~InAppStoreSandbox() = default;

void InAppStoreSandbox::Later(std::function<void()> action) {
    _queued.push_back(std::move(action));
}

void InAppStoreSandbox::InitializeServices(std::function<void(bool ok, const std::string& error)> done) {
    Later([this, done = std::move(done)] {
        _servicesReady = true;
        if (done) {
            done(true, {});
        }
    });
}

// The scripted answer is read at the call, not when the action runs, so changing NextInitAnswer
// afterwards affects later calls only. The listener is kept by address and must stay alive while
// actions or deliveries can reach it. With InitAnswer::Never it is still stored, but nothing is
// queued and it hears nothing.
void InAppStoreSandbox::Initialize(IStoreListener& listener,
                                   std::vector<std::pair<std::string, StoreProductType>> products) {
    ++InitializeCalls;
    _listener = &listener;
    const InitAnswer answer = NextInitAnswer;
    const StoreInitFailure failure = NextInitFailure;
    if (answer == InitAnswer::Never) {
        return;
    }
    Later([this, answer, failure, products = std::move(products)] {
        if (answer == InitAnswer::Failed) {
            _listener->OnInitializeFailed(failure, "sandbox: scripted failure");
            return;
        }
        // The result keeps the order of the request, with the type from the request and the rest
        // from the catalogue. Ids the catalogue lacks are left out silently: asking for "a" and
        // "b" when only "a" is known succeeds with one product, and only an empty result is a
        // failure.
        std::vector<StoreProduct> known;
        for (const auto& [id, type] : products) {
            auto it = std::find_if(_catalogue.begin(), _catalogue.end(),
                                   [&](const StoreProduct& p) { return p.id == id; });
            if (it != _catalogue.end()) {
                StoreProduct product = *it;
                product.type = type;
                known.push_back(std::move(product));
            }
        }
        if (known.empty()) {
            _listener->OnInitializeFailed(StoreInitFailure::NoProductsAvailable, "sandbox: no product known");
            return;
        }
        // The products are in place before the listener is told, so it can look them up from
        // within OnInitialized.
        _products = std::move(known);
        _initialized = true;
        _listener->OnInitialized();
        // What an earlier run left unconfirmed is offered again, as a phone store does.
        for (const Pending& pending : std::vector<Pending>(_pending)) {
            // The loop runs over a copy because the listener may confirm the purchase from within
            // ProcessPurchase, which erases from _pending and would invalidate the iteration.
            Deliver(pending);
        }
    });
}

// The pointer refers into _products and is invalidated when a later Initialize replaces that list.
const StoreProduct* InAppStoreSandbox::FindProduct(const std::string& id) const {
    auto it =
        std::find_if(_products.begin(), _products.end(), [&](const StoreProduct& p) { return p.id == id; });
    return it == _products.end() ? nullptr : &*it;
}

StoreProduct* InAppStoreSandbox::MutableProduct(const std::string& id) {
    auto it =
        std::find_if(_products.begin(), _products.end(), [&](const StoreProduct& p) { return p.id == id; });
    return it == _products.end() ? nullptr : &*it;
}

void InAppStoreSandbox::InitiatePurchase(const std::string& productId) {
    ++PurchaseCalls;
    // A scripted failure is used up by one call: of two purchases started in a row, the first
    // fails and the second goes through, even though both run at the same update.
    const std::optional<StorePurchaseFailure> failure = NextPurchaseFailure;
    NextPurchaseFailure.reset();
    Later([this, productId, failure] {
        // Looked up when the action runs, so a purchase started right after Initialize, before any
        // update, still finds its product: the initialization was queued first.
        StoreProduct* product = MutableProduct(productId);
        if (_listener == nullptr) {
            return;
        }
        // A scripted failure takes precedence over ProductUnavailable when both apply. For an
        // unknown id the listener receives a placeholder that carries only the id.
        if (product == nullptr || failure) {
            StoreProduct unknown;
            unknown.id = productId;
            _listener->OnPurchaseFailed(product != nullptr ? *product : unknown,
                                        failure.value_or(StorePurchaseFailure::ProductUnavailable));
            return;
        }
        Pending pending;
        // Eight random bytes make 16 hex digits after the prefix.
        pending.transactionId = "sandbox." + codec::HexLower(crypto::RandomBytes(8));
        pending.productId = productId;
        pending.receipt = MakeReceipt(pending.transactionId, *product);
        _pending.push_back(pending);
        // Saved before delivery, so a run that ends before the purchase is confirmed leaves it for
        // the next one to offer again. Deliver gets the local object, which stays intact if the
        // listener confirms at once and erases the stored entry.
        SavePending();
        Deliver(pending);
    });
}

// Writes the transaction and receipt into the shared product entry, so the entry describes the
// latest delivery only. A purchase whose product is not in the current list is skipped but stays
// pending.
void InAppStoreSandbox::Deliver(const Pending& pending) {
    StoreProduct* product = MutableProduct(pending.productId);
    if (product == nullptr || _listener == nullptr) {
        return;
    }
    product->transactionId = pending.transactionId;
    product->receipt = pending.receipt;
    _listener->ProcessPurchase(*product);
}

void InAppStoreSandbox::ConfirmPendingPurchase(const std::string& productId) {
    const StoreProduct* product = FindProduct(productId);
    // Prefers the transaction delivered last, then falls back to the oldest one for the product.
    // With T1 and T2 both delivered and unconfirmed, the product holds T2: the first confirmation
    // removes T2, and the second finds no T2 and removes T1. With nothing pending for the product
    // the call does nothing.
    auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) {
        return p.productId == productId && (product == nullptr || p.transactionId == product->transactionId);
    });
    if (it == _pending.end()) {
        it = std::find_if(_pending.begin(), _pending.end(),
                          [&](const Pending& p) { return p.productId == productId; });
    }
    if (it == _pending.end()) {
        return;
    }
    _pending.erase(it);
    Confirmed.push_back(productId);
    SavePending();
}

// Reports success without delivering anything; unconfirmed purchases come back through Initialize
// instead.
void InAppStoreSandbox::RestoreTransactions(std::function<void(bool ok, const std::string& message)> done) {
    Later([done = std::move(done)] {
        if (done) {
            done(true, "sandbox: nothing to restore");
        }
    });
}

std::vector<std::pair<std::string, std::string>> InAppStoreSandbox::Unconfirmed() const {
    std::vector<std::pair<std::string, std::string>> result;
    for (const Pending& pending : _pending) {
        result.emplace_back(pending.transactionId, pending.productId);
    }
    return result;
}

void InAppStoreSandbox::LoadPending() {
    const std::string text = _store.GetString(PendingKey, "[]");
    // With exceptions turned off, malformed text yields a discarded value, which is not an array
    // and so takes the warning path. The fallback "[]" parses to an empty list and passes quietly.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        EngineLog::Warning("[StoreSandbox] unreadable pending purchases dropped");
        return;
    }
    for (const auto& entry : list) {
        // The object test must come first, since value throws on other types. A missing key yields
        // null, which is not a string, so an incomplete entry is skipped without affecting the
        // others.
        if (entry.is_object() && entry.value("transaction", nlohmann::json()).is_string() &&
            entry.value("product", nlohmann::json()).is_string() &&
            entry.value("receipt", nlohmann::json()).is_string()) {
            _pending.push_back({entry["transaction"].get<std::string>(), entry["product"].get<std::string>(),
                                entry["receipt"].get<std::string>()});
        }
    }
}

// Rewrites the whole list each time, so it has to be called after every change to _pending.
void InAppStoreSandbox::SavePending() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Pending& pending : _pending) {
        list.push_back({{"transaction", pending.transactionId},
                        {"product", pending.productId},
                        {"receipt", pending.receipt}});
    }
    _store.SetString(PendingKey, list.dump());
    _store.Save();
}

// Stricter than LoadPending: the first entry without a text id, price or currency throws, and no
// partial catalogue is returned.
std::vector<StoreProduct> InAppStoreSandbox::CatalogueFromJson(const std::string& text) {
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        throw std::runtime_error("store catalogue: not a JSON array");
    }
    std::vector<StoreProduct> products;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        for (const char* key : {"id", "price", "currency"}) {
            if (!entry.is_object() || !entry.value(key, nlohmann::json()).is_string()) {
                throw std::runtime_error("store catalogue: entry " + std::to_string(i) + " lacks text \"" +
                                         key + "\"");
            }
        }
        StoreProduct product;
        product.id = entry["id"].get<std::string>();
        product.metadata.localizedPrice = entry["price"].get<std::string>();
        product.metadata.isoCurrencyCode = entry["currency"].get<std::string>();
        // A price of "1.99" in "USD" is shown as "1.99 USD"; a missing title falls back to the id.
        product.metadata.localizedPriceString =
            product.metadata.localizedPrice + " " + product.metadata.isoCurrencyCode;
        product.metadata.localizedTitle = entry.value("title", product.id);
        product.metadata.localizedDescription = entry.value("description", "");
        products.push_back(std::move(product));
    }
    return products;
}

// Gives the receipt's fields only if its structure, digest and field types all hold, and nullopt
// otherwise.
std::optional<SandboxReceipt> InAppStoreSandbox::ReadReceipt(const std::string& receipt) {
    const nlohmann::json doc = nlohmann::json::parse(receipt, nullptr, false);
    if (!doc.is_object() || doc.value("Store", "") != "sandbox" || !doc.contains("Payload") ||
        !doc["Payload"].is_object() || !doc.value("Digest", nlohmann::json()).is_string()) {
        return std::nullopt;
    }
    const nlohmann::json& payload = doc["Payload"];
    // The digest covers the payload alone, so a price changed from "1.99" to "0.99" without a new
    // digest is refused.
    if (ReceiptDigest(payload) != doc["Digest"].get<std::string>()) {
        return std::nullopt;
    }
    for (const char* key : {"TransactionID", "ProductID", "Price", "Currency"}) {
        if (!payload.value(key, nlohmann::json()).is_string()) {
            return std::nullopt;
        }
    }
    return SandboxReceipt{payload["TransactionID"].get<std::string>(),
                          payload["ProductID"].get<std::string>(), payload["Price"].get<std::string>(),
                          payload["Currency"].get<std::string>()};
}

} // namespace mirelon::platform
