/*
 * Declares a window that moves from a loading text to a package list, with the state this takes: a
 * handle to the running wait, the cached packages and the list's content provider. The interface
 * parts are plain pointers exposed by name through Visit.
 */
#pragma once

#include "platform/loop/Routine.h"
#include "store/manager/StoreViewData.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::platform {
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class FirstpaymentItemDisturber;
class StorePaymentItemViewModel;
class StorePaymentManager;

// The real-money store: waits for the payment module, then lists the store's packages in a
// paged list opened on the best-price package.
class PaymentWindow : public ui::BaseWindow {
public:
    static constexpr const char* WindowType = "PaymentWindow";
    // Counted in one-second pauses by WaitForPaymentInitialization.
    static constexpr int MaxWaitSeconds = 10;

    PaymentWindow();
    // Defined in the source file because the provider is only forward-declared here, and a
    // unique_ptr needs the complete type to delete it.
    ~PaymentWindow() override;

    void Open() override;
    void Refresh();
    void Close(CloseType closeType, bool deleteHistory) override;
    void OnCloseClicked() override;

    // Empty until Refresh has reached a store, and again after Close.
    const std::optional<std::vector<StorePaymentItemViewData>>& ViewData() const { return _viewData; }
    bool Waiting() const { return _waiting.Running(); }
    // The page the list shows.
    std::int32_t CurrentPage() const;

    // Not owned, and each of the three may be null: the window then skips the step that needs it.
    platform::TextLabel* _loadingText = nullptr;
    ui::SwipeListConfig* _storeItemListConfig = nullptr;
    FirstpaymentItemDisturber* _firstpaymentItemDisturber = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_loadingText", _loadingText);
        v("_storeItemListConfig", _storeItemListConfig);
        v("_firstpaymentItemDisturber", _firstpaymentItemDisturber);
    }

protected:
    void OnAwake() override;

private:
    using Provider = ui::SwipeListContentProvider<StorePaymentItemViewModel, StorePaymentItemViewData>;

    StorePaymentManager* Store() const;
    bool ModuleInitialized() const;
    void ShowLoading(const std::string& key);
    static platform::Routine WaitForPaymentInitialization(platform::SceneRef<PaymentWindow> window,
                                                          int maxWaitInSeconds);

    std::unique_ptr<Provider> _provider;
    // No value means "not fetched yet" and makes Refresh ask the store; an empty vector is a
    // fetched result and is kept.
    std::optional<std::vector<StorePaymentItemViewData>> _viewData;
    // Tells Open whether a wait is already under way.
    platform::RoutineHandle _waiting;
};

} // namespace mirelon::store
