#include "platform/net/IHttpClient.h"

namespace mirelon::platform {} // namespace mirelon::platform
