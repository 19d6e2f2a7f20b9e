// Fuzzes the QR gifting screen with scanned codes: the input's bytes are what the camera
// reads, the screen runs two frames. A code of 2 to 128 printable ASCII bytes goes out as
// exactly one User/SendReadQrCode whose "QrCode" reads back as the code; anything else
// sends nothing.
#include "HOST/camera.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "screens/profile/qr.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<HandlerDecl> g_decls;

void Group(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
}

void Frame() {
  tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
  tvState_RunFrame(1001);
}

std::string SentText() {
  std::string all;
  for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i)
    if (tvBackend.server.BatchQueue[i]) all += tvBackend.server.BatchQueue[i];
  return all + tvBackend.server.OpenBatch;
}

// The call's name as the request writes it, not a scanned code that spells it inside its
// escaped value (there its quote follows a backslash).
size_t FindCall(const std::string& sent, size_t from) {
  const std::string name = "\"User/SendReadQrCode\"";
  size_t at = sent.find(name, from);
  while (at != std::string::npos && at > 0 && sent[at - 1] == '\\') at = sent.find(name, at + 1);
  return at;
}

// The "QrCode" member's string of the one SendReadQrCode call, unescaped; false when there
// is no such call, or more than one.
bool SentCode(std::string* code) {
  const std::string sent = SentText();
  const size_t call = FindCall(sent, 0);
  if (call == std::string::npos || FindCall(sent, call + 1) != std::string::npos) return false;
  const std::string key = "\"QrCode\":\"";
  const size_t at = sent.find(key, call);
  if (at == std::string::npos) __builtin_trap();
  size_t end = at + key.size();
  while (end < sent.size() && sent[end] != '"') end += sent[end] == '\\' ? 2 : 1;
  if (end >= sent.size()) __builtin_trap();
  std::vector<char> out(end - at + 1);
  tvStr_JsonUnescape(std::span<char>(out), sent.substr(at + key.size(), end - at - key.size()).c_str());
  *code = out.data();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  g_decls = {{1, nullptr, nullptr, 64}, {1001, Group, nullptr, 40}, {1732, nullptr, nullptr, 64 * 4}};
  QrGifting_Decls(g_decls);
  QrPrize_Decls(g_decls);
  int32_t n = 0;
  const HandlerDecl* shots = Shot_Decls(&n);
  for (int32_t i = 0; i < n; ++i)
    if (shots[i].id == kGiftCodePollerId) g_decls.push_back(shots[i]);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  tvBackend_Reset();
  // 1 > 1001 > 1979 > 1981: the screen's root and its main state alone.
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  auto state = [&d](int32_t id, int32_t parent) {
    while (d.Count() < id) d.Add(1, parent);
    d.Add(7, parent);
    d.SetScriptClass(id, 1);
  };
  state(1001, 1);
  state(kQrGiftingScreen, 1001);
  state(kQrGifting, kQrGiftingScreen);
  while (d.Count() < 30400) d.Add(1, 1);
  if (!testkit::LoadGui(d.Build())) __builtin_trap();
  tvState_Start(1001);
  tvState_RequestSwitch(0, kQrGifting);
  for (int32_t i = 0; i < 3; ++i) Frame();
  if (tvHandler_StateById(kQrGifting)[qrgift::kScannerOpen] != 1) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  int32_t* w = tvHandler_StateById(kQrGifting);
  // A fresh start for each input: no code to draw, no calls outstanding, nothing scanned.
  w[qrgift::kCodeRequested] = 0;
  w[qrgift::kScannedCode] = 0;
  char none[1] = {0};
  Plat_GetScanResult(0, none, 0);
  tvBackend_OnRestart();
  GiftCodes()->pendingCount = 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  host::Camera::InjectMetadata({{"org.iso.QRCode", bytes}});
  host::Camera::Flush();
  Frame();
  Frame();
  // What the game reads: up to the first NUL and at most 511 bytes; the platform drops
  // values of 1,024 bytes or more.
  const std::string read = size < 1024 ? std::string(bytes.c_str()).substr(0, 511) : std::string();
  bool sendable = read.size() >= 2 && read.size() <= static_cast<size_t>(qrgift::kMaxSentCodeBytes);
  for (char c : read) sendable = sendable && c >= 0x20 && c <= 0x7E;
  std::string sent;
  const bool called = SentCode(&sent);
  if (called != sendable) __builtin_trap();
  if (called && sent != read) __builtin_trap();
  return 0;
}
