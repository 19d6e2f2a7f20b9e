// Fuzzes the events hub with outside schedules: the round end (global 68), the golden-shot
// values (151, 161, 162), the settings the cards read (9, 47, 74), the match mode and the
// user's golden-shot holes come from the input, then the golden-shot screen and the feature
// match screen each run 20 frames with card presses and clock steps from the input. The
// countdown never shows a negative time, the downloading card is none or one of the two,
// and every card's scale stays within 0.75..1.
// Input: 4 bytes round end offset, 3 x 4 bytes golden-shot values, 3 bytes settings, a match
// mode byte, a hole count byte and 6 bytes per hole entry, then 2 bytes per frame (presses,
// seconds).
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/home/eventshub.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
};

bool Open(int32_t screen) {
  g_rig->SetWord(1112, 13, screen);
  for (int32_t i = 0; i < 60 && !g_rig->Active(screen); ++i) g_rig->Frame();
  return g_rig->Active(screen);
}

void Check() {
  if (g_rig->Text(27849).find('-') != std::string::npos) __builtin_trap();
  const int32_t downloading = g_rig->Word(kGoldenEventScreen, kGoldenDownloading);
  if (downloading < 0 || downloading > kGoldenCards) __builtin_trap();
  for (int32_t card = 0; card < kGoldenCards; ++card) {
    const float s = g_rig->Scale(kGoldenCardBase[card] + kGoldenCardMoved);
    if (!(s >= 0.75f - 1e-4f && s <= 1.0f + 1e-4f)) __builtin_trap();
  }
}

void RunFrames(Reader& r, int32_t screen, bool golden) {
  for (int32_t frame = 0; frame < 20; ++frame) {
    const uint8_t presses = r.Byte(), seconds = r.Byte();
    int32_t button = 0;
    if (golden && (presses & 7) < kGoldenCards) button = kGoldenCardBase[presses & 7] + kGoldenCardPlay;
    else if (golden && (presses & 7) < 2 * kGoldenCards) button = kGoldenCardBase[(presses & 7) - 2] + kGoldenCardPrizeButton;
    else if (!golden && (presses & 7) < kOpponents) button = kOpponentButton0 + kOpponentStride * (presses & 7);
    if (button) g_rig->SetWord(button, kBtnClicked, 1);
    g_rig->AdvanceSeconds(seconds & 0x7F);
    g_rig->Frame();
    if (button) g_rig->SetWord(button, kBtnClicked, 0);
    if (presses & 0x80) tvBundleDownload.packCount = 0;  // the download ended
    if (g_rig->Active(screen)) Check();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  // Courses 1 and 2 hold holes 1 and 2, course 2 in a pack nobody owns.
  tvGameData.courses.rows.assign(3, CourseRow{});
  tvGameData.courses.count = 3;
  for (int32_t c = 1; c <= 2; ++c) {
    tvGameData.courses.rows[static_cast<size_t>(c)].id = c;
    tvGameData.courses.rows[static_cast<size_t>(c)].holes[0] = c;
  }
  tvGameData.courses.rows[2].bundleId = 9;
  tvGameData.settings.rows.assign(75, SettingsRow{});
  tvGameData.settings.count = 75;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 20 || size > 4096) return 0;
  Reader r{data, size};
  const int64_t now = g_rig->Now();
  const int32_t roundEnd = r.Int();
  tvGlobalValue_SetExact(68, roundEnd == 0 ? 0.0 : static_cast<double>(now + roundEnd));
  for (int32_t id : {151, 161, 162}) tvGlobalValue_SetExact(id, static_cast<double>(r.Int()));
  for (int32_t row : {9, 47, 74}) tvGameData.settings.rows[static_cast<size_t>(row)] = {row, static_cast<float>(r.Byte())};
  g_rig->SetWord(972, 0, r.Byte() & 3);
  GoldenShotHoleList& holes = tvUser.goldenShotHoles;
  holes.count = r.Byte() % (kGoldenShotHoleEntries + 2);
  for (int32_t i = 0; i < kGoldenShotHoleEntries; ++i) {
    holes.entries[i] = {};
    if (i >= holes.count) continue;
    holes.entries[i] = {static_cast<int8_t>(r.Byte()), static_cast<int8_t>(r.Byte()), r.Byte() % 3, r.Byte() % 4,
                        static_cast<int8_t>(r.Byte()), 0, 0};
    r.Byte();
  }
  tvBundleDownload.packCount = 0;
  if (Open(kGoldenEventScreen)) RunFrames(r, kGoldenEventScreen, true);
  tvBundleDownload.packCount = 0;
  if (Open(kFeatureMatchScreen)) RunFrames(r, kFeatureMatchScreen, false);
  g_rig->SetWord(1112, 13, 1118);
  for (int32_t i = 0; i < 30 && !g_rig->Active(1118); ++i) g_rig->Frame();
  g_rig->SetWord(1732, 13, 0);
  g_rig->ClearCalls();
  return 0;
}
