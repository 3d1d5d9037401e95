#pragma once

#include "kernel/services/WebError.h"

namespace mirelon::server {

// {message, code, data} of a failed server call; code 0 for failures that arose in the client.
using WebError = kernel::WebError;

} // namespace mirelon::server
