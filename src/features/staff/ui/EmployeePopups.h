#pragma once

#include "features/staff/ui/EmployeePopupData.h"
#include "kernel/messages/MessageSender.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class Image;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IBalanceProvider;
class IPaymentManager;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::ui {
class PriceDisplay;
class SwipeListConfig;
} // namespace mirelon::ui

namespace mirelon::features {

class EmployeeManager;
class EmployeeSlotViewModel;
class ProductManager;

using TeamTemplateList = std::vector<const park::VOEmployeeTeamTemplate*>;

// The hire popup's offer: every team template, or with an employee template id only those whose
// first employee it is.
TeamTemplateList HireTeamTemplates(const std::vector<park::VOEmployeeTeamTemplate>& templates,
                                   const std::optional<std::string>& employeeTemplateId);
// One entry per distinct team template in the order the teams first name them, with the number of
// teams of it; a team whose template is unknown is left out.
std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>>
FiredTeamCards(const std::vector<park::VOEmployeeTeam*>& teams, const EmployeeManager& manager);
// The XP the teams' employees have collected and not yet been granted.
std::int32_t CollectedTeamXp(const std::vector<park::VOEmployeeTeam*>& teams);
// A typed amount of slots to buy, kept within 1 and the maximum (0 when nothing can be bought).
std::int32_t ClampUnlockAmount(std::int64_t typed, std::int32_t maxAmount);

// The popup openers (standard priority, no delay, duplicates allowed, not forced).
void ShowExtendContractPopup(kernel::IMessageBus& bus, kernel::SenderRef sender, const kernel::ILoca* loca,
                             TeamTemplateList templates, std::vector<park::VOEmployeeSlot> slots,
                             const std::string& titleKey, const std::string& textKey);
// onConfirmed runs after the popup closed on its yes and before anyone is fired; onClose whenever
// the popup closes.
void ShowFireEmployeePopup(kernel::IMessageBus& bus, kernel::SenderRef sender, const kernel::ILoca* loca,
                           std::vector<park::VOEmployeeTeam*> teams, std::function<void()> onConfirmed,
                           std::function<void(kernel::INotification&)> onClose = {});
void ShowUnlockSlotPopup(kernel::IMessageBus& bus, kernel::SenderRef sender, const kernel::ILoca* loca,
                         const park::VOEmployeeSlot& slot, park::BuildingDataProvider* building,
                         const server::VOPrice& price);

// One contract length of a team card: its price with the contract discount, or the free form.
class ContractButtonViewModel : public ui::ViewModelBehavior {
public:
    void SetData(TeamTemplateList teamTemplates, ContractData contract, bool extendContract);
    void Refresh();
    const TeamTemplateList& EmployeeTeamTemplates() const { return _teamTemplates; }
    const ContractData& Contract() const { return _contract; }
    const std::optional<server::VOPrice>& Price() const { return _price; }
    float DiscountPercent() const { return _discountPercent; }

    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _buttonText = nullptr;
    platform::TextLabel* _discountText = nullptr;
    platform::SceneObject* _discountContainer = nullptr;
    platform::SceneObject* _standardButton = nullptr;
    platform::SceneObject* _freeEmployeeButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_priceDisplay", _priceDisplay);
        v("_buttonText", _buttonText);
        v("_discountText", _discountText);
        v("_discountContainer", _discountContainer);
        v("_standardButton", _standardButton);
        v("_freeEmployeeButton", _freeEmployeeButton);
    }

protected:
    void RegisterServices() override;

private:
    TeamTemplateList _teamTemplates;
    ContractData _contract;
    bool _extend = false;
    bool _hasData = false;
    float _discountPercent = 0.0f;
    std::optional<server::VOPrice> _price;
    const kernel::IGameConstants* _constants = nullptr;
    const kernel::ILoca* _loca = nullptr;
};

// A team card: one team template (or a group of them) with its 7, 30 and 90 day buttons.
class EmployeeTeamTemplateViewModel : public ui::ViewModelBehavior {
public:
    void TeamTemplates(TeamTemplateList templates);
    const TeamTemplateList& TeamTemplates() const { return _teamTemplates; }
    bool ExtendContract = false;
    void Refresh();

    platform::Image* _employeeTeamIcon = nullptr;
    platform::Image* _keeperEmployeeTeamIcon = nullptr;
    platform::Image* _gardnerEmployeeTeamIcon = nullptr;
    platform::Image* _garbageEmployeeTeamIcon = nullptr;
    platform::TextLabel* _employeeTeamDescription = nullptr;
    ContractButtonViewModel* _contractButton7d = nullptr;
    ContractButtonViewModel* _contractButton30d = nullptr;
    ContractButtonViewModel* _contractButton90d = nullptr;
    bool _useBigIcon = false;

    template <class V> void Visit(V& v) {
        v("_employeeTeamIcon", _employeeTeamIcon);
        v("_keeperEmployeeTeamIcon", _keeperEmployeeTeamIcon);
        v("_gardnerEmployeeTeamIcon", _gardnerEmployeeTeamIcon);
        v("_garbageEmployeeTeamIcon", _garbageEmployeeTeamIcon);
        v("_employeeTeamDescription", _employeeTeamDescription);
        v("_contractButton7d", _contractButton7d);
        v("_contractButton30d", _contractButton30d);
        v("_contractButton90d", _contractButton90d);
        v("_useBigIcon", _useBigIcon);
    }

protected:
    void RegisterServices() override;
    void Init() override;

private:
    TeamTemplateList _teamTemplates;
    bool _hasTemplates = false;
    const kernel::ILoca* _loca = nullptr;
    // The warehouse's vouchers; none without the products area.
    const ProductManager* _productManager = nullptr;
};

// A fired-team card: the team template's icon and how many of its teams go.
class FireEmployeeTeamViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const park::VOEmployeeTeamTemplate* templ, std::int32_t count);

    platform::TextLabel* Count = nullptr;
    platform::Image* Icon = nullptr;

    template <class V> void Visit(V& v) {
        v("Count", Count);
        v("Icon", Icon);
    }

private:
    const park::VOEmployeeTeamTemplate* _teamTemplate = nullptr;
    std::int32_t _count = 0;
};

// Hires into one slot: a swipe list of team cards; a contract button closes the popup and asks the
// manager to hire.
class HireEmployeeNotification : public ui::BaseNotification {
public:
    using TeamProvider =
        ui::SwipeListContentProvider<EmployeeTeamTemplateViewModel, const park::VOEmployeeTeamTemplate*>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void OnHandleContractButtonClick(ContractButtonViewModel& button);
    const TeamTemplateList& Offered() const { return _offered; }

    ui::SwipeListConfig* EmployeeTeamsConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("EmployeeTeamsConfig", EmployeeTeamsConfig);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    EmployeeManager* _employeeManager = nullptr;
    park::VOEmployeeSlot _slot;
    std::optional<std::string> _hireEmployeeTemplateId;
    TeamTemplateList _offered;
    std::unique_ptr<TeamProvider> _employeeTeamsContentProvider;
};

// Extends one team, or all listed teams together with one extend-all.
class ExtendEmployeeContractNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void OnHandleContractButtonClick(ContractButtonViewModel& button);

    EmployeeTeamTemplateViewModel* _viewModel = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_viewModel", _viewModel);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::vector<park::VOEmployeeSlot> _employeeSlots;
    TeamTemplateList _employeeTeamTemplates;
    EmployeeManager* _employeeManager = nullptr;
};

// Asks before firing teams; its yes grants the employees' collected XP, then fires each team.
class FireEmployeeNotification : public ui::BaseNotification {
public:
    using CardProvider =
        ui::SwipeListContentProvider<FireEmployeeTeamViewModel, const park::VOEmployeeTeamTemplate*>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    // The yes button: closes, runs the opener's step, grants XP and fires.
    void Confirm();

    ui::SwipeListConfig* _employeeList = nullptr;
    platform::SceneObject* _xpDisplay = nullptr;
    platform::TextLabel* _xpAmount = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_employeeList", _employeeList);
        v("_xpDisplay", _xpDisplay);
        v("_xpAmount", _xpAmount);
    }

protected:
    void RegisterServices() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::vector<std::string> _employeesToFire;
    std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>> _cards;
    std::int32_t _collectedXp = 0;
    std::unique_ptr<CardProvider> _employeeProvider;
    EmployeeManager* _employeeManager = nullptr;
    kernel::MessageSender _sender{this};
};

// Teams whose contract is in question, one fired-team card per template, with the choice to keep
// them (extend: the popup closes) or to fire them (the fire popup for the same teams).
class ExtendOrFireEmployeeNotification : public ui::BaseNotification {
public:
    using CardProvider =
        ui::SwipeListContentProvider<FireEmployeeTeamViewModel, const park::VOEmployeeTeamTemplate*>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void OnExtend();
    void OnFire();
    const std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>>& Cards() const {
        return _cards;
    }

    ui::SwipeListConfig* _employeeList = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_employeeList", _employeeList);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    // Kept by id: a team may leave while the popup is open.
    std::vector<std::string> _employeesToFire;
    std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>> _cards;
    std::unique_ptr<CardProvider> _employeeProvider;
    EmployeeManager* _employeeManager = nullptr;
    kernel::MessageSender _sender{this};
};

// Buys locked slots, the lowest-level purchasable ones first, as many as the balance allows.
class UnlockEmployeeSlotNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void IncreaseCount();
    void DecreaseCount();
    void OnChangedCount();
    void Buy();
    void RefreshPrice();
    void CheckAmountButtons();
    std::uint32_t Amount() const { return _amount; }
    std::int32_t MaxAmount() const { return _maxAmount; }

    ui::PriceDisplay* BaseBuyPrice = nullptr;
    ui::PriceDisplay* TotalBuyPrice = nullptr;
    platform::Button* _minusButton = nullptr;
    platform::Button* _plusButton = nullptr;
    platform::Button* _buyButton = nullptr;
    platform::InputField* _amountInputField = nullptr;
    EmployeeSlotViewModel* _displayedEmployeeSlot = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("BaseBuyPrice", BaseBuyPrice);
        v("TotalBuyPrice", TotalBuyPrice);
        v("_minusButton", _minusButton);
        v("_plusButton", _plusButton);
        v("_buyButton", _buyButton);
        v("_amountInputField", _amountInputField);
        v("_displayedEmployeeSlot", _displayedEmployeeSlot);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    server::IPaymentManager* _paymentManager = nullptr;
    EmployeeManager* _employeeManager = nullptr;
    server::IUserManager* _userManager = nullptr;
    server::IBalanceProvider* _balanceProvider = nullptr;
    std::vector<park::VOEmployeeSlot> _slotsToUnlock;
    server::VOPrice _basePrice;
    bool _buyClicked = false;
    std::uint32_t _amount = 1;
    std::int32_t _maxAmount = 0;
    int _fieldListener = 0;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
