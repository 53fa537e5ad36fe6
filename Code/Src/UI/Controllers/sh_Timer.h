// The remaining time of the running level as hours, minutes and seconds in the text object whose
// "UI_ControlPart" is "Text". Reads the play context of the flight, which it does not own. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <string>

namespace Orvane::Layout
{
class CPlainText;
}

namespace Skyhaul
{
class PlayContext;

class Timer : public Orvane::UI::Control
{
public:
    Timer();
    ~Timer() override;

    void HandleInput(Orvane::CMappedInput&) override {}
    // While visible and given a play context, rewrites the text every frame.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "Timer-"; }
    // Keeps the text part's source; every object, the text part too, is always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Null stops the updates.
    void SetPlayContext(const PlayContext* playContext) { m_PlayContext = playContext; }
    const PlayContext* GetPlayContext() const { return m_PlayContext; }

    // "hh:mm:ss" of the whole seconds left, rounded up and never below zero; hours may take more digits.
    static std::string FormatRemaining(float levelDuration, float timeElapsed);

private:
    Orvane::Layout::CPlainText* m_TextSource = nullptr;
    const PlayContext* m_PlayContext = nullptr;
};
}
