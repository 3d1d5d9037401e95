#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
class IPurchaseWarehouse;
}
namespace mirelon::server {
class IProductManager;
}

namespace mirelon::social {

// The player's guild's member scores in a contest, user id to score.
using GuildContestScores = std::map<std::string, std::int32_t>;

// A guild contest as the rest of the client sees it.
class IGuildContest {
public:
    virtual ~IGuildContest() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual const std::optional<kernel::EpochTime>& EndData() const = 0;
    virtual const std::string& RewardProductId() const = 0;
    virtual void RewardProductId(std::string value) = 0;
    virtual std::int32_t MaxAmount() const = 0;
    virtual void MaxAmount(std::int32_t value) = 0;
    // Takes the donated warehouse stacks (stack id to amount) out of the local warehouse.
    // Takes the donated stacks' animals from the warehouse; with `purchases`, the contest animal's
    // buy count drops by as many, so the shop's buy limit is freed again.
    virtual void Donate(const std::map<std::string, std::int32_t>& products,
                        server::IProductManager& warehouse, features::IPurchaseWarehouse* purchases) = 0;
    // Absent when the guild has no scores in this contest.
    virtual const std::optional<GuildContestScores>& Score() const = 0;
    virtual const std::string& TemplateId() const = 0;
    virtual const std::string& Provider() const = 0;
    virtual std::int32_t Participants() const = 0;
};

using GuildContestList = std::vector<std::shared_ptr<IGuildContest>>;

// The record of the contest family; the "type" member names the kind.
class VOGuildContest : public IGuildContest {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("end_date", _endData);
        v("reward_product_id", _rewardProductId);
        v("template_id", _templateId);
        v("reward_amount", _maxAmount);
        v("score", _score);
        v("provider", _provider);
        v("Participants", _participants);
    }

    const kernel::MongoId& Id() const override { return _id; }
    void Id(kernel::MongoId value) { _id = std::move(value); }
    const std::optional<kernel::EpochTime>& EndData() const override { return _endData; }
    void EndData(std::optional<kernel::EpochTime> value) { _endData = value; }
    const std::string& RewardProductId() const override { return _rewardProductId; }
    void RewardProductId(std::string value) override { _rewardProductId = std::move(value); }
    std::int32_t MaxAmount() const override { return _maxAmount; }
    void MaxAmount(std::int32_t value) override { _maxAmount = value; }
    const std::optional<GuildContestScores>& Score() const override { return _score; }
    const std::string& TemplateId() const override { return _templateId; }
    const std::string& Provider() const override { return _provider; }
    std::int32_t Participants() const override { return _participants; }

private:
    kernel::MongoId _id;
    std::optional<kernel::EpochTime> _endData;
    std::string _rewardProductId;
    std::string _templateId;
    std::int32_t _maxAmount = 0;
    std::optional<GuildContestScores> _score;
    std::string _provider;
    std::int32_t _participants = 0;
};

// A contest about one animal product, which the members donate.
class AnimalContest : public VOGuildContest {
public:
    template <class V> void Visit(V& v) {
        VOGuildContest::Visit(v);
        v("product_id", _productId);
    }
    const std::string& ProductId() const { return _productId; }
    void ProductId(std::string value) { _productId = std::move(value); }

    // Each donated stack loses its amount.
    void Donate(const std::map<std::string, std::int32_t>& products, server::IProductManager& warehouse,
                features::IPurchaseWarehouse* purchases) override;

private:
    std::string _productId;
};

// Reads a contest list answer through the closed family of contest kinds: an item whose "type"
// is missing or names no kind is left out with a warning, the others are kept in order.
GuildContestList ReadGuildContests(const std::vector<nlohmann::json>& records);

} // namespace mirelon::social
