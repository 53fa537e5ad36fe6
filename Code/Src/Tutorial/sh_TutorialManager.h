// The game's tutorial manager, created and published by the game context. No tutorial runs yet: the
// manager only takes its place in the context's construction, Init and teardown. Main thread only.
#pragma once

namespace Skyhaul
{
class TutorialManager
{
public:
    TutorialManager() = default;
    // Clears the published instance when it is this one.
    ~TutorialManager();
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // The published manager, or null.
    static TutorialManager* GetInstance();
    static void SetInstance(TutorialManager* manager);

    void Init() {}
};
}
