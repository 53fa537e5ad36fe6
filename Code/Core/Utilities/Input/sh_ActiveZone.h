// A set of touch zones that follow their objects: each zone is a four-corner quad in layout units
// (x from -aspect to +aspect, y +1 at the top), built from a layout object's world transform or from
// a render object's matrices, and the set answers whether a point lies over any of them. A Mask
// layout object's zone is narrowed by its texture mask. Scripts see a set as
// "KettleCore::Utilities::ActiveZone" (sh_ActiveZone_lua.cpp); a handle deletes the set only when it
// owns it.
//
// Zones keep raw pointers: the owner clears or deletes the set before its objects go. Quads follow
// their objects only when Refresh or IsPointOver recompute them. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"

#include <memory>
#include <vector>

namespace Orvane
{
class CTextureMask;
class HitQuad;
namespace Layout
{
class CMaskObject;
class IObject;
}
}

namespace KettleCore
{
namespace Render
{
class IRenderObject;
}

namespace Utilities
{
class ActiveZone : public Orvane::LuaExposed<ActiveZone>
{
public:
    struct LayoutZone
    {
        // Kept for the callers; the quad is the object's flat placement either way.
        bool is3D = false;
        Vector4 position3D{0.0f, 0.0f, 0.0f, 0.0f};
        // Base size times world scale, and world angle, at the last computation.
        Vector2 extent{0.0f, 0.0f};
        float angle = 0.0f;
        std::unique_ptr<Orvane::HitQuad> quad;
        // For a Mask object: its mask as of the last computation (null while not loaded) and the object.
        Orvane::CTextureMask* maskShape = nullptr;
        Orvane::Layout::CMaskObject* maskObject = nullptr;
        Orvane::Layout::IObject* object = nullptr;
    };

    struct RenderZone
    {
        bool is3D = false;
        std::unique_ptr<Orvane::HitQuad> quad;
        Render::IRenderObject* renderObject = nullptr;
        // No layout object to size the quad: the quad stays empty and is never hit.
        bool empty = false;
    };

    static const Orvane::LuaClassDef& GetLuaClassDef();

    ActiveZone();
    ~ActiveZone();
    ActiveZone(const ActiveZone&) = delete;
    ActiveZone& operator=(const ActiveZone&) = delete;

    void Clear();
    // Appends a zone and computes its quad at once; objects are not owned.
    void AddObject(Orvane::Layout::IObject* object);
    void AddObject3D(Orvane::Layout::IObject* object);
    void AddRenderObject(Render::IRenderObject* object);
    void AddRenderObject3D(Render::IRenderObject* object);
    // Layout zones first, then render zones.
    void Refresh();
    // Recomputes and tests every zone, without stopping at the first hit, so that each quad's last
    // result is current afterwards.
    bool IsPointOver(const Vector2& point);
    // (x, y, z, 0) into every layout zone.
    void SetPosition3D(const Vector3& position);
    // Accepted and ignored: zones cannot be switched off.
    void SetEnabled(bool enabled);

    const std::vector<LayoutZone>& GetLayoutZones() const { return m_LayoutZones; }
    const std::vector<RenderZone>& GetRenderZones() const { return m_RenderZones; }

private:
    void AddLayoutZone(Orvane::Layout::IObject* object, bool is3D);
    void AddRenderZone(Render::IRenderObject* object, bool is3D);
    static void ComputeQuad(LayoutZone& zone);
    static void ComputeQuad(RenderZone& zone);
    static bool MaskReports(const LayoutZone& zone, const Vector2& point);

    std::vector<LayoutZone> m_LayoutZones;
    std::vector<RenderZone> m_RenderZones;
};
}
}
