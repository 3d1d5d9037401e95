#pragma once

#include "platform/net/IHttpClient.h"

#include <functional>
#include <string>

namespace mirelon::content {

// A plain GET of a whole resource. The completion runs later on the main thread, exactly once,
// with the reply (status and body filled in also for an error status) or the failure.
class IDownloader {
public:
    virtual ~IDownloader() = default;
    virtual void Get(std::string url, std::function<void(const platform::HttpResponse&)> completion) = 0;
};

} // namespace mirelon::content
