// The bridge's identity providers: the operations of the account service, Facebook, the game center
// and the platform account, the platform sign-in reply and the link notification.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Plinth.h"
#include "Plinth/StrUtils.h"
#include "Src/Platform/sh_SocialGlue.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_NotificationManager.h"

#include <vector>

namespace Skyhaul
{
namespace
{
// Matched against a record's provider id in SetPlayerIdentifierOperations. The four ids there are
// case labels of one switch, so two equal values would not compile.
constexpr int32_t kIdentityFacebookId = 2;
constexpr int32_t kIdentityGameCenterId = 3;
constexpr int32_t kIdentityPopupGCLogout = 16;
constexpr int32_t kIdentityPopupGCLogin = 17;
// The client keeps no key of its own for the platform account's display name.
constexpr const char* kIdentityPlatformNameKey = "Nimbrel::ID::APNAME";
constexpr const char* kIdentityLinkedPhrase = "LINKING_COMPLETE_BODY2";
constexpr float kIdentityLinkedSeconds = 3.0f;

// Looked up afresh on each call, so the stored operations never keep a settings pointer. Callers
// must handle null, which is the answer while there is no manager.
Nimbrel::Context::Settings* IdentitySettings()
{
    Nimbrel::Manager* manager = Nimbrel_Helper::GetManager();
    return manager ? manager->GetSettings() : nullptr;
}

std::string StoredPlatformName()
{
    Nimbrel::Manager* manager = Nimbrel_Helper::GetManager();
    return manager && manager->GetUtils() ? manager->GetUtils()->GetStoredString(kIdentityPlatformNameKey)
                                          : std::string();
}

// Without a manager or its utils the name is dropped silently, and StoredPlatformName then reads
// as empty.
void StorePlatformName(const std::string& name)
{
    Nimbrel::Manager* manager = Nimbrel_Helper::GetManager();
    if (manager && manager->GetUtils())
        manager->GetUtils()->SetStoredString(kIdentityPlatformNameKey, name);
}

bool PlatformAccountLinked()
{
    const Nimbrel::Context::Settings* settings = IdentitySettings();
    // The id state alone decides. A stored display name does not count as a link, and missing
    // settings count as not linked.
    return settings &&
           settings->GetIdState(Nimbrel::Context::Settings::APID) == Nimbrel::Context::Settings::Yes;
}

void ShowIdentityPopup(int32_t id)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowPopup(id);
}

// The account service's profile holds no nick in this client, so the profile manager's name stands.
std::string AccountServiceName()
{
    const ProfileManager* profile = ProfileManager::GetInstance();
    if (!profile)
        return "";
    // The converter gets a bare pointer, so the copy needs a closing zero to mark its end.
    std::vector<uint32_t> name = profile->GetName();
    name.push_back(0);
    // UTF-8 needs at most four bytes per character. A name of three letters makes four units with
    // the zero, so 16 bytes are reserved.
    std::string utf8(name.size() * 4, '\0');
    Plinth::StrUtils::WideToUtf8(name.data(), utf8.data(), utf8.size());
    // Cuts the unused zero bytes, so that three plain letters end as a string of length 3 and not
    // 16.
    utf8.resize(std::char_traits<char>::length(utf8.c_str()));
    return utf8;
}

std::string TrimmedName(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // Text of spaces alone has to leave here, because substr throws when its start is npos.
    if (first == std::string::npos)
        return "";
    // Strips spaces only, not tabs or line breaks. For " Lee" first is 1 and the last letter is at
    // 3, so the length is 3 - 1 + 1 = 3 and the result is "Lee".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The operations hold the bridge by reference, so they must not be called after it is gone.
void SetAccountServiceOperations(Nimbrel_Helper& bridge, PlayerIdentifier& record)
{
    record.isLoggedIn = [] {
        const Nimbrel::Context::Settings* settings = IdentitySettings();
        return settings && !settings->GetHarbrookId().empty();
    };
    // Login and logout both open the account view; neither changes the stored id here.
    record.login = [&bridge] { bridge.PresentAccountView(); };
    record.logout = [&bridge] { bridge.PresentAccountView(); };
    record.getId = [] { return AccountServiceName(); };
}

void SetFacebookOperations(Nimbrel_Helper& bridge, PlayerIdentifier& record)
{
    record.isLoggedIn = [] { return SocialGlue::IsFacebookLoggedIn(); };
    record.login = [] { SocialGlue::FacebookLogin(); };
    record.logout = [] { SocialGlue::FacebookLogout(); };
    // getId gives the name to display, while the resume hook passes on the user id. The two must
    // not be swapped.
    record.getId = [] { return SocialGlue::GetFacebookUserName(); };
    record.resumeHook = [&bridge] { bridge.SetFacebookId(SocialGlue::GetFacebookUserId()); };
}

void SetGameCenterOperations(PlayerIdentifier& record)
{
    record.isLoggedIn = [] { return SocialGlue::IsGameCenterPlayerReady(); };
    // The game cannot sign the player in or out of the game center from here, so both operations
    // only open a popup.
    record.login = [] { ShowIdentityPopup(kIdentityPopupGCLogin); };
    record.logout = [] { ShowIdentityPopup(kIdentityPopupGCLogout); };
    record.getId = [] { return SocialGlue::GetGameCenterPlayerName(); };
    record.resumeHook = [] {
        if (Nimbrel::Context::Settings* settings = IdentitySettings())
            settings->SetGameCenterId(SocialGlue::GetGameCenterPlayerId(), true);
    };
}

void SetPlatformAccountOperations(Nimbrel_Helper& bridge, PlayerIdentifier& record)
{
    record.isLoggedIn = [] { return PlatformAccountLinked(); };
    record.login = [&bridge] { bridge.LoginWithApple(); };
    // Clears the id through the bridge. The stored display name is not touched by this operation.
    record.logout = [&bridge] { bridge.SetAppleId(""); };
    record.getId = [] { return StoredPlatformName(); };
    record.setId = [](const std::string& name) { StorePlatformName(name); };
    // Sends the name only while the account counts as linked, so a name left in storage after a
    // logout is not sent for an unlinked player.
    record.sessionHook = [&bridge] {
        if (PlatformAccountLinked())
            bridge.SendAppleName(StoredPlatformName());
    };
}
}

// A record with an unknown provider id is left as it came, with none of its operations set here.
void SetPlayerIdentifierOperations(Nimbrel_Helper& bridge, PlayerIdentifier& record)
{
    switch (record.providerId) {
    case kAccountProviderId:
        SetAccountServiceOperations(bridge, record);
        break;
    case kIdentityFacebookId:
        SetFacebookOperations(bridge, record);
        break;
    case kIdentityGameCenterId:
        SetGameCenterOperations(record);
        break;
    case kPlatformAccountProviderId:
        SetPlatformAccountOperations(bridge, record);
        break;
    default:
        break;
    }
}

void Nimbrel_Helper::LoginWithApple()
{
    Nimbrel::Utils::Utils* utils = GetUtils();
    if (!utils)
        return;
    using Result = Nimbrel::Utils::Utils::LoginWithAppleResult;
    utils->LoginWithApple(
        [](Result result) {
            // The reply can come after the bridge is gone, so the bridge is looked up again
            // instead of being captured.
            Nimbrel_Helper* bridge = GetInstance();
            if (!bridge)
                return;
            // Without a credential both names are empty, and a reply with status 0 then changes
            // nothing.
            bridge->OnSignInWithAppleReply(result.status,
                                           result.credential ? result.credential->givenName : "",
                                           result.credential ? result.credential->familyName : "");
        },
        true, false);
}

void Nimbrel_Helper::OnSignInWithAppleReply(int32_t status, const std::string& givenName,
                                            const std::string& familyName)
{
    // Any status but 0 clears the platform id and leaves the stored name alone.
    if (status != 0) {
        if (Nimbrel::Context::Settings* settings = IdentitySettings())
            settings->SetAppleId("", true);
        return;
    }
    // Apple hands over the name only at the first authorization, so a good reply may lack it.
    // Going on would store the trimmed " ", which is empty, over the name already kept.
    if (givenName.empty() && familyName.empty())
        return;
    if (!m_Services)
        return;
    const auto record = m_Services->playerIdentifiers.find(kPlatformAccountProviderId);
    if (record == m_Services->playerIdentifiers.end())
        return;
    // The joining space is trimmed when one part is missing: "Ana" with no family name gives "Ana
    // " and is stored as "Ana". The call relies on setId having been filled by
    // SetPlatformAccountOperations.
    record->second->setId(TrimmedName(givenName + " " + familyName));
    record->second->linked = false;
}

void Nimbrel_Helper::OnPlayerIdentifierStateChange(int32_t state, const std::string& /*identifier*/)
{
    using IdentifierState = Nimbrel::Context::Session::PlayerIdentifierState;
    // The state arrives as a plain number, and one outside the three known values is fatal. A new
    // state has to be added here and weighed against the check below.
    switch (static_cast<IdentifierState>(state)) {
    case IdentifierState::New:
    case IdentifierState::Same:
    case IdentifierState::Changed:
        break;
    default:
        PLINTH_FATAL("Not implemented!");
        return;
    }
    // Every session open reports its player id; only another player's id taking over is a link.
    if (static_cast<IdentifierState>(state) != IdentifierState::Changed)
        return;
    NotificationManager* notifications = NotificationManager::GetInstance();
    if (!notifications)
        return;
    NotificationData notification;
    // Captures nothing and ignores its arguments, so the notification can keep it after this call
    // returns.
    notification.textBuilder = [](const std::vector<std::string>& /*arguments*/) {
        return KettleCore::Utilities::TextHelper::GetPhraseText(kIdentityLinkedPhrase, 0);
    };
    // Built with the same function, so the text and the builder cannot drift apart.
    notification.text = notification.textBuilder({});
    notification.type = 0;
    notification.duration = kIdentityLinkedSeconds;
    notifications->AddNotification(notification);
}
}
