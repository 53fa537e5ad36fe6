#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModule.h"

#include <gtest/gtest.h>

using namespace Orvane;

namespace
{
class NamedModule : public IModule
{
public:
    NamedModule(const char* name, int32_t priority) : IModule(name, 99, priority) {}
};

std::string Names(const std::vector<IModule*>& list)
{
    std::string names;
    for (IModule* m : list)
        names += std::string(m->GetName()) + " ";
    return names;
}
}

TEST(ModuleList, HigherPriorityFirstAndEqualPrioritiesKeepInsertionOrder)
{
    NamedModule a("a", 1), b("b", 5), c("c", 5), d("d", 9), e("e", 1);
    std::vector<IModule*> list;
    for (IModule* m : {static_cast<IModule*>(&a), static_cast<IModule*>(&b), static_cast<IModule*>(&c),
                       static_cast<IModule*>(&d), static_cast<IModule*>(&e)})
        InsertModuleByPriority(list, m);
    EXPECT_EQ(Names(list), "d b c a e ");
}

TEST(ModuleList, InitAndShutdownReportWhetherTheyChangedAnything)
{
    NamedModule m("m", 0);
    EXPECT_TRUE(m.Init());
    EXPECT_FALSE(m.Init());
    EXPECT_TRUE(m.Shutdown());
    EXPECT_FALSE(m.Shutdown());
}

TEST(EngineModules, PublishTheirInstanceWithTheTableValues)
{
    {
        CRenderModule render;
        EXPECT_EQ(CRenderModule::GetInstance(), &render);
        EXPECT_STREQ(render.GetName(), "RenderModule");
        EXPECT_EQ(render.GetId(), 7);
        EXPECT_EQ(render.GetPriority(), 2);
    }
    EXPECT_EQ(CRenderModule::GetInstance(), nullptr);
}

TEST(UniqueId, FirstIdCarriesTheCounterAndIdsDifferInTheirRandomParts)
{
    const std::string first = MakeUniqueId();
    const std::string second = MakeUniqueId();
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(first.substr(19, 4), "09cb");
    for (size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(first[dash], '-');
    EXPECT_NE(first.substr(14, 4), second.substr(14, 4));
    EXPECT_NE(first.substr(24), second.substr(24));
    EXPECT_EQ(second.substr(19, 4), "19cb");
}
