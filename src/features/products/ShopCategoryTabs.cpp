/*
 * Decides which shop tabs show and which one is selected. The free functions hold the bit-mask and
 * paging rules, CategoryProvider applies them to one strip, and SubCategoryTabManager switches
 * between strips. Selecting a tab with notification runs the listener added in OnAwake, which asks
 * the shop window for that sub-category; silent changes are used wherever the window must not
 * react.
 */
#include "features/products/ShopCategoryTabs.h"

#include "features/products/ProductManager.h"
#include "features/products/ShopWindow.h"
#include "features/products/VOProduct.h"
#include "features/products/dna/DnaWindow.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IEventManager.h"
#include "ui/binding/RootRoutines.h"

#include <algorithm>

namespace mirelon::features {

// --- rules ----------------------------------------------------------------------------------------

std::int32_t TabStripCategory(std::int32_t shopCategories) {
    // Clears the four bits and keeps the rest: 33 (1 + 32) becomes 1, while 64 alone becomes 0.
    return shopCategories & ~(32 | 64 | 128 | 256);
}

bool ShopTabVisible(const std::vector<const VOProduct*>& catalogue, std::int32_t category,
                    std::int32_t subCategory) {
    // Both masks must overlap on the same product. A product with sub-categories 6 (2 + 4) shows
    // tab 4 but not tab 8, and a mask of 0 matches nothing.
    return std::any_of(catalogue.begin(), catalogue.end(), [&](const VOProduct* product) {
        return product != nullptr && product->Shop() &&
               (static_cast<std::int32_t>(product->ShopCategory()) & category) > 0 &&
               (static_cast<std::int32_t>(product->ShopSubCategory()) & subCategory) > 0;
    });
}

ShopTabStep ShopTabStepOf(std::int32_t filterSubCategories, std::int32_t subCategory,
                          std::int32_t forcedSubCategory) {
    ShopTabStep step;
    // Choosing the tab already filtered on rebuilds nothing, unless it is the forced one. Filter
    // 4, tab 4, forced -1: no rebuild, forced cleared. Filter 4, tab 4, forced 4: rebuild, forced
    // kept.
    step.Rebuild = subCategory != filterSubCategories || subCategory == forcedSubCategory;
    step.ClearForced = subCategory != forcedSubCategory;
    return step;
}

ShopPagers ShopPagersOf(bool contentWiderThanView, float horizontalPosition, int activeButtons) {
    if (contentWiderThanView) {
        return ShopPagers{horizontalPosition<0.95f, horizontalPosition> 0.05f};
    }
    // When the content fits, the scroll position is ignored and the count decides for both
    // buttons: 5 active buttons show neither, 6 show both.
    const bool many = activeButtons > 5;
    return ShopPagers{many, many};
}

// The result borrows the same product pointers as the input, so it must not outlive the catalogue
// that owns them. Null entries and products without shop data are skipped.
std::vector<const VOProduct*> DiscountedShopProducts(const std::vector<const VOProduct*>& shopProducts) {
    std::vector<const VOProduct*> discounted;
    for (const VOProduct* product : shopProducts) {
        if (product != nullptr && product->Shop() && product->Shop()->DiscountPrice()) {
            discounted.push_back(product);
        }
    }
    return discounted;
}

// --- a category's strip -----------------------------------------------------------------------------

std::vector<SubCategoryProvider*> CategoryProvider::Tabs() const {
    std::vector<SubCategoryProvider*> tabs;
    for (SubCategoryProvider* tab : Owner().GetComponentsInChildren<SubCategoryProvider>(true)) {
        // Callers dereference the toggle of each returned tab without a check, so this filter must
        // stay. Inactive tabs are searched too, since ApplyTabs has to find the tabs it hid
        // earlier to show them again.
        if (tab->Owner().GetComponent<platform::Toggle>() != nullptr) {
            tabs.push_back(tab);
        }
    }
    return tabs;
}

void CategoryProvider::OnAwake() {
    for (SubCategoryProvider* tab : Tabs()) {
        auto* toggle = tab->Owner().GetComponent<platform::Toggle>();
        const std::int32_t sub = tab->SubCategory;
        // The sub-category is copied when the listener is added, so a later change to the tab's
        // field does not reach it. IsShop and the window are read when the toggle fires.
        toggle->OnValueChanged().AddListener([this, sub](bool on) {
            // The tab being switched off is ignored, so a change from one tab to another asks the
            // window once.
            if (on && IsShop && _shopWindow != nullptr) {
                _shopWindow->ShopInSubCategory(static_cast<ShopSubCategories>(sub));
            }
        });
    }
    if (_bus != nullptr) {
        // Kept for the strip's whole life: the window reopens while the strip is inactive.
        _reopenToken =
            _bus->Subscribe<kernel::ReopenWindowMessage>([this](const kernel::ReopenWindowMessage&) {
                // Stopping the earlier wait lets a second reopen start a full second of its own.
                // The new one is started on the scene graph, as the strip may be inactive.
                _reopenBlock.Stop();
                _reopenBlock = ui::StartRootRoutine(Owner().Graph(), ReopenBlock());
            });
    }
}

// Does no work after the wait: its running state is the result, which Init reads through
// ReopenBlockRunning.
platform::Routine CategoryProvider::ReopenBlock() {
    co_await platform::WaitSeconds(1.0f);
}

void CategoryProvider::Init() {
    if (!IsShop || ReopenBlockRunning()) {
        return;
    }
    ApplyTabs();
}

void CategoryProvider::ApplyTabs() {
    // Without a product manager the catalogue stays empty, and every tab is hidden.
    const auto* manager = dynamic_cast<const ProductManager*>(
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr);
    std::vector<const VOProduct*> catalogue;
    if (manager != nullptr) {
        for (const auto& product : manager->Products()) {
            catalogue.push_back(product);
        }
    }
    const std::vector<SubCategoryProvider*> tabs = Tabs();
    for (SubCategoryProvider* tab : tabs) {
        auto* toggle = tab->Owner().GetComponent<platform::Toggle>();
        // Cleared silently, so the window is not called for each tab; the one SetIsOn below then
        // goes from off to on and reaches the listener.
        toggle->SetIsOnWithoutNotify(false);
        tab->Owner().SetActive(ShopTabVisible(catalogue, ShopCategory, tab->SubCategory));
    }
    const std::int32_t forced =
        _shopWindow != nullptr ? static_cast<std::int32_t>(_shopWindow->ForcedSubCategory) : -1;
    // -1 means no forced tab, and also stands in when there is no window. Just this case falls
    // back to the start tab.
    if (forced == -1) {
        if (StartCategoryToggle != nullptr) {
            StartCategoryToggle->SetIsOn(true);
        }
        return;
    }
    const auto found = std::find_if(tabs.begin(), tabs.end(), [forced](const SubCategoryProvider* tab) {
        return tab->SubCategory == forced;
    });
    if (found != tabs.end()) {
        (*found)->Owner().GetComponent<platform::Toggle>()->SetIsOn(true);
    }
}

// Clears all tabs silently before switching one on, so the listener hears of the new tab alone.
// The first tab with the sub-category wins; without a match all stay off. Unlike Init, this does
// not wait for the reopen block.
void CategoryProvider::SetSubCategoryTab(std::int32_t subCategory) {
    const std::vector<SubCategoryProvider*> tabs = Tabs();
    for (SubCategoryProvider* tab : tabs) {
        tab->Owner().GetComponent<platform::Toggle>()->SetIsOnWithoutNotify(false);
    }
    for (SubCategoryProvider* tab : tabs) {
        if (tab->SubCategory == subCategory) {
            tab->Owner().GetComponent<platform::Toggle>()->SetIsOn(true);
            return;
        }
    }
}

// --- the strips' manager ----------------------------------------------------------------------------

CategoryProvider* SubCategoryTabManager::ProviderOf(std::int32_t category) const {
    // Null entries are tolerated here and in the loops below.
    for (CategoryProvider* provider : _subCategoryProviders) {
        if (provider != nullptr && provider->ShopCategory == category) {
            return provider;
        }
    }
    return nullptr;
}

void SubCategoryTabManager::ChangeShopCategory(std::int32_t category) {
    if (_eventTab != nullptr) {
        const auto* events =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IEventManager>() : nullptr;
        // Stays false without an event manager, which hides the event tab.
        bool decoEvent = false;
        if (events != nullptr) {
            for (const server::ActiveEvent& event : events->ActiveEvents()) {
                if (event.Kind == server::EventKind::DecoEvent) {
                    decoEvent = true;
                    break;
                }
            }
        }
        _eventTab->SetActive(decoEvent);
    }
    // The other strips go inactive before the wanted one is activated, so two categories are not
    // shown together. A category without a strip leaves them all inactive.
    for (CategoryProvider* provider : _subCategoryProviders) {
        if (provider != nullptr && provider->ShopCategory != category) {
            provider->Owner().SetActive(false);
        }
    }
    if (CategoryProvider* provider = ProviderOf(category)) {
        provider->Owner().SetActive(true);
    }
}

void SubCategoryTabManager::ChangeShopCategory(std::int32_t category, std::int32_t subCategory) {
    // The strip is activated first and its tab set afterwards, so the requested sub-category
    // replaces a selection made during activation.
    ChangeShopCategory(category);
    if (CategoryProvider* provider = ProviderOf(category)) {
        provider->SetSubCategoryTab(subCategory);
    }
}

void SubCategoryTabManager::DisableTabs() {
    for (CategoryProvider* provider : _subCategoryProviders) {
        if (provider == nullptr) {
            continue;
        }
        provider->Owner().SetActive(false);
        if (provider->StartCategoryToggle != nullptr) {
            // Silent, so hiding the strips does not make the window list a sub-category.
            provider->StartCategoryToggle->SetIsOnWithoutNotify(false);
        }
    }
}

// The names are string literals, so renaming a class does not change the name it is registered
// under.
void RegisterShopCategoryTabs(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<CategoryProvider>(registry, "CategoryProvider");
    platform::RegisterComponent<SubCategoryTabManager>(registry, "SubCategoryTabManager");
}

} // namespace mirelon::features
