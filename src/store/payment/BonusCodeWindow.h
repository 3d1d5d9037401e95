#pragma once

#include "platform/core/Subscription.h"
#include "ui/windows/BaseWindow.h"

namespace mirelon::platform {
class InputField;
}
namespace corvane::payment {
struct BonusCodeResponse;
}

namespace mirelon::store {

class MirelonPaymentService;

// Takes a bonus code and shows the payment server's answer in a popup.
class BonusCodeWindow : public ui::BaseWindow {
public:
    static constexpr const char* WindowType = "BonusCodeWindow";

    void OnClickRedeemCode();
    void OnCodeRedeemed(const corvane::payment::BonusCodeResponse& response);
    void OnCloseClicked() override;

    platform::InputField* _codeField = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_codeField", _codeField);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    MirelonPaymentService* _mirelonPaymentService = nullptr;
    // One registration per window object, for its lifetime.
    platform::Subscription _redeemed;
};

} // namespace mirelon::store
