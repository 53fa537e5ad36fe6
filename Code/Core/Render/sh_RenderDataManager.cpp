// The render-data manager: its cache by resource and state, shader choice, and the builders of
// sprite quads and OBJ models.
#include "Core/Render/sh_RenderDataManager.h"

#include "Core/Render/RenderObject/sh_IObjModel.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderInterfaceMembers.h"
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_ObjModelReader.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderStateHooks.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovImageSource.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace KettleCore
{
namespace Render
{
namespace
{
using GFAShader = Plinth::GeometryForAll::CShader;
using Orvane::Layout::IObject;

// Points to the first manager constructed, and is null before that and again once that manager is
// destroyed. Later managers leave it alone.
RenderDataManager* g_RenderDataManager = nullptr;
// Shared by the whole program rather than kept per manager: setting it through one manager changes
// the names all of them choose.
uint32_t g_ShaderVariantMode = 0;

// The id under which a model's matrix buffer is filed among the extra vertex buffers. It equals
// that buffer's position in the stream arrays of CreateModelRenderData, so the two must change
// together.
constexpr uint32_t kMatrixStream = 1;
constexpr uint32_t kMatrixStride = 64;

// The default shader of a kind in modes 0 and 1; null for other kinds and modes.
const char* DefaultShaderName(int32_t kind, uint32_t mode)
{
    // With a mode above 1, an object without a custom shader gets no name here, so it keeps a null
    // helper and CreateRenderData builds nothing for it.
    if (mode > 1)
        return nullptr;
    switch (kind) {
    case IObjModel::kTypeId:
        return mode == 0 ? "Shader:Shaders.Instanced.Model" : "Shader:Shaders.Instanced.AlphaFade.Model";
    case IObject::TypeSpineAnim:
        return mode == 0 ? "Shader:Shaders.Spine" : "Shader:Shaders.AlphaFade.Spine";
    case IObject::TypeSprite:
        return mode == 0 ? "Shader:Shaders.Simple" : "Shader:Shaders.AlphaFade.Simple";
    default:
        return nullptr;
    }
}

// The texture resource a sprite's render data is cached under.
Orvane::CResourceBase* SpriteCacheKey(const Orvane::Layout::CSpriteObject& sprite)
{
    // Each failed step gives null, which CreateSpriteRenderData takes as "no render data". The
    // type id is checked first and the cast confirms it.
    Orvane::Layout::ImageSource* source = sprite.GetImageSource();
    if (!source)
        return nullptr;
    if (source->GetTypeID() == Orvane::Layout::ImageSource::TypeMemory) {
        auto* fromMemory = dynamic_cast<ImageFromMemory*>(source);
        return fromMemory ? fromMemory->GetResource() : nullptr;
    }
    if (source->GetTypeID() != Orvane::Layout::ImageSource::TypeTexture)
        return nullptr;
    auto* fromTexture = dynamic_cast<Orvane::Layout::ImageFromTexture*>(source);
    return fromTexture ? fromTexture->GetTexture() : nullptr;
}

// Empty when the helper has no shader interface. The builders refuse an empty list, because they
// take element 0 as the layout of the geometry stream.
std::vector<Plinth::OpenGL::CVertexLayout*> LayoutsOf(const ShaderHelperBasic& helper)
{
    std::vector<Plinth::OpenGL::CVertexLayout*> layouts;
    if (ShaderInterfaceBasic* shaderInterface = helper.GetShaderInterface())
        shaderInterface->CollectVertexDeclarations(layouts);
    return layouts;
}

GFAShader* ProgramOf(const ShaderHelperBasic& helper)
{
    Orvane::CShader* shader = helper.GetShader();
    return shader ? shader->GetProgram() : nullptr;
}

ObjVertex QuadVertex(float x, float y, const RGBA& colour, const Vector2& uv, const Vector2& uvScale)
{
    // The scale maps coordinates of the used part onto the whole allocation: with 100 used texels
    // in a width of 128, u = 1 becomes 0.78125.
    return {x, y, 0.0f, 1.0f, {colour.r, colour.g, colour.b, colour.a}, uv.x * uvScale.x, uv.y * uvScale.y};
}
}

RenderDataManager::RenderDataManager()
{
    if (!g_RenderDataManager)
        g_RenderDataManager = this;
}

RenderDataManager::~RenderDataManager()
{
    // DeleteEntry does not touch this map, so looping over it while deleting is valid; the map is
    // emptied afterwards. Holders are not told, and their slots keep the old pointer value.
    for (auto& [resource, entry] : m_EntriesByResource)
        DeleteEntry(entry.data);
    m_EntriesByResource.clear();
    m_ResourcesByState.clear();
    m_Holds.clear();
    m_Deferred.clear();
    // Only the global manager clears it: another one going must not leave the live one unreachable.
    if (g_RenderDataManager == this)
        g_RenderDataManager = nullptr;
}

void RenderDataManager::OnLoadStarted(Orvane::CResourceBase*) {}
void RenderDataManager::OnLoadFinished(Orvane::CResourceBase*) {}
void RenderDataManager::OnUnloadStarted(Orvane::CResourceBase*) {}

// An unload deletes the resource's records even while batches hold them, unlike
// ReleaseStateRenderData, which defers. The holds go with the records, so a holder's later drop
// finds nothing and returns without reading the freed record.
void RenderDataManager::OnUnloadFinished(Orvane::CResourceBase* resource)
{
    for (auto it = m_ResourcesByState.begin(); it != m_ResourcesByState.end();)
        it = it->second == resource ? m_ResourcesByState.erase(it) : std::next(it);
    auto [first, last] = m_EntriesByResource.equal_range(resource);
    for (auto it = first; it != last; ++it)
        DeleteEntry(it->second.data);
    m_EntriesByResource.erase(first, last);
}

// Takes ownership of the record and files it under the state that is current now. That state
// decides which ReleaseStateRenderData call frees it.
void RenderDataManager::AddRenderData(Orvane::CResourceBase* resource, RenderData* data)
{
    const int32_t stateId = GetCurrentStateId();
    m_EntriesByResource.emplace(resource, Entry{stateId, data});
    data->SetCacheKey(resource);
    // A resource is listed under one state only, the first that filed a record for it. Records
    // added later still carry their own state id in their entry.
    for (const auto& [state, listed] : m_ResourcesByState)
        if (listed == resource)
            return;
    m_ResourcesByState.emplace(stateId, resource);
}

RenderData* RenderDataManager::FindRenderData(Orvane::CResourceBase* resource, ShaderHelperBasic* helper,
                                              bool flipX, bool flipY) const
{
    // No flip gives 0, x alone 1, y alone 2 and both 3. Flips are part of the match because a
    // sprite's are baked into its texture coordinates.
    const int32_t flags = (flipX ? RenderData::kFlipX : 0) | (flipY ? RenderData::kFlipY : 0);
    auto [first, last] = m_EntriesByResource.equal_range(resource);
    for (auto it = first; it != last; ++it) {
        RenderData* data = it->second.data;
        // The helper is compared by address. The state is not compared, so a record made in one
        // state is reused in another while still belonging to the first.
        if (data->GetShaderHelper() == helper &&
            (data->GetFlipFlags() & (RenderData::kFlipX | RenderData::kFlipY)) == flags)
            return data;
    }
    return nullptr;
}

void RenderDataManager::ReleaseStateRenderData(int32_t stateId)
{
    for (auto it = m_EntriesByResource.begin(); it != m_EntriesByResource.end();) {
        if (it->second.stateId != stateId) {
            ++it;
            continue;
        }
        // A batch still points to this record, so it stays in the cache and is only marked.
        // DropRenderData deletes it when the last holder lets go.
        if (IsRenderDataHeld(it->second.data)) {
            m_Deferred.insert(it->second.data);
            ++it;
            continue;
        }
        DeleteEntry(it->second.data);
        it = m_EntriesByResource.erase(it);
    }
    m_ResourcesByState.erase(stateId);
}

void RenderDataManager::HoldRenderData(RenderData* data, const void* holder)
{
    // A hold is the pair of record and holder, so two batches sharing a record hold it separately.
    m_Holds.emplace(data, holder);
}

void RenderDataManager::DropRenderData(RenderData* data, const void* holder)
{
    // The hold must be erased before the check for others, or the caller's own would count. If
    // batches A and B hold a record whose state was released, A's drop leaves it alive and B's
    // deletes it. A record not marked as deferred stays cached without holders.
    if (m_Holds.erase({data, holder}) == 0 || IsRenderDataHeld(data) || m_Deferred.count(data) == 0)
        return;
    for (auto it = m_EntriesByResource.begin(); it != m_EntriesByResource.end(); ++it)
        if (it->second.data == data) {
            // The entry leaves the map before the record is deleted, so that FindRenderData cannot
            // return a freed record.
            m_EntriesByResource.erase(it);
            break;
        }
    DeleteEntry(data);
}

void RenderDataManager::ReplaceHeld(RenderData*& slot, RenderData* data, const void* holder)
{
    // Needed for more than speed: dropping the last hold on a deferred record deletes it, and the
    // slot would then be given the freed pointer again.
    if (data == slot)
        return;
    // Without a manager the slot is simply overwritten and no hold is recorded.
    RenderDataManager* manager = GetRenderDataManager();
    if (manager && slot)
        manager->DropRenderData(slot, holder);
    slot = data;
    if (manager && data)
        manager->HoldRenderData(data, holder);
}

bool RenderDataManager::IsRenderDataHeld(const RenderData* data) const
{
    // Holds are sorted by record, then holder, so the search with a null holder lands at the start
    // of this record's holds, or on another record or the end when it has none.
    const auto found = m_Holds.lower_bound({data, nullptr});
    return found != m_Holds.end() && found->first == data;
}

void RenderDataManager::ReleaseRenderData(RenderData* data)
{
    // Frees the GPU side but not the record itself. The draw object has to be destroyed before
    // Clear, which forgets the pointer.
    data->ReleaseBuffers();
    ShaderHelperBasic* helper = data->GetShaderHelper();
    // The draw object belongs to the helper's shader program; when the helper has no shader any
    // more, the pointer is only forgotten.
    if (data->GetDrawObject() && helper && helper->GetShader())
        GFAShader::DestroyRenderData(data->GetDrawObject());
    data->Clear();
}

// The caller must remove the map entry itself. This lets callers delete records while iterating
// over the map.
void RenderDataManager::DeleteEntry(RenderData* data)
{
    m_Deferred.erase(data);
    for (auto it = m_Holds.lower_bound({data, nullptr}); it != m_Holds.end() && it->first == data;)
        it = m_Holds.erase(it);
    ReleaseRenderData(data);
    delete data;
}

void RenderDataManager::SetShaderVariantMode(uint32_t mode)
{
    // Affects only later choices: ChooseShader keeps a helper that an object already has.
    g_ShaderVariantMode = mode;
}

uint32_t RenderDataManager::GetShaderVariantMode() const
{
    return g_ShaderVariantMode;
}

void RenderDataManager::ChooseShader(IRenderObject* object)
{
    RenderObjectSettings* settings = object->GetSettings();
    if (settings->shaderHelper)
        return;
    std::string name;
    // A custom shader takes precedence over the default and works for any kind of object. "Glow"
    // becomes "Shader:Shaders.AlphaFade.Glow" in mode 1 and "Shader:Shaders.Glow" in every other
    // mode.
    const char* custom = object->GetStringPropertyValue("CustomShader");
    if (custom && *custom) {
        name =
            std::string(g_ShaderVariantMode == 1 ? "Shader:Shaders.AlphaFade." : "Shader:Shaders.") + custom;
    } else if (const char* defaultName = DefaultShaderName(object->GetTypeID(), g_ShaderVariantMode)) {
        name = defaultName;
    }
    if (name.empty())
        return;
    ShaderHelperRegistry* registry = ShaderHelperRegistry::GetInstance();
    // Without a registry the helper stays null, so the next call for this object tries again.
    settings->shaderHelper = registry ? registry->GetHelper(name.c_str()) : nullptr;
}

RenderData* RenderDataManager::CreateRenderData(IRenderObject* object)
{
    ShaderHelperBasic* helper = object->GetSettings()->shaderHelper;
    // Null means the object has nothing to draw with, while a kind not listed here is fatal.
    // CreateRenderDataForBatch therefore filters the kinds before calling.
    switch (object->GetTypeID()) {
    case IObject::TypeSprite:
        return helper ? CreateSpriteRenderData(*object, *helper) : nullptr;
    case IObjModel::kTypeId:
        return helper ? CreateModelRenderData(static_cast<IObjModel&>(*object), *helper) : nullptr;
    case IObject::TypeSpineAnim:
        return helper ? CreateSpineRenderData(*object, *helper) : nullptr;
    default:
        PLINTH_FATAL("Not implemented!");
    }
}

RenderData* RenderDataManager::CreateSpriteRenderData(IRenderObject& object, ShaderHelperBasic& helper)
{
    auto* sprite = dynamic_cast<Orvane::Layout::CSpriteObject*>(object.GetLayoutObject());
    if (!sprite)
        return nullptr;
    const Plinth::VideoMemory::CTextureBase* texture = sprite->GetGeometry().texture;
    Orvane::CResourceBase* resource = SpriteCacheKey(*sprite);
    if (!texture || !resource)
        return nullptr;
    const Orvane::Layout::Transform2D& world = object.GetWorldTransform();
    const bool flipX = world.flipX != 0;
    const bool flipY = world.flipY != 0;
    if (RenderData* shared = FindRenderData(resource, &helper, flipX, flipY))
        return shared;
    GFAShader* program = ProgramOf(helper);
    const std::vector<Plinth::OpenGL::CVertexLayout*> layouts = LayoutsOf(helper);
    // Checked before anything is allocated or filed, so a refusal leaves no half-built record in
    // the cache.
    if (!program || layouts.empty())
        return nullptr;

    const Vector2 size = sprite->GetBaseSize();
    // The quad is centred on the origin: a 200 by 100 sprite spans -100 to 100 and -50 to 50, and
    // the instance matrix turns and scales it about its centre.
    const Vector2 half{size.x * 0.5f, size.y * 0.5f};
    // Corners top-left, top-right, bottom-right, bottom-left.
    Vector2 uv[4] = {sprite->GetUVTopLeft(), sprite->GetUVTopRight(), sprite->GetUVBottomRight(),
                     sprite->GetUVBottomLeft()};
    // Mirroring swaps the u of the left and right corners and leaves the positions alone, so the
    // triangles keep their winding.
    if (flipX) {
        std::swap(uv[0].x, uv[1].x);
        std::swap(uv[2].x, uv[3].x);
    }
    if (flipY) {
        std::swap(uv[0].y, uv[3].y);
        std::swap(uv[1].y, uv[2].y);
    }
    // Textures padded to a power of two use only part of their allocation.
    const Vector2 uvScale{float(texture->GetUsedWidth()) / float(texture->GetWidth()),
                          float(texture->GetUsedHeight()) / float(texture->GetHeight())};
    const RGBA& colour = world.colour;
    const ObjVertex vertices[4] = {
        QuadVertex(-half.x, half.y, colour, uv[0], uvScale),
        QuadVertex(half.x, half.y, colour, uv[1], uvScale),
        QuadVertex(half.x, -half.y, colour, uv[2], uvScale),
        QuadVertex(-half.x, -half.y, colour, uv[3], uvScale),
    };
    // Top-left, bottom-left, bottom-right, then bottom-right, top-right, top-left: both triangles
    // run counter-clockwise with y up.
    const uint8_t indices[6] = {0, 3, 2, 2, 1, 0};

    auto* data = new RenderData();
    AddRenderData(resource, data);
    GFAShader::SVertexBuffer* vertexBuffer = GFAShader::CreateVertexBuffer(sizeof(ObjVertex), 4, vertices);
    // One byte per index is enough for four corners.
    GFAShader::SIndexBuffer* indexBuffer = GFAShader::CreateIndexBuffer(1, 6, indices);
    data->SetVertexBuffer(vertexBuffer);
    data->SetIndexBuffer(indexBuffer);
    data->Init(GFAShader::CreateRenderData(program, layouts[0], vertexBuffer, indexBuffer), 6, &helper,
               texture, (flipX ? RenderData::kFlipX : 0) | (flipY ? RenderData::kFlipY : 0));
    return data;
}

RenderData* RenderDataManager::CreateModelRenderData(IObjModel& model, ShaderHelperBasic& helper)
{
    Orvane::CResourceBase* resource = model.GetModelResource();
    // Models are cached without flips, matching the 0 passed to Init below.
    if (RenderData* shared = FindRenderData(resource, &helper, false, false))
        return shared;
    GFAShader* program = ProgramOf(helper);
    const std::vector<Plinth::OpenGL::CVertexLayout*> layouts = LayoutsOf(helper);
    auto* member = dynamic_cast<ShaderInterfaceMember*>(helper.GetShaderInterface());
    Plinth::OpenGL::CVertexLayout* matrixLayout = member ? member->GetMatrixVertexDecl() : nullptr;
    // Tested before the file is read, since a model cannot be drawn without a layout for its
    // matrix stream.
    if (!program || layouts.empty() || !matrixLayout)
        return nullptr;
    ObjModelGeometry geometry;
    std::string error;
    // Nothing is cached on failure, so the next object using this model reads the file and logs
    // again.
    if (!LoadObjModel(model.GetModelName(), geometry, error)) {
        Plinth::Log("RenderDataManager: model \"%s\" not loaded: %s\n", model.GetModelName(), error.c_str());
        return nullptr;
    }
    model.SetBoundsMin(geometry.boundsMin);
    model.SetBoundsMax(geometry.boundsMax);

    auto* data = new RenderData();
    AddRenderData(resource, data);
    GFAShader::SVertexBuffer* vertexBuffer = GFAShader::CreateVertexBuffer(
        sizeof(ObjVertex), uint32_t(geometry.vertices.size()), geometry.vertices.data());
    GFAShader::SIndexBuffer* indexBuffer = GFAShader::CreateIndexBuffer(
        sizeof(uint16_t), uint32_t(geometry.indices.size()), geometry.indices.data());
    // Created with a stride but no contents. The record owns it through its extra buffers and
    // frees it with the others.
    GFAShader::SVertexBuffer* matrixBuffer = GFAShader::CreateDynamicVertexBuffer(kMatrixStride);
    data->SetVertexBuffer(vertexBuffer);
    data->SetIndexBuffer(indexBuffer);
    data->AddExtraVertexBuffer(kMatrixStream, matrixBuffer);

    // Layouts and buffers are paired by position: stream 0 is the geometry, stream 1 the matrices.
    Plinth::OpenGL::CVertexLayout* const streamLayouts[2] = {layouts[0], matrixLayout};
    GFAShader::SVertexBuffer* const streamBuffers[2] = {vertexBuffer, matrixBuffer};
    GFAShader::CRenderData* drawObject =
        GFAShader::CreateRenderDataMultiple(program, streamLayouts, streamBuffers, 2, indexBuffer);
    Orvane::CResourceBase* textureResource = model.GetTextureResource();
    // A missing resource, or one that is not a texture, gives a record with a null texture; the
    // model is still built.
    auto* texture = dynamic_cast<Orvane::CResourceTexture*>(textureResource);
    data->Init(drawObject, int32_t(geometry.indices.size()), &helper,
               texture ? texture->GetTexture() : nullptr, 0);
    return data;
}

RenderData* RenderDataManager::CreateSpineRenderData(IRenderObject& object, ShaderHelperBasic& helper)
{
    auto* spine = dynamic_cast<SpineRenderObject*>(&object);
    if (!spine)
        return nullptr;
    // No cache lookup here, because the mesh belongs to one object. A second call returns the
    // record the object already has.
    if (spine->GetRenderData())
        return spine->GetRenderData();
    GFAShader* program = ProgramOf(helper);
    const std::vector<Plinth::OpenGL::CVertexLayout*> layouts = LayoutsOf(helper);
    // The initial mesh is built last, only once a program and layout exist, and before its
    // capacities are read to size the buffers.
    if (!program || layouts.empty() || !spine->BuildInitialMesh())
        return nullptr;

    const SpineMesh& mesh = spine->GetMesh();
    auto* data = new RenderData();
    // Filed under the resource only so that it goes when the resource unloads: each object owns one.
    AddRenderData(spine->GetSpineObject()->GetResource(), data);
    // Both buffers are allocated at the mesh's full capacity without contents, and the index count
    // starts at that capacity too.
    GFAShader::SVertexBuffer* vertexBuffer =
        GFAShader::CreateVertexBuffer(sizeof(SpineVertex), mesh.GetVertexCapacity(), nullptr);
    GFAShader::SIndexBuffer* indexBuffer =
        GFAShader::CreateIndexBuffer(sizeof(uint16_t), mesh.GetIndexCapacity(), nullptr);
    data->SetVertexBuffer(vertexBuffer);
    data->SetIndexBuffer(indexBuffer);
    data->Init(GFAShader::CreateRenderData(program, layouts[0], vertexBuffer, indexBuffer),
               int32_t(mesh.GetIndexCapacity()), &helper, nullptr, 0);
    spine->SetRenderData(data);
    Orvane::CSpineAnimation* animation = spine->GetAnimation();
    // The pose is reset before the rebuild, so the mesh starts from the setup pose and not from a
    // running animation.
    animation->ClearAnimation();
    animation->SetToSetupPose();
    spine->RebuildMesh(true);
    return data;
}

void RenderDataManager::CreateRenderDataForBatch(RenderBatch& batch, IRenderObject* object)
{
    const int32_t kind = object->GetTypeID();
    // The object keeps its own; the batch has none.
    if (kind == IObject::TypeSpineAnim) {
        CreateRenderData(object);
        return;
    }
    // Other kinds must return here, as CreateRenderData would end the program on them.
    if (kind != IObject::TypeSprite && kind != IObjModel::kTypeId)
        return;
    // Runs for every object added to a batch. Sprites that match in the cache get the same record,
    // which ReplaceHeld ignores; a null result leaves the batch's present data in place.
    if (RenderData* data = CreateRenderData(object))
        batch.SetRenderData(data);
}

RenderDataManager* GetRenderDataManager()
{
    // Can be null, so callers test it before use.
    return g_RenderDataManager;
}
}
}
