// The engine modules' table and the render module.
#include "Framework/Core/ovEngineModules.h"

#include "Framework/Core/Debug/ovSystemInfoNode.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ViewCamera.h"

#include <GLES3/gl3.h>

#include <chrono>

namespace Orvane
{
namespace
{
// Keeps the facts about each module in one table, from which the constructors here take name and
// priority through GetModuleInfo. The render module builds its scene manager and camera at
// construction, but its system group lives only between Init and Shutdown. For a frame, BeginScene
// sets the render state and camera that RenderScene then draws with. MakeUniqueId is separate and
// draws on the generator state and counter kept here, both of which advance with each call.
const ModuleInfo kModules[] = {
    {MODULE_ASSET, "AssetModule", 8, true, 'A'},      {MODULE_DEBUG, "DebugModule", 0, true, 'A'},
    {MODULE_SAVE, "SaveModule", 6, true, 'A'},        {MODULE_INPUT, "InputModule", 7, true, 'A'},
    {MODULE_SCRIPT, "ScriptModule", 5, true, 'A'},    {MODULE_NETWORK, "NetworkModule", 4, true, 'A'},
    {MODULE_PHYSICS, "PhysicsModule", 3, false, 'B'}, {MODULE_RENDER, "RenderModule", 2, false, 'C'},
    {MODULE_SOUND, "SoundModule", 1, true, 'C'},
};

constexpr int32_t kCameraAspectMode = 1;
constexpr float kCameraFov = 0.7853982f;
constexpr float kCameraNear = 0.5f;
constexpr float kCameraFar = 5000.0f;
constexpr float kCameraFixedAspect = 1.0f;
constexpr const char* kSystemGroup = "System";
constexpr const char* kSystemInfoNodeName = "SystemInfoNode";
constexpr const char* kSystemInfoMaterialName = "SystemInfoMat";
// Placeholder lines: the application empties the text every frame, so they are never shown.
constexpr const char* kSystemInfoPlaceholder[] = {
    "\n",
    "more text... ",
    "even more text... ",
    "\n",
    "The quick brown fox jumps over the lazy dog.",
    "Pack my box with five dozen liquor jugs.",
    "How vexingly quick daft zebras jump.",
    "Sphinx of black quartz, judge my vow.",
};

constexpr uint32_t kGeneratorModulus = 2147483647u;
constexpr uint32_t kGeneratorMultiplier = 48271u;
uint32_t g_GeneratorState = 48271u;
uint32_t g_IdCounter = 48271u;

// Schrage's method keeps the product inside 32 bits.
uint32_t NextRandom()
{
    // Here q is 44488 and r is 3399. From the starting state 48271, hi is 1 and lo is 3783, so the
    // next state is 48271 * 3783 - 3399 = 182605794.
    constexpr uint32_t q = kGeneratorModulus / kGeneratorMultiplier;
    constexpr uint32_t r = kGeneratorModulus % kGeneratorMultiplier;
    const int64_t hi = g_GeneratorState / q;
    const int64_t lo = g_GeneratorState % q;
    int64_t next = static_cast<int64_t>(kGeneratorMultiplier) * lo - static_cast<int64_t>(r) * hi;
    // The difference can fall below zero but by less than the modulus, so adding it once brings
    // the state back into range.
    if (next <= 0)
        next += kGeneratorModulus;
    g_GeneratorState = static_cast<uint32_t>(next);
    return g_GeneratorState;
}

}

const ModuleInfo& GetModuleInfo(EModuleId id)
{
    for (const ModuleInfo& info : kModules)
        if (info.id == id)
            return info;
    // There is no entry to return a reference to, so an id without a row is fatal.
    PLINTH_FATAL("Unknown module id %u", static_cast<unsigned>(id));
}

#define ORVANE_DEFINE_MODULE(Class, Id)                                                                      \
    Class::Class()                                                                                           \
        : IModule(GetModuleInfo(Id).name, static_cast<int32_t>(Id), GetModuleInfo(Id).priority),             \
          TModuleInstance<Class>(this)                                                                       \
    {}

ORVANE_DEFINE_MODULE(CNetworkModule, MODULE_NETWORK)
ORVANE_DEFINE_MODULE(CPhysicsModule, MODULE_PHYSICS)

#undef ORVANE_DEFINE_MODULE

CRenderModule::CRenderModule()
    : IModule(GetModuleInfo(MODULE_RENDER).name, static_cast<int32_t>(MODULE_RENDER),
              GetModuleInfo(MODULE_RENDER).priority),
      TModuleInstance<CRenderModule>(this), m_SceneManager(std::make_unique<CSceneManager>()),
      m_Camera(std::make_unique<CViewCamera>(kCameraAspectMode, kCameraFov, kCameraNear, kCameraFar,
                                             kCameraFixedAspect))
{
    // Replaces the fixed aspect of 1.0 given at construction with the screen's, before the camera
    // is first applied.
    m_Camera->SetAspectMode(CViewCamera::kAspectModeFixed, Plinth::Render::GetScreenAspect());
    m_Camera->Apply();
    CViewCamera::SetCurrent(m_Camera.get());
}

CRenderModule::~CRenderModule()
{
    m_Camera.reset();
    m_SceneManager.reset();
}

bool CRenderModule::Init()
{
    // Only the first Init creates the group: a second "System" would hide behind the first.
    if (!IModule::Init())
        return false;
    m_SceneManager->CreateGroup(kSystemGroup);
    m_SceneManager->SetActiveGroup(kSystemGroup);
    const CResourceManager* resources = CAssetModule::FindResourceManager();
    // Without a resource manager or the font resource the node is still created, with a null font.
    const auto* font = resources ? resources->GetResource<CResourceFont>(CDebugModule::kFontName) : nullptr;
    m_SystemInfoNode = new CSystemInfoNode(kSystemInfoNodeName, font ? font->GetFont() : nullptr);
    m_SystemInfoNode->SetMaterial(new C2DMaterial(kSystemInfoMaterialName));
    // From here the node belongs to the scene group; the member is only a pointer for access and
    // is not deleted by this class.
    m_SceneManager->AddNode(m_SceneManager->GetSystemInfoLayerName().CStr(), m_SystemInfoNode, true);
    m_SystemInfoNode->Hide();
    for (const char* line : kSystemInfoPlaceholder)
        m_SystemInfoNode->AddLine(line);
    return true;
}

bool CRenderModule::Shutdown()
{
    // When the base reports that there was nothing to shut down, the group is not touched, which
    // mirrors the test in Init.
    if (!IModule::Shutdown())
        return false;
    m_SceneManager->DestroyGroup(kSystemGroup);
    // The node went with its group, so the pointer must not outlive it.
    m_SystemInfoNode = nullptr;
    CViewCamera::SetCurrent(m_Camera.get());
    return true;
}

void CRenderModule::BeginScene()
{
    namespace R = Plinth::Render;
    Plinth::RenderState::SetBlending(false);
    R::EnableDepthWrite();
    R::EnableDepthTest();
    R::SetDepthFunc(GL_LEQUAL);
    R::EnableCulling();
    R::SetCullFace(true);
    if (CViewCamera* camera = CViewCamera::GetCurrent())
        camera->Apply();
}

void CRenderModule::RenderScene()
{
    m_SceneManager->Render();
}

std::string MakeUniqueId()
{
    static const char kHex[] = "0123456789abcdef";
    // Only the low 48 bits of the clock reach the id, and these repeat after about 78 hours; the
    // random pair and the counter tell such ids apart.
    const uint64_t t = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
    const uint64_t a = NextRandom();
    const uint64_t b = NextRandom();
    const uint32_t c = ++g_IdCounter;
    // Both numbers are below 2^31, so neither half overlaps the other and the top hex digit of
    // each half is at most 7.
    const uint64_t v = (a << 32) | b;

    std::string id;
    id.reserve(36);
    auto nibbles = [&](uint64_t value, int from, int to) {
        // Writes the lowest digit first, so the text reads reversed: digits 0 to 3 of 0x1234 come
        // out as "4321".
        for (int n = from; n <= to; ++n)
            id.push_back(kHex[(value >> (4 * n)) & 0xF]);
    };
    // The groups have 8, 4, 4, 4 and 12 digits, which with four hyphens gives the 36 characters
    // reserved.
    nibbles(t, 0, 7);
    id.push_back('-');
    nibbles(t, 8, 11);
    id.push_back('-');
    nibbles(v, 0, 3);
    id.push_back('-');
    // Only the low 16 bits of the counter are used, so this group repeats after 65536 ids. The
    // first id has counter 48272, or 0xBC90, written as "09cb".
    nibbles(c, 0, 3);
    id.push_back('-');
    nibbles(v, 4, 15);
    return id;
}
}
