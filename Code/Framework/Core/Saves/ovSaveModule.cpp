// The save module and its listener.
#include "Framework/Core/Saves/ovSaveModule.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Timer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace Orvane
{
namespace
{
constexpr const char* kTextError = "ERROR";
constexpr const char* kTextSaveFailedPath = "SAVE_FAILEDPATH";
constexpr const char* kTextSaveFailedSize = "SAVE_FAILEDSIZE";
constexpr const char* kTextLoadCorrupt = "LOAD_CORRUPT";
constexpr const char* kTextOk = "OK";
constexpr const char* kTextRetry = "RETRY";
constexpr const char* kSystemDictionary = "Dictionary:System.Configs.SystemDictionary";

// The system dictionary's text of the phrase in the current language. The texts are looked up as the
// message shows, so a language change in between is followed and no text of an unloaded or reloaded
// dictionary is kept; without the dictionary, or without a text, the ID shows.
std::string SystemText(const char* id)
{
    CResourceManager* manager = CAssetModule::FindResourceManager();
    auto* resource =
        manager != nullptr ? manager->GetResource<CResourceDictionary>(kSystemDictionary) : nullptr;
    const CDictionary* dictionary = resource != nullptr ? resource->GetDictionary() : nullptr;
    const CPhrase* phrase = dictionary != nullptr ? dictionary->GetPhrase(id) : nullptr;
    const char* text = phrase != nullptr ? phrase->GetCurrentText() : nullptr;
    return text != nullptr && text[0] != '\0' ? text : id;
}

void ShowSystemMessage(const char* titleId, const char* messageId, const char* buttonId)
{
    const std::string title = SystemText(titleId);
    const std::string message = SystemText(messageId);
    const std::string button = SystemText(buttonId);
    ShowMessageBox(title.c_str(), message.c_str(), button.c_str());
}

template <typename T> T PopFront(std::deque<T>& queue)
{
    if (queue.empty())
        return T();
    T entry = std::move(queue.front());
    queue.pop_front();
    return entry;
}

std::vector<uint8_t> CopyBytes(const void* data, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + length);
}

float FrameClock()
{
    return Plinth::Timer::GetFrameTime();
}
}

void CSaveCallback::OnSaveStatus(int status, CPlinthSave::CSlot* slot, void* userData)
{
    SaveStatusData entry;
    entry.slotName = CPlinthSave::GetSlotName(slot);
    entry.valid = true;
    entry.status = status;
    entry.userData = userData;
    CMutexLock lock(m_Mutex);
    m_Queues[entry.slotName].saves.push_back(std::move(entry));
}

void CSaveCallback::OnLoadStatus(int status, CPlinthSave::CSlot* slot, const void* data, uint32_t length)
{
    LoadStatusData entry;
    entry.slotName = CPlinthSave::GetSlotName(slot);
    entry.valid = true;
    entry.status = status;
    // The service frees its buffer when this returns.
    if (status == CPlinthSave::LOAD_OK && data)
        entry.data = CopyBytes(data, length);
    CMutexLock lock(m_Mutex);
    m_Queues[entry.slotName].loads.push_back(std::move(entry));
}

void CSaveCallback::OnConflict(CPlinthSave::CSlot* slot, const void* localData, uint32_t localLength,
                               const void* cloudData, uint32_t cloudLength)
{
    SaveConflictData entry;
    entry.slotName = CPlinthSave::GetSlotName(slot);
    entry.valid = true;
    entry.hasLocal = localData != nullptr;
    if (localData)
        entry.local = CopyBytes(localData, localLength);
    entry.hasCloud = cloudData != nullptr;
    if (cloudData)
        entry.cloud = CopyBytes(cloudData, cloudLength);
    CMutexLock lock(m_Mutex);
    m_Conflicts.push_back(std::move(entry));
}

SaveStatusData CSaveCallback::PopSaveStatus(const std::string& slotName)
{
    CMutexLock lock(m_Mutex);
    auto it = m_Queues.find(slotName);
    return it == m_Queues.end() ? SaveStatusData() : PopFront(it->second.saves);
}

LoadStatusData CSaveCallback::PopLoadStatus(const std::string& slotName)
{
    CMutexLock lock(m_Mutex);
    auto it = m_Queues.find(slotName);
    return it == m_Queues.end() ? LoadStatusData() : PopFront(it->second.loads);
}

bool CSaveCallback::HasSaveStatus(const std::string& slotName)
{
    CMutexLock lock(m_Mutex);
    auto it = m_Queues.find(slotName);
    return it != m_Queues.end() && !it->second.saves.empty();
}

bool CSaveCallback::HasLoadStatus(const std::string& slotName)
{
    CMutexLock lock(m_Mutex);
    auto it = m_Queues.find(slotName);
    return it != m_Queues.end() && !it->second.loads.empty();
}

SaveConflictData CSaveCallback::PopConflict()
{
    CMutexLock lock(m_Mutex);
    return PopFront(m_Conflicts);
}

void ShowMessageBox(const char* title, const char* message, const char* button)
{
    const char* buttons[] = {button};
    Plinth::Platform::ShowMessageDialog(title, message, buttons, 1);
}

void CSaveModule::ServiceSlotDeleter::operator()(CPlinthSave::CSlot* slot) const
{
    if (slot != CPlinthSave::GetDefaultSlot())
        CPlinthSave::DestroySlot(slot);
}

CSaveModule::CSaveModule()
    : IModule(GetModuleInfo(MODULE_SAVE).name, MODULE_SAVE, GetModuleInfo(MODULE_SAVE).priority),
      TModuleInstance<CSaveModule>(this), m_Clock(&FrameClock)
{}

CSaveModule::~CSaveModule()
{
    if (IsInitialised())
        Shutdown();
}

bool CSaveModule::Init()
{
    if (!m_Callback) {
        m_Callback = std::make_unique<CSaveCallback>();
        CPlinthSave::SetCallback(m_Callback.get());
    }
    m_LastClock = m_Clock();
    return IModule::Init();
}

bool CSaveModule::Shutdown()
{
    if (!IsInitialised())
        return IModule::Shutdown();
    WaitUntilIdle();
    m_Retries.clear();
    m_Conflicts.clear();
    m_FailureShown = false;
    m_Slots.clear();
    // Returns once no report is being handed to the listener, so it can go.
    CPlinthSave::SetCallback(nullptr);
    m_Callback.reset();
    return IModule::Shutdown();
}

void CSaveModule::Update()
{
    // Reading and writing take no simulated time, so a scripted run at a fixed step sees each save
    // settle on the same frame however slow the disk is.
    if (Plinth::Timer::HasExternalClock())
        WaitUntilIdle();
    else
        Pump();
}

bool CSaveModule::Pump()
{
    // A message box pumps the platform, and the fatal-error path may call Update from there.
    if (!m_Mutex.TryLock())
        return false;
    UpdateLocked();
    m_Mutex.Unlock();
    return true;
}

void CSaveModule::UpdateLocked()
{
    AdvanceClock();
    if (IsIdle())
        RetryFailedSaves();
    if (!m_Callback)
        return;
    for (auto& [name, slot] : m_Slots) {
        if (slot.state == SLOT_SAVING)
            ApplySaveStatus(slot, m_Callback->PopSaveStatus(name));
        else if (slot.state == SLOT_LOADING)
            ApplyLoadStatus(slot, m_Callback->PopLoadStatus(name));
    }
    if (CPlinthSave::IsConflictPending())
        CollectConflicts();
}

bool CSaveModule::WaitUntilIdle(float timeLimit)
{
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<float>(std::max(timeLimit, 0.0f)));
    for (;;) {
        // Read before the reports are taken, so a report queued after them still ends the wait below.
        const uint64_t seen = CPlinthSave::GetChangeCount();
        if (!Pump())
            return IsIdle();
        if (IsIdle())
            return true;
        // Asked before the queues: a service that is no longer busy has queued every report it owes.
        const bool busy = CPlinthSave::IsBusy();
        if (HasReportForBusySlot())
            continue;
        if (!busy) {
            Plinth::Log("Save module: a save or load will never be reported, not waiting for it\n");
            return false;
        }
        float wait = -1.0f;
        if (timeLimit >= 0.0f) {
            wait = std::chrono::duration<float>(deadline - SteadyClock::now()).count();
            if (wait <= 0.0f)
                return false;
        }
        CPlinthSave::WaitForChange(seen, wait);
    }
}

bool CSaveModule::HasReportForBusySlot()
{
    if (!m_Callback)
        return false;
    for (const auto& [name, slot] : m_Slots)
        if ((slot.state == SLOT_SAVING && m_Callback->HasSaveStatus(name)) ||
            (slot.state == SLOT_LOADING && m_Callback->HasLoadStatus(name)))
            return true;
    return false;
}

void CSaveModule::SetClock(Clock clock)
{
    m_Clock = clock ? clock : &FrameClock;
    m_LastClock = m_Clock();
}

void CSaveModule::AdvanceClock()
{
    const float now = m_Clock();
    // The frame clock starts again from 0 after a state switch.
    const float step = now >= m_LastClock ? now - m_LastClock : now;
    m_LastClock = now;
    m_RetryWait = std::max(0.0f, m_RetryWait - step);
}

void CSaveModule::RetryFailedSaves()
{
    if (m_Retries.empty() || m_RetryWait > 0.0f)
        return;
    // The last failure of each slot is retried: it carries that slot's newest user data, and the
    // buffer is saved as it is now anyway.
    std::map<std::string, void*> latest;
    for (const SaveStatusData& entry : m_Retries)
        latest[entry.slotName] = entry.userData;
    m_Retries.clear();
    for (const auto& [name, userData] : latest) {
        auto it = m_Slots.find(name);
        if (it != m_Slots.end() && it->second.saveSlot)
            SaveSlot(name.c_str(), userData);
    }
}

void CSaveModule::CollectConflicts()
{
    for (SaveConflictData entry = m_Callback->PopConflict(); entry.valid; entry = m_Callback->PopConflict())
        m_Conflicts.push_back(std::move(entry));
}

std::vector<SaveConflictData> CSaveModule::TakeConflicts()
{
    CMutexLock lock(m_Mutex);
    if (m_Callback)
        CollectConflicts();
    std::vector<SaveConflictData> taken = std::move(m_Conflicts);
    m_Conflicts.clear();
    CPlinthSave::ClearConflict();
    return taken;
}

void CSaveModule::ApplySaveStatus(Slot& slot, const SaveStatusData& entry)
{
    if (!entry.valid)
        return;
    auto finishOne = [&slot] {
        if (--slot.savesInFlight <= 0) {
            slot.savesInFlight = 0;
            slot.state = SLOT_IDLE;
        }
    };
    switch (entry.status) {
    case CPlinthSave::SAVE_STARTED:
        break;
    case CPlinthSave::SAVE_WRITTEN:
        finishOne();
        if (slot.loadedEmpty) {
            slot.loaded = true;
            slot.loadedEmpty = false;
        }
        if (m_Retries.empty())
            m_FailureShown = false;
        break;
    case CPlinthSave::SAVE_CREATE_FAILED:
    case CPlinthSave::SAVE_WRITE_FAILED:
        finishOne();
        // Once per run of failures: the retries that follow would otherwise show it again and again.
        if (!m_FailureShown) {
            m_FailureShown = true;
            ShowSystemMessage(kTextError,
                              entry.status == CPlinthSave::SAVE_CREATE_FAILED ? kTextSaveFailedPath
                                                                              : kTextSaveFailedSize,
                              kTextRetry);
        }
        m_Retries.push_back(entry);
        m_RetryWait = kRetryInterval;
        break;
    case CPlinthSave::SAVE_DROPPED:
    case CPlinthSave::SAVE_REFUSED:
        finishOne();
        break;
    default:
        break;
    }
}

void CSaveModule::ApplyLoadStatus(Slot& slot, const LoadStatusData& entry)
{
    if (!entry.valid)
        return;
    switch (entry.status) {
    case CPlinthSave::LOAD_STARTED:
        break;
    case CPlinthSave::LOAD_OK: {
        slot.state = SLOT_IDLE;
        const auto length = static_cast<uint32_t>(entry.data.size());
        if (length == slot.size) {
            if (length)
                std::memcpy(slot.buffer.get(), entry.data.data(), length);
        } else if (m_Converter) {
            m_Converter->Call(slot.buffer.get(), slot.size, entry.data.data(), length);
        } else {
            // Without a converter the service loads only a copy of the slot's length, so the converter
            // was removed while this load ran.
            PLINTH_FATAL("Data size mismatch!");
        }
        slot.loaded = true;
        slot.loadedEmpty = false;
        break;
    }
    case CPlinthSave::LOAD_CORRUPT:
        slot.state = SLOT_IDLE;
        if (m_ReportCorruptLoads)
            ShowSystemMessage(kTextError, kTextLoadCorrupt, kTextOk);
        slot.loadedEmpty = true;
        break;
    case CPlinthSave::LOAD_NO_FILE:
        slot.state = SLOT_IDLE;
        slot.loadedEmpty = true;
        break;
    case CPlinthSave::LOAD_READ_FAILED:
        // The copies are there but unreadable: not empty, so nothing writes fresh defaults over them.
        slot.state = SLOT_IDLE;
        if (m_ReportCorruptLoads)
            ShowSystemMessage(kTextError, kTextLoadCorrupt, kTextOk);
        slot.loadedEmpty = false;
        break;
    default:
        break;
    }
}

void CSaveModule::RegisterSlot(const char* name, uint32_t size, CBaseDataIniter* initer)
{
    PLINTH_ASSERT(name != nullptr);
    Slot& slot = m_Slots[name];
    // The entry may already exist, empty, from an earlier call that named the slot.
    if (!slot.saveSlot) {
        slot.saveSlot.reset(*name ? CPlinthSave::CreateSlot(name) : CPlinthSave::GetDefaultSlot());
        PLINTH_ASSERT(slot.saveSlot != nullptr);
    }
    slot.size = size;
    // Zeroed, so a slot without initialiser never saves leftover heap bytes.
    slot.buffer = std::make_unique<uint8_t[]>(size ? size : 1);
    slot.initer.reset(initer);
    slot.loaded = false;
    slot.loadedEmpty = false;
    slot.state = SLOT_IDLE;
    slot.savesInFlight = 0;
    if (initer) {
        initer->Bind(slot.buffer.get(), size);
        initer->SetDefaults(size);
    }
}

bool CSaveModule::HasSlot(const char* name) const
{
    return m_Slots.count(name) != 0;
}

void* CSaveModule::GetSlotBuffer(const char* name)
{
    return m_Slots[name].buffer.get();
}

CSaveModule::Slot& CSaveModule::FindRegistered(const char* name, const char* operation)
{
    if (!IsInitialised())
        PLINTH_FATAL("Save module not initialised: cannot %s slot \"%s\"", operation, name);
    Slot& slot = m_Slots[name];
    if (!slot.saveSlot)
        PLINTH_FATAL("Unknown save slot \"%s\"", name);
    return slot;
}

void CSaveModule::SaveSlot(const char* name, void* userData)
{
    Slot& slot = FindRegistered(name, "save");
    slot.state = SLOT_SAVING;
    ++slot.savesInFlight;
    CPlinthSave::Save(slot.saveSlot.get(), slot.buffer.get(), slot.size, userData);
}

bool CSaveModule::LoadSlot(const char* name)
{
    Slot& slot = FindRegistered(name, "load");
    if (slot.state != SLOT_IDLE)
        return false;
    slot.state = SLOT_LOADING;
    // Reports are matched by name, so a refused load must not leave the slot waiting for one.
    const uint32_t wanted = m_Converter ? CPlinthSave::kAnyLength : slot.size;
    if (!CPlinthSave::Load(slot.saveSlot.get(), wanted)) {
        slot.state = SLOT_IDLE;
        return false;
    }
    return true;
}

bool CSaveModule::IsIdle() const
{
    for (const auto& entry : m_Slots)
        if (entry.second.state != SLOT_IDLE)
            return false;
    return true;
}

bool CSaveModule::IsSlotLoadFinishedEmpty(const char* name)
{
    return m_Slots[name].loadedEmpty;
}

void CSaveModule::SetDataConverter(const DataConverter* converter)
{
    m_Converter.reset(converter ? converter->Clone() : nullptr);
}
}
