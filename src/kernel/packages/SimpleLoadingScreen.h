#pragma once

#include "kernel/packages/ILoadingScreen.h"
#include "platform/scene/Component.h"

#include <string>

namespace corvane::services::initializeable {

// The packages' plain loading screen: showing and hiding switch its scene object on and off. The
// message and the bar's fill amount are kept as values for whatever draws them.
class SimpleLoadingScreen final : public mirelon::platform::Component, public ILoadingScreen {
public:
    void SetMessage(const std::string& message) override { _txtMessage = message; }
    void SetProgress(float progress) override { _imgProgressFill = progress; }
    std::string LoadingScreenTip() const override { return _loadingScreenTip; }
    void SetLoadingScreenTip(const std::string& tip) override { _loadingScreenTip = tip; }
    void Show() override;
    void Hide() override;

    const std::string& TxtMessage() const { return _txtMessage; }

private:
    std::string _txtMessage;
    float _imgProgressFill = 0.0f;
    std::string _loadingScreenTip;
};

} // namespace corvane::services::initializeable
