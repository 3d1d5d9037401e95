/*
 * Picks one value out of an offer's banner parameter, judged by the banner kind and the value type
 * asked for.
 */
#include "guidance/events/BoosterEventRecords.h"

namespace mirelon::guidance {

std::string EventBooster::ReadBannerParams(BannerParamType type) const {
    if (BannerType == EventBannerType::percent_discount) {
        return type == BannerParamType::Percent ? BannerParameter : std::string();
    }
    if (BannerType != EventBannerType::quantity_discount || BannerParameter.empty() ||
        type == BannerParamType::Percent) {
        return {};
    }
    // With "3;2" the split is 1, giving "3" and "2"; without ";" substr up to npos yields the
    // whole text.
    const std::size_t split = BannerParameter.find(';');
    if (type == BannerParamType::GainAmount) {
        return BannerParameter.substr(0, split);
    }
    // A single value without ";" has no amount.
    return split == std::string::npos ? std::string() : BannerParameter.substr(split + 1);
}

} // namespace mirelon::guidance
