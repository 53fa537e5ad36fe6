// The projection and blend rules of the object renderers.
#include "Core/Render/Renderer/sh_RendererRules.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/PxR_RenderState.h"

namespace KettleCore
{
namespace Render
{
namespace
{
using Orvane::Layout::IObject;

// Gives 0 when there is no layout object or it has no Anchor property. GetProjectionMatrix takes 0
// as not anchored and falls through to the design-space world matrix.
int32_t AnchorFlagsOf(const IRenderObject& object)
{
    using Stored = Orvane::Layout::Detail::PropertyStorageOf<IObject::EAnchor>::Type;
    const IObject* layoutObject = object.GetLayoutObject();
    const auto* property = layoutObject ? layoutObject->FindPropertyOf<Stored>("Anchor") : nullptr;
    return property ? static_cast<int32_t>(property->GetEffectiveStored()) : 0;
}

bool IsAdditive(const IRenderObject& object)
{
    return (object.GetRenderFlags() & RenderObjectSettings::AdditiveBlend) != 0;
}
}

// Left and Top with an offset of 10 give (10, -10, 0); Right alone gives (-10, 0, 0). With neither
// side of an axis set, that axis stays 0.
Plinth::V3 GetAnchorTranslation(int32_t anchorFlags, float worldOffset)
{
    Plinth::V3 translation{0.0f, 0.0f, 0.0f};
    if (anchorFlags & IObject::Left)
        translation.x = worldOffset;
    else if (anchorFlags & IObject::Right)
        translation.x = -worldOffset;
    if (anchorFlags & IObject::Top)
        translation.y = -worldOffset;
    else if (anchorFlags & IObject::Bottom)
        translation.y = worldOffset;
    return translation;
}

Plinth::M4 GetProjectionMatrix(const IRenderObject& object, bool anchorTranslation, bool consultCustomScale)
{
    // The order of the tests is the order of precedence: an anchored object in camera space gets
    // the camera matrix and its anchor is never looked up.
    if ((object.GetRenderFlags() & RenderObjectSettings::DesignSpace) == 0)
        return *MatrixUpdater::GetAspectMatrix();
    if (object.IsInCameraSpace())
        return *MatrixUpdater::ApplyCameraMatrices();
    if (consultCustomScale && object.GetUseCustomScaleMatrix())
        return *MatrixUpdater::GetAlternateWorldMatrix();
    if (const int32_t anchor = AnchorFlagsOf(object)) {
        // This is a copy, so setting the translation does not alter the updater's matrix, which
        // other objects are projected with.
        Plinth::M4 matrix = *MatrixUpdater::GetWorldScaleMatrix();
        // SpineRenderer::RenderObject passes false and gets the scale matrix without the offset,
        // while its RenderBatch passes true.
        if (anchorTranslation)
            matrix.SetTranslation(GetAnchorTranslation(anchor, MatrixUpdater::GetWorldOffset()));
        return matrix;
    }
    return *MatrixUpdater::GetWorldMatrix();
}

void BeginObjectBlend(const IRenderObject& object)
{
    if (IsAdditive(object))
        Plinth::Render::SetBlendAdditive();
}

void EndObjectBlend(const IRenderObject& object)
{
    // The flag is read afresh here, so it must not change between BeginObjectBlend and this call;
    // otherwise additive blending would stay on or be reset needlessly.
    if (IsAdditive(object))
        Plinth::Render::SetBlendAlpha();
}
}
}
