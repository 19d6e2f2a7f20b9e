#pragma once
#include <functional>

// System threads: which thread is the main one, and detached worker threads.
namespace host {

bool IsMainThread();
// Starts a detached thread running body; null when the system refuses one. Otherwise a
// token that says a thread was made (its system id), with nothing behind it to free: the
// thread may have ended by the time the caller looks.
void* Thread_Start(std::function<void()> body);

// The main queue: blocks posted from any thread run on the main thread, in order, when
// the display-link tick drains it (or a test does).
void MainQueue_Post(std::function<void()> block);
// Runs the blocks posted so far, then those they post in turn; the count run.
int MainQueue_Drain();

}  // namespace host
