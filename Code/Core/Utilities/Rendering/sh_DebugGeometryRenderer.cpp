// The debug quad store and the object scripts reach it through.
#include "Core/Utilities/Rendering/sh_DebugGeometryRenderer.h"

#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"

namespace KettleCore
{
namespace Utilities
{
namespace
{
// GetInstance sets this and Shutdown clears it. PublishToScript reads it to tell whether there is
// still an object to hand out. Nothing here takes a lock.
DebugGeometryRenderer* g_Instance = nullptr;
}

DebugQuadStore::DebugQuadStore()
{
    m_Quads.max_load_factor(1.0f);
}

int32_t DebugQuadStore::AddSolidQuad(const Vector2& c0, const Vector2& c1, const Vector2& c2,
                                     const Vector2& c3)
{
    // make_unique value-initialises the quad, so its colour starts at zero instead of being left
    // undefined.
    auto quad = std::make_unique<Quad>();
    quad->corners[0] = c0;
    quad->corners[1] = c1;
    quad->corners[2] = c2;
    quad->corners[3] = c3;
    // The first call returns 0, the next 1. As no id comes back, the subscript below makes a new
    // entry and does not replace a quad.
    const int32_t id = m_NextId++;
    m_Quads[id] = std::move(quad);
    return id;
}

void DebugQuadStore::SetColor(int32_t id, const RGBA& colour)
{
    // A subscript would insert a null quad for an unknown id, and the write below would then
    // dereference it.
    const auto found = m_Quads.find(id);
    if (found != m_Quads.end())
        found->second->colour = colour;
}

const DebugQuadStore::Quad* DebugQuadStore::Find(int32_t id) const
{
    const auto found = m_Quads.find(id);
    // The pointer is borrowed from the store. Each quad has its own allocation, so the address
    // survives a rehash when later quads are added.
    return found != m_Quads.end() ? found->second.get() : nullptr;
}

DebugGeometryRenderer* DebugGeometryRenderer::GetInstance()
{
    if (!g_Instance)
        g_Instance = new DebugGeometryRenderer();
    return g_Instance;
}

void DebugGeometryRenderer::Shutdown()
{
    // Deleting null does nothing, so a call without an object, or a second call, is harmless.
    delete g_Instance;
    g_Instance = nullptr;
}

DebugQuadStore& DebugGeometryRenderer::GetQuads()
{
    // Built on first use and separate from the object, so ids handed out before Shutdown still
    // find their quads afterwards.
    static DebugQuadStore quads;
    return quads;
}

void DebugGeometryRenderer::InitScript()
{
    // The hooks only cover later events, so the current environment is served here directly. The
    // callbacks are static functions and hold no pointer to this object.
    PublishToScript(0);
    const ScriptHooks& hooks = GetScriptHooks();
    if (hooks.addOnCreateCallback)
        hooks.addOnCreateCallback(
            Orvane::FunctionFunction<void, int32_t>(&DebugGeometryRenderer::PublishToScript));
    if (hooks.addOnResumeCallback)
        hooks.addOnResumeCallback(
            Orvane::FunctionFunction<void, int32_t>(&DebugGeometryRenderer::PublishToScript));
    if (hooks.addOnDestroyCallback)
        hooks.addOnDestroyCallback(
            Orvane::FunctionFunction<void, int32_t>(&DebugGeometryRenderer::IgnoreEnvironment));
}

void DebugGeometryRenderer::PublishToScript(int32_t)
{
    Orvane::CScriptModule* module = Orvane::CScriptModule::GetInstance();
    Orvane::CScriptManager* scripts = module ? module->GetScriptManager() : nullptr;
    if (g_Instance && scripts)
        scripts->SetGlobal(kGlobalName, g_Instance);
}

void DebugGeometryRenderer::IgnoreEnvironment(int32_t) {}

int32_t DebugGeometryRenderer::AddSolidQuad(Vector2 c0, Vector2 c1, Vector2 c2, Vector2 c3)
{
    return GetQuads().AddSolidQuad(c0, c1, c2, c3);
}

void DebugGeometryRenderer::SetColor(int32_t id, RGBA colour)
{
    GetQuads().SetColor(id, colour);
}
}
}
