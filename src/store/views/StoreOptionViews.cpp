/*
 * Turns a store row into options, each a list of reward actions, and shows them.
 * StoreOptionActions builds the options; the package info popup pages through them in a swipe
 * list, and each page is a StorePaymentOptionViewModel that splits its option into the premium
 * currency and the remaining rewards. Cells are reused: a page is filled by passing an option and
 * hidden by passing none. A separate small view shows a single bonus item.
 */
#include "store/views/StoreOptionViews.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "server/seams/IAction.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/popups/RewardCellLook.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <utility>

namespace mirelon::store {

namespace {

// Switches the label's whole scene object, and skips a label that is not bound.
void Show(platform::TextLabel* label, bool shown) {
    if (label != nullptr) {
        label->Owner().SetActive(shown);
    }
}

} // namespace

// A row without BonusItems gives one option with the premium currency alone. Otherwise there is
// one option per bonus list: the lists {A x2} and {B x0} give {coins, A} and {coins}. A BonusItems
// that is present but empty gives no options, as does a missing factory.
std::vector<StoreOption> StoreOptionActions(server::IActionFactory* actions,
                                            const StorePaymentItemViewData& data) {
    std::vector<StoreOption> options;
    if (actions == nullptr) {
        return options;
    }
    // One action is made and shared by all options, since each holds a shared pointer to it.
    const auto coins = actions->CreateGrantBalance(server::Currency::Premium, data.Premium);
    if (!data.BonusItems) {
        options.push_back({coins});
        return options;
    }
    for (const std::vector<StoreBonusItem>& bonus : *data.BonusItems) {
        StoreOption option{coins};
        for (const StoreBonusItem& item : bonus) {
            // Amounts of zero or less are left out. The check also protects the cast below, where
            // -1 would turn into 4294967295.
            if (item.Amount > 0) {
                option.push_back(
                    actions->CreateAddProduct(item.ProductId, static_cast<std::uint32_t>(item.Amount)));
            }
        }
        options.push_back(std::move(option));
    }
    return options;
}

StorePaymentOptionViewModel::StorePaymentOptionViewModel() = default;
StorePaymentOptionViewModel::~StorePaymentOptionViewModel() = default;

// Takes the option over and redraws at once. Passing nullopt is how a list's reset hides the cell.
void StorePaymentOptionViewModel::Rewards(std::optional<StoreOption> option) {
    _rewards = std::move(option);
    Refresh();
}

// Redraws from _rewards and the public flags. The flags are read here only, so they must be set
// before Rewards() is called, or Refresh() must be called after changing them.
void StorePaymentOptionViewModel::Refresh() {
    if (!_rewards || _rewards->empty()) {
        Owner().SetActive(false);
        Show(_descriptionText, false);
        if (_rewardList != nullptr) {
            _rewardList->Owner().SetActive(false);
        }
        return;
    }
    Owner().SetActive(true);
    if (_imageBG != nullptr) {
        _imageBG->SetSprite(UseLightBackground ? _spriteBGLight : _spriteBGDark);
    }
    _coins.reset();
    _pis.clear();
    // Sorts the actions by type, not by position. The first balance grant goes to the coins cell
    // and everything that is not a balance grant goes to the list; a further balance grant lands
    // in neither. Null actions are passed over.
    for (const auto& action : *_rewards) {
        if (action == nullptr) {
            continue;
        }
        if (_coins == nullptr && action->Type() == server::ActionType::GrantBalance) {
            _coins = action;
        } else if (action->Type() != server::ActionType::GrantBalance) {
            _pis.push_back(action);
        }
    }
    if (_coinsVM != nullptr && _coins != nullptr) {
        _coinsVM->ForceText = true;
        _coinsVM->Action(_coins);
    }
    if (_rewardList != nullptr) {
        // A new provider per fill: the list's cells follow this option only.
        _rewardListProvider = std::make_unique<
            ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>>(
            *_rewardList);
        _rewardListProvider->UpdateDelegate = [](ui::ActionViewModel& cell,
                                                 const std::shared_ptr<server::IVisualizableAction>& action) {
            cell.ForceText = true;
            cell.Action(action);
        };
    }
    // Plus sign, list and alignment all follow this one value. With coins alone the list and the
    // plus disappear and the groups are centred; with extras they align left.
    const bool extras = !_pis.empty();
    Show(_plusText, extras);
    if (_rewardList != nullptr) {
        _rewardList->Owner().SetActive(extras);
        if (extras && _rewardListProvider) {
            _rewardListProvider->UpdateData(_pis);
        }
    }
    using platform::TextAnchor;
    if (_verticalGroupRewards != nullptr) {
        _verticalGroupRewards->SetChildAlignment(extras ? TextAnchor::UpperLeft : TextAnchor::UpperCenter);
    }
    if (_horizontalGroupRewards != nullptr) {
        _horizontalGroupRewards->SetChildAlignment(extras ? TextAnchor::MiddleLeft
                                                          : TextAnchor::MiddleCenter);
    }
    if (_separatorText != nullptr) {
        bool shown = ForceSeparatorText;
        if (!shown) {
            // Unless forced, the separator shows when the cell's parent has a later sibling. With
            // three siblings, the parent at index 0 gives 1 < 3 and shows it, while the one at
            // index 2 gives 3 < 3 and does not. A cell without a grandparent shows none.
            const platform::SceneObject* parent = Owner().Parent();
            const platform::SceneObject* grandParent = parent != nullptr ? parent->Parent() : nullptr;
            shown = grandParent != nullptr && parent->SiblingIndex() + 1 < grandParent->ChildCount();
        }
        _separatorText->Owner().SetActive(shown);
    }
    if (_descriptionText != nullptr) {
        if (ShowDescriptionText) {
            std::string text;
            // One line per action, in the option's own order and including balance grants the list
            // leaves out. A null action leaves an empty line.
            for (std::size_t i = 0; i < _rewards->size(); ++i) {
                const auto& action = (*_rewards)[i];
                text += (i == 0 ? "" : "\n") +
                        (action != nullptr ? ui::LookOf(*action).AmountWithName : std::string());
            }
            _descriptionText->SetText(text);
        }
        _descriptionText->Owner().SetActive(ShowDescriptionText);
    }
}

StorePaymentPackageInfoNotification::StorePaymentPackageInfoNotification() = default;
StorePaymentPackageInfoNotification::~StorePaymentPackageInfoNotification() = default;

void StorePaymentPackageInfoNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<StorePaymentPackageInfoNotificationData>(_data);
    auto* actions =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr;
    // Data of another type, or none, gives an empty option list, so the popup opens with no pages
    // instead of failing.
    _options = data != nullptr ? StoreOptionActions(actions, data->Row) : std::vector<StoreOption>{};
    _coins = _options.empty() || _options.front().empty() ? nullptr : _options.front().front();
    if (_optionSwipeList == nullptr) {
        return;
    }
    if (!_optionSwipeListProvider) {
        _optionSwipeListProvider =
            std::make_unique<ui::SwipeListContentProvider<StorePaymentOptionViewModel, StoreOption>>(
                *_optionSwipeList);
        // The delegate reads _options through this each time it runs, so the provider can be kept
        // when the popup is filled again with another number of options.
        _optionSwipeListProvider->UpdateDelegate = [this](StorePaymentOptionViewModel& cell,
                                                          const StoreOption& option, std::int32_t pageIndex,
                                                          std::int32_t) {
            cell.ShowDescriptionText = true;
            cell.UseLightBackground = true;
            const auto count = static_cast<std::int32_t>(_options.size());
            // With three options, pages 0 and 1 force the separator and page 2 does not. The last
            // page then falls back to the sibling check in Refresh. These flags are set before
            // Rewards, which draws with them.
            cell.ForceSeparatorText = count > 1 && pageIndex < count - 1;
            cell.Rewards(option);
        };
        _optionSwipeListProvider->ResetDelegate = [](StorePaymentOptionViewModel& cell, std::int32_t) {
            cell.Rewards(std::nullopt);
        };
    }
    // The provider gets its new data before the swipe list is told to take it up.
    _optionSwipeListProvider->UpdateData(_options);
    _optionSwipeList->UpdateDataProvider(*_optionSwipeListProvider);
    platform::EngineLog::Info(
        "[Payment] package info popup: " + (data != nullptr ? data->Row.Identifier : "none") + ", " +
        std::to_string(_options.size()) + " options");
}

// Null hides the item; a later action shows it again, so one cell can be reused. Text and icon
// both come from the same look.
void BonusItemViewModel::Data(std::shared_ptr<server::IVisualizableAction> action) {
    _data = std::move(action);
    if (_data == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    const ui::RewardCellLook look = ui::LookOf(*_data);
    if (TxtCount != nullptr) {
        TxtCount->SetText(look.AmountWithName);
    }
    if (ImgIcon != nullptr) {
        ImgIcon->SetSprite(look.Icon);
    }
}

} // namespace mirelon::store
