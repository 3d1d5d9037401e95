/*
 * Holds a fixed table that ties the names commands are sent under to the classes that send them,
 * and finds rows by name or by a built command. The rows are made by one template helper, which
 * derives the class text, the paid flag and a runtime class test from the type, so a row spells
 * out just its name, its batch type and, for some, a reason why no test drives it. The table is
 * built at its first use and stays unchanged, and both lookups walk it from the top and give back
 * pointers into it. Neither name nor class is unique on its own, so finding the row of a command
 * takes both.
 */
#include "app/CommandTable.h"

#include "boosters/BoosterCommands.h"
#include "boosters/lottery/LotteryCommands.h"
#include "boosters/offers/SpecialOfferCommands.h"
#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingCommands.h"
#include "features/buildings/money/CollectMoneyCommand.h"
#include "features/buildings/money/CollectTicketOfficeCommand.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "features/buildings/waste/WasteModule.h"
#include "features/decorations/FuelPackages.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/ExtendEnclosureRequest.h"
#include "features/enclosures/extension/RemoveEnclosureExtensionCommand.h"
#include "features/products/BuyEventRewardCommand.h"
#include "features/products/BuyItemCommand.h"
#include "features/products/SellItemCommand.h"
#include "features/products/UnlockFeatureCommand.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "features/products/dna/DnaParts.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/EmployeeWorkCommands.h"
#include "features/staff/ZookeeperWorkCommands.h"
#include "features/videoads/VideoAdCommands.h"
#include "features/visitors/VisitorPurchases.h"
#include "guidance/achievements/AchievementManager.h"
#include "guidance/events/BuyPiggyBankCommand.h"
#include "guidance/events/CalendarCommands.h"
#include "guidance/events/EventDecorations.h"
#include "guidance/events/EventShop.h"
#include "guidance/story/BuyFeatureCommand.h"
#include "guidance/story/Cutscenes.h"
#include "guidance/story/Dialogues.h"
#include "guidance/story/TriggerCommands.h"
#include "input/settings/SettingsCommands.h"
#include "park/buildings/UpgradeCommands.h"
#include "park/construction/AccelerateConstructionCommand.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/BuyParkCommand.h"
#include "park/construction/FetchSupportRewardCommand.h"
#include "park/construction/FinishConstructionCommand.h"
#include "park/decorations/EmployeeWaterPlantCommand.h"
#include "park/decorations/WaterPlantCommand.h"
#include "park/employees/EmployeeWasteCommands.h"
#include "park/employees/GrantEmployeeXPCommand.h"
#include "park/land/BuyExtensionCommand.h"
#include "park/land/ChangeTerrainCommand.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/offline/UpdateParkSimulationCommand.h"
#include "park/paths/PathConnectionChangedCommand.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/placement/UpdateEntityCommands.h"
#include "presentation/photo/PhotoSharedCommand.h"
#include "server/account/BackendNotifications.h"
#include "server/account/CollectCalendarRewardCommand.h"
#include "server/account/FetchLoginRewardCommand.h"
#include "server/account/FetchUserEventsCommand.h"
#include "server/account/LevelUpCommand.h"
#include "server/account/UpdateLoginRewardCommand.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/ExtendBuyLimitCommand.h"
#include "social/friends/FetchReceivedPointsCommand.h"
#include "social/friends/gifts/FriendGiftCommands.h"
#include "social/friends/visit/FriendHelpCommands.h"
#include "social/guild/GuildCreationCommands.h"
#include "social/guild/GuildDonationManager.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "store/manager/FetchPayedPremiumCommand.h"
#include "store/manager/GrantStarterPackRewardsCommand.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountCommands.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "tasks/engine/TaskCommands.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace mirelon::app {
namespace {

using BatchType = server::AbstractCommand::BatchType;
// The batch type is plain data in a row: Of copies it into the entry without comparing it to what
// the command class does. When a command moves from one batch type to the other, its row has to be
// changed by hand.
constexpr BatchType Instant = BatchType::Instant;
// Lazy is also the default of CommandEntry's batch field, but Of has no default for that
// parameter, so a row that forgets its batch type does not compile instead of turning lazy
// unnoticed.
constexpr BatchType Lazy = BatchType::Lazy;

// Turns the compiler's encoded name of T into the readable one kept in CommandEntry::type. Under
// the Itanium C++ ABI, which the cxxabi header belongs to, typeid gives
// N7mirelon8boosters17BuyBoosterCommandE for the first row, each number being the length of the
// part behind it, and the result is mirelon::boosters::BuyBoosterCommand. The text comes from the
// type alone, so renaming a class or moving it to another namespace changes it, while the server's
// name in the row stays as it was.
template <class T> std::string TypeName() {
    int status = 0;
    // With a null output buffer the demangler allocates the result with malloc, and the caller has
    // to release it. That is why the pointer carries std::free as its deleter; the default delete
    // would not match the allocation. The buffer goes at the end of this function, so the text
    // must be copied into a std::string before returning.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    // A status of 0 means success. After a failure the result is null, and building a std::string
    // from a null pointer is undefined, so both are tested and the encoded name is used instead:
    // an entry then still has a type text, just a less readable one.
    return status == 0 && name != nullptr ? std::string(name.get()) : std::string(typeid(T).name());
}

// The runtime half of a row: Of stores the address of one instance of this function per class,
// which lets CommandEntryOf test a command without knowing its type at compile time. Rows of the
// same class share the function. The three rows of AccelerateEnclosureNeedRequest, for example,
// all accept the same command object, and only the name tells them apart.
template <class T> bool IsOf(const server::AbstractCommand& command) {
    // The cast is made on a pointer because a failed pointer cast gives null, which becomes a
    // plain false here, whereas a failed reference cast would throw std::bad_cast. An object of a
    // class derived from T passes as well.
    return dynamic_cast<const T*>(&command) != nullptr;
}

// The class is named by its type, so an entry for a class that is gone does not compile; whether
// it is paid follows from its base.
template <class T> CommandEntry Of(std::string name, BatchType batch, std::string undriven = {}) {
    // Rejects a wrong class at compile time with a readable message. The check, like the one for
    // the paid flag below, needs the complete class and not just a forward declaration, so a new
    // row also needs the header of its command among the includes above.
    static_assert(std::is_base_of_v<server::AbstractCommand, T>, "a command derives from AbstractCommand");
    // The values are matched to CommandEntry's fields by position: name, type, batch, paid, isOf,
    // undriven. Reordering or inserting fields in the struct has to be followed here. The paid
    // flag is true exactly when T is PaymentRequestBase or derived from it, so changing the base
    // of a command changes its row without an edit to the table. Leaving out the last argument of
    // Of gives an empty undriven text, which the struct defines as a command that a test drives or
    // could drive.
    return {std::move(name), TypeName<T>(),      batch, std::is_base_of_v<server::PaymentRequestBase, T>,
            &IsOf<T>,        std::move(undriven)};
}

} // namespace

// Answers the same vector at each call. It is a const local static, so it is built by the first
// caller, with the initialisation guarded by the language when several threads arrive together,
// and is not resized afterwards. Pointers to its entries therefore stay valid until the program's
// static objects are destroyed, which the two lookups below rely on.
const std::vector<CommandEntry>& CommandTable() {
    // One row stands for one pair of name and class. A class that sends several names is repeated,
    // as CreateEntityCommand is for createGround, createBuilding and the others, and a name sent
    // by two classes is repeated too, as buyItem is. A command whose class is listed but whose
    // present name is not will not be found, so a new name for a listed class needs a row of its
    // own. The text at the end of some rows says what sends the command instead of a player, or
    // why it cannot be built from outside.
    static const std::vector<CommandEntry> table{
        // boosters
        Of<boosters::BuyBoosterCommand>("buyBooster", Lazy),
        Of<boosters::BuyBoosterKeys>("buyBoosterKeys", Lazy),
        Of<boosters::BuyEventBoosterCommand>("buyEventBooster", Lazy),
        Of<boosters::ClaimFriendBoosterCommand>("claimFriendBooster", Lazy),
        Of<boosters::OpenBoosterCommand>("openBooster", Instant),
        Of<boosters::RedeemBoosterItemsCommand>("redeemBoosterItems", Lazy),
        Of<boosters::RevealBoosterItemCommand>("revealBoosterItem", Instant),
        Of<boosters::OpenTreasureChestCommand>("openTreasureChest", Lazy),
        Of<boosters::ResetChestTimerCommand>("resetChestTimer", Lazy),
        Of<boosters::BuySpecialOfferRequest>("buySpecialOffer", Lazy),
        Of<boosters::GetCurrentSpecialOffersCommand>("getCurrentOffers", Instant),
        Of<boosters::SpecialOfferExpiredCommand>(
            "specialOfferExpired", Lazy,
            "no player path: the offer button sends it by itself the moment the first offer's time runs out"),
        // features
        Of<features::FreeAnimalCommand>("freeAnimal", Lazy),
        Of<features::GrowAnimalCommand>("growAnimal", Lazy),
        Of<features::InstantGrowUpCommand>("instantGrowUp", Lazy),
        Of<features::PetAnimalCommand>("petAnimal", Lazy),
        Of<features::AccelerateBreedingCommand>("accelerateBreeding", Lazy),
        Of<features::AccelerateBreedingSlotCleaningCommand>("accelerateBreedingSlotCleaning", Lazy),
        Of<features::BreedingFinishedCommand>("breedingFinished", Instant),
        Of<features::ExtendBabyTimeCommand>("extendBabyTime", Lazy),
        Of<features::RefresheAnimalCommand>("refreshAnimal", Lazy),
        Of<features::StartBreedingCommand>("startBreeding", Lazy),
        Of<features::TransgenderAnimalCommand>("transgenderAnimal", Lazy),
        Of<features::UnlockBreedingSlotCommand>("unlockBreedingSlot", Lazy),
        Of<features::UseBreedingFodderCommand>("useBreedingFodder", Lazy),
        Of<features::CollectMoneyCommand>("collectMoneyFromStore", Lazy),
        Of<features::CollectTicketOfficeCommand>("collectTicketOffice", Lazy),
        Of<features::AddWasteToBinCommand>("addWasteToBin", Lazy),
        Of<features::CollectWasteBinCommand>("collectWasteBin", Lazy),
        Of<features::CollectWasteCommand>("collectWaste", Instant),
        Of<features::BuyFuelPackageCommand>("buyFuelPackage", Lazy),
        Of<features::AccelerateEnclosureNeedRequest>("accelerateFeeding", Lazy),
        Of<features::AccelerateEnclosureNeedRequest>("accelerateCleaning", Lazy),
        Of<features::AccelerateEnclosureNeedRequest>("acceleratePlaying", Lazy),
        Of<features::EnclosureCareCommand>("cleanEnclosure", Instant),
        Of<features::EnclosurePlayCommand>("playWithAnimals", Lazy),
        Of<features::FeedEnclosureRequest>("feedEnclosure", Lazy),
        Of<features::ChargeEnclosureObjectFoodRequest>("chargeFeedingTrough", Lazy),
        Of<features::ChargeEnclosureObjectRequest>("chargeEnclosureObject", Lazy),
        Of<features::CollectEnclosureObjectXpCommand>("collectEnclosureObjectXp", Lazy),
        Of<features::EnclosureObjectUsedCommand>("enclosureObjectUsed", Lazy),
        Of<features::ExtendEnclosureRequest>("extendEnclosure", Instant),
        Of<features::RemoveEnclosureExtensionCommand>("removeEnclosureExtension", Lazy),
        Of<features::BuyEventRewardCommand>("buyItem", Lazy),
        Of<features::BuyItemCommand>("buyItem", Lazy),
        Of<features::SellItemCommand>("sellItem", Lazy),
        Of<features::RedeemProductCollectionRewardCommand>("redeemProductCollectionReward", Lazy),
        Of<features::CompletePartsCommand>("completeParts", Lazy),
        Of<features::ConvertPartToAmberCommand>("millCraftable", Lazy),
        Of<features::BuyEmployeeSlotRequest>("buyEmployeeSlot", Lazy),
        Of<features::ExpireEmployeeCommand>(
            "expireEmployee", Lazy,
            "the park simulation's tick sends it by itself at the first tick after a contract has run out; "
            "no player action builds it"),
        Of<features::ExtendAllEmployeeContractsRequest>("extendAllEmployeeContracts", Lazy),
        Of<features::ExtendEmployeeContractRequest>("extendEmployeeContract", Lazy),
        Of<features::FireEmployeeCommand>("fireEmployee", Lazy),
        Of<features::HireEmployeeRequest>("hireEmployee", Lazy),
        Of<features::HireFreeEmployeeCommand>("hireFreeEmployee", Lazy),
        Of<features::GrantEmployeeTypeXPCommand>("grantEmployeeTypeXP", Lazy),
        Of<features::RechargeEnclosureObjectNeedModuleWorkLogCommand>("employeeRechargeEnclousreObject",
                                                                      Lazy),
        Of<features::SatisfyAnimalNeedEmployeeWorkLogCommand>("employeeSatisfyAnimalNeed", Lazy),
        Of<features::ZookeeperCollectXpWorkLogCommand>("zookeeperCollectXp", Lazy),
        Of<features::ReceiveVideoAdRewardsCommand>("receiveVideoRewards", Lazy),
        Of<features::RedeemVideoPointsCommand>("redeemVideoPoints", Lazy),
        Of<features::PerformPurchaseCommand>(
            "performPurchase", Lazy,
            "no player path: a visitor holding a purchase sends it at a store's counter"),
        Of<features::PurchaseExpiredCommand>(
            "purchaseExpired", Lazy,
            "no player path: a visitor sends it when no store in reach sells what its purchase is for"),
        // guidance
        Of<guidance::FinishUserAchievementCommand>("finishUserAchievement", Lazy),
        Of<guidance::BuyPiggyBankCommand>("buyPiggyBank", Instant),
        Of<guidance::BuyCalendarEventReward>("buyCalendarEventReward", Lazy),
        Of<guidance::RedeemCalendarEventReward>("redeemCalendarEventReward", Lazy),
        Of<guidance::CollectEventDecorationCommand>("collectEventDeco", Lazy),
        Of<guidance::BuyEventShopItemRequest>("buyEventShopItem", Lazy),
        Of<guidance::BuyFeatureCommand>("buyFeature", Lazy),
        Of<guidance::CutsceneFinishedCommand>("cutsceneFinished", Lazy),
        Of<guidance::DialogueFinishedCommand>("dialogueFinished", Lazy),
        Of<guidance::RemoveTriggerCommand>("removeTrigger", Lazy),
        Of<guidance::SetTriggerExecutedCommand>("setTriggerExecuted", Lazy),
        // input
        Of<input::ChangeAvatarCommand>("changeAvatar", Instant),
        Of<input::SaveSettingsCommand>("saveSettings", Instant),
        Of<input::SetLoginPasswordCommand>("setLoginPassword", Instant),
        // park
        Of<park::AccelerateUpgradeRequest>("buyAccelerateUpgrade", Lazy),
        Of<park::FinishUpgradeCommand>("finishUpgrade", Instant),
        Of<park::StartUpgradeRequest>("startUpgrade", Lazy),
        Of<park::AccelerateConstructionCommand>("accelerateBuildingConstructionTime", Lazy),
        Of<park::AccelerateConstructionCommand>("accelerateEnclosureConstructionTime", Lazy),
        Of<park::AccelerateConstructionRequest>("accelerateAnimal", Lazy),
        Of<park::AccelerateConstructionRequest>("accelerateBuilding", Lazy),
        Of<park::AccelerateConstructionRequest>("accelerateEnclosure", Lazy),
        Of<park::BuyParkCommand>("buyPark", Instant),
        Of<park::FetchSupportRewardCommand>(
            "fetchSupportReward", Instant,
            "built only when a support reward's popup closes: the park manager hands the reward it read from "
            "the park simulation to the popup's close callback alone and keeps only its id"),
        Of<park::FinishConstructionCommand>("finishAnimal", Lazy),
        Of<park::FinishConstructionCommand>("finishBuilding", Lazy),
        Of<park::FinishConstructionCommand>("finishEnclosure", Lazy),
        Of<park::EmployeeWaterPlantCommand>("employeeWaterPlant", Lazy),
        Of<park::WaterPlantCommand>("waterPlant", Lazy),
        Of<park::EmployeeCollectWasteBinCommand>("employeeCollectWasteBin", Lazy),
        Of<park::EmployeeCollectWasteCommand>("employeeCollectWaste", Lazy),
        Of<park::GrantEmployeeXPCommand>("grantEmployeeXP", Lazy),
        Of<park::BuyExtensionCommand>("buyExtension", Lazy),
        Of<park::ChangeTerrainCommand>("changeTerrain", Lazy),
        Of<park::CreateAnimalInEnclosureCommand>("createAnimalInEnclosure", Lazy),
        Of<park::CreateEntityCommand>("createGround", Lazy),
        Of<park::CreateEntityCommand>("createBuilding", Lazy),
        Of<park::CreateEntityCommand>("createDecoration", Lazy),
        Of<park::CreateEntityCommand>("createEnclosure", Lazy),
        Of<park::CreateEntityCommand>("createEnclosureDeco", Lazy),
        Of<park::CreateEntityCommand>("createEnclosureObject", Lazy),
        Of<park::UpdateParkSimulationCommand>("updateParkSimulation", Instant),
        Of<park::PathConnectionChangedCommand>("pathConnectionChanged", Instant),
        Of<park::MoveMultipleCommand>("moveMultiple", Lazy),
        Of<park::RemoveEntityCommand>("removeBuilding", Lazy),
        Of<park::RemoveEntityCommand>("removeDecoration", Lazy),
        Of<park::RemoveEntityCommand>("removeEnclosure", Lazy),
        Of<park::RemoveEntityCommand>("removeEnclosureDeco", Lazy),
        Of<park::RemoveEntityCommand>("removeEnclosureObject", Lazy),
        Of<park::RemoveEntityCommand>("collectAnimalFromEnclosure", Lazy),
        Of<park::RemoveGroundCommand>("removeGround", Instant),
        Of<park::RemoveMultipleCommand>("removeMultiple", Lazy),
        Of<park::ReplaceGroundCommand>("replaceGround", Lazy),
        Of<park::UpdateEntityCommand>("updateGround", Instant),
        Of<park::UpdateEntityCommand>("updateBuilding", Instant),
        Of<park::UpdateEntityCommand>("updateDecoration", Instant),
        Of<park::UpdateEntityCommand>("updateEnclosure", Instant),
        Of<park::UpdateEntityCommand>("updateEnclosureDeco", Instant),
        Of<park::UpdateEntityCommand>("updateEnclosureObject", Instant),
        Of<park::UpdateEntityCommand>("updateAnimal", Instant),
        // presentation
        Of<presentation::PhotoSharedCommand>("photoShared", Lazy),
        // server
        Of<server::GetNotificationsCommand>("getNotifications", Lazy),
        Of<server::SetNotificationFetchedCommand>("setNotificationFetched", Lazy),
        Of<server::CollectCalendarRewardCommand>("collectCalendarReward", Lazy),
        Of<server::FetchLoginRewardCommand>("fetchLoginReward", Instant),
        Of<server::FetchUserEventsCommand>("fetchUserEvents", Instant),
        Of<server::LevelUpCommand>("levelUp", Lazy),
        Of<server::UpdateLoginRewardCommand>("updateLoginReward", Lazy),
        Of<features::UnlockFeatureCommand>("unlockFeature", Lazy),
        Of<server::ExchangeDiamondsCommand>("exchangeDiamonds", Lazy),
        Of<server::ExtendBuyLimitCommand>("extendBuyLimit", Lazy),
        // social
        Of<social::FetchReceivedPointsCommand>(
            "fetchReceivedPoints", Lazy,
            "built only from a park simulation's friend news: the friend manager sends it for the hearts "
            "it lists and keeps none to build it from"),
        Of<social::ChooseFriendGiftCommand>("chooseFriendGift", Instant),
        Of<social::CollectFriendGiftsCommand>("collectFriendGifts", Instant),
        Of<social::RerollFriendGiftsCommand>("rerollFriendGifts", Instant),
        Of<social::CompleteAllFriendJobsRequest>("completeAllFriendJobs", Lazy),
        Of<social::CompleteFriendJobsRequest>("completeFriendJobs", Lazy),
        Of<social::FriendJobDoneCommand>("friendJobDone", Lazy),
        Of<social::ChangeGuildNameRequest>("setGuildName", Instant),
        Of<social::CreateGuildRequest>("createGuild", Instant),
        Of<social::DonateRequest>("donate", Instant),
        Of<social::DonateToContestCommand>("donateToContest", Instant),
        Of<social::RedeemContestRewardCommand>(
            "redeemContestReward", Lazy,
            "built only from the server's list of pending contest rewards: the contest manager sends it "
            "for each reward listed and keeps none to build it from"),
        // store
        Of<store::FetchPayedPremiumCommand>("fetchPayedPremium", Instant),
        Of<store::GrantStarterPackRewardsCommand>(
            "grantStarterPackRewards", Instant,
            "no client flow sends it: a bought starter pack is credited through its pending payment"),
        Of<store::ChooseExtensionRewardCommand>("chooseExtensionReward", Lazy),
        Of<store::ExtendPremiumAccountRequest>("extendPremiumAccount", Instant),
        Of<store::DisablePremiumAccountCommand>(
            "disablePremiumAccount", Lazy,
            "no player path: the premium manager sends it by itself at the first tick after the grace period "
            "ends, and the server takes it only then"),
        Of<store::ExpirePremiumAccountCommand>(
            "expirePremiumAccount", Lazy,
            "no player path: the premium manager sends it by itself at the first tick after the paid period "
            "ends, and the server takes it only then"),
        Of<store::GeneratePremiumAccountTaskCommand>("generatePmaTask", Lazy),
        Of<store::CollectPremiumAccountDailyBonusCommand>("collectPremiumDailyBonus", Lazy),
        Of<store::BuyPremiumAccountLevelUpCommand>("buyPMALevel", Lazy),
        Of<store::PremiumAccountLevelUpCommand>("levelUpPremiumAccount", Lazy),
        // tasks
        Of<tasks::AcceptTaskCommand>("acceptTask", Instant),
        Of<tasks::DeclineTaskCommand>("declineTask", Lazy),
        Of<tasks::ExtendTimeRequest>("buyChallengeTime", Lazy),
        Of<tasks::RedeemTaskCommand>("redeemTask", Lazy),
        Of<tasks::SetTaskReadCommand>("setTaskRead", Lazy),
        Of<tasks::TaskFailedCommand>(
            "failedTask", Lazy,
            "no player path: the task manager sends it by itself at the first tick after a challenge's time "
            "is up, and the server takes it only then"),
        Of<tasks::ToggleFollowTaskCommand>("toggleFollowTask", Lazy),
    };
    // Returned by reference: a copy would give each caller entries of its own, and pointers taken
    // from them would dangle once the copy was gone.
    return table;
}

// Collects the rows with exactly this name, compared with case, in table order. For "buyItem" that
// is two entries, BuyEventRewardCommand before BuyItemCommand; for "openBooster" it is one. An
// unknown name gives an empty vector and no error, so a caller that expects a match has to test
// for that itself.
std::vector<const CommandEntry*> CommandEntriesNamed(const std::string& name) {
    std::vector<const CommandEntry*> entries;
    // The loop variable must be a reference. With a copy, the addresses collected below would
    // point at a variable that ends with each turn of the loop.
    for (const CommandEntry& entry : CommandTable()) {
        if (entry.name == name) {
            // No early exit here, unlike in CommandEntryOf: more rows with the same name may
            // follow further down. The pointers are borrowed from the table and must not be
            // deleted.
            entries.push_back(&entry);
        }
    }
    return entries;
}

// Finds the row of a command that already exists. Name and class are both needed: a
// CreateEntityCommand that answers createBuilding passes the class test of six rows, and its name
// picks the second of them, while for buyItem the name fits two rows and the class decides. The
// null answer for an unlisted command has to be checked before use.
const CommandEntry* CommandEntryOf(const server::AbstractCommand& command) {
    // Asked once and kept for the whole search, so that all rows are compared with the same name
    // and the virtual call is not repeated for each of them.
    const std::string name = command.CommandName();
    for (const CommandEntry& entry : CommandTable()) {
        // The name is compared first, so the cast behind isOf runs just for rows that already fit
        // by name. The first row that passes both tests wins. Since isOf also accepts derived
        // classes, two rows with the same name whose classes derive from one another would need
        // the derived one higher up. The function pointer is called without a null test, which
        // holds because Of fills it in each row.
        if (entry.name == name && entry.isOf(command)) {
            return &entry;
        }
    }
    // Reached when no row has the command's name, and also when the name is known but was sent by
    // a class that is not listed with it.
    return nullptr;
}

} // namespace mirelon::app
