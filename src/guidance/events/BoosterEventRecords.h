#pragma once

#include "platform/json/EnumNames.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <string>

namespace mirelon::guidance {

// How a booster-event offer's discount banner reads its parameter.
enum class EventBannerType : std::int32_t { quantity_discount = 0, percent_discount = 1 };
enum class BannerParamType : std::int32_t { GainAmount = 0, Amount = 1, Percent = 2 };

// One offer of a booster event: a number of boosters of one template for a price.
struct EventBooster {
    std::string Id;
    std::int32_t BoosterAmount = 0;
    // The booster template.
    std::string BoosterId;
    server::VOPrice Price;
    EventBannerType BannerType = EventBannerType::quantity_discount;
    // "3;2" (gain amount, then amount) for a quantity banner, "30" for a percent banner.
    std::string BannerParameter;

    template <class V> void Visit(V& v) {
        v("id", Id);
        v("booster_amount", BoosterAmount);
        v("booster_id", BoosterId);
        v("price", Price);
        v("banner_type", BannerType);
        v("banner_parameter", BannerParameter);
    }

    // One value of the banner; empty when the banner kind has none of that type or the parameter
    // lacks the part.
    std::string ReadBannerParams(BannerParamType type) const;
};

} // namespace mirelon::guidance

namespace mirelon::platform::json {
template <> struct EnumNames<guidance::EventBannerType> {
    using E = guidance::EventBannerType;
    static constexpr EnumMember<E> Members[] = {{E::quantity_discount, "quantity_discount"},
                                                {E::percent_discount, "percent_discount"}};
};
} // namespace mirelon::platform::json
