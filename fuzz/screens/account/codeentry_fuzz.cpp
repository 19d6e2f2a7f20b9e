// Fuzzes the recovery code entry (1944) and the new-game pop-up (1952) with the replies
// and states of their pollers (player id, new guid, profile) for 30 frames.
//
// Input (testkit::ByteCursor): flow mode, medium flags, a stored device id, a found id and
// a code (a length byte each, then the bytes); then per frame a flags byte (buttons to
// click, which outstanding call to answer), a status byte, a reply (length byte and
// bytes, as the reply's "data" text) and a poke byte that overwrites the records' state
// and call ids with the values that follow.
#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screens/account/account.h"
#include "screens/account/accountflow.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
namespace af = accountflow;

constexpr int32_t kButtons[] = {34831, 34847, 34853, 34860, 34867, 34874, 35066, 35073, 35080};
constexpr int32_t kTexts[] = {34837, 34839, 34841, 34843, 34845, 34849, 34851, 34858, 34865, 34872, 35071, 35078, 35085};
// Clicked by the flag bits 0-4: check, send again, close, the first and second buttons.
constexpr int32_t kClicks[] = {34853, 34860, 34874, 35073, 35080};
constexpr int32_t kFrames = 30;

void Group(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}

std::vector<HandlerDecl> g_decls;
std::vector<uint8_t> g_gui;

void Setup() {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  g_decls = {{1, nullptr, nullptr, 64}, {1001, Group, nullptr, 40}};
  for (int32_t b : kButtons) g_decls.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
  std::vector<HandlerDecl> account;
  AccountScreens_Decls(account);
  for (const HandlerDecl& d : account)
    if (d.id == af::kCodeEntry || d.id == af::kNewGameConfirm || d.id == kPopupContainerStateId) g_decls.push_back(d);
  // The blocks the two pop-ups read: the flow's words, the notice kind, the login's user id.
  g_decls.push_back({af::kSecurityDialog, nullptr, nullptr, 16 * 4});
  g_decls.push_back({af::kMediumEntry, nullptr, nullptr, 150 * 4});
  g_decls.push_back({af::kAccountNotice, nullptr, nullptr, 16 * 4});
  g_decls.push_back({kStateLogin, nullptr, nullptr, (kUserIdWord + 64) * 4});
  int32_t count = 0;
  const HandlerDecl* shots = Shot_Decls(&count);
  g_decls.insert(g_decls.end(), shots, shots + count);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
}

std::vector<uint8_t> BuildGui() {
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);  // the root script: word 1 of its block is the step time
  // Objects go in depth first: the fillers sit under the next object's parent.
  auto fill = [&d](int32_t id, int32_t parent) {
    while (d.Count() < id) d.Add(1, parent);
  };
  fill(1001, 1);
  d.Add(7, 1);
  d.SetScriptClass(1001, 1);
  for (int32_t state : {af::kCodeEntry, af::kNewGameConfirm}) {
    fill(state, 1001);
    d.Add(7, 1001);
    d.SetScriptClass(state, 1);
  }
  std::vector<int32_t> objects(std::begin(kButtons), std::end(kButtons));
  objects.insert(objects.end(), std::begin(kTexts), std::end(kTexts));
  std::sort(objects.begin(), objects.end());
  for (int32_t id : objects) {
    fill(id, 0);
    const bool text = std::find(std::begin(kTexts), std::end(kTexts), id) != std::end(kTexts);
    d.Add(text ? kObjText : 1, 0);
  }
  d.Add(1, 0);
  return d.Build();
}

std::string Text(testkit::ByteCursor& in, size_t most) {
  std::string s;
  for (size_t n = in.Byte() % (most + 1); n > 0 && in.left > 0; --n) s.push_back(static_cast<char>(in.Byte()));
  return s;
}

void Answer(int32_t id, int32_t status, const std::string& reply) {
  if (id <= 0 || id >= kCallSlots) return;
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  if (slot.status != 0) return;
  slot.status = status;
  if (status == 200 && !slot.reply) {
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(reply.size() + 1)));
    if (slot.reply) std::memcpy(slot.reply, reply.c_str(), reply.size() + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Setup();
  g_gui = BuildGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testkit::ByteCursor in{data, size};
  tvState_Reset();
  tvBackend_Reset();
  if (!testkit::LoadGui(g_gui)) __builtin_trap();
  const uint8_t flow = in.Byte();
  Startup_SetUserId("user-0001");
  af::SetMode(flow % 3);
  af::SetWord(af::kMediumEntry, af::kEmailMediumWord, flow >> 2 & 1);
  af::SetWord(af::kMediumEntry, af::kFacebookMediumWord, flow >> 3 & 1);
  af::Store("StoredDevId", Text(in, 8).c_str());
  af::SetFoundPlayerId(Text(in, 300).c_str());
  tvState_Start(1001);
  const std::string code = Text(in, 300);
  for (int32_t frame = 0; frame < kFrames; ++frame) {
    if (frame == 1) {  // after the entry cleared it
      std::span<char> text = af::CodeText();
      if (!text.empty()) tvStr_SafeCopy(text, code.c_str());
    }
    const uint8_t flags = in.Byte();
    const int32_t status = std::array<int32_t, 4>{200, 500, -1, 404}[in.Byte() % 4];
    const std::string reply = Text(in, 200);
    for (int32_t b = 0; b < 5; ++b)
      if (flags & (1 << b)) tvHandler_StateById(kClicks[b])[kBtnClicked] = 1;
    if (flags & 0x20) Answer(PlayerIdCall() ? PlayerIdCall()->callId : 0, status, reply);
    if (flags & 0x40) Answer(NewGuidCall() ? NewGuidCall()->callId : 0, status, reply);
    if (flags & 0x80) Answer(ViewedProfileState() ? ViewedProfileState()->callId : 0, status, reply);
    // Records left in any state: a poke byte, then a state and call id for each record it names.
    const uint8_t poke = in.Byte();
    for (TextCallState* call : {(poke & 1) ? PlayerIdCall() : nullptr, (poke & 2) ? NewGuidCall() : nullptr}) {
      if (!call) continue;
      call->state = in.Small();
      call->callId = in.Small();
    }
    if ((poke & 4) && ViewedProfileState()) ViewedProfileState()->callId = in.Small();
    tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
    tvState_RunFrame(1001);
    for (int32_t b : kButtons) tvHandler_StateById(b)[kBtnClicked] = 0;
  }
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
  tvState_Reset();
  ResetShotPollers();
  tvBackend_Reset();
  tvGui_Unload();
  for (const char* key : {"StoredCog", "StoredDevId", "StoredEmailCode", "StoredSMSCode", "datafiles", "PrevCog",
                          "PrevTrigger"})
    Plat_SetStoredString(key, nullptr);
  return 0;
}
