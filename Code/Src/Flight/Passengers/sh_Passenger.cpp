// A seat place: its appearance, which decides whether it is an event handler, and its voice lines.
#include "Src/Flight/Passengers/sh_Passenger.h"

#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Plinth/Log.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Sound/sh_AmbientMix.h"

namespace Skyhaul
{
namespace
{
// Ties a seat place's event registration to one pointer, the Spine animation: setting it registers
// the place, clearing it unregisters, and freezing and animating reach the renderer only while it
// is set. Voice lines take another path: the character supplies the line, the row supplies group
// and volume, and the returned handle is kept for StopSound. The handler name joins the numbers
// without separators, so row 12, side 0, seat 1 gives "Passenger1201"; it stays unique while side
// and seat are single digits.
std::string HandlerName(int32_t row, int32_t side, int32_t seat)
{
    return "Passenger" + std::to_string(row) + std::to_string(side) + std::to_string(seat);
}
}

Passenger::Passenger(int32_t row, int32_t side, int32_t seat, int32_t waypointIndex)
    : EventHandler(HandlerName(row, side, seat).c_str()), m_Row(row), m_Side(side), m_Seat(seat),
      m_WaypointIndex(waypointIndex), m_Renderer(std::make_unique<PassengerRenderer>())
{}

Passenger::~Passenger()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    m_Renderer.reset();
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::Passenger");
}

void Passenger::SetSpineAnimation(Orvane::CSpineAnimation* animation)
{
    // Unregistering first keeps the registration single when one animation directly replaces
    // another.
    if (m_SpineAnimation)
        UnregisterAsEventHandler();
    if (animation)
        RegisterAsEventHandler();
    m_SpineAnimation = animation;
}

void Passenger::SetSkinName(const char* skin)
{
    // The flag keeps a null skin apart from an empty name, since the string cannot hold null.
    m_HasSkin = skin != nullptr;
    m_SkinName = skin ? skin : "";
}

void Passenger::ClearAppearance()
{
    if (m_SpineAnimation)
        UnregisterAsEventHandler();
    m_SpineAnimation = nullptr;
    m_Renderer->ReleaseCharacter();
}

void Passenger::Update(float dt)
{
    m_Renderer->Update(dt);
}

void Passenger::Freeze()
{
    if (m_SpineAnimation)
        m_Renderer->Freeze();
}

void Passenger::Animate()
{
    if (m_SpineAnimation)
        m_Renderer->Animate();
}

void Passenger::PlaySound(const char* soundType)
{
    if (!m_Character || !soundType)
        return;
    // Cabin layouts come with the downloaded content and may hold more rows than the mix has volumes.
    if (m_Row < 0 || m_Row >= AmbientMix::kRowCount) {
        if (!m_RowReported)
            Plinth::Log("%s: row %d has no voice volume (rows 0 to %d have one); it says no voice lines\n",
                        GetName(), m_Row, AmbientMix::kRowCount - 1);
        // Scripts may ask again and again; the flag limits the log to one message per place.
        m_RowReported = true;
        return;
    }
    Orvane::CResourceSound* line = PassengerCharacterTables::PickVoiceLine(*m_Character, soundType);
    Orvane::CSoundModule* module = Orvane::CSoundModule::GetInstance();
    if (!line || !module)
        return;
    // The row check above makes this cast and index valid.
    const float level = AmbientMix::Get().rowLevels[static_cast<size_t>(m_Row)];
    m_Voice = module->Play(line->GetSound(), AmbientMix::kFirstRowGroup + m_Row, level, level, 1.0f);
}

void Passenger::StopSound()
{
    Orvane::CSoundModule* module = Orvane::CSoundModule::GetInstance();
    if (!module || m_Voice.invalid)
        return;
    // Paused is asked for separately so that a paused line is stopped too.
    if (module->IsPlaying(m_Voice) || module->IsPaused(m_Voice))
        module->Stop(m_Voice, true);
}
}
