#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "store/manager/StoreViewData.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class LayoutGroup;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IActionFactory;
class IVisualizableAction;
} // namespace mirelon::server
namespace mirelon::ui {
class ActionViewModel;
class ListConfig;
class SwipeListConfig;
template <class Type, class Comp> class ListProvider;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::store {

// One option of a store package: its actions, the premium currency first.
using StoreOption = std::vector<std::shared_ptr<server::IVisualizableAction>>;

// The options of a row: the premium currency alone, or the premium currency followed by each
// bonus option's products.
std::vector<StoreOption> StoreOptionActions(server::IActionFactory* actions,
                                            const StorePaymentItemViewData& data);

// One option of a package: the premium currency in its own cell, the other rewards in a list
// beside it after a plus, optionally each reward's amount and name as text.
class StorePaymentOptionViewModel : public ui::ViewModelBehavior {
public:
    StorePaymentOptionViewModel();
    ~StorePaymentOptionViewModel() override;

    void Rewards(std::optional<StoreOption> option);
    const std::optional<StoreOption>& Rewards() const { return _rewards; }
    void Refresh();

    ui::ActionViewModel* _coinsVM = nullptr;
    platform::Image* _imageBG = nullptr;
    std::string _spriteBGLight;
    std::string _spriteBGDark;
    platform::TextLabel* _plusText = nullptr;
    platform::TextLabel* _separatorText = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    platform::LayoutGroup* _verticalGroupRewards = nullptr;
    platform::LayoutGroup* _horizontalGroupRewards = nullptr;
    ui::ListConfig* _rewardList = nullptr;
    bool ShowDescriptionText = false;
    bool ForceSeparatorText = false;
    bool UseLightBackground = false;

    template <class V> void Visit(V& v) {
        v("_coinsVM", _coinsVM);
        v("_imageBG", _imageBG);
        v("_spriteBGLight", _spriteBGLight);
        v("_spriteBGDark", _spriteBGDark);
        v("_plusText", _plusText);
        v("_separatorText", _separatorText);
        v("_descriptionText", _descriptionText);
        v("_verticalGroupRewards", _verticalGroupRewards);
        v("_horizontalGroupRewards", _horizontalGroupRewards);
        v("_rewardList", _rewardList);
        v("ShowDescriptionText", ShowDescriptionText);
        v("ForceSeparatorText", ForceSeparatorText);
        v("UseLightBackground", UseLightBackground);
    }

private:
    std::optional<StoreOption> _rewards;
    std::shared_ptr<server::IVisualizableAction> _coins;
    StoreOption _pis;
    std::unique_ptr<ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>>
        _rewardListProvider;
};

// The package info popup's data: the row whose options it lists.
class StorePaymentPackageInfoNotificationData : public kernel::StandardNotificationData {
public:
    StorePaymentPackageInfoNotificationData(kernel::NotificationConfig config, std::string title,
                                            std::string description, StorePaymentItemViewData row)
        : StandardNotificationData(std::move(config), std::move(title), std::move(description), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Row(std::move(row)) {}
    StorePaymentItemViewData Row;
};

// What a store package holds: its options in a paged list, each with its rewards named.
class StorePaymentPackageInfoNotification : public ui::StandardNotification {
public:
    static constexpr const char* PopupType = "StorePaymentPackageInfoNotification";

    ui::SwipeListConfig* _optionSwipeList = nullptr;

    StorePaymentPackageInfoNotification();
    ~StorePaymentPackageInfoNotification() override;

    const std::vector<StoreOption>& Options() const { return _options; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_optionSwipeList", _optionSwipeList);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::unique_ptr<ui::SwipeListContentProvider<StorePaymentOptionViewModel, StoreOption>>
        _optionSwipeListProvider;
    std::vector<StoreOption> _options;
    std::shared_ptr<server::IVisualizableAction> _coins;
};

// One bonus item: its icon and its amount with name; hidden without one.
class BonusItemViewModel : public ui::ViewModelBehavior {
public:
    void Data(std::shared_ptr<server::IVisualizableAction> action);

    platform::Image* ImgIcon = nullptr;
    platform::TextLabel* TxtCount = nullptr;

    template <class V> void Visit(V& v) {
        v("ImgIcon", ImgIcon);
        v("TxtCount", TxtCount);
    }

private:
    std::shared_ptr<server::IVisualizableAction> _data;
};

} // namespace mirelon::store
