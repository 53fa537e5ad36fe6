// The base of every game-services client object: eight plain pointers to the client's central
// objects, copied from the object that creates it. The object owns none of them; the manager owns
// its services, the listener belongs to the game.
#pragma once

#include <functional>
#include <string>

namespace Nimbrel
{
class Manager;
class ManagerListener;
namespace Context
{
class Settings;
class Session;
class DLC;
}
namespace Utils
{
class Utils;
class BaseConsole;
}
namespace Subscriptions
{
class SubscriptionManager;
}

class Object
{
public:
    Object() = default;
    // Attaches to the owner (may be null: the central objects are attached later by the manager).
    explicit Object(const Object* owner);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual Manager* GetManager() const { return m_Manager; }
    virtual ManagerListener* GetListener() const { return m_Listener; }
    virtual Context::Settings* GetSettings() const { return m_Settings; }
    virtual Context::Session* GetSession() const { return m_Session; }
    virtual Context::DLC* GetDLC() const { return m_DLC; }
    virtual Utils::Utils* GetUtils() const { return m_Utils; }
    virtual Utils::BaseConsole* GetConsole() const { return m_Console; }
    virtual Subscriptions::SubscriptionManager* GetSubscriptionManager() const
    {
        return m_SubscriptionManager;
    }

    // Runs the callback once on the thread that calls Manager::Update, with the manager as its
    // argument. Callable from any thread; needs an attached manager.
    virtual void Dispatch(const std::function<void(Object*)>& callback);
    // Copies all eight pointers from the source; a null source clears them.
    virtual void Setup(const Object* source);
    virtual void Clear();

    // The feature text of the last open-session answer, shared by the whole process; nothing reads
    // it as a table yet. Any thread.
    static void SetFeatures(const std::string& text);
    static std::string GetFeatures();

protected:
    // Written only while the client is built and torn down, on the main thread; read from any thread.
    Manager* m_Manager = nullptr;
    ManagerListener* m_Listener = nullptr;
    Context::Settings* m_Settings = nullptr;
    Context::Session* m_Session = nullptr;
    Context::DLC* m_DLC = nullptr;
    Utils::Utils* m_Utils = nullptr;
    Utils::BaseConsole* m_Console = nullptr;
    Subscriptions::SubscriptionManager* m_SubscriptionManager = nullptr;
};
}
