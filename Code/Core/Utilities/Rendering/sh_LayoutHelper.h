// What scripts and game code do to whole layouts and render-object trees: colour grading through the
// "ShaderParameter_Float1".."4" properties the HSBC shader reads, layout colour, the UpLink/DownLink
// chain of layout objects, autoplay and stopping of effects and Spine animations, the resource a
// render object draws, and child batches drawn in place of others. The operations are static; the one
// object exists to be handed to the script table "LayoutHelper" (method table
// "LuaExposed.KettleCore::Utilities::LayoutHelper", sh_LayoutHelper_lua.cpp), which does not own it.
// The game context owns the object scripts see. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <vector>

namespace Orvane
{
class CResourceBase;
namespace Layout
{
class CLayout2D;
class IObject;
}
}

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject;
class IRenderObject;
}

namespace Utilities
{
class LayoutHelper : public Orvane::LuaExposed<LayoutHelper>
{
public:
    using CLayout2D = Orvane::Layout::CLayout2D;
    using IObject = Orvane::Layout::IObject;
    using IRenderObject = Render::IRenderObject;

    static constexpr const char* kScriptName = "Script:CommonScripts.LayoutHelper";
    static constexpr const char* kScriptTable = "LayoutHelper";
    static constexpr const char* kBindFunction = "SetCpp";

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Runs the script table's script as a global script, hands the helper to the table and does so
    // again in every later script environment. Nothing without the game's script hooks or when the
    // script did not run.
    void InitScript();
    // Calls LayoutHelper:SetCpp(helper) in the current environment; nothing without the table. A table
    // without "SetCpp" is a script error.
    void PublishToScript(int32_t environmentId);

    // The value is clamped to [-1, 1]. Direct children of the root get it; scene objects pass it on
    // to their embedded layout, container objects do not.
    static void SetLayoutHue(CLayout2D* layout, float value);
    static void SetLayoutSaturation(CLayout2D* layout, float value);
    static void SetLayoutBrightness(CLayout2D* layout, float value);
    static void SetLayoutContrast(CLayout2D* layout, float value);
    // The clamped value into the object's own grading property when it has one; no refresh.
    static void SetObjectHue(IObject* object, float value);
    static void SetObjectSaturation(IObject* object, float value);
    static void SetObjectBrightness(IObject* object, float value);
    static void SetObjectContrast(IObject* object, float value);

    // The effective Color of every object of the layout and of its scenes' layouts, marked changed;
    // no refresh.
    static void SetLayoutColor(CLayout2D* layout, const RGBA& colour);

    // Puts inserted right after object in its link chain, relinking object's old down-link after it.
    static void InsertDownLink(IObject* object, IObject* inserted);
    // Joins the object's up- and down-link to each other; the object keeps its own links.
    static void RemoveFromLinkChain(IObject* object);
    // The objects after head along the effective DownLinks, in order. Downloaded layouts may link in a
    // circle: a link back to an object already on the chain (head included) ends it, with a logged
    // error.
    static std::vector<IObject*> GetDownLinkChain(const IObject* head);

    // "AutoplayStop" of every effect and Spine object in the tree below the object (itself included,
    // scenes and containers walked into); objects without the property are skipped.
    static void SetAutoplayStop(IObject* object);
    static void ClearAutoplayStop(IObject* object);
    // The same walk: effects kill their emitters, Spine objects with an animation go to the setup pose
    // and lose their tracks. Null does nothing.
    static void StopAnimations(IObject* object);

    // What the render object draws, by its type id; null for kinds without one and for sprites whose
    // image does not come from a texture resource. Objects may share a batch only when these match.
    static Orvane::CResourceBase* GetRenderResource(const IRenderObject* object);

    // The batch of every leaf under source (source itself when it is no container) becomes a child
    // batch of target's batch, drawn in its place. Objects without a batch are left out.
    static void RenderSubstitute(IRenderObject* target, IRenderObject* source);
    static void ClearSubstitutions(IRenderObject* target);

    // Of the application's context (none without an application): an empty layout whose root is the
    // size in layout units. The caller owns it.
    static CLayout2D* CreateLayout2D(float width, float height);
    // A clone of the object added to the layout (refreshed); the layout owns it.
    static IObject* CloneAddToLayout(CLayout2D* layout, IObject* object);
};
}
}
