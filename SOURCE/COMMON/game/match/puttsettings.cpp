#include "game/match/puttsettings.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "gui/file.h"
#include "gui/scalar.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {
// How a member is read and written. kIntAsFloat members are ints written as "%f" (a file
// may hold 1.000000 for them); reading takes the integer part.
enum class PuttType : uint8_t { kInt, kFloat, kIntAsFloat, kText };
struct PuttKey {
  const char* name;
  PuttType type;
  uint8_t word;
};
constexpr PuttKey kPuttKeys[] = {
    {"enableFresnel", PuttType::kInt, 0},
    {"enablePlume", PuttType::kInt, 1},
    {"enablePowerWarning", PuttType::kInt, 2},
    {"pinLiftRadius", PuttType::kFloat, 3},
    {"pathFadeMode", PuttType::kIntAsFloat, 4},
    {"pathFadeRad", PuttType::kFloat, 5},
    {"pathFadeLen", PuttType::kFloat, 6},
    {"pathFadeLenMin", PuttType::kFloat, 7},
    {"enablePathFadeRing", PuttType::kIntAsFloat, 8},
    {"enablePath", PuttType::kInt, 9},
    {"enablePathProjection", PuttType::kInt, 10},
    {"enablePathMarkers", PuttType::kInt, 11},
    {"enablePowerRing", PuttType::kInt, 12},
    {"texPathPowerRing", PuttType::kText, 13},
    {"enablePowerSonar", PuttType::kInt, 15},
    {"ProjectionScrollClampA", PuttType::kFloat, 16},
    {"ProjectionScrollClampB", PuttType::kFloat, 17},
    {"ProjectionScrollSpeedA", PuttType::kFloat, 18},
    {"ProjectionScrollSpeedB", PuttType::kFloat, 19},
    {"ProjectionWidthPerMeterA", PuttType::kFloat, 20},
    {"ProjectionWidthPerMeterB", PuttType::kFloat, 21},
    {"ProjectionTilesPerMeterA", PuttType::kFloat, 22},
    {"ProjectionTilesPerMeterB", PuttType::kFloat, 23},
    {"ProjectionAlphaA", PuttType::kFloat, 24},
    {"ProjectionAlphaB", PuttType::kFloat, 25},
    {"ProjectionTexPathA", PuttType::kText, 26},
    {"ProjectionTexPathB", PuttType::kText, 28},
    {"fresnelBias", PuttType::kFloat, 30},
    {"fresnelPower", PuttType::kFloat, 31},
    {"fresnelRed", PuttType::kFloat, 32},
    {"fresnelGrn", PuttType::kFloat, 33},
    {"fresnelBlu", PuttType::kFloat, 34},
    {"dragTargetScaleValue", PuttType::kFloat, 35},
};
constexpr int32_t kPuttKeyCount = static_cast<int32_t>(std::size(kPuttKeys));
constexpr uint32_t kPuttRecordBytes = sizeof(PuttSettingsRecord);

int32_t* PuttWords(PuttSettingsRecord* r) { return reinterpret_cast<int32_t*>(r); }
const int32_t* PuttWords(const PuttSettingsRecord& r) { return reinterpret_cast<const int32_t*>(&r); }
DynString* PuttText(PuttSettingsRecord* r, int32_t word) { return reinterpret_cast<DynString*>(PuttWords(r) + word); }
const DynString* PuttText(const PuttSettingsRecord& r, int32_t word) {
  return reinterpret_cast<const DynString*>(PuttWords(r) + word);
}

constexpr auto kPuttKeyLengths = [] {
  struct L {
    uint8_t n[std::size(kPuttKeys)];
  } l{};
  for (size_t k = 0; k < std::size(kPuttKeys); ++k) l.n[k] = static_cast<uint8_t>(std::string_view(kPuttKeys[k].name).size());
  return l;
}();

// Member names are matched without regard to case, as the document's own lookups do.
bool PuttSameName(const char* name, int32_t n, int32_t k) {
  return n == kPuttKeyLengths.n[k] && strncasecmp(name, kPuttKeys[k].name, static_cast<size_t>(n)) == 0;
}

// The key a member names; -1 none. Files are mostly in the writer's order, so the key
// after the last one found is tried first.
int32_t PuttKeyOf(const char* name, int32_t n, int32_t expected) {
  if (expected >= 0 && expected < kPuttKeyCount && PuttSameName(name, n, expected)) return expected;
  for (int32_t k = 0; k < kPuttKeyCount; ++k)
    if (PuttSameName(name, n, k)) return k;
  return -1;
}

// Texts read without byte-order marks, whichever way the file held them: the quoted form's
// unescaping drops them but a quoted text without escapes and a bare (older) one keep
// them, so a text would change between one save and the next.
void DropByteOrderMarks(DynString* text) {
  const char* t = tvStr_Text(text);
  if (!t || !std::strstr(t, "\xEF\xBB\xBF")) return;
  std::string kept(t);
  // Looking again just before each cut: EF BB [EF BB BF] BF leaves a mark of its own.
  for (size_t at = kept.find("\xEF\xBB\xBF"); at != std::string::npos;
       at = kept.find("\xEF\xBB\xBF", at >= 2 ? at - 2 : 0))
    kept.erase(at, 3);
  tvStr_AssignN(text, kept.data(), static_cast<int32_t>(kept.size()));
}

// The members of one array item: the first of each key counts (its bit in seen).
// Non-finite numbers read 0.
void ReadPuttMembers(const DocSlot& slot, int32_t item, PuttSettingsRecord* r, uint64_t* seenKeys) {
  const DocNode* node = tvDoc_NodeIn(slot, item);
  if (!node) return;
  uint64_t& seen = *seenKeys;
  int32_t expected = 0;
  for (int32_t c = node->firstChild, guard = 0; c >= 0 && guard < slot.nodeCount; ++guard) {
    const DocNode* m = tvDoc_NodeIn(slot, c);
    if (!m) break;
    c = m->nextSibling;
    const int32_t k = m->nameLength > 0 ? PuttKeyOf(slot.text + m->nameOffset, m->nameLength, expected) : -1;
    if (k < 0 || (seen >> k & 1)) continue;
    seen |= uint64_t{1} << k;
    expected = k + 1;
    const PuttKey& key = kPuttKeys[k];
    const char* text = m->hasContent ? slot.text + m->contentOffset : nullptr;
    const int32_t length = m->hasContent ? m->contentLength : 0;
    switch (key.type) {
      case PuttType::kInt:
      case PuttType::kIntAsFloat:
        PuttWords(r)[key.word] = tvDoc_TextToInt(text, length);
        break;
      case PuttType::kFloat: {
        const float v = tvDoc_TextToFloat(text, length);
        const float finite = std::isfinite(v) ? v : 0.0f;
        std::memcpy(PuttWords(r) + key.word, &finite, 4);
        break;
      }
      case PuttType::kText:
        // A quoted text has its escapes undone; older files hold the path bare.
        if (text && m->contentOffset > 0 && slot.text[m->contentOffset - 1] == '"')
          tvDoc_NodeTextInto(slot.text, *m, PuttText(r, key.word));
        else
          tvStr_AssignN(PuttText(r, key.word), text ? text : "", length);
        DropByteOrderMarks(PuttText(r, key.word));
        break;
    }
  }
}

void ReadPuttItem(const DocSlot& slot, int32_t item, PuttSettingsRecord* r) {
  uint64_t seen = 0;
  ReadPuttMembers(slot, item, r, &seen);
  // What the item does not hold reads 0 or the empty text (a text kept when equal).
  for (int32_t k = 0; k < kPuttKeyCount; ++k) {
    if (seen >> k & 1) continue;
    if (kPuttKeys[k].type == PuttType::kText)
      tvStr_AssignN(PuttText(r, kPuttKeys[k].word), "", 0);
    else
      PuttWords(r)[kPuttKeys[k].word] = 0;
  }
}

void FreePuttTexts(PuttSettingsRecord* r) {
  tvStr_Free(&r->texPathPowerRing);
  tvStr_Free(&r->ProjectionTexPathA);
  tvStr_Free(&r->ProjectionTexPathB);
}

// Resizes the array to count records: the texts of records that go away are freed first,
// new records are zero (empty texts). False, with the count unchanged, when there is no
// memory.
bool ResizePuttArray(PuttSettingsTable* t, int32_t count) {
  if (t->records != 0 && !tvMem_TrackedBlock(t->records)) t->records = 0, t->count = 0;  // gone with a reset
  if (t->count < 0 || t->records == 0) t->count = 0;
  const int32_t kept = t->count < count ? t->count : count;
  for (int32_t i = count; i < t->count; ++i)
    if (PuttSettingsRecord* r = PuttPreset(i)) FreePuttTexts(r);
  const uint32_t handle = tvMem_ReallocTrackedHandle(t->records, static_cast<uint32_t>(count) * kPuttRecordBytes);
  if (handle == 0) {
    tvLog_Printf("puttSettings: no memory for %d presets", static_cast<int>(count));
    return false;
  }
  t->records = handle;
  t->count = count;
  auto* base = static_cast<uint8_t*>(tvMem_TrackedBlock(handle));
  std::memset(base + kept * kPuttRecordBytes, 0, (count - kept) * kPuttRecordBytes);
  return true;
}

// Replaces the table's records by the array that starts at first (count items).
void ReadPuttRecords(PuttSettingsTable* t, const DocSlot& slot, int32_t first, int32_t count) {
  if (count > puttid::kMaxRecords) {
    tvLog_Printf("puttSettings: %d presets, the first %d are read", static_cast<int>(count),
                 static_cast<int>(puttid::kMaxRecords));
    count = puttid::kMaxRecords;
  }
  if (!ResizePuttArray(t, count)) return;
  int32_t item = first;
  for (int32_t i = 0; i < count && item >= 0; ++i) {
    if (PuttSettingsRecord* r = PuttPreset(i)) ReadPuttItem(slot, item, r);
    const DocNode* n = tvDoc_NodeIn(slot, item);
    item = n ? n->nextSibling : -1;
  }
}

void AppendPuttValue(std::string& out, const PuttSettingsRecord& r, const PuttKey& k) {
  char number[64];
  const int32_t w = PuttWords(r)[k.word];
  switch (k.type) {
    case PuttType::kInt:
      std::snprintf(number, sizeof number, "%i", static_cast<int>(w));
      break;
    case PuttType::kIntAsFloat:
      std::snprintf(number, sizeof number, "%f", static_cast<double>(w));
      break;
    case PuttType::kFloat: {
      float v;
      std::memcpy(&v, &w, 4);
      // "%f" of the largest floats takes 46 characters.
      std::snprintf(number, sizeof number, "%f", static_cast<double>(v));
      break;
    }
    case PuttType::kText: {
      const char* text = tvStr_Text(PuttText(r, k.word));
      std::string escaped(std::strlen(text) * 6 + 1, '\0');
      const TextWriteResult e = tvStr_JsonEscape(std::span<char>(escaped), text);
      out += '"';
      out.append(escaped.data(), e.length);
      out += '"';
      return;
    }
  }
  out += number;
}
}  // namespace

bool PuttTools_Active() { return kPuttDebugTools && tvSettings.debugFlag != 0.0f; }

PuttSettingsRecord* LivePuttSettings() {
  int32_t* block = tvHandler_StateAtLeast(puttid::kShotGlobals, puttid::kShotGlobalsWords);
  return block ? reinterpret_cast<PuttSettingsRecord*>(block + puttid::kLiveFirstWord) : nullptr;
}

int32_t PuttPresetIndex() {
  const PuttSettingsTable* t = PuttTable();
  return t ? t->index : 0;
}

PuttSettingsTable* PuttTable() {
  return reinterpret_cast<PuttSettingsTable*>(tvHandler_StateAtLeast(puttid::kPresetTable, puttid::kPresetTableWords));
}

PuttSettingsRecord* PuttPreset(int32_t i) {
  const PuttSettingsTable* t = PuttTable();
  if (!t || i < 0 || i >= t->count || t->records == 0) return nullptr;
  void* block = tvMem_TrackedBlock(t->records);
  if (!block || (static_cast<uint64_t>(i) + 1) * kPuttRecordBytes > tvMem_BlockSize(block)) return nullptr;
  return static_cast<PuttSettingsRecord*>(block) + i;
}

void CopyPuttRecord(PuttSettingsRecord* to, const PuttSettingsRecord& from) {
  if (to == &from) return;
  for (const PuttKey& k : kPuttKeys) {
    if (k.type == PuttType::kText) {
      const DynString* s = PuttText(from, k.word);
      tvStr_AssignN(PuttText(to, k.word), tvStr_Text(s), static_cast<int32_t>(std::strlen(tvStr_Text(s))));
    } else {
      PuttWords(to)[k.word] = PuttWords(from)[k.word];
    }
  }
}

bool AddPuttPreset() {
  PuttSettingsTable* t = PuttTable();
  if (!t) return false;
  if (t->count >= puttid::kMaxRecords) {
    tvLog_Printf("puttSettings: at most %d presets", static_cast<int>(puttid::kMaxRecords));
    return false;
  }
  return ResizePuttArray(t, t->count < 0 ? 1 : t->count + 1);
}

void LoadPuttSettings(int32_t force) {
  HandlerScope scope(puttid::kLoadPuttSettings);
  PuttSettingsTable* t = PuttTable();
  if (!PuttTools_Active() || !t || (force == 0 && t->loaded != 0)) return;
  const int32_t loaded = tvDoc_LoadAny(0, puttid::kFileName, puttid::kFileMaxBytes);
  t->index = 0;
  if (loaded == 1) {
    const DocSlot& slot = tvDocSlots[0];
    t->index = tvDoc_GetChildInt(0, 0, "index");
    const int32_t array = tvDoc_FindChild(0, 0, "PuttSettings");
    const int32_t first = array >= 0 ? tvDoc_GetFirstChild(0, array) : -1;
    const int32_t count = CountJsonArrayItems(first, 0);
    if (count > 0) ReadPuttRecords(t, slot, first, count);
  } else if (loaded == 0) {
    tvLog_Printf("puttSettings: %s does not parse; the presets are kept", puttid::kFileName);
  }
  tvDoc_Close(0);
  t->loaded = 1;
}

void SavePuttSettings() {
  HandlerScope scope(puttid::kSavePuttSettings);
  const PuttSettingsTable* t = PuttTable();
  if (!PuttTools_Active() || !t) return;
  std::string out = "{ \"index\":";
  out += std::to_string(t->index);
  out += ",\"PuttSettings\":[";
  for (int32_t i = 0; i < t->count; ++i) {
    const PuttSettingsRecord* r = PuttPreset(i);
    if (!r) break;
    if (i > 0) out += ',';
    for (int32_t k = 0; k < kPuttKeyCount; ++k) {
      out += k == 0 ? "{ \"" : ", \"";
      out += kPuttKeys[k].name;
      out += "\":";
      AppendPuttValue(out, *r, kPuttKeys[k]);
    }
    out += " }";
    if (out.size() > puttid::kFileMaxBytes) break;
  }
  out += "]}";
  if (out.size() > puttid::kFileMaxBytes) {
    tvLog_Printf("puttSettings: the presets need more than %u bytes; not saved",
                 static_cast<unsigned>(puttid::kFileMaxBytes));
    return;
  }
  if (tvFile_Save(puttid::kFileName, out.data(), static_cast<int32_t>(out.size())) == 0)
    tvLog_Printf("puttSettings: %s was not written", puttid::kFileName);
}

namespace {
// The table's applied index starts at -1: the first panel update copies a preset in.
void PuttTableDefaults(int32_t* block) { block[39] = -1; }

// The table's own handler only reaches its block: the guide and the settings panel read it.
void PuttTableState(int32_t id, const void*) {
  HandlerScope scope(id);
  (void)tvHandler_State();
}

const HandlerDecl kPuttDecls[] = {
    {puttid::kShotGlobals, nullptr, nullptr, puttid::kShotGlobalsWords * 4},
    {puttid::kPresetTable, PuttTableState, nullptr, puttid::kPresetTableWords * 4, PuttTableDefaults},
};
}  // namespace

const HandlerDecl* PuttSettings_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kPuttDecls));
  return kPuttDecls;
}
