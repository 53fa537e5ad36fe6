// Object renderer collection.
#include "Framework/Layout/ovObjectRendererCollection.h"

#include "Framework/Layout/ovAnimSpriteRenderer.h"
#include "Framework/Layout/ovContainerRenderer.h"
#include "Framework/Layout/ovDebugObjectRenderer.h"
#include "Framework/Layout/ovDummyRenderer.h"
#include "Framework/Layout/ovEffectRenderer.h"
#include "Framework/Layout/ovGraphRenderer.h"
#include "Framework/Layout/ovMaskRenderer.h"
#include "Framework/Layout/ovSceneRenderer.h"
#include "Framework/Layout/ovSpineAnimRenderer.h"
#include "Framework/Layout/ovSpriteRenderer.h"
#include "Framework/Layout/ovTextRenderer.h"
#include "Framework/Layout/ovUserObjectRenderer.h"

#include <set>

namespace Orvane::Layout
{
namespace
{
bool InArray(int32_t typeId)
{
    return typeId >= 0 && typeId < CObjectRendererCollection::kArraySize;
}
}

CObjectRendererCollection::CObjectRendererCollection()
{
    Register(0, new CDummyRenderer());
    Register(1, new CSpriteRenderer());
    Register(2, new CAnimSpriteRenderer());
    auto* scenes = new CSceneRenderer();
    Register(3, scenes);
    Register(4, new CTextRenderer());
    Register(5, new CGraphRenderer());
    Register(6, new CEffectRenderer());
    Register(7, new CDebugObjectRenderer());
    Register(8, new CMaskRenderer());
    Register(9, new CSpineAnimRenderer());
    Register(10, new CDebugObjectRenderer());
    Register(11, new CDebugObjectRenderer());
    auto* containers = new CContainerRenderer();
    Register(15, containers);
    Register(16, new CUserObjectRenderer());
    containers->SetRendererCollection(this);
    scenes->SetDelegate(containers);
}

CObjectRendererCollection::~CObjectRendererCollection()
{
    std::set<IObjectRenderer*> owned;
    for (const auto& [typeId, renderer] : m_Renderers)
        owned.insert(renderer);
    for (IObjectRenderer* renderer : owned)
        delete renderer;
    m_Renderers.clear();
    for (IObjectRenderer*& slot : m_ByType)
        slot = nullptr;
}

bool CObjectRendererCollection::IsRegisteredElsewhere(const IObjectRenderer* renderer, int32_t typeId) const
{
    for (const auto& [id, registered] : m_Renderers) {
        if (id != typeId && registered == renderer)
            return true;
    }
    return false;
}

void CObjectRendererCollection::Register(int32_t typeId, IObjectRenderer* renderer)
{
    IObjectRenderer* previous = Find(typeId);
    if (previous && previous != renderer && !IsRegisteredElsewhere(previous, typeId))
        delete previous;
    if (InArray(typeId))
        m_ByType[typeId] = renderer;
    m_Renderers[typeId] = renderer;
}

IObjectRenderer* CObjectRendererCollection::Find(int32_t typeId) const
{
    if (InArray(typeId))
        return m_ByType[typeId];
    auto found = m_Renderers.find(typeId);
    return found == m_Renderers.end() ? nullptr : found->second;
}
}
