// Developer menu state.
#include "Framework/Core/Application/ovAS_DebugMenu.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovDebugMenuTitle.h"
#include "Framework/Core/Application/ovLayoutAnimation.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Font.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/ViewCamera.h"

#include <algorithm>
#include <cmath>

namespace Orvane
{
namespace
{
constexpr const char* kMenuLayer = "DebugMenu";
constexpr const char* kRenderNodeName = "DebugRender";
constexpr float kTwoPi = 6.2831853f;

// Lines at -5..5 along both axes of the z = 0 floor.
constexpr int kGridHalfSize = 5;
// Each of the 11 positions from -5 to 5 has one line along either axis with two ends each, 4 * 11
// = 44 vertices. RenderMenu fills exactly this many.
constexpr int kGridVertexCount = 4 * (2 * kGridHalfSize + 1);
// The packed colour 0x80404080, red in the lowest byte.
constexpr RGBA kGridColour{0x80, 0x40, 0x40, 0x80};

// Prepare registers the descriptors under this name and the constructor names it as the group to
// load on entering; the two have to agree.
constexpr const char* kMenuGroup = "DebugMenu";
constexpr const char* kMenuResourceList = "System/Configs/DebugMenu.res";
constexpr const char* kSampleTextureName = "Texture:System.Textures.DebugMenu";
// The sample's square in normalised screen units: x from the right edge in, y upwards.
constexpr float kSampleRightMargin = 0.15f;
constexpr float kSampleSide = 0.6f;
constexpr float kSampleTop = 0.85f;
constexpr RGBA kSampleTint{0xFF, 0xFF, 0xFF, 0xFF};
constexpr const char* kSampleLayoutName = "Layout2D:System.Layouts.Sample";
constexpr const char* kKindsLayoutName = "Layout2D:System.Layouts.SampleKinds";
// Moves the sample layout's objects every frame; in the menu's resource group.
constexpr const char* kSampleScriptName = "Script:System.Scripts.SampleLayout";
constexpr const char* kSampleSkeletonName = "SpineAnim:System.SpineAnims.Sample";
// Its feet in layout units: left of the screen's centre, near the bottom.
constexpr float kSkeletonLeftOfCentre = 0.45f;
constexpr float kSkeletonFeet = -0.85f;
constexpr float kSkeletonScale = 1.5f;
// Four tags are opened and four "{:}" close them: the one after "debug" ends the gold, the last
// three end the blue, the outline and the shadow.
constexpr const char* kTitleMarkup =
    "{shadow:3 3 2 #808080c0}{outline:royal-blue 2}Skyhaul {c:gold}debug{:} {c:deep-sky-blue}menu{:}{:}{:}";

// The entry list on the virtual screen: one line per entry from the top, four columns.
constexpr float kEntryGlyphHeight = 18.0f;
constexpr float kEntryTop = 1892.0f;
constexpr float kEntryStep = 20.0f;
constexpr float kNameColumn = 1812.0f;
constexpr float kIdColumn = 1992.0f;
constexpr float kDurationColumn = 2042.0f;
constexpr float kCountColumn = 2192.0f;
constexpr float kEntryLevel = 64.0f;
constexpr float kSelectedLevel = 92.0f;

// Slots of controller 0.
enum EMenuSlot
{
    // The values are slot numbers of the input system and also indices into the conditions array
    // in Enter, so a change of order here needs the same change there.
    kSlotNone = 0,
    kSlotFewer = 1,
    kSlotMore = 2,
    kSlotPrevious = 3,
    kSlotNext = 4,
    kSlotStart = 5,
    kSlotUnused6 = 6,
    kSlotUnused7 = 7,
    kMenuSlotCount = 8,
};
// Runs of one state are counted up to this.
constexpr uint32_t kMaxCount = 100;

// Condition for the slots without a gesture, so that Enter can bind all eight in one loop.
bool Never()
{
    return false;
}
// A swipe is a finger that is down and moving, judged by the sign of one velocity component. A
// resting finger meets none of the four conditions; a diagonal move meets two, for example left
// and up.
bool SwipeLeft()
{
    return Plinth::Input::IsTouchDown(0) && Plinth::Input::GetTouchVelocityX(0) < 0.0f;
}
bool SwipeRight()
{
    return Plinth::Input::IsTouchDown(0) && Plinth::Input::GetTouchVelocityX(0) > 0.0f;
}
bool SwipeDown()
{
    return Plinth::Input::IsTouchDown(0) && Plinth::Input::GetTouchVelocityY(0) < 0.0f;
}
bool SwipeUp()
{
    return Plinth::Input::IsTouchDown(0) && Plinth::Input::GetTouchVelocityY(0) > 0.0f;
}
// Touches count from 0, so this is a second finger on the screen.
bool SecondTouch()
{
    return Plinth::Input::IsTouchDown(1);
}

// Needs the render module, which the constructor lists among the required ones.
CSceneManager& Scene()
{
    CRenderModule* render = CRenderModule::GetInstance();
    PLINTH_ASSERT(render != nullptr);
    return *render->GetSceneManager();
}
}

CAS_DebugMenu::CAS_DebugMenu(CApplication* application, CAppConfig* config)
    : IApplicationState(application, config)
{
    m_RequiredModules = {MODULE_ASSET, MODULE_DEBUG, MODULE_INPUT, MODULE_RENDER};
    SetResourceGroup(kMenuGroup, GROUP_LOAD_ON_ENTER);
}

CAS_DebugMenu::~CAS_DebugMenu() = default;

// The group test keeps the descriptor list from being loaded again when the state is prepared more
// than once. Without a resource manager nothing happens.
void CAS_DebugMenu::Prepare(const char*)
{
    CResourceManager* resources = CAssetModule::FindResourceManager();
    if (resources && !resources->HasGroup(kMenuGroup))
        resources->LoadDescriptors(kMenuResourceList, kMenuGroup);
}

// Entries are listed and selected in the order of these calls. The run count and the duration keep
// the defaults of SMenuEntry.
void CAS_DebugMenu::AddEntry(const char* name, uint32_t stateId, const char* switchName)
{
    SMenuEntry entry;
    entry.stateName = name;
    entry.stateId = stateId;
    entry.switchName = switchName;
    m_Entries.push_back(entry);
}

void CAS_DebugMenu::Enter()
{
    CSceneManager& scene = Scene();
    // The layer has to exist before AddNode below can name it. It goes in front of the debug
    // information's layer in the scene's order.
    scene.InsertLayerBefore(kMenuLayer, scene.GetDebugInfoLayerName().CStr());
    // The scene draws the menu through this callback; nothing in this class calls RenderMenu
    // itself.
    const FunctionMember<void, CAS_DebugMenu> callback(this, &CAS_DebugMenu::RenderMenu);
    m_RenderNode = new CQuickNode(kRenderNodeName, &callback);
    scene.AddNode(kMenuLayer, m_RenderNode, true);

    if (CInputSystem* input = CInputModule::FindInputSystem()) {
        input->Flush();
        using Condition = FunctionFunction<bool>;
        // Indexed by EMenuSlot: left and right change the run count, down selects the previous
        // entry, up the next one, and a second finger starts.
        const Condition conditions[kMenuSlotCount] = {
            Condition(&Never),   Condition(&SwipeLeft),   Condition(&SwipeRight), Condition(&SwipeDown),
            Condition(&SwipeUp), Condition(&SecondTouch), Condition(&Never),      Condition(&Never)};
        for (int slot = 0; slot < kMenuSlotCount; ++slot)
            input->BindSlot(0, slot, &conditions[slot], nullptr);
    }
    // The selection starts over on every visit, while the entries and their run counts stay as
    // they were left.
    m_SelectedIndex = 0;
    m_AnimationTime = 0.0f;
    const CResourceManager* resources = CAssetModule::FindResourceManager();
    // Every lookup here tolerates a missing manager or resource: the member stays null and
    // RenderMenu leaves that part out.
    const auto* font = resources ? resources->GetResource<CResourceFont>(CDebugModule::kFontName) : nullptr;
    m_Font = font ? font->GetFont() : nullptr;
    const auto* sample = resources ? resources->GetResource<CResourceTexture>(kSampleTextureName) : nullptr;
    m_SampleTexture = sample ? sample->GetTexture() : nullptr;

    const auto* layout = resources ? resources->GetResource<CResourceLayout2D>(kSampleLayoutName) : nullptr;
    if (layout && layout->GetLayout()) {
        // The menu moves a clone, so the layout held by the resource keeps its state. Renderer and
        // animation are created only together with the clone, which Update relies on.
        m_SampleLayout.reset(layout->GetLayout()->Clone());
        m_LayoutRenderer = std::make_unique<CLayout2DRenderer>(m_SampleLayout.get());
        m_SampleAnimation = std::make_unique<CLayoutAnimation>();
        m_SampleAnimation->Load(kSampleScriptName);
    }
    const auto* kinds = resources ? resources->GetResource<CResourceLayout2D>(kKindsLayoutName) : nullptr;
    if (kinds && kinds->GetLayout()) {
        m_KindsLayout.reset(kinds->GetLayout()->Clone());
        // The renderer is given a plain pointer to the clone, so the clone has to outlive it.
        m_KindsRenderer = std::make_unique<CLayout2DRenderer>(m_KindsLayout.get());
    }

    const auto* skeleton =
        resources ? resources->GetResource<CResourceSpineAnim>(kSampleSkeletonName) : nullptr;
    if (skeleton && skeleton->GetSpineAnimation()) {
        m_SampleSkeleton.reset(skeleton->GetSpineAnimation()->Clone());
        m_SampleSkeleton->SetPosition(Vector2{-kSkeletonLeftOfCentre, kSkeletonFeet});
        m_SampleSkeleton->SetScale(Vector2{kSkeletonScale, kSkeletonScale});
        // Two looping animations on different tracks play at the same time; on one track the
        // second would replace the first.
        m_SampleSkeleton->SetAnimation("wave", true, 0);
        m_SampleSkeleton->SetAnimation("bob", true, 1);
    }
    m_Title = std::make_unique<CDebugMenuTitle>(kTitleMarkup);
}

void CAS_DebugMenu::Leave()
{
    if (CInputSystem* input = CInputModule::FindInputSystem()) {
        // Unbinds what Enter bound, so that the menu's gestures do not stay on controller 0 in the
        // next state.
        for (int slot = 0; slot < kMenuSlotCount; ++slot)
            input->ResetSlot(0, slot);
    }
    // The pointer is only cleared, as the node was handed to the scene in Enter. Font and texture
    // belong to their resources and are likewise not deleted here.
    m_RenderNode = nullptr;
    m_Font = nullptr;
    m_SampleTexture = nullptr;
    m_SampleAnimation.reset();
    // Each renderer goes before the layout it points to.
    m_LayoutRenderer.reset();
    m_SampleLayout.reset();
    m_KindsRenderer.reset();
    m_KindsLayout.reset();
    m_SampleSkeleton.reset();
    m_Title.reset();
}

// Does nothing while the console is open. The test for an empty list also protects the code below,
// where last would be -1 and no entry could be indexed.
void CAS_DebugMenu::HandleInput(float)
{
    CInputSystem* input = CInputModule::FindInputSystem();
    if (CDebugModule::IsConsoleOpen() || !input || m_Entries.empty())
        return;
    const int32_t last = static_cast<int32_t>(m_Entries.size()) - 1;
    // Selection wraps at both ends: with three entries, previous at 0 gives 2 and next at 2 gives
    // 0.
    if (input->WasPressed(0, kSlotPrevious))
        m_SelectedIndex = m_SelectedIndex == 0 ? last : m_SelectedIndex - 1;
    if (input->WasPressed(0, kSlotNext))
        m_SelectedIndex = m_SelectedIndex >= last ? 0 : m_SelectedIndex + 1;
    // Taken after the selection has moved, so a count change or a start in the same frame applies
    // to the newly selected entry.
    SMenuEntry& entry = m_Entries[static_cast<size_t>(m_SelectedIndex)];
    if (input->WasPressed(0, kSlotFewer)) {
        // A count above the limit first drops to 101, so that one step down gives 100. The test
        // for less than 2 keeps the unsigned count from wrapping below zero: 1 and 0 both give 0.
        entry.count = std::min(entry.count, kMaxCount + 1);
        entry.count = entry.count < 2 ? 0 : entry.count - 1;
    }
    if (input->WasPressed(0, kSlotMore))
        entry.count = std::min(entry.count + 1, kMaxCount);
    if (input->WasPressed(0, kSlotStart)) {
        // The chosen state runs count times in a row, then the menu comes back.
        CApplication* application = GetApplication();
        // A count of 2 queues the state twice. With 0 the loop adds nothing, and only the menu
        // itself is queued below.
        for (uint32_t i = 0; i < entry.count; ++i)
            application->HandleEvent(CApplicationEvent(CApplicationEvent::Enqueue,
                                                       static_cast<int32_t>(entry.stateId),
                                                       entry.switchName.CStr(), -1.0f));
        application->HandleEvent(CApplicationEvent(CApplicationEvent::Enqueue, GetStateId(), "", -1.0f));
        // Sent last, since the application should move on only when the whole queue is in place.
        application->HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
    }
}

void CAS_DebugMenu::Update(float dt)
{
    m_AnimationTime += dt;
    // The script moves the objects before the layout's own update in the same frame. The layout
    // needs no test here, as Enter creates the animation only when there is one.
    if (m_SampleAnimation)
        m_SampleAnimation->Update(m_SampleLayout.get(), dt);
    if (m_SampleLayout)
        m_SampleLayout->Update(dt);
    if (m_KindsLayout)
        m_KindsLayout->Update(dt);
    if (m_SampleSkeleton)
        m_SampleSkeleton->Update(dt);
    // Subtracting the period instead of setting zero keeps the remainder, so the camera does not
    // jump. A step longer than the period may leave more than one turn, which the sines below
    // repeat anyway.
    if (m_AnimationTime >= kOrbitPeriod)
        m_AnimationTime -= kOrbitPeriod;
    // Comes after all other updates, so that a missing camera stops nothing but the camera's
    // motion.
    CViewCamera* camera = CViewCamera::GetCurrent();
    if (!camera)
        return;
    const float angle = m_AnimationTime / kOrbitPeriod * kTwoPi;
    // The camera swings 5 units to either side once per period and between heights 8 and 12 twice,
    // always looking at the origin with z up. After an eighth of the period it is at about x =
    // 3.5, z = 12; after a quarter at x = 5, z = 10.
    camera->LookAt(Plinth::V3{5.0f * std::sin(angle), 20.0f, 10.0f + 2.0f * std::sin(2.0f * angle)},
                   Plinth::V3{0.0f, 0.0f, 0.0f}, Plinth::V3{0.0f, 0.0f, 1.0f});
}

void CAS_DebugMenu::RenderMenu()
{
    // The grid is given in world coordinates, so a matrix left by an earlier drawing must not move
    // it.
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());

    sgVertex grid[kGridVertexCount];
    int n = 0;
    for (int a = -kGridHalfSize; a <= kGridHalfSize; ++a) {
        const float f = static_cast<float>(a);
        const float e = static_cast<float>(kGridHalfSize);
        // The first pair is the line x = f, the second the line y = f, each running from -5 to 5
        // on the floor.
        grid[n++] = sgVertex(Plinth::V3{f, -e, 0.0f}, kGridColour);
        grid[n++] = sgVertex(Plinth::V3{f, e, 0.0f}, kGridColour);
        grid[n++] = sgVertex(Plinth::V3{-e, f, 0.0f}, kGridColour);
        grid[n++] = sgVertex(Plinth::V3{e, f, 0.0f}, kGridColour);
    }
    sgBegin();
    // No texture, so the lines show their vertex colour alone.
    sgSetTexture(nullptr);
    sgSetMatrixMode(kSgMatrixWorldViewProjection);
    sgDraw(kSgLines, grid, n);
    // Closes the grid's batch before the parts below, as DrawSample opens one of its own.
    sgEnd();
    if (m_Font)
        PrintEntries();
    if (m_SampleTexture)
        DrawSample();
    if (m_LayoutRenderer)
        m_LayoutRenderer->Render();
    if (m_SampleSkeleton)
        m_SampleSkeleton->Render();
    if (m_KindsRenderer)
        m_KindsRenderer->Render();
    if (m_Title)
        m_Title->Render();
}

// Expects a font; RenderMenu calls it only when there is one.
void CAS_DebugMenu::PrintEntries()
{
    // Glyph quads run clockwise on the y-down virtual screen; the menu's node culls back faces.
    Plinth::Render::DisableCulling();
    const float lineHeight = m_Font->GetLineHeight();
    // Scales whatever font is loaded to lines of 18 virtual units: a line height of 36 gives 0.5.
    // A line height of zero gives scale 0 instead of a division by zero.
    m_Font->SetGlyphScale(lineHeight != 0.0f ? kEntryGlyphHeight / lineHeight : 0.0f);
    m_Font->UpdateScreenScale();
    m_Font->SetAlignment(CFont::kAlignStart, CFont::kAlignStart);
    m_Font->SetColor(kEntryLevel, kEntryLevel, kEntryLevel, 128.0f);
    m_Font->SetShadow(128.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    float y = kEntryTop;
    // The entry at index i stands at 1892 + 20 * i, so the third one is at 1932. There is no
    // scrolling.
    for (size_t i = 0; i < m_Entries.size(); ++i, y += kEntryStep) {
        const SMenuEntry& entry = m_Entries[i];
        // Only the state's name is printed brighter for the selected entry; the colour is set back
        // before the other three columns.
        const float level = static_cast<int32_t>(i) == m_SelectedIndex ? kSelectedLevel : kEntryLevel;
        m_Font->SetColor(level, level, level, 128.0f);
        m_Font->SetPosition(kNameColumn, y);
        m_Font->Printf("state: %s", entry.stateName.CStr());
        m_Font->SetColor(kEntryLevel, kEntryLevel, kEntryLevel, 128.0f);
        m_Font->SetPosition(kIdColumn, y);
        m_Font->Printf("id: %d", static_cast<int>(entry.stateId));
        m_Font->SetPosition(kDurationColumn, y);
        m_Font->Printf("duration: %4.1f", static_cast<double>(entry.duration));
        m_Font->SetPosition(kCountColumn, y);
        m_Font->Printf("count: %d", static_cast<int>(entry.count));
    }
    // Prints are placed on the virtual screen.
    sgSetMatrixMode(kSgMatrixScreen);
    // Draws the collected prints, so the matrix mode has to be set before it. The shadow is taken
    // back afterwards because the font belongs to a resource and can have other users.
    m_Font->Flush();
    m_Font->SetShadow(128.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The drawings that follow in RenderMenu count on culling being on again.
    Plinth::Render::EnableCulling();
}

void CAS_DebugMenu::DrawSample()
{
    // A square at the right edge of the screen; the first row of the texture is its bottom.
    const float aspect = Plinth::Render::GetScreenAspect();
    // Measured from the right edge, so the sample keeps its size and margin at any aspect. At
    // 16:9, about 1.78, it runs from x = 1.03 to 1.63 and from y = 0.25 to 0.85.
    const float right = aspect - kSampleRightMargin;
    const float left = right - kSampleSide;
    const float bottom = kSampleTop - kSampleSide;
    // The picture's far edges lie at these coordinates, which need not be 1; using 1 could show
    // texture memory beyond the picture.
    const Plinth::VideoMemory::UVScale scale = Plinth::VideoMemory::GetUVScale(m_SampleTexture);
    // Counter-clockwise on screen, so that face culling keeps it.
    const sgVertex quad[4] = {
        sgVertex(Plinth::V2{0.0f, scale.v}, sgNormalisedToVirtual(Plinth::V2{left, kSampleTop}, aspect),
                 kSampleTint),
        sgVertex(Plinth::V2{0.0f, 0.0f}, sgNormalisedToVirtual(Plinth::V2{left, bottom}, aspect),
                 kSampleTint),
        sgVertex(Plinth::V2{scale.u, 0.0f}, sgNormalisedToVirtual(Plinth::V2{right, bottom}, aspect),
                 kSampleTint),
        sgVertex(Plinth::V2{scale.u, scale.v}, sgNormalisedToVirtual(Plinth::V2{right, kSampleTop}, aspect),
                 kSampleTint),
    };
    sgBegin();
    sgSetTexture(m_SampleTexture);
    sgSetTextureWrap(0, 0);
    sgSetTextureFilter(1);
    // The corners were converted to virtual screen units above, so this mode has to go with them.
    sgSetMatrixMode(kSgMatrixScreen);
    sgDraw(kSgQuads, quad, 4);
    sgEnd();
}
}
