// Fuzzes the chat slots through both bubbles: on the match rig (the HUD group runs the
// bubbles 2380 and 2381), each input plays up to 60 frames in which the two outgoing slots
// of the realtime match update (843's message id and send time, as a peer may fill them)
// and the match's mode change at will. Every frame each bubble must keep a send time in
// 0..20 and a finite display time in 0..2, and show a text or an icon only for a message
// number of the chat lookup; an input logs at most one unknown message.
//
// Input (testkit::ByteCursor): a byte of frame count (modulo 61); per frame a mode byte
// (bit 0 online, bit 1 local seat 1, bit 2 the opponent replays a stored shot, bit 3 the
// slots keep still: no new values), then unless still, per slot a 32-bit id and a 32-bit
// send time (big-endian). Past its end the input reads zeros.
#include "engine/handler.h"
#include "game/data/chatitems.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/hudbars.h"
#include "game/match/quickchat.h"
#include "matchrig/matchrig.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

void BubbleFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kBubbleFuzzFrames = 60;
matchrig::Rig* g_bubbleRig = nullptr;

// previous: the bubble's display time after the last frame.
void CheckBubble(int32_t bubble, float* previous) {
  using matchrig::Rig;
  const int32_t sent = Rig::Word(bubble, kBubbleSentWord);
  BubbleFuzzCheck(sent >= 0 && sent <= kChatSendSteps);
  const float timer = Rig::Float(bubble, kBubbleTimerWord);
  BubbleFuzzCheck(std::isfinite(timer) && timer >= 0.0f && timer <= kBubbleSeconds);
  // A display time that grew was a message shown: one of the chat lookup's.
  if (timer > *previous) {
    const int32_t taken = Rig::Word(bubble, kBubbleTakenWord);
    BubbleFuzzCheck(taken >= 1 && taken <= kChatMessageLast);
  }
  *previous = timer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_bubbleRig = new matchrig::Rig();
  BubbleFuzzCheck(g_bubbleRig->Start());
  // The bubbles run in the HUD group beside the match.
  BubbleFuzzCheck(matchrig::Rig::Active(quickchatid::kLeftBubble) && matchrig::Rig::Active(quickchatid::kRightBubble));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using matchrig::Rig;
  Rig& rig = *g_bubbleRig;
  testkit::ByteCursor in{data, size};
  // A fresh match: empty slots, a local match, bubbles closed with nothing taken.
  tvMatch.realtimeMatch = 0;
  tvMatch.localSeat = 0;
  tvRoomResume.opponentPhase = 0;
  for (int32_t p = 0; p < 2; ++p) Rig::SetChatSlot(p, 0, 0);
  for (int32_t bubble : {quickchatid::kLeftBubble, quickchatid::kRightBubble}) {
    Rig::SetWord(bubble, kBubbleTakenWord, 0);
    Rig::SetWord(bubble, kBubbleSentWord, 0);
    Rig::SetFloat(bubble, kBubbleTimerWord, 0.0f);
  }
  rig.Frames(20);
  rig.ClearLog();
  float shown[2] = {};

  const int32_t frames = in.Byte() % (kBubbleFuzzFrames + 1);
  for (int32_t frame = 0; frame < frames; ++frame) {
    const uint8_t mode = in.Byte();
    tvMatch.realtimeMatch = mode & 1;
    tvMatch.localSeat = mode >> 1 & 1;
    tvRoomResume.opponentPhase = mode & 4 ? 106 : 0;
    if (!(mode & 8))
      for (int32_t p = 0; p < 2; ++p) {
        const int32_t id = in.Word();
        Rig::SetChatSlot(p, id, in.Word());
      }
    rig.Frame();
    CheckBubble(quickchatid::kLeftBubble, &shown[0]);
    CheckBubble(quickchatid::kRightBubble, &shown[1]);
  }
  int32_t unknown = 0;
  for (const std::string& line : rig.Log())
    if (line.find("is none of ours") != std::string::npos) ++unknown;
  BubbleFuzzCheck(unknown <= 1);
  return 0;
}
