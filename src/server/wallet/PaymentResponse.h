/*
 * Holds the server's answer to a payment: a visitor reads or fills the three wire fields through
 * Visit, while the request it belongs to is attached separately through the setter.
 */
#pragma once

#include "platform/json/EnumNames.h"
#include "server/wallet/PaymentFailure.h"

#include <cstdint>
#include <string>

namespace mirelon::server {

class IPaymentRequest;

enum class PaymentResultIdent : std::int32_t { Success = 0, Fault = 1 };

// The server's payment answer, the "data" of a paid command's successful result.
class PaymentResponse {
public:
    template <class V> void Visit(V& v) {
        v("Result", _result);
        v("error_reason", _errorReason);
        v("Exception", _exception);
    }

    PaymentResultIdent Result() const { return _result; }
    PaymentFailure ErrorReason() const { return _errorReason; }
    const std::string& Exception() const { return _exception; }
    IPaymentRequest* Request() const { return _request; }
    void Request(IPaymentRequest* request) { _request = request; }

private:
    // Until a visitor changes them, the fields read as a success without an error.
    PaymentResultIdent _result = PaymentResultIdent::Success;
    PaymentFailure _errorReason = PaymentFailure::None;
    std::string _exception;
    // Not visited and not owned: the request has to outlive the use of this pointer, which stays
    // null until Request is set.
    IPaymentRequest* _request = nullptr;
};

} // namespace mirelon::server

template <> struct mirelon::platform::json::EnumNames<mirelon::server::PaymentResultIdent> {
    using R = mirelon::server::PaymentResultIdent;
    static constexpr EnumMember<R> Members[] = {{R::Success, "Success"}, {R::Fault, "Fault"}};
};
