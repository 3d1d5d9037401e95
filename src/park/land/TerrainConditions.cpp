/*
 * Measures two kinds of task progress about terrain and supplies their texts and icons. One
 * condition reads a player statistic of edits, the other counts the terrain kinds known to the
 * terrain manager. In both, Init stores the sources, subscribes to messages that can change the
 * value and computes it right away; later messages recompute it from the source instead of adding
 * to it. The subscriptions capture the condition itself, so it must stay at its address until
 * DeInit drops them.
 */
#include "park/land/TerrainConditions.h"

#include "content/localisation/ILocalization.h"
#include "kernel/services/IMessageBus.h"
#include "park/land/ChangeTerrainCommand.h"
#include "park/land/ITerrainManager.h"
#include "park/spawning/ParkMessages.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticTypes.h"
#include "server/account/StatisticsMessages.h"
#include "server/wallet/PaymentSuccessMessage.h"
#include "world/seams/IParkInstanceView.h"

#include <cmath>

namespace mirelon::park {
namespace {

constexpr const char* EditorIcon = "icon_terrain_editor";

} // namespace

// The template id comes first and the type suffix after it; a missing or empty id selects the
// statistic over all kinds.
std::string TerrainEditedCondition::StatisticField() const {
    if (!HasTemplate()) {
        return std::string(server::StatisticTypes::TYPE_TERRAIN_EDITED);
    }
    return *_terrainTemplateId + std::string(server::StatisticTypes::TYPE_TERRAIN_TYPE_EDITED);
}

void TerrainEditedCondition::Init(kernel::IMessageBus& bus, const server::IStatistics& statistics) {
    _statistics = &statistics;
    _tokens.push_back(bus.Subscribe<server::StatisticChangedMessage>(
        [this](const server::StatisticChangedMessage& message) {
            // The field is rebuilt per message, so changes of other statistics pass by without a
            // recount.
            if (message.Stat() == StatisticField()) {
                RefreshProgress();
            }
        }));
    RefreshProgress();
}

// Zero before Init. A fractional statistic is cut toward zero, so 2.9 counts as 2.
std::int32_t TerrainEditedCondition::CalcProgress() const {
    if (_statistics == nullptr) {
        return 0;
    }
    return static_cast<std::int32_t>(std::trunc(_statistics->GetStatValue(StatisticField())));
}

std::string TerrainEditedCondition::GetTaskText(const content::ILocalization& loca) const {
    if (!HasTemplate()) {
        return loca.GetString("terrain_edited_condition_text");
    }
    return loca.GetStringWithReplaceableKeys(
        "terrain_type_edited_condition_text",
        content::TokenDictionary{{"terrain", loca.GetString(*_terrainTemplateId + "_name")}});
}

std::string TerrainEditedCondition::GetIcon() const {
    return HasTemplate() ? "icon_" + *_terrainTemplateId : EditorIcon;
}

std::string TerrainEditedCondition::GetAdditionalIcon() const {
    return HasTemplate() ? EditorIcon : "";
}

void TerrainInParkCondition::Init(kernel::IMessageBus& bus, const world::IParkInstanceView& instances,
                                  const ITerrainManager& terrain) {
    _instanceManager = &instances;
    _terrain = &terrain;
    _tokens.push_back(bus.Subscribe<ParkMessage>([this](const ParkMessage&) {
        // The terrain map follows the park on screen; a friend's park must not count.
        if (_instanceManager->IsOwn()) {
            RefreshProgress();
        }
    }));
    _tokens.push_back(
        bus.Subscribe<server::PaymentSuccessMessage>([this](const server::PaymentSuccessMessage& m) {
            // A payment for another request casts to null and leaves the progress alone.
            if (dynamic_cast<const ChangeTerrainCommand*>(m.Request()) != nullptr) {
                RefreshProgress();
            }
        }));
    RefreshProgress();
}

// The added 1 stands for the base terrain, which serialisation leaves out of the kinds: two other
// kinds give 3. Zero before Init.
std::int32_t TerrainInParkCondition::CalcProgress() const {
    return _terrain != nullptr ? _terrain->TerrainCount() + 1 : 0;
}

std::string TerrainInParkCondition::GetTaskText(const content::ILocalization& loca) const {
    return loca.GetStringWithReplaceableKeys("task_terrain_in_park_text",
                                             content::TokenDictionary{{"amount", std::to_string(_target)}});
}

std::string TerrainInParkCondition::GetIcon() const {
    return EditorIcon;
}

std::string TerrainInParkCondition::GetAdditionalIconText() const {
    return EditorIcon;
}

} // namespace mirelon::park
