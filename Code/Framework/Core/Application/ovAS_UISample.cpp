// The UI sample state.
#include "Framework/Core/Application/ovAS_UISample.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_StateUnitTree.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PxR_RenderState.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace Orvane
{
namespace
{
// Shows one UI unit in a layer of its own and feeds it touches. Enter reads the unit file, builds
// the manager and its units, binds three touch actions and adds a draw node; OnMappedInput, Update
// and Render then work through m_Manager and do nothing while it is null. The action ids tie the
// two sides together, since the same constants go into m_InputIds for the units and into the
// binding set for the input system.
constexpr const char* kLayer = "UISample";
constexpr const char* kRenderNodeName = "UISampleRender";
constexpr const char* kGroup = "UISample";
constexpr const char* kResourceList = "System/Configs/UISample.res";
// The unit is named twice, once to be loaded and once to be shown at the start.
constexpr const char* kUnitTree = "<State><LoadUnits><Unit ID=\"SampleUnit\"/></LoadUnits>"
                                  "<InitialUnits><Unit ID=\"SampleUnit\"/></InitialUnits></State>";
// Action ids of the touch's pointer, press and release in the frame's mapped input.
constexpr int32_t kPointerAction = 100;
constexpr int32_t kPressAction = 101;
constexpr int32_t kReleaseAction = 102;

void TouchPosition(Plinth::V2& position)
{
    const Plinth::Input::TouchVector p = Plinth::Input::GetTouchPosition(0);
    position = {p.x, p.y};
}
// The three conditions report touch 0 as held, just pressed and just released. Each writes the
// position only when it returns true.
bool PointerAt(Plinth::V2& position)
{
    if (!Plinth::Input::IsTouchDown(0))
        return false;
    TouchPosition(position);
    return true;
}
bool PressAt(Plinth::V2& position)
{
    if (!Plinth::Input::WasTouchPressed(0))
        return false;
    TouchPosition(position);
    return true;
}
bool ReleaseAt(Plinth::V2& position)
{
    if (!Plinth::Input::WasTouchReleased(0))
        return false;
    TouchPosition(position);
    return true;
}

CSceneManager* Scene()
{
    CRenderModule* render = CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}
}

CAS_UISample::CAS_UISample(CApplication* application, CAppConfig* config)
    : IApplicationState(application, config)
{
    m_RequiredModules = {MODULE_ASSET, MODULE_DEBUG, MODULE_INPUT, MODULE_RENDER};
    SetResourceGroup(kGroup, GROUP_LOAD_ON_ENTER);
}

CAS_UISample::~CAS_UISample() = default;

void CAS_UISample::Prepare(const char*)
{
    CResourceManager* resources = CAssetModule::FindResourceManager();
    // A repeated Prepare finds the group already there and does not read its descriptors again.
    if (resources && !resources->HasGroup(kGroup))
        resources->LoadDescriptors(kResourceList, kGroup);
}

void CAS_UISample::Enter()
{
    tinyxml2::XMLDocument document;
    // The packed copy, with ".z" added to the name, is tried only when the plain file is not
    // found; the fatal error needs both to be absent.
    if (LoadXmlDocument(kUnitsFile, document) == tinyxml2::XML_ERROR_FILE_NOT_FOUND &&
        LoadZippedXmlFile((std::string(kUnitsFile) + ".z").c_str(), document) ==
            tinyxml2::XML_ERROR_FILE_NOT_FOUND)
        PLINTH_FATAL("UI_Config.xml doesn't exist");
    CResourceManager* resources = CAssetModule::FindResourceManager();
    m_Manager = std::make_unique<UI::Manager>();
    m_Manager->LoadUnits(document, resources);
    m_InputIds = std::make_unique<UI::InputIds>();
    m_InputIds->Pointer = kPointerAction;
    m_InputIds->Press = kPressAction;
    m_InputIds->Release = kReleaseAction;
    m_Tree = std::make_unique<UI::StateUnitTree>();
    m_Tree->Parse(kUnitTree);
    // The tree and the input ids are passed as plain pointers, so both are filled in beforehand
    // and kept as members for as long as the manager exists.
    m_Manager->CreateUnits(m_Tree.get(), resources, m_InputIds.get());
    m_Manager->ShowInitialUnits();

    if (CInputSystem* input = CInputModule::FindInputSystem()) {
        input->Flush();
        m_Bindings = input->NewBindingSet();
        using Condition = FunctionFunction<bool, Plinth::V2&>;
        m_Bindings->AddPointer(kPointerAction, Condition(&PointerAt));
        m_Bindings->AddPointer(kPressAction, Condition(&PressAt));
        m_Bindings->AddPointer(kReleaseAction, Condition(&ReleaseAt));
    }
    if (CSceneManager* scene = Scene()) {
        // The layer has to exist before AddNode can name it below.
        scene->InsertLayerBefore(kLayer, scene->GetDebugInfoLayerName().CStr());
        const FunctionMember<void, CAS_UISample> callback(this, &CAS_UISample::Render);
        m_RenderNode = new CQuickNode(kRenderNodeName, &callback);
        scene->AddNode(kLayer, m_RenderNode, true);
    }
}

void CAS_UISample::Leave()
{
    if (CInputSystem* input = CInputModule::FindInputSystem())
        input->DeleteBindingSet(m_Bindings);
    m_Bindings = nullptr;
    // The node was handed to the scene manager in Enter, so only the pointer is dropped.
    m_RenderNode = nullptr;
    // The units are destroyed while the manager, tree and input ids still exist; then the manager
    // goes before the two objects it was given.
    if (m_Manager)
        m_Manager->DestroyAllUnits();
    m_Manager.reset();
    m_Tree.reset();
    m_InputIds.reset();
}

void CAS_UISample::OnMappedInput(CMappedInput& input)
{
    if (!m_Manager)
        return;
    // A copy: an action may show or close units while the list is walked.
    const std::vector<UI::Unit*> units = m_Manager->GetShownUnits();
    // Walked from the back, so with A, B and C shown the order is C, B, A, and a later unit sees
    // the input before those ahead of it in the list.
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
        (*unit)->ProcessInput(input);
}

void CAS_UISample::Update(float dt)
{
    if (m_Manager)
        m_Manager->Update(dt);
}

void CAS_UISample::Render()
{
    if (!m_Manager)
        return;
    // Clears any world transform left by earlier drawing, which would otherwise carry over to the
    // layouts.
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    for (CLayout2DRenderer* renderer : m_Manager->GetRenderers())
        renderer->Render();
}
}
