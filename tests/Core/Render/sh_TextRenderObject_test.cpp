// Text render objects over the system volume's fonts and dictionary on Mesa: what marks their block
// for a new layout (a language change, a font change, the orientation and fullscreen events through
// the bus, a new text), the sheared instance matrix of "TextSkew", the container making them for text
// children, both paths of the text renderer against small golden pictures, and the script method table.
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Render/RenderObject/sh_TextRenderObject.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Renderer/sh_TextRenderer.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Layout/TextObjectFixture.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/TextView/GlyphCache.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that the helpers meet no others of the unity batch.
namespace TextRenderObjectTests
{
namespace
{
using KettleCore::Render::TextRenderer;
using KettleCore::Render::TextRenderObject;
using Orvane::Layout::CPhraseText;
using Orvane::Layout::CPlainText;
using Orvane::Layout::CTextObject;
using Orvane::Layout::Transform2D;

constexpr float kPi = 3.14159265f;

// The hooks are plain function pointers and carry no context, so they reach the running test's
// dispatcher through this global. SetUp points it at the fixture's dispatcher and TearDown clears
// it. BusAdd and BusRemove dereference it unchecked, so render objects may be made and destroyed
// only in between.
Orvane::CEventDispatcher* g_Bus = nullptr;

// Answers -1 whatever the name: the tests send their events by constant, so no name has to be
// resolved here.
int32_t BusEventId(const char*)
{
    return -1;
}
void BusAdd(Orvane::IEventHandler* handler)
{
    g_Bus->AddHandler(handler, true);
}
void BusRemove(Orvane::IEventHandler* handler)
{
    g_Bus->RemoveHandler(handler);
}
constexpr Skyhaul::EventBusHooks kBusHooks{&BusEventId, &BusAdd, &BusRemove};

// Owns the layout objects and the render objects over them, and routes the game's event bus to the
// fixture's own dispatcher, so a test can send events and count handlers.
class TextRenderObjects : public TextObjectTest::TextScreen<64, 32>
{
protected:
    void SetUp() override
    {
        TextScreen::SetUp();
        // The bus must stand before the first Make, because a render object adds itself as a
        // handler while it is constructed.
        g_Bus = &m_Dispatcher;
        Skyhaul::SetEventBusHooks(&kBusHooks);
        Plinth::ScreenMetrics::SetScreenSize(kWidth, kHeight);
        // The matrices are static state shared between tests. Marking them dirty before
        // recomputing makes them follow the screen size set just above rather than one left by an
        // earlier test.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }
    void TearDown() override
    {
        // Render objects go first, since they hold plain pointers to the layout objects. Both go
        // while the hooks are still installed, because a dying render object leaves the bus
        // through BusRemove, which needs g_Bus.
        m_Objects.clear();
        m_Layouts.clear();
        Skyhaul::SetEventBusHooks(nullptr);
        g_Bus = nullptr;
        TextScreen::TearDown();
    }

    // A refreshed layout text object of the font with the source, and a render object over it.
    TextRenderObject& Make(Orvane::CResourceFont* font, Orvane::Layout::ITextSource* source,
                           const std::function<void(CTextObject&)>& configure = {})
    {
        auto layout = std::make_unique<CTextObject>(m_Context.get());
        layout->SetFont(font);
        layout->SetTextSource(source);
        // Runs ahead of Refresh and of the render object's construction, so properties set or
        // added by the callback, such as TextSkew, are already there when both read the layout
        // object.
        if (configure)
            configure(*layout);
        layout->Refresh();
        // The render object keeps the bare layout pointer. Moving the unique_ptr into m_Layouts
        // afterwards leaves the object where it is, and the returned reference also survives later
        // calls, as growing the vectors moves just the pointers.
        m_Objects.push_back(std::make_unique<TextRenderObject>(layout.get(), Transform2D(),
                                                               Vector3{0, 0, 0, 0}, nullptr, 0u, false));
        m_Layouts.push_back(std::move(layout));
        return *m_Objects.back();
    }
    // Draws with a fresh renderer, so nothing is carried from one draw to the next except what the
    // object and its block hold. Drawing is also what lays out a block that is marked for it.
    static void Render(TextRenderObject& object)
    {
        TextRenderer renderer;
        renderer.RenderObject(&object, 0u);
    }
    // Needs an object that has a block; with the print font GetTextBlock returns null.
    static std::string BlockText(const TextRenderObject& object)
    {
        return object.GetTextBlock()->GetText().GetText();
    }

    // Declared before m_Objects so that, should the vectors be destroyed without TearDown, the
    // render objects still die before the layout objects they point to.
    std::vector<std::unique_ptr<CTextObject>> m_Layouts;
    std::vector<std::unique_ptr<TextRenderObject>> m_Objects;
};

TEST_F(TextRenderObjects, APhraseIsLaidOutAgainInTheNewLanguageWithoutATextChange)
{
    TextRenderObject& object = Make(m_Font, new CPhraseText(m_Dictionary, "RETRY"));
    // The layout object's dictionary text became the game's substitutable phrase, and so is the copy.
    for (const Orvane::Layout::ITextSource* source :
         {m_Layouts.back()->GetTextSource(), object.GetTextSource()}) {
        // Checked by type for both sources: a plain dictionary text would give the right string
        // too, but not the game's phrase class.
        const auto* phrase = dynamic_cast<const KettleCore::Utilities::PhraseText*>(source);
        ASSERT_NE(phrase, nullptr);
        EXPECT_STREQ(phrase->GetPhraseID(), "RETRY");
        EXPECT_EQ(phrase->GetDictionary(), m_Dictionary);
    }
    Render(object);
    ASSERT_TRUE(object.IsLaidOut());
    EXPECT_EQ(BlockText(object), "Retry");

    // The language is switched before the event goes out, and the result is looked at after
    // Update. The event alone is not enough: in the table of the next test it is sent without
    // either step and the layout stands.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
    object.Update(0.0f);
    EXPECT_FALSE(object.IsLaidOut());
    EXPECT_EQ(object.GetLanguage(), Plinth::Language::LANG_DE);
    Render(object);
    EXPECT_TRUE(object.IsLaidOut());
    EXPECT_EQ(BlockText(object), "Erneut versuchen");
    // Nothing changed since: the layout stands.
    object.Update(0.0f);
    EXPECT_TRUE(object.IsLaidOut());
}

TEST_F(TextRenderObjects, ChangesThatAskForANewLayout)
{
    // Each case gets a fresh object, drawn once so that it is laid out, then one change; the
    // relayout column says whether the mark must be gone afterwards. Objects of earlier cases stay
    // on the bus and receive the events too, but only the new one is checked.
    const struct
    {
        const char* name;
        std::function<void(TextRenderObject&)> change;
        bool relayout;
    } cases[] = {
        {"orientation event",
         [this](TextRenderObject&) {
             m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventOrientationChanged));
         },
         true},
        {"fullscreen event",
         [this](TextRenderObject&) {
             m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventFullscreenChanged));
         },
         true},
        {"another event",
         [this](TextRenderObject&) { m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged)); },
         false},
        {"own text", [](TextRenderObject& o) { o.SetText("Other"); }, true},
        {"own source's text",
         [](TextRenderObject& o) { static_cast<CPlainText*>(o.GetTextSource())->SetText("Other"); }, true},
        {"new source", [](TextRenderObject& o) { o.SetTextSource(new CPlainText("New")); }, true},
        {"its own source again", [](TextRenderObject& o) { o.SetTextSource(o.GetTextSource()); }, true},
        {"the same font", [this](TextRenderObject& o) { o.SetFont(m_Font); }, false},
        {"the layout object's text",
         [](TextRenderObject& o) {
             // The render object works on its own copy of the source, so a new text in the layout
             // object's source does not reach it. The cast holds because the loop gives every
             // object a CPlainText.
             static_cast<CPlainText*>(o.GetTextObject()->GetTextSource())->SetText("Other");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextRenderObject& object = Make(m_Font, new CPlainText("Text"));
        Render(object);
        ASSERT_TRUE(object.IsLaidOut());
        c.change(object);
        EXPECT_EQ(object.IsLaidOut(), !c.relayout);
    }
}

TEST_F(TextRenderObjects, AFontChangeMovesTheRequestToTheNewFontOnTheLayoutObject)
{
    TextRenderObject& object = Make(m_Font, new CPlainText("Text"));
    // This request is the one that SetFont must move: the old font's count falls by one and the
    // new font's rises by one. It is taken before the counts are read, so they are the state just
    // before the change.
    m_Font->Request(false, false);
    Render(object);
    ASSERT_TRUE(object.IsLaidOut());
    const int32_t mainRequests = m_Font->GetRequestCount();
    const int32_t printRequests = m_PrintFont->GetRequestCount();

    object.SetFont(m_PrintFont);
    EXPECT_FALSE(object.IsLaidOut());
    EXPECT_EQ(object.GetFont(), m_PrintFont);
    EXPECT_EQ(object.GetTextObject()->GetFont(), m_PrintFont);
    EXPECT_EQ(m_Font->GetRequestCount(), mainRequests - 1);
    EXPECT_EQ(m_PrintFont->GetRequestCount(), printRequests + 1);
    // The request now sits on the print font, so it is given back there and not on m_Font, where
    // it was taken.
    m_PrintFont->Release(false, false);
}

TEST_F(TextRenderObjects, TheHandlerLeavesTheBusWithTheObject)
{
    TextRenderObject& source = Make(m_Font, new CPlainText("Copy"));
    const size_t before = m_Dispatcher.GetCount();
    {
        // Built by copy on purpose: the copy has to register itself as well, so the count goes
        // from before to before + 1 and falls back when the scope ends.
        TextRenderObject object(source);
        EXPECT_TRUE(object.IsRegisteredAsEventHandler());
        EXPECT_STREQ(object.EventHandler::GetName(), "TextRenderObject");
        EXPECT_EQ(m_Dispatcher.GetCount(), before + 1);
        EXPECT_EQ(object.HandleEvent(Orvane::CEvent(Orvane::EventOrientationChanged)),
                  TextRenderObject::kContinueDispatch);
    }
    EXPECT_EQ(m_Dispatcher.GetCount(), before);
}

TEST_F(TextRenderObjects, SkewShearsWhereRotationTurns)
{
    // Angles are in radians and a positive one turns clockwise with y up. At 45 degrees the
    // rotation takes (1, 0) to about (0.707, -0.707). The shear keeps x at 1 and drops y by
    // tan(45°) = 1, giving (1, -1), while (0, 1) stays upright.
    const struct
    {
        const char* name;
        bool skew;
        float angle;
        // Where (1, 0) and (0, 1) land.
        Vector2 right;
        Vector2 up;
    } cases[] = {
        {"no skew, no angle", false, 0.0f, {1, 0}, {0, 1}},
        {"skew, no angle", true, 0.0f, {1, 0}, {0, 1}},
        {"turned a quarter",
         false,
         kPi / 4,
         {std::cos(kPi / 4), -std::sin(kPi / 4)},
         {std::sin(kPi / 4), std::cos(kPi / 4)}},
        {"skewed a quarter", true, kPi / 4, {1, -1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextRenderObject& object = Make(m_Font, new CPlainText("Skew"), [&](CTextObject& layout) {
            layout.GetProperties()->Add(new Orvane::Layout::CGenericProperty<bool>("TextSkew", c.skew));
        });
        EXPECT_EQ(object.IsSkewed(), c.skew);
        object.SetAngle(c.angle, true);
        // Row 0 of the matrix is the image of (1, 0) and row 1 that of (0, 1). The object has no
        // scale or outer transform of its own, so these four entries show nothing but the turn or
        // the shear.
        const Plinth::M4 m = object.BuildTextInstanceMatrix();
        EXPECT_NEAR(m.At(0, 0), c.right.x, 1e-5f);
        EXPECT_NEAR(m.At(0, 1), c.right.y, 1e-5f);
        EXPECT_NEAR(m.At(1, 0), c.up.x, 1e-5f);
        EXPECT_NEAR(m.At(1, 1), c.up.y, 1e-5f);
    }
}

// Code that reaches for the block must expect null here. Such a text is still drawn through the
// same renderer call, as the golden picture test shows.
TEST_F(TextRenderObjects, APrintFontTextHasNoBlock)
{
    TextRenderObject& object = Make(m_PrintFont, new CPlainText("Print"));
    EXPECT_EQ(object.GetTextBlock(), nullptr);
    EXPECT_FALSE(object.IsSkewed());
}

TEST_F(TextRenderObjects, JustifyWinsOverHAlign)
{
    TextRenderObject& object = Make(m_Font, new CPlainText("Justified"), [](CTextObject& layout) {
        layout.FindPropertyOf<bool>("Justify")->SetEffectiveStored(true);
    });
    object.LayOutText();
    ASSERT_TRUE(object.IsLaidOut());
    // The settings are read after UpdateLayout, so that the alignment seen is the one the block
    // really uses for its layout.
    object.GetTextBlock()->UpdateLayout();
    EXPECT_EQ(object.GetTextBlock()->GetLayoutSettings().horizontalAlignment, Plinth::Text::kAlignJustify);
}

TEST_F(TextRenderObjects, TheRegistryHasTheTextRenderer)
{
    // A dynamic_cast of null gives null, so this fails both when no renderer is registered for the
    // kind and when it is of another class.
    EXPECT_NE(dynamic_cast<TextRenderer*>(
                  KettleCore::Render::GetRendererForKind(KettleCore::Render::kRendererKindText)),
              nullptr);
    // The lookup can leave renderers alive in the registry; they are destroyed here, before
    // TearDown takes the screen away.
    KettleCore::Render::DestroyRenderers();
}

TEST_F(TextRenderObjects, AnEmptiedGlyphCacheLaysTheBlockOutAgainOnTheNextDraw)
{
    TextRenderObject& object = Make(m_Font, new CPlainText("Cache"), [](CTextObject& layout) {
        layout.FindPropertyOf<float>("FontSize")->SetEffectiveStored(200.0f);
    });
    Render(object);
    const std::vector<uint8_t> pixels = Screen();
    int lit = 0;
    // Pixels are four bytes each, so the loop looks at the first channel alone. Without this check
    // two blank screens would compare equal at the end of the test.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 100 ? 1 : 0;
    ASSERT_GT(lit, 20) << "the text is drawn";
    // A copy, not a reference, so the draws below can be compared with the state after the first
    // one.
    const Orvane::CTextBlock::SCounters before = object.GetTextBlock()->GetCounters();
    Render(object);
    EXPECT_EQ(object.GetTextBlock()->GetCounters().change, before.change) << "unchanged: no new layout";

    Plinth::Text::TextSystem::Instance()->GetGlyphCache()->Clear();
    // Wipes the first picture, so that the final comparison sees what the new layout drew and not
    // leftover pixels.
    ClearScreen();
    Render(object);
    EXPECT_GT(object.GetTextBlock()->GetCounters().change, before.change);
    EXPECT_FALSE(object.GetTextBlock()->IsGlyphCacheStale());
    EXPECT_EQ(Screen(), pixels);
}

TEST_F(TextRenderObjects, BothPathsDrawLikeTheirGoldenPictures)
{
    const struct
    {
        const char* name;
        bool printFont;
        const char* golden;
    } cases[] = {
        {"text block", false, "text_render_object_block.png"},
        {"print font", true, "text_render_object_print.png"},
    };
    // A glyph edge may round differently on another Mesa; a moved or missing glyph is far more.
    const TestSupport::SGoldenTolerance tolerance{24, 0.02};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextRenderObject& object =
            Make(c.printFont ? m_PrintFont : m_Font, new CPlainText("Ab"), [](CTextObject& layout) {
                layout.FindPropertyOf<float>("FontSize")->SetEffectiveStored(200.0f);
            });
        // Red is at full strength, which the count of lit pixels relies on, and the three channels
        // differ, so swapped channels would show against the golden picture.
        object.SetColor(RGBA(255, 200, 80, 255), true);
        ClearScreen();
        Render(object);
        const std::vector<uint8_t> pixels = Screen();
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] > 100 ? 1 : 0;
        EXPECT_GT(lit, 20) << "the text is drawn";
        TestSupport::ExpectLikeGoldenImage(pixels, kWidth, kHeight,
                                           std::string(SKYHAUL_CORE_GOLDEN_DIR) + c.golden, tolerance);
    }
}

// Adds a script module with its Lua interpreter to the text fixture, so that scripts can call
// methods on render objects made by Make.
class TextRenderObjectScripts : public TextRenderObjects
{
protected:
    void SetUp() override
    {
        TextRenderObjects::SetUp();
        m_Scripts = std::make_unique<Orvane::CScriptModule>();
    }
    void TearDown() override
    {
        // The interpreter goes before the render objects its globals point to, and the current
        // state is reset so that it does not point to a closed one.
        m_Scripts.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        TextRenderObjects::TearDown();
    }

    lua_State* L() const { return m_Scripts->GetScriptManager()->m_State.m_Interpreter; }
    void Run(const char* chunk)
    {
        lua_State* l = L();
        // luaL_dostring leaves an error message on the stack. It is popped after reporting, so the
        // check for an empty stack below holds after a failure too, and a chunk that returns
        // values is reported there.
        if (luaL_dostring(l, chunk) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(l, -1);
            lua_pop(l, 1);
        }
        EXPECT_EQ(lua_gettop(l), 0);
    }

    std::unique_ptr<Orvane::CScriptModule> m_Scripts;
};

TEST_F(TextRenderObjectScripts, TheMethodTableShowsAndForwardsAndIgnoresOtherReceivers)
{
    TextRenderObject& object = Make(m_Font, new CPlainText("Script"));
    const int32_t requests = m_Font->GetRequestCount();
    Orvane::LuaExposed<TextRenderObject>::Push(L(), &object);
    lua_setglobal(L(), "text");
    // The same object under another of its classes.
    Orvane::LuaExposed<Skyhaul::EventHandler>::Push(L(), &object);
    lua_setglobal(L(), "handler");
    KettleCore::Render::RenderObjectHelper helper;
    Orvane::LuaExposed<KettleCore::Render::RenderObjectHelper>::Push(L(), &helper);
    lua_setglobal(L(), "helper");
    Run("assert(getmetatable(text).__type == 'KettleCore::Render::TextRenderObject')\n"
        "local base = text:GetBaseObject()\n"
        "assert(getmetatable(base).__type == 'KettleCore::Render::IRenderObject' and base:GetTypeID() == 4)\n"
        "assert(rawequal(helper.CastToText(base), text) and helper:CastToSound(base) == nil)\n"
        "text:SetVisible(true)\n"
        "assert(text:IsVisible() == true)\n"
        "text:SetVisible(false)\n"
        "assert(text:IsVisible() == false)\n"
        "assert(text:ResourcesAvailable() == true)\n"
        "text:RequestResources()\n"
        "text:RequestResources()\n"
        "text:ReleaseResources()\n"
        "text.SetVisible(handler, true)\n"
        "assert(select('#', text.IsVisible(handler)) == 0)\n"
        "assert(text:IsVisible() == false)\n"
        "local ok, message = pcall(text.IsVisible, 5)\n"
        "assert(not ok and message:find('Failed to cast table', 1, true), message)\n"
        "ok, message = pcall(text.SetVisible, text, 1)\n"
        "assert(not ok and message:find('parameter number 1, expected of type \"bool\"', 1, true), "
        "message)\n");
    EXPECT_FALSE(object.IsVisible());
    // The script requests twice and releases once, which leaves one request more than before; the
    // Release below gives it back.
    EXPECT_EQ(m_Font->GetRequestCount(), requests + 1);
    m_Font->Release(false, false);
}
}
}
