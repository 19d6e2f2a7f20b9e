// Fuzzes the recovery medium entry (1942) with replies and states of the player-id and
// profile calls and taps, for 30 frames.
// Input: a mode byte, a medium byte (bit 0 e-mail), a dialling-code row byte, the typed
// text (a length byte and its bytes), then one action a frame: an op byte, and for the
// replies a length byte and the reply text. Ops (low 3 bits): 0 nothing, 1 send, 2 the
// country button, 3 a player-id reply, 4 a profile reply, 5 a list pick (the next byte),
// 6 a touch ending, 7 the field; bits 3-4 pick the reply status (200, 500, 404, 0).
#include "mediumrig.h"

#include "datawriter/datawriter.h"
#include "engine/input.h"
#include "net/backend/shots.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
mediumrig::MediumRig* g_rig = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  mediumrig::Configure(4);
  g_rig = new mediumrig::MediumRig();
  g_rig->SetUp();
  std::vector<datawriter::Row> rows = {
      datawriter::MakeRow(1, {{"CountryCode", datawriter::Text("GB")}, {"Phone", datawriter::Text("+44")}}),
      datawriter::MakeRow(2, {{"CountryCode", datawriter::Text("XX")}})};
  mediumrig::MediumRig::LoadCodes(datawriter::Write({{"telephoneCodes", rows}}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mediumrig::MediumRig;
  if (size > 4096) return 0;
  testkit::ByteCursor in{data, size};
  const int32_t mode = in.Byte() % 3;
  const bool email = (in.Byte() & 1) != 0;
  const int32_t row = static_cast<int8_t>(in.Byte());
  const std::string typed = in.Text();
  g_rig->Open(email, mode, row);
  MediumRig::SetText(typed);
  static constexpr int32_t kStatus[] = {200, 500, 404, 0};
  for (int32_t frame = 0; frame < 30; ++frame) {
    const uint8_t op = in.Byte();
    const int32_t status = kStatus[(op >> 3) & 3];
    switch (op & 7) {
      case 1: MediumRig::Word(mediumrig::kSend, kBtnClicked) = 1; break;
      case 2: MediumRig::Word(mediumrig::kCountryButton, kBtnClicked) = 1; break;
      case 3: {
        const TextCallState* call = PlayerIdCall();
        const std::string reply = in.Text();
        if (call && status != 0) MediumRig::Answer(call->callId, status, reply);
        break;
      }
      case 4: {
        const ViewedProfile* p = ViewedProfileState();
        const std::string reply = in.Text();
        if (p && status != 0) MediumRig::Answer(p->callId, status, reply);
        break;
      }
      case 5: MediumRig::Word(mediumrig::kListGroup, kBtnClickedValue) = static_cast<int8_t>(in.Byte()); break;
      case 6: tvTouch.ended = 1.0f; break;
      case 7: MediumRig::Word(mediumrig::kField, kBtnClicked) = 1; break;
      default: break;
    }
    g_rig->Step(1);
    tvTouch.ended = 0.0f;
    MediumRig::Word(mediumrig::kListGroup, kBtnClickedValue) = -1;
    MediumRig::TakeRequest();
  }
  g_rig->RequestPopup(0, 40);
  tvBackend_Reset();
  return 0;
}
