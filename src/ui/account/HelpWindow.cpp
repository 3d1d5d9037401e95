/*
 * Runs the help window as a chain of messages between tiles and window. Init reads the tips,
 * derives the offered categories and fills the first list. A tile click reaches
 * ShowCategoryDetails, which swaps the containers, fills the second list and switches the matching
 * tile's toggle on; that toggle's change event in turn reaches ShowHelpListForCategory, which
 * fills the tip rows. A row click opens the tip's popup. The category list is computed once and
 * shared by both tile lists, while the tips are read again for each tip list.
 */
#include "ui/account/HelpWindow.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/json/JsonError.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "ui/account/AccountSeams.h"
#include "ui/account/AccountTexts.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Icons.h"

#include <nlohmann/json.hpp>

namespace mirelon::ui {

namespace {

const kernel::ILoca* LocaOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<kernel::ILoca>() : nullptr;
}

// The message carries the category as a floating-point number, which is cut to an integer and
// checked before it becomes an enum value. None is the exclusive upper bound: -1, None's own
// number and anything above it all give None.
server::HelpCategory CategoryOf(const platform::MethodArgument& argument) {
    const auto value = static_cast<int>(argument.number);
    return value >= 0 && value < static_cast<int>(server::HelpCategory::None)
               ? static_cast<server::HelpCategory>(value)
               : server::HelpCategory::None;
}

} // namespace

void HelpCategoryViewModel::OnAwake() {
    if (_button != nullptr) {
        // The category is read when the click happens, not when the listener is added. A tile that
        // is later given another category therefore sends the new one without being wired again.
        _button->OnClick().AddListener([this] {
            Owner().SendMessageUpwards("ShowCategoryDetails",
                                       platform::MethodArgument::Number(static_cast<double>(_category)));
        });
    }
    if (Toggle != nullptr) {
        Toggle->OnValueChanged().AddListener([this](bool on) {
            // Switching off is ignored, so when the selection moves from one tile to another only
            // the newly chosen tile asks for a tip list.
            if (on) {
                Owner().SendMessageUpwards("ShowHelpListForCategory",
                                           platform::MethodArgument::Number(static_cast<double>(_category)));
            }
        });
    }
}

void HelpCategoryViewModel::Category(server::HelpCategory category) {
    _category = category;
    Redraw();
}

void HelpCategoryViewModel::Redraw() {
    const bool empty = _category == server::HelpCategory::None;
    if (_activeContainer != nullptr) {
        _activeContainer->SetActive(!empty);
    }
    if (_inactiveContainer != nullptr) {
        _inactiveContainer->SetActive(empty);
    }
    // An empty tile has no title key or icon to look up. The label and the image keep their former
    // values until a real category arrives.
    if (empty) {
        return;
    }
    if (_categoryTitle != nullptr) {
        const std::string key = server::HelpCategoryTitleKey(_category);
        const kernel::ILoca* loca = LocaOf(_serviceLocator);
        _categoryTitle->SetText(loca != nullptr ? loca->Get(key) : key);
    }
    if (_categoryIcon != nullptr) {
        _categoryIcon->SetSprite(std::string(Icons::GetIconForTipCategory(_category)));
    }
}

void HelpSelectionViewModel::OnAwake() {
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { OnClick(); });
    }
}

void HelpSelectionViewModel::Help(std::optional<server::VOHelp> help) {
    _help = std::move(help);
    // Done on each assignment, so a row hidden for lack of a tip comes back when it is given one.
    Owner().SetActive(_help.has_value());
    if (_help && _helpTitle != nullptr) {
        // The tip id comes from the server: a missing text shows it escaped.
        _helpTitle->SetText(EscapingLoca(LocaOf(_serviceLocator)).Get(_help->Id + "_name"));
    }
}

void HelpSelectionViewModel::OnClick() {
    if (!_help) {
        return;
    }
    // The popup is looked up at each click, so it may be registered after the row was created. If
    // it is missing, the click only logs a warning.
    auto* popup = _serviceLocator != nullptr ? _serviceLocator->GetService<IHelpNotification>() : nullptr;
    if (popup == nullptr) {
        platform::EngineLog::Warning("HelpSelectionViewModel: no tip popup for " + _help->Id);
        return;
    }
    popup->Initialize(_help->Id, false, false);
}

HelpWindow::HelpWindow() = default;
// Defined here because the header only forward-declares the provider templates; destroying the
// unique_ptr members needs their full definitions, which this file includes.
HelpWindow::~HelpWindow() = default;

void HelpWindow::OnAwake() {
    BaseWindow::OnAwake();
    // The names must match the strings that HelpCategoryViewModel sends upwards. The compiler
    // cannot check this, so a rename has to change both places.
    RegisterMethod("ShowCategoryDetails", [this](const platform::MethodArgument& argument) {
        ShowCategoryDetails(CategoryOf(argument));
    });
    RegisterMethod("ShowHelpListForCategory", [this](const platform::MethodArgument& argument) {
        ShowHelpListForCategory(CategoryOf(argument));
    });
}

std::unique_ptr<HelpWindow::CategoryProvider> HelpWindow::MakeCategoryProvider(SwipeListConfig& config) {
    auto provider = std::make_unique<CategoryProvider>(config);
    // Both lists use this delegate, so tiles of either list join the same toggle group. It
    // captures the window itself; the window owns the providers, so they do not outlive it as long
    // as they stay in its members.
    provider->UpdateDelegate = [this](HelpCategoryViewModel& tile, const server::HelpCategory& category,
                                      std::int32_t, std::int32_t) {
        tile.Category(category);
        if (tile.Toggle != nullptr) {
            tile.Toggle->SetGroup(_toggleGroup);
        }
    };
    provider->ResetDelegate = [](HelpCategoryViewModel& tile, std::int32_t) {
        tile.Category(server::HelpCategory::None);
    };
    return provider;
}

std::vector<server::VOHelp> HelpWindow::Tips() const {
    const auto* users =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    if (users == nullptr) {
        return {};
    }
    // Only JSON errors are turned into an empty list; other exceptions pass through to the caller.
    try {
        return server::ReadHelpTemplates(users->HelpTemplates());
    } catch (const platform::json::JsonError& error) {
        platform::EngineLog::Error(std::string("HelpWindow: the help tips cannot be read: ") + error.what());
        return {};
    }
}

void HelpWindow::Init() {
    BaseWindow::Init();
    if (_helpCategoriesConfig == nullptr) {
        platform::EngineLog::Error("HelpWindow: no categories list");
        return;
    }
    if (!_categoriesProvider) {
        _categoriesProvider = MakeCategoryProvider(*_helpCategoriesConfig);
    }
    if (_charImage != nullptr) {
        _charImage->SetSprite("char_advisor_big");
    }
    if (_categoriesContainer != nullptr) {
        _categoriesContainer->SetActive(true);
    }
    if (_categoryDetailsContainer != nullptr) {
        _categoryDetailsContainer->SetActive(false);
    }
    // The flag marks the work as done, not a filled vector, so an empty result is kept too and
    // later calls of Init do not read the tips again for it.
    if (!_categoriesComputed) {
        _categoriesComputed = true;
        _helpCategories = server::OfferedHelpCategories(Tips());
    }
    _categoriesProvider->UpdateData(_helpCategories);
    _helpCategoriesConfig->UpdateDataProvider(*_categoriesProvider);
}

void HelpWindow::ShowCategoryDetails(server::HelpCategory category) {
    if (_categoriesContainer != nullptr) {
        _categoriesContainer->SetActive(false);
    }
    if (_categoryDetailsContainer != nullptr) {
        _categoryDetailsContainer->SetActive(true);
    }
    if (_helpCategoryDetailsConfig == nullptr) {
        platform::EngineLog::Error("HelpWindow: no category details list");
        return;
    }
    if (!_detailsProvider) {
        _detailsProvider = MakeCategoryProvider(*_helpCategoryDetailsConfig);
    }
    _detailsProvider->UpdateData(_helpCategories);
    _helpCategoryDetailsConfig->UpdateDataProvider(*_detailsProvider);
    // The tiles are searched after the provider has been handed to the list, since they get their
    // categories from its UpdateDelegate. If no tile carries the category, the list stays as
    // filled and nothing is selected here.
    for (HelpCategoryViewModel* tile :
         _helpCategoryDetailsConfig->Owner().GetComponentsInChildren<HelpCategoryViewModel>(false)) {
        if (tile->Category() == category) {
            _detailsProvider->JumpToItem([category](const server::HelpCategory& c) { return c == category; });
            if (tile->Toggle != nullptr) {
                // This is what leads to the tips: the toggle's listener sends
                // ShowHelpListForCategory with the tile's category.
                tile->Toggle->SetIsOn(true);
            }
            return;
        }
    }
}

void HelpWindow::ShowHelpListForCategory(server::HelpCategory category) {
    if (_helpListConfig == nullptr) {
        platform::EngineLog::Error("HelpWindow: no tip list");
        return;
    }
    // Created on first use and then kept; later categories only replace its data.
    if (!_tipsProvider) {
        _tipsProvider =
            std::make_unique<ListProvider<server::VOHelp, HelpSelectionViewModel>>(*_helpListConfig);
        _tipsProvider->UpdateDelegate = [](HelpSelectionViewModel& row, const server::VOHelp& tip) {
            row.Help(tip);
        };
    }
    _tipsProvider->UpdateData(server::TipsOfCategory(Tips(), category));
}

} // namespace mirelon::ui
