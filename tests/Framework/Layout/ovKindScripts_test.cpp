// The script views of the image sources and of the sprite, dummy and user objects: the kind id, the
// way from an image source's base handle to its kind's handle and back, and GetBaseObject.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovSpriteGeometry.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovUserObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
// An image source of a kind that keeps the base's GetThis, as images made in memory do.
class MemoryImage : public ImageSource
{
public:
    MemoryImage() : ImageSource(TypeMemory) {}
    void ApplyToGeometry(SpriteGeometry&) override {}
    ImageSource* Clone() const override { return new MemoryImage(); }
    bool ResourcesAvailable() const override { return true; }
    void RequestResources() override {}
    void ReleaseResources() override {}
    void RebindResource() override {}
};

class KindScripts : public testing::Test
{
protected:
    void SetUp() override
    {
        LuaState::SetCurrentId(1);
        m_State = std::make_unique<LuaState>(true);
    }
    void TearDown() override
    {
        m_Atlas.reset();
        m_Texture.reset();
        m_Memory.reset();
        m_Sprite.reset();
        m_Dummy.reset();
        m_User.reset();
        m_State.reset();
        LuaState::SetCurrent(nullptr);
        LuaState::SetCurrentId(0);
    }
    template <class C> void Publish(const char* name, C* object)
    {
        LuaExposed<C>::Push(m_State->m_Interpreter, object);
        lua_setglobal(m_State->m_Interpreter, name);
    }
    void Run(const char* script) { EXPECT_EQ(m_State->RunString(script, "kinds", 0), 0) << script; }

    std::unique_ptr<LuaState> m_State;
    std::unique_ptr<ImageFromAtlas> m_Atlas = std::make_unique<ImageFromAtlas>();
    std::unique_ptr<ImageFromTexture> m_Texture = std::make_unique<ImageFromTexture>();
    std::unique_ptr<MemoryImage> m_Memory = std::make_unique<MemoryImage>();
    std::unique_ptr<CSpriteObject> m_Sprite = std::make_unique<CSpriteObject>(nullptr);
    std::unique_ptr<CDummyObject> m_Dummy = std::make_unique<CDummyObject>(nullptr);
    std::unique_ptr<CUserObject> m_User = std::make_unique<CUserObject>(nullptr);
};

TEST_F(KindScripts, GetThisReachesTheKindsHandleAndGetBaseObjectComesBack)
{
    Publish<ImageSource>("atlas", m_Atlas.get());
    Publish<ImageSource>("texture", m_Texture.get());
    Publish<ImageSource>("memory", m_Memory.get());
    Run("assert(getmetatable(atlas).__type == 'Orvane::Layout::ImageSource')\n"
        "assert(atlas:GetTypeID() == 1 and texture:GetTypeID() == 0 and memory:GetTypeID() == 2)\n"
        "local kind = atlas:GetThis()\n"
        "assert(getmetatable(kind).__type == 'Orvane::Layout::ImageFromAtlas')\n"
        "assert(rawequal(kind:GetBaseObject(), atlas) and rawequal(kind:GetThis(), kind))\n"
        "assert(rawequal(atlas:GetThis(), kind))\n"
        "local textured = texture:GetThis()\n"
        "assert(getmetatable(textured).__type == 'Orvane::Layout::ImageFromTexture')\n"
        "assert(rawequal(textured:GetBaseObject(), texture))\n"
        "assert(rawequal(memory:GetThis(), memory))\n");
}

TEST_F(KindScripts, EachKindsTableLeadsToTheBaseHandle)
{
    Publish<CSpriteObject>("sprite", m_Sprite.get());
    Publish<CDummyObject>("dummy", m_Dummy.get());
    Publish<CUserObject>("user", m_User.get());
    Publish<IObject>("spriteBase", m_Sprite.get());
    Run("assert(getmetatable(sprite).__type == 'Orvane::Layout::CSpriteObject')\n"
        "assert(getmetatable(dummy).__type == 'Orvane::Layout::CDummyObject')\n"
        "assert(getmetatable(user).__type == 'Orvane::Layout::CUserObject')\n"
        "assert(rawequal(sprite:GetBaseObject(), spriteBase) and rawequal(sprite:GetBaseObject(), "
        "spriteBase))\n"
        "for _, kind in ipairs({dummy, user}) do\n"
        "  local base = kind:GetBaseObject()\n"
        "  assert(getmetatable(base).__type == 'Orvane::Layout::IObject' and rawequal(base, "
        "kind:GetBaseObject()))\n"
        "end\n");
}
}
