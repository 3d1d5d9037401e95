#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/MongoId.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::features {

class ProductManager;
class VOProduct;
class VOWarehouseProduct;

// The DNA rules of a running booster event (the events area's record answers them).
class IDnaBoosterEvent {
public:
    virtual ~IDnaBoosterEvent() = default;
    virtual server::VOPrice GetDiscountedCompletionPrice(const server::VOPrice& price) const = 0;
    virtual server::VOPrice GetBonussedAmberGain(const server::VOPrice& gain) const = 0;
    // The advisor's text in the DNA window while the event runs.
    virtual std::string GetDnaAdvisorDescription() const { return {}; }
    // The amber a milled part gives, in percent of its gain (150: half as much again); none when
    // the event does not say.
    virtual std::optional<std::int32_t> AmberBonusPercent() const { return std::nullopt; }
};

// Where the DNA area finds the first running booster event; none registered means none runs.
class IDnaBoosterEvents {
public:
    virtual ~IDnaBoosterEvents() = default;
    virtual const IDnaBoosterEvent* ActiveBoosterEvent() const = 0;
};

// A booster event's rules from its two percents: a completion costs completionDiscount percent
// (at least 1), a milled part gives amberBonus percent as a bonus.
class DnaBoosterEventRules final : public IDnaBoosterEvent {
public:
    DnaBoosterEventRules(std::int32_t completionDiscount, std::int32_t amberBonus)
        : _completionDiscount(completionDiscount), _amberBonus(amberBonus) {}
    server::VOPrice GetDiscountedCompletionPrice(const server::VOPrice& price) const override;
    server::VOPrice GetBonussedAmberGain(const server::VOPrice& gain) const override;
    std::optional<std::int32_t> AmberBonusPercent() const override { return _amberBonus; }

private:
    std::int32_t _completionDiscount;
    std::int32_t _amberBonus;
};

// The booster area's grant of a new unopened booster; none when it knows no such template.
class IDnaBoosterGrant {
public:
    virtual ~IDnaBoosterGrant() = default;
    virtual std::optional<kernel::MongoId> AddBooster(const std::string& boosterTemplateId) = 0;
};

// A DNA part stack changed: the DNA window redraws its list.
class UpdatedDNAWarehouseProductMessage : public kernel::MessageBase {
public:
    UpdatedDNAWarehouseProductMessage(kernel::SenderRef sender, const VOWarehouseProduct& stack)
        : MessageBase(std::move(sender)), WarehouseProduct(&stack) {}
    const VOWarehouseProduct* WarehouseProduct;
};

// The completion price of a part stack: the missing parts (never below 0) times the amber, or the
// premium, per part; a running booster event discounts a price that is not 0. A stack whose
// product is no DNA part costs 0.
server::VOPrice DnaCompletionPrice(const VOProduct& part, std::int32_t count, bool premium,
                                   const IDnaBoosterEvent* event);
// The amber that milling `amount` parts gives: the part's amber gain times the amount, raised by
// a running booster event; 0 for an amount below 1 or a product that is no DNA part.
std::int64_t DnaMillingAmber(const VOProduct& part, std::int32_t amount, const IDnaBoosterEvent* event);

// Completes a part stack into its result ("completeParts", paid in amber or premium): the missing
// parts are paid, exactly the required parts are taken (the rest stays), the product's buy count
// falls by them (never below 0), and one result is credited: a booster through the booster area,
// else one unit of the result product into the warehouse. Refused, changing nothing, for a stack
// without parts or whose product is no DNA part.
class CompletePartsCommand : public server::BasePaymentRequest<CompletePartsCommand> {
public:
    CompletePartsCommand(VOWarehouseProduct& stack, bool isPremium);

    static server::VOPrice GetPrice(const VOWarehouseProduct& stack);
    static server::VOPrice GetPremiumPrice(const VOWarehouseProduct& stack);
    static server::VOPrice GetCorrectprice(const VOWarehouseProduct& stack, bool isPremium);

    std::string CommandName() const override { return "completeParts"; }
    template <class V> void Visit(V& v) {
        v("product_id", _productId);
        v("user_product_id", _resultId);
        v("premium", _premium);
    }

    const server::VOPrice& Price() const { return _price; }
    // The result: the warehouse stack that received it or the new booster; empty before the run
    // and for a booster the booster area does not know.
    const std::string& ResultId() const { return _resultId; }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    VOWarehouseProduct* _stack;
    ProductManager* _manager = nullptr;
    const VOProduct* _part = nullptr;
    server::VOPrice _price;
    bool _premium;
    std::string _productId;
    std::string _resultId;
    std::string _resultSprite;
    bool _boosterResult = false;
};

// Mills parts of a stack into amber ("millCraftable"): the parts leave the stack, the product's
// buy count falls by them (never below 0) and the amber is credited. The amber is worked out here
// from the part's own gain and the running booster event, not taken from the caller, and more
// parts than the stack holds are refused, so a caller cannot mint amber.
class ConvertPartToAmberCommand : public server::Command<ConvertPartToAmberCommand> {
public:
    ConvertPartToAmberCommand(VOWarehouseProduct& stack, std::int32_t amount);

    std::string CommandName() const override { return "millCraftable"; }
    template <class V> void Visit(V& v) {
        v("product_id", _productId);
        v("amount", _amount);
    }

    std::int64_t Amber() const { return _price; }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    VOWarehouseProduct* _stack;
    ProductManager* _manager = nullptr;
    std::string _productId;
    std::int32_t _amount;
    std::int64_t _price = 0;
    bool _knownPart = false;
};

} // namespace mirelon::features
