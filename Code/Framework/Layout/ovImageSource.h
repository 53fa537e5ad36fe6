// Image sources: what tells a sprite object which texture to draw and which part of it. A source owns
// the properties that name its image (with their conditional sets), listens to the resource holding
// the pixels, passes that resource's load and unload notices to its owner (the sprite, which sets and
// clears the owner link), and writes the texture and texture coordinates into the sprite's geometry.
//
// ImageSource is the abstract base of every kind: the texture and atlas sources of the layout
// (ovImageFromTexture.h, ovImageFromAtlas.h) and images made in memory by the render objects. Its
// script view "LuaExposed.Orvane::Layout::ImageSource" has GetTypeID and GetThis, which gives the
// handle of the most derived exposed class. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class IObject;
class PropertyCollection;
struct SpriteGeometry;

class ImageSource : public LuaExposed<ImageSource>
{
public:
    enum EType : int32_t
    {
        TypeTexture = 0,
        TypeAtlas = 1,
        TypeMemory = 2,
    };

    // Deletes the property collection with its properties and conditional sets.
    virtual ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // Sets the geometry's texture and, when needed, its texture coordinates.
    virtual void ApplyToGeometry(SpriteGeometry& geometry) = 0;
    // An unbound copy with the same property values and conditional sets; the caller owns it.
    virtual ImageSource* Clone() const = 0;
    // Whether the bound resource is loaded.
    virtual bool ResourcesAvailable() const = 0;
    virtual void RequestResources() = 0;
    virtual void ReleaseResources() = 0;
    // Binds the resource that the properties name now; neither requests nor releases anything.
    virtual void RebindResource() = 0;
    // Applies or reverts the conditional sets keyed by that engine event.
    virtual void OnEvent(int kind);
    // A reference to this object's handle of its most derived exposed class, in the current script
    // state; the base gives the ImageSource handle.
    virtual LuaObject GetThis();

    int32_t GetTypeID() const { return m_TypeId; }
    PropertyCollection* GetProperties() const { return m_Properties; }
    // The sprite that owns the source, or null; it receives the load notices. Set by the sprite.
    IObject* GetOwner() const { return m_Owner; }
    void SetOwner(IObject* owner) { m_Owner = owner; }

    static const LuaClassDef& GetLuaClassDef();

protected:
    // With an empty property collection.
    explicit ImageSource(int32_t typeId);

    // The handle of the object as C in the current script state, made when it has none yet.
    template <class C> static LuaObject HandleOf(C* object)
    {
        lua_State* interpreter = CurrentInterpreter();
        LuaExposed<C>::Push(interpreter, object);
        return LuaObject(interpreter, -1, true);
    }

private:
    // Fatal without a current script state.
    static lua_State* CurrentInterpreter();

    PropertyCollection* m_Properties;
    int32_t m_TypeId;
    IObject* m_Owner = nullptr;
};
}
