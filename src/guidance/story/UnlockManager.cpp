/*
 * Keeps every member of the feature enumeration by name in one of two lists, locked or unlocked.
 * Each completed user request rebuilds both lists through SortRecord; between records, single
 * features change sides through Move and the change is published. Purchases look up a price and
 * hand a command to the payment manager. Names come from the enumeration's table through
 * FeatureName, so list entries and lookups always match.
 */
#include "guidance/story/UnlockManager.h"

#include "guidance/story/BuyFeatureCommand.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/account/User.h"
#include "server/account/UserService.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/hud/UnlockMessages.h"

#include <algorithm>
#include <memory>

namespace mirelon::guidance {

namespace {

using Members = platform::json::EnumNames<server::UnlockFeature>;

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Moves name from one list to the end of the other; false when it is not in `from`.
bool Move(std::vector<std::string>& from, std::vector<std::string>& to, std::string_view name) {
    const auto it = std::find(from.begin(), from.end(), name);
    if (it == from.end()) {
        return false;
    }
    // Erases before copying, so `name` must not view the element being removed; the callers pass
    // names from the enumeration table. The remaining entries keep their order.
    from.erase(it);
    to.emplace_back(name);
    return true;
}

} // namespace

std::string_view FeatureName(server::UnlockFeature feature) {
    for (const auto& member : Members::Members) {
        if (member.value == feature) {
            return member.name;
        }
    }
    // A value without a table entry yields an empty view.
    return {};
}

// The subscription is the last member, so both lists exist before a record can be sorted into
// them, and it is destroyed before they are.
UnlockManager::UnlockManager(kernel::IMessageBus& bus, server::UserService& users,
                             kernel::Later<server::IPaymentManager> payments)
    : InitializableService(bus), _payments(payments),
      _recordSubscription(users.getUser.OnComplete([this](const server::User& user) { SortRecord(user); })) {}

UnlockManager::~UnlockManager() = default;

void UnlockManager::SortRecord(const server::User& user) {
    // Starts from nothing, so a local unlock outlasts the next record only if that record names
    // it.
    _lockedObjects.clear();
    _unlockedObjects.clear();
    const auto& unlocked = user.UnlockedObjects();
    // Walks the enumeration, not the record, which gives each feature exactly one place. With
    // members A, B, C and a record of C and X, C is unlocked, A and B are locked, and X is never
    // looked at.
    for (const auto& member : Members::Members) {
        (Contains(unlocked, member.name) ? _unlockedObjects : _lockedObjects).emplace_back(member.name);
    }
    platform::EngineLog::Info("[Unlocks] " + std::to_string(_unlockedObjects.size()) +
                              " features unlocked, " + std::to_string(_lockedObjects.size()) + " locked");
    // Published once both lists are complete, so a handler that queries them sees the new split.
    _bus->Publish(ui::UnlockedObjectsReceivedMessage(_sender));
    _bus->Publish(ui::SetupFeaturesMessage(_sender));
}

void UnlockManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    // With both lists empty every feature reads as locked until another record arrives.
    _lockedObjects.clear();
    _unlockedObjects.clear();
}

bool UnlockManager::IsFeatureUnlocked(server::UnlockFeature feature) const {
    const std::string_view name = FeatureName(feature);
    if (Contains(_lockedObjects, name)) {
        return false;
    }
    if (Contains(_unlockedObjects, name)) {
        return true;
    }
    platform::EngineLog::Error("<color=#ff0000>[Error]</color> could not find feature " + std::string(name) +
                               " in config");
    return false;
}

bool UnlockManager::UnlockFeature(server::UnlockFeature feature) {
    const std::string_view name = FeatureName(feature);
    if (!Move(_lockedObjects, _unlockedObjects, name)) {
        platform::EngineLog::Warning("Feature " + std::string(name) + " was already unlocked");
        return false;
    }
    platform::EngineLog::Info("[Unlocks] unlocked " + std::string(name));
    // Sent after the move, so a handler asking IsFeatureUnlocked already gets true.
    _bus->Publish(ui::UnlockedNewFeatureMessage(_sender, feature));
    return true;
}

bool UnlockManager::MoveToLocked(server::UnlockFeature feature) {
    const std::string_view name = FeatureName(feature);
    if (!Move(_unlockedObjects, _lockedObjects, name)) {
        platform::EngineLog::Warning("Feature " + std::string(name) + " was already locked");
        return false;
    }
    platform::EngineLog::Info("[Unlocks] locked " + std::string(name));
    // The same message as for unlocking, built from the same arguments; a receiver learns the
    // direction by asking IsFeatureUnlocked.
    _bus->Publish(ui::UnlockedNewFeatureMessage(_sender, feature));
    return true;
}

void UnlockManager::BuyFeature(server::UnlockFeature feature, const std::string& buyOptionId) {
    server::IPaymentManager* payments = _payments.Get();
    // A missing payment manager ends in the same refusal as an unknown option, so past the check
    // `payments` is not null.
    const auto price = payments != nullptr ? payments->GetBuyOption(buyOptionId) : std::nullopt;
    if (!price) {
        platform::EngineLog::Warning("[Unlocks] no price for buy option \"" + buyOptionId +
                                     "\": " + std::string(FeatureName(feature)) + " is not bought");
        return;
    }
    const auto command = std::make_shared<BuyFeatureCommand>(feature, buyOptionId, *price, *this);
    payments->ExecuteRequest(*command);
}

} // namespace mirelon::guidance
