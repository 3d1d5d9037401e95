#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::features {

class ShopWindow;
class SubCategoryProvider;
class VOProduct;

// --- the rules of the tab strips ------------------------------------------------------------------

// The main categories that name a tab strip: the lair, enclosure object, enclosure decoration and
// enclosure-only bits ride along with other categories and have no strip of their own.
std::int32_t TabStripCategory(std::int32_t shopCategories);

// A tab shows while some catalogue product with shop data shares a bit with both the strip's main
// category and the tab's sub-category, whether or not the shop sells it.
bool ShopTabVisible(const std::vector<const VOProduct*>& catalogue, std::int32_t category,
                    std::int32_t subCategory);

// What switching a tab on does to the list and to the forced tab.
struct ShopTabStep {
    bool Rebuild = false;     // the list is rebuilt for the tab
    bool ClearForced = false; // the forced tab is used up
};
ShopTabStep ShopTabStepOf(std::int32_t filterSubCategories, std::int32_t subCategory,
                          std::int32_t forcedSubCategory);

// The pager buttons of the main-button strip.
struct ShopPagers {
    bool Left = false;
    bool Right = false;
};
ShopPagers ShopPagersOf(bool contentWiderThanView, float horizontalPosition, int activeButtons);

// The shop products with a discount price, in their order.
std::vector<const VOProduct*> DiscountedShopProducts(const std::vector<const VOProduct*>& shopProducts);

// --- the views --------------------------------------------------------------------------------------

// The tab strip of one main category: its tab toggles (each named by a SubCategoryProvider) show
// while some product fills them. When it becomes active it selects the window's forced tab, else
// its start tab; for a second after a reopen it leaves the toggles as the reopening set them.
class CategoryProvider : public ui::ViewModelBehavior {
public:
    std::int32_t ShopCategory = 0;
    ShopWindow* _shopWindow = nullptr;
    platform::Toggle* StartCategoryToggle = nullptr;
    bool IsShop = true;

    // Every tab below the strip, inactive ones included, in layout order.
    std::vector<SubCategoryProvider*> Tabs() const;
    void SetSubCategoryTab(std::int32_t subCategory);
    bool ReopenBlockRunning() const { return _reopenBlock.Running(); }

    template <class V> void Visit(V& v) {
        v("ShopCategory", ShopCategory);
        v("_shopWindow", _shopWindow);
        v("StartCategoryToggle", StartCategoryToggle);
        v("IsShop", IsShop);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    platform::Routine ReopenBlock();
    void ApplyTabs();

    platform::RoutineHandle _reopenBlock;
    kernel::MessageSubscriptionToken _reopenToken;
};

// Shows the tab strip of one main category at a time, and the event tab while a decoration event
// runs.
class SubCategoryTabManager : public ui::ViewModelBehavior {
public:
    std::vector<CategoryProvider*> _subCategoryProviders;
    platform::SceneObject* _eventTab = nullptr;

    const std::vector<CategoryProvider*>& GetSubCategoryProviders() const { return _subCategoryProviders; }
    // The first strip of the category, none when the layout has none.
    CategoryProvider* ProviderOf(std::int32_t category) const;
    void ChangeShopCategory(std::int32_t category);
    void ChangeShopCategory(std::int32_t category, std::int32_t subCategory);
    // Every strip inactive, its start tab off.
    void DisableTabs();

    template <class V> void Visit(V& v) {
        v("_subCategoryProviders", _subCategoryProviders);
        v("_eventTab", _eventTab);
    }
};

void RegisterShopCategoryTabs(platform::ComponentRegistry& registry);

} // namespace mirelon::features
