// Text source interface.
#include "Framework/Layout/ovTextSource.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Plinth.h"

namespace Orvane::Layout
{
// Holds the parts that the kinds of text source share: handing out script handles and replacing an
// owned change callback.
ITextSource::~ITextSource() = default;

LuaObject ITextSource::GetThis()
{
    return HandleOf<ITextSource>(this);
}

void ITextSource::StoreCallback(ChangeCallback*& slot, const ChangeCallback* callback)
{
    // Cloned before the old callback is deleted, so passing in the callback already held in the
    // slot still works.
    ChangeCallback* copy = callback ? callback->Clone() : nullptr;
    delete slot;
    slot = copy;
}

lua_State* ITextSource::CurrentInterpreter()
{
    LuaState* state = LuaState::GetCurrent();
    if (!state || !state->m_Interpreter)
        PLINTH_FATAL("%s", "Text source: no script state to make a handle in");
    return state->m_Interpreter;
}
}
