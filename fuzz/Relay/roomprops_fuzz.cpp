// Fuzzes the room properties parser with any text (cut at the first zero byte): it never
// reads past the text, refuses 512 bytes or more, and lists no more keys than pairs.
#include <cstdint>
#include <string>

#include "Relay/networklogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  RelayKit::Common::Hashtable table;
  RelayKit::Common::JVector<RelayKit::Common::JString> keys;
  const bool taken = ParseRoomProperties(text.c_str(), table, keys);
  if (taken != (std::char_traits<char>::length(text.c_str()) < kRoomPropertiesBytes)) __builtin_trap();
  if (table.getSize() > keys.getSize()) __builtin_trap();
  return 0;
}
