// The initialiser of the game's save slot "": a new game's values, the fitting of a saved record of
// another length, the upgrade of older records to the current version, and the in-memory store of the
// named JSON blobs the game services send (not saved; cleared with the defaults). Main thread only.
#pragma once

#include "Framework/Core/Saves/ovDataIniter.h"
#include "Src/Saves/sh_SaveData.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Skyhaul
{
class DataIniter : public Orvane::CDataIniter<SaveData>
{
public:
    static constexpr const char* kSlotName = "";

    ~DataIniter() override = default;

    // Remembers the slot's buffer, which the save module owns. A size other than the record's is fatal.
    void Bind(void* buffer, uint32_t size) override;
    // Empties the blob store, then writes every default, the current engine language among them, with
    // reserved and padding bytes zero.
    void SetDefaults(uint32_t size) override;

    // The save module's handler for a saved record whose length is not the slot's (signature of
    // CSaveModule::DataConverter): copies as many stored bytes as fit over the start of the slot; the
    // rest keeps what it held. Marks the settings object dirty, when there is one, so the record is
    // saved again in the current layout.
    static void OnSizeMismatch(void* slot, uint32_t slotSize, const void* stored, uint32_t storedLength);
    // Brings a record of any version to the current one; an unknown version (below 1 or above the
    // current) is reset first, which keeps the player's settings in bytes 0-87. True when the record
    // was changed.
    static bool UpgradeSaveData(SaveData& record);

    // Stores the text's JSON object under the name and returns true. When the text is null, is not
    // JSON or is not an object, logs the refusal and leaves the stored document as it was. Comments in
    // the text are ignored.
    static bool ParseBlob(const std::string& name, const char* text, size_t length);
    static void RemoveBlob(const std::string& name);
    // A copy of the blob; an empty object when the name is absent or its value is null.
    static nlohmann::json GetBlob(const std::string& name);
    // The same without the copy; valid until the blob store next changes.
    static const nlohmann::json& PeekBlob(const std::string& name);
    // Stores the value under the key of the named blob, making the blob an object first when needed.
    static void SetBlobValue(const std::string& key, const std::string& blobName,
                             const nlohmann::json& value);
    // The value under the key when the named blob is an object that has it; null otherwise. Valid until
    // the blob store next changes.
    static const nlohmann::json* FindBlobValue(const std::string& key, const std::string& blobName);
    // The value as an unsigned integer (a fraction is cut off); the default when it is absent or is not
    // a number in the 32-bit unsigned range.
    static uint32_t GetBlobUInt(const std::string& key, const std::string& blobName, uint32_t defaultValue);

private:
    SaveData* m_Data = nullptr;
};
}
