// The local relay's room script: any text is read (refused with a line number, or run for
// a few steps against members whose event 80s come from the same bytes) without a crash;
// a drop names seat 0 or 1 only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "roomscript.h"

using LocalRelay::RoomField;
using LocalRelay::RoomFields;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = LocalRelay::RoomScript::parse(text, error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  LocalRelay::RoomScriptRun run(script, "fuzz");
  run.setEcho(false);
  long long now = 0;
  for (size_t i = 0; i < 24 && !run.finished(); ++i) {
    const uint8_t b = size ? data[i % size] : 0;
    RoomFields fields;
    fields[1] = RoomField::ofInt(100 + b % 16);
    fields[10] = RoomField::ofInt(b % 5);
    fields[11] = RoomField::ofInt(b & 1);
    fields[12] = RoomField::ofInt((b >> 1) & 1);
    fields[110] = RoomField::ofFloat(b * 0.5f);
    fields[111] = RoomField::ofText(std::string(b % 4, 'x'));
    run.setSeatEvent(static_cast<int>(i & 1), fields);
    now += b;
    run.step(
        now,
        [](const RoomFields& sent) {
          if (!sent.count(255)) std::abort();
        },
        [](int seat) {
          if (seat != 0 && seat != 1) std::abort();
        });
  }
  return 0;
}
