// The save module: named save slots, each a fixed-size buffer the game reads and writes in place,
// saved to and loaded from the save service's files. The service reports on its workers to the
// listener (CSaveCallback), which queues the reports per slot; each Update on the main thread takes
// one report for every busy slot, shows a message box for failures and retries failed saves at a
// bounded pace while the module is idle. The message boxes say the phrases "ERROR", "SAVE_FAILEDPATH",
// "SAVE_FAILEDSIZE", "LOAD_CORRUPT", "OK" and "RETRY" of the system dictionary
// ("Dictionary:System.Configs.SystemDictionary") in the current language, or the IDs without it.
#pragma once

#include "Framework/Core/Saves/ovDataIniter.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/ovModule.h"
#include "Plinth/PlinthSave.h"
#include "Plinth/Thread.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
struct SaveStatusData
{
    std::string slotName;
    bool valid = false;
    int32_t status = 0;
    void* userData = nullptr;
};

struct LoadStatusData
{
    std::string slotName;
    bool valid = false;
    int32_t status = 0;
    // The payload, for CPlinthSave::LOAD_OK only.
    std::vector<uint8_t> data;
};

struct SaveConflictData
{
    std::string slotName;
    bool valid = false;
    bool hasLocal = false;
    std::vector<uint8_t> local;
    bool hasCloud = false;
    std::vector<uint8_t> cloud;
};

// Copies every report into its slot's queue under the mutex; thread-safe. An entry with valid clear
// means the queue was empty.
class CSaveCallback : public CPlinthSave::CCallback
{
public:
    void OnSaveStatus(int status, CPlinthSave::CSlot* slot, void* userData) override;
    void OnLoadStatus(int status, CPlinthSave::CSlot* slot, const void* data, uint32_t length) override;
    void OnConflict(CPlinthSave::CSlot* slot, const void* localData, uint32_t localLength,
                    const void* cloudData, uint32_t cloudLength) override;

    // The oldest report for the named slot.
    SaveStatusData PopSaveStatus(const std::string& slotName);
    LoadStatusData PopLoadStatus(const std::string& slotName);
    bool HasSaveStatus(const std::string& slotName);
    bool HasLoadStatus(const std::string& slotName);
    SaveConflictData PopConflict();

private:
    struct SlotQueues
    {
        std::deque<SaveStatusData> saves;
        std::deque<LoadStatusData> loads;
    };

    CMutex m_Mutex;
    std::map<std::string, SlotQueues> m_Queues;
    std::deque<SaveConflictData> m_Conflicts;
};

// The platform's blocking dialog with one button.
void ShowMessageBox(const char* title, const char* message, const char* button);

class CSaveModule : public IModule, public TModuleInstance<CSaveModule>
{
public:
    // (slot buffer, slot size, loaded data, loaded length): fits loaded data of another size into the slot.
    using DataConverter = FunctionBase<void, void*, uint32_t, const void*, uint32_t>;
    // Seconds; paces the retries of failed saves.
    using Clock = float (*)();

    // Seconds of the module's clock between a failed save and its retry.
    static constexpr float kRetryInterval = 5.0f;

    enum ESlotState
    {
        SLOT_IDLE = 0,
        SLOT_LOADING = 1,
        SLOT_SAVING = 2,
    };

    CSaveModule();
    ~CSaveModule() override;

    // Installs the listener with the save service.
    bool Init() override;
    // Waits until every slot is idle (WaitUntilIdle), then frees the slots and removes the listener.
    bool Shutdown() override;
    // Main thread, every frame. Skipped when another Update is running (the fatal-error path). On
    // simulated time (an external frame clock) it waits until every slot is idle.
    void Update() override;
    // Runs Update until every slot is idle, waiting on the save service's events in between. Ends
    // early when no report can come any more (the service's worker ended), when Update is already
    // running further up this thread (the fatal-error path), or after timeLimit seconds (negative:
    // none). Returns whether every slot is idle.
    bool WaitUntilIdle(float timeLimit = -1.0f);

    // Makes the slot's buffer (zeroed) and, with an initialiser (owned), binds it and fills in the
    // defaults. Registering a name again replaces its buffer and initialiser.
    void RegisterSlot(const char* name, uint32_t size, CBaseDataIniter* initer);
    // The only call taking a name that does not make an empty entry for an unknown one.
    bool HasSlot(const char* name) const;
    // Null for a slot that was never registered.
    void* GetSlotBuffer(const char* name);
    // Copies the buffer's current bytes into a save at once. A slot never registered or a module that
    // is not initialised is fatal.
    void SaveSlot(const char* name, void* userData);
    // False when the slot is not idle or another slot's load is running. A slot never registered or a
    // module that is not initialised is fatal.
    bool LoadSlot(const char* name);
    bool IsIdle() const;
    // The last load ended without data (no file, or no intact copy); cleared by the first save
    // written after it.
    bool IsSlotLoadFinishedEmpty(const char* name);
    // A failed save was shown to the player and no save has been written since: the module retries
    // it every kRetryInterval while it is idle, nobody needs to wait for it.
    bool IsSaveFailing() const { return m_FailureShown; }
    // Stores a clone of the converter; null removes it. Without one, a load takes only a copy whose
    // length is the slot's; when no copy has it, the copies are moved aside, the damaged-save box
    // shows and the slot keeps its defaults, as for a corrupt slot.
    void SetDataConverter(const DataConverter* converter);
    // Hands the cloud conflicts found so far to their handler and lets the cloud image be written
    // again. Until then local saves go on but the cloud image is kept as it was.
    std::vector<SaveConflictData> TakeConflicts();
    // Null restores the frame clock.
    void SetClock(Clock clock);

private:
    // The default slot belongs to the service and serves the next module too.
    struct ServiceSlotDeleter
    {
        void operator()(CPlinthSave::CSlot* slot) const;
    };
    struct Slot
    {
        std::unique_ptr<CPlinthSave::CSlot, ServiceSlotDeleter> saveSlot;
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> buffer;
        std::unique_ptr<CBaseDataIniter> initer;
        bool loaded = false;
        bool loadedEmpty = false;
        ESlotState state = SLOT_IDLE;
        int32_t savesInFlight = 0;
    };

    // False when Update is already running.
    bool Pump();
    void UpdateLocked();
    Slot& FindRegistered(const char* name, const char* operation);
    void ApplySaveStatus(Slot& slot, const SaveStatusData& entry);
    void ApplyLoadStatus(Slot& slot, const LoadStatusData& entry);
    void AdvanceClock();
    void RetryFailedSaves();
    void CollectConflicts();
    bool HasReportForBusySlot();

    std::map<std::string, Slot> m_Slots;
    CMutex m_Mutex;
    std::unique_ptr<CSaveCallback> m_Callback;
    std::unique_ptr<DataConverter> m_Converter;
    std::vector<SaveStatusData> m_Retries;
    std::vector<SaveConflictData> m_Conflicts;
    bool m_ReportCorruptLoads = true;
    bool m_FailureShown = false;
    Clock m_Clock;
    float m_LastClock = 0.0f;
    float m_RetryWait = 0.0f;
};
}
