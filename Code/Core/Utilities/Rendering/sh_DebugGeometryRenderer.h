// Solid coloured quads that scripts register for debugging views: the program-wide store keeps them,
// by id, for the whole run and lets scripts recolour them; nothing draws or removes them. The one
// object exists to be handed to scripts as the global "DebugGeometryRenderer" (method table
// "LuaExposed.KettleCore::Utilities::DebugGeometryRenderer", sh_DebugGeometryRenderer_lua.cpp), whose
// functions read only their own arguments. The game context registers it and shuts it down. Main
// thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace KettleCore
{
namespace Utilities
{
// Quads by id. Ids count up from 0 and are never reused.
class DebugQuadStore
{
public:
    struct Quad
    {
        // In the order given.
        Vector2 corners[4];
        // All zero until set.
        RGBA colour;
    };

    DebugQuadStore();

    // Stores a new quad of colour 0 under the next id and returns that id.
    int32_t AddSolidQuad(const Vector2& c0, const Vector2& c1, const Vector2& c2, const Vector2& c3);
    // Nothing when no quad has that id.
    void SetColor(int32_t id, const RGBA& colour);
    // Null when no quad has that id.
    const Quad* Find(int32_t id) const;

private:
    std::unordered_map<int32_t, std::unique_ptr<Quad>> m_Quads;
    int32_t m_NextId = 0;
};

class DebugGeometryRenderer : public Orvane::LuaExposed<DebugGeometryRenderer>
{
public:
    static constexpr const char* kGlobalName = "DebugGeometryRenderer";

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Made on the first call after start-up or after Shutdown.
    static DebugGeometryRenderer* GetInstance();
    // Deletes the object, dropping its script handle; the quads stay.
    static void Shutdown();
    // The store behind the script functions, for the whole program.
    static DebugQuadStore& GetQuads();

    // Stores the object as the global of the current script environment, again whenever the game's
    // script manager creates an environment or resumes the global one. Without a current environment
    // or the game's hooks those steps are skipped.
    void InitScript();

    // The script functions, on the program-wide store.
    static int32_t AddSolidQuad(Vector2 c0, Vector2 c1, Vector2 c2, Vector2 c3);
    static void SetColor(int32_t id, RGBA colour);

private:
    DebugGeometryRenderer() = default;
    ~DebugGeometryRenderer() = default;
    DebugGeometryRenderer(const DebugGeometryRenderer&) = delete;
    DebugGeometryRenderer& operator=(const DebugGeometryRenderer&) = delete;

    // Only the live object is published, so a callback that outlives it stores nothing.
    static void PublishToScript(int32_t environmentId);
    static void IgnoreEnvironment(int32_t environmentId);
};
}
}
