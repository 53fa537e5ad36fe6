// The renderer each camera slot carries: it knows its slot's camera and draws nothing, so that a slot
// can stand in a render node like any other renderer. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

class CViewCamera;

namespace KettleCore
{
namespace Camera
{
class CameraRenderer : public Orvane::IRenderer
{
public:
    // Not owned; null clears it.
    void SetCamera(CViewCamera* camera) { m_Camera = camera; }
    CViewCamera* GetCamera() const { return m_Camera; }

    void Render() override {}

private:
    CViewCamera* m_Camera = nullptr;
};
}
}
