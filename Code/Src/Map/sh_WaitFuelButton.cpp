// The wait-fuel button's countdown.
#include "Src/Map/sh_WaitFuelButton.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kWaitFuelTimerId = "Timer";
}

WaitFuelButton::WaitFuelButton() = default;
WaitFuelButton::~WaitFuelButton() = default;

void WaitFuelButton::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                        Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    if (!Orvane::UI::TextIs(GetObjectStringProperty(object, "UI_ObjectID", nullptr), kWaitFuelTimerId))
        return;
    // A "Timer" that is no text gives null here; the refresh below then does nothing and
    // OnLayoutAttached logs the layout.
    Orvane::Layout::IObject* prepared = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object);
    m_TimerText = prepared ? static_cast<Orvane::Layout::CTextObject*>(prepared) : nullptr;
    // Written now because Update first writes only after a full second; until then the text would
    // keep what the layout put there.
    RefreshTimer();
}

void WaitFuelButton::OnLayoutAttached()
{
    SmartButton::OnLayoutAttached();
    if (m_TimerText)
        return;
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log(
        "WaitFuelButton %s in unit %s: the layout has no text \"%s\"; the button shows no countdown\n",
        m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)",
        unit ? unit : "(none)", kWaitFuelTimerId);
}

void WaitFuelButton::Update(float dt)
{
    m_RefreshTimer += dt;
    if (m_RefreshTimer < kRefreshInterval)
        return;
    RefreshTimer();
    // The surplus is dropped: a frame of 2.5 seconds writes the text once and starts again from 0.
    // That loses nothing, since the countdown is asked for anew at each write.
    m_RefreshTimer = 0.0f;
}

void WaitFuelButton::RefreshTimer()
{
    // The null test lets Update keep running on a button whose layout gave no usable text.
    if (m_TimerText)
        KettleCore::Utilities::TextHelper::UpdateTextWithString(
            m_TimerText, FuelGenerationManager::GetPlayerCountdownText().c_str());
}
}
