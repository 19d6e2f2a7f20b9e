/*
 * Gathers log lines through a static sink that gets the object back as its user pointer, with a
 * mutex around every use of the list.
 */
#include "testkit/logcapture.h"

#include "engine/log.h"

namespace testkit {

LogCapture::LogCapture() { tvLog_SetSink(&LogCapture::Sink, this); }
LogCapture::~LogCapture() { tvLog_SetSink(nullptr, nullptr); }

void LogCapture::Sink(const char* line, void* user) {
  auto* self = static_cast<LogCapture*>(user);
  // Copied and trimmed before locking, so the mutex covers only the append.
  std::string s(line);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->lines_.push_back(std::move(s));
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(const std::string& fragment) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts lines, not occurrences: a line holding the fragment twice adds one.
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace testkit
