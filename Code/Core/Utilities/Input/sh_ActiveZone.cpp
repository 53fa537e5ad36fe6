// Touch zones over layout and render objects.
#include "Core/Utilities/Input/sh_ActiveZone.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Resources/Mask/ovTextureMask.h"
#include "Framework/UI/ovHitQuad.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ViewCamera.h"

#include <cmath>

namespace KettleCore
{
namespace Utilities
{
namespace
{
// A row vector times the matrix.
Plinth::V4 RowTimes(const Plinth::V4& p, const Plinth::M4& m)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + p.w * m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + p.w * m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + p.w * m.m[14],
            p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + p.w * m.m[15]};
}

// The layout's turn: with y up a positive angle turns clockwise.
Vector2 Turn(const Vector2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2{v.x * c + v.y * s, -v.x * s + v.y * c};
}
}

ActiveZone::ActiveZone() = default;

ActiveZone::~ActiveZone()
{
    Clear();
}

void ActiveZone::Clear()
{
    m_LayoutZones.clear();
    m_RenderZones.clear();
}

void ActiveZone::AddObject(Orvane::Layout::IObject* object)
{
    AddLayoutZone(object, false);
}

void ActiveZone::AddObject3D(Orvane::Layout::IObject* object)
{
    AddLayoutZone(object, true);
}

void ActiveZone::AddRenderObject(Render::IRenderObject* object)
{
    AddRenderZone(object, false);
}

void ActiveZone::AddRenderObject3D(Render::IRenderObject* object)
{
    AddRenderZone(object, true);
}

void ActiveZone::AddLayoutZone(Orvane::Layout::IObject* object, bool is3D)
{
    if (!object)
        PLINTH_FATAL("Active zone given a null layout object");
    LayoutZone zone;
    zone.is3D = is3D;
    zone.quad = std::make_unique<Orvane::HitQuad>();
    zone.object = object;
    if (object->GetTypeID() == Orvane::Layout::IObject::TypeMask)
        zone.maskObject = dynamic_cast<Orvane::Layout::CMaskObject*>(object);
    ComputeQuad(zone);
    m_LayoutZones.push_back(std::move(zone));
}

void ActiveZone::AddRenderZone(Render::IRenderObject* object, bool is3D)
{
    if (!object)
        PLINTH_FATAL("Active zone given a null render object");
    RenderZone zone;
    zone.is3D = is3D;
    zone.quad = std::make_unique<Orvane::HitQuad>();
    zone.renderObject = object;
    ComputeQuad(zone);
    m_RenderZones.push_back(std::move(zone));
}

void ActiveZone::Refresh()
{
    for (LayoutZone& zone : m_LayoutZones)
        ComputeQuad(zone);
    for (RenderZone& zone : m_RenderZones)
        ComputeQuad(zone);
}

bool ActiveZone::IsPointOver(const Vector2& point)
{
    bool hit = false;
    for (LayoutZone& zone : m_LayoutZones) {
        ComputeQuad(zone);
        const bool inside = zone.quad->Contains(point);
        hit = (inside && (!zone.maskObject || MaskReports(zone, point))) || hit;
    }
    for (RenderZone& zone : m_RenderZones) {
        ComputeQuad(zone);
        if (!zone.empty)
            hit = zone.quad->Contains(point) || hit;
    }
    return hit;
}

void ActiveZone::SetPosition3D(const Vector3& position)
{
    for (LayoutZone& zone : m_LayoutZones)
        zone.position3D = Vector4{position.x, position.y, position.z, 0.0f};
}

void ActiveZone::SetEnabled(bool) {}

void ActiveZone::ComputeQuad(LayoutZone& zone)
{
    const Orvane::Layout::Transform2D world = *zone.object->GetWorldTransform();
    const Vector2 size = zone.object->GetBaseSize();
    zone.extent = Vector2{size.x * world.scale.x, size.y * world.scale.y};
    zone.angle = world.angle;
    const float x = zone.extent.x / 2.0f;
    const float y = zone.extent.y / 2.0f;
    Vector2 corners[Orvane::HitQuad::kCornerCount] = {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
    for (Vector2& corner : corners) {
        corner = Turn(corner, world.angle);
        corner.x += world.position.x;
        corner.y += world.position.y;
    }
    zone.quad->Set(corners[0], corners[1], corners[2], corners[3]);
    // The mask comes and goes with its resource, so it is looked up again with every quad.
    zone.maskShape = zone.maskObject ? zone.maskObject->GetMask() : nullptr;
}

void ActiveZone::ComputeQuad(RenderZone& zone)
{
    Render::IRenderObject* object = zone.renderObject;
    const Orvane::Layout::IObject* layout = object->GetSettings() ? object->GetLayoutObject() : nullptr;
    zone.empty = layout == nullptr;
    if (zone.empty) {
        *zone.quad = Orvane::HitQuad();
        return;
    }
    if (CViewCamera* camera = CViewCamera::GetCurrent())
        camera->Apply();

    const Vector2 size = layout->GetBaseSize();
    const float w = size.x / 2.0f;
    const float h = size.y / 2.0f;
    const Plinth::V4 corners[Orvane::HitQuad::kCornerCount] = {
        {-w, h, 0.0f, 1.0f}, {w, h, 0.0f, 1.0f}, {w, -h, 0.0f, 1.0f}, {-w, -h, 0.0f, 1.0f}};
    // The render matrix lives in the instance; an object without one (a sound object, anything not yet
    // batched) is placed by the matrix its instance would get.
    const Plinth::M4 placement =
        object->GetRenderInstance() ? *object->GetRenderMatrix() : Render::BuildInstanceMatrix(object);
    const Plinth::M4* world = object->GetWorldMatrix();

    Vector2 quad[Orvane::HitQuad::kCornerCount];
    for (int i = 0; i < Orvane::HitQuad::kCornerCount; ++i) {
        Plinth::V4 q = RowTimes(corners[i], placement);
        if (world)
            q = RowTimes(q, *world);
        if (zone.is3D) {
            const Plinth::V4 c = RowTimes(q, Plinth::Render::GetWorldViewProjectionMatrix());
            const float sy = Render::MatrixUpdater::GetWorldScale().y;
            quad[i] = Vector2{c.x / c.w * Plinth::Render::GetScreenAspect() / sy, c.y / c.w / sy};
        } else {
            quad[i] = Vector2{q.x, q.y};
        }
    }
    zone.quad->Set(quad[0], quad[1], quad[2], quad[3]);
}

// The mask lies on the zone's rectangle and turns with it; a mask not loaded cannot narrow the zone.
bool ActiveZone::MaskReports(const LayoutZone& zone, const Vector2& point)
{
    Orvane::CTextureMask* mask = zone.maskShape;
    if (!mask)
        return true;
    const Vector2 centre = zone.object->GetWorldTransform()->position;
    mask->SetCentre(centre);
    mask->SetSize(Vector2{std::fabs(zone.extent.x), std::fabs(zone.extent.y)});
    mask->SetAngle(zone.angle);
    mask->SetFlags((zone.extent.x < 0.0f ? Orvane::CTextureMask::kFlagMirrorHorizontal : 0u) |
                   (zone.extent.y < 0.0f ? Orvane::CTextureMask::kFlagMirrorVertical : 0u));
    // HitTest does not turn: the point is turned back into the unturned rectangle instead.
    const Vector2 unturned = Turn(Vector2{point.x - centre.x, point.y - centre.y}, -zone.angle);
    return mask->HitTest(Vector2{centre.x + unturned.x, centre.y + unturned.y});
}
}
}
