// The client half of fuel regeneration, owned by the game context: it counts down on the server clock
// to the next unit of fuel and asks the game services to credit what was generated when the countdown
// runs out, when the app comes back and when a session opens. The backend decides how much fuel is
// due; the client never adds regenerated fuel by itself. The cap and the hourly generation are
// class-wide, 0 until the game configuration sets them. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Skyhaul
{
class FuelGenerationManager : public EventHandler
{
public:
    FuelGenerationManager();
    ~FuelGenerationManager() override;
    FuelGenerationManager(const FuelGenerationManager&) = delete;
    FuelGenerationManager& operator=(const FuelGenerationManager&) = delete;

    // Registers with the event bus for "ACTIVATE_APP", "OPEN_SESSION" and "GameConfigLoaded". A
    // configuration installed before it (the answers-file bridge installs one while the server manager
    // starts) is read now, so that the cap is not missed for the session.
    void Init();
    // The frame time is not used: the countdown runs on the server clock.
    void Update(float dt);
    // Always non-zero: the event goes on to later handlers.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Asks the game services for the fuel generated so far, unless unlimited fuel is active; the answer
    // starts the next countdown.
    void AddGeneratedFuel();

    // Whole seconds to the next unit as last counted; kept while the countdown stands still.
    uint32_t GetSecondsToNextFuel() const { return m_SecondsToNextFuel; }
    // What the fuel screens show of the countdown for a fuel count: "- - -" once the count reaches the
    // cap, else "minutes:seconds" of the seconds to the next unit (the minutes may pass 59).
    std::string GetCountdownText(int32_t fuel) const { return FormatCountdown(fuel, m_SecondsToNextFuel); }
    static std::string FormatCountdown(int32_t fuel, uint32_t seconds);
    // The same for the player's fuel and the game context's manager; a countdown of 0 without one.
    static std::string GetPlayerCountdownText();
    // From an answer of the game services until the countdown reaches 0.
    bool IsCounting() const { return m_IsCounting; }

    // The fuel count up to which fuel regenerates ("maxFuelCap").
    static uint32_t GetMaxFuelCap();
    // Units of fuel generated per hour ("fuelGeneration"); 0 generates none.
    static uint32_t GetFuelGeneration();
    // Reads both from a game configuration document. A key that is missing or holds no whole number
    // from 0 to 2^32 - 1 (a fraction is dropped) reads 0, logged once per document.
    static void ReadGameConfig(const nlohmann::json& config);
    // Back to the values before any configuration; for tests.
    static void ForgetGameConfig();

private:
    uint32_t m_SecondsToNextFuel = 0;
    bool m_IsCounting = false;
    // The bridge keeps the answer's callback; this tells it whether the manager is still there.
    std::shared_ptr<int> m_AnswerToken;
};
}
