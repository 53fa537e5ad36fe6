// A script that animates a layout scene. The script's chunk returns a table; every frame its
// Update(self, layout, dt) is called with the scene's handle and the frame time, and moves the
// scene's objects through their script tables. A scene of other scripted objects is passed the same
// way through UpdateWith (ovLayoutAnimationInl.h). Main thread, in the current script environment.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

namespace Orvane
{
class CScript;

namespace Layout
{
class CLayout2D;
}

class CLayoutAnimation
{
public:
    // Runs the chunk of the loaded script resource once and keeps the table it returns. False (logged,
    // nothing kept) without a script environment or resource, or when the chunk fails or returns no
    // table with an Update function.
    bool Load(const char* scriptResourceName);
    // The same with a script at hand; the name is for the log.
    bool Load(const CScript& script, const char* name);
    // Calls the table's Update; nothing before a successful Load. An error in Update goes to the
    // environment's error callback and drops the table, so a broken script is reported once.
    void Update(Layout::CLayout2D* layout, float dt);
    // The same with the handle of any object exposed to scripts.
    template <typename Handle> void UpdateWith(Handle* handle, float dt);
    void Reset();
    bool IsLoaded() const { return m_Table.IsValid(); }

private:
    LuaObject m_Table;
    LuaObject m_Update;
};
}
