/*
 * Checks that the script hooks are empty before an install, hold the installed function afterwards
 * and are empty again once null is set, which leaves nothing behind for later tests.
 */
#include "Core/Utilities/Lua/sh_ScriptHooks.h"

#include <gtest/gtest.h>

namespace
{
// Its address is compared, but it is never called.
Orvane::CScript* RunNothing(const char*, const char*)
{
    return nullptr;
}
}

TEST(ScriptHooks, AreEmptyUntilInstalledAndClearedByNull)
{
    using KettleCore::Utilities::GetScriptHooks;
    EXPECT_EQ(GetScriptHooks().executeGlobalScript, nullptr);
    KettleCore::Utilities::ScriptHooks hooks;
    hooks.executeGlobalScript = &RunNothing;
    KettleCore::Utilities::SetScriptHooks(&hooks);
    EXPECT_EQ(GetScriptHooks().executeGlobalScript, &RunNothing);
    KettleCore::Utilities::SetScriptHooks(nullptr);
    EXPECT_EQ(GetScriptHooks().executeGlobalScript, nullptr);
}
