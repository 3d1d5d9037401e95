/*
 * Turns the configured packages, the store's definitions and the current payment event into the
 * rows a payment view shows. The list builder filters the packages, fills a row for each one left,
 * adds at most one event row and sorts the result. The lookup by id fills its row through the same
 * helper but adds no bonus items or old price. Everything is read from the StoreViewSources passed
 * in, and nothing is kept between calls. Several of its callbacks and pointers may be unset, and
 * each use of those checks first.
 */
#include "store/manager/StoreViewData.h"

#include "features/products/ProductManager.h"
#include "platform/core/Log.h"
#include "server/seams/IProductManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace mirelon::store {

using corvane::payment::PaymentEventType;
using platform::EngineLog;

namespace {

constexpr const char* VipPackage = "com.corvane.mirelongame.package6";

// Removes every "_discount", wherever it stands, so "pack_discount2" becomes "pack2". A discounted
// variant thus shares the title text of its base package.
std::string WithoutDiscount(std::string id) {
    const std::string marker = "_discount";
    for (std::size_t at = id.find(marker); at != std::string::npos; at = id.find(marker)) {
        id.erase(at, marker.size());
    }
    return id;
}

// Without a text source the key itself is shown and the tokens are not used.
std::string Key(const StoreViewSources& sources, const std::string& key,
                const content::TokenDictionary& tokens = {}) {
    return sources.Text ? sources.Text(key, tokens) : key;
}

// The result points into the caller's item list, so it holds only while that list is unchanged.
// Null means no list or no such id.
const VOPaymentItem* ItemById(const StoreViewSources& sources, const std::string& id) {
    if (sources.Items == nullptr) {
        return nullptr;
    }
    for (const VOPaymentItem& item : *sources.Items) {
        if (item.Id.ToString() == id) {
            return &item;
        }
    }
    return nullptr;
}

// Fills what every package row has: the store's texts and the package's numbers.
StorePaymentItemViewData PackageRow(const StoreViewSources& sources, const VOPaymentConfig& package,
                                    const corvane::payment::PaymentStorePackageDefinition& definition) {
    StorePaymentItemViewData row;
    row.Identifier = package.ProductIdentifier;
    row.LocalizedName =
        Key(sources, "payment_package_" + WithoutDiscount(package.ProductIdentifier) + "_title");
    row.LocalizedPrice = definition.LocalizedPrice;
    row.ImageName = package.Icon;
    row.Premium = package.Coins;
    row.Bonus = package.Bonus;
    row.CoinsWithoutDiscount = package.CoinsWithoutDiscount();
    row.IsBestPrice = package.IsBestPrice;
    row.ReplacedPackageName = package.ReplacedPackageName;
    return row;
}

// The bonus items of the first active rule whose coin range holds the package, and the text
// telling them; the first-payment line comes after either.
std::string BonusText(const StoreViewSources& sources, const VOPaymentConfig& package,
                      StorePaymentItemViewData& row) {
    // With no active rule the text stays empty, and the first-payment line is left out too. Rules
    // that are active but do not match the coins still reach that line.
    if (sources.ActiveRules.empty()) {
        return {};
    }
    std::string text;
    const auto rule = std::find_if(
        sources.ActiveRules.begin(), sources.ActiveRules.end(), [&](const VOPaymentItemsConfig& r) {
            // Both bounds are inclusive: 100 to 500 holds a package of 500 coins, and 500 to 0
            // holds one of 1200. The first match wins, so the order of the rules matters.
            return r.MinCoins <= package.Coins && (r.MaxCoins >= package.Coins || r.MaxCoins == 0);
        });
    if (rule != sources.ActiveRules.end()) {
        std::vector<std::vector<StoreBonusItem>> options;
        for (const std::vector<VOPaymentItemRef>& option : rule->PaymentItemOptions) {
            std::vector<StoreBonusItem> items;
            for (const VOPaymentItemRef& ref : option) {
                const VOPaymentItem* item = ItemById(sources, ref.PaymentItemId);
                // The object check must come before value(), which throws on a json value that is
                // not an object.
                if (item == nullptr || !item->RewardAction.is_object() ||
                    item->RewardAction.value("type", "") != "AddProductAction") {
                    continue;
                }
                // The record is const, and reading an absent key of a const json object is
                // undefined, so contains() has to be asked first. An id that is not a string is
                // passed on as its json text: the number 42 becomes "42", an absent id "null".
                const nlohmann::json& product = item->RewardAction.contains("product_id")
                                                    ? item->RewardAction["product_id"]
                                                    : nlohmann::json();
                items.push_back(
                    {product.is_string() ? product.get<std::string>() : product.dump(), ref.Amount});
            }
            // An option whose items were all skipped is still added, so positions in BonusItems
            // match those of the rule's options.
            options.push_back(std::move(items));
        }
        if (package.ProductIdentifier == VipPackage) {
            text = "\n+ " + Key(sources, "payment_package_desc_vip");
        } else {
            std::string amount;
            // Only the first option is searched, and its first animal gives the number: 5 of
            // another product followed by 2 of an animal yields "2". If none is found, the
            // placeholder is replaced by nothing.
            if (!options.empty()) {
                for (const StoreBonusItem& item : options.front()) {
                    if (sources.IsAnimal && sources.IsAnimal(item.ProductId)) {
                        amount = std::to_string(item.Amount);
                        break;
                    }
                }
            }
            std::string line = Key(sources, "payment_package_desc_{0}bonus");
            if (const std::size_t at = line.find("{0}"); at != std::string::npos) {
                line.replace(at, 3, amount);
            }
            text = "\n+ " + line;
        }
        row.BonusItems = std::move(options);
    }
    if (!sources.FirstPaymentItemReceived) {
        text += "\n+ " + Key(sources, "payment_package_desc_first_payment");
    }
    return text;
}

void AddEventRow(const StoreViewSources& sources, std::vector<StorePaymentItemViewData>& rows) {
    // The cast gives null both for an event of another kind and when there is no current event.
    const auto* event =
        dynamic_cast<const corvane::payment::BaseEventPaymentPackage*>(sources.CurrentEvent.get());
    if (event == nullptr) {
        return; // coins on top and inactive only change the purchase option
    }
    EngineLog::Info("[Payment] check payment events!");
    const bool flatrate = event->Type == PaymentEventType::flatrate;
    if (!flatrate && event->Type != PaymentEventType::firstPay && event->Type != PaymentEventType::loyalty) {
        return;
    }
    EngineLog::Info(flatrate ? "[Payment] we have a flatrate event, yay!"
                             : "[Payment] we have a erstzahlertreue paket, yay!");
    const auto definition = sources.Store ? sources.Store(event->Identifier) : std::nullopt;
    if (!definition) {
        return;
    }
    StorePaymentItemViewData row;
    row.Identifier = event->Identifier;
    row.LocalizedPrice = definition->LocalizedPrice;
    row.Premium = event->Coins;
    row.Bonus = event->Bonus;
    row.PayEventType = event->Type;
    if (flatrate) {
        // The static_cast is unchecked: it relies on an event of type flatrate really being a
        // FlatratePaymentPackage.
        const auto& rate = static_cast<const corvane::payment::FlatratePaymentPackage&>(*event);
        row.LocalizedName = Key(sources, "payment_package_" + event->Identifier + "_flatrate_title");
        row.ImageName = "sparstar_icon";
        // 3000 coins at 100 daily give 30; a daily amount of 0 gives 0 instead of a division by
        // zero.
        row.RemainingTime = static_cast<float>(rate.DailyCoins != 0 ? event->Coins / rate.DailyCoins : 0);
        // A temporary package lends its calculation, so the event row rounds just as the package
        // rows do.
        VOPaymentConfig asPackage;
        asPackage.Coins = event->Coins;
        asPackage.Bonus = event->Bonus;
        row.CoinsWithoutDiscount = asPackage.CoinsWithoutDiscount();
    } else {
        // The title is the bare coin count here, not a localized text.
        row.LocalizedName = std::to_string(event->Coins);
        row.ImageName = "paymentaktion_erstzahlertreue";
    }
    rows.push_back(std::move(row));
}

std::string PremiumTokensDescription(const StoreViewSources& sources, std::int32_t premium,
                                     const std::optional<std::string>& boni) {
    content::TokenDictionary tokens{{"amount", std::to_string(premium)},
                                    {"currency_premium", Key(sources, "currency_premium")}};
    // An empty string still adds the token; only nullopt leaves it out. The list passes a string
    // for each row, the lookup by id passes nullopt.
    if (boni) {
        tokens.emplace_back("boni", *boni);
    }
    return Key(sources, "payment_package_desc", tokens);
}

} // namespace

// Null comes back for a missing manager, for one that is not a ProductManager, and for whatever
// FindProduct does not find.
const features::VOProduct* StoreCatalogueProduct(const server::IProductManager* products,
                                                 const std::string& productId) {
    const auto* manager = dynamic_cast<const features::ProductManager*>(products);
    return manager != nullptr ? manager->FindProduct(productId) : nullptr;
}

bool IsEventRow(PaymentEventType type) {
    return type == PaymentEventType::flatrate || type == PaymentEventType::firstPay ||
           type == PaymentEventType::loyalty;
}

// Event rows come before package rows, and within each group the smaller premium comes first:
// packages of 500 and 100 with an event of 1200 sort as 1200, 100, 500. Equal rows must compare
// false both ways, as the sort requires.
bool StorePaymentItemComparer::operator()(const StorePaymentItemViewData& a,
                                          const StorePaymentItemViewData& b) const {
    const bool eventA = IsEventRow(a.PayEventType);
    const bool eventB = IsEventRow(b.PayEventType);
    if (eventA != eventB) {
        return eventA;
    }
    return a.Premium < b.Premium;
}

std::vector<VOPaymentItemsConfig> ActivePaymentItemRules(const std::vector<VOPaymentItemsConfig>& rules,
                                                         std::int64_t nowUnix) {
    std::vector<VOPaymentItemsConfig> active;
    for (const VOPaymentItemsConfig& rule : rules) {
        // Both ends are exclusive: a rule from 100 to 200 is active from 101 to 199. The order of
        // the rules is kept, since the bonus text takes the first that fits.
        if (rule.StartUnix < nowUnix && nowUnix < rule.EndUnix) {
            active.push_back(rule);
        }
    }
    return active;
}

std::vector<StorePaymentItemViewData> BuildStorePaymentViewData(const StoreViewSources& sources) {
    std::vector<StorePaymentItemViewData> rows;
    // Stands in for a missing package list, so the reference below stays valid and an event row
    // can still be added.
    const std::vector<VOPaymentConfig> none;
    const std::vector<VOPaymentConfig>& packages = sources.Packages != nullptr ? *sources.Packages : none;
    for (const VOPaymentConfig& package : packages) {
        if (package.HideInShop) {
            continue;
        }
        // The result is tested only after the variant check, so a package that a variant replaces
        // is dropped without a warning.
        const auto definition = sources.Store ? sources.Store(package.ProductIdentifier) : std::nullopt;
        std::optional<std::string> oldPrice;
        if (package.ReplacedPackageName && sources.Store) {
            if (const auto replaced = sources.Store(*package.ReplacedPackageName)) {
                oldPrice = replaced->LocalizedPrice;
            }
        }
        if (!oldPrice) {
            // The package counts itself, so 1 means no variant. With "pack" and "pack_discount"
            // listed, "pack" counts 2 and is skipped, while "pack_discount" counts 1 and stays. A
            // row that has an old price skips this check.
            const auto extending =
                std::count_if(packages.begin(), packages.end(), [&](const VOPaymentConfig& other) {
                    return other.ProductIdentifier.starts_with(package.ProductIdentifier);
                });
            if (extending > 1) {
                continue; // a variant extending this id replaces it
            }
        }
        if (!definition) {
            EngineLog::Warning("[Payment] the store does not offer " + package.ProductIdentifier +
                               "; it is not listed");
            continue;
        }
        StorePaymentItemViewData row = PackageRow(sources, package, *definition);
        row.OldPrice = oldPrice;
        // This call also fills the row's BonusItems, so it has to run before the row is moved into
        // the list.
        const std::string boni = BonusText(sources, package, row);
        row.LocalizedDescription = PremiumTokensDescription(sources, row.Premium, boni);
        rows.push_back(std::move(row));
    }
    AddEventRow(sources, rows);
    // A stable sort keeps rows of equal rank in the order of the configuration.
    std::stable_sort(rows.begin(), rows.end(), StorePaymentItemComparer{});
    return rows;
}

std::optional<StorePaymentItemViewData>
BuildPaymentViewDataById(const StoreViewSources& sources, const std::string& packageId, std::string* error) {
    // The reason names the lookup that failed; a caller that does not need it passes null.
    auto fail = [&](const std::string& reason) -> std::optional<StorePaymentItemViewData> {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    };
    if (sources.Packages == nullptr) {
        return fail("paymentValueObject");
    }
    // HideInShop is not looked at here, so a package hidden from the list can still be fetched by
    // its id.
    const auto package =
        std::find_if(sources.Packages->begin(), sources.Packages->end(),
                     [&](const VOPaymentConfig& p) { return p.ProductIdentifier == packageId; });
    if (package == sources.Packages->end()) {
        return fail("paymentValueObject");
    }
    const auto definition = sources.Store ? sources.Store(packageId) : std::nullopt;
    if (!definition) {
        return fail("paymentStorePackageDefinition");
    }
    StorePaymentItemViewData row = PackageRow(sources, *package, *definition);
    row.LocalizedDescription = PremiumTokensDescription(sources, row.Premium, std::nullopt);
    return row;
}

} // namespace mirelon::store
