#pragma once
#include "TovrinAppDelegate.h"

#include <functional>

// Thread starts through a single pending-start slot. The starter holds the slot until
// the new thread has copied it, so back-to-back starts never hand one thread another's
// entry.
void* StartThreadThroughSlot(ThreadCallback* slot, void (*entry)(void*), void* argument,
                             std::function<void()> threadBody);
// The new thread's side: copies the slot, releases the starter, runs the entry.
void RunThreadFromSlot(ThreadCallback* slot);
