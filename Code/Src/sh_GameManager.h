// A game-wide helper that pays prices in coins and gems and answers whether input is allowed. The game
// context creates and publishes it. Main thread only.
#pragma once

namespace Skyhaul
{
class SavesHelper;

class GameManager
{
public:
    // What PayCoinsAndGems answers: which "not enough" popup to show, or paid.
    static constexpr int kPaid = -1;
    static constexpr int kNotEnoughCoins = 22;
    static constexpr int kNotEnoughCoinsAndGems = 23;
    static constexpr int kNotEnoughGems = 25;

    // Publishes the instance.
    GameManager();
    virtual ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Null before construction and after destruction.
    static GameManager* GetInstance();

    // The settings object is not owned.
    void Init(SavesHelper* settings);
    void Update(float dt);

    // Charges both prices from the player data, or nothing when either is short: then the shortfall
    // goes to telemetry and analytics and, when both are short, to the player data's missing amounts.
    int PayCoinsAndGems(int coins, int gems, const char* reason);
    bool IsInputAllowed() const { return true; }

private:
    SavesHelper* m_Settings = nullptr;
};
}
