// TODO(session): the session class lands with the request sender; until then the manager creates no
// session, so every client object sees state None and no reader can meet a session pointer.
#include "Nimbrel/Context/SessionState.h"

#include "Nimbrel/Object.h"
#include "Plinth/Plinth.h"

namespace Nimbrel
{
namespace Context
{
SessionState GetSessionState(const Object& object)
{
    PLINTH_ASSERT(object.GetSession() == nullptr);
    return SessionState::None;
}
}
}
