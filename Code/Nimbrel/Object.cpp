// The client object base: pointer copies and the hand-over to the manager's dispatch queue.
#include "Nimbrel/Object.h"

#include "Nimbrel/Manager.h"
#include "Plinth/Plinth.h"

#include <mutex>

namespace Nimbrel
{
namespace
{
struct FeatureText
{
    std::mutex mutex;
    std::string text;
};

FeatureText& Features()
{
    static FeatureText features;
    return features;
}
}

Object::Object(const Object* owner)
{
    Object::Setup(owner);
}

Object::~Object()
{
    Object::Clear();
}

void Object::Dispatch(const std::function<void(Object*)>& callback)
{
    PLINTH_ASSERT(m_Manager != nullptr);
    m_Manager->Dispatch(callback);
}

void Object::Setup(const Object* source)
{
    if (source == nullptr) {
        Clear();
        return;
    }
    m_Manager = source->m_Manager;
    m_Listener = source->m_Listener;
    m_Settings = source->m_Settings;
    m_Session = source->m_Session;
    m_DLC = source->m_DLC;
    m_Utils = source->m_Utils;
    m_Console = source->m_Console;
    m_SubscriptionManager = source->m_SubscriptionManager;
}

void Object::Clear()
{
    m_Manager = nullptr;
    m_Listener = nullptr;
    m_Settings = nullptr;
    m_Session = nullptr;
    m_DLC = nullptr;
    m_Utils = nullptr;
    m_Console = nullptr;
    m_SubscriptionManager = nullptr;
}

void Object::SetFeatures(const std::string& text)
{
    std::lock_guard<std::mutex> lock(Features().mutex);
    Features().text = text;
}

std::string Object::GetFeatures()
{
    std::lock_guard<std::mutex> lock(Features().mutex);
    return Features().text;
}
}
