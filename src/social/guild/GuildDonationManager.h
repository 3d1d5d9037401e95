#pragma once

#include "platform/core/Subscription.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildStamp.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

class GuildManager;

// The guild's donation projects: the templates, the held list (fetched again only when outdated:
// after a later "last_donations_update", a start, a redeem or a donation), the start, redeem and
// donate operations and the two rankings.
class GuildDonationManager : public IGuildDonationManager {
public:
    static constexpr const char* PP_LAST_UPDATE = "donations_last_update";

    explicit GuildDonationManager(GuildManager& manager);

    void Initialize(const GetGuildTemplatesResponse& templates) override;
    void DeInitialize() override;
    void OnGuildNewsReceived(const GetGuildNewsResponse& news) override;

    bool DonationsOutdated() const override { return _outdated; }
    void DonationsOutdated(bool value) override { _outdated = value; }
    void ShowWindow() override;
    void ShowHistoryWindow() override;
    const std::vector<VOGuildDonationTemplate>& GetGuildDonationTemplates() const override {
        return _templates;
    }
    const std::optional<std::vector<VOGuildDonation>>& GetActiveDonations() const override {
        return _donations;
    }
    const VOGuildDonationTemplate* GetDonationTemplate(const std::string& templateId) const override;
    const VOGuildDonation*
    GetActiveDonationForTemplate(const VOGuildDonationTemplate& donationTemplate) const override;
    const std::vector<GuildDonationRankingEntry>& DonationRankingEntries() const override;
    void RefreshDonations() override;
    void RefreshRanking() override;
    void RefreshRankingForDonation(const std::string& donationId) override;
    void Donate(const VOGuildDonation& donation, std::int32_t amount) override;
    void StartDonation(const VOGuildDonationTemplate& donationTemplate) override;
    void RedeemDonation(const VOGuildDonation& donation) override;
    Entry FormatLogEntry(const VOGuildDonationLogEntry& entry) const override;

    GuildManager& Manager() { return _manager; }

private:
    void OnDonations(const std::vector<VOGuildDonation>& donations);
    std::string GuildId() const;
    void OpenWindow(const std::string& windowType);

    GuildManager& _manager;
    std::vector<VOGuildDonationTemplate> _templates;
    std::optional<std::vector<VOGuildDonation>> _donations;
    std::optional<std::vector<GuildDonationRankingEntry>> _ranking = std::vector<GuildDonationRankingEntry>{};
    bool _outdated = false;
    GuildStamp _stamp;
    std::vector<platform::Subscription> _subscriptions;
};

// One donation to a project ("donate", paid once, sent at once): "member_id", "donation_id" and
// "donation_donated", the project's total before this donation. A refusal gives the price back in
// its currency; either answer marks the list outdated and is published as DonationDonatedMessage.
class DonateRequest : public server::BasePaymentRequest<DonateRequest> {
public:
    DonateRequest(GuildDonationManager& donations, const VOGuildDonation& donation,
                  const server::VOPrice& price);

    std::string CommandName() const override { return "donate"; }
    template <class V> void Visit(V& v) {
        v("member_id", _memberId);
        v("donation_id", _donationId);
        v("donation_donated", _donated);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

private:
    GuildDonationManager& _donations;
    std::string _memberId;
    std::string _donationId;
    std::int32_t _donated;
    server::VOPrice _price;
};

} // namespace mirelon::social
