// The session's states, and the one place where client objects read the state of their session.
#pragma once

namespace Nimbrel
{
class Object;
namespace Context
{
enum class SessionState : int
{
    None = 0,
    Restoring = 1,
    Connecting = 2,
    Opened = 3,
    Closed = 4,
    Clearing = 5,
    PlayerChanged = 6,
};

// The state of the object's session; None while it has none.
SessionState GetSessionState(const Object& object);
}
}
