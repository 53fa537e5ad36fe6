// The objects drawn over the top unit.
#include "Src/UI/sh_OverTopObjects.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovObjectRenderer.h"
#include "Framework/Layout/ovObjectRendererCollection.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_OverTopObjects_private.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
// Keeps layout objects in one program-wide multimap from unit name to object and draws those that
// belong to the unit on top. Registering fills the map; each draw pass skips the entries of other
// units, renders the playing ones and erases at most one whose animation has ended. The map holds
// plain pointers that the pass dereferences, so an object has to be unregistered before it is
// destroyed.
struct UnitAnimationRegister
{
    UnitAnimationRegister() { entries.max_load_factor(1.0f); }

    std::unordered_multimap<std::string, Orvane::Layout::IObject*> entries;
    // Made at the first registration and kept: it draws the objects that have no renderer of their own.
    std::unique_ptr<Orvane::Layout::CObjectRendererCollection> renderers;
};

UnitAnimationRegister& UnitAnimations()
{
    static UnitAnimationRegister animations;
    return animations;
}

// The cast gives null both for a null object and for one of another type, so either counts as not
// playing and its entry can be dropped by the draw pass.
bool IsUnitAnimationPlaying(Orvane::Layout::IObject* object)
{
    const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(object);
    return spine && spine->GetAnimation() && spine->AnimationIsPlaying();
}
}

void RegisterUnitAnimation(const char* unitName, Orvane::Layout::IObject* object)
{
    UnitAnimationRegister& animations = UnitAnimations();
    if (!object)
        return;
    if (!animations.renderers)
        animations.renderers = std::make_unique<Orvane::Layout::CObjectRendererCollection>();
    // The map is keyed by unit name, so finding an object means scanning all entries. Keeping one
    // entry per object is what lets UnregisterUnitAnimation stop at its first match.
    for (const auto& entry : animations.entries)
        if (entry.second == object)
            return;
    animations.entries.emplace(unitName ? unitName : "", object);
}

void UnregisterUnitAnimation(Orvane::Layout::IObject* object)
{
    auto& entries = UnitAnimations().entries;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->second == object) {
            // Erasing invalidates the iterator, so the function returns before the loop could
            // advance it.
            entries.erase(entry);
            return;
        }
}

void UnregisterUnitAnimations(const char* unitName)
{
    UnitAnimations().entries.erase(unitName ? unitName : "");
}

void DrawUnitAnimations()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    const bool startScreenShown = dialogs && dialogs->IsStartScreenShown();
    DrawUnitAnimationsFor(dialogs ? dialogs->GetTopUnitId() : nullptr, startScreenShown);
}

void DrawUnitAnimationsFor(const char* topUnitId, bool startScreenShown)
{
    if (startScreenShown)
        return;
    UnitAnimationRegister& animations = UnitAnimations();
    const std::string top = topUnitId ? topUnitId : "";
    // Erasing inside the loop would invalidate the iterator it advances, so an ended entry is
    // remembered and erased afterwards. If A and then B have ended, B goes now and A waits for a
    // later pass.
    auto ended = animations.entries.end();
    for (auto entry = animations.entries.begin(); entry != animations.entries.end(); ++entry) {
        if (!entry->first.empty() && entry->first != top)
            continue;
        Orvane::Layout::IObject* object = entry->second;
        if (!IsUnitAnimationPlaying(object)) {
            ended = entry;
            continue;
        }
        // The object's own renderer wins over the shared one for its type; with neither, the
        // object is not drawn but stays registered.
        Orvane::Layout::IObjectRenderer* renderer = object->GetCustomRenderer();
        if (!renderer && animations.renderers)
            renderer = animations.renderers->Find(object->GetTypeID());
        if (renderer)
            renderer->Render(object, Orvane::Layout::IObjectRenderer::kMaskAll);
    }
    if (ended != animations.entries.end())
        animations.entries.erase(ended);
}

size_t CountUnitAnimations()
{
    return UnitAnimations().entries.size();
}

std::vector<std::pair<std::string, Orvane::Layout::IObject*>> ListUnitAnimations()
{
    const auto& entries = UnitAnimations().entries;
    return {entries.begin(), entries.end()};
}

void ClearUnitAnimations()
{
    UnitAnimations().entries.clear();
}
}
