// The content-download helper, owned by the server manager. Without the game-services link nothing is
// downloaded: the game config counts as loaded only once the game-services side says so, and a
// request to fetch it again is recorded in StandInLog. Main thread only.
#pragma once

namespace Skyhaul
{
class DLC_Helper
{
public:
    DLC_Helper() = default;
    ~DLC_Helper();
    DLC_Helper(const DLC_Helper&) = delete;
    DLC_Helper& operator=(const DLC_Helper&) = delete;

    // The helper of the server manager, null when there is none; not owned.
    static DLC_Helper* GetInstance();
    static void SetInstance(DLC_Helper* instance);

    // Whether the game config file has been received and parsed; the server manager reads the
    // products and activates offers only while it is true.
    bool IsGameConfigLoaded() const { return m_GameConfigLoaded; }
    void SetGameConfigLoaded(bool loaded) { m_GameConfigLoaded = loaded; }

    // Marks the game config as not loaded and asks for the game config file again.
    void CheckDownloadParseGameConfig();

    // TODO: start the requested game-config check here once the game services are linked.
    void Update(float) {}

private:
    bool m_GameConfigLoaded = false;
};
}
