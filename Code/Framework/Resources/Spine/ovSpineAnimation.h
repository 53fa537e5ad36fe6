// One playable Spine skeleton: the skeleton with its animation state and tracks, the functions called
// on the state's notifications, custom skins made at run time, and its drawing as batched indexed
// triangles. An instance built from files is a prototype: it owns the atlas, the JSON reader, the
// skeleton data and the mixing data, which its clones borrow. Deleting a prototype deletes its
// clones. Scripts reach instances through the method table "Orvane::CSpineAnimation".
//
// Construction may run on the loader thread; everything else runs on the main thread. Event
// functions run inside the runtime operation that drained the notification (mostly Update) and
// must not delete the instance they are called for.
//
// Operations that take an animation, skin or slot name refuse a name the skeleton has not got:
// they log it and change nothing (queries such as DoesAnimationExist and FindSlot stay quiet).
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Resources/Spine/ovSpineEventTable.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Plinth/PlinthMath.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Spine
{
class Animation;
class AnimationState;
class AnimationStateData;
class Bone;
class Event;
class Skeleton;
class SkeletonClipping;
class SkeletonData;
class SkeletonJson;
class Skin;
class Slot;
class TrackEntry;
enum class EventType;
}

namespace Orvane
{
class CResourceManager;
class CResourceShader;
struct LuaClassDef;

class CSpineAnimation : public LuaExposed<CSpineAnimation>
{
public:
    // Handed to every event function.
    struct SEventFunctionParams
    {
        Spine::AnimationState* state;
        // May be null.
        Spine::TrackEntry* entry;
        // Null for start, end and complete.
        Spine::Event* event;
        void* userData;
    };
    using EventFunction = FunctionBase<void, const SEventFunctionParams&>;

    // A script's registration: the object handed back to the script, its function, and the event
    // table filled before each call (made at the first call and reused).
    struct LuaSpineEvent
    {
        LuaObject object;
        LuaObject function;
        LuaObject eventTable;

        // Nothing unless the function has a reference in the current Lua state.
        void Call(const SEventFunctionParams& params);
        // Drops the three references; later calls do nothing.
        void Release();
    };

    // Tracks an animation may be started on: the state keeps one slot per track up to the highest,
    // so an index from a script must not size it.
    static constexpr int kMaxTracks = 64;
    static constexpr int32_t kDefaultReferenceWidth = 1600;
    static constexpr int32_t kDefaultReferenceHeight = 960;
    // Floats of the world-vertex scratch at construction; it grows for larger attachments.
    static constexpr size_t kWorldVertexScratchFloats = 1000;
    // Vertices of the engine's textured layout.
    struct SVertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
    static constexpr uint32_t kVertexStride = 24;
    static_assert(sizeof(SVertex) == kVertexStride, "the textured vertex layout");
    static constexpr const char* kShaderName = "Shader:System.Shaders.Simple";

    // A prototype from files. atlasPath may be null (nothing is drawn then). Without
    // createTextures the page textures wait for CreateTextures. The shader resource is looked up in
    // the given manager, or in the running asset module's when null. A file that cannot be read or
    // parsed is logged and leaves the instance without skeleton data (HasSkeletonData false).
    CSpineAnimation(const char* skeletonPath, const char* atlasPath, int32_t textureGroup, bool mipmaps,
                    bool createTextures, CResourceManager* manager = nullptr);
    // A clone leaves its prototype's clone list; a prototype deletes its remaining clones first.
    ~CSpineAnimation();
    CSpineAnimation(const CSpineAnimation&) = delete;
    CSpineAnimation& operator=(const CSpineAnimation&) = delete;

    static const LuaClassDef& GetLuaClassDef();

    // A new instance sharing this one's data (owned by the caller, listed as this one's clone):
    // its own skeleton, clipper and state, copies of the event functions in registration order
    // (script records are not copied: copied delegates keep calling this one's records), the
    // matrices, the shader and the reference size. Null without skeleton data.
    CSpineAnimation* Clone();
    // Main thread: textures for every atlas page whose pixels are decoded.
    void CreateTextures();
    // Page textures (a third more with mipmaps), the buffers in use and the scratch.
    size_t GetMemorySize() const;
    bool HasSkeletonData() const { return m_SkeletonData != nullptr; }
    CSpineAnimation* GetPrototype() const { return m_Prototype; }
    const std::list<CSpineAnimation*>& GetClones() const { return m_Clones; }

    // Animation control; tracks are 0-based and "the entry" is a track's current entry.
    void Update(float dt);
    Spine::TrackEntry* SetAnimation(const char* name, bool loop, int track);
    // Starts at clamp(from, 0, 1) of the duration.
    Spine::TrackEntry* SetAnimationFrom(const char* name, bool loop, int track, float from);
    // Plays between the fractions from and to; when to is not above from, the entry waits at from
    // to be run backwards (negative time scale) and Update settles it at to.
    Spine::TrackEntry* SetAnimationFromTo(const char* name, bool loop, int track, float from, float to);
    Spine::TrackEntry* AddAnimation(const char* name, bool loop, int track, float delay);
    Spine::TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    Spine::TrackEntry* AddEmptyAnimation(int track, float delay, float mixDuration);
    void ClearAnimation();
    void ClearAnimationTrack(int track);
    // Poses the skeleton at clamp(progress, 0, 1) of the animation; tracks are not touched.
    void ApplyAnimationAtProgress(const char* name, float progress);
    void SetTimeScale(float scale);
    void SetTrackTimeScale(int track, float scale);
    void SetTrackTime(int track, float time);
    void SetLooped(bool loop, int track);
    bool IsLooped(int track) const;
    bool IsPlaying(int track) const;
    // Shared by a prototype and all its clones.
    void SetBlendDurationBetweenAnims(const char* fromName, const char* toName, float duration);
    float GetAnimationProgress(int track) const;
    float GetAnimationCycleProgress(int track) const;
    float GetAnimationTime(int track) const;
    int GetCurrentAnimationIndex(int track) const;
    const char* GetCurrentAnimationName(int track) const;
    void SetToSetupPose();

    // Skeleton data queries: 0 or null without data, out of range or for an unknown name.
    const Spine::Animation* FindAnimation(const char* name) const;
    bool DoesAnimationExist(const char* name) const;
    int GetAnimationCount() const;
    const char* GetAnimationName(int index) const;
    const Spine::Animation* GetAnimation(int index) const;
    // 0, the first animation's index, for an unknown name.
    int GetAnimationIndex(const char* name) const;
    float GetAnimationDuration(const char* name) const;
    Spine::Slot* FindSlot(const char* name) const;
    bool DoesSlotExist(const char* name) const;
    // -1 for an unknown slot.
    int FindSlotIndex(const char* name) const;
    int GetSkinCount() const;
    const char* GetSkinName(int index) const;
    Spine::Skin* GetSkin(int index) const;
    Spine::Skin* FindSkin(const char* name) const;
    const char* GetSkinNameCurrent() const;

    // Skins.
    void SetSkin(const char* name);
    void ApplySkin(const Spine::Skin* skin);
    void SetCustomSkin(const char* name);
    Spine::Skin* FindCustomSkin(const char* name) const;
    void CloneSkin(const char* sourceName, const char* newName);
    void CloneCustomSkin(const char* sourceName, const char* newName);
    // A new custom skin with every attachment the source names, as the skeleton resolves it; null,
    // changing nothing, without a source or when a custom skin of that name exists.
    Spine::Skin* CopySkin(const Spine::Skin* source, const char* newName);
    // False when there is none. Removing the skeleton's current skin is fatal.
    bool RemoveCustomSkin(const char* name);
    void AddAttachment(const char* sourceSkin, bool sourceIsCustom, const char* targetSkin,
                       bool targetIsCustom, const char* slotName, const char* targetAttachment,
                       const char* sourceAttachment);
    void RemoveAttachment(const char* skinName, bool isCustom, const char* slotName,
                          const char* attachmentName);

    // Event functions: the instance stores its own copies. A name may be registered more than once;
    // the earliest registration receives the events and is the one unregistered.
    void AddEventFunction(const char* eventName, const EventFunction* function, void* userData);
    void SetStartFunction(const EventFunction* function, void* userData);
    void SetEndFunction(const EventFunction* function, void* userData);
    void SetCompleteFunction(const EventFunction* function, void* userData);
    void UnregisterEventFunction(const char* eventName);
    void UnregisterStartEventFunction();
    void UnregisterEndEventFunction();
    void UnregisterCompleteEventFunction();
    // Script registrations: the function is called with (object, event table).
    void RegisterEventFunction(const char* eventName, const LuaObject& object, const LuaObject& function);
    void RegisterStartEventFunction(const LuaObject& object, const LuaObject& function);
    void RegisterEndEventFunction(const LuaObject& object, const LuaObject& function);
    void RegisterCompleteEventFunction(const LuaObject& object, const LuaObject& function);

    // Placement and drawing. One layout unit is half the reference height in skeleton units.
    void SetPosition(const Vector2& position);
    void SetScale(const Vector2& scale) { m_Scale = scale; }
    const Vector2& GetScale() const { return m_Scale; }
    void SetRotation(float radians);
    void SetFlip(bool flipX, bool flipY);
    void SetColor(const RGBA& colour);
    void SetViewMatrix(const Plinth::M4& view);
    const Plinth::M4& GetMatrix() const { return m_Combined; }
    // Rebuilds the scale and combined matrices.
    void SetReferenceSize(int32_t width, int32_t height);
    int32_t GetReferenceWidth() const { return m_ReferenceWidth; }
    int32_t GetReferenceHeight() const { return m_ReferenceHeight; }
    // One draw per run of slots with the same blend mode and texture; alpha blending afterwards.
    void Render();
    // The slot's bone; position and size in layout units, angle in radians, colour 0xAABBGGRR.
    Spine::Bone* GetSlotGeometry(Spine::Slot* slot, Vector2& position, Vector2& scale, float& angle,
                                 uint32_t& colour, Vector2& size) const;
    // Script method: the slot's geometry into the table; nothing for an unknown slot.
    void GetSlotGeometryData(const char* slotName, const LuaObject& table) const;
    // The box of the current pose when track 0 plays; otherwise of the first animation played
    // through in steps of 0.01 s (which changes the tracks). True only when the sampling cap ended it.
    bool GetBounds(Vector2& minimum, Vector2& maximum);
    // Widens the bounds work area by the current pose's attachment vertices.
    void AccumulatePoseBounds();

    Spine::Skeleton* GetSkeleton() const { return m_Skeleton.get(); }
    Spine::AnimationState* GetAnimationState() const { return m_State.get(); }
    const Spine::SkeletonData* GetSkeletonData() const { return m_SkeletonData; }

private:
    struct SFunctionSlot
    {
        std::unique_ptr<EventFunction> function;
        void* userData = nullptr;
    };
    using LuaRecord = std::shared_ptr<LuaSpineEvent>;

    struct SCloneOf
    {
    };
    // A clone of the prototype.
    CSpineAnimation(SCloneOf, CSpineAnimation& prototype);
    void CreateRuntimeObjects();
    void RebuildMatrices();
    static void OnAnimationStateEvent(Spine::AnimationState& state, Spine::EventType type,
                                      Spine::TrackEntry* entry, Spine::Event* event);
    void Dispatch(const SFunctionSlot* slot, Spine::AnimationState& state, Spine::TrackEntry* entry,
                  Spine::Event* event);
    // The entry of a track in range, or null.
    Spine::TrackEntry* CurrentEntry(int track) const;
    // Logs a track outside 0..kMaxTracks - 1.
    static bool IsStartableTrack(int track);
    // The named animation, or null with a logged refusal.
    const Spine::Animation* RequireAnimation(const char* name) const;
    Spine::Skin* FindSkinOf(const char* name, bool custom) const;
    void SetFunction(SFunctionSlot& slot, const EventFunction* function, void* userData);
    void RegisterScriptSlot(LuaRecord& record, SFunctionSlot& slot, const LuaObject& object,
                            const LuaObject& function);
    void UnregisterScriptSlot(LuaRecord& record, SFunctionSlot& slot);
    // World vertices of a region or mesh attachment into the scratch (grown as needed); the count of
    // floats, 0 for other kinds.
    int ComputeWorldVertices(Spine::Slot& slot);
    void FlushBatch(int blendMode, const Plinth::VideoMemory::CTextureBase* texture);
    void ApplyShaderValues(const Plinth::VideoMemory::CTextureBase* texture);

    CSpineEventTable<SFunctionSlot> m_EventFunctions;
    SFunctionSlot m_StartFunction;
    SFunctionSlot m_EndFunction;
    SFunctionSlot m_CompleteFunction;
    CSpineEventTable<LuaRecord> m_LuaEvents;
    LuaRecord m_LuaStart;
    LuaRecord m_LuaEnd;
    LuaRecord m_LuaComplete;
    // Newest first.
    std::list<CSpineAnimation*> m_Clones;
    Vector2 m_Scale{1.0f, 1.0f};
    int32_t m_ReferenceWidth = kDefaultReferenceWidth;
    int32_t m_ReferenceHeight = kDefaultReferenceHeight;

    // Owned by a prototype; a clone only borrows the pointers below.
    std::unique_ptr<Spine::Atlas> m_OwnedAtlas;
    std::unique_ptr<Spine::SkeletonJson> m_OwnedJson;
    std::unique_ptr<Spine::SkeletonData> m_OwnedSkeletonData;
    std::unique_ptr<Spine::AnimationStateData> m_OwnedStateData;
    Spine::Atlas* m_Atlas = nullptr;
    Spine::SkeletonData* m_SkeletonData = nullptr;
    Spine::AnimationStateData* m_StateData = nullptr;

    std::unique_ptr<Spine::Skeleton> m_Skeleton;
    std::unique_ptr<Spine::SkeletonClipping> m_Clipper;
    std::vector<std::unique_ptr<Spine::Skin>> m_CustomSkins;
    std::unique_ptr<Spine::AnimationState> m_State;
    CSpineAnimation* m_Prototype = nullptr;
    // The atlas's renderer object, read by the page hooks.
    SAtlasPageSettings m_PageSettings;

    std::vector<SVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<float> m_WorldVertices;
    Plinth::M4 m_ScaleMatrix;
    Plinth::M4 m_View;
    Plinth::M4 m_Combined;
    // Read at every draw: a reload of the shader resource makes a new engine shader.
    CResourceShader* m_ShaderResource = nullptr;
    bool m_ReportedNoShader = false;
    float m_Bounds[4] = {0, 0, 0, 0};
};
}
