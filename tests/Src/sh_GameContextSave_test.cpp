// The game context's per-frame save of the game's slot: at most one a frame, only when the settings
// changed, and never dropped while the save module is busy.
#include "Src/sh_GameContext.h"

#include "Framework/Core/Saves/ovSaveModule.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SaveData.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/sh_StateChanger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Bounds a wait for a save report that never comes.
constexpr float kSaveWaitSeconds = 20.0f;

class SaveFolderPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit SaveFolderPlatform(std::string dir) : m_Dir(std::move(dir)) { Plinth::Platform::SetPlatform(this); }
    ~SaveFolderPlatform() override { Plinth::Platform::SetPlatform(nullptr); }
    const char* GetSavePath() override { return m_Dir.c_str(); }

private:
    std::string m_Dir;
};

class GameContextSave : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        m_Saves.Init();
        m_Saves.RegisterSlot(Skyhaul::GameContext::kSaveSlot, sizeof(Skyhaul::SaveData), new Skyhaul::DataIniter);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Context->Init();
    }
    void TearDown() override
    {
        m_Context.reset();
        m_Saves.Shutdown();
        Skyhaul::StateChanger::ResetStates();
    }
    Skyhaul::SavesHelper& Settings() { return *Skyhaul::SavesHelper::GetInstance(); }

    TestSupport::TempDir m_Dir;
    SaveFolderPlatform m_Platform{m_Dir.Path()};
    Orvane::CSaveModule m_Saves;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    TestSupport::ScopedUserDefaults m_UserDefaults;
};
}

// The module stays busy with a save until its own update takes the report.
TEST_F(GameContextSave, DirtyFramesWhileTheModuleIsBusyGiveOneSaveOnceItIsIdle)
{
    m_Context->Update(0.02f);
    EXPECT_TRUE(m_Saves.IsIdle()) << "nothing changed, nothing saved";

    Settings().SetDirty(true);
    m_Context->Update(0.02f);
    EXPECT_FALSE(Settings().IsDirty());
    EXPECT_FALSE(m_Saves.IsIdle()) << "the first change is saved at once";

    for (int frame = 0; frame < 2; ++frame) {
        Settings().SetDirty(true);
        m_Context->Update(0.02f);
        EXPECT_TRUE(Settings().IsDirty()) << "frame " << frame << ": postponed while the module is busy";
    }
    ASSERT_TRUE(m_Saves.WaitUntilIdle(kSaveWaitSeconds));

    m_Context->Update(0.02f);
    EXPECT_FALSE(Settings().IsDirty());
    EXPECT_FALSE(m_Saves.IsIdle()) << "the two postponed changes make one save";
    ASSERT_TRUE(m_Saves.WaitUntilIdle(kSaveWaitSeconds));
    m_Context->Update(0.02f);
    EXPECT_TRUE(m_Saves.IsIdle()) << "and no second one";
}

// A record upgraded as the settings object starts is saved in the following frame.
TEST_F(GameContextSave, ARecordUpgradedAtInitIsSavedInTheNextFrame)
{
    m_Context.reset();
    auto* record = static_cast<Skyhaul::SaveData*>(m_Saves.GetSlotBuffer(Skyhaul::GameContext::kSaveSlot));
    record->version = 1;
    m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    m_Context->Init();
    EXPECT_EQ(record->version, 5);
    EXPECT_TRUE(Settings().IsDirty());
    m_Context->Update(0.02f);
    EXPECT_FALSE(Settings().IsDirty());
    EXPECT_FALSE(m_Saves.IsIdle());
}
