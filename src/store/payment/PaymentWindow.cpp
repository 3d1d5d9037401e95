/*
 * Shows a loading text until the payment module is ready, then fills a swipe list with the store's
 * packages. Open refreshes at once or starts a routine that polls the module each second and ends
 * in Refresh or in a "no payment available" text. Refresh keeps the fetched packages in _viewData,
 * and Close drops them, so the next refresh after a close asks the store again. The store is
 * looked up anew at each use and may be absent, which counts as not initialised.
 */
#include "store/payment/PaymentWindow.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "store/manager/StorePaymentManager.h"
#include "store/views/FirstPaymentItemViews.h"
#include "store/views/StorePaymentItemViews.h"
#include "ui/binding/RootRoutines.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <algorithm>

namespace mirelon::store {

PaymentWindow::PaymentWindow() = default;
PaymentWindow::~PaymentWindow() = default;

void PaymentWindow::OnAwake() {
    BaseWindow::OnAwake();
    if (_firstpaymentItemDisturber != nullptr) {
        _firstpaymentItemDisturber->Setup();
    }
}

StorePaymentManager* PaymentWindow::Store() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
}

bool PaymentWindow::ModuleInitialized() const {
    const StorePaymentManager* store = Store();
    return store != nullptr && store->PaymentModuleInitialized();
}

void PaymentWindow::ShowLoading(const std::string& key) {
    if (_loadingText != nullptr) {
        _loadingText->SetText(content::Loca::Get(key));
        _loadingText->Owner().SetActive(true);
    }
}

void PaymentWindow::Open() {
    BaseWindow::Open();
    ShowLoading("bankwindow_loading");
    // A wait from an earlier Open can still be running here; its next pass then finds the module
    // ready and refreshes once more, which reuses the cached rows.
    if (ModuleInitialized()) {
        Refresh();
        return;
    }
    // Reopening during a wait joins the running one, so its time limit counts from the first Open.
    if (!_waiting.Running()) {
        // On the application root, so that the wait goes on while the window is hidden.
        _waiting = ui::StartRootRoutine(Owner().Graph(),
                                        WaitForPaymentInitialization(platform::RefTo(*this), MaxWaitSeconds));
    }
}

// Static, and given a scene reference instead of this, because the window can be destroyed while
// the routine is suspended. The reference is resolved again after each pause, and the routine ends
// quietly once it yields null.
platform::Routine PaymentWindow::WaitForPaymentInitialization(platform::SceneRef<PaymentWindow> window,
                                                              int maxWaitInSeconds) {
    for (int waited = 0;; ++waited) {
        PaymentWindow* self = window.Get();
        if (self == nullptr) {
            co_return;
        }
        // Readiness is tested before the limit, so a module that becomes ready during the last
        // second still counts. With a limit of 10 there are up to eleven checks, at 0 to 10, and
        // ten pauses.
        const bool ready = self->ModuleInitialized();
        if (ready || waited >= maxWaitInSeconds) {
            self->_waiting = {};
            if (ready) {
                self->Refresh();
            } else {
                platform::EngineLog::Info("[Payment] no payment available after " + std::to_string(waited) +
                                          " s");
                self->ShowLoading("bankwindow_nopaymentavailable");
            }
            co_return;
        }
        co_await platform::WaitRealSeconds(1.0f);
    }
}

void PaymentWindow::Refresh() {
    if (_loadingText != nullptr) {
        _loadingText->Owner().SetActive(false);
    }
    StorePaymentManager* store = Store();
    if (!_viewData && store != nullptr) {
        _viewData = store->GetStorePaymentViewData();
    }
    if (_storeItemListConfig == nullptr) {
        return;
    }
    // The provider and its delegates are built once and reused by later refreshes. Capturing this
    // is fine for the update delegate because the window owns the provider.
    if (!_provider) {
        _provider = std::make_unique<Provider>(*_storeItemListConfig);
        _provider->UpdateDelegate = [this](StorePaymentItemViewModel& cell,
                                           const StorePaymentItemViewData& data, std::int32_t, std::int32_t) {
            const StorePaymentManager* store = Store();
            cell.SetData(data, store != nullptr ? store->GamePaymentEvent() : std::nullopt);
        };
        _provider->ResetDelegate = [](StorePaymentItemViewModel& cell, std::int32_t) {
            cell.SetData(std::nullopt);
        };
    }
    // Without a store or view data the list is still updated, with zero rows, which clears what it
    // showed before.
    const std::vector<StorePaymentItemViewData> rows =
        _viewData.value_or(std::vector<StorePaymentItemViewData>{});
    _provider->UpdateData(rows);
    _storeItemListConfig->UpdateDataProvider(*_provider);
    platform::EngineLog::Info("[Payment] payment window lists " + std::to_string(rows.size()) + " packages");
    // The first best-price row wins if several are marked; with none, no jump is made.
    const auto best = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.IsBestPrice; });
    if (best != rows.end()) {
        // The predicate holds its own copy of the identifier, since rows ends with this call.
        const std::string id = best->Identifier;
        _provider->JumpToItem([id](const StorePaymentItemViewData& row) { return row.Identifier == id; });
    }
}

std::int32_t PaymentWindow::CurrentPage() const {
    return _provider ? _provider->CurrentPageIndex() : 0;
}

void PaymentWindow::Close(CloseType closeType, bool deleteHistory) {
    BaseWindow::Close(closeType, deleteHistory);
    _viewData.reset();
}

void PaymentWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::store
