// Draws one passenger as a Spine skeleton in its seat. The seat layout holds a placeholder render object
// for the seat; the location's passengers scene holds one Spine object per character, never drawn
// itself. Setting a character puts a copy of that character's Spine object into the seat container in
// the placeholder's place (same entry name, the placeholder's transform, its flips) and joins it to the
// placeholder's render batch; releasing it puts the placeholder back.
//
// The seat container and the passengers scene must outlive the character in the seat: while it stands
// there the container holds the Spine object instead of the placeholder. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Orvane
{
class CSpineAnimation;
}

namespace Orvane::Layout
{
class CLayout2D;
class CSpineAnimObject;
}

namespace KettleCore::Render
{
class IRenderObject;
class SpineRenderObject;
}

namespace Skyhaul
{
class PassengerRenderer
{
public:
    PassengerRenderer();
    // Releases the character.
    virtual ~PassengerRenderer();
    PassengerRenderer(const PassengerRenderer&) = delete;
    PassengerRenderer& operator=(const PassengerRenderer&) = delete;

    // A child of a seat container; not owned.
    void SetPlaceholder(KettleCore::Render::IRenderObject* placeholder);
    // Hides the scene's top-level objects and files them by the name of their Spine resource, the first
    // of a name winning; an object that is not a Spine object with a resource is logged and left out.
    // Not owned.
    void SetCharactersLayout(Orvane::Layout::CLayout2D* layout);

    // Puts the character of that Spine resource into the seat with the skin, in its setup pose, and
    // returns its animation (owned by the Spine object). A resource the scene has no object of is logged
    // and answers null; the seat then stays as it was.
    Orvane::CSpineAnimation* SetCharacter(const char* resource, const char* skin);
    // Null before SetCharacter and after ReleaseCharacter.
    Orvane::CSpineAnimation* GetSpineAnimation() const { return m_SpineAnimation; }
    // The object standing in the seat, owned by the renderer; null when none.
    KettleCore::Render::SpineRenderObject* GetSpineRenderObject() const { return m_SpineObject.get(); }
    KettleCore::Render::IRenderObject* GetPlaceholder() const { return m_Placeholder; }

    // Nothing while no character is in the seat.
    void Update(float dt);
    // The Spine object stops (resumes) rebuilding its mesh; its animation still advances.
    void Freeze();
    void Animate();

    // Puts the placeholder back and deletes the Spine object and its layout copy.
    void ReleaseCharacter();

private:
    // Out of its batch, its render data freed, then the object and its layout copy deleted.
    void DestroySpineObject();

    Orvane::CSpineAnimation* m_SpineAnimation = nullptr;
    Orvane::Layout::CSpineAnimObject* m_CharacterObject = nullptr;
    Orvane::Layout::CLayout2D* m_CharactersLayout = nullptr;
    std::map<std::string, Orvane::Layout::CSpineAnimObject*> m_Characters;
    std::unique_ptr<KettleCore::Render::SpineRenderObject> m_SpineObject;
    // The copy of the character's object that the Spine object stands on.
    std::unique_ptr<Orvane::Layout::CSpineAnimObject> m_SpineLayoutObject;
    KettleCore::Render::IRenderObject* m_Placeholder = nullptr;
    KettleCore::Render::IRenderObject* m_Current = nullptr;
};
}
