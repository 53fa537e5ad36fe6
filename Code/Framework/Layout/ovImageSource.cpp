// Image source base.
#include "Framework/Layout/ovImageSource.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Plinth/Plinth.h"

namespace Orvane::Layout
{
ImageSource::ImageSource(int32_t typeId) : m_Properties(new PropertyCollection()), m_TypeId(typeId) {}

ImageSource::~ImageSource()
{
    // The collection deletes its properties too, so a derived source that keeps a pointer to one,
    // as ImageFromAtlas does, must not delete it.
    delete m_Properties;
}

void ImageSource::OnEvent(int kind)
{
    m_Properties->UpdateConditions(kind);
}

LuaObject ImageSource::GetThis()
{
    return HandleOf<ImageSource>(this);
}

lua_State* ImageSource::CurrentInterpreter()
{
    LuaState* state = LuaState::GetCurrent();
    // Both the state and its interpreter must exist, since the return below dereferences the one
    // to hand out the other.
    if (!state || !state->m_Interpreter)
        PLINTH_FATAL("%s", "Image source: no script state to make a handle in");
    return state->m_Interpreter;
}
}
