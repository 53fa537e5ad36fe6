// A headless screen of a fixed size for the tests that draw whole scenes and read them back: the GL
// context, the render state, simple geometry and a platform of that size, from construction to
// destruction. Main thread.
#pragma once

#include "Plinth/DrawingGL.h"
#include "Plinth/Multiview_private.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Thread.h"
#include "Plinth/VideoMemoryFixture.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace DrawingScreenTest
{
// Reports the same size as the GL surface and the back buffer, so that code asking the platform
// agrees with what is really drawn on.
class SizedPlatform : public VideoMemoryTest::DrawingPlatform
{
public:
    SizedPlatform(int width, int height) : m_Width(width), m_Height(height) {}
    int GetScreenWidth() const override { return m_Width; }
    int GetScreenHeight() const override { return m_Height; }

private:
    int m_Width;
    int m_Height;
};

class DrawingScreen
{
public:
    DrawingScreen(int width, int height) : m_Width(width), m_Height(height), m_Platform(width, height)
    {
        // Has to come before the context, because the driver reads these environment variables
        // when it is loaded.
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(width, height);
        // Without a context nothing below is set up, and the destructor skips the matching steps.
        // Tests ask IsValid before they draw.
        if (!m_GL->IsValid())
            return;
        Plinth::SetMainThread();
        Plinth::Multiview::Detail::Reset();
        Plinth::ScreenMetrics::ResetAspectLimits();
        glViewport(0, 0, width, height);
        Plinth::Render::SetBackBufferSize(width, height, 0);
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::Render::Init();
        sgInit();
    }
    ~DrawingScreen()
    {
        // The context goes last, since GL objects can only be deleted while it exists. The
        // platform is unregistered here because it is a member and is about to be destroyed.
        if (m_GL->IsValid()) {
            sgExit();
            Plinth::VideoMemory::Shutdown();
            Plinth::Multiview::Detail::Reset();
            Plinth::Platform::SetPlatform(nullptr);
            Plinth::Render::SetBackBufferSize(0, 0, 0);
        }
        m_GL.reset();
    }
    // The platform is registered by the address of a member, so the object must stay where it was
    // built.
    DrawingScreen(const DrawingScreen&) = delete;
    DrawingScreen& operator=(const DrawingScreen&) = delete;

    bool IsValid() const { return m_GL->IsValid(); }

    // What was drawn, as RGBA rows from the top.
    std::vector<uint8_t> ReadRows() const
    {
        std::vector<uint8_t> rows(size_t(m_Width) * m_Height * 4);
        // GL gives the bottom row first. With a height of 4, row 0 of the result is copied from
        // row 3. Four bytes a pixel satisfy the default pack alignment at any width.
        glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint8_t> flipped(rows.size());
        const size_t stride = size_t(m_Width) * 4;
        for (int y = 0; y < m_Height; ++y)
            std::copy_n(&rows[size_t(m_Height - 1 - y) * stride], stride, &flipped[size_t(y) * stride]);
        return flipped;
    }

private:
    int m_Width;
    int m_Height;
    SizedPlatform m_Platform;
    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
};
}
