/*
 * Runs the pop-up that posts a replay or a scorecard into the clan chat with a message typed by
 * the player. Its opener writes the kind of share into the state block, which also holds the
 * message, its limit and the editing flags. Entering fills in a preset message and asks for the
 * text field to open; each update then either reads the open field or waits for a tap. Sending
 * queues the clan message first, and only when that succeeds marks the share, reports it to
 * analytics and closes the box.
 */
#include "screens/clan/sharebox.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/share.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanpollers.h"
#include "render/pick.h"
#include "screens/clan/chatentry.h"
#include "screens/clan/clanscreens.h"

#include <cstring>
#include <span>

namespace sharebox {
namespace {
namespace sb = stateblock;
constexpr int32_t kLengthSetting = 48, kShareFlags = 56, kEventShared = 76;

void Number(std::string& out, int32_t n) {
  char digits[16];
  const int32_t length = tvStr_Format(std::span<char>(digits), "%i", n);
  if (length > 0) out.append(digits, static_cast<size_t>(length));
}
}  // namespace

// The name is escaped because a quote in it would end the JSON string early. Tournament 12 named
// Cup ends the text with "tournamentId":12,"tournamentName":"Cup"}.
std::string ScorecardEventJson(int32_t tournamentId, const char* tournamentName) {
  std::string out =
      "{\"contentTypeCategory\":\"Scorecard\",\"contentType\":\"Scorecard\",\"shareMethod\":\"clanchat\","
      "\"triggerTypeCode\":21,\"triggerTypeDescription\":\"Leaderboard\",\"gameMode\":4,\"tournamentId\":";
  Number(out, tournamentId);
  out += ",\"tournamentName\":\"" + tvBackend_JsonEscaped(tournamentName) + "\"}";
  return out;
}

namespace {
// The text lives inside the state block itself, from word kMessage on, with kTypedBytes bytes of
// room.
char* Message(int32_t* w) { return reinterpret_cast<char*>(w + kMessage); }
const uint32_t kMessageColour = tvCalc_PackColour(255, 15, 45, 59);

// Must follow each change to the message or the limit: 30 characters typed of 100 leave 70 and
// show 30/100.
void Recount(int32_t* w) {
  w[kCount] = tvStr_CountChars(Message(w));
  w[kLeft] = w[kLimit] - w[kCount];
  char text[32];
  tvStr_Format(std::span<char>(text), "%i/%i", w[kCount], w[kLimit]);
  sb::SetTextIfText(kCounter, text);
}

void Enter(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  const bool scorecard = w[kShareKind] == 1;
  sb::Text(kTitle, scorecard ? 1301 : 2387);
  const int32_t limit = tvSettingInt(kLengthSetting);
  // A setting that is negative or too large for the buffer falls back to kTypedBytes - 1, which
  // leaves room for the terminating zero.
  w[kLimit] = limit >= 0 && limit < chatentry::kTypedBytes ? limit : chatentry::kTypedBytes - 1;
  tvStr_SafeCopy(std::span<char>(Message(w), chatentry::kTypedBytes), tvGameText(scorecard ? 2709 : 2674));
  chatentry::CutWhole(Message(w), chatentry::kTypedBytes);
  // Marks the text as the preset one. StepIdle empties it the first time the field opens, so later
  // taps keep what the player typed.
  w[kUntouched] = 1;
  sb::SetTextIfText(kField, Message(w));
  sb::TextIfText(kPlaceholder, chatentry::kPromptText);
  sb::SetTextColourIfText(kField, kMessageColour);
  w[kEditing] = 0;
  Recount(w);
  sb::TextIfText(kCaption, 2717);
  // The entry opens at once: as a tap on the field, which the button runtime may clear
  // before the first update runs.
  if (int32_t* b = tvButton_Words(kFieldButton)) b[kBtnClicked] = 1;
  w[kOpenPending] = 1;
}

// A message the queue refuses stays in the open box to be sent again; nothing is marked.
void Post(int32_t* w) {
  w[kEditing] = 0;
  chatentry::CloseField();
  const bool scorecard = w[kShareKind] == 1;
  if (scorecard) {
    // Kind 8 posts a scorecard and kind 7, below, a replay; a negative result is the queue's
    // refusal.
    if (PostClanMessage(Message(w), 8) < 0) {
      tvLog_Printf("clan share: the scorecard was not posted (the queue is full); the box stays open");
      return;
    }
    tvUserClan.scorecardsShared = 1;
    if (int32_t* b = tvButton_Words(kCardShareButton)) ++b[kBtnDisabled], ++b[kBtnBlocked];
    sb::TextIfText(kCardShareLabel, 302);
    const ClanMessageContext* ctx = ClanMessages();
    // Without a message context the tournament is 0, and a tournament without a row is reported
    // with an empty name.
    const int32_t tournament = ctx ? ctx->tournamentId : 0;
    const TournamentRow* row = tvTours.tournaments.Get(tournament);
    SendAnalyticsEvent(kEventShared, "desc",
                       ScorecardEventJson(tournament, row ? tvStr_Text(&row->name) : "").c_str());
  } else {
    const ShotRow* shot = ShareScreen_Shot();
    if (!shot) {
      // The last shared replay would go out under this message: nothing is posted.
      tvLog_Printf("clan share: no replay selected; nothing is posted");
      LowerScreenTransitionCounts(kPopupContainerStateId, 1);
      return;
    }
    SetClanSharedReplay(*shot);  // the message is built from it
    if (PostClanMessage(Message(w), 7) < 0) {
      tvLog_Printf("clan share: the replay was not posted (the queue is full); the box stays open");
      return;
    }
    tvUserClan.replaysShared = 1;
    ShareJsonValues v;
    if (ShareJson_Values(kEventShared, &v)) {
      v.featuredKind = 0;  // into the clan chat every shot goes as a replay, whatever the screen featured
      SendAnalyticsEvent(kEventShared, "desc", ShareJson_Build(v, "clanchat").c_str());
    }
  }
  SendClanChatAnalytics(1, 1);
  LowerScreenTransitionCounts(kPopupContainerStateId, 1);
}

void StepEditing(int32_t* w) {
  UpdateTextEntryCaret(kField, 0, 1);
  // The read goes straight into the message, so the cut and the recount come after it and before
  // the test that ends editing. A touch off the box, a hidden keyboard or a finished entry each
  // end it.
  const bool finished = Plat_ReadTextEntry(Message(w), chatentry::kTypedBytes) != 0;
  chatentry::CutWhole(Message(w), chatentry::kTypedBytes);
  Recount(w);
  if (IsTouchOffObject(kRoot) || Plat_IsKeyboardHidden() || finished) {
    w[kEditing] = 0;
    chatentry::CloseField();
  } else {
    sb::SetTextIfText(kField, Message(w));
  }
}

void StepIdle(int32_t* w) {
  const bool tapped = sb::Clicked(kFieldButton) || w[kOpenPending] != 0;
  // Cleared whether or not a tap came, so the request made on entering opens the field only once.
  w[kOpenPending] = 0;
  if (tapped) {
    if (w[kUntouched] == 1) {
      Message(w)[0] = 0;
      sb::SetTextIfText(kField, "");
      sb::SetTextColourIfText(kField, kMessageColour);
      w[kUntouched] = 0;
    }
    w[kEditing] = 1;
    ClearTextEntryChanged();
    chatentry::OpenField(Message(w), w[kLimit], kField, kShareFlags, chatentry::kPromptText);
  }
  UpdateTextEntryCaret(kField, 0, 0);
}

void Update(int32_t* w) {
  // Puts the end of the text inside the buffer before anything below reads it as a string.
  Message(w)[chatentry::kTypedBytes - 1] = 0;
  tvObj_Show(kPlaceholder, w[kEditing] == 0 && Message(w)[0] == 0 ? 1.0f : 0.0f);
  if (sb::Clicked(kClose)) {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  } else if (sb::Clicked(kSend)) {
    Post(w);
    // Post has already closed the field, so the editing step is skipped; after a refusal the next
    // update continues with the field idle.
    return;
  }
  if (w[kEditing] != 0) StepEditing(w);
  else StepIdle(w);
}
}  // namespace

void RunClanShareBox(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) Enter(w);
  else if (HandlerPhase == kPhaseUpdate) Update(w);
  else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    chatentry::CloseField();
    w[kEditing] = 0;
  }
  tvState_RunChildren(id);
}
}  // namespace sharebox

void ClanShareBox_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({sharebox::kShareBox, sharebox::RunClanShareBox, nullptr, sharebox::kWords * 4});
}
