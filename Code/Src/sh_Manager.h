// The base of the game managers that live in one process-wide list, owned by the list, and the list's
// broadcasts. The game context fills the list and empties it at teardown. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

namespace Skyhaul
{
class Manager
{
public:
    virtual ~Manager() = default;

    virtual void Init() = 0;
    virtual void Deinit() = 0;
    virtual void Update(float dt) = 0;
    virtual void LoadPlayerData(const nlohmann::json& playerData) = 0;
    virtual void OnStateEnter(int state) = 0;
    virtual void OnStateLeave(int state) = 0;

    // The list's instance of the class, or null; the list is left as it is.
    template <typename T> static T* Find()
    {
        for (const std::unique_ptr<Manager>& manager : GetList())
            if (T* found = dynamic_cast<T*>(manager.get()))
                return found;
        return nullptr;
    }
    // The list's instance of the class, made and appended when the list has none.
    template <typename T> static T* Get()
    {
        if (T* found = Find<T>())
            return found;
        T* created = new T();
        GetList().emplace_back(created);
        return created;
    }

    static void InitAll();
    static void UpdateAll(float dt);
    static void LoadPlayerDataAll(const nlohmann::json& playerData);
    static void OnStateEnterAll(int state);
    static void OnStateLeaveAll(int state);
    // Deinit and delete every member in list order, then empty the list.
    static void DestroyAll();

    static std::vector<std::unique_ptr<Manager>>& GetList();
};
}
