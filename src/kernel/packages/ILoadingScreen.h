/*
 * Abstract loading screen driven from outside by the loading service, which also reads the tip
 * back to see whether one is already set.
 */
#pragma once

#include <string>

namespace corvane::services::initializeable {

class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    virtual void SetMessage(const std::string& message) = 0;
    virtual void SetProgress(float progress) = 0;
    virtual std::string LoadingScreenTip() const = 0;
    virtual void SetLoadingScreenTip(const std::string& tip) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

} // namespace corvane::services::initializeable
