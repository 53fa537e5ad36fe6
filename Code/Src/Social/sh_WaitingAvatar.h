// A tournament participant's name while the daily tournament screen waits for players: the nick of
// the participant of the set player id, in the game's fonts with their fallbacks. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <string>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class WaitingAvatar : public Orvane::UI::Control
{
public:
    static constexpr const char* kNameId = "Name";

    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "WaitingAvatar-"; }
    // Keeps the text object "Name".
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // A new id shows its participant's nick; an id without a participant, or one whose nick is empty,
    // leaves the shown name.
    void SetPlayerId(const std::string& playerId);
    const std::string& GetShownName() const { return m_ShownName; }

private:
    void ShowName(const std::string& name);

    std::string m_PlayerId;
    std::string m_ShownName;
    Orvane::Layout::CTextObject* m_Name = nullptr;
};
}
