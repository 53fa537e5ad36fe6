// The frame road of the renderer over OpenGL ES.
#include "Plinth/PxR_Renderer.h"

#include "Plinth/PlinthPlatform.h"
#include "Plinth/Timer.h"

#include <GLES3/gl3.h>

namespace Plinth::Render
{
namespace
{
float g_ClearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
}

bool BeginFrame()
{
    if (!Platform::BeginFrame())
        return false;
    if (Timer::IsUpdatedAtFrameStart())
        Timer::UpdateFrameTime();
    return true;
}

void Clear(bool colour, bool alpha, bool depth, bool stencil)
{
    GLbitfield mask = 0;
    if (colour || alpha) {
        glColorMask(colour, colour, colour, alpha);
        glClearColor(g_ClearColor[0], g_ClearColor[1], g_ClearColor[2], g_ClearColor[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void EndFrame()
{
    Platform::PresentFrame();
}

float GetRefreshRate()
{
    return kRefreshRate;
}

void SetClearColor(float r, float g, float b, float a)
{
    g_ClearColor[0] = r;
    g_ClearColor[1] = g;
    g_ClearColor[2] = b;
    g_ClearColor[3] = a;
}
}
