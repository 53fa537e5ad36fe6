// Stand-in for the offer manager: records its calls, its construction and its destruction in StandInLog.
// The game context publishes it.
// Main thread only.
#pragma once

namespace Skyhaul
{
class OfferManager
{
public:
    OfferManager();
    ~OfferManager();

    // Null until published; cleared when the published one is destroyed.
    static OfferManager* GetInstance();
    static void SetInstance(OfferManager* instance);

    void Init();
    void Update(float dt);
    // At teardown, before the server manager goes.
    void Detach();
};
}
