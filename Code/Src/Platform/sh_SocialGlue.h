// The game's glue over the social kits: the Facebook session and the game center's local player,
// read on the main thread, with the kits' results handed back to it; and the platform account's
// sign-in under the client's platform.
#pragma once

#include <string>

namespace Nimbrel::Platform
{
class LinuxPlatform;
}

namespace Skyhaul::SocialGlue
{
// The client's platform-account sign-in and credential state go to the kit; its answers come on
// the kit's thread, and the client hands them to its main thread itself. At start-up.
void InstallPlatformAccount(Nimbrel::Platform::LinuxPlatform& platform);

bool IsFacebookLoggedIn();
std::string GetFacebookUserId();
std::string GetFacebookUserName();
// The kit's answer comes on its own thread; on the main thread the new user id then goes to the
// bridge's Facebook-id handling. Dropped, with a log line, while no server manager runs the task.
void FacebookLogin();
void FacebookLogout();
// The device forgets the session; nothing else is cleaned up.
void FacebookLogoutOnly();

// Available and authenticated: only then do the player's id and name count.
bool IsGameCenterPlayerReady();
// Empty unless the player is ready.
std::string GetGameCenterPlayerId();
std::string GetGameCenterPlayerName();
}
