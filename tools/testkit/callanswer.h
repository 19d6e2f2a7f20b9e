#pragma once
// Answers a sent service call as the batch pump does: its status and, unless empty, its
// reply text. A reply the last answer left unread is replaced, not leaked; a full block
// pool leaves the call without one.
#include "engine/blk.h"
#include "net/backend/backend.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace testkit {
inline void AnswerCall(int32_t id, int32_t status, const std::string& reply) {
  if (id <= 0 || id >= kCallSlots) return;
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  slot.status = status;
  if (reply.empty()) return;
  if (slot.reply) tvBlk_Free(slot.reply);
  slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(reply.size() + 1)));
  if (slot.reply) std::memcpy(slot.reply, reply.c_str(), reply.size() + 1);
}

// Answers one call through the pump's own reading of a batch reply, which keeps the data
// only for a call that still wants it.
inline void PumpAnswer(int32_t id, int32_t status, const std::string& data) {
  const std::string text = "{\"Data\":[{\"Id\":" + std::to_string(id) + ",\"Code\":" + std::to_string(status) +
                           (data.empty() ? "" : ",\"data\":" + data) + "}]}";
  HandleServiceReply(text.c_str());
}
}  // namespace testkit
