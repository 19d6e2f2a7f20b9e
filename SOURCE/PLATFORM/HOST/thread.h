#pragma once
#include <functional>

// System threads: which thread is the main one, and detached worker threads.
namespace host {

bool IsMainThread();
// Starts a detached thread running body; null when the system refuses one.
void* Thread_Start(std::function<void()> body);

}  // namespace host
