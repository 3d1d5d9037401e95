/*
 * Turns the body of an event-query reply into one of the event records. ReadPaymentEvent parses
 * the text and hands the object to Build, which picks the record type from the event name and
 * fills it layer by layer, base members first. Keys match without regard to case, while the event
 * name itself must match exactly. Exceptions from parsing or reading end in ReadPaymentEvent,
 * which answers them with the inactive record.
 */
#include "store/payment/PaymentEventPackage.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace corvane::payment {

namespace {

// The length test comes first because std::equal takes no end for b and would read past a shorter
// one.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The member of that name, names compared without regard to case; the first wins.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view name) {
    // nlohmann::json keeps its keys sorted, so with both "Event" and "event" present the
    // capitalised one is met first, whatever their order in the text.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (SameName(it.key(), name)) {
            return &it.value();
        }
    }
    return nullptr;
}

template <class T> void Read(const nlohmann::json& object, std::string_view name, T& target) {
    // An absent member and a null one both leave the target at its default: {"Coins":null} keeps
    // Coins at 0.
    if (const nlohmann::json* value = Member(object, name); value != nullptr && !value->is_null()) {
        target = value->get<T>(); // a wrong type throws, and the reply is read as unreadable
    }
}

// Type is not read here; Build sets it from the name it matched.
void ReadBase(const nlohmann::json& object, AbstractPaymentEventPackage& record) {
    Read(object, "Event", record.Event);
    Read(object, "Coins", record.Coins);
}

void ReadEventPackage(const nlohmann::json& object, BaseEventPaymentPackage& record) {
    ReadBase(object, record);
    Read(object, "Identifier", record.Identifier);
    Read(object, "Bonus", record.Bonus);
    Read(object, "IsBestPrice", record.IsBestPrice);
    Read(object, "IsProductPackage", record.IsProductPackage);
}

std::shared_ptr<AbstractPaymentEventPackage> Build(const nlohmann::json& object) {
    const nlohmann::json* name = Member(object, "event");
    // A non-string name becomes empty and matches no kind. For "event": 5 the final ReadBase then
    // throws on the number, so the reply ends as inactive with a warning.
    const std::string event = name != nullptr && name->is_string() ? name->get<std::string>() : std::string();
    if (event == "coinsOnTop") {
        auto record = std::make_shared<CoinsOnTopEventPackage>();
        ReadBase(object, *record);
        Read(object, "MinimumCoins", record->MinimumCoins);
        record->Type = PaymentEventType::coinsOnTop;
        return record;
    }
    if (event == "flatrate") {
        auto record = std::make_shared<FlatratePaymentPackage>();
        ReadEventPackage(object, *record);
        Read(object, "DailyCoins", record->DailyCoins);
        record->Type = PaymentEventType::flatrate;
        return record;
    }
    // Both names share one record layout, and only Type tells them apart afterwards.
    if (event == "firstPay" || event == "loyalty") {
        auto record = std::make_shared<FirstPayLoyaltyPaymentPackage>();
        ReadEventPackage(object, *record);
        Read(object, "RewardCards", record->RewardCards);
        record->Type = event == "firstPay" ? PaymentEventType::firstPay : PaymentEventType::loyalty;
        return record;
    }
    // An unknown event keeps its name and coins but is typed inactive.
    auto record = std::make_shared<AbstractPaymentEventPackage>();
    ReadBase(object, *record);
    record->Type = PaymentEventType::inactive;
    return record;
}

} // namespace

const char* PaymentEventTypeName(PaymentEventType type) {
    switch (type) {
    case PaymentEventType::inactive:
        return "inactive";
    case PaymentEventType::flatrate:
        return "flatrate";
    case PaymentEventType::coinsOnTop:
        return "coinsOnTop";
    case PaymentEventType::firstPay:
        return "firstPay";
    case PaymentEventType::loyalty:
        return "loyalty";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "inactive";
}

std::shared_ptr<const AbstractPaymentEventPackage> ReadPaymentEvent(std::string_view body,
                                                                    std::string* warning) {
    // "0" is valid JSON but no object, so without this shortcut it would produce a warning.
    if (body == "0") {
        return std::make_shared<AbstractPaymentEventPackage>();
    }
    try {
        const nlohmann::json object = nlohmann::json::parse(body);
        if (!object.is_object()) {
            throw std::runtime_error("the event reply is no JSON object");
        }
        return Build(object);
    } catch (const std::exception& e) {
        // Written on failure only, so a caller can pass an empty string and test it afterwards.
        if (warning != nullptr) {
            *warning = e.what();
        }
        return std::make_shared<AbstractPaymentEventPackage>();
    }
}

} // namespace corvane::payment
