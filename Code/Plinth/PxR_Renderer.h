// Frames: begin, clear and end through the platform. The frame clock advances only
// when a frame can be drawn.
#pragma once

namespace Plinth::Render
{
// The base frame rate that frame limits are computed from.
constexpr float kRefreshRate = 50.0f;

// True when a frame can be drawn now; advances the frame clock in that case.
bool BeginFrame();
void Clear(bool colour, bool alpha, bool depth, bool stencil);
// Ends and presents the frame.
void EndFrame();
float GetRefreshRate();
void SetClearColor(float r, float g, float b, float a);
}
