// The announcement pop-ups: one handler over a row per member (see announce.h).
#include "game/match/announce.h"

#include "engine/log.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/matchwords.h"
#include "game/sim/snapshot.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <bit>
#include <cstring>

namespace announce {
namespace {

// Sound bank slots, by the names the bank loads them under.
constexpr int32_t kSwoosh00 = 100, kSwoosh01 = 101;
// Two or three takes of a line are kept as an array, whose length picks the matching V overload in
// the rows below.
constexpr int32_t kVoPerfectShot[] = {32, 33}, kVoGreatShot[] = {21, 22, 23}, kVoHoleInOne[] = {24, 25};
constexpr int32_t kVoAlbatross = 12, kVoEagle[] = {19, 20}, kVoBirdie[] = {13, 14}, kVoPar[] = {30, 31};
constexpr int32_t kVoBogey[] = {15, 16}, kVoDoubleBogey[] = {17, 18}, kVoTripleBogey[] = {34, 35};
constexpr int32_t kVoOutOfBounds[] = {28, 29}, kVoNiceOn[] = {26, 27};

// The negative slot makes PlaySound return without playing, so the other values are placeholders.
constexpr AnnounceSound kNoSound{-1, 0.0f, 1.0f, 1.0f};
constexpr AnnounceSound kLandingSwoosh{kSwoosh01, 0.0f, 1.0f, 1.0f};
constexpr AnnounceSound kSoftSwoosh{kSwoosh00, 0.0f, 0.5f, 0.75f};
// This is a text id that SetCaption receives in place of the row's own; it works because 2341's
// caption kind is kText.
constexpr int32_t kTurnCaptionAgain = 74;  // 2341's second stage

// The entry's and the shrink's windows.
constexpr float kEntrySeconds = 0.75f, kShrinkSeconds = 0.25f;
// A flight rises this far (canvas units, along curve 63) on its way to the rest place.
constexpr float kFlightLift = -500.0f;
// The second stage of 2341 lasts as long as the first.
constexpr float kSecondStageSeconds = 1.75f;
constexpr int32_t kTwoStageMember = 2341;

// A plain array cannot be returned from a function, so the V overloads wrap the three slots in
// this struct. Unused slots must come last, because PlayVoice stops counting at the first negative
// one.
struct Voices {
  int32_t slots[3];
};
constexpr Voices V() { return {{-1, -1, -1}}; }
constexpr Voices V(int32_t a) { return {{a, -1, -1}}; }
constexpr Voices V(const int32_t (&s)[2]) { return {{s[0], s[1], -1}}; }
constexpr Voices V(const int32_t (&s)[3]) { return {{s[0], s[1], s[2]}}; }

// In each row below, s2 plus the 0.25 s shrink equals end, so the badge is fully shrunk as the
// member closes: 1.25 + 0.25 = 1.5 for landings. Keep s1 + 0.75 at or below s2, or the entry and
// the shrink will both set the scale at once.
constexpr AnnouncementRow Row(int32_t id, int32_t parent, float end, Caption caption, int32_t text, float s1,
                              Entry entry, float s2, AnnounceSound swoosh, Voices voices, float voiceDelay,
                              bool shrinkByGrow = false) {
  return {id,    parent, end,    caption, text, s1, entry, s2, swoosh, {voices.slots[0], voices.slots[1], voices.slots[2]},
          voiceDelay, shrinkByGrow};
}

using C = Caption;
using En = Entry;
constexpr int32_t kPraise = 2312, kLanding = hud::kLandingGroup, kTurnMsg = hud::kBannerGroup;

// AnnouncementStates_Decls hands out pointers into this table as handler parameters, so it must
// have static storage. Voice delays are set against the entry: praise speaks at 1 s as the spin
// begins, and hole scores speak at 0.75 s as the flight lands.
constexpr AnnouncementRow kRows[] = {
    // Shot praise: still for a second, then a spin-in.
    Row(2313, kPraise, 2.5f, C::kText, 129, 1.0f, En::kSpinIn, 2.25f, kNoSound, V(kVoPerfectShot), 1.0f),
    Row(2314, kPraise, 2.5f, C::kText, 130, 1.0f, En::kSpinIn, 2.25f, kNoSound, V(kVoGreatShot), 1.0f),
    Row(2315, kPraise, 2.5f, C::kText, 131, 1.0f, En::kSpinIn, 2.25f, kNoSound, V(), 0.0f),
    Row(2316, kPraise, 2.5f, C::kText, 132, 1.0f, En::kSpinIn, 2.25f, kNoSound, V(), 0.0f),
    Row(2317, kPraise, 2.5f, C::kText, 133, 1.0f, En::kSpinIn, 2.25f, kNoSound, V(), 0.0f),
    // Landing: the tutorial's praise, the hole scores flying in from the pin, the lies.
    Row(2319, kLanding, 1.5f, C::kText, 747, 0.0f, En::kSpinIn, 1.25f, kLandingSwoosh, V(kVoGreatShot), 1.0f),
    Row(2320, kLanding, 1.5f, C::kText, 442, 0.0f, En::kFlyIn, 1.25f, kLandingSwoosh, V(kVoHoleInOne), 0.75f),
    Row(2321, kLanding, 1.5f, C::kText, 56, 0.0f, En::kFlyIn, 1.25f, kLandingSwoosh, V(kVoAlbatross), 0.75f),
    Row(2322, kLanding, 1.5f, C::kText, 57, 0.0f, En::kFlyIn, 1.25f, kLandingSwoosh, V(kVoEagle), 0.75f, true),
    Row(2323, kLanding, 1.5f, C::kText, 58, 0.0f, En::kFlyInFromQuarter, 1.25f, kLandingSwoosh, V(kVoBirdie), 0.75f),
    Row(2324, kLanding, 1.5f, C::kText, 59, 0.0f, En::kFlyInFromQuarter, 1.25f, kLandingSwoosh, V(kVoPar), 0.75f),
    Row(2325, kLanding, 1.5f, C::kText, 60, 0.0f, En::kFlyIn, 1.25f, kLandingSwoosh, V(kVoBogey), 0.75f),
    Row(2326, kLanding, 1.5f, C::kText, 61, 0.0f, En::kFlyIn, 1.25f, kLandingSwoosh, V(kVoDoubleBogey), 0.75f),
    Row(2327, kLanding, 1.5f, C::kText, 62, 0.0f, En::kFlyIn, 1.25f, kLandingSwoosh, V(kVoTripleBogey), 0.75f),
    Row(2328, kLanding, 1.5f, C::kText, 63, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    Row(2329, kLanding, 1.5f, C::kText, 64, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    Row(2330, kLanding, 1.5f, C::kText, 65, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(kVoOutOfBounds), 0.0f),
    Row(2331, kLanding, 1.5f, C::kText, 66, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    Row(2332, kLanding, 1.5f, C::kText, 67, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(kVoNiceOn), 0.0f),
    Row(2333, kLanding, 1.5f, C::kText, 68, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    Row(2334, kLanding, 1.5f, C::kText, 69, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    Row(2335, kLanding, 1.5f, C::kText, 64, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    Row(2336, kLanding, 1.5f, C::kText, 64, 0.0f, En::kSpinIn, 1.25f, kSoftSwoosh, V(), 0.0f),
    // Turn messages pop in.
    Row(2338, kTurnMsg, 1.75f, C::kTurn, 0, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2339, kTurnMsg, 1.75f, C::kText, 72, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2340, kTurnMsg, 1.75f, C::kNamedPlayer, 73, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2341, kTurnMsg, 1.75f, C::kText, 70, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2342, kTurnMsg, 1.75f, C::kText, 71, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2343, kTurnMsg, 1.75f, C::kText, 754, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2344, kTurnMsg, 1.75f, C::kText, 753, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2345, kTurnMsg, 1.75f, C::kText, 752, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2346, kTurnMsg, 1.75f, C::kText, 751, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
    Row(2347, kTurnMsg, 1.75f, C::kText, 1502, 0.0f, En::kPopIn, 1.5f, kSoftSwoosh, V(), 0.0f),
};

// The block is an array of int32_t words, some holding float bits. The bits are reinterpreted, not
// converted, so a word written with AnSetF must be read with AnF.
float AnF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void AnSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
// The window lives directly in the block's words, so changes made through this pointer persist
// between updates.
TimeWindow* AnWindow(int32_t* w, int32_t first) { return reinterpret_cast<TimeWindow*>(w + first); }

bool Flying(const AnnouncementRow& r) { return r.entry == Entry::kFlyIn || r.entry == Entry::kFlyInFromQuarter; }

// The player a message names: only two player records exist.
int32_t PlayerIndex(int32_t value, const char* what) {
  // The result indexes tvMatchPlayers, so any other value is logged and replaced by 0 instead of
  // reading past the two records.
  if (value == 0 || value == 1) return value;
  tvLog_Printf("Announcement: %s %d is no player, naming player 0\n", what, value);
  return 0;
}
const char* PlayerName(int32_t index) { return tvStr_Text(&tvMatchPlayers[index].name); }

// The caption of 2338: whose turn it is, worded by how the hole and the match stand.
void TurnCaption(DynString* out) {
  // Any value other than 1 names player 0, which keeps the index in range.
  const int32_t turn = tvMatch.turnPlayer == 1 ? 1 : 0;
  const bool strokesTaken = tvMatchPlayers[0].holeStrokes != 0 || tvMatchPlayers[1].holeStrokes != 0;
  // The order of these tests matters. Match type 7, or a stroke by either player on this hole,
  // takes text 54 even in a realtime match. Only before the first stroke do the others apply: 53
  // when not realtime, 51 without a name when the local seat is the current player, otherwise 52
  // with the name.
  if (tvMatch.matchType == 7 || strokesTaken)
    tvStr_FormatDyn(out, tvGameText(54), PlayerName(turn));
  else if (!tvMatch.realtimeMatch)
    tvStr_FormatDyn(out, tvGameText(53), PlayerName(turn));
  else if (tvMatch.localSeat == tvMatch.currentPlayer)
    tvStr_Assign(out, tvGameText(51));
  else
    tvStr_FormatDyn(out, tvGameText(52), PlayerName(turn));
}

// The text id is a parameter and not read from the row, so that 2341 can show its second message.
// kTurn ignores it, and kNamedPlayer uses it as the format for the player's name.
void SetCaption(const AnnouncementRow& r, int32_t* w, int32_t text) {
  DynString caption{};
  switch (r.caption) {
    case Caption::kText: tvStr_Assign(&caption, tvGameText(text)); break;
    case Caption::kTurn: TurnCaption(&caption); break;
    case Caption::kNamedPlayer:
      tvStr_FormatDyn(&caption, tvGameText(text), PlayerName(PlayerIndex(w[kAnPlayer], "player index")));
      break;
  }
  tvObj_SetTextStr(kCaptionPanel, &caption);
  tvStr_Free(&caption);
}

// The caption panel drawn into the caption texture, and the badge's image sized to it.
void ShowCaptionTexture() {
  // Call this after SetCaption, since the panel's current text is what gets drawn. The frame's
  // size is read after the drawing, so the badge takes the size of this caption and not the last
  // one.
  FramePopupItemPreview(kCaptionPanel, kCaptionTexture);
  tvPlace_SetWidth(kBadgeImage, tvPlace_Width(kCaptionFrame));
  tvPlace_SetHeight(kBadgeImage, tvPlace_Height(kCaptionFrame));
  tvObj_SetImage(kBadgeImage, kCaptionTexture);
}

void PlaySound(const AnnounceSound& s) {
  if (s.slot >= 0) tvSound_PlayEx(SoundBank_Get(s.slot), 0, s.delay, s.volume, s.pitch);
}

void PlayVoice(const AnnouncementRow& r) {
  // Counts the leading filled slots, so {32, 33, -1} gives 2 and an empty row gives 0.
  int32_t n = 0;
  while (n < 3 && r.voices[n] >= 0) ++n;
  if (n == 0) return;
  const int32_t pick = n == 1 ? 0 : tvCalc_RandomInt(n);
  // A pick outside 0..n-1 falls back to the first voice, so the index never reaches an unused
  // slot.
  PlaySound({r.voices[pick < 0 || pick >= n ? 0 : pick], r.voiceDelay, 1.0f, 1.0f});
}

// A flight starts where the pin shows on the canvas, relative to the pop-ups' root.
void StartFlight(int32_t* w) {
  const float* pin = tvPinTarget.geometry.point;
  Vec3 screen{};
  ProjectWorldToScreen(&screen, pin[0], pin[1], pin[2]);
  float root[3] = {0.0f, 0.0f, 0.0f};
  // If the root is missing or is not a transform, the offset stays zero and the flight starts from
  // the unshifted screen point.
  if (GuiObject* o = tvGui_Object(kPopupRoot); o && o->type == kObjTransform)
    std::memcpy(root, tvGui_Bytes(o) + objfield::kXformPosition, sizeof root);
  // For example, a pin at screen x 500 with the root at x 100 gives a start of 400.
  AnSetF(w, kAnFlyStart, MatchFinite(screen.x - root[0]));
  AnSetF(w, kAnFlyStart + 1, MatchFinite(screen.y - root[1]));
  AnSetF(w, kAnFlyStart + 2, MatchFinite(screen.z - root[2]));
  AnSetF(w, kAnFlyEnd, 0.0f);
  AnSetF(w, kAnFlyEnd + 1, kBadgeRestY);
  AnSetF(w, kAnFlyEnd + 2, 0.0f);
}

// Both windows must go back to zero with the clock, because 2341 runs the same entry and shrink a
// second time within one opening.
void RestartClock(int32_t* w, float end) {
  AnSetF(w, kAnTime, 0.0f);
  AnSetF(w, kAnEnd, end);
  AnWindow(w, kAnFirstWindow)->time = 0.0f;
  AnWindow(w, kAnSecondWindow)->time = 0.0f;
  AnWindow(w, kAnFirstWindow)->force = 1;  // the first update puts the badge at the entry's start
}

void Enter(const AnnouncementRow& r, int32_t* w) {
  RestartClock(w, r.end);
  // Word 30 has three uses: the stage here, the named player in 2340 and the flight's start x in
  // flying members. Clearing it for every member would wipe the player that 2340's opener wrote.
  if (r.id == kTwoStageMember) w[kAnStage] = 0;
  SetCaption(r, w, r.text);
  tvObj_Show(kBadge, 1.0f);
  tvObj_Show(kBadgeImage, 1.0f);
  ShowCaptionTexture();
  // The pop-in entry never sets a rotation, so an angle left by an earlier spin or flight would
  // otherwise remain.
  if (r.parent == hud::kBannerGroup) tvObj_SetRotZ(kBadge, 0.0f);
  // The start is worked out once on entering, so the path stays fixed even if the view moves
  // during the flight.
  if (Flying(r)) StartFlight(w);
  PlaySound(r.swoosh);
  PlayVoice(r);
}

void ApplyEntry(const AnnouncementRow& r, const int32_t* w, float p) {
  switch (r.entry) {
    case Entry::kSpinIn: {
      const float s = tvObj_EvalAnim(kCurveGrow, p);
      tvObj_SetScale(kBadge, s, s, 1.0f);
      tvObj_SetRotZ(kBadge, 360.0f * tvObj_EvalAnim(kCurveSpin, p));
      break;
    }
    case Entry::kPopIn: {
      const float s = tvObj_EvalAnim(kCurveGrow, p);
      tvObj_SetScale(kBadge, s, s, 1.0f);
      break;
    }
    case Entry::kFlyIn:
    case Entry::kFlyInFromQuarter: {
      const float grow = tvObj_EvalAnim(kCurveFlyGrow, p);
      // The quarter variant maps grow from 0..1 to 0.25..1, so grow 0.5 gives scale 0.625. The
      // rotation below still uses the unmapped grow.
      const float s = r.entry == Entry::kFlyInFromQuarter ? Lerp(grow, 0.25f, 1.0f) : grow;
      tvObj_SetScale(kBadge, s, s, 1.0f);
      Vec3 at{};
      LerpVec3(&at, tvObj_EvalAnim(kCurveFlyPath, p), {AnF(w, kAnFlyStart), AnF(w, kAnFlyStart + 1), AnF(w, kAnFlyStart + 2)},
               {AnF(w, kAnFlyEnd), AnF(w, kAnFlyEnd + 1), AnF(w, kAnFlyEnd + 2)});
      // The lift is added on top of the straight path. With start y 100, end y -300, path 0.5 and
      // arc 1, the badge is at -100 - 500 = -600.
      at.y += kFlightLift * tvObj_EvalAnim(kCurveFlyArc, p);
      tvObj_SetPosition(kBadge, at.x, at.y, at.z);
      tvObj_SetRotZ(kBadge, 360.0f * grow);
      break;
    }
  }
}

void ApplyShrink(const AnnouncementRow& r, float p) {
  // Both forms go down as p rises. The first runs the grow curve backwards, so p 0.25 evaluates it
  // at 0.75; the second subtracts the path curve from 1.
  const float s = r.shrinkByGrowCurve ? tvObj_EvalAnim(kCurveGrow, 1.0f - p) : 1.0f - tvObj_EvalAnim(kCurveFlyPath, p);
  tvObj_SetScale(kBadge, s, s, 1.0f);
}

// 2341 shows a second message for as long again before it closes.
void StartSecondStage(const AnnouncementRow& r, int32_t* w) {
  // The row's window starts still apply, so the second message pops in and shrinks at the same
  // times as the first.
  RestartClock(w, kSecondStageSeconds);
  // This mark makes the next end of the clock close the parent instead of starting the stage
  // again.
  w[kAnStage] = 1;
  SetCaption(r, w, kTurnCaptionAgain);
  ShowCaptionTexture();
  PlaySound(kSoftSwoosh);
}

void Update(const AnnouncementRow& r, int32_t* w) {
  // The windows see the time before this update's step; the clock moves on only after both have
  // been applied.
  const float t = MatchFinite(AnF(w, kAnTime)), end = MatchFinite(AnF(w, kAnEnd));
  TimeWindow* first = AnWindow(w, kAnFirstWindow);
  // The badge is changed only when the window reports an update, so it holds its pose between the
  // entry and the shrink.
  if (tvTween_UpdateWindow(first, t, r.firstStart, kEntrySeconds)) ApplyEntry(r, w, first->progress);
  TimeWindow* second = AnWindow(w, kAnSecondWindow);
  if (tvTween_UpdateWindow(second, t, r.secondStart, kShrinkSeconds)) ApplyShrink(r, second->progress);
  const float next = StepToward(t, end);
  AnSetF(w, kAnTime, next);
  // The exact float comparison relies on StepToward returning end itself on arrival.
  if (next != end) return;
  if (r.id == kTwoStageMember && w[kAnStage] == 0)
    StartSecondStage(r, w);
  else
    tvState_RequestSwitch(r.parent, 0);
}

}  // namespace

const AnnouncementRow* Announcement_Row(int32_t id) {
  // The search is linear, and the returned pointer stays valid for the whole run because the table
  // is static.
  for (const AnnouncementRow& r : kRows)
    if (r.id == id) return &r;
  return nullptr;
}

}  // namespace announce

void AnnouncementPopup(int32_t id, const void* params) {
  using namespace announce;
  HandlerScope scope(id);
  const auto* r = static_cast<const AnnouncementRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kAnWords);
  // The create phase leaves before the children run, and so does a missing block or row.
  if (!w || !r || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) Enter(*r, w);
  if (HandlerPhase == kPhaseUpdate) Update(*r, w);
  if (HandlerPhase == kPhaseExit) {
    // Undoes the two shows made by Enter, whether the member closed by its clock or was replaced.
    tvObj_Show(kBadge, 0.0f);
    tvObj_Show(kBadgeImage, 0.0f);
  }
  tvState_RunChildren(id);
}

// A parent keeps nothing: it parks the badge on enter and runs its current member.
void AnnouncementParent(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  // Spin and pop entries never set a position, so they appear wherever this puts the badge. It
  // runs before the children so that it cannot overwrite a position they set.
  if (HandlerPhase == kPhaseEnter) tvObj_SetPosition(announce::kBadge, 0.0f, announce::kBadgeRestY, 0.0f);
  tvState_RunChildren(id);
}

void AnnouncementStates_Decls(std::vector<HandlerDecl>& out) {
  using namespace announce;
  constexpr uint32_t kParentBytes = sizeof(StateRecord);
  out.push_back({hud::kLandingGroup, AnnouncementParent, nullptr, kParentBytes});
  out.push_back({hud::kBannerGroup, AnnouncementParent, nullptr, kParentBytes});
  // The loop must take each row by reference, since &r is kept as the handler's parameter and a
  // copy would be gone after the iteration. The size is 36 words, or 144 bytes, the same count
  // AnnouncementPopup asks for.
  for (const AnnouncementRow& r : kRows) out.push_back({r.id, AnnouncementPopup, &r, kAnWords * 4});
}
