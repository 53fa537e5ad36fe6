// An OpenGL ES 3.0 context on SDL's offscreen driver (Mesa llvmpipe) for tests that draw and
// read pixels back. Its default framebuffer has the given size.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace TestSupport
{
class HeadlessGL
{
public:
    HeadlessGL(int width = 64, int height = 64);
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    bool IsValid() const { return m_Context != nullptr; }
    void MakeCurrent();
    // RGBA of the pixel at (x, y), y counted from the bottom row as GL does.
    uint32_t ReadPixel(int x, int y) const;
    void Swap();

private:
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
};

// 0xRRGGBBAA from components.
constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}
}
