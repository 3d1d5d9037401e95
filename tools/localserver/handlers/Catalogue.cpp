/*
 * Finds products in the server's catalogue and reads single fields from their construction data.
 * The field readers accept nullptr, so a failed lookup can be passed straight on and yields an
 * empty text or 0.
 */
#include "localserver/handlers/Catalogue.h"

#include "localserver/ParkStore.h"
#include "localserver/handlers/Numbers.h"

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

std::string ConstructionText(const json* product, const char* key) {
    if (product == nullptr || !product->is_object()) {
        return std::string();
    }
    const auto info = product->find("construction_info");
    if (info == product->end() || !info->is_object()) {
        return std::string();
    }
    const auto value = info->find(key);
    // A value that isn't a string is treated like a missing one and doesn't throw.
    return value != info->end() && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace

// The pointer leads into the state's own document, so it must not be kept across a change to
// "products". With duplicate ids the first entry wins.
const json* CatalogueProduct(const ServerState& state, const std::string& productId) {
    const auto products = state.documents.find("products");
    if (products == state.documents.end() || !products->is_array()) {
        return nullptr;
    }
    for (const json& product : *products) {
        if (product.is_object() && product.contains("_id") &&
            ParkStore::IdText(product["_id"]) == productId) {
            return &product;
        }
    }
    return nullptr;
}

std::string ObjectIdOf(const json* product) {
    return ConstructionText(product, "object_id");
}

std::string VariantIdOf(const json* product) {
    return ConstructionText(product, "variant_id");
}

std::int64_t PlacementXpOf(const json* product) {
    if (product == nullptr || !product->is_object()) {
        return 0;
    }
    const auto info = product->find("construction_info");
    if (info == product->end() || !info->is_object()) {
        return 0;
    }
    const auto xp = info->find("placement_xp");
    // Null counts as missing, but unlike the text fields a value of the wrong type throws.
    // Negative XP is accepted.
    return xp != info->end() && !xp->is_null()
               ? WholeNumber(*xp, "placement_xp", INT32_MIN, INT32_MAX, RpcFault::InternalError)
               : 0;
}

} // namespace mirelon::localserver
