// The casts of the layout helper. Each checks the object's kind (and the class behind it) before
// handing out the kind's handle: scripts are outside input, and a handle of the wrong class would let
// them reach one kind's members on another.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovLayoutHelper.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovUserObject.h"

namespace Orvane::Layout
{
namespace
{
// The unnamed first parameter is the helper itself, which scripts pass as self; it has no state to
// read. The type id is a template argument, so each kind gets its own function whose address can
// be entered in the method table. CastToMask on a sprite, for example, compares TypeSprite with
// TypeMask and gives null.
template <typename Target, int32_t kType> Target* CastObject(CLayoutHelper*, IObject* object)
{
    if (object->GetTypeID() != kType)
        return nullptr;
    // The type id is only a number the object reports, so the class is checked as well: an object
    // with the right id but another class gives null here, where a static_cast would hand out a
    // wrong pointer.
    return dynamic_cast<Target*>(object);
}

// The same two checks for text sources. Their ids are a numbering of their own in ITextSource, so
// a source is compared with ITextSource constants and not with those of IObject.
template <typename Target, int32_t kType> Target* CastSource(CLayoutHelper*, ITextSource* source)
{
    if (source->GetTypeID() != kType)
        return nullptr;
    return dynamic_cast<Target*>(source);
}
}

const LuaClassDef& CLayoutHelper::GetLuaClassDef()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. In each row the class and the type id must belong together: a mixed pair still
    // compiles, but its cast then fails one of the two checks.
    static const LuaClassDef def =
        LuaClassBuilder<CLayoutHelper>("Orvane::Layout::CLayoutHelper")
            .SelfFunction("CastToContainer", &CastObject<CContainerObject, IObject::TypeContainer>)
            .SelfFunction("CastToDummy", &CastObject<CDummyObject, IObject::TypeDummy>)
            .SelfFunction("CastToUserObject", &CastObject<CUserObject, IObject::TypeUserObject>)
            .SelfFunction("CastToAnimatedSprite", &CastObject<CAnimSpriteObject, IObject::TypeAnimSprite>)
            .SelfFunction("CastToEffect", &CastObject<CEffectObject, IObject::TypeEffect>)
            .SelfFunction("CastToGraph", &CastObject<CGraphObject, IObject::TypeGraph>)
            .SelfFunction("CastToMask", &CastObject<CMaskObject, IObject::TypeMask>)
            .SelfFunction("CastToScene", &CastObject<CSceneObject, IObject::TypeScene>)
            .SelfFunction("CastToSound", &CastObject<CSoundObject, IObject::TypeSound>)
            .SelfFunction("CastToSpineAnimation", &CastObject<CSpineAnimObject, IObject::TypeSpineAnim>)
            .SelfFunction("CastToSprite", &CastObject<CSpriteObject, IObject::TypeSprite>)
            .SelfFunction("CastToText", &CastObject<CTextObject, IObject::TypeText>)
            .SelfFunction("CastToPlain", &CastSource<CPlainText, ITextSource::TypePlain>)
            .SelfFunction("CastToPhrase", &CastSource<CPhraseText, ITextSource::TypePhrase>)
            .Build();
    return def;
}
}
