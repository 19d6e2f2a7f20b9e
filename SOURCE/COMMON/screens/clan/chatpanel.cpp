// The clan chat's message list (1681): the last messages of the clan chat as bubbles by
// kind, newest at the bottom, with the unread divider, the sender menu (profile, report),
// the shared shot's replay and the tournament result's scorecard. Mode 0 runs in the chat
// screen, mode 1 in the match HUD's chat; only the objects differ.
#include "screens/clan/chatpanel.h"
#include "screens/clan/boxes.h"
#include "screens/clan/chatscreen.h"
#include "screens/clan/hudchat.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/sim/holescene.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/text.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmodel.h"
#include "render/pick.h"
#include "render/profilepic.h"
#include "screens/clan/clanscreens.h"
#include "screens/profile/profile.h"
#include "screens/tournament/scorecards.h"
#include "scripts/social/social.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace clanchatpanel {
namespace {
namespace sb = stateblock;

// The index is the panel's mode and the last flag picks the scroll element that ScrollOf reads:
// false the kinetic scroll, true the pan-zoom state. The flag has to match what the scroll object
// really holds, since ScrollOf reinterprets its block by it.
constexpr PanelObjects kObjects[2] = {
    {23396, 23399, 23400, 24202, 24207, 24219, 24228, 24235, 24236, 24247, 23401, 80, 10, false},
    {6473, 6476, 6477, 7279, 7284, 7296, 7305, 7312, 7313, 7324, 6478, 80, 10, true},
};

constexpr float kRowPitchX = 820.0f, kRowPitchY = 296.0f, kFollowSeconds = 0.25f, kPopSeconds = 0.25f;
// With the view this near to the bottom it counts as being at the bottom, so new messages pull it
// along and the chat counts as read.
constexpr float kStickDistance = 160.0f, kMenuSeconds = 0.25f;
// A bubble's bands: the name line at its top, the heights a shot's and a result's card add to
// their words, and the replay button's band at a shot's bottom.
constexpr float kNameLine = 50.0f, kShotCardRoom = 340.0f, kResultCardRoom = 270.0f, kReplayRoom = 105.0f;
constexpr int32_t kFollowCurve = 43, kMenuCurve = 36;
constexpr int32_t kReportText = 2535, kReportedText = 2710, kReportSentText = 828, kInfoFormat = 2488,
                  kShotFormat = 658, kHoleText = 79, kReplayText = 258, kCardText = 1001, kStageText = 2849;
constexpr int32_t kOnlineSeconds = 47, kReportTrigger = 59, kInviteTrigger = 62;
constexpr int32_t kProfilePictureCell = 11, kAvatarCellFirst = 12;
constexpr size_t kShownBytes = 1024;  // a shown text: at most this, cut at a whole character
constexpr uint32_t kEventBubble = 0x33FFFFFFu, kOtherBubble = 0x33000000u, kOwnBubble = 0x33FFFFFFu,
                   kDarkText = 0xFF1F1F1Fu, kTimeText = 0xC01F1F1Fu, kOwnShotText = 0xFF8BC08Du;
constexpr const char* kEventTexture = "tex/tileable/chatgradient_03.png";
constexpr const char* kOtherTexture = "tex/tileable/chatgradient_01.png";
constexpr const char* kOwnTexture = "tex/tileable/chatgradient_02.png";
constexpr const char* kOnline = "tex/cache/menu/friendsOnline.tga";
constexpr const char* kOffline = "tex/cache/menu/friendsOffline.tga";
constexpr const char* kDefaultTrophy = "TEX/badges/icons/USChampionsCup.tga";

// A text from outside into a buffer, cut at a whole character.
void CopyShown(std::span<char> out, const char* text) {
  // A null text is shown as an empty one. An empty buffer is left alone, since there is no room
  // even for the NUL.
  if (out.empty()) return;
  const char* t = text ? text : "";
  // The limit is the smaller of 1024 bytes and the room before the NUL, then moved back to a
  // character's end. A text of 1023 plain bytes and one two-byte character is first limited to
  // 1024, which would split that character, so 1023 bytes are copied.
  const size_t n = tvUtf8_WholePrefix(t, std::min(std::strlen(t), std::min(kShownBytes, out.size() - 1)));
  std::memcpy(out.data(), t, n);
  out[n] = '\0';
}
std::string Shown(const DynString& s) {
  char text[kShownBytes + 1];
  CopyShown(std::span<char>(text), tvStr_Text(&s));
  return text;
}
// A game text as a format with up to two texts; the texts alone when it is missing.
void FormatText(std::span<char> out, int32_t textId, const char* a, const char* b = nullptr) {
  // A null b means a format with one text. With the format missing, two texts are joined by a
  // space, so the message still names who it is about.
  const char* format = tvGameText(textId);
  if (!format || !*format) {
    if (b) tvStr_Format(out, "%s %s", a, b);
    else tvStr_Format(out, "%s", a);
    return;
  }
  if (b) tvStr_Format(out, format, a, b);
  else tvStr_Format(out, format, a);
}
const char* RoleName(int32_t role) {
  // A role outside the table, or one with no text, gives an empty string and not null, because
  // callers hand the result straight to a %s or to a text object.
  const auto roles = ClanRoleRows();
  if (role < 0 || role >= static_cast<int32_t>(roles.size())) return "";
  const char* t = tvGameText(roles[static_cast<size_t>(role)].textId);
  return t ? t : "";
}
// Moves a part: transforms by their position, images, touch areas and texts by their
// placed rectangle (the other call leaves each kind alone).
void PlaceAt(int32_t id, float x, float y) {
  tvObj_SetPosX(id, x);
  tvObj_SetPosY(id, y);
  tvPlace_SetX(id, x);
  tvPlace_SetY(id, y);
}
void PlaceY(int32_t id, float y) {
  tvObj_SetPosY(id, y);
  tvPlace_SetY(id, y);
}

// A null other matches nothing, so without a user id no message counts as the user's own.
bool SameId(const DynString& id, const char* other) { return other && std::strcmp(tvStr_Text(&id), other) == 0; }

}  // namespace

const PanelObjects* ObjectsOf(int32_t mode) { return mode == 0 || mode == 1 ? &kObjects[mode] : nullptr; }

// The kind decides a message's size, place, colours and buttons. A type not listed here becomes
// kSkipped, which LayoutMessages leaves out; a new message type therefore has to be added here
// before it can show.
Kind KindOf(int32_t mType) {
  switch (mType) {
    case 0: return Kind::kText;
    case 7: return Kind::kShot;
    case 8: return Kind::kResult;
    case 1: case 2: case 3: case 4: case 5: case 6: case 9: return Kind::kEvent;
    default: return Kind::kSkipped;
  }
}
// The types a person wrote or shared. These can be grouped with the one above and can open the
// sender menu; events can do neither.
bool IsUserMessage(int32_t mType) { return mType == 0 || mType == 7 || mType == 8; }

// The least bubble width and the width at which the words wrap. Others' messages wrap earlier than
// the user's because PlaceBubble starts their bubbles 130 from the left edge, beside the avatar,
// while own bubbles end 30 from the right.
void SizeRule(const ClanChatEntry& e, bool own, float* minWidth, float* wrapWidth) {
  const float wrap = own ? 915.0f : 775.0f;
  switch (KindOf(e.mType)) {
    case Kind::kEvent: *minWidth = 590.0f, *wrapWidth = 960.0f; break;
    case Kind::kResult: *minWidth = 770.0f, *wrapWidth = 770.0f; break;
    // A text about a hole gets the wider minimum, as its bottom line holds the course line as well
    // as the time.
    case Kind::kText:
      *minWidth = e.cId > 0 && e.hId > 0 ? 770.0f : 530.0f;
      *wrapWidth = wrap;
      break;
    default: *minWidth = 530.0f, *wrapWidth = wrap; break;
  }
}

// The words the bubble shows, which are also what LayoutMessages measures by default and what
// ReportData sends. Events are worded from a game text and a name; in types 1 and 2 the outcome is
// used as a role index. The other types give the message's own text.
void MessageText(const ClanChatEntry& e, std::span<char> out) {
  if (out.empty()) return;
  const std::string other = Shown(e.oName), sender = Shown(e.sName);
  switch (e.mType) {
    case 1: FormatText(out, 2605, other.c_str(), RoleName(e.outcome)); break;
    case 2: FormatText(out, 2606, other.c_str(), RoleName(e.outcome)); break;
    case 3: FormatText(out, 2322, other.c_str()); break;
    case 4: FormatText(out, 2315, sender.c_str()); break;
    case 5: FormatText(out, 2316, sender.c_str()); break;
    case 6: FormatText(out, 2320, other.c_str()); break;
    case 9: FormatText(out, 2649, other.c_str()); break;
    default: CopyShown(out, tvStr_Text(&e.msg)); break;
  }
}

void ShotLine(const ClanChatEntry& e, std::span<char> out) {
  if (out.empty()) return;
  // Bit 0 of myShot says whose shot it is: set, the sender's name leads the line; clear, the other
  // player's. StartReplay reads the same bit to choose the shot taker, so the two have to agree.
  const std::string who = Shown((e.myShot & 1) ? e.sName : e.oName);
  const HoleRow* hole = e.hId > 0 ? tvGameData.holes.Get(e.hId) : nullptr;
  const std::string holeName = hole ? Shown(hole->name) : std::string();
  const int32_t score = e.myShot == 1 || e.myShot == 2 ? e.sNumP1 : e.sNumP0;
  char tail[512];
  const char* format = tvGameText(kShotFormat);
  // The hole name is empty when the hole is unknown. With the fallback format, a player A, a hole
  // H and a score of 3 give "A - H 3".
  tvStr_Format(std::span<char>(tail), format && *format ? format : "%s %i", holeName.c_str(), score);
  tvStr_Format(out, "%s - %s", who.c_str(), tail);
}

// True when both slots hold user messages from the same sender; the lower one then goes without
// tail and avatar. The slots index entries, and the range check also covers the topmost item, for
// which the caller passes -1 as the slot above.
bool GroupedWithAbove(std::span<const ClanChatEntry> entries, int32_t slot, int32_t slotAbove) {
  const int32_t n = static_cast<int32_t>(entries.size());
  if (slot < 0 || slot >= n || slotAbove < 0 || slotAbove >= n) return false;
  const ClanChatEntry& e = entries[static_cast<size_t>(slot)];
  const ClanChatEntry& a = entries[static_cast<size_t>(slotAbove)];
  return IsUserMessage(e.mType) && IsUserMessage(a.mType) && std::strcmp(tvStr_Text(&e.id), tvStr_Text(&a.id)) == 0;
}

// Built whole, however far escaping grows the texts: the call-data setter refuses what
// does not fit rather than sending a cut string.
std::string ReportData(const ClanChatEntry& e, const char* language) {
  char text[kShownBytes + 1];
  MessageText(e, std::span<char>(text));
  // The result is a run of fields without enclosing braces. The texts are escaped because a quote
  // or backslash in a message or a name would otherwise break the JSON.
  return "\"ReportedText\":\"" + tvBackend_JsonEscaped(text) + "\",\"ReportedUserId\":\"" +
         tvBackend_JsonEscaped(tvStr_Text(&e.id)) + "\",\"ReportedUserDisplayName\":\"" +
         tvBackend_JsonEscaped(Shown(e.sName).c_str()) + "\",\"ReportingReason\":\"vulgar\",\"Language\":\"" +
         tvBackend_JsonEscaped(language ? language : "") + "\",\"TriggerTypeCode\":" + std::to_string(kReportTrigger);
}

// The colour arguments come as bgc, then fgc, the reverse of LookOf. They are all plain integers,
// so swapping them compiles without a word.
std::string ClanLookJson(const char* name, const char* clanId, int32_t bg, int32_t fg, int32_t bgc, int32_t fgc,
                         int32_t st) {
  char numbers[160];
  // The numbers and the closing brace have a bounded length: five integers of at most 11
  // characters, 40 fixed characters and the NUL make 96 bytes, within the 160. The names have no
  // such bound and are joined as strings.
  tvStr_Format(std::span<char>(numbers), "\"bg\":%i,\"fg\":%i,\"bgc\":%i,\"fgc\":%i,\"st\":%i,\"cip\":0}", bg, fg, bgc,
               fgc, st);
  return "{\"cn\":\"" + tvBackend_JsonEscaped(name ? name : "") + "\",\"cId\":\"" +
         tvBackend_JsonEscaped(clanId ? clanId : "") + "\"," + numbers;
}

// A message stamped later than now has age 0, not a negative one. The subtraction is done in 64
// bits and capped, so that a far negative epoch cannot overflow: 2000000000 less -2000000000 gives
// INT32_MAX.
int32_t MessageAge(int32_t now, int32_t epoch) { return epoch > now ? 0 : static_cast<int32_t>(std::min<int64_t>(int64_t{now} - epoch, INT32_MAX)); }

// The first item whose lower edge lies below the view's top; it may be partly scrolled out. With
// tops 20 and 200, heights 150 and 100 and an offset of 170, item 0 ends exactly at 170 and is
// passed over, so the answer is 1. When no item qualifies, or the list is empty, it is 0.
int32_t FirstVisibleItem(const float* tops, const float* heights, int32_t count, float offset) {
  for (int32_t i = 0; i < count; ++i)
    if (tops[i] + heights[i] > offset) return i;
  return 0;
}

// Works in two passes: the first picks the messages to list and the divider's place, the second
// measures each and stacks them downwards. It touches no panel state, as text, measuring and hole
// counts come through env, and a null textOf, measure or resultHoles is allowed.
void LayoutMessages(const LayoutEnv& env, Layout& out) {
  out = Layout{};
  const int32_t n = std::min(static_cast<int32_t>(env.entries.size()), kClanChatEntries);
  // Who may be listed, and where the divider stands: above the first unread line of
  // others (never the oldest), taken down again by a later line of the user's.
  int32_t listed[kMaxItems], count = 0, divider = -1;
  // Stays set once an unread line of others was met, so the divider is tried once. With lastSeen
  // 100 and lines at 90 and 110 from others, 120 from the user and 130 from others, the divider
  // goes to item 1, the user's line removes it, and the line at 130 does not bring it back.
  bool placed = false;
  for (int32_t s = 0; s < n && count < kMaxItems; ++s) {
    const ClanChatEntry& e = env.entries[static_cast<size_t>(s)];
    // Left out are skipped kinds, sender ids of five bytes or fewer and messages with no sender
    // name. Items and slots therefore differ: an item is a place in this list, a slot an index
    // into the entries.
    if (KindOf(e.mType) == Kind::kSkipped || std::strlen(tvStr_Text(&e.id)) <= 5 || !*tvStr_Text(&e.sName)) continue;
    if (SameId(e.id, env.userId)) {
      divider = -1;
    } else if (!placed && e.epoch > env.lastSeen) {
      if (count > 0) divider = count;  // above the oldest it would mark nothing
      placed = true;
    }
    listed[count++] = s;
  }
  char text[kShownBytes + 1];
  float total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t s = listed[i];
    const ClanChatEntry& e = env.entries[static_cast<size_t>(s)];
    const bool own = SameId(e.id, env.userId);
    float minWidth = 0, wrap = 0;
    SizeRule(e, own, &minWidth, &wrap);
    if (env.textOf) env.textOf(e, std::span<char>(text));
    else MessageText(e, std::span<char>(text));
    const Measured m = env.measure ? env.measure(env.measureContext, text, wrap) : Measured{};
    const int32_t lines = std::max(m.lines, 1);
    // A text of one line gets a bubble that hugs it with 40 to spare, the same 40 that PlaceBubble
    // takes off for the text's width. A text 600 wide gives 640; one 200 wide gives 240, which the
    // minimum then raises to 530. More lines take the full wrap width.
    const float measured = m.lines <= 1 ? m.widest + 40.0f : wrap;
    float height = 0;
    switch (KindOf(e.mType)) {
      // The 340 is the card's room and has to equal kShotCardRoom, because PlaceBubble subtracts
      // that constant from the height to get the room for the words back.
      case Kind::kShot: height = m.height + 340.0f; break;
      case Kind::kResult: {
        const int32_t holes = std::clamp(env.resultHoles ? env.resultHoles(e) : 0, 0, kClanChatHoles);
        // The scorecard grows by 110 for each further nine holes begun: 9 holes add nothing, 10 to
        // 18 add 110. The 270 has to equal kResultCardRoom, and PlaceBubble and FillResult repeat
        // the same step, so change them together.
        height = m.height + static_cast<float>(std::max(holes - 1, 0) / 9) * 110.0f + 270.0f;
        break;
      }
      default: height = 100.0f + m.lineHeight * static_cast<float>(lines); break;
    }
    // The total leaves out the gap above the first item, which is added here. With a gap g,
    // heights of 150 and 200 give tops g and 150 + 2g and a total of 350 + g. ContentHeight adds
    // the margin twice, which leaves one gap free below the last bubble.
    out.tops[i] = total + kRowGap;
    if (i == divider) {
      out.dividerItem = i;
      // The divider's room goes both into this item's top and into the total; without the second,
      // the next item would overlap this one.
      out.tops[i] += kDividerRoom;
      out.dividerY = out.tops[i] - kDividerAbove;
      total += kDividerRoom;
    }
    out.slots[i] = s;
    out.widths[i] = std::max(measured, minWidth);
    out.heights[i] = height;
    out.minWidth = minWidth;
    out.wrapWidth = wrap;
    total += height;
    if (i + 1 < count) total += kRowGap;
  }
  out.count = count;
  out.total = total;
}

// ---- The panel in the GUI ----

namespace {

// Both modes share this one block, so RunClanChatPanel has to build afresh when the mode it is
// called with differs from the stored one.
int32_t* PanelBlock() { return tvHandler_StateAtLeast(kChatPanelId, kPanelWords); }
float F(const int32_t* w, int32_t word) { return sb::F(w, word); }
void SetF(int32_t* w, int32_t word, float v) { sb::SetF(w, word, v); }

std::span<const ClanChatEntry> Entries() { return ClanChatSlots(); }

// The measuring object at a wrap width: one layout a text.
struct MeasureContext {
  int32_t object;
};
// Lays the text out in a real text object, so that the sizes match what the bubble will draw. When
// there is no text system, or the element cannot be read or laid out, the default Measured goes
// back and LayoutMessages still counts one line.
Measured MeasureInObject(void* context, const char* text, float wrapWidth) {
  const int32_t object = static_cast<MeasureContext*>(context)->object;
  tvPlace_SetWidth(object, wrapWidth);
  tvObj_SetText(object, text, 0);
  Measured m;
  TextElement e;
  TextSystem* ts = tvTextSys;
  if (!ts || !tvText_ReadElement(object, &e)) return m;
  tvText_UpdatePixelScale(ts);
  if (!tvText_LayoutElement(ts, &e)) return m;
  // The layout is in pixels, while bubbles are placed in GUI units: 1300 pixels at 2 pixels a unit
  // are 650 units.
  const float unit = ts->pixelsPerUnit > 0 ? 1.0f / ts->pixelsPerUnit : 1.0f;
  m.widest = e.widest * unit;
  m.height = e.height * unit;
  m.lines = std::max(e.lineCount, 1);
  m.lineHeight = m.height / static_cast<float>(m.lines);
  return m;
}

// The stage's row decides the number of holes, and the message's own count serves when the stage
// is unknown. Layout, bubble and scorecard card all ask this function, which keeps their heights
// in step.
int32_t ResultHoles(const ClanChatEntry& e) {
  const TournamentStageRow* s = tvTours.stages.Get(e.sId);
  return s ? std::clamp(s->numberOfGames, 0, kClanChatHoles) : std::clamp(e.holeCount, 0, kClanChatHoles);
}

// ---- The scroll element of either kind ----
struct ScrollView {
  int32_t object = 0;
  ScrollState* kinetic = nullptr;
  PanZoomState* panZoom = nullptr;
};
ScrollView ScrollOf(const PanelObjects& o) {
  ScrollView v;
  v.object = o.scroll;
  if (o.panZoom) {
    // The pan-zoom state follows the control's own words in the block, so the size asked for
    // covers both before the pointer is formed.
    if (int32_t* b = tvHandler_StateAtLeast(o.scroll, kCtlOwnWords + sizeof(PanZoomState) / 4))
      v.panZoom = reinterpret_cast<PanZoomState*>(b + kCtlOwnWords);
  } else {
    v.kinetic = tvScroll_OfPanel(o.scroll);
  }
  return v;
}
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
// The offset of the view's top below the list's top.
float ScrollPosition(const ScrollView& v) {
  // The list object moves up, to negative y, as the user scrolls down; the offset turns the sign
  // round. An applied y of -300 is an offset of 300. A value that is not finite reads as 0, so it
  // cannot spread into the row layout.
  if (v.kinetic) return -Finite(v.kinetic->applied[1]);
  if (v.panZoom) return -Finite(v.panZoom->applied[1]);
  return 0.0f;
}
bool Dragging(const ScrollView& v) {
  if (v.kinetic) return v.kinetic->state[1] == 2.0f || v.kinetic->state[1] == 1.0f;
  if (v.panZoom) return v.panZoom->phaseY == 2 || v.panZoom->viewState == 2;
  return false;
}
void SetContent(const ScrollView& v, float height, float view) {
  if (v.kinetic) v.kinetic->content[1] = height, v.kinetic->view[1] = view;
  if (v.panZoom) {
    v.panZoom->contentH = height, v.panZoom->viewH = view;
    // The pan-zoom state is given its limits outright: content of 1000 in a view of 400 may move
    // from -600 to 0. Content shorter than the view gets 0 for both and stays at the top.
    v.panZoom->lowestY = -std::max(height - view, 0.0f), v.panZoom->highestY = 0.0f;
  }
}
// Position, target and applied place are set together and the speed is cleared, so that no earlier
// glide or drag carries the list on from its old place.
void MoveTo(const ScrollView& v, float offset) {
  const float y = -offset;
  if (v.kinetic) {
    v.kinetic->position[1] = v.kinetic->target[1] = v.kinetic->applied[1] = y;
    v.kinetic->velocity[1] = 0.0f;
  }
  if (v.panZoom) {
    v.panZoom->position[1] = v.panZoom->targetY = v.panZoom->applied[1] = y;
    v.panZoom->velocity[1] = 0.0f;
  }
  // Where its handler would put it, so that the move shows in this frame already.
  if (v.kinetic || v.panZoom) tvObj_SetPosY(v.object, y);
}

float ContentHeight(const int32_t* w) { return F(w, kRowsTotal) + 2.0f * F(w, kMargin); }
// The offset at which the last message touches the view's lower end: content of 1500 in a view of
// 900 gives 600. A list shorter than the view gives 0.
float BottomOffset(const int32_t* w, float view) { return std::max(ContentHeight(w) - view, 0.0f); }

cliplist::Pool PoolOf(int32_t* w) {
  return {w + kPool, std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

// The tweens go back to 0 along with the open words; left above 0, AnimateBox would show the boxes
// again and play their shrinking.
void HideMenuAndInfo(const PanelObjects& o, int32_t* w) {
  w[kMenuOpen] = w[kInfoOpen] = 0;
  SetF(w, kMenuTween, 0.0f);
  SetF(w, kInfoTween, 0.0f);
  tvObj_Show(o.menu, 0.0f);
  tvObj_Show(o.infoBox, 0.0f);
}

// Step 1 of the layout: the names of members who renamed since they wrote, else of former
// members.
// Who a message is: sender, send time, kind and text. A message arriving at a full list
// drops the oldest and leaves the count and the newest slot as they were; this differs.
int32_t NewestKey(const ClanChatEntry& e) {
  // A 32-bit FNV-1a hash over the fields, kept as a signed word for the state block. Build
  // compares it with the value of the last build to tell whether a new message arrived.
  uint32_t h = 2166136261u;
  const auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  };
  for (const DynString* s : {&e.id, &e.msg, &e.rId}) {
    const char* t = tvStr_Text(s);
    // The NUL is hashed too, so that text moving from one field to the next changes the key: "ab"
    // and "c" differ from "a" and "bc".
    mix(t, std::strlen(t) + 1);
  }
  mix(&e.epoch, sizeof e.epoch);
  mix(&e.mType, sizeof e.mType);
  return static_cast<int32_t>(h);
}

// Rewrites the senders' names inside the chat entries. Current members are searched first, and
// former ones when that gave no new name. Build runs it on entry, ahead of the layout, because
// widths depend on the names' messages being listed, and a message without a sender name is not.
void RefreshSenderNames() {
  ClanChatState* c = ClanChat();
  const OwnClanMemberRow* members = UserClanMembers();
  const int32_t count = members ? std::clamp(tvUserClan.memberDetailCount, 0, 100) : 0;
  const ClanModelState* model = ClanModel();
  const ClanExMemberEntry* former = model ? ClanModelExMembers() : nullptr;
  const int32_t formerCount = former ? std::clamp(model->exMemberCount, 0, 100) : 0;
  if (!c) return;
  for (ClanChatEntry& e : ClanChatSlots()) {
    const DynString* name = nullptr;
    for (int32_t m = 0; m < count && !name; ++m) {
      const ClanMemberRow& r = members[m].member;
      // A row counts when its id matches, its name is not empty and the name differs from the
      // stored one, so an unchanged sender costs no assignment.
      if (SameId(r.userId, tvStr_Text(&e.id)) && *tvStr_Text(&r.name) && !SameId(r.name, tvStr_Text(&e.sName)))
        name = &r.name;
    }
    for (int32_t m = 0; m < formerCount && !name; ++m)
      if (SameId(former[m].userId, tvStr_Text(&e.id)) && *tvStr_Text(&former[m].name) &&
          !SameId(former[m].name, tvStr_Text(&e.sName)))
        name = &former[m].name;
    if (name) tvStr_Assign(&e.sName, Shown(*name).c_str());
  }
}

// Turns the entries into item positions in the panel's block and decides where the view goes;
// Update then works from those words without measuring again. It runs on entry, on a change of
// mode and when kRebuild is set, and it closes any open menu or info box.
void Build(const PanelObjects& o, int32_t* w, int32_t mode, bool enter) {
  w[kRebuild] = 0;
  w[kMode] = mode;
  w[kPoolCount] = cliplist::CollectRows(o.rowParent, w + kPool, std::min(o.rowCount, cliplist::kMaxPoolRows), kRowWords);
  // The rows may still show messages of the previous build, so all of them are marked to be filled
  // anew.
  cliplist::MarkDirty(PoolOf(w));
  tvObj_Show(o.divider, 0.0f);
  if (enter) RefreshSenderNames();
  MeasureContext mc{kMeasureText};
  Layout lay;
  LayoutEnv env;
  env.entries = Entries();
  env.userId = Startup_UserId();
  // Read before Update moves lastCM on in the same frame. On entry the divider can therefore still
  // mark what came in since the stored time.
  env.lastSeen = tvClientData.lastCM;
  env.measure = MeasureInObject;
  env.measureContext = &mc;
  env.resultHoles = ResultHoles;
  LayoutMessages(env, lay);
  // The old count, slot and key, and the old scroll offset below, have to be read before this
  // build overwrites them: they tell whether a message arrived and where the follow animation
  // starts.
  const int32_t previousNewest = w[kNewestSlot], previousCount = w[kItemCount], previousKey = w[kNewestKey];
  const float view = std::max(tvPlace_Height(o.listView), 0.0f);
  const ScrollView scroll = ScrollOf(o);
  const float before = ScrollPosition(scroll);
  w[kItemCount] = lay.count;
  w[kColumns] = 1;
  SetF(w, kPitchX, kRowPitchX);
  SetF(w, kPitchY, kRowPitchY);
  SetF(w, kOriginX, tvPlace_Width(o.listView) * 0.5f);
  SetF(w, kMargin, kRowGap);
  SetF(w, kMinWidth, lay.minWidth);
  SetF(w, kWrapWidth, lay.wrapWidth);
  SetF(w, kRowsTotal, lay.total);
  for (int32_t i = 0; i < lay.count; ++i) {
    w[kItems + i] = lay.slots[i];
    SetF(w, kTops + i, lay.tops[i]);
    SetF(w, kWidths + i, lay.widths[i]);
    SetF(w, kHeights + i, lay.heights[i]);
  }
  w[kDividerItem] = lay.dividerItem;
  w[kDividerPlaced] = lay.dividerItem >= 0 ? 1 : 0;
  if (lay.dividerItem >= 0) {
    PlaceY(o.divider, lay.dividerY);
    tvObj_Show(o.divider, 1.0f);
  }
  w[kNewestSlot] = lay.count > 0 ? lay.slots[lay.count - 1] : -1;
  w[kNewestKey] = lay.count > 0 ? NewestKey(env.entries[static_cast<size_t>(w[kNewestSlot])]) : 0;
  const bool arrived = lay.count != previousCount || w[kNewestSlot] != previousNewest || w[kNewestKey] != previousKey;
  SetContent(scroll, ContentHeight(w), view);
  SetF(w, kViewHeight, view);
  // Step 3: where the view goes.
  const float bottom = BottomOffset(w, view);
  SetF(w, kPopScale, 1.0f);
  if (lay.count == 0) {
    // An empty list goes to the top. A tween time of -1 means that no follow animation runs.
    MoveTo(scroll, 0.0f);
    SetF(w, kTweenTime, -1.0f);
  } else if (enter) {
    // On entry the view jumps to the newest message without an animation.
    w[kStickToBottom] = 1;
    MoveTo(scroll, bottom);
    SetF(w, kTweenTime, -1.0f);
  } else if (w[kStickToBottom] && arrived) {
    // A message arrived while the view was at the bottom: Update slides from the old offset to the
    // new bottom and lets the newest bubble grow from 0. A user who has scrolled up matches none
    // of these cases, so the view stays where it is.
    SetF(w, kTweenFrom, before);
    SetF(w, kTweenTo, bottom);
    SetF(w, kTweenTime, 0.0f);
    SetF(w, kPopScale, 0.0f);
  }
  HideMenuAndInfo(o, w);
}

// ---- Rows ----

struct FillContext {
  const PanelObjects* objects;
  int32_t* panel;
  int32_t mode;
  std::span<const ClanChatEntry> entries;
  int32_t now;
  bool matchActive, keyboardShown;
  float listWidth;
};

// A report still under way counts as well as a finished one, so the same message cannot be
// reported again while the first call is pending.
bool AlreadyReported(int32_t slot) {
  const ChatReportState* r = ChatReports();
  if (!r) return false;
  for (int32_t i = 0; i < std::clamp(r->reportedCount, 0, kChatReportedMax); ++i)
    if (r->reported[i] == slot) return true;
  for (int32_t i = 0; i < std::clamp(r->pendingCount, 0, kChatReportCalls); ++i)
    if (r->indices[i] == slot) return true;
  return false;
}

void SetButtonValue(int32_t button, int32_t value) {
  if (int32_t* b = tvButton_Words(button)) b[kBtnRadioValue] = value;
}
void BlockButton(int32_t button, bool blocked) {
  if (int32_t* b = tvButton_Words(button)) b[kBtnBlocked] = b[kBtnDisabled] = blocked ? 1 : 0;
}

bool MemberOnline(const ClanChatEntry& e, int32_t now) {
  const OwnClanMemberRow* members = UserClanMembers();
  const int32_t count = members ? std::clamp(tvUserClan.memberDetailCount, 0, 100) : 0;
  // The time of the last activity is compared in 64 bits with the allowed number of seconds. A
  // sender who is not among the clan's members shows as offline.
  for (int32_t m = 0; m < count; ++m)
    if (SameId(members[m].member.userId, tvStr_Text(&e.id)))
      return int64_t{now} - members[m].lastActivityTime < static_cast<int64_t>(sb::Global(kOnlineSeconds));
  return false;
}
int32_t MemberIndex(const ClanChatEntry& e) {
  const OwnClanMemberRow* members = UserClanMembers();
  const int32_t count = members ? std::clamp(tvUserClan.memberDetailCount, 0, 100) : 0;
  for (int32_t m = 0; m < count; ++m)
    if (SameId(members[m].member.userId, tvStr_Text(&e.id))) return m;
  return -1;
}

// Takes fgc before bgc, to suit ClanLook's order; ClanLookJson has them the other way round.
ClanLook LookOf(int32_t bg, int32_t fg, int32_t fgc, int32_t bgc, int32_t st) { return {0, bg, fg, fgc, bgc, st}; }

// The course line of a text about a hole: the course, text 79 and the hole's number there.
void CourseLine(const ClanChatEntry& e, std::span<char> out) {
  const CourseRow* c = tvGameData.courses.Get(e.cId);
  int32_t number = 10;
  // The hole's number on its course is its place in the course's list plus one: found at index 3,
  // it is hole 4.
  for (int32_t k = 0; c && k < 9; ++k)
    if (c->holes[k] == e.hId) number = k + 1;
  const std::string course = c ? Shown(c->name) : std::string();
  const char* hole = tvGameText(kHoleText);
  tvStr_Format(out, "%s - %s %i", course.c_str(), hole ? hole : "", number);
}

void PlaceBubble(const FillContext& c, const int32_t* rw, const ClanChatEntry& e, float width, float height, bool own,
                 bool grouped) {
  const Kind kind = KindOf(e.mType);
  const float half = c.listWidth * 0.5f;
  float x = 0.0f;
  // Here x 0 is the middle of the list and parts are placed by their centre. In a list 1080 wide,
  // an own bubble of 530 gets x = 540 - 30 - 265 = 245 and ends 30 from the right edge; another's
  // gets -540 + 130 + 265 = -145 and starts 130 from the left. Events stay in the middle.
  if (kind != Kind::kEvent) x = own ? half - 30.0f - width * 0.5f : -half + 130.0f + width * 0.5f;
  const float y = height * 0.5f;
  // The touch area and the four images lie on top of each other, so they share one rectangle and a
  // tap anywhere on the bubble counts.
  for (int32_t part : {kRowBubble, kRowImageA, kRowImageB, kRowImageC, kRowImageD}) {
    PlaceAt(rw[part], x, y);
    tvPlace_SetWidth(rw[part], width);
    tvPlace_SetHeight(rw[part], height);
  }
  const char* texture = kind == Kind::kEvent ? kEventTexture : own ? kOwnTexture : kOtherTexture;
  const uint32_t colour = kind == Kind::kEvent ? kEventBubble : own ? kOwnBubble : kOtherBubble;
  SetObjectTextureByName(rw[kRowImageA], texture, nullptr, 0, 1.0f);
  tvObj_SetImageColour(rw[kRowImageA], colour);
  const bool tail = kind != Kind::kEvent && !grouped;
  tvObj_Show(rw[kRowTail], tail ? 1.0f : 0.0f);
  if (tail) {
    PlaceAt(rw[kRowTail], own ? x + width * 0.5f : x - width * 0.5f, height - 30.0f);
    // One tail image serves both sides: it is mirrored for the user's own bubbles, whose tail is
    // on the right.
    tvObj_SetScaleX(rw[kRowTail], own ? -1.0f : 1.0f);
  }
  const bool avatar = kind != Kind::kEvent && !own && !grouped;
  tvObj_Show(rw[kRowAvatar], avatar ? 1.0f : 0.0f);
  if (avatar) {
    PlaceAt(rw[kRowAvatar], -half + 60.0f, height - 50.0f);
  }
  // The corner texts: name top left, role top right, time and course line at the bottom.
  const float left = x - width * 0.5f, right = x + width * 0.5f;
  PlaceAt(rw[kRowName], left + 25.0f + 150.0f, 25.0f);
  PlaceAt(rw[kRowRole], right - 25.0f - 100.0f, 25.0f);
  PlaceAt(rw[kRowTime], right - 25.0f - 100.0f, height - 25.0f);
  PlaceAt(rw[kRowCourse], left + 25.0f + 250.0f, height - 25.0f);
  // A shot or a result carries the sharer's words in the room the layout measured for them,
  // under the name; its card fills the rest above the bubble's bottom line.
  float words = 0.0f;
  // This undoes LayoutMessages' sum. A shot whose words are 60 high has a bubble of 400, so words
  // is 60 again and their centre lies at 50 + 30 = 80. The card then starts at 110 and is centred
  // between that and 400 - 105 = 295, at 202.5.
  if (kind == Kind::kShot) words = height - kShotCardRoom;
  // For 18 holes and words 60 high the bubble is 60 + 110 + 270 = 440, and 440 - 270 - 110 gives
  // the 60 back.
  if (kind == Kind::kResult) words = height - kResultCardRoom - static_cast<float>(std::max(ResultHoles(e) - 1, 0) / 9) * 110.0f;
  words = std::max(words, 0.0f);
  const bool card = kind == Kind::kShot || kind == Kind::kResult;
  PlaceAt(rw[kRowText], x, kind == Kind::kEvent ? y : card ? kNameLine + words * 0.5f : y + 5.0f);
  tvPlace_SetWidth(rw[kRowText], std::max(width - 40.0f, 10.0f));
  const float cardTop = kNameLine + words;
  PlaceAt(rw[kRowCard], x, cardTop + (height - kReplayRoom - cardTop) * 0.5f);
  PlaceAt(rw[kRowReplay], x, height - 70.0f);
  PlaceAt(rw[kRowTourCard], x, cardTop + (height - cardTop) * 0.5f);
}

void FillShot(const FillContext&, const int32_t* rw, const ClanChatEntry& e, bool own) {
  const uint32_t colour = own ? kOwnShotText : kDarkText;
  sb::SetTextIfText(rw[kRowShotSender], Shown(e.sName).c_str());
  sb::SetTextIfText(rw[kRowOwnClanName], Shown(tvUserClan.name).c_str());
  // The sender's side shows the user's own clan and badge, while the message's clan fields
  // describe the other player's. That player may have no clan, in which case the badge is hidden
  // and the name emptied, as the row may still show an earlier message's.
  const ClanLook own_look = LookOf(tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc, tvUserClan.bgc, tvUserClan.st);
  ShowClanBadge(rw[kRowOwnBadge], &own_look, 0.3f, 0);
  sb::SetTextIfText(rw[kRowOtherName], Shown(e.oName).c_str());
  const bool otherClan = *tvStr_Text(&e.oCName) != '\0';
  sb::SetTextIfText(rw[kRowOtherClanName], otherClan ? Shown(e.oCName).c_str() : "");
  tvObj_Show(rw[kRowOtherBadge], otherClan ? 1.0f : 0.0f);
  if (otherClan) {
    const ClanLook other = LookOf(e.back, e.front, e.frontC, e.backC, e.stroke);
    ShowClanBadge(rw[kRowOtherBadge], &other, 0.3f, 0);
  }
  // Large enough for the whole line: a name of up to 1024 bytes, the three bytes between, a tail
  // of up to 511 and the NUL come to 1538 and one, within 1624.
  char line[kShownBytes + 600];
  ShotLine(e, std::span<char>(line));
  sb::SetTextIfText(rw[kRowShotLine], line);
  sb::TextIfText(rw[kRowReplayLabel], kReplayText);
  sb::TextIfText(rw[kRowShotTitle], kCardText);
  for (int32_t part : {kRowShotSender, kRowOwnClanName, kRowOtherName, kRowOtherClanName, kRowShotLine, kRowShotTitle})
    sb::SetTextColourIfText(rw[part], colour);
}

void FillResult(const FillContext&, int32_t* rw, const ClanChatEntry& e, int32_t slot) {
  // The scorecard is a subtree built for one message, whereas the row is reused for others. The
  // old one has to go before the next is built, or cards would pile up under the same parent; Exit
  // deletes what is left.
  if (rw[kRowScorecard] > 0) tvObj_DeleteSubtree(rw[kRowScorecard]);
  rw[kRowScorecard] = 0;
  const int32_t built = BuildMessageScorecard(0, 0, rw[kRowScoreParent], slot);
  rw[kRowScorecard] = built > 0 ? built : 0;
  const TournamentTypeRow* type = tvTours.types.Get(e.tournId);
  SetObjectTextureByName(rw[kRowTrophy], type ? tvStr_Text(&type->badgePath) : nullptr, kDefaultTrophy, 0, 1.0f);
  const TournamentStageRow* stage = tvTours.stages.Get(e.sId);
  tvObj_Show(rw[kRowEmblem], stage && stage->textIdShort > 0 ? 1.0f : 0.0f);
  const char* tour = type ? tvGameText(type->tournamentTextId) : nullptr;
  const std::string tourName = tour && *tour ? std::string(tour) : type ? Shown(type->name) : std::string();
  char title[kShownBytes + 200];
  const int32_t stageNumber = stage ? stage->parentRoundId : 0;
  // Stages 1 to 4 have names in the four texts after kStageText, so stage 2 takes text 2851. With
  // any other number the title is the tournament's name alone.
  const char* stageText = stageNumber >= 1 && stageNumber <= 4 ? tvGameText(kStageText + stageNumber) : nullptr;
  if (stageText && *stageText) tvStr_Format(std::span<char>(title), "%s %s", stageText, tourName.c_str());
  else CopyShown(std::span<char>(title), tourName.c_str());
  sb::SetTextIfText(rw[kRowTourTitle], title);
  const int32_t holes = ResultHoles(e);
  // 170 for up to nine holes and 280 for 18, in the same steps of 110 as the bubble's height. The
  // scorecard's parent below is placed from the card's middle: 114 - 85 = 29 for nine holes, 160 -
  // 140 = 20 for 18.
  const float cardHeight = static_cast<float>(std::max(holes - 1, 0) / 9) * 110.0f + 170.0f;
  tvPlace_SetHeight(rw[kRowTourPanel], cardHeight);
  tvObj_SetPosY(rw[kRowScoreParent], holes <= 9 ? 114.0f - cardHeight * 0.5f : 160.0f - cardHeight * 0.5f);
}

// The costly part of filling a row, run when the row is dirty, that is when it has been given
// another message or the list was rebuilt. What changes from frame to frame is done in FillRow.
void FillRowParts(const FillContext& c, int32_t* rw, int32_t item, int32_t slot) {
  const ClanChatEntry& e = c.entries[static_cast<size_t>(slot)];
  const Kind kind = KindOf(e.mType);
  const bool own = SameId(e.id, Startup_UserId());
  // Taken from the item list and not as slot - 1, because the entry before this one may have been
  // left out of the list.
  const int32_t above = item > 0 ? c.panel[kItems + item - 1] : -1;
  const bool grouped = IsUserMessage(e.mType) && GroupedWithAbove(c.entries, slot, above);
  PlaceBubble(c, rw, e, F(c.panel, kWidths + item), F(c.panel, kHeights + item), own, grouped);
  tvObj_Show(rw[kRowCard], kind == Kind::kShot ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowTourCard], kind == Kind::kResult ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowReplay], kind == Kind::kShot ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowInfo], kind == Kind::kResult ? 1.0f : 0.0f);
  char text[kShownBytes + 1];
  MessageText(e, std::span<char>(text));  // a shot's or a result's: the sharer's words
  sb::SetTextIfText(rw[kRowText], text);
  sb::SetTextIfText(rw[kRowName], kind == Kind::kEvent ? "" : Shown(e.sName).c_str());
  sb::SetTextIfText(rw[kRowRole], kind == Kind::kEvent ? "" : RoleName(e.role));
  for (int32_t part : {kRowName, kRowRole, kRowText}) sb::SetTextColourIfText(rw[part], kDarkText);
  sb::SetTextColourIfText(rw[kRowTime], kTimeText);
  const bool course = kind == Kind::kText && e.cId > 0 && e.hId > 0;
  if (course) CourseLine(e, std::span<char>(text));
  sb::SetTextIfText(rw[kRowCourse], course ? text : "");
  if (kind != Kind::kEvent && !own && !grouped)
    LoadPlayerProfilePicture(kAvatarCellFirst + item % std::max(c.panel[kPoolCount], 1), tvStr_Text(&e.fbId),
                             rw[kRowPicture]);
  if (kind == Kind::kShot) FillShot(c, rw, e, own);
  if (kind == Kind::kResult) FillResult(c, rw, e, slot);
}

// The message's shot into the spare stored-shot row, then its replay file.
void StartReplay(const ClanChatEntry& e) {
  // The row just past the counted shots serves as scratch space, so there must be room for one
  // more. shotCount is not raised, which keeps the borrowed row out of the user's own shots.
  if (!tvUser.shots || tvUser.shotCount < 0 || tvUser.shotCount >= tvUser.shotCapacity) {
    tvLog_Printf("clan chat: no spare shot row for a replay");
    return;
  }
  // The id comes from a chat message and goes on to name the replay to fetch, so it is checked
  // before it is copied into the row.
  if (!ReplayShotIdAllowed(tvStr_Text(&e.rId))) {
    tvLog_Printf("clan chat: a shared shot with an Id that names no replay ignored");
    return;
  }
  // The spare row may hold the shot whose file is landing: it stays until that is done.
  if (GetFileFetchState() != kFetchIdle) {
    tvLog_Printf("clan chat: a file fetch is under way, the replay waits");
    return;
  }
  const int32_t row = tvUser.shotCount;
  ShotRow& r = tvUser.shots[row];
  tvStr_Assign(&r.shotId, tvStr_Text(&e.rId));
  r.holeId = e.hId;
  // The message's "tId" names a tournament; the replay plays on the tour of the hole's course.
  r.tierId = tvTour_OfCourse(FindCourseOfHole(e.hId));
  // Player 0 is the message's sender and player 1 the other one; the shot taker is an index into
  // these two.
  r.shotTaker = (e.myShot & 1) ? 0 : 1;
  const bool userShot = SameId(e.id, Startup_UserId()) || SameId(e.oId, Startup_UserId());
  r.ballInHole = 0;
  ShotPlayer& a = r.players[0];
  ShotPlayer& b = r.players[1];
  tvStr_Assign(&a.userId, tvStr_Text(&e.id));
  tvStr_Assign(&a.name, Shown(e.sName).c_str());
  tvStr_Assign(&a.facebookId, tvStr_Text(&e.fbId));
  a.score = e.sNumP0;
  tvStr_Assign(&b.userId, tvStr_Text(&e.oId));
  tvStr_Assign(&b.name, Shown(e.oName).c_str());
  tvStr_Assign(&b.facebookId, tvStr_Text(&e.oFbId));
  b.score = e.sNumP1;
  const std::string ownLook = ClanLookJson(tvStr_Text(&tvUserClan.name), tvStr_Text(&tvUserClan.clanId), tvUserClan.bg,
                                           tvUserClan.fg, tvUserClan.bgc, tvUserClan.fgc, tvUserClan.st);
  tvStr_Assign(&a.clanInfo, ownLook.c_str());
  if (*tvStr_Text(&e.oCName)) {
    const std::string other = ClanLookJson(Shown(e.oCName).c_str(), "", e.back, e.front, e.backC, e.frontC, e.stroke);
    tvStr_Assign(&b.clanInfo, other.c_str());
  } else {
    tvStr_Assign(&b.clanInfo, "");
  }
  a.shotState = b.shotState = userShot ? 1 : 0;
  // The replay screen's leave word is set and the replay counted only once the fetch has been
  // taken on; a refused one changes neither.
  if (!FetchReplayShotFile(row)) return;
  sb::SetWord(kReplayScreen, kReplayLeaveWord, kChatScreen);
  ++tvUserClan.replaysWatched;
}

void OpenMenu(const PanelObjects& o, int32_t* w, int32_t slot, float rowTop) {
  if (w[kInfoOpen]) return;  // one box at a time
  w[kMenuOpen] = 1;
  w[kMenuMessage] = slot;
  // The row's top is measured in the list and the menu stands in the view, so the scroll offset
  // comes off. A row at 500 with an offset of 300 puts the menu at 220; one at 250, partly
  // scrolled out, would give -30 and is held at 0.
  SetF(w, kMenuPos, std::max(rowTop + 20.0f - F(w, kScrollOffset), 0.0f));
  PlaceY(o.menu, F(w, kMenuPos));
  tvObj_Show(o.menu, 1.0f);
  const bool reported = AlreadyReported(slot);
  sb::TextIfText(o.reportText, reported ? kReportedText : kReportText);
  BlockButton(o.reportButton, reported);
}

void OpenInfo(const PanelObjects& o, int32_t* w, const ClanChatEntry& e, int32_t slot, float rowTop) {
  // The menu and the info box shut each other out: OpenMenu makes the same test the other way
  // round.
  if (w[kMenuOpen]) return;
  w[kInfoOpen] = 1;
  w[kInfoMessage] = slot;
  SetF(w, kInfoPos, std::max(rowTop - F(w, kScrollOffset), 0.0f));
  PlaceY(o.infoBox, F(w, kInfoPos));
  tvObj_Show(o.infoBox, 1.0f);
  const TournamentTypeRow* type = tvTours.types.Get(e.tournId);
  const char* tour = type ? tvGameText(type->tournamentTextId) : nullptr;
  const std::string name = tour && *tour ? std::string(tour) : type ? Shown(type->name) : std::string();
  char text[kShownBytes + 256];
  FormatText(std::span<char>(text), kInfoFormat, name.c_str());
  sb::SetTextIfText(o.infoText, text);
}

// Handles one pooled row: clicks first, then the content if it is dirty, then the time, size and
// scale. The item is checked against the last build's count and the slot against the present
// entries, as the chat can change between builds.
void FillRow(void* context, const cliplist::Row& row) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  int32_t* w = c.panel;
  if (row.item < 0 || row.item >= std::clamp(w[kItemCount], 0, kMaxItems)) return;
  const int32_t slot = w[kItems + row.item];
  if (slot < 0 || slot >= static_cast<int32_t>(c.entries.size())) return;
  const ClanChatEntry& e = c.entries[static_cast<size_t>(slot)];
  int32_t* rw = row.words;
  // The buttons carry the message's slot, and a reused row has to replace the one left by its
  // former message.
  for (int32_t part : {kRowBubble, kRowReplay, kRowInfo}) SetButtonValue(rw[part], slot);
  BlockButton(rw[kRowReplay], c.matchActive);
  if (sb::Clicked(rw[kRowReplay]) && !c.matchActive && KindOf(e.mType) == Kind::kShot) StartReplay(e);
  if (sb::Clicked(rw[kRowInfo]) && KindOf(e.mType) == Kind::kResult) OpenInfo(*c.objects, w, e, slot, row.y);
  // The online picture has a dirty word of its own, so a change in members' activity can refresh
  // it without refilling the whole row.
  if (row.dirty || rw[kRowOnlineDirty]) {
    rw[kRowOnlineDirty] = 0;
    SetObjectTextureByName(rw[kRowOnline], MemberOnline(e, c.now) ? kOnline : kOffline, kOffline, 0, 1.0f);
  }
  if (row.dirty) FillRowParts(c, rw, row.item, slot);
  if (c.now != e.epoch) sb::SetTextIfText(rw[kRowTime], FormatTimeLeftShort(MessageAge(c.now, e.epoch)));
  tvPlace_SetWidth(rw[kRowBubble], F(w, kWidths + row.item));
  tvPlace_SetHeight(rw[kRowBubble], F(w, kHeights + row.item));
  // The newest bubble follows the pop scale that Update drives; the others are set to full size,
  // since their row may have held the newest one before.
  const float scale = row.item == w[kItemCount] - 1 ? std::clamp(F(w, kPopScale), 0.0f, 1.0f) : 1.0f;
  tvObj_SetScale(tvObj_GetFirstChild(row.object), scale, scale, 1.0f);
  if (sb::Clicked(rw[kRowBubble]) && !c.keyboardShown && IsUserMessage(e.mType) && !SameId(e.id, Startup_UserId()))
    OpenMenu(*c.objects, w, slot, row.y);
}

// ---- The menu ----

void RunMenu(const PanelObjects& o, int32_t* w, int32_t mode) {
  const auto entries = Entries();
  const int32_t slot = w[kMenuMessage];
  if (!w[kMenuOpen]) return;
  // The message left the list (the chat moved it past the oldest): nothing to act on.
  if (slot < 0 || slot >= static_cast<int32_t>(entries.size())) {
    w[kMenuOpen] = 0;
    return;
  }
  const ClanChatEntry& e = entries[static_cast<size_t>(slot)];
  if (sb::Clicked(o.profileButton)) {
    const int32_t member = MemberIndex(e);
    // The clan member view needs an index into the present members and is used in the chat screen
    // alone. A sender who has left the clan, or any sender in the match HUD, opens the general
    // player profile by id.
    if (member >= 0 && mode == 0) {
      OpenClanMemberView(member, -1);
    } else {
      if (int32_t* p = tvHandler_StateAtLeast(kPlayerProfile, kPlayerIdWord + 2))
        tvStr_Assign(reinterpret_cast<DynString*>(p + kPlayerIdWord), tvStr_Text(&e.id));
      LoadPlayerProfilePicture(kProfilePictureCell, tvStr_Text(&e.fbId), -1);
      OpenPlayerProfile(tvStr_Text(&e.id), -1);
      sb::SetWord(clanscreens::kInviteConfirm, clanboxes::kInviteTriggerWord, kInviteTrigger);
    }
    w[kMenuOpen] = 0;
    return;
  }
  if (sb::Clicked(o.reportButton) && !AlreadyReported(slot)) {
    const std::string data = ReportData(e, tvStr_Text(&tvClientData.Lang));
    // The data goes through "%s" because a message may itself contain percent signs. When it is
    // refused, nothing is sent and the button stays usable.
    if (!SetCallData("%s", data.c_str())) return;
    const int32_t call = SendServiceCall("Clan", "ReportChat", 1, 1);
    if (call <= 0) return;
    // The call is noted together with the slot, which is what makes AlreadyReported true from now
    // on. When it cannot be noted, the call's slot is given back and the button is not blocked.
    if (!AddChatReportCall(call, slot)) {
      ReleaseCallSlot(call);
      return;
    }
    BlockButton(o.reportButton, true);
    sb::TextIfText(o.reportText, kReportSentText);
  }
}

// The menu and the info box grow and shrink over a quarter second.
void AnimateBox(int32_t object, int32_t* w, int32_t openWord, int32_t tweenWord, float dt) {
  float t = F(w, tweenWord);
  // The open word gives just the direction, so a box closed halfway shrinks from the size it has
  // reached. After 0.05 seconds of opening, the curve is read at 0.05 / 0.25 = 0.2.
  t = std::clamp(t + (w[openWord] ? dt : -dt), 0.0f, kMenuSeconds);
  SetF(w, tweenWord, t);
  // The upper limit is 2, not 1, which leaves the curve room to overshoot the full size.
  const float s = std::clamp(Finite(tvObj_EvalAnim(kMenuCurve, t / kMenuSeconds)), 0.0f, 2.0f);
  tvObj_SetScale(object, s, s, 1.0f);
  tvObj_Show(object, t > 0.0f ? 1.0f : 0.0f);
}

// Outside a match the match group has no block (and the state lookup would log each frame).
bool MatchGroupActive() {
  return tvHandler_StateById(kMatchGroup) != nullptr && tvState_IsActive(kMatchGroup);
}

bool TouchBegan() {
  const int32_t* t = tvHandler_StateAtLeast(kTouchTrackerId, kTouchTrackerWords);
  if (!t) return false;
  for (int32_t i = 0; i < 8; ++i)
    if (t[kTrkBegan + i]) return true;
  return false;
}

// The order matters: the scroll offset is settled first, as the rows and the boxes are placed by
// it; the rows come next, since their clicks open the boxes; the menu's buttons and the scaling
// come last.
void Update(const PanelObjects& o, int32_t* w, int32_t mode) {
  const ScrollView scroll = ScrollOf(o);
  const float dt = std::max(Finite(tvTween_ElapsedTime()), 0.0f);
  const float view = std::max(tvPlace_Height(o.listView), 0.0f);
  SetContent(scroll, ContentHeight(w), view);
  const float bottom = BottomOffset(w, view);
  // 1: the follow animation; a changed view height keeps the bottom where it is.
  float tween = F(w, kTweenTime);
  if (tween >= 0.0f) {
    tween = std::min(tween + dt, kFollowSeconds);
    const float p = Finite(tvObj_EvalAnim(kFollowCurve, tween / kFollowSeconds));
    const float from = F(w, kTweenFrom);
    // The goal is this frame's bottom, so a view that changes height during the animation still
    // ends up at the newest message. From 300 to 500 with the curve at 0.5, the offset is 400.
    MoveTo(scroll, from + (bottom - from) * std::clamp(p, 0.0f, 1.0f));
    SetF(w, kPopScale, std::clamp(tween / kPopSeconds, 0.0f, 1.0f));
    SetF(w, kTweenTime, tween >= kFollowSeconds ? -1.0f : tween);
  } else if (view != F(w, kViewHeight) && w[kStickToBottom]) {
    MoveTo(scroll, bottom);
  }
  SetF(w, kViewHeight, view);
  // 2: following the bottom.
  const float offset = ScrollPosition(scroll);
  SetF(w, kScrollOffset, offset);
  if (Dragging(scroll)) w[kStickToBottom] = 0;
  // Tested after the drag, so that a small drag near the end does not let go. With a bottom of
  // 600, an offset of 450 still sticks and one of 430 does not. A list shorter than the view has a
  // bottom of 0 and sticks.
  if (offset >= bottom - kStickDistance) w[kStickToBottom] = 1;
  // While the newest messages are in view the chat counts as read: the unread count is cleared and
  // the last seen time moves on, which Exit then saves.
  if (w[kStickToBottom]) {
    if (ClanChatState* c = ClanChat()) c->unreadCount = 0;
    tvClientData.lastCM = GetServerTime();
  }
  // 3: activity changed; a touch elsewhere closes the boxes.
  if (w[kRebuildRows]) {
    w[kRebuildRows] = 0;
    cliplist::MarkDirty(PoolOf(w));
  }
  // Clears just the open words; the boxes then shrink away through AnimateBox. It comes before the
  // rows, so a click handled there in this frame can open a box again.
  if (TouchBegan() && IsTouchOffObject(o.menu) && IsTouchOffObject(o.infoBox)) w[kMenuOpen] = w[kInfoOpen] = 0;
  // 4: the rows in view.
  const int32_t count = std::clamp(w[kItemCount], 0, kMaxItems);
  const float* tops = reinterpret_cast<const float*>(w + kTops);
  const float* heights = reinterpret_cast<const float*>(w + kHeights);
  cliplist::Gap gaps[kMaxItems];
  // The rows differ in height, so the list gets the distance between neighbouring tops, divider
  // room included: tops of 20, 190 and 400 give 170 for item 1 and 210 for item 2. There is one
  // gap fewer than items, hence the count below.
  for (int32_t i = 1; i < count; ++i) gaps[i - 1] = {i, F(w, kTops + i) - F(w, kTops + i - 1)};
  const cliplist::Layout layout{0.0f, 0.0f, F(w, kOriginX), count > 0 ? F(w, kTops) : 0.0f, 1, gaps, std::max(count - 1, 0)};
  FillContext c{&o, w, mode, Entries(), GetServerTime(), MatchGroupActive(),
                sb::Word(kChatScreen, chatscreen::kKeyboardShown) != 0 || sb::Word(kHudChatBody, hudchat::kKeyboardShown) != 0,
                tvPlace_Width(o.listView)};
  // The items of the last build; a slot past a list that has since shrunk shows nothing.
  cliplist::Run(PoolOf(w), layout, FirstVisibleItem(tops, heights, count, offset), count, FillRow, &c);
  // 5, 6: the menu's buttons; 7: the boxes' scale.
  RunMenu(o, w, mode);
  AnimateBox(o.menu, w, kMenuOpen, kMenuTween, dt);
  AnimateBox(o.infoBox, w, kInfoOpen, kInfoTween, dt);
}

// Deletes the scorecards that FillResult built and marks their rows dirty, so that they are made
// anew next time. The mode of -1 makes the next run count as an entry, whichever mode it has.
void Exit(const PanelObjects& o, int32_t* w) {
  for (int32_t i = 0; i < std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows); ++i)
    if (int32_t* rw = tvHandler_StateAtLeast(w[kPool + i], kRowWords)) {
      if (rw[kRowScorecard] > 0) tvObj_DeleteSubtree(rw[kRowScorecard]);
      rw[kRowScorecard] = 0;
      rw[kRowDirty] = 1;
    }
  tvObj_Show(o.divider, 0.0f);
  w[kDividerPlaced] = 0;
  w[kMode] = -1;
  HideMenuAndInfo(o, w);
  SaveClientData();
}

// The registered handler runs mode 0; the same code is entered for the other mode through
// RunClanChatPanel.
void RunPanelHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  RunClanChatPanel(0);
}

// Zero would be a real mode, a real slot and a running follow animation, so these words start at
// -1. The pop scale starts at 1, as at 0 the newest bubble would be invisible.
void PanelDefaults(int32_t* w) {
  w[kMode] = w[kDividerItem] = w[kNewestSlot] = w[kInfoMessage] = w[kMenuMessage] = -1;
  w[kColumns] = 1;
  sb::SetF(w, kTweenTime, -1.0f);
  sb::SetF(w, kPopScale, 1.0f);
}

// The chat screen's list objects: its scroll, its buttons and its ten rows of the same
// template as the match chat's.
constexpr TplScroll kScreenScroll{TplScrollKind::kKineticY, false, 2000.0f};
// The list's block has to hold the control's own words and the scroll state, because ScrollOf
// looks for a kinetic scroll on this object in mode 0.
constexpr TplRow kScreenRows[] = {
    {23399, TplKind::kScroll, &kScreenScroll, kCtlOwnWords + kScrollStateWords},
    {23400, TplKind::kButton, &tplform::kGroup, tplform::kButtonWords},
    {24219, TplKind::kButton, &tplform::kListPush, tplform::kButtonWords},
    {24228, TplKind::kButton, &tplform::kListPush, tplform::kButtonWords},
};
constexpr TplTable kScreenTable{"clan chat screen list", {}, kScreenRows, tvTpl_Count(kScreenRows)};

}  // namespace
}  // namespace clanchatpanel

// One step of the panel for the current handler phase. Nothing happens at creation, and on exit
// the cleanup runs without a build. Otherwise a needed build comes before the update, so that
// Update works on positions that fit the present messages.
void RunClanChatPanel(int32_t mode) {
  namespace cp = clanchatpanel;
  const cp::PanelObjects* o = cp::ObjectsOf(mode);
  int32_t* w = cp::PanelBlock();
  if (!o) {
    tvLog_Printf("clan chat: no message panel mode %d", mode);
    return;
  }
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseExit) {
    cp::Exit(*o, w);
    return;
  }
  // A changed mode counts as an entry even without the enter phase, because the block still
  // describes the other mode's objects.
  const bool enter = HandlerPhase == kPhaseEnter || w[cp::kMode] != mode;
  if (enter || w[cp::kRebuild]) cp::Build(*o, w, mode, enter);
  if (HandlerPhase == kPhaseUpdate) cp::Update(*o, w, mode);
}

void ClanChatPanel_Decls(std::vector<HandlerDecl>& out) {
  namespace cp = clanchatpanel;
  // The block's size is given in bytes, four to a word. Its defaults come from PanelDefaults.
  out.push_back({kChatPanelId, cp::RunPanelHandler, nullptr, cp::kPanelWords * 4u, cp::PanelDefaults});
  // A refused table is logged and the rest is still declared, so one bad table does not take the
  // whole panel away.
  if (!tvTpl_BuildDecls(cp::kScreenTable, out)) tvLog_Printf("clan chat: screen list objects refused");
  // Only the chat screen's rows are declared here, from the first row, stride and count of mode 0.
  const TplTable rows{"clan chat screen rows", {cp::kObjects[0].firstRow, cp::kObjects[0].rowStride, cp::kObjects[0].rowCount},
                      SocialClanChatRowRows().data(), static_cast<int32_t>(SocialClanChatRowRows().size())};
  if (!tvTpl_BuildDecls(rows, out)) tvLog_Printf("clan chat: screen rows refused");
}
