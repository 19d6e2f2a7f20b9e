// Fuzzes a slot's received events: byte 0 picks the slot (bit 0), the integrity switch
// (bit 1), the sender (bits 2-3), event 64 or 80 (bit 4) and a filter of 7 (bit 5); the
// rest goes through the kit's deserialiser, each value popped (up to 8) handed in as an
// event's content. Every field of both codes is then read back in each reader.
#include <cstdint>
#include <cstring>

#include "Relay/connection.h"
#include "Relay/networklogic.h"
#include "Serializer.h"
#include "engine/str.h"
#include "game/match/netphase.h"
#include "testkit/engineinit.h"

using RelayKit::Common::DeSerializer;
using RelayKit::Common::Object;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const uint8_t flags = data[0];
  const int slot = flags & 1;
  tvMatchNetValues.integritySwitch = (flags & 2) ? 1.0f : 0.0f;
  const int player = (flags >> 2) & 3;
  const int code = (flags & 16) ? 64 : 80;
  SetConnectionEventFilter(slot, (flags & 32) ? 7 : 0);
  DeSerializer reader(data + 1, static_cast<int>(size - 1));
  Object content;
  for (int i = 0; i < 8 && reader.pop(content); ++i) ReceiveSlotEvent(slot, player, code, content);
  char text[64];
  int32_t words[256];
  for (int c : {64, 80}) {
    for (int key = 0; key < 256; ++key) {
      (void)GetIncomingEventInt(slot, c, key);
      (void)GetIncomingEventFloat(slot, c, key);
      GetIncomingEventText(slot, c, key, text, sizeof text);
      if (std::memchr(text, 0, sizeof text) == nullptr) __builtin_trap();
    }
    GetIncomingEventWords(slot, c, 0, 256, words);
    ReleaseIncomingEvent(slot, c);
  }
  return 0;
}
