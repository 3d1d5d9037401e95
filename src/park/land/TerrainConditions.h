#pragma once

#include "kernel/services/MessageSubscriptionToken.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IStatistics;
}
namespace mirelon::world {
class IParkInstanceView;
}

namespace mirelon::park {

class ITerrainManager;

// Task progress of terrain edits: the player statistic of all repainted 2 x 2 blocks, or of the
// blocks repainted to one kind. The task engine reads "target" and the other common keys itself.
class TerrainEditedCondition {
public:
    template <class V> void Visit(V& v) { v("terrain_template_id", _terrainTemplateId); }

    const std::optional<std::string>& TerrainTemplateId() const { return _terrainTemplateId; }
    std::string StatisticField() const;

    // Follows StatisticChangedMessage of the condition's statistic until DeInit.
    void Init(kernel::IMessageBus& bus, const server::IStatistics& statistics);
    void DeInit() { _tokens.clear(); }
    std::int32_t CalcProgress() const;
    void RefreshProgress() { _progress = CalcProgress(); }
    std::int32_t Progress() const { return _progress; }

    std::string GetTaskText(const content::ILocalization& loca) const;
    std::string GetIcon() const;
    // Empty for none.
    std::string GetAdditionalIcon() const;
    std::string GetAdditionalIconText() const { return {}; }
    std::string GetTooltip() const { return {}; }
    void OnClick() {}
    bool IsProductCondition() const { return false; }

private:
    bool HasTemplate() const { return _terrainTemplateId && !_terrainTemplateId->empty(); }

    std::optional<std::string> _terrainTemplateId;
    const server::IStatistics* _statistics = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    std::int32_t _progress = 0;
};

// Task progress of how many terrain kinds the own park shows, the base terrain included.
class TerrainInParkCondition {
public:
    template <class V> void Visit(V&) {}

    // Recounts when the own park has been loaded and after every paid terrain edit; a foreign
    // park on screen leaves the count alone.
    void Init(kernel::IMessageBus& bus, const world::IParkInstanceView& instances,
              const ITerrainManager& terrain);
    void DeInit() { _tokens.clear(); }
    std::int32_t CalcProgress() const;
    void RefreshProgress() { _progress = CalcProgress(); }
    std::int32_t Progress() const { return _progress; }

    std::int32_t Target() const { return _target; }
    void Target(std::int32_t value) { _target = value; }

    std::string GetTaskText(const content::ILocalization& loca) const;
    std::string GetIcon() const;
    std::string GetAdditionalIcon() const { return {}; }
    std::string GetAdditionalIconText() const;
    std::string GetTooltip() const { return {}; }
    void OnClick() {}
    bool IsProductCondition() const { return false; }

private:
    const world::IParkInstanceView* _instanceManager = nullptr;
    const ITerrainManager* _terrain = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    std::int32_t _progress = 0;
    std::int32_t _target = 1;
};

} // namespace mirelon::park
