// The sprite object (type 1): shows an image as a textured quad, or a textured triangle mesh, placed,
// scaled, rotated, flipped and tinted by the object's world transform. The image comes from an owned
// image source (a texture resource or a region of an atlas, or a kind of the caller's own); the
// source's resource load reaches the sprite through the source and rebuilds the geometry, and its
// unload clears the texture, so nothing is drawn until the next load.
//
// The four texture-coordinate corners are for render objects that draw the sprite themselves (the
// slider crops its fill image with them); the sprite's own renderer does not read them. Its method
// table "LuaExposed.Orvane::Layout::CSpriteObject" has GetBaseObject only. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSpriteGeometry.h"

#include <cstdint>

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class ImageSource;

class CSpriteObject : public IObject, public LuaExposed<CSpriteObject>
{
public:
    explicit CSpriteObject(CAppContext* context);
    // Deletes the image source.
    ~CSpriteObject() override;

    // The source's resource was loaded: the geometry is rebuilt.
    void OnLoadFinished(CResourceBase* resource) override;
    // The source's resource is about to unload: the texture is dropped.
    void OnUnloadStarted(CResourceBase* resource) override;

    // Base behaviour, then the image source's own conditional sets, its binding and the geometry.
    void ApplyConditions() override;
    // The image source's; false without one.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with the properties, conditional sets, shader-helper factory, a clone of the image
    // source, the local matrix and the name, refreshed. It has the default quad and UV corners: a mesh
    // and changed corners are not carried over.
    IObject* Clone() const override;
    void Update(float frameTime) override;
    // Base refresh, then the image source's binding and the geometry.
    void Refresh() override;
    // Base behaviour, then the image source's conditional sets of that kind.
    void OnEvent(int kind) override;

    // Takes ownership and applies the source to the geometry at once; the previous source is deleted.
    // Null shows no image.
    void SetImageSource(ImageSource* source);
    ImageSource* GetImageSource() const { return m_ImageSource; }

    // The local matrix from the world transform and base size, then the image source's texture and
    // coordinates, then the world colour into every vertex.
    void UpdateGeometry();
    // Copies a triangle mesh (indices three per triangle) in place of the geometry and resets the UV
    // scale to (1, 1): a mesh carries unscaled coordinates. An index outside the vertices is fatal.
    void SetMesh(const sgVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                 uint32_t indexCount);

    // Plain stores; the geometry is not touched and nothing is refreshed.
    void SetUVTopLeft(const Vector2& uv) { m_UVTopLeft = uv; }
    void SetUVTopRight(const Vector2& uv) { m_UVTopRight = uv; }
    void SetUVBottomRight(const Vector2& uv) { m_UVBottomRight = uv; }
    void SetUVBottomLeft(const Vector2& uv) { m_UVBottomLeft = uv; }
    const Vector2& GetUVTopLeft() const { return m_UVTopLeft; }
    const Vector2& GetUVTopRight() const { return m_UVTopRight; }
    const Vector2& GetUVBottomRight() const { return m_UVBottomRight; }
    const Vector2& GetUVBottomLeft() const { return m_UVBottomLeft; }

    const SpriteGeometry& GetGeometry() const { return m_Geometry; }
    // Object to layout space for the unit geometry (row vectors, translation in 12..14).
    const Plinth::M4& GetLocalMatrix() const { return m_LocalMatrix; }

    static const LuaClassDef& GetLuaClassDef();

private:
    SpriteGeometry m_Geometry;
    Plinth::M4 m_LocalMatrix = Plinth::M4::MakeIdentity();
    Vector2 m_UVTopLeft{0.0f, 1.0f};
    Vector2 m_UVTopRight{1.0f, 1.0f};
    Vector2 m_UVBottomRight{1.0f, 0.0f};
    Vector2 m_UVBottomLeft{0.0f, 0.0f};
    ImageSource* m_ImageSource = nullptr;
};
}
