// The content-download helper, owned by the server manager. Without the game-services link nothing is
// downloaded: the game config counts as loaded only once the game-services side says so, and a
// request to fetch it again goes to the game-services bridge and is recorded in StandInLog. Main
// thread only.
#pragma once

namespace Nimbrel::Context
{
class DLC;
}

namespace Skyhaul
{
class DLC_Helper
{
public:
    DLC_Helper() = default;
    // On the game services' content context (not owned; null without the game services).
    explicit DLC_Helper(Nimbrel::Context::DLC* content) : m_Content(content) {}
    ~DLC_Helper();
    DLC_Helper(const DLC_Helper&) = delete;
    DLC_Helper& operator=(const DLC_Helper&) = delete;

    // The helper of the server manager, null when there is none; not owned.
    static DLC_Helper* GetInstance();
    static void SetInstance(DLC_Helper* instance);

    // Whether the game config file has been received and parsed; the server manager reads the
    // products and activates offers only while it is true.
    bool IsGameConfigLoaded() const { return m_GameConfigLoaded; }
    Nimbrel::Context::DLC* GetContent() const { return m_Content; }
    void SetGameConfigLoaded(bool loaded) { m_GameConfigLoaded = loaded; }

    // Marks the game config as not loaded and asks the game-services bridge for the game config file
    // again; the bridge's answers-file stand-in hands it over at once.
    void CheckDownloadParseGameConfig();

    // TODO: start the requested game-config check here once the game services are linked.
    void Update(float) {}

private:
    Nimbrel::Context::DLC* m_Content = nullptr;
    bool m_GameConfigLoaded = false;
};
}
