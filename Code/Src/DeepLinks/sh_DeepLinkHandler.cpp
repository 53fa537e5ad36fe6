// The deep-link handler.
#include "Src/DeepLinks/sh_DeepLinkHandler.h"

#include "Core/Event/sh_Event.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Skyhaul
{
namespace
{
// The bridge is looked up on each call and never stored, so this object can exist before the
// bridge does and after it has gone.
class BridgeServices : public DeepLinkHandler::Services
{
public:
    bool IsPlayerDataReady() override
    {
        const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
        return bridge && bridge->IsPlayerDataReady();
    }
    void SendDeepLink(const std::string& link, ReplyCallback onReply) override
    {
        // Without a bridge nothing is sent and onReply is not called.
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->ActivateDeepLink(link, std::move(onReply));
    }
    void SendAnalyticsEvent(const nlohmann::json& event) override { EventHelper::SendExternalEventV2(event); }
};

BridgeServices g_BridgeServices;

// The decoded byte of the two characters at text, as "%x" reads them; false when it reads no digit.
bool DecodePair(const char* text, char& byte)
{
    // The terminator keeps sscanf within the two characters. One readable digit is enough: "2F"
    // gives '/', and "4G" gives the byte 4.
    const char pair[3] = {text[0], text[1], '\0'};
    unsigned int value = 0;
    if (std::sscanf(pair, "%x", &value) != 1)
        return false;
    byte = static_cast<char>(value);
    return true;
}

std::string Decode(const std::string& link)
{
    std::string decoded;
    decoded.reserve(link.size());
    for (size_t i = 0; i < link.size(); ++i) {
        char byte = 0;
        // Both characters after the "%" must lie inside the link: "%2F" at the very end still
        // decodes, while a closing "%2" is copied as it stands.
        if (link[i] == '%' && i + 2 < link.size() && DecodePair(&link[i + 1], byte)) {
            decoded += byte;
            i += 2;
        } else
            decoded += link[i] == '+' ? ' ' : link[i];
    }
    return decoded;
}

void ReadQuery(const std::string& query, std::map<std::string, std::string>& parameters)
{
    size_t start = 0;
    // start may equal the size, as after the closing "&" of "a=1&"; substr then gives an empty
    // item, which has no "=" and is skipped. For "a=1" the end is 3, start becomes 4 and the loop
    // stops.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string item = query.substr(start, end - start);
        const size_t equals = item.find('=');
        // Only the first "=" splits, so "id=a=b" stores "a=b" under "id".
        if (equals != std::string::npos)
            parameters[item.substr(0, equals)] = item.substr(equals + 1);
        start = end + 1;
    }
}

bool IsKnownBase(const std::string& base)
{
    return base == DeepLinkHandler::kBase || base == DeepLinkHandler::kBaseCn;
}

bool ReadOfferId(const std::string& text, int& id)
{
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and stops at the first character that is no digit, so the end
    // must be reached: "12" passes, "12a" does not. A number too large for int sets ec and is
    // refused as well.
    const std::from_chars_result result = std::from_chars(text.data(), end, id);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

std::string WithoutAll(std::string text, const std::string& part)
{
    // An empty part is found at every position and erases nothing, so the loop below would not
    // end.
    if (part.empty())
        return text;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// The reply's member as the service means it: true only when it is the boolean true.
bool ReadFlag(const nlohmann::json& reply, const char* key)
{
    if (!reply.is_object())
        return false;
    const auto member = reply.find(key);
    if (member == reply.end())
        return false;
    // get<bool> throws on any other kind of value, so the kind is checked first and a wrong one
    // reads as false.
    if (!member->is_boolean()) {
        Plinth::Log("DeepLinkHandler: the deeplink-activate reply's \"%s\" is not a boolean: %s\n", key,
                    member->dump().c_str());
        return false;
    }
    return member->get<bool>();
}
}

DeepLinkHandler::DeepLinkHandler() : EventHandler(kHandlerName) {}

// At program exit the event bus and its dispatcher may be gone already, and nothing dispatches any
// more: the handler leaves the bus in Deinit, at the game context's teardown, or not at all.
DeepLinkHandler::~DeepLinkHandler() = default;

void DeepLinkHandler::SetServices(Services* services)
{
    m_Services = services;
}

DeepLinkHandler::Services& DeepLinkHandler::CurrentServices()
{
    return m_Services ? *m_Services : g_BridgeServices;
}

void DeepLinkHandler::Reset()
{
    // m_Registered is left alone: the bus still holds the handler, and Deinit removes it only
    // while that flag is set.
    m_Services = nullptr;
    m_PendingLinks.clear();
    m_OfferLinks.clear();
    m_QueuedPopups.clear();
    m_StartScreenClosed = false;
    m_OffersValid = false;
    m_ServicesResponded = false;
    m_SessionStarted = false;
}

void DeepLinkHandler::Init()
{
    StandInLog::Record("DeepLinkHandler::Init()");
    RegisterAsEventHandler();
    m_Registered = true;
    // These are the five names HandleEvent tests for; the two lists have to change together.
    for (const char* name :
         {"Nimbrel_Responded", "SessionStarted", "DeactivatedUnit", "UnitActivating", "UnitDeactivating"})
        SubscribeToEvent(name);
}

void DeepLinkHandler::Deinit()
{
    // Recorded before the check, so a call shows in the log even when the handler was not
    // registered. A second call does nothing more.
    StandInLog::Record("DeepLinkHandler::Deinit()");
    if (!m_Registered)
        return;
    UnregisterAsEventHandler();
    m_Registered = false;
}

DeepLinkHandler::ParsedLink DeepLinkHandler::ParseLink(const std::string& received)
{
    const std::string link = Decode(received);
    ParsedLink parsed;
    const size_t scheme = link.find("://");
    const size_t query = link.find('?');
    if (scheme != std::string::npos) {
        const size_t after = scheme + 3;
        const size_t slash = link.find('/', after);
        const size_t queryAfter = link.find('?', after);
        if (slash != std::string::npos)
            parsed.base = link.substr(0, slash);
        else if (queryAfter != std::string::npos)
            parsed.base = link.substr(0, queryAfter);
        else
            parsed.base = link;
        const size_t pathStart = slash != std::string::npos ? slash : after;
        const size_t pathEnd = link.find('?', pathStart);
        parsed.path =
            link.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    }
    if (query != std::string::npos)
        ReadQuery(link.substr(query + 1), parsed.parameters);
    return parsed;
}

void DeepLinkHandler::AddLink(const std::string& link)
{
    m_PendingLinks.push_back(link);
    ProcessPendingLinks();
    // ProcessPendingLinks takes the whole list once the player's data is ready, so links still
    // here mean that it was not.
    if (!m_PendingLinks.empty())
        Plinth::Log("DeepLinkHandler: the link %s waits for the game services' player data\n", link.c_str());
}

void DeepLinkHandler::ProcessPendingLinks()
{
    Services& services = CurrentServices();
    if (!services.IsPlayerDataReady())
        return;
    // A reply may come back inside the send and a link may be added meanwhile: the list is taken first.
    std::vector<std::string> links;
    links.swap(m_PendingLinks);
    for (const std::string& link : links) {
        const ParsedLink parsed = ParseLink(link);
        if (!IsKnownBase(parsed.base)) {
            Plinth::Log("DeepLinkHandler: the link %s has no known base and is dropped\n", link.c_str());
            continue;
        }
        if (parsed.path == "/offer" && !parsed.parameters.empty()) {
            const auto id = parsed.parameters.find("id");
            int offerId = 0;
            // The offer is stored before the send below, because a reply that comes back inside
            // the send goes straight on to ShowReadyItems, which looks for it in m_OfferLinks.
            if (id != parsed.parameters.end() && ReadOfferId(id->second, offerId))
                m_OfferLinks.push_back(parsed);
            else if (id != parsed.parameters.end())
                Plinth::Log(
                    "DeepLinkHandler: the offer id \"%s\" of the link %s is not a decimal number; the "
                    "shop does not open for it\n",
                    id->second.c_str(), link.c_str());
        } else if (parsed.path == "/friend")
            ReportFriendOpen(link, parsed);
        // The link goes out undecoded, and also when its offer id was refused above. The callback
        // keeps a bare this, which relies on the handler living until program exit.
        services.SendDeepLink(link, [this](const nlohmann::json& reply) { OnLinkValidated(reply); });
    }
}

void DeepLinkHandler::ReportFriendOpen(const std::string& link, const ParsedLink& parsed)
{
    nlohmann::json event = {{"event_type", "session"}, {"event_name", "deeplink_open"}};
    const auto campaign = parsed.parameters.find("campaign");
    if (campaign != parsed.parameters.end())
        event["campaign_id"] = campaign->second;
    event["deeplink_path"] = WithoutAll(link, parsed.base);
    // Without a dialog manager the event is still sent, only without its two screen members.
    if (const DialogManager* dialogs = DialogManager::GetInstance()) {
        const char* top = dialogs->GetTopUnitId();
        event["screen_id"] = top ? top : "Map";
        event["screen_type"] = dialogs->IsTopUnitPopup() ? "POPUP" : "GENERAL";
    }
    CurrentServices().SendAnalyticsEvent(event);
}

void DeepLinkHandler::OnLinkValidated(const nlohmann::json& reply)
{
    if (!reply.is_object())
        Plinth::Log("DeepLinkHandler: the deeplink-activate reply is not an object: %s\n",
                    reply.dump().c_str());
    const bool linkValid = ReadFlag(reply, "LinkValid");
    const bool offerValid = ReadFlag(reply, "OfferValid");
    const bool tagValid = ReadFlag(reply, "TagValid");
    // The first failed check decides: link, then offer, then tag. A reply that is no object reads
    // false throughout and ends at the eligibility popup.
    if (!linkValid)
        m_QueuedPopups.push_back(kPopupEligibilityError);
    else if (!offerValid) {
        // A valid link whose reply has no "OfferValid" at all, such as {"LinkValid": true}, gets
        // no popup; only a member that is present and not true counts as expired.
        if (reply.contains("OfferValid"))
            m_QueuedPopups.push_back(kPopupOfferExpired);
    } else if (!tagValid)
        m_QueuedPopups.push_back(kPopupOfferAlreadyClaimed);
    else
        m_OffersValid = true;
    // Shows the result at once if the start screen has already closed; otherwise HandleEvent makes
    // this call when it does.
    ShowReadyItems();
}

void DeepLinkHandler::ShowReadyItems()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!m_StartScreenClosed || !dialogs)
        return;
    std::vector<uint32_t> popups;
    // The list is emptied before the first popup opens, so a call that comes back into this method
    // cannot show the same popup twice.
    popups.swap(m_QueuedPopups);
    for (const uint32_t popup : popups)
        dialogs->ShowPopup(static_cast<int>(popup));
    if (!m_OffersValid)
        return;
    std::vector<ParsedLink> offers;
    offers.swap(m_OfferLinks);
    for (const ParsedLink& offer : offers) {
        const auto id = offer.parameters.find("id");
        int offerId = 0;
        auto* shop = dynamic_cast<ShopMenu*>(dialogs->FindUnit(DialogManager::kShopId));
        if (id == offer.parameters.end() || !ReadOfferId(id->second, offerId) || !shop)
            continue;
        // The id is set before ShowUnit so that the shop already has it when it opens.
        shop->SetLoadingOfferId(offerId);
        // The shop opens over whatever the start screen's checks and the suppression would refuse.
        dialogs->SetForceShow(true);
        Orvane::UI::ActionParameters request("", DialogManager::kShopId, true, false, false, nullptr, "", 0);
        dialogs->ShowUnit(&request);
        // Switched off after each offer, so that the override covers this one ShowUnit call only.
        dialogs->SetForceShow(false);
    }
}

int32_t DeepLinkHandler::HandleEvent(const Orvane::CEvent& event)
{
    const int64_t type = event.GetType();
    // GetEventId gives -1 for a null name; comparing in 64 bits keeps a negative id from matching
    // an unsigned 32-bit event type.
    const auto is = [type](const char* name) { return type == EventHelper::GetEventId(name); };
    if (is("Nimbrel_Responded"))
        m_ServicesResponded = true;
    if (is("SessionStarted"))
        m_SessionStarted = true;
    // The two events may come in either order. Both flags stay set, so every later event that
    // arrives here also retries the kept links, which covers player data that becomes ready
    // afterwards.
    if (m_ServicesResponded && m_SessionStarted)
        ProcessPendingLinks();
    const bool deactivated = is("DeactivatedUnit");
    if (deactivated || is("UnitActivating") || is("UnitDeactivating")) {
        // The cast relies on these three names belonging to events of the game bus, whose built-in
        // table gives each of them a text argument "Name".
        const char* name = static_cast<const Event&>(event).GetArg<const char*>("Name");
        if (name && std::strcmp(name, DialogManager::kStartScreenId) == 0) {
            // Only DeactivatedUnit counts as closed. UnitActivating and UnitDeactivating set the
            // flag back to false, so nothing is shown while the start screen is opening or still
            // on its way out.
            m_StartScreenClosed = deactivated;
            if (deactivated)
                ShowReadyItems();
        }
    }
    return 3;
}
}
