// The level timer's text.
#include "Src/UI/Controllers/sh_Timer.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_PlayContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
// Writes the time left in a level as hours, minutes and seconds. Registration finds the plain text
// source to write to, and Update then formats the play context's duration and elapsed time into
// it.
Timer::Timer() = default;
Timer::~Timer() = default;

void Timer::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*, Orvane::UI::Registry*)
{
    const char* part = Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart");
    if (part && std::strcmp(part, "Text") == 0 && object->GetTypeID() == Orvane::Layout::IObject::TypeText) {
        Orvane::Layout::ITextSource* source =
            static_cast<Orvane::Layout::CTextObject*>(object)->GetTextSource();
        // Only the source is kept, not its object; the object goes on to the always-on handling
        // below like the others.
        if (source && source->GetTypeID() == Orvane::Layout::ITextSource::TypePlain)
            m_TextSource = static_cast<Orvane::Layout::CPlainText*>(source);
        else
            Plinth::Log("Timer %s: its text part has no plain text source; the timer shows nothing\n",
                        object->GetFullPath() ? object->GetFullPath() : "(unnamed)");
    }
    // The control base keeps an object without state, part or event always on already.
    if (std::find(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object) == m_AlwaysOnObjects.end())
        AddAlwaysOnObject(object);
    else
        object->SetVisible(false);
}

std::string Timer::FormatRemaining(float levelDuration, float timeElapsed)
{
    // Rounding up shows a started second in full: 90 seconds with 0.5 elapsed leave 89.5, shown as
    // 00:01:30, and zero appears only once no time is left.
    const double left = std::ceil(static_cast<double>(levelDuration) - static_cast<double>(timeElapsed));
    // Overtime stays at 00:00:00 instead of turning negative; a NaN fails the comparison and gives
    // 0 too.
    const int seconds = left > 0.0 ? static_cast<int>(left) : 0;
    char text[32];
    // 3725 seconds give 01:02:05. Hours are not capped and may take more than two digits; the
    // buffer holds even the largest int.
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

void Timer::Update(float)
{
    // Without a play context or a source the text stays as it was last written.
    if (!m_Visible || !m_PlayContext || !m_TextSource)
        return;
    const std::string text =
        FormatRemaining(m_PlayContext->GetLevelDuration(), m_PlayContext->GetTimeElapsed());
    m_TextSource->SetText(text.c_str());
}
}
