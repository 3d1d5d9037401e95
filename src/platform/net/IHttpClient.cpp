#include "platform/net/IHttpClient.h"

namespace mirelon::platform {

const char* HttpFailureName(HttpFailure failure) {
    switch (failure) {
    case HttpFailure::None:
        return "None";
    case HttpFailure::Refused:
        return "Refused";
    case HttpFailure::Connection:
        return "Connection";
    case HttpFailure::Timeout:
        return "Timeout";
    case HttpFailure::HttpStatus:
        return "HttpStatus";
    case HttpFailure::TooLarge:
        return "TooLarge";
    }
    return "None";
}

} // namespace mirelon::platform
