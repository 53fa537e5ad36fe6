// A small resource kind for the resource-system tests: "TestKind" resources whose load step copies a
// payload, whose finishing step publishes it, and which record the threads and order of every step.
// Hooks let a test act from inside a load or finishing step (block a worker, call back into a loader).
#pragma once

#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ResourceTest
{
using namespace Orvane;

// Shared, thread-safe record of steps ("load:Name", "finish:Name", "unload:Name", listener events).
class Journal
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.push_back(entry);
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }
    std::string Joined()
    {
        std::string text;
        for (const std::string& e : Entries())
            text += (text.empty() ? "" : " ") + e;
        return text;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.clear();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Entries;
};

// Holds a load step until the test opens it. Both waits are bounded so a failing test cannot hang.
class Gate
{
public:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Entered = true;
        m_Changed.notify_all();
        m_Changed.wait_for(lock, kLimit, [this] { return m_Open; });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, kLimit, [this] { return m_Entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }

private:
    static constexpr std::chrono::seconds kLimit{20};
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Open = false;
};

class TestParams : public CResourceParams
{
public:
    std::string payload;
    bool fail = false;
};

class TestResource : public CResourceBase
{
public:
    TestResource(const CString& path, const TestParams& params, CResourceManager* manager)
        : CResourceBase(path, manager), m_Params(params)
    {}
    ~TestResource() override { Unload(); }

    void OnUnload() override
    {
        Note("unload");
        ++unloadCount;
        m_HasPending = false;
        m_Loaded = false;
        m_Data.clear();
    }
    bool OnLoad() override
    {
        loadThread = std::this_thread::get_id();
        Note("load");
        ++loadCount;
        if (onLoad)
            onLoad(*this);
        if (m_Params.fail) {
            Plinth::Log("TestKind: cannot read \"%s\"\n", GetPath().CStr());
            return false;
        }
        m_Pending = m_Params.payload;
        m_HasPending = true;
        if (publishOnLoad)
            m_Loaded = true;
        return true;
    }
    void OnLoadFinished() override
    {
        finishThread = std::this_thread::get_id();
        Note("finish");
        ++finishCount;
        if (onFinish)
            onFinish(*this);
        if (m_HasPending) {
            m_Data = m_Pending;
            m_Loaded = true;
        }
    }
    bool IsLoaded() const override { return m_Loaded; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return hasChildren; }
    size_t GetMemorySize() const override { return m_Data.size(); }

    const std::string& Data() const { return m_Data; }
    std::string Label() const { return GetName() != nullptr ? GetName() : GetPath().CStr(); }

    Journal* journal = nullptr;
    bool hasChildren = false;
    // Some kinds count as loaded at the end of the load step already, before they are finished.
    bool publishOnLoad = false;
    std::function<void(TestResource&)> onLoad;
    std::function<void(TestResource&)> onFinish;
    std::atomic<int> loadCount{0};
    std::atomic<int> finishCount{0};
    std::atomic<int> unloadCount{0};
    std::thread::id loadThread;
    std::thread::id finishThread;

private:
    void Note(const char* step)
    {
        if (journal != nullptr)
            journal->Add(std::string(step) + ":" + Label());
    }

    TestParams m_Params;
    std::string m_Pending;
    std::atomic<bool> m_HasPending{false};
    std::atomic<bool> m_Loaded{false};
    std::string m_Data;
};

class TestLoader : public CResourceLoader
{
public:
    explicit TestLoader(const char* kind = "TestKind")
    {
        SetTypeName(kind);
        SetFolder("Tests\\");
        SetExtension(".tst");
    }
    CResourceBase* ParseParams(const CString& name, const CString& fileName, const tinyxml2::XMLElement*,
                               bool explicitDir) override
    {
        TestParams params;
        params.explicitDir = explicitDir;
        params.payload = fileName.CStr();
        return Create(name, fileName, params);
    }
    CResourceBase* Create(const CString&, const CString& fileName, const CResourceParams& params) override
    {
        const TestParams& own = static_cast<const TestParams&>(params);
        auto* resource = new TestResource(MakeResourcePath(fileName, own), own, GetManager());
        resource->SetTypeName(GetTypeName());
        resource->journal = journal;
        return resource;
    }

    Journal* journal = nullptr;
};

// Records every listener call as "<tag>.<event>:<name>".
class RecordingListener : public ResourceLoadingListener
{
public:
    RecordingListener(Journal& journal, const char* tag) : m_Journal(journal), m_Tag(tag) {}
    void OnLoadStarted(CResourceBase* r) override { Note("loadStarted", r); }
    void OnLoadFinished(CResourceBase* r) override { Note("loadFinished", r); }
    void OnUnloadStarted(CResourceBase* r) override { Note("unloadStarted", r); }
    void OnUnloadFinished(CResourceBase* r) override { Note("unloadFinished", r); }

private:
    void Note(const char* event, CResourceBase* r)
    {
        m_Journal.Add(m_Tag + "." + event + ":" + static_cast<TestResource*>(r)->Label());
    }
    Journal& m_Journal;
    std::string m_Tag;
};

// A stand-alone resource of the kind, not registered anywhere.
inline TestResource* MakeResource(const char* label, CResourceManager* manager = nullptr,
                                  const char* payload = "data")
{
    TestParams params;
    params.payload = payload;
    return new TestResource(label, params, manager);
}
// Runs the manager's frames until its background pass is complete, waiting between frames for the
// loader to hand something over. False when the pass is not complete within the time limit.
inline bool UpdateUntilLoaded(CResourceManager& manager, float seconds = 30.0f)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    for (;;) {
        manager.Update(0.016f);
        if (manager.IsLoadingComplete())
            return true;
        const float left = std::chrono::duration<float>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0.0f)
            return false;
        Plinth::WaitUntil([&] { return manager.GetAsyncLoader()->HasWorkForMainThread(); }, left);
    }
}
}
