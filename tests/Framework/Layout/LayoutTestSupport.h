// What the layout tests share: a platform of a chosen screen size with an application context made
// over it, a minimal object kind of any type id, a renderer that records what it is asked to draw,
// and float comparisons of vectors.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovObjectRenderer.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Plinth/PlinthPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace LayoutTest
{
using namespace Orvane;
using namespace Orvane::Layout;

class SizedPlatform : public Plinth::Platform::CNullPlatform
{
public:
    int width = 1920;
    int height = 1080;
    int GetScreenWidth() const override { return width; }
    int GetScreenHeight() const override { return height; }
};

// Installs the platform; Context() makes a context for the screen size set at that moment.
class ScreenFixture : public testing::Test
{
protected:
    void SetUp() override { Plinth::Platform::SetPlatform(&m_Platform); }
    void TearDown() override { Plinth::Platform::SetPlatform(nullptr); }

    CAppContext* Context(int width = 1920, int height = 1080, int designWidth = 1920, int designHeight = 1080)
    {
        m_Platform.width = width;
        m_Platform.height = height;
        m_Context = std::make_unique<CAppContext>();
        m_Context->SetDesignResolution(designWidth, designHeight);
        return m_Context.get();
    }

    SizedPlatform m_Platform;
    std::unique_ptr<CAppContext> m_Context;
};

// Space-separated entries in the order they happened.
struct Log
{
    std::string text;
    void Add(const std::string& entry) { text += (text.empty() ? "" : " ") + entry; }
    std::string Take()
    {
        std::string out;
        out.swap(text);
        return out;
    }
};

// An object of any kind with nothing of its own: it reports updates and invalidations to a log
// (when given one) and answers ResourcesAvailable as told.
class TestObject : public IObject
{
public:
    TestObject(int32_t type, CAppContext* context, const char* name = nullptr, Log* log = nullptr)
        : IObject(type, context), m_Log(log)
    {
        SetName(name);
    }

    bool ResourcesAvailable() const override
    {
        if (m_Log)
            m_Log->Add(std::string("available:") + (GetName() ? GetName() : ""));
        return available;
    }
    void RequestResources() override { Record("request"); }
    void ReleaseResources() override { Record("release"); }
    IObject* Clone() const override
    {
        auto* copy = new TestObject(GetTypeID(), GetContext(), nullptr, m_Log);
        copy->CopyBaseFrom(*this);
        copy->available = available;
        copy->SetName(GetName());
        copy->Refresh();
        return copy;
    }
    void Update(float) override { Record("update"); }
    void Invalidate() override { Record("invalidate"); }

    template <typename T> CGenericProperty<T>& Property(const char* name)
    {
        auto* property = dynamic_cast<CGenericProperty<T>*>(FindProperty(name));
        EXPECT_NE(property, nullptr) << name;
        return *property;
    }

    bool available = true;

private:
    void Record(const std::string& what) const
    {
        if (m_Log)
            m_Log->Add(what + ":" + (GetName() ? GetName() : ""));
    }
    Log* m_Log;
};

// Logs "name" (or "name/mask" when asked) for every object it draws; sets a flag when deleted.
class RecordingRenderer : public IObjectRenderer
{
public:
    RecordingRenderer(Log& log, const char* tag = nullptr, bool* deleted = nullptr)
        : m_Log(log), m_Tag(tag ? tag : ""), m_Deleted(deleted)
    {}
    ~RecordingRenderer() override
    {
        if (m_Deleted)
            *m_Deleted = true;
    }
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t) override
    {
        if (object)
            m_Log.Add(m_Tag + (object->GetName() ? object->GetName() : "?"));
    }

private:
    Log& m_Log;
    std::string m_Tag;
    bool* m_Deleted;
};

inline void ExpectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
}
