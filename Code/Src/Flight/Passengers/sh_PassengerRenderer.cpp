// The passenger renderer: the characters of the passengers scene, and the swap between a seat's
// placeholder and a character's Spine object in the seat container.
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

namespace Skyhaul
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::RenderBatch;
using KettleCore::Render::RenderDataManager;
using KettleCore::Render::RenderObjectSettings;
using KettleCore::Render::SpineRenderObject;

// Fills a seat's slot in its container with either the placeholder or a character's Spine object,
// and m_Current tells which one is there. The placeholder and the characters layout must be set
// before SetCharacter, which finds the character by resource name, clones it, gives it the
// placeholder's place, flips and batch, and swaps it into the slot. ReleaseCharacter makes the
// swap back and destroys the clone's render object.
constexpr uint32_t kNormalShaders = 0;
constexpr uint32_t kAlphaFadeShaders = 1;

// The batch starts again from the Spine object alone. Passengers take the alpha-fade variant of their
// shader, as the plane fades whole rows near the camera.
void JoinBatch(RenderBatch& batch, SpineRenderObject& spine)
{
    batch.Reset();
    batch.Init(&spine);
    RenderDataManager* manager = KettleCore::Render::GetRenderDataManager();
    if (manager) {
        manager->SetShaderVariantMode(kAlphaFadeShaders);
        manager->ChooseShader(&spine);
    }
    KettleCore::Render::AddRenderInstance(batch, &spine);
    if (manager) {
        manager->CreateRenderDataForBatch(batch, &spine);
        // The variant mode belongs to the shared manager, so it goes back to normal once the
        // shader and render data are made; otherwise objects set up later would get the alpha-fade
        // variant as well.
        manager->SetShaderVariantMode(kNormalShaders);
    }
}
}

PassengerRenderer::PassengerRenderer() = default;

PassengerRenderer::~PassengerRenderer()
{
    // The container holds a plain pointer to the Spine object, so the object must leave the slot
    // before the members are destroyed.
    ReleaseCharacter();
}

// Call this while no character is seated: it resets m_Current, which ReleaseCharacter then reads
// as nothing to swap back.
void PassengerRenderer::SetPlaceholder(KettleCore::Render::IRenderObject* placeholder)
{
    m_Placeholder = placeholder;
    m_Current = placeholder;
}

void PassengerRenderer::SetCharactersLayout(Orvane::Layout::CLayout2D* layout)
{
    m_CharactersLayout = layout;
    // The entries point into the previous layout's objects.
    m_Characters.clear();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        // The scene's objects serve as patterns to clone, so each is hidden, even one that is then
        // left out.
        object->SetVisible(false);
        auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object);
        const Orvane::CResourceSpineAnim* resource = spine ? spine->GetResource() : nullptr;
        if (!resource || !resource->GetName()) {
            const char* path = object->GetFullPath();
            Plinth::Log("PassengerRenderer: \"%s\" of the passengers scene is not a Spine object with a "
                        "resource; it is left out\n",
                        path ? path : "(no name)");
            continue;
        }
        // The key is the Spine resource's name, not the layout object's; SetCharacter must be
        // given the former.
        m_Characters.emplace(resource->GetName(), spine);
    }
}

// The two null results differ: for an unknown character the seat is untouched, while for a
// skeleton without animation the swap has already been made.
Orvane::CSpineAnimation* PassengerRenderer::SetCharacter(const char* resource, const char* skin)
{
    const auto character = resource ? m_Characters.find(resource) : m_Characters.end();
    if (character == m_Characters.end()) {
        // The characters arrive with downloaded content: one missing leaves its seat as it is.
        Plinth::Log("SpineAnimation not found %s\n", resource ? resource : "(null)");
        return nullptr;
    }
    // Asks the object now in the slot. The Spine object is given its parent container below, so
    // replacing one character with another finds the seat too.
    ContainerRenderObject* seat = m_Current ? m_Current->GetParentContainer() : nullptr;
    if (!seat)
        PLINTH_FATAL("PassengerRenderer: a character for a seat without a placeholder in a seat container");
    m_CharacterObject = character->second;
    m_CharacterObject->SetVisible(true);
    // The placeholder's path names the slot for whichever object fills it, so removal works the
    // same for both.
    const char* slot = m_Placeholder->GetFullPath();
    if (m_SpineObject) {
        seat->RemoveObject(slot);
        // m_Current may point to the destroyed object from here until it is set again below; the
        // steps between use the placeholder instead.
        DestroySpineObject();
    }

    const KettleCore::Render::IRenderObject::Transform2D transform = m_Placeholder->GetParentTransform();
    // Cloning keeps the seat's transform off the scene's own object. The static_cast relies on
    // Clone returning the Spine type that SetCharactersLayout checked for.
    m_SpineLayoutObject.reset(static_cast<Orvane::Layout::CSpineAnimObject*>(m_CharacterObject->Clone()));
    m_SpineLayoutObject->SetParentTransform(transform);
    m_SpineLayoutObject->Refresh();
    const Vector4& position3D = m_Placeholder->GetPosition3D();
    m_SpineObject = std::make_unique<SpineRenderObject>(
        m_SpineLayoutObject.get(), transform, Vector3{position3D.x, position3D.y, position3D.z, 0.0f},
        m_Placeholder->GetWorldMatrix(), RenderObjectSettings::DesignSpace, true, true);
    const bool flipX = m_Placeholder->GetFlipX();
    const bool flipY = m_Placeholder->GetFlipY();
    m_SpineObject->SetFlipX(flipX);
    m_SpineObject->SetFlipY(flipY);
    // The character's offset places the skeleton on the seat, mirrored with the seat.
    Vector2 offset = m_CharacterObject->GetOffset();
    if (flipX)
        offset.x = -offset.x;
    if (flipY)
        offset.y = -offset.y;
    const Vector2 seatPosition = m_Placeholder->GetOffset();
    // With the seat at (100, 40) and a character offset of (12, -5), the result is (112, 35), or
    // (88, 35) when flipped in X.
    m_SpineObject->SetOffset(Vector2{seatPosition.x + offset.x, seatPosition.y + offset.y}, true);
    m_SpineObject->SetVisible(true, false);
    m_SpineAnimation = m_SpineObject->GetAnimation();

    if (RenderBatch* batch = m_Placeholder->GetRenderBatch())
        JoinBatch(*batch, *m_SpineObject);

    // Takes out the placeholder for a first character; on a replacement the slot was already
    // emptied above.
    seat->RemoveObject(slot);
    seat->AddObject(slot, m_SpineObject.get(), false);
    m_Current = m_SpineObject.get();
    m_SpineObject->SetParentContainer(seat);

    if (!m_SpineAnimation) {
        Plinth::Log("PassengerRenderer: %s is not loaded; its character stands without animation\n",
                    resource);
        return nullptr;
    }
    m_SpineAnimation->ClearAnimation();
    m_SpineAnimation->SetSkin(skin);
    // The setup pose comes after the skin so that the slots take the new skin's attachments; the
    // zero-length update then applies the pose without advancing time.
    m_SpineAnimation->SetToSetupPose();
    m_SpineAnimation->Update(0.0f);
    return m_SpineAnimation;
}

void PassengerRenderer::Update(float dt)
{
    if (m_SpineAnimation && m_SpineObject)
        m_SpineObject->Update(dt);
}

// Stops only the mesh rebuilding; Update goes on passing time to the object.
void PassengerRenderer::Freeze()
{
    if (m_SpineObject)
        m_SpineObject->SetUpdateMesh(false);
}

void PassengerRenderer::Animate()
{
    if (m_SpineObject)
        m_SpineObject->SetUpdateMesh(true);
}

void PassengerRenderer::ReleaseCharacter()
{
    m_SpineAnimation = nullptr;
    // Makes a repeated call harmless, as when ClearAppearance is followed by the destructor.
    if (!m_SpineObject || m_Current == m_Placeholder)
        return;
    const char* slot = m_Placeholder->GetFullPath();
    ContainerRenderObject* seat = m_Placeholder->GetParentContainer();
    seat->RemoveObject(slot);
    seat->AddObject(slot, m_Placeholder, false);
    // Only after the swap, when the container no longer refers to the object.
    DestroySpineObject();
    m_Current = m_Placeholder;
}

// A batch keeps pointers to its objects, and the Spine object's own render data is filed under its
// resource until that unloads: both go before the object does.
void PassengerRenderer::DestroySpineObject()
{
    if (RenderBatch* batch = m_SpineObject->GetRenderBatch())
        batch->Reset();
    RenderDataManager* manager = KettleCore::Render::GetRenderDataManager();
    if (manager && m_SpineObject->GetRenderData())
        manager->ReleaseRenderData(m_SpineObject->GetRenderData());
    // The render object goes first, as it was built on a plain pointer to the layout object.
    m_SpineObject.reset();
    m_SpineLayoutObject.reset();
}
}
