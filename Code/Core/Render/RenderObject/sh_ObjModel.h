// A stand-alone render object (type id 16) that shows a 3D model read from an OBJ file: the
// render-data manager builds its geometry, the model renderer draws it. The model is cached under a
// resource of its name, which the object requests from construction to destruction; a name no
// resource has yet gets a new ResourceObj, left registered for later models of the same name.
//
// Main thread.
#pragma once

#include "Core/Render/RenderObject/sh_IObjModel.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <string>

namespace Orvane
{
class CResourceManager;
struct LuaClassDef;
}

namespace KettleCore
{
namespace Render
{
class ObjModel : public IObjModel, public Orvane::LuaExposed<ObjModel>
{
public:
    // With the running application's resource manager, which must exist.
    ObjModel(const char* modelName, const char* textureName, const char* groupName, const char* ownerKey);
    // Requests the resource registered under modelName, or registers a new loaded ResourceObj under
    // it (joining the group groupName when that group exists) and requests that. A non-empty
    // textureName names a registered resource; when there is none, the model has no texture and
    // this is logged. Null strings count as empty.
    ObjModel(Orvane::CResourceManager& resources, const char* modelName, const char* textureName,
             const char* groupName, const char* ownerKey);
    ObjModel(const ObjModel&) = delete;
    ObjModel& operator=(const ObjModel&) = delete;
    // Releases the model resource.
    ~ObjModel() override;

    // A new model of the same names, holding its own request, with this one's bounds, blend mode,
    // texture and shader. Owned by the caller.
    ObjModel* Clone() const;

    Orvane::CResourceBase* GetModelResource() const override { return m_ModelResource; }
    Orvane::CResourceBase* GetTextureResource() const override { return m_TextureResource; }
    const char* GetModelName() const override { return m_ModelName.c_str(); }
    const char* GetOwnerKey() const { return m_OwnerKey.c_str(); }
    bool GetAdditiveBlend() const override { return m_AdditiveBlend; }
    // There is no way back.
    void SetBlendModeAdditive() { m_AdditiveBlend = true; }
    void SetBoundsMin(const Vector4& bounds) override { m_BoundsMin = bounds; }
    void SetBoundsMax(const Vector4& bounds) override { m_BoundsMax = bounds; }
    // The centre and the extent of the bounds, w 0. Bounds no vertex has widened are inverted, so
    // the extent is then negative.
    Vector4 GetPosition() const;
    Vector4 GetSize() const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    Orvane::CResourceManager* m_Resources;
    bool m_AdditiveBlend = false;
    Orvane::CResourceBase* m_ModelResource = nullptr;
    Orvane::CResourceBase* m_TextureResource = nullptr;
    std::string m_ModelName;
    std::string m_TextureName;
    std::string m_GroupName;
    std::string m_OwnerKey;
    Vector4 m_BoundsMin{100.0f, 100.0f, 100.0f, 0.0f};
    Vector4 m_BoundsMax{-100.0f, -100.0f, -100.0f, 0.0f};
};
}
}
