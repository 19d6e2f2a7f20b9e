/*
 * Turns hole scores into a golf card made of cloned GUI template objects. Two entry points each
 * gather one round, from a tournament attempt or from a clan chat message, into a common plain
 * structure, choose one of two fixed layouts and hand both to the same builder, which makes rows
 * of cells under a new container. A missing attempt still yields a card full of dashes, while a
 * missing message yields no card. Object ids below 1 mean failure and the helpers pass them on
 * quietly, so a cell that could not be cloned does not stop the rest.
 */
#include "screens/tournament/scorecards.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "net/backend/tournaments.h"
#include "net/clan/clanchat.h"
#include "screens/tournament/tournament.h"

#include <algorithm>
#include <cstdio>

std::vector<ClanTournamentScoreView> tvClanTournamentScoreViews;
int32_t tvClanTournamentSelected = 0;

namespace {

// Eleven columns are one label, nine holes and one total, which is why the hole arithmetic below
// works in nines: column 1 of row 1 is index 1 * 9 + 1 - 1 = 9, shown as hole 10.
constexpr int32_t kColumns = 11, kMaxHoles = kTournamentHoles;
constexpr int32_t kTextHoleLabel = 1444, kTextScoreLabel = 1445, kTextTotalLabel = 1446;
constexpr uint32_t kGreyAlpha = 96;

struct Box {
  float x, y, w, h;
};

struct Layout {
  int32_t rowTemplate;
  float rowX, rowPitch;
  Box backgrounds[3];  // first, second and sixth child of a row
  bool layered;        // cells sit in layered objects
  int32_t cell, topText, bottomText;
  float pitch, cellHeight;
  int32_t separator;
  float separatorHeight;
  int32_t endPiece;
  Box end;
};

constexpr Layout kRoundLayout{1912, -473, 270, {{-2, -2, 950, 122}, {-2, 120, 950, 122}, {-10, -10, 966, 260}},
                              true, 1907, 1908, 1909, 86, 120, 1910, 240, 1911, {0, 115, 946, 10}};
constexpr Layout kMessageLayout{1926, -330, 150, {{-2, -2, 664, 62}, {-2, 60, 664, 62}, {-10, -10, 680, 140}},
                                false, 1921, 1922, 1923, 60, 60, 1924, 120, 1925, {0, 55, 660, 10}};

// The round to draw: scores of the holes played; played < 0 when no attempt was found.
struct Round {
  int32_t scores[kMaxHoles] = {};
  int32_t played = 0, holes = 0;
};

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return tvCalc_PackColour(a, r, g, b); }
uint32_t WithAlpha(uint32_t c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

// Walks the sibling chain from child 0; a parent without a record or a chain shorter than n gives
// -1, which Place and Clone ignore. The indices asked for must match the child order of the row
// template.
int32_t ChildAt(int32_t parent, int32_t n) {
  const GuiObject* o = tvGui_Object(parent);
  int32_t c = o ? o->firstChild : -1;
  for (; c >= 0 && n > 0; --n) {
    const GuiObject* r = tvGui_Object(c);
    c = r ? r->nextSibling : -1;
  }
  return c;
}

void Place(int32_t id, const Box& b) {
  if (id < 1) return;
  tvPlace_SetX(id, b.x);
  tvPlace_SetY(id, b.y);
  tvPlace_SetWidth(id, b.w);
  tvPlace_SetHeight(id, b.h);
}

// Both a parent below 1 and a failed clone come back as -1, so calls can be nested without checks
// in between: a lost cell gives a lost text, and SetText then does nothing.
int32_t Clone(int32_t source, int32_t parent) {
  if (parent < 1) return -1;
  const int32_t id = tvObj_CloneUnder(source, parent, 1);
  return id >= 1 ? id : -1;
}

// The text's two colours lie 4 bytes apart; ColourOf reads them back with n 0 or 1.
void SetColours(int32_t text, uint32_t a, uint32_t b) {
  GuiObject* o = text >= 1 ? tvObj_RecordOfType(text, kObjText, "scorecard") : nullptr;
  if (!o) return;
  tvObj_SetField<uint32_t>(o, objfield::kTextColour, a);
  tvObj_SetField<uint32_t>(o, objfield::kTextColour + 4, b);
}
uint32_t ColourOf(int32_t text, uint32_t n) {
  const GuiObject* o = text >= 1 ? tvObj_RecordOfType(text, kObjText, "scorecard") : nullptr;
  return o ? tvObj_Field<uint32_t>(o, objfield::kTextColour + 4 * n) : 0;
}

void SetText(int32_t id, const char* text) {
  if (id >= 1) tvObj_SetTextC(id, text);
}

// A cell at column x of the row's top or bottom strip; its text element.
struct Cell {
  int32_t layered = -1, text = -1;
};

Cell MakeCell(const Layout& l, int32_t strip, int32_t textTemplate, float x) {
  Cell c;
  int32_t holder = strip;
  // In the layered layout a material object goes between strip and cell, because Grey changes the
  // look through its layers. If that object cannot be made, the holder becomes -1 and the cell is
  // left out.
  if (l.layered && strip >= 1) {
    const int32_t m = tvObj_New(kObjMaterial, strip);
    if (m >= 1) {
      c.layered = m;
      tvObj_SetLayerTex(m, 0, 3);
      tvObj_SetLayerTex2(m, 0, 1);
      tvObj_SetLayerTex(m, 1, 1);
      tvObj_SetLayerTex2(m, 1, 1);
    }
    holder = m >= 1 ? m : -1;
  }
  const int32_t cell = Clone(l.cell, holder);
  if (cell >= 1) {
    tvPlace_SetX(cell, x);
    tvPlace_SetHeight(cell, l.cellHeight);
  }
  c.text = Clone(textTemplate, cell);
  return c;
}

// Message cards have no layered object, so they return here and show a hole outside the stage by
// text transparency alone.
void Grey(const Cell& c, float level, float word34) {
  if (c.layered < 1) return;
  tvObj_SetLayerE(c.layered, 0, word34);
  tvObj_SetLayerA(c.layered, 1, level);
  tvObj_SetLayerB(c.layered, 1, level);
  tvObj_SetLayerC(c.layered, 1, level);
}

int32_t Build(const Layout& l, const Round& r, int32_t parent, int32_t rows) {
  if (parent < 1) return -1;
  const int32_t container = tvObj_New(kObjNode, parent);
  if (container < 1) {
    tvLog_Printf("scorecard: no object for the container under %i", parent);
    return -1;
  }
  const uint32_t white = Argb(255, 255, 255, 255), light = Argb(255, 224, 224, 224);
  const int32_t holes = std::clamp(r.holes, 0, kMaxHoles);
  // Index of the last row that has a hole of the stage, where the total goes: 9 holes give 8 / 9 =
  // 0, 18 give 17 / 9 = 1. With no holes, -1 / 9 truncates to 0.
  const int32_t extraRows = (holes - 1) / 9;
  int64_t total = 0;  // reply scores are unbounded: no overflow over 50 holes
  char buffer[24];
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t ro = Clone(l.rowTemplate, container);
    // A failed row ends the loop, but the container is still returned with the rows made so far.
    if (ro < 1) break;
    tvPlace_SetX(ro, l.rowX);
    tvPlace_SetY(ro, static_cast<float>(row) * l.rowPitch);
    Place(ChildAt(ro, 0), l.backgrounds[0]);
    Place(ChildAt(ro, 1), l.backgrounds[1]);
    Place(ChildAt(ro, 5), l.backgrounds[2]);
    const int32_t topStrip = ChildAt(ro, 2), bottomStrip = ChildAt(ro, 3);
    for (int32_t col = 0; col < kColumns; ++col) {
      const float x = l.pitch * static_cast<float>(col);
      Cell top = MakeCell(l, topStrip, l.topText, x), bottom = MakeCell(l, bottomStrip, l.bottomText, x);
      bool grey = false;
      if (col == 0) {
        SetText(top.text, tvGameText(kTextHoleLabel));
        SetText(bottom.text, tvGameText(kTextScoreLabel));
        SetColours(bottom.text, white, light);
      } else if (col == kColumns - 1) {
        SetText(top.text, tvGameText(kTextTotalLabel));
        SetColours(top.text, Argb(255, 128, 160, 192), Argb(255, 192, 224, 240));
        SetColours(bottom.text, white, light);
        // The total column comes after the row's nine holes, so the running sum already covers
        // this row. Other rows, and a round with nothing played, show a dash.
        const bool shown = row == extraRows && r.played > 0;
        if (shown) snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(total));
        SetText(bottom.text, shown ? buffer : "-");
      } else {
        const int32_t k = row * 9 + col - 1;
        snprintf(buffer, sizeof buffer, "%i", k + 1);
        SetText(top.text, buffer);
        // Marks the next hole to play: with 3 played, index 3 is hole 4. A round without an
        // attempt has -1 here, so no hole is marked.
        if (k == r.played) {
          SetColours(top.text, Argb(255, 255, 192, 0), Argb(255, 255, 240, 0));
          SetColours(bottom.text, Argb(255, 255, 240, 128), Argb(255, 255, 224, 128));
        } else {
          SetColours(bottom.text, white, light);
        }
        // Tested before the played count, so a score beyond the stage's holes is neither shown nor
        // added to the total. The hole number takes over the score text's colours, both at alpha
        // 96 of 255.
        if (k >= holes) {
          grey = true;
          SetText(bottom.text, "-");
          SetColours(top.text, WithAlpha(ColourOf(bottom.text, 0), kGreyAlpha), WithAlpha(ColourOf(bottom.text, 1), kGreyAlpha));
          SetColours(bottom.text, WithAlpha(ColourOf(bottom.text, 0), kGreyAlpha), WithAlpha(ColourOf(bottom.text, 1), kGreyAlpha));
        } else if (k >= r.played) {
          SetText(bottom.text, "-");
        } else {
          const int32_t s = r.scores[k];
          // A score of 2 becomes +2, while 0 and -1 print as they are.
          snprintf(buffer, sizeof buffer, s > 0 ? "+%i" : "%i", s);
          SetText(bottom.text, buffer);
          total += s;
        }
      }
      for (const Cell* c : {&top, &bottom}) Grey(*c, grey ? 0.5f : 1.0f, grey ? 0.0f : 1.0f);
      if (col >= 1) Place(Clone(l.separator, ro), {x - 5, 0, 10, l.separatorHeight});
    }
    Place(Clone(l.endPiece, ro), l.end);
  }
  return container;
}

int32_t StageHoles(int32_t stageRow) {
  // An unknown row counts as 0 holes, which greys the hole cells instead of stopping the card.
  const TournamentStageRow* s = tvTours.stages.Get(stageRow);
  if (!s) tvLog_Printf("scorecard: stage row %i is not in the TournamentStage table", stageRow);
  return s ? std::clamp(s->numberOfGames, 0, kMaxHoles) : 0;
}

// The user's own attempt: the first with a state, or the last entry, then back to one
// that started (entry 0 without a test).
const TournamentRound* OwnAttempt(const TournamentStage& st) {
  // Never null; the pointer leads into st. Example: entry 0 has state -1 but has started, entry 1
  // has a state but no start; the search stops at 1 and steps back to 0.
  int32_t i = 0;
  while (i < kTournamentRounds && st.rounds[i].roundState == -1) ++i;
  if (i == kTournamentRounds) i = kTournamentRounds - 1;
  while (i > 0 && st.rounds[i].startedAt < 1) --i;
  return &st.rounds[i];
}

// The current round is matched by the chosen attempt id, another round by its first attempt in
// state 1. Without a match the result is null, which RoundOf turns into an empty card.
const TournamentRound* MemberAttempt(const TournamentStage& st, bool current, int32_t chosenId) {
  for (const TournamentRound& e : st.rounds)
    if (current ? e.roundId == chosenId : e.roundState == 1) return &e;
  return nullptr;
}

Round RoundOf(const TournamentRound* e, int32_t holes) {
  Round r;
  r.holes = holes;
  // Using -1 rather than 0 keeps the next-hole mark off. The stage's hole count is kept, so its
  // cells stay ungreyed and show dashes.
  if (!e) {
    r.played = -1;
    return r;
  }
  r.played = std::clamp(e->holeCount, 0, kMaxHoles);
  for (int32_t k = 0; k < r.played; ++k) r.scores[k] = e->holes[k].score;
  return r;
}

}  // namespace

const TournamentRound* OwnTournamentAttempt(const TournamentStage& st) { return OwnAttempt(st); }

int32_t BuildRoundScorecard(int32_t ownRecords, int32_t round, int32_t parent, int32_t clanTournament) {
  HandlerScope scope(kBuildRoundScorecardId);
  if (clanTournament < 0 || clanTournament >= static_cast<int32_t>(tvClanTournamentScoreViews.size()) || round < 0 ||
      round >= kTournamentStages) {
    tvLog_Printf("scorecard: no clan tournament %i round %i", clanTournament, round);
    // An index out of range still draws a card: no holes and no attempt leave 18 grey cells with
    // dashes.
    Round none;
    none.played = -1;
    return Build(kRoundLayout, none, parent, 2);
  }
  const ClanTournamentScoreView& v = tvClanTournamentScoreViews[static_cast<size_t>(clanTournament)];
  const int32_t holes = StageHoles(v.stageRows[round]);
  const TournamentRound* e = nullptr;
  if (ownRecords) {
    // The stored index is checked against the user's present list; a miss leaves e null and the
    // card empty.
    if (v.entryIndex >= 0 && v.entryIndex < tvUser.tournamentCount && tvUser.tournaments)
      e = OwnAttempt(tvUser.tournaments[v.entryIndex].stages[round]);
  } else if (const int32_t* w = tvHandler_StateAtLeast(kOtherTournamentsPollerId, sizeof(OtherTournamentsPollState) / 4)) {
    const auto* p = reinterpret_cast<const OtherTournamentsPollState*>(w);
    e = MemberAttempt(p->entry.stages[round], round == v.currentRound, v.chosenAttempt[round]);
  }
  if (!e) tvLog_Printf("scorecard: no attempt for clan tournament %i round %i", clanTournament, round);
  return Build(kRoundLayout, RoundOf(e, holes), parent, 2);
}

int32_t BuildMessageScorecard(int32_t, int32_t, int32_t parent, int32_t messageIndex) {
  HandlerScope scope(kBuildMessageScorecardId);
  const std::span<const ClanChatEntry> slots = ClanChatSlots();
  if (messageIndex < 0 || static_cast<size_t>(messageIndex) >= slots.size() ||
      tvStr_Length(&slots[static_cast<size_t>(messageIndex)].id) == 0) {
    tvLog_Printf("scorecard: no clan message %i", messageIndex);
    return -1;
  }
  const ClanChatEntry& m = slots[static_cast<size_t>(messageIndex)];
  Round r;
  r.holes = StageHoles(m.sId);
  // Limited by both arrays, since the loop below reads the message's holes and writes the Round's
  // scores.
  r.played = std::clamp(m.holeCount, 0, std::min(kClanChatHoles, kMaxHoles));
  for (int32_t k = 0; k < r.played; ++k) r.scores[k] = m.holes[k].score;
  // 9 holes give 8 / 9 + 1 = 1 row, 10 give 9 / 9 + 1 = 2.
  const int32_t rows = (r.holes - 1) / 9 + 1;  // truncating: no hole still gives row 0
  return Build(kMessageLayout, r, parent, rows);
}

void TournamentScorecards_Decls(std::vector<HandlerDecl>& out) {
  // The declarations carry an id and no run function: the builders do their work when called
  // directly.
  out.push_back({kBuildRoundScorecardId});
  out.push_back({kBuildMessageScorecardId});
}
