/*
 * Records share requests in memory, or throws the scripted failure instead.
 */
#include "platform/device/ShareSheet.h"

#include <utility>

namespace mirelon::platform {

void SandboxShareSheet::Share(std::vector<SharedFile> files, std::string text) {
    if (!_failure.empty()) {
        // The exchange clears the reason before the throw, so just one call fails.
        throw ShareError(std::exchange(_failure, {}));
    }
    _requests.push_back({std::move(files), std::move(text)});
}

} // namespace mirelon::platform
