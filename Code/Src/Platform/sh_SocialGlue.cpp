// The social kits' glue.
#include "Src/Platform/sh_SocialGlue.h"

#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Plinth/Log.h"
#include "Sdk/Social/Social.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_ServerManager.h"

namespace Skyhaul::SocialGlue
{
namespace
{
using IPlatform = Nimbrel::Platform::IPlatform;

// Translates between the social kit's types and the client platform's, and carries login results
// into the game. The account hooks turn each kit answer into the platform's own struct or enum
// before passing it on. A Facebook login takes a longer way: the kit's callback queues a task on
// the server manager, and that task gives the user id to the bridge. The Game Center getters share
// one readiness check and answer with an empty string until it holds.
IPlatform::PlatformAccountAnswer ToPlatformAccountAnswer(const Social::PlatformAccountAuthorization& kit)
{
    IPlatform::PlatformAccountAnswer answer;
    answer.authorized = kit.authorized;
    // The kind follows the credential flag alone, so a refused request also carries one; whether
    // it succeeded is told by authorized.
    answer.kind = kit.passwordCredential ? IPlatform::PlatformAccountCredentialKind::Password
                                         : IPlatform::PlatformAccountCredentialKind::Account;
    answer.user = kit.user;
    answer.givenName = kit.givenName;
    answer.familyName = kit.familyName;
    answer.identityToken = kit.identityToken;
    answer.authorizationCode = kit.authorizationCode;
    answer.errorDomain = kit.errorDomain;
    answer.errorCode = kit.errorCode;
    return answer;
}

IPlatform::PlatformAccountCredentialState ToCredentialState(Social::PlatformAccountCredentialState state)
{
    switch (state) {
    case Social::PlatformAccountCredentialState::Revoked:
        return IPlatform::PlatformAccountCredentialState::Revoked;
    case Social::PlatformAccountCredentialState::Authorized:
        return IPlatform::PlatformAccountCredentialState::Authorized;
    case Social::PlatformAccountCredentialState::Transferred:
        return IPlatform::PlatformAccountCredentialState::Transferred;
    case Social::PlatformAccountCredentialState::NotFound:
        break;
    }
    // Reached for NotFound and for a value outside the named states, so an unknown state is never
    // reported as authorized.
    return IPlatform::PlatformAccountCredentialState::NotFound;
}
}

void InstallPlatformAccount(Nimbrel::Platform::LinuxPlatform& platform)
{
    Nimbrel::Platform::LinuxPlatform::PlatformAccountHooks hooks;
    hooks.authorize = [](bool requestEmail,
                         std::function<void(const IPlatform::PlatformAccountAnswer&)> answer) {
        // The answer callback is moved into the kit's callback, so it stays alive if the kit
        // answers after this hook has returned.
        Social::AuthorizePlatformAccount(
            requestEmail, [answer = std::move(answer)](const Social::PlatformAccountAuthorization& kit) {
                answer(ToPlatformAccountAnswer(kit));
            });
    };
    hooks.credentialState =
        [](const std::string& user,
           std::function<void(IPlatform::PlatformAccountCredentialState, const std::string&)> answer) {
            Social::GetPlatformAccountCredentialState(
                user, [answer = std::move(answer)](Social::PlatformAccountCredentialState state) {
                    // The kit's callback brings only a state, so the accompanying text is always
                    // empty, for NotFound too.
                    answer(ToCredentialState(state), "");
                });
        };
    platform.SetPlatformAccountHooks(std::move(hooks));
}

bool IsFacebookLoggedIn()
{
    return Social::IsFacebookLoggedIn();
}

std::string GetFacebookUserId()
{
    return Social::GetFacebookUserId();
}

std::string GetFacebookUserName()
{
    return Social::GetFacebookUserName();
}

void FacebookLogin()
{
    Social::FacebookLogin([](bool loggedIn) {
        // Looked up when the login ends, not when it starts, since the manager may have come or
        // gone in between.
        ServerManager* manager = ServerManager::GetInstance();
        if (!manager) {
            Plinth::Log("SocialGlue: the Facebook login ended with no server manager; dropped\n");
            return;
        }
        // The bridge is looked up only when the task runs, because it may be gone by then. A
        // failed login still queues a task, but that task leaves the bridge's id as it was.
        manager->QueueMainThreadTask([loggedIn] {
            Nimbrel_Helper* bridge = ServerManager::GetNimbrelHelper();
            if (loggedIn && bridge)
                bridge->SetFacebookId(Social::GetFacebookUserId());
        });
    });
}

void FacebookLogout()
{
    // Goes to the kit alone; the id that a login gave to the bridge is not touched here.
    Social::FacebookLogout();
}

void FacebookLogoutOnly()
{
    Social::FacebookLogoutOnly();
}

bool IsGameCenterPlayerReady()
{
    // Availability is asked first, and the player's sign-in is not queried when Game Center is
    // missing.
    return Social::IsGameCenterAvailable() && Social::isGCPlayerAuthentificated();
}

std::string GetGameCenterPlayerId()
{
    return IsGameCenterPlayerReady() ? Social::GetGCPlayerId() : std::string();
}

std::string GetGameCenterPlayerName()
{
    return IsGameCenterPlayerReady() ? Social::GetGCPlayerName() : std::string();
}
}
