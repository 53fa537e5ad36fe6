/*
 * Brings up SDL video, a window and a GL context, and takes them down in reverse order. A failed
 * step is printed to stderr and leaves the context null, which IsValid reports. Pixel reads go to
 * whichever context is current, so a test with several calls MakeCurrent first.
 */
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport
{
HeadlessGL::HeadlessGL(int width, int height)
{
    // SDL picks its video driver during initialisation, so this has to come first; the 1 replaces
    // a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "HeadlessGL: %s\n", SDL_GetError());
        return;
    }
    // Attributes apply to windows and contexts created afterwards.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    m_Window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (m_Window)
        m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context)
        std::fprintf(stderr, "HeadlessGL: %s\n", SDL_GetError());
    else
        MakeCurrent();
}

HeadlessGL::~HeadlessGL()
{
    if (m_Context)
        SDL_GL_DeleteContext(m_Context);
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void HeadlessGL::MakeCurrent()
{
    SDL_GL_MakeCurrent(m_Window, m_Context);
}

uint32_t HeadlessGL::ReadPixel(int x, int y) const
{
    unsigned char px[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Red lands in the top byte: opaque red reads as 0xFF0000FF.
    return Rgba(px[0], px[1], px[2], px[3]);
}

void HeadlessGL::Swap()
{
    SDL_GL_SwapWindow(m_Window);
}
}
