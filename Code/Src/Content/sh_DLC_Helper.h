// The content-download helper, owned by the server manager. Without the game-services link nothing is
// downloaded: the game config counts as loaded only once the game-services side says so. Main thread
// only.
#pragma once

namespace Skyhaul
{
class DLC_Helper
{
public:
    DLC_Helper() = default;
    DLC_Helper(const DLC_Helper&) = delete;
    DLC_Helper& operator=(const DLC_Helper&) = delete;

    // Whether the game config file has been received and parsed; the server manager reads the
    // products and activates offers only while it is true.
    bool IsGameConfigLoaded() const { return m_GameConfigLoaded; }
    void SetGameConfigLoaded(bool loaded) { m_GameConfigLoaded = loaded; }

    // TODO: start the requested game-config check here once the game services are linked.
    void Update(float) {}

private:
    bool m_GameConfigLoaded = false;
};
}
