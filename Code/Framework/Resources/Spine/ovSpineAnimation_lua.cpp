// The script side of Spine animation instances: the method table "Orvane::CSpineAnimation", the
// event tables handed to script functions and the slot-geometry table.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineData.h"

namespace Orvane
{
namespace
{
// Scripts get no track entries back.
void LuaSetAnimation(CSpineAnimation* self, const char* name, bool loop, int track)
{
    self->SetAnimation(name, loop, track);
}
void LuaSetAnimationFrom(CSpineAnimation* self, const char* name, bool loop, int track, float from)
{
    self->SetAnimationFrom(name, loop, track, from);
}
// The wrappers return void because the members return a Spine::TrackEntry pointer, which would
// otherwise be handed to the script.
void LuaSetAnimationFromTo(CSpineAnimation* self, const char* name, bool loop, int track, float from,
                           float to)
{
    self->SetAnimationFromTo(name, loop, track, from, to);
}
// Scripts pass the delay before the track.
void LuaAddAnimation(CSpineAnimation* self, const char* name, bool loop, float delay, int track)
{
    self->AddAnimation(name, loop, track, delay);
}
void LuaSetEmptyAnimation(CSpineAnimation* self, int track, float mixDuration)
{
    self->SetEmptyAnimation(track, mixDuration);
}
// Here too the script's order differs from the member's: a script's (0.5, 1, 0.2) means a delay of
// 0.5 on track 1 with a mix of 0.2. Registering the member directly would swap delay and track.
void LuaAddEmptyAnimation(CSpineAnimation* self, float delay, int track, float mixDuration)
{
    self->AddEmptyAnimation(track, delay, mixDuration);
}

// Raw sets: nothing of the table's own can run (or raise) from inside a binding.
void SetNumber(lua_State* l, const char* key, lua_Number value)
{
    lua_pushstring(l, key);
    lua_pushnumber(l, value);
    lua_rawset(l, -3);
}
void SetInteger(lua_State* l, const char* key, lua_Integer value)
{
    lua_pushstring(l, key);
    lua_pushinteger(l, value);
    lua_rawset(l, -3);
}
// A null value stores nil, which in Lua removes the key, so a script reads nil and not an empty
// string.
void SetString(lua_State* l, const char* key, const char* value)
{
    lua_pushstring(l, key);
    if (value)
        lua_pushstring(l, value);
    else
        lua_pushnil(l);
    lua_rawset(l, -3);
}
// Needed because the event table is reused: a field that is merely not written would keep the
// value of an earlier event.
void SetNil(lua_State* l, const char* key)
{
    lua_pushstring(l, key);
    lua_pushnil(l);
    lua_rawset(l, -3);
}
}

// Refreshes this record's one event table and passes it to the script function. Since the same
// table goes out on each call, a script that wants to keep values must copy them; a stored table
// is overwritten by the next event.
void CSpineAnimation::LuaSpineEvent::Call(const SEventFunctionParams& params)
{
    if (!function.IsValid())
        return;
    lua_State* l = LuaDetail::CurrentInterpreter();
    if (!eventTable.IsValid()) {
        lua_newtable(l);
        eventTable = LuaObject(l, -1, true);
    }
    // Stays on top while the fields are written, as the setters find it relative to the top of the
    // stack.
    eventTable.Push(l);
    // Null for start, end and complete, whose records then carry just the entry's fields.
    if (const Spine::Event* event = params.event) {
        // Zero is passed as nil. After an event with 5, one with 0 removes "Int"; skipping the
        // write would leave the script reading 5 again.
        if (event->intValue != 0)
            SetInteger(l, "Int", event->intValue);
        else
            SetNil(l, "Int");
        if (event->floatValue != 0.0f)
            SetNumber(l, "Float", event->floatValue);
        else
            SetNil(l, "Float");
        // An empty string is treated like a zero number and removes the field, while "Time" below
        // is written even when it is 0.
        SetString(l, "String", event->stringValue.empty() ? nullptr : event->stringValue.c_str());
        SetNumber(l, "Time", event->time);
    }
    if (const Spine::TrackEntry* entry = params.entry) {
        if (entry->animation)
            SetString(l, "Animation", entry->animation->GetName().c_str());
        SetInteger(l, "TrackIndex", entry->trackIndex);
    }
    // Balances the push above before the script runs; the call takes the table through its
    // reference, not from this stack position.
    lua_pop(l, 1);
    function.Call(object, eventTable);
}

// Emptying the function is what stops Call, which tests it first. The record itself may live on,
// because delegates copied into clones can still call it.
void CSpineAnimation::LuaSpineEvent::Release()
{
    object = LuaObject();
    function = LuaObject();
    eventTable = LuaObject();
}

// Fills the script's own table instead of returning a new one, so a script can reuse one table
// from frame to frame. Fields it does not write are left alone, and an unknown slot leaves the
// whole table as it was.
void CSpineAnimation::GetSlotGeometryData(const char* slotName, const LuaObject& table) const
{
    Spine::Slot* slot = FindSlot(slotName);
    if (!slot || !table.IsValid())
        return;
    Vector2 position{};
    Vector2 scale{};
    Vector2 size{};
    float angle = 0.0f;
    uint32_t colour = 0;
    // The return value is not needed: a slot was found, so there is a skeleton and all outputs are
    // filled. For a slot without a region attachment sizeX and sizeY come out as 0.
    GetSlotGeometry(slot, position, scale, angle, colour, size);
    lua_State* l = LuaDetail::CurrentInterpreter();
    table.Push(l);
    // The reference may be valid yet hold something other than a table, on which a raw set would
    // be an error. The value is popped below in either case.
    if (lua_istable(l, -1)) {
        SetNumber(l, "posX", position.x);
        SetNumber(l, "posY", position.y);
        SetNumber(l, "scaleX", scale.x);
        SetNumber(l, "scaleY", scale.y);
        SetNumber(l, "sizeX", size.x);
        SetNumber(l, "sizeY", size.y);
        SetNumber(l, "angle", angle);
        // Unpacks 0xAABBGGRR from the low byte up: 0xFF007FFF gives colorR 255, colorG 127, colorB
        // 0 and colorA 255.
        SetInteger(l, "colorR", colour & 0xFF);
        SetInteger(l, "colorG", (colour >> 8) & 0xFF);
        SetInteger(l, "colorB", (colour >> 16) & 0xFF);
        SetInteger(l, "colorA", (colour >> 24) & 0xFF);
    }
    lua_pop(l, 1);
}

const LuaClassDef& CSpineAnimation::GetLuaClassDef()
{
    using C = CSpineAnimation;
    // Built once, at the first call, and kept for the rest of the program, so the returned
    // reference stays valid. The strings are the names scripts call, so changing one breaks the
    // scripts that use it. Method binds a member as it is; SelfFunction binds the wrappers above,
    // where the argument order or the return value differs from the member's.
    static const LuaClassDef def =
        LuaClassBuilder<C>("Orvane::CSpineAnimation")
            .Method("SetTimeScale", &C::SetTimeScale)
            .Method("SetTrackTimeScale", &C::SetTrackTimeScale)
            .Method("SetTrackTime", &C::SetTrackTime)
            .Method("SetBlendDurationBetweenAnims", &C::SetBlendDurationBetweenAnims)
            .SelfFunction("SetAnimation", &LuaSetAnimation)
            .SelfFunction("SetAnimationFrom", &LuaSetAnimationFrom)
            .SelfFunction("SetAnimationFromTo", &LuaSetAnimationFromTo)
            .SelfFunction("AddAnimation", &LuaAddAnimation)
            .SelfFunction("SetEmptyAnimation", &LuaSetEmptyAnimation)
            .SelfFunction("AddEmptyAnimation", &LuaAddEmptyAnimation)
            .Method("ApplyAnimationAtProgress", &C::ApplyAnimationAtProgress)
            .Method("ClearAnimation", &C::ClearAnimation)
            .Method("ClearAnimationTrack", &C::ClearAnimationTrack)
            .Method("DoesAnimationExist", &C::DoesAnimationExist)
            .Method("DoesSlotExist", &C::DoesSlotExist)
            .Method("IsPlaying", &C::IsPlaying)
            .Method("SetLooped", &C::SetLooped)
            .Method("IsLooped", &C::IsLooped)
            .Method("SetToSetupPose", &C::SetToSetupPose)
            .Method("SetSkin", &C::SetSkin)
            .Method("SetCustomSkin", &C::SetCustomSkin)
            .Method("Update", &C::Update)
            .Method("FindSlotIndex", &C::FindSlotIndex)
            .Method("GetSkinCount", &C::GetSkinCount)
            .Method("GetSkinName", &C::GetSkinName)
            .Method("GetSkinNameCurrent", &C::GetSkinNameCurrent)
            .Method("GetAnimationCount", &C::GetAnimationCount)
            .Method("GetAnimationName", &C::GetAnimationName)
            .Method("GetAnimationDuration", &C::GetAnimationDuration)
            .Method("GetAnimationIndex", &C::GetAnimationIndex)
            .Method("GetAnimationProgress", &C::GetAnimationProgress)
            .Method("GetAnimationTime", &C::GetAnimationTime)
            .Method("GetCurrentAnimationIndex", &C::GetCurrentAnimationIndex)
            .Method("GetCurrentAnimationName", &C::GetCurrentAnimationName)
            .Method("CloneSkin", &C::CloneSkin)
            .Method("CloneCustomSkin", &C::CloneCustomSkin)
            .Method("RemoveCustomSkin", &C::RemoveCustomSkin)
            .Method("AddAttachment", &C::AddAttachment)
            .Method("RemoveAttachment", &C::RemoveAttachment)
            .Method("GetSlotGeometryData", &C::GetSlotGeometryData)
            .Method("RegisterEventFunction", &C::RegisterEventFunction)
            .Method("RegisterStartEventFunction", &C::RegisterStartEventFunction)
            .Method("RegisterEndEventFunction", &C::RegisterEndEventFunction)
            .Method("RegisterCompleteEventFunction", &C::RegisterCompleteEventFunction)
            .Method("UnregisterEventFunction", &C::UnregisterEventFunction)
            .Method("UnregisterStartEventFunction", &C::UnregisterStartEventFunction)
            .Method("UnregisterEndEventFunction", &C::UnregisterEndEventFunction)
            .Method("UnregisterCompleteEventFunction", &C::UnregisterCompleteEventFunction)
            .Build();
    return def;
}
}
