// Fuzzes the share screen's enter work (2248) over outside shot lists: the compact shots of
// the user data and the stored ShotRow list (ids, takers, scores, user ids), the shot just
// played and the tour, course and hole names the share JSON carries. The data of both
// events must parse back as one JSON object with the names as they were. The input is a
// FuzzShareInput, then the names' bytes split at NUL.
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/share.h"
#include "game/match/replay.h"
#include "net/backend/shots.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxRows = 12;

struct FuzzShotRow {
  int32_t holeId, taker, scores[2], tierId, gameMode, ballInHole, mine;
};
struct FuzzShareInput {
  int32_t stored, compact;  // row counts, taken modulo kMaxRows + 1
  int32_t kind, player, strokes, holeId, tour, localSeat, matchType, holed;
  int32_t replayActive, replayIndex, offered, featuredWord, sharing;
  FuzzShotRow rows[kMaxRows];
};

std::vector<HandlerDecl> g_decls;

// Well-formed UTF-8 (the escaper turns any other byte into U+FFFD, so only such a text
// reads back byte for byte).
bool WellFormedUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (b < 0x80) n = 1, cp = b;
    else if ((b >> 5) == 6) n = 2, cp = b & 0x1F;
    else if ((b >> 4) == 14) n = 3, cp = b & 0x0F;
    else if ((b >> 3) == 30) n = 4, cp = b & 0x07;
    else return false;
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// The document reader drops byte-order marks (U+FEFF) from a text it unescapes.
std::string WithoutByteOrderMarks(std::string s) {
  for (size_t at = s.find("\xEF\xBB\xBF"); at != std::string::npos; at = s.find("\xEF\xBB\xBF", at)) s.erase(at, 3);
  return s;
}

std::string Member(const char* name) {
  DynString s{};
  tvDoc_ChildTextInto(0, 0, name, &s);
  std::string out = tvStr_Text(&s);
  tvStr_Free(&s);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 12)) return 0;
  FuzzShareInput in{};
  const size_t used = std::min(size, sizeof in);
  std::memcpy(&in, data, used);
  std::vector<std::string> names(3);
  {
    size_t k = 0;
    for (size_t i = used; i < size && k < names.size(); ++i) {
      if (data[i] == 0) ++k;
      else names[k] += static_cast<char>(data[i]);
    }
  }

  // Two tours, holes and courses whose names are the input's (the last run's texts freed,
  // or the string heap fills up).
  for (TourRow& r : tvTours.tours.rows) tvStr_Free(&r.name);
  for (HoleRow& r : tvGameData.holes.rows) tvStr_Free(&r.name);
  for (CourseRow& r : tvGameData.courses.rows) tvStr_Free(&r.name);
  tvTours.tours.rows.assign(3, TourRow{});
  tvTours.tours.count = 3;
  tvGameData.holes.rows.assign(4, HoleRow{});
  tvGameData.holes.count = 4;
  tvGameData.courses.rows.assign(2, CourseRow{});
  tvGameData.courses.count = 2;
  for (int32_t i = 1; i < 3; ++i) tvStr_Assign(&tvTours.tours.rows[static_cast<size_t>(i)].name, names[0].c_str());
  tvStr_Assign(&tvGameData.courses.rows[1].name, names[1].c_str());
  for (int32_t h = 0; h < 9; ++h) tvGameData.courses.rows[1].holes[h] = h;
  for (int32_t h = 0; h < 4; ++h) {
    tvStr_Assign(&tvGameData.holes.rows[static_cast<size_t>(h)].name, names[2].c_str());
    tvGameData.holes.rows[static_cast<size_t>(h)].par = in.rows[h].gameMode;
  }

  tvGlobalValue_Set(share::kSharingGlobal, in.sharing & 1 ? 1.0f : static_cast<float>(in.sharing));
  tvMatch = MatchValues{};
  tvMatch.bestShot = {in.player, 0, in.strokes, in.holeId, in.kind, 0.0f};
  tvMatch.tour = in.tour;
  tvMatch.localSeat = in.localSeat;
  tvMatch.matchType = in.matchType;
  tvMatchPlayers[0].holed = tvMatchPlayers[1].holed = in.holed;
  if (ReplayCursor* c = tvReplay_Cursor()) {
    c->cursor = in.replayActive & 1 ? 1 : -1;
    c->row = in.replayIndex;
  }

  // The user's stored shots and the compact shots.
  const int32_t stored = std::abs(in.stored % (kMaxRows + 1)), compact = std::abs(in.compact % (kMaxRows + 1));
  FreeShotRowTexts(tvUser.shots, tvUser.shotCapacity);
  tvUser.shotCount = 0;
  int32_t rows = stored + 1;
  if (!tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "fuzz shots")) return 0;
  for (int32_t i = 0; i < tvUser.shotCapacity; ++i) tvUser.shots[i] = ShotRow{};
  CompactShots* c = CompactShotsState();
  if (!c) __builtin_trap();
  FreeShotRowTexts(ListRows<ShotRow>(c->rows), ListCapacity<ShotRow>(c->rows));
  ShotRow* compactRows = compact > 0 ? GrowList<ShotRow>(&c->rows, compact, "fuzz compact") : nullptr;
  c->rowCount = compactRows ? compact : 0;
  for (int32_t i = 0; i < c->rowCount; ++i) compactRows[i] = ShotRow{};
  for (int32_t i = 0; i < kMaxRows; ++i) {
    const FuzzShotRow& f = in.rows[i];
    auto fill = [&](ShotRow& r) {
      r.holeId = f.holeId;
      r.shotTaker = f.taker;
      r.players[0].score = f.scores[0];
      r.players[1].score = f.scores[1];
      r.tierId = f.tierId;
      r.gameMode = f.gameMode;
      r.ballInHole = f.ballInHole;
      tvStr_Assign(&r.players[f.mine & 1].userId, names[f.mine % 3 < 0 ? 0 : f.mine % 3].c_str());
    };
    if (i < stored) fill(tvUser.shots[i]);
    if (i < c->rowCount) fill(compactRows[i]);
  }
  tvUser.shotCount = stored;

  int32_t* w = tvHandler_StateAtLeast(share::kScreen, share::kScreenWords);
  if (!w) __builtin_trap();
  std::memset(w + 10, 0, (share::kScreenWords - 10) * 4);
  w[share::kShareOffered] = in.offered & 1;
  HandlerScope scope(share::kScreen);
  ShareScreen_EnterWork(w);
  w[share::kFeatured] = in.featuredWord;
  // The shown entry stays inside the list the screen keeps.
  if (w[share::kShotIndex] >= tvUser.shotCapacity) __builtin_trap();

  for (int32_t event : {share::kEventOffered, share::kEventShared}) {
    ShareJsonValues v;
    if (!ShareJson_Values(event, &v)) continue;
    const std::string json = ShareJson_Build(v);
    if (!tvDoc_LoadText(0, json.c_str())) __builtin_trap();
    // Names come back as they were, but for what the escaper and the reader change by design
    // (texts with a NUL never reach here: the input splits at it).
    for (const auto& [member, text] : {std::pair<const char*, const std::string*>{"tourName", &v.tourName},
                                       {"courseName", &v.courseName}, {"holeName", &v.holeName}})
      if (WellFormedUtf8(*text)) {
        const std::string back = Member(member);
        if (back != *text && back != WithoutByteOrderMarks(*text)) __builtin_trap();
      }
    tvDoc_Close(0);
  }
  return 0;
}
