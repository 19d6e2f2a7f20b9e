// The kit side of the match event records: a record raised as a dictionary of one-byte
// keys, and a received dictionary rebuilt into a record and checked before it is kept.
#include <cmath>
#include <cstring>

#include "BaseCharString.h"
#include "Dictionary.h"
#include "ValueObject.h"
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/networklogic.h"
#include "Relay/slots.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/sys.h"
#include "game/match/netphase.h"
#include "integrity.h"

using RelayKit::Common::Dictionary;
using RelayKit::Common::nByte;
using RelayKit::Common::Object;
using RelayKit::Common::ValueObject;
namespace Type = RelayKit::Common::TypeCode;

namespace {
constexpr int kServerSide = 0;
constexpr int kServerEvent = 64, kMemberEvent = 80;

void SendRemote(const char* format, int32_t a, int32_t b, int32_t c, int32_t d, int32_t code) {
  char line[256];
  tvStr_Format(std::span<char>(line), format, a, b, c, d);
  Plat_LogRemote(line, 2, tvRelay_Module().userId, code);
}

// Event 64 is the room server's alone; event 80 the other member's alone.
bool FromTheRightSender(int slot, int playerNr, int eventCode) {
  if (eventCode == kServerEvent && playerNr != kServerSide) return false;
  if (eventCode == kMemberEvent) {
    const NetworkLogic* logic = tvRelay_Logic(slot);
    const int local = logic ? logic->localPlayerNr : 0;
    if (playerNr == kServerSide || playerNr == local) return false;
  }
  return true;
}

// The record of the received fields and their integrity over the types as received.
struct Rebuilt {
  EventRecord* record = nullptr;
  uint32_t computed = 0;
  bool hasIntegrity = false;
  int32_t received = 0;
};

Rebuilt Rebuild(const Object& content) {
  Rebuilt out;
  out.record = EventRecord_New();
  if (!out.record) return out;
  if (content.getType() != Type::DICTIONARY || content.getDimensions() != 0 || !content.getData()) {
    out.computed = EventIntegrity{}.value;
    return out;
  }
  const auto& table = static_cast<const RelayKit::Common::DictionaryBase*>(content.getData())->getHashtable();
  // The integrity runs in key order, whatever order the entries came in.
  const Object* byKey[256] = {};
  for (unsigned i = 0; i < table.getSize(); ++i) {
    const Object& key = table.getKeyAt(i);
    if (key.getType() != Type::BYTE || key.getDimensions() != 0 || !key.getData()) continue;
    byKey[*static_cast<const nByte*>(key.getData())] = &table.getValueAt(i);
  }
  EventIntegrity sum;
  for (int key = 0; key < 256; ++key) {
    const Object* value = byKey[key];
    if (!value || value->getDimensions() != 0 || !value->getData()) continue;
    const bool covered = key != kIntegrityKey;
    switch (value->getType()) {
      case Type::INTEGER: {
        const int32_t v = *static_cast<const int32_t*>(value->getData());
        EventRecord_SetInt(out.record, key, v);
        if (covered) sum.Int(v);
        else out.hasIntegrity = true, out.received = v;
        break;
      }
      case Type::LONG: {
        const int64_t v = *static_cast<const int64_t*>(value->getData());
        EventRecord_SetInt(out.record, key, static_cast<int32_t>(static_cast<uint32_t>(v)));
        if (covered) sum.Int64(v);
        break;
      }
      case Type::FLOAT: {
        const float v = *static_cast<const float*>(value->getData());
        EventRecord_SetFloat(out.record, key, std::isfinite(v) ? v : 0.0f);
        if (covered) sum.Float(v);
        break;
      }
      case Type::DOUBLE: {
        const double v = *static_cast<const double*>(value->getData());
        const float narrowed = static_cast<float>(v);
        EventRecord_SetFloat(out.record, key, std::isfinite(narrowed) ? narrowed : 0.0f);
        if (covered) sum.Double(v);
        break;
      }
      case Type::STRING: {
        const UTF8String text(*static_cast<const JString*>(value->getData()));
        const size_t length = std::strlen(text.cstr());
        EventRecord_SetText(out.record, key, text.cstr(), length);
        if (covered) sum.Text(text.cstr(), length);
        break;
      }
      default: break;  // byte blocks and other kinds are not read back
    }
  }
  out.computed = sum.value;
  return out;
}
}  // namespace

void BuildEventDictionary(const EventRecord& record, Dictionary<nByte, Object>& out) {
  // Each key once, in order: appended without the table's search for an equal key, the
  // table sized once, ints and floats made in place.
  uint8_t keys[256];
  const int32_t n = EventRecord_Keys(record, keys);
  out.reserve(out.getSize() + static_cast<unsigned int>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int key = keys[i];
    const nByte k = keys[i];
    switch (record.types[key]) {
      case kFieldInt: out.putNew(k, static_cast<int>(record.values[key])); break;
      case kFieldFloat: {
        float f;
        std::memcpy(&f, &record.values[key], 4);
        out.putNew(k, f);
        break;
      }
      case kFieldText: out.putNew(k, ValueObject<JString>(JString(EventRecord_Text(record, key)))); break;
      case kFieldBytes: {
        const int32_t at = record.values[key], length = record.lengths[key];
        if (at <= 0 || length < 0 || static_cast<int64_t>(at) + length > record.poolUsed) break;
        out.putNew(k, ValueObject<nByte*>(record.pool + at, length));
        break;
      }
      default: break;
    }
  }
}

void RefreshEventDictionary(const EventRecord& record, Dictionary<nByte, Object>& inOut) {
  // The same int and float keys in the same order as the dictionary holds (each tick of a
  // status sends the same fields): the values are set in place, no entry is remade.
  uint8_t keys[256];
  const int32_t n = EventRecord_Keys(record, keys);
  const auto& table = inOut.getHashtable();
  bool same = table.getSize() == static_cast<unsigned int>(n);
  const Object* stored = same ? table.getKeys().getCArray() : nullptr;
  for (int32_t i = 0; i < n && same; ++i) {
    const Object& k = stored[i];
    same = k.getType() == Type::BYTE && k.getDimensions() == 0 &&
           *static_cast<const nByte*>(k.getData()) == keys[i];
  }
  for (int32_t i = 0; i < n && same; ++i) {
    const int key = keys[i];
    Object* v = inOut.getValueForUpdate(static_cast<unsigned int>(i));
    if (record.types[key] == kFieldInt) {
      same = v->setInline(static_cast<int>(record.values[key]));
    } else {
      float f;
      std::memcpy(&f, &record.values[key], 4);
      same = record.types[key] == kFieldFloat && v->setInline(f);
    }
  }
  // Another layout: made anew (values already set above are remade with the rest).
  if (!same) {
    inOut = Dictionary<nByte, Object>();
    BuildEventDictionary(record, inOut);
  }
}

void SendOutgoingEvent(int slot, int eventCode) {
  const ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return;
  NetworkLogic* logic = tvRelay_Logic(slot);
  if (!logic || s->played || eventCode < 0 || eventCode > 255) return;
  Dictionary<nByte, Object>& fields = logic->raisedEvent;
  if (EventRecord* record = OutgoingEventRecord()) {
    if (tvMatchNetValues.integritySwitch == 0.0f)
      EventRecord_SetInt(record, kIntegrityKey, static_cast<int32_t>(EventRecord_Integrity(*record)));
    RefreshEventDictionary(*record, fields);
  } else {
    fields = Dictionary<nByte, Object>();
  }
  logic->client.opRaiseEvent(false, fields, static_cast<nByte>(eventCode), RelayKit::LoadBalancing::RaiseEventOptions());
}

bool ReceiveSlotEvent(int slot, int playerNr, int eventCode, const Object& content) {
  ConnectionSlot* s = tvRelay_SlotQuiet(slot);
  if (!s || eventCode < 0 || eventCode > 255) return false;
  if (!FromTheRightSender(slot, playerNr, eventCode)) {
    tvLog_Printf("relay slot %d: event %d from player %d dropped (not its sender)", slot, eventCode, playerNr);
    return false;
  }
  Rebuilt got = Rebuild(content);
  if (!got.record) return false;
  if (tvMatchNetValues.integritySwitch == 0.0f &&
      (!got.hasIntegrity || got.received == 0 || static_cast<uint32_t>(got.received) != got.computed)) {
    // Tested twice, as the record is rebuilt once before it is given up: two lines.
    for (int i = 0; i < 2; ++i)
      SendRemote("Checksum error - got %i  expecting - %i - plyr %d eventcode %d",
                 static_cast<int32_t>(got.computed), got.received, playerNr, eventCode, 720);
    EventRecord_Free(got.record);
    return false;
  }
  if (s->eventFilter != 0) {
    const int32_t value = got.record->types[kFilterKey] == kFieldInt ? got.record->values[kFilterKey] : 0;
    if (value != s->eventFilter) {
      if (value != 0)
        SendRemote("Filter error - got %i  expecting - %i - plyr %d eventcode %d ", value, s->eventFilter, playerNr,
                   eventCode, 721);
      EventRecord_Free(got.record);
      return false;
    }
  }
  KeepIncomingEvent(slot, eventCode, got.record);
  return true;
}

void NetworkLogic::customEventAction(int playerNr, nByte eventCode, const Object& content) {
  tvAppState.eventReference = tvSys_Clock();  // the age of the last realtime event starts here
  if (IsStaleCallback("customEventAction")) return;
  ReceiveSlotEvent(slotIndex, playerNr, eventCode, content);
}
