// The user object (type 16): a slot in a layout whose update and drawing come from code, through two
// callbacks that the object owns, calls, clones with itself and deletes. Without them it updates and
// draws nothing. Its method table "LuaExposed.Orvane::Layout::CUserObject" has GetBaseObject only.
// Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"

#include <memory>

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CUserObject : public IObject, public LuaExposed<CUserObject>
{
public:
    // What the update callback is given each frame.
    struct SUpdateParams
    {
        float frameTime;
        CUserObject* object;
    };
    // What the render callback is given: the placement of the object's parent (the default one
    // without a parent).
    struct SRenderParams
    {
        Vector2 position;
        Vector2 scale;
        float angle;
        CUserObject* object;
    };
    using UpdateCallback = FunctionBase<void, const SUpdateParams&>;
    using RenderCallback = FunctionBase<void, const SRenderParams&>;

    explicit CUserObject(CAppContext* context);
    ~CUserObject() override;

    // Always true: what the callbacks need is their own business.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with the properties, conditional sets, shader-helper factory, clones of both callbacks
    // and the name, refreshed.
    IObject* Clone() const override;
    // Calls the update callback with the frame time.
    void Update(float frameTime) override;

    // Each stores a clone of the callback in place of the current one; null removes it.
    void SetUpdateCallback(const UpdateCallback* callback);
    void SetRenderCallback(const RenderCallback* callback);
    // Calls the render callback with the record.
    void DrawUser(const SRenderParams& params);

    static const LuaClassDef& GetLuaClassDef();

private:
    std::unique_ptr<UpdateCallback> m_UpdateCallback;
    std::unique_ptr<RenderCallback> m_RenderCallback;
};
}
