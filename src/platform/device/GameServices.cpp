#include "platform/device/GameServices.h"

namespace mirelon::platform {

void SandboxGameServices::Authenticate(std::function<void(bool)> done) {
    _authenticated = _signInAnswer;
    if (done) {
        done(_authenticated);
    }
}

void SandboxGameServices::ReportProgress(const std::string& achievementId, double percent) {
    // A real platform drops reports of a user who is not signed in.
    if (_authenticated) {
        _reports.push_back({achievementId, percent});
    }
}

} // namespace mirelon::platform
