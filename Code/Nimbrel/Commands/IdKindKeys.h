// The payload keys of identity kinds for the two commands that name a player by kind; they spell the
// Facebook key differently. Null for a kind without a key.
#pragma once

#include <cstdint>

namespace Nimbrel
{
namespace Commands
{
const char* SendRewardToKey(int32_t kind);
const char* GetFriendsKey(int32_t kind);
}
}
