// Debug renderer registry.
#include "Framework/Core/Debug/ovDebugRendererRegistry.h"

#include "Plinth/Debug/DebugRenderer.h"
#include "Plinth/PxR_RenderState.h"

namespace Orvane
{
CDebugRendererRegistry::CDebugRendererRegistry() = default;

CDebugRendererRegistry::~CDebugRendererRegistry() = default;

void CDebugRendererRegistry::Register(const char* name, Debug::IDebugRenderer* renderer)
{
    m_Entries.push_back(SEntry{name ? name : "", std::unique_ptr<Debug::IDebugRenderer>(renderer)});
}

Debug::IDebugRenderer* CDebugRendererRegistry::Find(const char* name) const
{
    for (const SEntry& entry : m_Entries)
        if (name && entry.name == name)
            return entry.renderer.get();
    return nullptr;
}

void CDebugRendererRegistry::RenderAll()
{
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    for (SEntry& entry : m_Entries)
        entry.renderer->Render(m_Mode);
}

void CDebugRendererRegistry::ClearAll()
{
    for (SEntry& entry : m_Entries)
        entry.renderer->Clear();
}
}
