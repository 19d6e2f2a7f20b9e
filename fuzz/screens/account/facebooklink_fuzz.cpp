// Fuzzes the Facebook link pop-up with outside input: the social network's token, id and
// name, the flow's mode, stored codes, and 30 frames of replies to the calls it sends (any
// status and text) and of records changed under it (the player-id state and text, the
// identity and profile failures, call ids), with its retry and cancel buttons.
// Input: NUL-separated texts: the frame script, the token, the Facebook id, the Facebook
// name, a stored code, reply A, reply B. Each input opens the pop-up afresh and closes it.
#include "HOST/social.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "engine/blk.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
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
#include "testkit/fuzzsplit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace sn = host::SocialNetwork;
// The holder is the parent state the harness starts and runs; the pop-up is a child state that the
// holder is asked to switch to and away from for each input.
constexpr int32_t kHolder = 1001, kLink = 1940;
constexpr int32_t kButtons[] = {34711, 34718, 34725};
// Eight entries match the three-bit index taken from an op, so no lookup can leave the table. 200
// is listed twice, which makes a quarter of the op values carry a successful reply.
constexpr int32_t kStatuses[] = {200, 500, 400, 700, -1, 0, 200, 503};
std::vector<HandlerDecl> g_decls;

// Children run in every phase but create, so the pop-up gets its turns only through this handler.
void Holder(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

std::vector<uint8_t> BuildGui() {
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);  // the root script
  // A record's id is its position in the definition, so padding is added until the next record
  // lands on the wanted id: asking for 1001 adds records until 1001 exist (0 to 1000). Ids must
  // therefore be requested in rising order; one already passed gets no padding and its record
  // takes a later number.
  auto fill = [&d](int32_t id, int32_t parent) {
    while (d.Count() < id) d.Add(1, parent);
  };
  auto state = [&](int32_t id, int32_t parent) {
    fill(id, parent);
    d.Add(7, parent);
    d.SetScriptClass(id, 1);
  };
  state(kHolder, 1);
  state(kLink, kHolder);
  state(accountflow::kNoticePanel, kHolder);
  struct Object {
    int32_t id;
    uint8_t type;
  };
  const Object objects[] = {{34698, 1}, {34706, kObjText}, {34707, kObjText}, {34708, kObjTransform}, {34710, 1},
                            {34711, 1}, {34716, kObjText}, {34717, 1},        {34718, 1},             {34723, kObjText},
                            {34724, 1}, {34725, 1},        {34730, kObjText}};
  for (const Object& o : objects) {
    fill(o.id, 0);
    d.Add(o.type, 0);
  }
  return d.Build();
}

// Stands in for the backend finishing a call. The range check matters because ops 4 to 6 can put
// arbitrary numbers in a record's call id, and 0 means no call. Only status 200 stores text, as an
// engine-heap copy with its terminator that replaces and frees the slot's earlier reply; another
// status leaves that reply in place. If the allocation fails, the status stays unchanged too.
void Answer(int32_t id, int32_t status, const std::string& text) {
  if (id <= 0 || id >= kCallSlots) return;
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  if (status == 200) {
    char* reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
    if (!reply) return;
    std::memcpy(reply, text.c_str(), text.size() + 1);
    if (slot.reply) tvBlk_Free(slot.reply);
    slot.reply = reply;
  }
  slot.status = status;
}

// Clicks are cleared after the frame has run, so a press set by op 7 is seen for exactly one
// frame.
void Frame() {
  tvState_RunFrame(kHolder);
  for (int32_t b : kButtons)
    if (int32_t* w = tvHandler_StateAtLeast(b, kButtonStateWords)) w[kBtnClicked] = 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  // mkdtemp rewrites the X characters in place, so the path has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/facebooklink-fuzz-XXXXXX";
  if (!mkdtemp(dir) || !host::Defaults_Open(dir)) __builtin_trap();
  tvStr_CreateHeap();
  g_decls = {{1, nullptr, nullptr, 64}, {kHolder, Holder, nullptr, 40}};
  AccountScreens_Decls(g_decls);
  // Sizes are in bytes and a state word takes four. The click code asks for kButtonStateWords
  // words, so each button must declare at least that many.
  for (int32_t b : kButtons) g_decls.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
  g_decls.push_back({kProfilePollerId, nullptr, nullptr, sizeof(ViewedProfile)});
  g_decls.push_back({kIdentityPollerId, nullptr, nullptr, sizeof(IdentityPollState)});
  g_decls.push_back({kPlayerIdPollerId, nullptr, nullptr, sizeof(TextCallState)});
  // The size reaches just past the Facebook id text: its first word plus its length in words,
  // turned into bytes.
  g_decls.push_back({kStateLogin, nullptr, nullptr, (kFacebookIdWord + kFacebookIdBytes / 4) * 4});
  // The flow's words of the pop-ups not run here, when their own files do not declare them.
  for (int32_t id : {accountflow::kSecurityDialog, accountflow::kMediumEntry, accountflow::kAccountNotice}) {
    bool declared = false;
    for (const HandlerDecl& d : g_decls) declared = declared || d.id == id;
    if (!declared) g_decls.push_back({id, nullptr, nullptr, 80 * 4});
  }
  // The catalogue receives a pointer into g_decls and the present count, so each declaration must
  // be added before this call; a later push_back would go uncounted and could move the storage.
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvBackend_Reset();
  if (!testkit::LoadGui(BuildGui())) __builtin_trap();
  tvState_Start(kHolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string parts[7];
  testkit::SplitAtNuls(data, size, parts, 7);
  // The cursor reads from parts[0] without owning it, so parts must outlive it.
  testkit::ByteCursor script{reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size()};
  const std::string& replyA = parts[5];
  const std::string& replyB = parts[6];

  // One byte sets the starting conditions: bits 0-1 the mode, and a bit each for the rest. For
  // example 84 (64 + 16 + 4) gives mode 0, no login answer, the stored code as an e-mail code, and
  // the Facebook id as user id.
  const uint8_t head = script.Byte();
  sn::SetLoginAnswer(head & 4 ? std::nullopt : std::optional<std::string>(parts[1]), {"public_profile"},
                     {parts[3], parts[3], parts[2]});
  if (head & 8) Plat_LoginFacebook(nullptr);
  // Both keys are written each time, one with the code and the other empty, so a code stored by an
  // earlier input can't linger.
  accountflow::Store("StoredEmailCode", head & 16 ? parts[4].c_str() : "");
  accountflow::Store("StoredSMSCode", head & 16 ? "" : parts[4].c_str());
  accountflow::Store("StoredDevId", head & 32 ? parts[4].c_str() : "");
  accountflow::SetMode(head & 3);
  Startup_SetUserId(head & 64 ? parts[2].c_str() : "us-east-1:fuzz");
  tvStr_Assign(&tvUser.name, head & 128 ? "Guest" : parts[3].c_str());

  tvState_RequestSwitch(kHolder, kLink);
  for (int32_t frame = 0; frame < 30; ++frame) {
    // Bits 0-2 pick the action, bits 3-5 the status, bit 6 the reply text, and bit 7 a variant of
    // some actions. Op 115 gives action 3, status index 6 (200) and reply B, so the profile call
    // succeeds with reply B.
    const uint8_t op = script.Byte();
    const int32_t status = kStatuses[(op >> 3) & 7];
    const std::string& text = op & 64 ? replyB : replyA;
    TextCallState* player = PlayerIdCall();
    IdentityPollState* identity = IdentityState();
    ViewedProfile* profile = ViewedProfileState();
    switch (op & 7) {
      case 1: Answer(player->callId, status, text); break;
      case 2: Answer(identity->callId, status, text); break;
      case 3: Answer(profile->callId, status, text); break;
      case 4:  // finished under the pop-up's feet
        player->state = script.Small();
        tvStr_Assign(&player->text, text.c_str());
        player->callId = op & 128 ? script.Small() : 0;
        break;
      case 5:
        identity->failed = script.Small();
        identity->callId = op & 128 ? script.Small() : 0;
        break;
      case 6:
        profile->failed = script.Small();
        profile->callId = op & 128 ? script.Small() : 0;
        break;
      case 7:
        // Bits 3 and up choose the button modulo three: op 15 gives 1 and presses 34718.
        if (int32_t* w = tvHandler_StateAtLeast(kButtons[(op >> 3) % 3], kButtonStateWords)) w[kBtnClicked] = 1;
        break;
      default:
        if (op & 128) sn::ChangeProfile({parts[3], parts[3], parts[2]});
        break;
    }
    Frame();
  }
  // The switch is only a request, so one more frame runs to let the pop-up close while its records
  // and calls still exist.
  tvState_RequestSwitch(kHolder, 0);
  Frame();

  // Nothing left for the next input.
  for (int32_t* id : {&PlayerIdCall()->callId, &IdentityState()->callId, &ViewedProfileState()->callId}) {
    // Ids forced in by the script may be zero or negative, and those own no slot. Zeroing all
    // three keeps the next input from answering a call left over from this one.
    if (*id > 0) ReleaseCallSlot(*id);
    *id = 0;
  }
  tvBackend_Reset();
  tvFrame.reloadRequest = 0;
  stateblock::RequestPopup(-1);  // no host runs here to take a request
  sn::Reset();
  Facebook_ResetShared();
  return 0;
}
