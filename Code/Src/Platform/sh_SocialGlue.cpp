// The social kits' glue.
#include "Src/Platform/sh_SocialGlue.h"

#include "Plinth/Log.h"
#include "Sdk/Social/Social.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_ServerManager.h"

namespace Skyhaul::SocialGlue
{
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
        ServerManager* manager = ServerManager::GetInstance();
        if (!manager) {
            Plinth::Log("SocialGlue: the Facebook login ended with no server manager; dropped\n");
            return;
        }
        manager->QueueMainThreadTask([loggedIn] {
            Nimbrel_Helper* bridge = ServerManager::GetNimbrelHelper();
            if (loggedIn && bridge)
                bridge->SetFacebookId(Social::GetFacebookUserId());
        });
    });
}

void FacebookLogout()
{
    Social::FacebookLogout();
}

void FacebookLogoutOnly()
{
    Social::FacebookLogoutOnly();
}

bool IsGameCenterPlayerReady()
{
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
