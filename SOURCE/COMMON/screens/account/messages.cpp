/*
 * Runs the message boxes, the connection-error panel and the match-ended panel, each from a table
 * with one row for a state. The handler gets its row as params: enter fills the shared elements
 * from the row's text ids, update turns a button click into an action, and exit hides the root. A
 * message row may add its own enter or update function on top of the common work. Some words of a
 * state's block, such as an error code or a text, are input that must be there before the state
 * enters.
 */
#include "screens/account/messages.h"

#include "Relay/connection.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchdoor.h"
#include "game/match/road.h"
#include "game/match/matchstates.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "net/backend/tournaments.h"
#include "screens/account/accountflow.h"

#include <iterator>

namespace messagebox {
namespace {
constexpr int32_t kOk = 265;
constexpr int32_t kMatchLeft = 2251, kLeaveParamWord = 12, kFrontScreens = 1112, kHomeScreen = 1118;
constexpr int32_t kLeaveMatchRoom = 855;
constexpr int32_t kRejoinState = 1257, kRejoinedWord = 12;  // set when the match was rejoined after a restart
constexpr int32_t kMatchModeState = 972;                     // word 0: the match mode
constexpr int32_t kDownloadWatch = 1250;                      // word 0 the tour named, word 2 the second request
constexpr int32_t kFriendMatchState = 1279, kFriendWord = 12;
constexpr int32_t kConnectionLostState = 1028, kFrontEnd = 1114;
constexpr int32_t kNoOpponentsLogCode = 81;
constexpr int32_t kSlotErrorBytes = 1024;

// A missing or too small block reads as 0, which callers cannot tell from a stored 0.
int32_t WordOf(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1);
  return b ? b[word] : 0;
}

bool MbClicked(int32_t id) {
  const int32_t* b = tvHandler_StateAtLeast(id, kButtonStateWords);
  return b && b[kBtnClicked] != 0;
}

// Slot 0's error, read once (reading clears it), to the remote log.
void ReportNoOpponents() {
  char text[kSlotErrorBytes];
  text[0] = 0;
  const int32_t code = TakeConnectionError(0, text, sizeof text);
  // The 64 spare bytes cover the fixed wording, the code and the quotes: 30 characters, at most
  // 11, and 3. A full slot text still fits.
  char line[kSlotErrorBytes + 64];
  // The slot's text is an argument, never the format.
  tvStr_Format(std::span<char>(line), "Relay No opponents reported - %i '%s'", code, text);
  Plat_LogRemote(line, 2, Startup_UserId(), kNoOpponentsLogCode);
}

// The lost-connection notice of the match's watch: 1 raised, -1 kept from showing.
void SetConnectionNotice(int32_t value) { stateblock::SetWord(matchid::kRoundPrompt, roadword::kPromptOffer, value); }

// A rejoined match restarts the game; else the match leaves for the home screen.
void LeaveToHome() {
  tvHandler_CallById(kLeaveMatchRoom);
  if (WordOf(kRejoinState, kRejoinedWord) != 0) {
    accountflow::Restart();
    return;
  }
  // The home screen is parked in the target state's word before the switch is requested, so it is
  // there when that state enters.
  stateblock::SetWord(kMatchLeft, kLeaveParamWord, kHomeScreen);
  tvState_RequestSwitch(matchid::kMatchContainer, kMatchLeft);
  stateblock::RequestPopup(0);
}

// The game text is the format itself here, so its placeholders must match the arguments in number,
// order and type.
void BodyFromFormat(int32_t text, auto... args) {
  char out[1024];
  out[0] = 0;
  tvStr_Format(std::span<char>(out), tvGameText(text), args...);
  stateblock::SetTextIfText(kMessage, out);
}

// ---- The rows' own work ----
void NoOpponentsEnter(int32_t*) {
  // MbEnter has already placed the row's own text 267; modes 3 and 4 replace it with 771.
  const int32_t mode = WordOf(kMatchModeState, 0);
  if (mode == 3 || mode == 4) stateblock::SetTextIfText(kMessage, tvGameText(771));
  ReportNoOpponents();
}

void PinsEnter(int32_t*) {
  float pins = 0.0f;
  tvGlobalValue_Find(27, &pins);
  // The body gives the difference between the global value and the player's count: 50.0 and 38
  // make 12.
  BodyFromFormat(100, static_cast<int32_t>(pins) - tvUser.pinCount);
}

void DownloadFailedEnter(int32_t* w) {
  char text[512];
  MessageBox_ErrorText(w[kErrorCodeWord], text);
  stateblock::SetTextIfText(kMessage, text);
}

void OpponentLeftEnter(int32_t*) {
  SetConnectionNotice(1);
  tvHandler_CallById(kLeaveMatchRoom);
  RequestUserProperties();
}

void MaintenanceUpdate(int32_t* w) {
  // Value 68 is read in two forms: the float says whether a stop is set at all, and the seconds
  // give its time. With none set, the box closes itself.
  float stop = 0.0f;
  tvGlobalValue_Find(68, &stop);
  if (stop <= 0.0f) {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    return;
  }
  int64_t remaining = tvGlobalValue_Seconds(68) - GetServerTime();
  if (remaining < 0) {
    // Past the stop time, the front end, pop-up and match containers are sent to 0 and the root to
    // the connection-lost state. A 2 in word 0 of that state skips these requests, while the box
    // goes on to show zero time left.
    if (WordOf(kConnectionLostState, 0) != 2) {
      for (int32_t state : {kFrontEnd, kPopupContainerStateId, matchid::kMatchContainer}) tvState_RequestSwitch(state, 0);
      tvState_RequestSwitch(0, kConnectionLostState);
    }
    remaining = 0;
  }
  // The body is rebuilt only when the whole second changes. MbEnter sets the word to -1, a value
  // that remaining cannot have here, so the first update writes the text even at 0.
  if (remaining == w[kShownWord]) return;
  w[kShownWord] = static_cast<int32_t>(remaining);
  BodyFromFormat(829, FormatDurationText(static_cast<int32_t>(remaining), 3));
}

void ServiceMessageEnter(int32_t* w) {
  const int32_t kind = w[kErrorCodeWord];
  // Kind 2 has its own title and body, and 3 its own body. 999 leaves the body alone, and the
  // others show the backend's error message.
  stateblock::SetTextIfText(kTitle, tvGameText(kind == 2 ? 1244 : 767));
  if (kind == 2) stateblock::SetTextIfText(kMessage, tvGameText(1204));
  else if (kind == 3) stateblock::SetTextIfText(kMessage, tvGameText(763));
  else if (kind != 999) stateblock::SetTextIfText(kMessage, tvBackend.server.Error.message);
  // 999: the opener wrote the shared message.
}

void PackReadyEnter(int32_t*) {
  const int32_t tour = WordOf(kDownloadWatch, 0);
  if (tour >= 1) {
    // Named tours start at 1, and a lower number takes the other branch. An id past the table
    // prints an empty name, so Get is not asked for a row outside it.
    const TourRow* row = tour < tvTours.tours.count ? tvTours.tours.Get(tour) : nullptr;
    BodyFromFormat(2191, row ? tvGameText(row->textId) : "");
  } else {
    stateblock::SetTextIfText(kMessage, tvGameText(WordOf(kDownloadWatch, 2) < 1 ? 767 : 2222));
  }
}

void OwnTextEnter(int32_t* w) {
  int32_t title = w[kOwnTitleWord];
  // Accepts ids from 1 to count - 1 and falls back to text 290, so an unset word of 0 still gets a
  // title.
  if (title < 1 || title >= tvLocalizedTexts.count) title = 290;
  stateblock::SetTextIfText(kTitle, tvGameText(title));
  stateblock::SetTextIfText(kMessage, tvStr_Text(reinterpret_cast<const DynString*>(w + kOwnTextWord)));
}

void FriendLeftEnter(int32_t*) {
  const int32_t friendRow = WordOf(kFriendMatchState, kFriendWord);
  // Each step to the name is checked: row in range, list present, name set. If one fails, the name
  // is empty. The text is made before the room is left and the user's properties are requested
  // again.
  const char* name = friendRow >= 0 && friendRow < tvUser.friendCount && tvUser.friends && tvUser.friends[friendRow].name
                         ? tvUser.friends[friendRow].name
                         : "";
  BodyFromFormat(2923, name);
  tvHandler_CallById(kLeaveMatchRoom);
  RequestUserProperties();
}

// A "-" action of the table closes too: a box whose button did nothing would never go.
constexpr MessageRow kRows[] = {
    {1783, 2214, 267, false, MessageAction::kClose, 0, NoOpponentsEnter},  // no opponent found
    {1784, 0, 93, false, MessageAction::kClose, 0},
    {1785, 0, 94, false, MessageAction::kClose, 0},
    {1786, 0, 0, false, MessageAction::kClose, 0, PinsEnter},
    {1787, 2216, 255, false, MessageAction::kClose, 0},  // the session is no longer valid
    {1788, 0, 279, false, MessageAction::kClose, 0},
    {1789, 767, 0, false, MessageAction::kClose, 0, DownloadFailedEnter},
    {1790, 767, 0, false, MessageAction::kLeaveToHome, 1600.0f, OpponentLeftEnter},  // body: its opener's
    {1791, 0, 671, false, MessageAction::kClose, 0},
    {1792, 2217, 971, false, MessageAction::kClose, 0},
    {1793, 2217, 971, false, MessageAction::kClose, 0, nullptr, MaintenanceUpdate},
    {1794, 0, 0, false, MessageAction::kClose, 0, ServiceMessageEnter},
    {1795, 828, 0, true, MessageAction::kClose, 0, PackReadyEnter},
    {1796, 0, 0, true, MessageAction::kClose, 0, OwnTextEnter},
    {1797, 767, 825, false, MessageAction::kBackToHome, 600.0f},
    {1798, 2922, 0, false, MessageAction::kClose, 0, FriendLeftEnter},
};
// Catches a missing or extra row. It compares the count alone, so a wrong or repeated id would
// pass.
static_assert(std::size(kRows) == kLastState - kFirstState + 1, "one row a state");

// Texts go only to text elements: an update pack decides what an id is.

void MbEnter(const MessageRow& row, int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  // A 0 leaves the element's text as it stands. The row's enter function runs last, so it can fill
  // such a gap or replace what the row placed.
  if (row.title > 0) stateblock::SetTextIfText(kTitle, tvGameText(row.title));
  if (row.message > 0) stateblock::SetTextIfText(kMessage, tvGameText(row.message));
  stateblock::SetTextIfText(kCaption, tvGameText(kOk));
  tvObj_Show(kSecondGroup, row.second ? 1.0f : 0.0f);
  if (row.panelHeight > 0 && tvGui_Object(kPanel)) {
    // The anchor goes to minus half the height: 1600 gives -800 and 600 gives -300. Rows with
    // height 0 leave the layout alone.
    tvPlace_SetHeight(kPanel, row.panelHeight);
    tvPlace_SetY(kAnchor, -row.panelHeight / 2.0f);
  }
  w[kShownWord] = -1;
  if (row.enter) row.enter(w);
}

void MbAct(MessageAction action) {
  switch (action) {
    case MessageAction::kClose: LowerScreenTransitionCounts(kPopupContainerStateId, 1); break;
    case MessageAction::kLeaveToHome: LeaveToHome(); break;
    case MessageAction::kBackToHome:
      tvState_RequestSwitch(kFrontScreens, kHomeScreen);
      stateblock::RequestPopup(0);
      break;
  }
}

void MbExit(const MessageRow& row, int32_t* w) {
  tvObj_Show(kRoot, 0.0f);
  // The enter function serves as the mark of the one row whose title and text come from its block.
  // Both are cleared so that the next opening does not show the old message.
  if (row.enter != OwnTextEnter || !w) return;
  w[kOwnTitleWord] = 0;
  tvStr_Assign(reinterpret_cast<DynString*>(w + kOwnTextWord), "");
}

void RunMessageState(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const MessageRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kStateWords);
  if (w && HandlerPhase == kPhaseEnter) MbEnter(row, w);
  if (w && HandlerPhase == kPhaseUpdate) {
    // The row's own update goes first, then the buttons. The main button wins if both are clicked,
    // and the second one closes whatever the row's action is.
    if (row.update) row.update(w);
    if (MbClicked(kMainButton)) MbAct(row.action);
    else if (row.second && MbClicked(kSecondButton)) MbAct(MessageAction::kClose);
  }
  if (HandlerPhase == kPhaseExit) MbExit(row, w);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// ---- 1800, 1801: the connection-error panel ----
struct ConnectionRow {
  int32_t state;
  float placedY, titleY;
  int32_t title, body;
  bool leavesOnOk;
};
constexpr ConnectionRow kConnectionRows[] = {
    {kConnectionFailedId, -170.0f, -90.0f, 1228, 1229, false},  // its OK is the matchmaking screen's
    {kConnectionLostId, -270.0f, -140.0f, 1292, 1293, true},
};

void RunConnectionState(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const ConnectionRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kStateWords);
  if (w && HandlerPhase == kPhaseEnter) {
    tvObj_Show(kConnectionRoot, 1.0f);
    tvObj_Show(kConnectionHidden, 0.0f);
    tvPlace_SetY(kConnectionPlaced, row.placedY);
    tvPlace_SetY(kConnectionTitle, row.titleY);
    char unused[kSlotErrorBytes];
    TakeConnectionError(0, unused, sizeof unused);  // read once: nobody reports it again
    stateblock::SetTextIfText(kConnectionNumber, ConnectionErrorNumber(id, w[kFailureKindWord]));
    stateblock::SetTextIfText(kConnectionTitle, tvGameText(row.title));
    stateblock::SetTextIfText(kConnectionBody, tvGameText(row.body));
    stateblock::SetTextIfText(kConnectionCaption, tvGameText(kOk));
    tvHandler_CallById(kLeaveMatchRoom);
    RequestUserProperties();
  }
  if (w && HandlerPhase == kPhaseUpdate && row.leavesOnOk && MbClicked(kConnectionButton)) LeaveToHome();
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kConnectionRoot, 0.0f);
    // Cleared so that the next 1800 falls back to number 122 unless a new kind is set first.
    if (w) w[kFailureKindWord] = 0;
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// ---- 1803-1807: the match-ended panel ----
enum class EndedAction : uint8_t { kLeaveToHome, kClearRequest, kClearGoldenRequest };
struct EndedRow {
  int32_t state;
  int32_t title, line4, line1, line2, line3, caption;  // game texts; 0 empty
  bool leavesOnEnter;
  EndedAction action;
};
constexpr EndedRow kEndedRows[] = {
    {1803, 1406, 1409, 0, 0, 1846, 37, true, EndedAction::kLeaveToHome},
    {1804, 1402, 1405, 1403, 1404, 0, 37, true, EndedAction::kLeaveToHome},
    {1805, 1402, 1405, 655, 1448, 0, 265, false, EndedAction::kClearRequest},
    {1806, 1402, 1417, 1407, 1416, 0, 37, true, EndedAction::kLeaveToHome},
    {1807, 1402, 0, 1497, 0, 0, 1498, false, EndedAction::kClearGoldenRequest},  // golden-shot wind
};
static_assert(std::size(kEndedRows) == kLastEndedState - kFirstEndedState + 1, "one row a state");
constexpr int32_t kGoldenAttemptRequestWord = 141;  // of 2144

// The five ended states share their elements, so an absent text is written as empty to wipe what
// an earlier state left there.
const char* TextOrEmpty(int32_t text) { return text > 0 ? tvGameText(text) : ""; }

void EndedEnter(const EndedRow& row) {
  tvObj_Show(kEndedRoot, 1.0f);
  SetConnectionNotice(-1);
  tvPlace_SetHeight(kEndedBodyFrame, 730.0f);
  tvObj_SetPosY(kEndedBodyBox, -365.0f);
  stateblock::SetTextIfText(kEndedTitle, TextOrEmpty(row.title));
  stateblock::SetTextIfText(kEndedLine4, TextOrEmpty(row.line4));
  if (row.action == EndedAction::kClearGoldenRequest) {
    char text[1024];
    // The golden-shot row pushes its first line down by two line breaks and moves the button row
    // to 568, where EndedPanelStep uses 490.
    tvStr_Format(std::span<char>(text), "\n\n%s", tvGameText(row.line1));
    stateblock::SetTextIfText(kEndedLine1, text);
    tvObj_SetPosY(kEndedButtonRow, 568.0f);
    if (tvMatch_BackendDoor().sendGoldenShotWind) tvMatch_BackendDoor().sendGoldenShotWind();
  } else {
    stateblock::SetTextIfText(kEndedLine1, TextOrEmpty(row.line1));
  }
  stateblock::SetTextIfText(kEndedLine2, TextOrEmpty(row.line2));
  stateblock::SetTextIfText(kEndedLine3, TextOrEmpty(row.line3));
  stateblock::SetTextIfText(kEndedCaption, TextOrEmpty(row.caption));
  if (row.leavesOnEnter) tvHandler_CallById(kLeaveMatchRoom);
  RequestUserProperties();
}

void EndedUpdate(const EndedRow& row) {
  // While the poller's word is set, each update polls for the reply and returns, so a click is not
  // acted on until the word is 0.
  if (row.action == EndedAction::kClearGoldenRequest && WordOf(kGoldenWindPollerId, 0) != 0) {
    PollGoldenShotWindReply();
    return;
  }
  if (!MbClicked(kEndedButton)) return;
  switch (row.action) {
    case EndedAction::kLeaveToHome: LeaveToHome(); break;
    case EndedAction::kClearRequest: stateblock::RequestPopup(0); break;
    case EndedAction::kClearGoldenRequest:
      stateblock::RequestPopup(0);
      stateblock::SetWord(matchid::kGoldenAttempt, kGoldenAttemptRequestWord, 0);
      break;
  }
}

void RunEndedState(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const EndedRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kStateWords);
  if (w && HandlerPhase == kPhaseEnter) EndedEnter(row);
  if (w && HandlerPhase == kPhaseUpdate) EndedUpdate(row);
  if (HandlerPhase == kPhaseExit) tvObj_Show(kEndedRoot, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// ---- 1799, 1802: the two panels' transitions ----
void EndedPanelStep(const PanelRow&, int32_t*, int32_t phase) {
  if (phase == kPhaseEnter) tvObj_SetPosY(kEndedButtonRow, 490.0f);
}
constexpr PanelRow kMessagePanels[] = {
    PopupScalePanel(kConnectionPanelId, kConnectionScaled, kConnectionRoot, PanelDim::kNone),
    PopupScalePanel(kEndedPanelId, kEndedScaled, kEndedRoot, PanelDim::kNone, EndedPanelStep),
};
}  // namespace

std::span<const MessageRow> MessageRows() { return kRows; }

// Writes the text for a code and returns the id of the game text used. Codes -11 and -5 share text
// 715. An unlisted code such as -7 gets text 719 followed by the number.
int32_t MessageBox_ErrorText(int32_t code, std::span<char> out) {
  struct Known {
    int32_t code, text;
  };
  static constexpr Known kKnown[] = {{-12, 714}, {-11, 715}, {-5, 715}, {-10, 716}, {-4, 718}, {-1, 717}};
  for (const Known& k : kKnown) {
    if (k.code != code) continue;
    tvStr_Format(out, "%s", tvGameText(k.text));
    return k.text;
  }
  // The game text is an argument, never the format.
  tvStr_Format(out, "%s %i", tvGameText(719), code);
  return 719;
}

// Kinds 1 to 5 index the table, so 3 gives 125. Kind 0 and anything out of range fall back to 122,
// and the lost state has one number whatever the kind.
const char* ConnectionErrorNumber(int32_t state, int32_t kind) {
  static constexpr const char* kNumbers[] = {"(Error #122)", "(Error #123)", "(Error #124)", "(Error #125)",
                                             "(Error #126)", "(Error #127)"};
  if (state == kConnectionLostId) return "(Error #128)";
  return kind >= 1 && kind <= 5 ? kNumbers[kind] : kNumbers[0];
}
}  // namespace messagebox

void MessageBox_Decls(std::vector<HandlerDecl>& out) {
  using namespace messagebox;
  // Each declaration points at its row, which works because the tables have static storage. The
  // size is in bytes, four a word, matching the kStateWords that the handlers ask for.
  for (const MessageRow& row : kRows) out.push_back({row.state, RunMessageState, &row, kStateWords * 4});
  for (const ConnectionRow& row : kConnectionRows) out.push_back({row.state, RunConnectionState, &row, kStateWords * 4});
  for (const EndedRow& row : kEndedRows) out.push_back({row.state, RunEndedState, &row, kStateWords * 4});
  if (!tvPanel_BuildDecls("match message panels", kMessagePanels, out)) tvLog_Printf("account: match message panels refused");
  MatchConnection_Decls(out);
}
