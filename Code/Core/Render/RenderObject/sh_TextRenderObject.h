// The render object of a layout text object (kind 4). It keeps its own copy of the layout object's
// text source and, for fonts of the text system, its own text block, laid out for the render object's
// colour and the current screen; bitmap-font texts have no block and are printed by the renderer.
// With "TextSkew" the angle shears the text instead of turning it. The block is laid out again on the
// next draw after a change of text, text source, font or language, after the orientation and
// fullscreen events, and after the glyph cache was emptied.
//
// Registers as the event handler "TextRenderObject" while it lives. Script view
// "LuaExposed.KettleCore::Render::TextRenderObject" (sh_TextRenderObject_lua.cpp). Main thread.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"

#include <cstdint>
#include <memory>

namespace Orvane
{
class CTextBlock;
}

namespace Orvane::Layout
{
class CTextObject;
class ITextSource;
}

namespace KettleCore
{
namespace Render
{
class TextRenderObject : public IRenderObject,
                         public Skyhaul::EventHandler,
                         public Orvane::LuaExposed<TextRenderObject>
{
public:
    // The result HandleEvent gives: the dispatch goes on.
    static constexpr int32_t kContinueDispatch = 3;

    // The layout object must not be null. Takes a clone of its text source and its font, and a text
    // block of its own when the font is of the text system.
    TextRenderObject(Orvane::Layout::CTextObject* layoutObject, const Transform2D& parentTransform,
                     const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                     bool inCameraSpace);
    // Takes over the source's language; the text source is cloned again from the layout object.
    TextRenderObject(const TextRenderObject& source);
    TextRenderObject& operator=(const TextRenderObject&) = delete;
    // Unregisters the handler; deletes the text block and the text source.
    ~TextRenderObject() override;

    // Owned by the object.
    Orvane::Layout::ITextSource* GetTextSource() const { return m_TextSource.get(); }
    // Sets the text of a plain source; nothing for another kind. Marks not laid out.
    void SetText(const char* text);
    // Takes ownership (null allowed), deleting the previous source; re-reads "TextSkew".
    void SetTextSource(Orvane::Layout::ITextSource* source);

    // A new font is set on the layout object and requested, the previous one released.
    void SetFont(Orvane::CResourceFont* font) override;
    // A language change since the last layout takes the layout object's font again.
    void Update(float dt) override;
    // The skew form of the instance matrix when "TextSkew" is set.
    void UpdateRenderInstance() override;

    // Orientation and fullscreen changes mark not laid out.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Lays the block out for the current screen; nothing without a block, a text or a loaded
    // text-system font, and the object then stays not laid out.
    void LayOutText();

    // In pixels: the screen of the layout object's context, else the platform's.
    Vector2 GetScreenSize() const;

    Orvane::Layout::CTextObject* GetTextObject() const { return m_TextObject; }
    Orvane::CTextBlock* GetTextBlock() const { return m_TextBlock.get(); }
    Orvane::CResourceFont* GetFont() const { return m_Font; }
    bool IsLaidOut() const { return m_LaidOut != 0; }
    bool IsSkewed() const { return m_Skew != 0; }
    int32_t GetLanguage() const { return m_Language; }

    // The instance matrix of a text object: the world scale relative to the layout object's reference
    // scale, turned by the world angle, or sheared by it with skew; camera-space objects add their 3D
    // position.
    Plinth::M4 BuildTextInstanceMatrix() const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    void Init();
    void WatchTextSource();
    void OnTextSourceChanged(Orvane::Layout::ITextSource* source);
    void ReadSkew();

    Orvane::Layout::CTextObject* m_TextObject = nullptr;
    Orvane::CResourceFont* m_Font = nullptr;
    std::unique_ptr<Orvane::Layout::ITextSource> m_TextSource;
    std::unique_ptr<Orvane::CTextBlock> m_TextBlock;
    uint8_t m_LaidOut = 0;
    uint8_t m_Skew = 0;
    int32_t m_Language = 0;
};
}
}
