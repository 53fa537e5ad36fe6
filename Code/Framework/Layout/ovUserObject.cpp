// User object: its two callbacks.
#include "Framework/Layout/ovUserObject.h"

namespace Orvane::Layout
{
// Lets a program hang its own code on a layout object: one callback runs from Update with the
// frame time and the object, the other from DrawUser with the render parameters. Each is kept as a
// clone owned by the object, and while one is unset its call does nothing.
CUserObject::CUserObject(CAppContext* context) : IObject(TypeUserObject, context) {}

CUserObject::~CUserObject() = default;

bool CUserObject::ResourcesAvailable() const
{
    return true;
}

void CUserObject::RequestResources() {}

void CUserObject::ReleaseResources() {}

IObject* CUserObject::Clone() const
{
    auto* copy = new CUserObject(GetContext());
    copy->CopyBaseFrom(*this);
    // The setter clones again, so the copy and the original own separate callbacks; an unset one
    // stays unset.
    copy->SetUpdateCallback(m_UpdateCallback.get());
    copy->SetRenderCallback(m_RenderCallback.get());
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

void CUserObject::Update(float frameTime)
{
    if (m_UpdateCallback)
        m_UpdateCallback->Call(SUpdateParams{frameTime, this});
}

void CUserObject::SetUpdateCallback(const UpdateCallback* callback)
{
    // The clone is made before reset deletes the old callback; null removes it.
    m_UpdateCallback.reset(callback ? callback->Clone() : nullptr);
}

void CUserObject::SetRenderCallback(const RenderCallback* callback)
{
    m_RenderCallback.reset(callback ? callback->Clone() : nullptr);
}

void CUserObject::DrawUser(const SRenderParams& params)
{
    if (m_RenderCallback)
        m_RenderCallback->Call(params);
}
}
