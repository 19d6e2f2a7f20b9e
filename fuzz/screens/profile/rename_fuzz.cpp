// Fuzzes the rename chain's outside inputs. Mode byte even: the rest is a typed name (cut at
// its first NUL) and, after that NUL, fragments: the name goes through the checks and the
// User/Rename body, which must parse back as one object with the same name (when the name
// is whole UTF-8, our reader's own rewrites aside), and through the rejected markup, which must hold the name once its
// colour tags are taken out. Mode byte odd: the rest is a User/Rename reply, polled by the
// rename poller, whose fragments mark a fixed name as 1750 does.
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "screenrig/screenrig.h"
#include "screens/profile/rename.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kMaxName = 255;

// Whole, shortest-form UTF-8 without surrogates.
bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

std::string WithoutTags(std::string s) {
  for (const char* tag : {"[#ffff0000]", "[#ffffffff]"})
    for (size_t at; (at = s.find(tag)) != std::string::npos;) s.erase(at, std::strlen(tag));
  return s;
}

void CheckMarkup(const std::string& name, const char* fragments) {
  if (WithoutTags(renamechain::RejectedMarkup(name.c_str(), fragments)) != WithoutTags(name)) __builtin_trap();
}

void TypedName(const char* p, size_t n) {
  const size_t nameEnd = strnlen(p, n);
  std::string name(p, std::min(nameEnd, kMaxName));
  const std::string fragments = nameEnd < n ? std::string(p + nameEnd + 1, n - nameEnd - 1) : "";
  char trimmed[kMaxName + 1];
  tvStr_SafeCopy(trimmed, name.c_str());
  tvStr_Trim(trimmed);
  (void)renamechain::CheckName(trimmed, "Golfer");
  if (!renamechain::WriteRenameData(name.c_str(), 1)) __builtin_trap();
  const std::string object = std::string("{") + tvBackend.CallDataBuffer + "}";
  tvBackend.CallDataBuffer[0] = 0;
  if (tvDoc_LoadText(1, object.c_str()) != 1) __builtin_trap();
  DynString back{};
  tvDoc_ChildTextInto(1, 0, "Name", &back);
  // Our document reader turns "&lt;" and "&gt;" into angles on load and drops byte-order
  // marks from a text it unescapes: the name in those forms counts as the name.
  std::string angles = name;
  angles.resize(static_cast<size_t>(tvDoc_UnescapeAngles(angles.data())));
  std::string withoutMarks = angles;
  for (size_t at; (at = withoutMarks.find("\xef\xbb\xbf")) != std::string::npos;) withoutMarks.erase(at, 3);
  const std::string got = tvStr_Text(&back);
  if (WholeUtf8(name) && got != name && got != angles && got != withoutMarks) __builtin_trap();
  if (tvDoc_GetChildInt(1, 0, "CheckOnly") != 1) __builtin_trap();
  tvStr_Free(&back);
  tvDoc_Close(1);
  CheckMarkup(name, std::string(fragments.c_str()).c_str());
}

void Reply(const char* p, size_t n) {
  RenameState* s = RenameStateBlock();
  if (!s) __builtin_trap();
  s->callId = QueueServiceCall("User/Rename", "", 1);
  if (s->callId <= 0) {
    tvBackend_Reset();
    return;
  }
  testkit::AnswerCall(s->callId, 200, std::string(p, n));
  PollRenameReply();
  if (s->callId != 0 || s->accepted + s->rejected + s->failed == 0) __builtin_trap();
  CheckMarkup("Taken Name \xc3\xa9 bad", tvStr_Text(&s->text));
  tvBackend_Reset();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  tvGameData.settings.rows.assign(47, SettingsRow{});
  tvGameData.settings.count = 47;
  tvGameData.settings.rows[45] = {45, 3.0f};
  tvGameData.settings.rows[46] = {46, 16.0f};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* p = reinterpret_cast<const char*>(data + 1);
  if (data[0] & 1) Reply(p, size - 1);
  else TypedName(p, size - 1);
  return 0;
}
