// What tests see of the OpenAL back end.
#pragma once

#include <cstdint>

namespace PxAC::Detail
{
bool IsDeviceOpen();
bool IsInterrupted();
// The OpenAL source of a slot (0 while closed) and the values last set on it.
uint32_t GetSlotSource(int slot);
float GetSlotGain(int slot);
float GetSlotPan(int slot);
// What a failed upload does: the device closes at the next tick and opens again at the first tick
// at least one twentieth of a second later.
void ScheduleDeviceReopen();
// Whether the kernel's list of sound cards (the file at the path) names one; a missing list names none.
bool ListsSoundCard(const char* cardList);
}
