// Stand-in for the challenge manager: records its calls, its construction and its destruction in
// StandInLog, and answers with the current challenge a test sets (none until then). The game context
// publishes it. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Skyhaul
{
struct ChallengeData
{
    ChallengeData() = default;
    explicit ChallengeData(int playingLevel, std::string lid = {})
        : PlayingLevel(playingLevel), Lid(std::move(lid))
    {}

    int PlayingLevel = 0;
    // The challenge's leaderboard id.
    std::string Lid;
};

class ChallengeManager
{
public:
    ChallengeManager();
    ~ChallengeManager();

    // Null until published; cleared when the published one is destroyed.
    static ChallengeManager* GetInstance();
    static void SetInstance(ChallengeManager* instance);

    void Init();
    void Update(float dt);

    // Null while there is no current challenge; valid until the answer changes.
    const ChallengeData* GetCurrentChallenge() const;

    // None ends the current challenge.
    static void SetCurrentChallenge(std::optional<ChallengeData> challenge);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}
