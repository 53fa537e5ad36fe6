// The game's save slot as start-up registers it, on a save module of the test's own, with the engine in
// German at registration so that the saved language shows; records go in and are compared byte by byte.
#pragma once

#include "Framework/Core/Saves/ovSaveModule.h"
#include "Plinth/Language.h"
#include "Src/Saves/sh_DataIniter.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport
{
class SaveSlotFixture : public testing::Test
{
protected:
    static constexpr int32_t kLanguage = Plinth::Language::LANG_DE;

    void SetUp() override
    {
        m_Language = Plinth::Language::GetCurrent();
        Plinth::Language::SetCurrent(kLanguage);
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        Plinth::Language::SetCurrent(m_Language);
    }
    void TearDown() override { Plinth::Language::SetCurrent(m_Language); }

    uint8_t* Slot() { return static_cast<uint8_t*>(m_Saves.GetSlotBuffer(Skyhaul::DataIniter::kSlotName)); }
    void Store(const SaveRecordWriter& record)
    {
        std::memcpy(Slot(), record.Bytes().data(), SaveOffsets::kRecordSize);
    }
    std::vector<uint8_t> Snapshot()
    {
        return std::vector<uint8_t>(Slot(), Slot() + SaveOffsets::kRecordSize);
    }
    // "" when the slot holds exactly the record.
    std::string DifferenceFrom(const SaveRecordWriter& expected)
    {
        return FirstSaveDifference(Slot(), expected.Bytes().data(), SaveOffsets::kRecordSize);
    }
    static SaveRecordWriter Defaults() { return SaveRecordWriter::Defaults(kLanguage); }

    Orvane::CSaveModule m_Saves;

private:
    int32_t m_Language = 0;
};
}
