#pragma once

#include "server/account/Help.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
class Toggle;
class ToggleGroup;
} // namespace mirelon::platform

namespace mirelon::ui {

class ListConfig;
class SwipeListConfig;
template <class Type, class Comp> class ListProvider;
template <class Comp, class Type> class SwipeListContentProvider;

// One category tile. A click sends "ShowCategoryDetails" up the hierarchy, its toggle switching
// on sends "ShowHelpListForCategory", both with the tile's category as a number.
class HelpCategoryViewModel : public ViewModelBehavior {
public:
    server::HelpCategory Category() const { return _category; }
    // None shows the empty tile.
    void Category(server::HelpCategory category);

    platform::TextLabel* _categoryTitle = nullptr;
    platform::Image* _categoryIcon = nullptr;
    platform::SceneObject* _activeContainer = nullptr;
    platform::SceneObject* _inactiveContainer = nullptr;
    platform::Toggle* Toggle = nullptr;
    platform::Button* _button = nullptr;

    template <class V> void Visit(V& v) {
        v("_categoryTitle", _categoryTitle);
        v("_categoryIcon", _categoryIcon);
        v("_activeContainer", _activeContainer);
        v("_inactiveContainer", _inactiveContainer);
        v("Toggle", Toggle);
        v("_button", _button);
    }

protected:
    void OnAwake() override;

private:
    void Redraw();

    server::HelpCategory _category = server::HelpCategory::None;
};

// One tip row; a click opens the tip's popup.
class HelpSelectionViewModel : public ViewModelBehavior {
public:
    const std::optional<server::VOHelp>& Help() const { return _help; }
    // Without a tip the row hides itself.
    void Help(std::optional<server::VOHelp> help);
    void OnClick();

    platform::TextLabel* _helpTitle = nullptr;
    platform::Button* _button = nullptr;

    template <class V> void Visit(V& v) {
        v("_helpTitle", _helpTitle);
        v("_button", _button);
    }

protected:
    void OnAwake() override;

private:
    std::optional<server::VOHelp> _help;
};

// The question-and-answer window: first the categories that have tips as tiles, then, once one
// is chosen, the same tiles beside the chosen category's tips.
class HelpWindow : public BaseWindow {
public:
    HelpWindow();
    ~HelpWindow() override;

    void ShowCategoryDetails(server::HelpCategory category);
    void ShowHelpListForCategory(server::HelpCategory category);
    const std::vector<server::HelpCategory>& HelpCategories() const { return _helpCategories; }

    SwipeListConfig* _helpCategoriesConfig = nullptr;
    SwipeListConfig* _helpCategoryDetailsConfig = nullptr;
    ListConfig* _helpListConfig = nullptr;
    platform::SceneObject* _categoriesContainer = nullptr;
    platform::SceneObject* _categoryDetailsContainer = nullptr;
    platform::ToggleGroup* _toggleGroup = nullptr;
    platform::Image* _charImage = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_helpCategoriesConfig", _helpCategoriesConfig);
        v("_helpCategoryDetailsConfig", _helpCategoryDetailsConfig);
        v("_helpListConfig", _helpListConfig);
        v("_categoriesContainer", _categoriesContainer);
        v("_categoryDetailsContainer", _categoryDetailsContainer);
        v("_toggleGroup", _toggleGroup);
        v("_charImage", _charImage);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    using CategoryProvider = SwipeListContentProvider<HelpCategoryViewModel, server::HelpCategory>;
    std::unique_ptr<CategoryProvider> MakeCategoryProvider(SwipeListConfig& config);
    // The player service's tips; a reply that is not a list of tips counts as none (logged).
    std::vector<server::VOHelp> Tips() const;

    std::unique_ptr<CategoryProvider> _categoriesProvider;
    std::unique_ptr<CategoryProvider> _detailsProvider;
    std::unique_ptr<ListProvider<server::VOHelp, HelpSelectionViewModel>> _tipsProvider;
    std::vector<server::HelpCategory> _helpCategories;
    bool _categoriesComputed = false;
};

} // namespace mirelon::ui
