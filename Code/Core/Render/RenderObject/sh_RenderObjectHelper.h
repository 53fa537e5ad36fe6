// The object scripts know as the global "RenderObjectHelper": it turns the IRenderObject handle of a
// render object into the handle of the object's own class (sh_RenderObjectHelper_lua.cpp). Each cast
// checks the object's class and gives null (nil for scripts) for another one. It has no state besides
// its script self-reference; the game context owns the one that scripts see. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject;
class EffectRenderObject;
class SoundRenderObject;
class TextRenderObject;
class SpineRenderObject;
class IRenderObject;

class RenderObjectHelper : public Orvane::LuaExposed<RenderObjectHelper>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // A layout's root or a scene object; a type-15 object nested inside a layout is a plain render
    // object and gives null.
    static ContainerRenderObject* CastToContainer(IRenderObject* object);
    // The object as its own class, or null for an object of another kind.
    static EffectRenderObject* CastToEffect(IRenderObject* object);
    static TextRenderObject* CastToText(IRenderObject* object);
    static SpineRenderObject* CastToSpineAnimation(IRenderObject* object);
    static SoundRenderObject* CastToSound(IRenderObject* object);
};
}
}
