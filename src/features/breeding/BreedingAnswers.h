#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/MongoId.h"
#include "park/records/BreedingRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

// One baby of a successful breeding.
struct VOBabyResponse {
    // Empty when the server placed the baby in its parents' enclosure; otherwise why it stays in
    // the warehouse ("has needs", "not enough space").
    std::optional<std::string> EnclosureMessage;
    kernel::MongoId BabyAnimalId;
    std::optional<std::string> Gender;
    std::int32_t Level = 0;
    std::string UserProductId;
    bool Shiny = false;

    template <class V> void Visit(V& v) {
        v("enclosure_message", EnclosureMessage);
        v("baby_animal_id", BabyAnimalId);
        v("baby_gender", Gender);
        v("level", Level);
        v("user_product_id", UserProductId);
        v("shiny", Shiny);
    }
    bool Placed() const { return !EnclosureMessage || EnclosureMessage->empty(); }
};

// The "data" of a "breedingFinished" answer.
struct BreedingFinishedResponse {
    bool Succeeded = false;
    std::string ProductId;
    std::optional<std::string> VariantId;
    std::vector<VOBabyResponse> Babies;
    // Seconds of cleaning from the moment the answer is handled.
    std::int32_t CleaningCooldownTime = 0;

    template <class V> void Visit(V& v) {
        v("breedingSucceeded", Succeeded);
        v("product_id", ProductId);
        v("variant_id", VariantId);
        v("babies", Babies);
        v("cleaning_time_cooldown", CleaningCooldownTime);
    }
    // An empty "variant_id" is no variant.
    std::optional<std::string> Variant() const {
        return VariantId && !VariantId->empty() ? VariantId : std::nullopt;
    }
};

// A "breedingFinished" answer has been applied to the slot.
class BreedingSlotChangedMessage : public kernel::MessageBase {
public:
    BreedingSlotChangedMessage(kernel::SenderRef sender, park::VOBreedingSlot& slot)
        : MessageBase(std::move(sender)), ChangedSlot(slot) {}
    park::VOBreedingSlot& ChangedSlot;
};

} // namespace mirelon::features
