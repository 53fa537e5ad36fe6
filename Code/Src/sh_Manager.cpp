// The managers list.
#include "Src/sh_Manager.h"

namespace Skyhaul
{
std::vector<std::unique_ptr<Manager>>& Manager::GetList()
{
    // Built on the first call, so it exists whenever another static's initialisation asks for it.
    static std::vector<std::unique_ptr<Manager>> managers;
    return managers;
}

void Manager::InitAll()
{
    // In this and the other broadcasts, a callback must not append to the list, as Get does for an
    // absent class: growth invalidates the loop's iterators.
    for (const std::unique_ptr<Manager>& manager : GetList())
        manager->Init();
}

void Manager::UpdateAll(float dt)
{
    for (const std::unique_ptr<Manager>& manager : GetList())
        manager->Update(dt);
}

void Manager::LoadPlayerDataAll(const nlohmann::json& playerData)
{
    for (const std::unique_ptr<Manager>& manager : GetList())
        manager->LoadPlayerData(playerData);
}

void Manager::OnStateEnterAll(int state)
{
    for (const std::unique_ptr<Manager>& manager : GetList())
        manager->OnStateEnter(state);
}

void Manager::OnStateLeaveAll(int state)
{
    for (const std::unique_ptr<Manager>& manager : GetList())
        manager->OnStateLeave(state);
}

void Manager::DestroyAll()
{
    std::vector<std::unique_ptr<Manager>>& managers = GetList();
    for (std::unique_ptr<Manager>& manager : managers) {
        manager->Deinit();
        // The slot stays null until the clear: a later manager's Deinit can still call Find, which
        // skips nulls, but a broadcast would dereference them.
        manager.reset();
    }
    managers.clear();
}
}
