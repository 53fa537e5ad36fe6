// The loader of text objects (type 4, "Text"). Besides the shared record steps it reads the text
// source.
//
// XML: a "TextSource" child with Type "Phrase" or "Plain" (any case) and its property elements
// (before layout version 4 its own children, then those of its "Properties" child): a phrase takes
// "Asset" (the dictionary) and "PhraseID", a plain text "Text"; other names are passed over. Without
// the element or its Type the object keeps no source; another Type gives none.
//
// Binary, after the fixed block: the values of Asset, WrapWords, Justify, FontSize,
// LineSpacingExtra, HAlign, VAlign and Aspect, then u8 source kind: 1 plain (u32 name index of the
// text), 2 phrase (u8 unused, u32 name index of the dictionary, u32 name index of the phrase id);
// another kind gives no source.
#pragma once

#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovTextObject.h"

namespace Orvane::Layout
{
class CTextObjectLoader : public CGenericObjectLoader<CTextObject>
{
public:
    // Binary source kinds.
    static constexpr uint8_t kSourcePlain = 1;
    static constexpr uint8_t kSourcePhrase = 2;
    // From this version a TextSource keeps its property elements in a Properties child.
    static constexpr int32_t kSourcePropertiesVersion = 4;

    CTextObjectLoader() : CGenericObjectLoader(IObject::TypeText) {}

    void LoadTypeProperties(IObject* object, const tinyxml2::XMLElement* element,
                            const SLayoutLoadContext& context) override;
    void LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                        const SLayoutLoadContext& context) override;
};
}
