// Debug module.
#include "Framework/Core/Debug/ovDebugModule.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Debug/ovConsole.h"
#include "Framework/Core/Debug/ovDebugRendererRegistry.h"
#include "Framework/Core/Debug/ovFpsCounter.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Debug/DR_Line.h"
#include "Plinth/Debug/DR_Text2D.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/Timer.h"

#include <cstdlib>
#include <cstring>

namespace Orvane
{
namespace
{
constexpr const char* kMaterialName = "DebugMat";
constexpr const char* kFpsCounterName = "FpsCounter";
// Scene-node flag bits: 2 is the visible flag, 4 culling.
constexpr uint32_t kNodeVisible = 2u;
// Used inverted as a mask to clear one bit: flags 6 (visible and culling) & ~4 gives 2, so the
// node stays visible.
constexpr uint32_t kNodeCulling = 4u;

// Only the exact value "1" counts; "0", "true" or an empty value leave the counter hidden.
bool OverlayRequested()
{
    // An unset variable gives null, which strcmp must not receive, so the null test comes first.
    const char* value = std::getenv(CDebugModule::kOverlayVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Looked up on each use instead of being stored, so Init and Shutdown both cope with a render
// module that is absent.
CSceneManager* Scene()
{
    CRenderModule* render = CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}
}

CDebugModule::CDebugModule()
    : IModule(GetModuleInfo(MODULE_DEBUG).name, static_cast<int32_t>(MODULE_DEBUG),
              GetModuleInfo(MODULE_DEBUG).priority),
      TModuleInstance<CDebugModule>(this)
{}

// Defined here because the unique_ptr members hold types the header only forward-declares, and
// deleting them needs the full types.
CDebugModule::~CDebugModule() = default;

// The font is looked up first, since the text renderer and the counter are both constructed with
// it. A missing service skips its part and Init still returns true; only the base class can make
// it fail.
bool CDebugModule::Init()
{
    if (!IModule::Init())
        return false;
    const CResourceManager* resources = CAssetModule::FindResourceManager();
    const auto* fontResource = resources ? resources->GetResource<CResourceFont>(kFontName) : nullptr;
    m_Font = fontResource ? fontResource->GetFont() : nullptr;

    if (CSceneManager* scene = Scene()) {
        // The group is created and made active before the node and its material are built.
        // Shutdown refers to it by name again.
        scene->CreateGroup(kGroupName);
        scene->SetActiveGroup(kGroupName);
        const FunctionMember<void, CDebugModule> callback(this, &CDebugModule::RenderDebug);
        m_Node = new CQuickNode(kNodeName, &callback);
        m_Node->SetMaterial(new C2DMaterial(kMaterialName));
        m_Node->SetFlags(m_Node->GetFlags() & ~kNodeCulling);
        scene->AddNode(scene->GetDebugInfoLayerName().CStr(), m_Node, true);
    }

    m_Renderers = std::make_unique<CDebugRendererRegistry>();
    m_Renderers->Register(kTextRendererName, new Debug::CDR_Text2D(m_Font, kRendererCapacity));
    m_Renderers->Register(kLineRendererName, new Debug::CDR_Line(kRendererCapacity));

    if (CInputSystem* input = CInputModule::FindInputSystem()) {
        // The set and the listener id are kept because Shutdown needs both to undo this
        // registration.
        m_BindingSet = input->NewBindingSet();
        const FunctionMember<void, CDebugModule, CMappedInput&> listener(this, &CDebugModule::OnMappedInput);
        m_InputListenerId = input->AddListener(listener);
    }

    // Not in any layer: the debug node draws it.
    m_FpsCounter = std::make_unique<FpsCounter>(kFpsCounterName, m_Font);
    m_FpsCounter->SetFlags(m_FpsCounter->GetFlags() & ~kNodeVisible);
    if (OverlayRequested())
        m_FpsCounter->SetVisible(true);
    return true;
}

bool CDebugModule::Shutdown()
{
    // If the base class refuses, nothing below is released and the module keeps all its objects.
    if (!IModule::Shutdown())
        return false;
    CInputModule* inputModule = CInputModule::GetInstance();
    // The input module can be gone or already shut down by now, so its system is asked for only
    // while it is initialised. The listener calls back into this object and must not outlive it.
    if (inputModule && inputModule->IsInitialised()) {
        if (CInputSystem* input = inputModule->GetInputSystem()) {
            input->RemoveListener(m_InputListenerId);
            input->DeleteBindingSet(m_BindingSet);
        }
    }
    m_InputListenerId = 0;
    m_BindingSet = nullptr;
    m_FpsCounter.reset();
    m_Console.reset();
    m_Renderers.reset();
    m_Font = nullptr;
    if (CSceneManager* scene = Scene())
        scene->DestroyGroup(kGroupName);
    // The node is not deleted here; only the pointer is dropped, so GetNode returns null from now
    // on.
    m_Node = nullptr;
    return true;
}

// Whatever is added to the renderers lasts until the next update, so a lasting mark has to be
// added again every frame.
void CDebugModule::Update()
{
    if (m_Renderers) {
        m_Renderers->ClearAll();
        m_Renderers->ClearAll();
    }
    if (m_Console)
        m_Console->Update(Plinth::Timer::GetFrameDelta());
}

bool CDebugModule::IsConsoleOpen()
{
    const CDebugModule* debug = GetInstance();
    return debug && debug->m_Console && debug->m_Console->IsOpen();
}

// Replacing a console deletes the previous one. The pointer must come from new and must not be the
// console already held, which reset would delete while keeping its address.
void CDebugModule::AdoptConsole(Console* console)
{
    m_Console.reset(console);
}

// The cast is unchecked: the name must stay registered with exactly this type in Init.
Debug::CDR_Line* CDebugModule::GetLineRenderer() const
{
    return m_Renderers ? static_cast<Debug::CDR_Line*>(m_Renderers->Find(kLineRendererName)) : nullptr;
}

Debug::CDR_Text2D* CDebugModule::GetTextRenderer() const
{
    return m_Renderers ? static_cast<Debug::CDR_Text2D*>(m_Renderers->Find(kTextRendererName)) : nullptr;
}

// Called through the debug node. The world matrix is reset first so that a transform left by
// earlier drawing does not move the overlay; the counter is drawn last, after the console.
void CDebugModule::RenderDebug()
{
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    if (m_Renderers)
        m_Renderers->RenderAll();
    if (m_Console)
        m_Console->Render();
    if (m_FpsCounter)
        m_FpsCounter->Render();
}

// The action only opens: while the console is open it does nothing, so Show is not repeated.
void CDebugModule::OnMappedInput(CMappedInput& input)
{
    if (input.GetButton(kOpenConsoleAction) && m_Console && !m_Console->IsOpen())
        m_Console->Show();
}
}
