#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {

// The phone platform's game services: signing in the local user, achievement progress in percent,
// the platform's own achievement screen and where its popups appear.
class IGameServices {
public:
    virtual ~IGameServices() = default;
    // Makes the client the active social platform; debugLog turns on the client's own logging.
    virtual void Activate(bool debugLog) = 0;
    // Signs in the local user; done receives whether it succeeded.
    virtual void Authenticate(std::function<void(bool)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    // The platform's answer is not reported.
    virtual void ReportProgress(const std::string& achievementId, double percent) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void PlacePopupsAtTop() = 0;
};

// Game services without a phone: sign-in answers as told and every report is kept.
class SandboxGameServices final : public IGameServices {
public:
    struct Report {
        std::string achievementId;
        double percent = 0;
    };

    void Activate(bool debugLog) override {
        _activated = true;
        _debugLog = debugLog;
    }
    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return _authenticated; }
    void ReportProgress(const std::string& achievementId, double percent) override;
    void ShowAchievementsUI() override {}
    void PlacePopupsAtTop() override {}

    // What the next sign-ins answer (true unless told otherwise).
    void SignInAnswer(bool success) { _signInAnswer = success; }
    const std::vector<Report>& Reports() const { return _reports; }
    bool Activated() const { return _activated; }

private:
    bool _signInAnswer = true;
    bool _authenticated = false;
    bool _activated = false;
    bool _debugLog = false;
    std::vector<Report> _reports;
};

} // namespace mirelon::platform
