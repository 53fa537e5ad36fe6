// The renderer of a camera target: it keeps its target (not owned) and draws nothing. The flight state
// gives one to its debug mover. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

namespace KettleCore
{
namespace Camera
{
class CameraTarget;

class CameraTargetRenderer : public Orvane::IRenderer
{
public:
    explicit CameraTargetRenderer(CameraTarget* target) : m_Target(target) {}

    CameraTarget* GetTarget() const { return m_Target; }

    void Render() override {}

private:
    CameraTarget* m_Target;
};
}
}
