// Tutorial manager.
#include "Src/Tutorial/sh_TutorialManager.h"

namespace Skyhaul
{
namespace
{
TutorialManager* g_TutorialManager = nullptr;
}

TutorialManager::TutorialManager() : EventHandler("TutorialManager") {}

TutorialManager::~TutorialManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    if (g_TutorialManager == this)
        g_TutorialManager = nullptr;
}

TutorialManager* TutorialManager::GetInstance()
{
    return g_TutorialManager;
}

void TutorialManager::SetInstance(TutorialManager* manager)
{
    g_TutorialManager = manager;
}

void TutorialManager::SetupFlight() {}

void TutorialManager::LoadTutorials(int32_t) {}

void TutorialManager::Update(float) {}

void TutorialManager::HandleInput(Orvane::CMappedInput&, float, float) {}

bool TutorialManager::IsInputFree() const
{
    return true;
}

void TutorialManager::TerminateTutorials() {}

void TutorialManager::ReleaseFlightNodes() {}

int32_t TutorialManager::GetReplayLevel() const
{
    return 0;
}
}
