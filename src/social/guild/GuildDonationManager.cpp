/*
 * Keeps the client's copy of the guild's donation projects and rankings and turns player actions
 * into server requests. Initialize hooks handlers onto the guild service; the request methods only
 * send, and the handlers later store the answer and publish a message on the bus. The _outdated
 * flag links the two halves: starts, redeems, donations and newer guild news set it, a fetched
 * list clears it, and RefreshDonations reads it to choose between asking the server and
 * re-announcing what is held. Donations take a separate path through the payment manager, whose
 * answer comes back in DonateRequest.
 */
#include "social/guild/GuildDonationManager.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/transport/WebError.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentResponse.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"

#include <algorithm>
#include <utility>

namespace mirelon::social {
namespace {

// OnDonations compares this count for the held and the incoming list to notice that a project was
// redeemed.
std::size_t RedeemedCount(const std::vector<VOGuildDonation>& donations) {
    return static_cast<std::size_t>(std::count_if(
        donations.begin(), donations.end(), [](const VOGuildDonation& d) { return d.Redeemed.has_value(); }));
}

} // namespace

GuildDonationManager::GuildDonationManager(GuildManager& manager)
    : _manager(manager), _stamp(PP_LAST_UPDATE, manager.Store()) {}

// Empty when the manager holds no guild; the request methods pass the result on as it is.
std::string GuildDonationManager::GuildId() const {
    const IGuild* guild = _manager.Guild();
    return guild != nullptr ? guild->Id().ToString() : std::string();
}

// May run again after DeInitialize. The old subscriptions are dropped before new ones are added,
// so a repeated call does not leave two handlers answering the same request.
void GuildDonationManager::Initialize(const GetGuildTemplatesResponse& templates) {
    // Makes the first RefreshDonations go to the server instead of announcing an absent list.
    _outdated = true;
    _templates = templates.DonationTemplates;
    // DeInitialize empties the optional; a ranking that is still held is kept.
    if (!_ranking) {
        _ranking.emplace();
    }
    _subscriptions.clear();
    GuildService& service = _manager.Service();
    _subscriptions.push_back(service.refreshDonations.OnComplete(
        [this](const std::vector<VOGuildDonation>& d) { OnDonations(d); }));
    // A start does not fetch the list itself: it only marks it, and the next RefreshDonations
    // picks up the new project.
    _subscriptions.push_back(service.startDonation.OnComplete([this](const GuildDonationResult& result) {
        _outdated = true;
        _manager.Bus().Publish(DonationStartedMessage(_manager.Sender(), result.DonationId, result.Result));
    }));
    // Unlike a start, a redeem also asks for the guild again, before its message goes out.
    _subscriptions.push_back(service.redeemDonation.OnComplete([this](const GuildDonationResult& result) {
        _outdated = true;
        _manager.Service().GetGuild();
        _manager.Bus().Publish(DonationRedeemedMessage(_manager.Sender(), result.DonationId, result.Result));
    }));
    _subscriptions.push_back(service.getGuildDonationRanking.OnComplete(
        [this](const std::vector<GuildDonationRankingEntry>& entries) {
            _ranking = entries;
            _manager.Bus().Publish(DonationRankingChangedMessage(_manager.Sender(), *_ranking));
        }));
    // This ranking is passed on in the message and not stored, so DonationRankingEntries keeps
    // giving the guild-wide one.
    _subscriptions.push_back(service.getGuildDonationRankingForDonation.OnComplete(
        [this](const DonationRankingForDonationResponse& response) {
            _manager.Bus().Publish(DonationRankingForDonationChangedMessage(
                _manager.Sender(), response.Entries, response.DonationId));
        }));
    // Waiting views stop waiting on a failed request.
    const auto failed = [this](const char* method) {
        // Keeping the bare pointer is fine because the callers below pass string literals, which
        // outlive this call. The handler leaves _outdated alone, so after a failed
        // refreshDonations the next RefreshDonations asks the server again.
        return [this, method](const server::WebError& error) {
            platform::EngineLog::Warning(std::string("[Guild] ") + method + " failed: " + error.message);
            _manager.Bus().Publish(GuildRequestFailedMessage(_manager.Sender(), method, error.message));
        };
    };
    _subscriptions.push_back(service.refreshDonations.OnError(failed("refreshDonations")));
    _subscriptions.push_back(service.startDonation.OnError(failed("startDonation")));
    _subscriptions.push_back(service.redeemDonation.OnError(failed("redeemDonation")));
    _subscriptions.push_back(service.getGuildDonationRanking.OnError(failed("getGuildDonationRanking")));
    _subscriptions.push_back(
        service.getGuildDonationRankingForDonation.OnError(failed("getGuildDonationRankingForDonation")));
    _stamp.Load();
}

// The templates stay until the next Initialize replaces them. With the list gone, the next one to
// arrive counts as a first list in OnDonations.
void GuildDonationManager::DeInitialize() {
    _subscriptions.clear();
    _donations.reset();
    _ranking.reset();
}

// Only marks and announces; the fetch is left to whoever calls RefreshDonations next.
void GuildDonationManager::OnGuildNewsReceived(const GetGuildNewsResponse& news) {
    if (_stamp.Offer(news.last_donations_update)) {
        _outdated = true;
        _manager.Bus().Publish(GuildDonationsOutdatedMessage(_manager.Sender()));
    }
}

const std::vector<GuildDonationRankingEntry>& GuildDonationManager::DonationRankingEntries() const {
    // Static, so the returned reference stays valid when no ranking is held.
    static const std::vector<GuildDonationRankingEntry> none;
    return _ranking ? *_ranking : none;
}

// Both ways lead to DonationsChangedMessage: at once when the list is current, or from OnDonations
// once the answer is in. A caller can therefore wait for that message in either case, or for
// GuildRequestFailedMessage when the request fails.
void GuildDonationManager::RefreshDonations() {
    if (_outdated) {
        _manager.Service().RefreshDonations(GuildId());
        return;
    }
    _manager.Bus().Publish(DonationsChangedMessage(_manager.Sender()));
}

void GuildDonationManager::OnDonations(const std::vector<VOGuildDonation>& donations) {
    // Must run before the held list is overwritten. A first list, or one going from 1 redeemed
    // project to 2, also fetches the guild; a list where only donated totals moved does not.
    if (!_donations || RedeemedCount(*_donations) != RedeemedCount(donations)) {
        _manager.Service().GetGuild();
    }
    // List and flag are set before publishing, so a listener reads the new projects and its own
    // RefreshDonations does not start another fetch.
    _donations = donations;
    _outdated = false;
    _manager.Bus().Publish(DonationsChangedMessage(_manager.Sender()));
}

// The pointer leads into _templates and is good until the next Initialize; null for an unknown id.
const VOGuildDonationTemplate*
GuildDonationManager::GetDonationTemplate(const std::string& templateId) const {
    for (const VOGuildDonationTemplate& candidate : _templates) {
        if (candidate.Id == templateId) {
            return &candidate;
        }
    }
    return nullptr;
}

// The pointer leads into the held list, so the next answer or DeInitialize ends its life. Null
// also when no list has been fetched yet.
const VOGuildDonation*
GuildDonationManager::GetActiveDonationForTemplate(const VOGuildDonationTemplate& donationTemplate) const {
    if (!_donations) {
        return nullptr;
    }
    for (const VOGuildDonation& donation : *_donations) {
        // A project made from a one-time template blocks it for good, redeemed or not. A reusable
        // template is blocked only by an unredeemed project: with two redeemed ones and no other,
        // the result is null.
        if (donationTemplate.Id == donation.TemplateId &&
            (!donationTemplate.Reusable || !donation.Redeemed)) {
            return &donation;
        }
    }
    return nullptr;
}

void GuildDonationManager::RefreshRanking() {
    _manager.Service().GetGuildDonationRanking(GuildId());
}

void GuildDonationManager::RefreshRankingForDonation(const std::string& donationId) {
    _manager.Service().GetGuildDonationRankingForDonation(GuildId(), donationId);
}

// Nothing held changes here; the handler set up in Initialize marks the list when the answer
// comes.
void GuildDonationManager::StartDonation(const VOGuildDonationTemplate& donationTemplate) {
    _manager.Service().StartDonation(donationTemplate.Id.ToString(), GuildId());
}

void GuildDonationManager::RedeemDonation(const VOGuildDonation& donation) {
    _manager.Service().RedeemDonation(donation.Id.ToString(), GuildId());
}

void GuildDonationManager::Donate(const VOGuildDonation& donation, std::int32_t amount) {
    // The project record carries no currency, so the price can only be built with its template.
    const VOGuildDonationTemplate* donationTemplate = GetDonationTemplate(donation.TemplateId);
    if (donationTemplate == nullptr) {
        platform::EngineLog::Warning("[Guild] no template " + donation.TemplateId + " to donate to");
        return;
    }
    server::IPaymentManager* payments = _manager.Payments();
    // The sign is tested before the cast below: -5 as an unsigned 32-bit value would become a
    // price of 4294967291.
    if (payments == nullptr || amount <= 0) {
        return;
    }
    auto request = std::make_shared<DonateRequest>(
        *this, donation, server::VOPrice(static_cast<std::uint32_t>(amount), donationTemplate->Currency));
    payments->ExecuteRequest(*request);
}

void GuildDonationManager::OpenWindow(const std::string& windowType) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    _manager.Bus().Publish(
        kernel::Navigate(_manager.Sender(), windowType, kernel::NavigateAction::Show, std::move(options)));
}

void GuildDonationManager::ShowWindow() {
    OpenWindow("GuildDonationRankingWindow");
}

void GuildDonationManager::ShowHistoryWindow() {
    OpenWindow("GuildDonationHistoryWindow");
}

// A record of another type than the three handled here still gets its type, time and user name,
// but no message is set.
Entry GuildDonationManager::FormatLogEntry(const VOGuildDonationLogEntry& record) const {
    // A missing or non-string parameter reads as empty text, so an incomplete record still gives a
    // line.
    const auto text = [&record](const char* key) {
        const auto found = record.Params.find(key);
        return found != record.Params.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    Entry entry;
    entry._type = record.Type;
    entry._time = record.Time;
    entry._username = text("member_username");
    const std::string description = content::Loca::Get(record.DonationTemplateId);
    if (record.Type == "donated") {
        const auto amount = record.Params.find("amount");
        // Only whole numbers count: 250 is shown as 250, while 12.5, a string or a missing amount
        // shows 0.
        const std::int64_t value =
            amount != record.Params.end() && amount->is_number_integer() ? amount->get<std::int64_t>() : 0;
        entry._message = content::Loca::Get(
            "log_guild_donation_donated",
            content::TokenDictionary{{"amount", std::to_string(value)},
                                     {"currencyValue", content::Loca::Get("currency_" + text("currency"))},
                                     {"description", description}});
    } else if (record.Type == "started" || record.Type == "redeemed") {
        // The type completes the text key, for example "log_guild_donation_started".
        entry._message = content::Loca::Get("log_guild_donation_" + record.Type,
                                            content::TokenDictionary{{"description", description}});
    }
    return entry;
}

// Copies what it needs from the project, since the held list may be replaced before the answer
// arrives. The price is kept a second time beside the base's own copy, for the refund's currency
// and the published amount.
DonateRequest::DonateRequest(GuildDonationManager& donations, const VOGuildDonation& donation,
                             const server::VOPrice& price)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _donations(donations),
      _donationId(donation.Id.ToString()), _donated(donation.Donated), _price(price) {
    const IGuildMember* own = donations.Manager().UserMember();
    _memberId = own != nullptr ? own->Id().ToString() : std::string();
    _batchType = BatchType::Instant;
}

// The base handles the answer before Response() is read; keep that order. An answer that arrives
// as done can still carry a Fault, which is handed to ActionFailed so that the refund and the
// failure message happen there and no success is published.
void DonateRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        ActionFailed(result);
        return;
    }
    _donations.DonationsOutdated(true);
    const nlohmann::json& data = result.Data();
    // Without a numeric "member_xp" the donation still counts as done, with 0 xp.
    const float xp = data.is_object() && data.contains("member_xp") && data["member_xp"].is_number()
                         ? data["member_xp"].get<float>()
                         : 0.0f;
    GuildManager& manager = _donations.Manager();
    manager.Bus().Publish(DonationDonatedMessage(manager.Sender(), _donationId,
                                                 static_cast<std::int32_t>(_price.Price()), xp, false, ""));
    manager.GetMemberManager().RefreshMemberList();
}

void DonateRequest::ActionFailed(const server::ExecutionBatchResult& result) {
    // Gives back PricePayed() rather than the asked price, so nothing is credited when nothing was
    // taken.
    if (server::IBalanceProvider* balance = Balance(); balance != nullptr && PricePayed() > 0) {
        server::BalanceChange change;
        change.UpdateBalanceChange(_price.Currency(), PricePayed());
        balance->UpdateBalance(change);
    }
    _donations.DonationsOutdated(true);
    const nlohmann::json& data = result.Data();
    const std::string reason = data.is_object() && data.contains("reason") && data["reason"].is_string()
                                   ? data["reason"].get<std::string>()
                                   : std::string("unknown");
    GuildManager& manager = _donations.Manager();
    // Same message as on success, told apart by the true flag, with 0 xp and the reason filled in.
    manager.Bus().Publish(DonationDonatedMessage(
        manager.Sender(), _donationId, static_cast<std::int32_t>(_price.Price()), 0.0f, true, reason));
}

} // namespace mirelon::social
