// The handler of the links that open the game: one process-wide object, made on first use, that keeps
// each link until the game services hold the player's data, reports friend-invitation opens to
// analytics, asks the services whether the link is valid for this player, and once the start screen
// has closed shows the popup the answer calls for or opens the shop on the linked offer. It registers
// for its events at the server manager's start-up and leaves the event bus at the game context's
// teardown; both are recorded in StandInLog, where the start-up and teardown order tests look for them.
// Main thread only, except GetInstance.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul
{
class DeepLinkHandler : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "DeepLinkHelper";

    // The two bases a link must start with; universal links reach the handler in the first scheme.
    static constexpr const char* kBase = "skyhaul.hbrk://skyhaul";
    static constexpr const char* kBaseCn = "skyhaulcn.hbrk://skyhaul";

    // Entries of the dialog manager's popup table.
    static constexpr uint32_t kPopupEligibilityError = 15;
    static constexpr uint32_t kPopupOfferExpired = 31;
    static constexpr uint32_t kPopupOfferAlreadyClaimed = 32;

    struct ParsedLink
    {
        std::string path;
        // Scheme, "://" and host.
        std::string base;
        std::map<std::string, std::string> parameters;
    };

    // What the handler asks of the game services. By default the bridge (no bridge: player data is
    // never ready) and the session's telemetry.
    class Services
    {
    public:
        using ReplyCallback = std::function<void(const nlohmann::json& reply)>;

        virtual ~Services() = default;
        virtual bool IsPlayerDataReady() = 0;
        // "deeplink-activate" with the link as received; the service's answer goes to onReply.
        virtual void SendDeepLink(const std::string& link, ReplyCallback onReply) = 0;
        virtual void SendAnalyticsEvent(const nlohmann::json& event) = 0;
    };

    // Made on the first call from any thread, destroyed at program exit. Kept with the server manager.
    static DeepLinkHandler* GetInstance();

    // Not owned; null goes back to the default services.
    void SetServices(Services* services);
    // Back to the state at construction, keeping the registration; for tests.
    void Reset();

    // Registers with the event bus for the game-services and start-screen events.
    void Init();
    // Leaves the event bus when registered.
    void Deinit();

    // Keeps the link, then processes the kept links. A link that has to wait is logged.
    void AddLink(const std::string& link);
    // Nothing until the services hold the player's data; then every kept link in order: an unknown
    // base is logged and dropped, a known one is sent to the services for validation (after the
    // analytics report of a "/friend" link), and an "/offer" link with a decimal "id" waits to open
    // the shop. The kept links are emptied.
    void ProcessPendingLinks();
    // The services' answer to "deeplink-activate", an object with the booleans "LinkValid",
    // "OfferValid" and "TagValid". A member that is missing or not a boolean reads false; a reply that
    // is not an object, or a member that is not a boolean, is logged.
    void OnLinkValidated(const nlohmann::json& reply);

    // Returns 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Decodes the whole link ("%" and two characters from which "%x" reads a hexadecimal number become
    // that byte, "+" a space), then splits it into base, path and query parameters. Never reads past
    // the link's end; a "%" that cannot be decoded is kept. Query items without "=" and empty items are
    // skipped; a later equal key wins.
    static ParsedLink ParseLink(const std::string& link);

private:
    DeepLinkHandler();
    ~DeepLinkHandler() override;

    Services& CurrentServices();
    // Popups first, then the shop on the offers; only once the start screen has closed.
    void ShowReadyItems();
    void ReportFriendOpen(const std::string& link, const ParsedLink& parsed);

    Services* m_Services = nullptr;
    std::vector<std::string> m_PendingLinks;
    std::vector<ParsedLink> m_OfferLinks;
    std::vector<uint32_t> m_QueuedPopups;
    bool m_StartScreenClosed = false;
    bool m_OffersValid = false;
    bool m_Registered = false;
    bool m_ServicesResponded = false;
    bool m_SessionStarted = false;
};
}
