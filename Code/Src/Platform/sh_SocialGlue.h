// The game's glue over the social kits: the Facebook session and the game center's local player,
// read on the main thread, with the kits' results handed back to it.
#pragma once

#include <string>

namespace Skyhaul::SocialGlue
{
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
