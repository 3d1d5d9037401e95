#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

// The product catalogue ("products"): several products may make the same park object (a gold bench
// and a plain one), so handlers match a product's object, never its name.

// The catalogue entry with this "_id"; nullptr when there is none (or no catalogue).
const nlohmann::json* CatalogueProduct(const ServerState& state, const std::string& productId);

// The product's "construction_info.object_id"; empty for nullptr or a product that makes no object.
std::string ObjectIdOf(const nlohmann::json* product);

// The product's "construction_info.variant_id"; empty when it has none.
std::string VariantIdOf(const nlohmann::json* product);

// The product's "construction_info.placement_xp", the XP a never-placed item earns when placed; 0
// for nullptr or a product without it. A value that is no whole number throws
// RpcFault(InternalError), so a handler reading it first fails with nothing changed.
std::int64_t PlacementXpOf(const nlohmann::json* product);

} // namespace mirelon::localserver
