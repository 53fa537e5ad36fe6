// Stand-in for the game-services bridge: records its calls in StandInLog and answers its three
// conditions (purchase start, offer activation) and the server time as a test sets them. No bridge
// exists unless a test installs one. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace Nimbrel
{
class Manager;
}

namespace Skyhaul
{
class Nimbrel_Helper
{
public:
    Nimbrel_Helper();
    ~Nimbrel_Helper();

    // Null unless installed; not owned.
    static Nimbrel_Helper* GetInstance();
    static void SetInstance(Nimbrel_Helper* instance);

    void Init();
    void Start();
    void Update(float dt);
    void OnPause();
    void OnResume();

    // Opens the support page with the player's support summary, when the internet is connected.
    void OpenSupportPage(const std::string& data);
    // Sends the remote configuration's game-services tags with the "firebasetags-update" command.
    void SendFirebaseTags(const nlohmann::json& tags);
    // Sends the player counter with the "upd-con" command.
    void UpdateCounter(const std::string& name, int32_t value);

    // Server time in whole seconds, the millisecond answer cut down; 0 until set.
    uint32_t GetServerTime() const;
    static void SetServerTime(uint32_t seconds);

    // Sends "claim-gems-for-smiles" without a payload.
    void SendClaimGemsForSmiles();

    // The current server time in milliseconds; 0 until set.
    static int64_t GetServerTimeMs();
    static void SetServerTimeMs(int64_t ms);

    // False each until set.
    bool IsInternetConnected() const;
    bool IsSessionAlive() const;
    bool IsPlayerDataReady() const;
    static void SetInternetConnected(bool connected);
    static void SetSessionAlive(bool alive);
    static void SetPlayerDataReady(bool ready);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();

    // Start-up and session.
    // The entry of the server list that Start uses.
    void SelectServer(int32_t index);
    // The game-services manager; null until set (not owned). Not recorded: callers ask often.
    Nimbrel::Manager* GetManager() const;
    static void SetManager(Nimbrel::Manager* manager);
};
}
