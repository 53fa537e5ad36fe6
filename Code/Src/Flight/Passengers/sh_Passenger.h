// One seat place of the plane's cabin: its row, side of the aisle and seat, the cart stop its row belongs
// to, and the passenger who may sit there. A place exists for the whole flight; it gets an appearance (a
// character and a skin, drawn as a Spine skeleton by its renderer) when the plane seats someone and loses
// it when the plane clears the seats. While it has an appearance it is a registered event handler named
// "Passenger<row><side><seat>". Scripts say its voice lines through "LuaExposed.Skyhaul::Passenger".
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Sound/ovSoundModule.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane
{
class CSpineAnimation;
struct LuaClassDef;
}

namespace Skyhaul
{
class PassengerRenderer;
struct PassengerCharacter;

class Passenger : public EventHandler, public Orvane::LuaExposed<Passenger>
{
public:
    // Makes the renderer; does not register as an event handler.
    Passenger(int32_t row, int32_t side, int32_t seat, int32_t waypointIndex);
    // Leaves the dispatcher when registered, deletes the renderer (which puts the seat's placeholder
    // back, so the seat container must still exist) and releases the script handle.
    ~Passenger() override;
    Passenger(const Passenger&) = delete;
    Passenger& operator=(const Passenger&) = delete;

    // Registered as an event handler exactly while the animation is not null. Not owned.
    void SetSpineAnimation(Orvane::CSpineAnimation* animation);
    Orvane::CSpineAnimation* GetSpineAnimation() const { return m_SpineAnimation; }
    // Not owned; the plane's character tables keep it. Kept when the appearance goes.
    void SetCharacter(const PassengerCharacter* character) { m_Character = character; }
    const PassengerCharacter* GetCharacter() const { return m_Character; }
    // Null before any appearance; a copy of the text is kept. Kept when the appearance goes.
    const char* GetSkinName() const { return m_HasSkin ? m_SkinName.c_str() : nullptr; }
    void SetSkinName(const char* skin);

    int32_t GetRow() const { return m_Row; }
    int32_t GetSide() const { return m_Side; }
    int32_t GetSeat() const { return m_Seat; }
    int32_t GetWaypointIndex() const { return m_WaypointIndex; }
    // Owned by the passenger.
    PassengerRenderer* GetRenderer() const { return m_Renderer.get(); }

    // Unregisters and lets the renderer put the placeholder back.
    void ClearAppearance();
    void Update(float dt);
    // The renderer stops (resumes) rebuilding the skeleton's mesh; nothing without an appearance.
    void Freeze();
    void Animate();

    // Script methods. PlaySound starts one of the character's lines of the sound type, when the type's
    // chance draw lets one play, in the row's sound group (100 + row) at the row's voice volume; the
    // line started before keeps playing. StopSound stops the last line started, as long as its channel
    // has not gone on to another sound.
    void PlaySound(const char* soundType);
    void StopSound();
    const Orvane::CSoundModule::Handle& GetVoice() const { return m_Voice; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    int32_t m_Row;
    int32_t m_Side;
    int32_t m_Seat;
    int32_t m_WaypointIndex;
    bool m_HasSkin = false;
    std::string m_SkinName;
    const PassengerCharacter* m_Character = nullptr;
    std::unique_ptr<PassengerRenderer> m_Renderer;
    Orvane::CSpineAnimation* m_SpineAnimation = nullptr;
    Orvane::CSoundModule::Handle m_Voice;
    bool m_RowReported = false;
};
}
