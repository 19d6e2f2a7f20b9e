// The achievements pop-up: its panel (1742), the pop-up (1743) with the counter, the close
// button and the gem burst after a collect, the recycled list (1745's block) and the
// frame-only variant (1762, 1763) opened from the opponent's profile.
#include "screens/profile/achievements.h"
#include "screens/profile/profile.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace achievements {
namespace {
using stateblock::Clicked;

constexpr int32_t kTextTitle = 411, kTextHidden = 174, kTextLabel = 317, kTextCollected = 319;
constexpr int32_t kStatusReady = 2, kStatusCollected = 3;
constexpr int32_t kStoreKindGoogle = 2;  // the platform whose store ids are the GoogleID column
constexpr int32_t kBurstRoot = 2528;

// Both panels name the same body and root objects, so the pop-up and the frame-only variant share
// one set of graphics.
constexpr PanelRow kPanels[] = {
    PopupScalePanel(kAchievementsPanel, kBody, kRoot, PanelDim::kNone),
    PopupScalePanel(kAchievementsFramePanel, kBody, kRoot, PanelDim::kNone),
};

// The table rows the list may read: the user keeps progress for kAchievementRows ids.
std::span<const AchievementRow> TableRows() {
  // The row count is the smallest of the loaded rows, the table's declared count (a negative one
  // becomes 0) and the size of the user's progress array. Positions stored in kItems index this
  // span.
  const auto& rows = tvAchievements.achievements.rows;
  const size_t n = std::min({rows.size(), static_cast<size_t>(std::max(tvAchievements.achievements.count, 0)),
                             static_cast<size_t>(kAchievementRows)});
  return {rows.data(), n};
}

// An id outside 1 to kAchievementRows - 1 gets a default row instead of a read outside the user's
// array.
UserAchievementRow Progress(int32_t id) {
  if (id < 1 || id >= kAchievementRows) return {};
  return tvUser.achievements[id];
}

void ShowCounter() {
  const Tally t = CountAchievements();
  char text[32];
  tvStr_Format(std::span<char>(text), "%02i/%02i", t.collected, t.all);
  tvObj_SetText(kCounter, text, 0);
}

// Closing just lowers the container's transition count; the root object is hidden later, when the
// pop-up or the frame runs its exit phase.
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

bool GameCenterReady() { return Plat_IsGameCenterAvailable() != 0 && Plat_IsGameCenterLoggedIn() != 0; }

void ReportCollected(const AchievementRow& row) {
  // An id of two characters or fewer counts as no id, and nothing is submitted.
  const DynString& storeId = Plat_GetStoreKind() == kStoreKindGoogle ? row.googleId : row.gcId;
  if (tvStr_Length(&storeId) > 2) Plat_SubmitAchievement(tvStr_Text(&storeId), 100.0f);
}

cliplist::Pool PoolOf(int32_t* w) {
  // The pool points straight into the list's block, without a copy. The clamp keeps a bad count
  // from running past the reserved words.
  return {w + kPool, std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItemWord, kRowDirtyWord};
}

// The list build: which rows show, in table order, and where the first ready one sits.
void BuildList(int32_t* w) {
  w[kRefresh] = 0;
  w[kPoolCount] = cliplist::CollectRows(kRowParent, w + kPool, cliplist::kMaxPoolRows, kRowWords);
  const bool gameCenter = GameCenterReady();
  // previousGroup and previousCollected carry the last table row into the next one, so the table's
  // order matters. A row with displayedByDefault 0 shows once its predecessor in the same group is
  // a collected candidate. With three rows of one group flagged 1, 0, 0 and just the first
  // collected, the second is listed, and the third stays hidden because the second is not
  // collected.
  int32_t listed = 0, firstReady = -1, previousGroup = 0;
  bool previousCollected = false;
  const std::span<const AchievementRow> rows = TableRows();
  for (size_t position = 0; position < rows.size(); ++position) {
    const AchievementRow& row = rows[position];
    // Skipping here leaves the previous-row state untouched, so an invalid row does not break a
    // group's chain.
    if (row.id < 1) continue;
    const UserAchievementRow user = Progress(row.id);
    const bool candidate = row.displayedByDefault == 1 ||
                           (row.displayedByDefault == 0 && previousCollected && previousGroup == row.groupId) ||
                           (row.displayedByDefault == 2 && user.quantity > 0);
    if (candidate && user.status == kStatusCollected) {
      if (gameCenter) ReportCollected(row);
      previousCollected = true;
    } else {
      if (candidate && listed < kMaxListed) {
        // firstReady is an index into the listed rows, not a table position, and has to be taken
        // before listed is incremented below.
        if (user.status == kStatusReady && firstReady < 0) firstReady = listed;
        w[kItems + listed++] = static_cast<int32_t>(position);
      }
      previousCollected = false;
    }
    previousGroup = row.groupId;
  }
  w[kListed] = listed;
  w[kFirstReady] = firstReady;
  // After a rebuild the same item index can stand for another achievement, so the pooled rows have
  // to be redrawn even if their item numbers stay the same.
  cliplist::MarkDirty(PoolOf(w));
  const float view = std::max(0.0f, tvPlace_Height(kListView));
  const float content = std::max(view, kTopMargin + kRowHeight * static_cast<float>(listed) + 10.0f);
  stateblock::SetF(w, kViewHeight, view);
  stateblock::SetF(w, kContent, content);
  if (firstReady >= 0) {
    // Centres the first ready row in the view, then limits the scroll to the range from -(content
    // - view) to 0. With a view of 800 and ten listed rows, content is 2562. Ready row 4 gives 274
    // - 1040 = -766, which stands; row 9 gives -2026, held at -1762; row 0 gives 242, held at 0.
    // Without a ready row the scroll stays as it was.
    float y = (view - kRowHeight) / 2 - (kTopMargin + kRowHeight * static_cast<float>(firstReady));
    y = std::max(y, -(content - view));
    stateblock::SetF(w, kScroll, std::min(y, 0.0f));
  }
}

struct FillContext {
  int32_t* list;
};

void SetRowText(int32_t object, const char* text) { tvObj_SetText(object, text ? text : "", 0); }

void SendCollect(int32_t achievementId, int32_t button) {
  int32_t* popup = tvHandler_StateAtLeast(kAchievements, kPopupWords);
  // One collect runs at a time: kCollecting blocks further clicks on any row until AfterCollect
  // clears it or the pop-up is entered again.
  if (!popup || popup[kCollecting] != 0) return;
  SetCallData("\"Id\":%i", achievementId);
  const int32_t call = SendServiceCall("User", "CollectAchievement", 1, 1);
  if (call <= 0) {
    tvLog_Printf("achievements: collect of %d not sent", achievementId);
    return;
  }
  // The poller and the pop-up both hold the call id. AfterCollect takes the reply as arrived once
  // the two differ.
  tvUserPoll.callId = call;
  popup[kCollecting] = 1;
  popup[kCollectCall] = call;
  // The gem count is 64-bit but starts at word 11, which is not an 8-byte boundary within the
  // block, so it is copied bytewise here and in GemsAtClick.
  std::memcpy(popup + kGemsAtClick, &tvUser.gems, sizeof tvUser.gems);
  // The button's position is saved at the click because the list may scroll or be rebuilt before
  // the reply, and the burst should start where the player pressed.
  Vec3 at{};
  tvObj_GetWorldPos(&at, button);
  stateblock::SetF(popup, kButtonPos, at.x);
  stateblock::SetF(popup, kButtonPos + 1, at.y);
  stateblock::SetF(popup, kButtonPos + 2, at.z);
  if (int32_t* b = tvButton_Words(button)) {
    b[kBtnDisabled] = 1;  // the input-block count
    b[kBtnBlocked] = 1;   // the disabled look
  }
}

void FillRow(void* context, const cliplist::Row& r) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  const int32_t listed = std::clamp(c.list[kListed], 0, static_cast<int32_t>(kMaxListed));
  if (r.item < 0 || r.item >= listed) return;
  const std::span<const AchievementRow> rows = TableRows();
  const int32_t position = c.list[kItems + r.item];
  if (position < 0 || position >= static_cast<int32_t>(rows.size())) return;
  const AchievementRow& row = rows[static_cast<size_t>(position)];
  const UserAchievementRow user = Progress(row.id);
  const int32_t o = r.object, button = o + kRowCollect;
  // The click is tested before the dirty check, since a press can come on a frame when the row
  // needs no redraw.
  if (Clicked(button) && user.status == kStatusReady) SendCollect(row.id, button);
  if (!r.dirty) return;
  stateblock::TextIfText(o + kRowTitle, row.textId);
  stateblock::TextIfText(o + kRowDescription, row.descriptionTextId);
  stateblock::TextIfText(o + kRowLabel, kTextLabel);
  SetObjectTextInt(o + kRowReward, row.rewards);
  const char* icon = tvStr_Length(&row.icon) < 3 ? kDefaultIcon : tvStr_Text(&row.icon);
  SetObjectTextureByName(o + kRowIcon, icon, kDefaultIcon, 1, 1.0f);
  // A requirement below 1 becomes 1, which avoids a division by zero. A quantity of 30 against 20
  // fills the bar to 1.0, while the text still reads 30/20.
  const int32_t target = std::max(row.requirements, 1);
  // A quantity past the target fills the bar, no further.
  tvObj_SetScaleX(o + kRowBar, std::clamp(static_cast<float>(user.quantity) / static_cast<float>(target), 0.0f, 1.0f));
  char quantity[40], text[96];
  // The first number is copied out before the second is formatted, so the line holds even if both
  // calls return the same buffer.
  tvStr_Format(std::span<char>(quantity), "%s", FormatNumberWithSeparators(user.quantity));
  tvStr_Format(std::span<char>(text), "%s/%s", quantity, FormatNumberWithSeparators(target));
  SetRowText(o + kRowProgress, text);
  const bool ready = user.status == kStatusReady;
  // The collect button and the status text swap places: exactly one of them is shown.
  tvObj_Show(button, ready ? 1.0f : 0.0f);
  tvObj_Show(o + kRowStatus, ready ? 0.0f : 1.0f);
  if (!ready) stateblock::TextIfText(o + kRowStatus, user.status == kStatusCollected ? kTextCollected : kTextHidden);
  // A row object shows another achievement now: its button is free again, unless a
  // collect is on its way.
  int32_t* b = tvButton_Words(button);
  if (b && stateblock::Word(kAchievements, kCollecting) == 0) b[kBtnDisabled] = b[kBtnBlocked] = 0;
}

void UpdateList(int32_t* w) {
  const float scroll = stateblock::F(w, kScroll);
  tvObj_SetPosY(kRowParent, scroll);
  // Scroll is zero or negative after a build, so negating it and taking off the top margin gives
  // the distance into the rows. At -766 that is 734, which lies within row 2 (504 to 756).
  w[kFirstVisible] = cliplist::FirstVisible(-scroll - kTopMargin, kRowHeight, 1);
  FillContext context{w};
  const cliplist::Layout layout{kColumnWidth, kRowHeight, tvPlace_Width(kListView) / 2, kTopMargin, 1, nullptr, 0};
  cliplist::Run(PoolOf(w), layout, w[kFirstVisible], std::clamp(w[kListed], 0, static_cast<int32_t>(kMaxListed)),
                FillRow, &context);
}

void RunList(int32_t id) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kListWords);
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  // The reset has to precede BuildList, which sets the scroll only when a ready row exists.
  if (HandlerPhase == kPhaseEnter) stateblock::SetF(w, kScroll, 0.0f);
  if (HandlerPhase == kPhaseEnter || w[kRefresh] != 0) BuildList(w);
  UpdateList(w);
}

int64_t GemsAtClick(const int32_t* w) {
  int64_t gems = 0;
  std::memcpy(&gems, w + kGemsAtClick, sizeof gems);
  return gems;
}

// The collect's reply is in when the user-data poller no longer waits for it.
void AfterCollect(int32_t* w) {
  if (w[kCollecting] == 0 || tvUserPoll.callId == w[kCollectCall]) return;
  w[kCollecting] = 0;
  w[kCollectCall] = 0;
  // A failed call changes nothing: the button stays blocked until the list is rebuilt.
  if (tvUserPoll.failed != 0) return;
  // RunPopup calls this function before RunList, so the list is rebuilt in the same update.
  stateblock::SetWord(kAchievementList, kRefresh, 1);
  // The burst shows the gain since the click: 120 gems then and 170 now give 50. A fall counts as
  // 0 and spawns nothing, and the upper limit lets the value fit its 32-bit word.
  const int64_t rise = std::clamp<int64_t>(tvUser.gems - GemsAtClick(w), 0, std::numeric_limits<int32_t>::max());
  w[kBurstGems] = static_cast<int32_t>(rise);
  if (rise > 0)
    tvFx_SpawnGemBurst(stateblock::F(w, kButtonPos), stateblock::F(w, kButtonPos + 1), stateblock::F(w, kButtonPos + 2),
                       kGemCounter, static_cast<int32_t>(rise), rewardid::kEffectsLayer, 0, kBurstRoot, 0);
  ShowCounter();
}

void RunPopup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPopupWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kRoot, 1.0f);
    tvObj_Show(kRowParent, 1.0f);
    stateblock::TextIfText(kTitle, kTextTitle);
    // Entering forgets a collect still pending from an earlier visit, so its reply starts no
    // burst.
    w[kCollecting] = 0;
    w[kCollectCall] = 0;
    ShowCounter();
  } else if (HandlerPhase == kPhaseUpdate) {
    AfterCollect(w);
    if (Clicked(kCloseButton)) Close();
  }
  RunList(kAchievementList);
  if (HandlerPhase == kPhaseExit) tvObj_Show(kRoot, 0.0f);
  tvState_RunChildren(id);
}

// This shares the root and close button with RunPopup. It leaves the row parent hidden on exit;
// RunPopup shows it again on entry.
void RunFrame(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kRoot, 1.0f);
    // The frame opens over another player's profile: the own list's rows, as the pop-up
    // last drew them, stay out of it.
    tvObj_Show(kRowParent, 0.0f);
  } else if (HandlerPhase == kPhaseUpdate && Clicked(kCloseButton)) Close();
  else if (HandlerPhase == kPhaseExit) tvObj_Show(kRoot, 0.0f);
  tvState_RunChildren(id);
}

void RowDefaults(int32_t* block, int32_t, const void*) {
  // FillRow rejects item -1, so a fresh row object draws nothing until the list gives it an item;
  // the dirty flag then makes its first fill complete.
  block[kRowItemWord] = -1;
  block[kRowDirtyWord] = 1;
}

}  // namespace

Tally CountAchievements() {
  Tally t{0, 0};
  for (const AchievementRow& row : TableRows()) {
    // Rows count whether or not the list shows them, so the total can exceed the number of listed
    // rows.
    if (row.id < 1 || row.groupId <= 0) continue;
    ++t.all;
    if (Progress(row.id).status == kStatusCollected) ++t.collected;
  }
  return t;
}

}  // namespace achievements

void Achievements_StandInDecls(std::vector<HandlerDecl>& all) {
  using namespace achievements;
  auto block = [&all](int32_t id, uint32_t words, void (*defaults)(int32_t*, int32_t, const void*) = nullptr) {
    // An id already declared keeps its declaration, so this must run after the declarations that
    // should win.
    if (std::any_of(all.begin(), all.end(), [id](const HandlerDecl& d) { return d.id == id; })) return;
    HandlerDecl d{id, nullptr, nullptr, words * 4u};
    d.defaultsAt = defaults;
    all.push_back(d);
  };
  block(kRoot, kButtonStateWords);
  block(kCloseButton, kButtonStateWords);
  for (int32_t k = 0; k < kSampleRows; ++k) {
    // Row ids step by kRowStride, which is 14: the second row is 29230 and its collect button
    // 29240.
    const int32_t row = kFirstRow + k * kRowStride;
    block(row, kRowWords, RowDefaults);
    block(row + kRowCollect, kButtonStateWords);
  }
}

void Achievements_Decls(std::vector<HandlerDecl>& out) {
  using namespace achievements;
  if (!tvPanel_BuildDecls("achievements", kPanels, out)) tvLog_Printf("achievements: panels refused");
  out.push_back({kAchievements, RunPopup, nullptr, kPopupWords * 4});
  // The list has no run function of its own; this reserves its block, and RunPopup drives it
  // through RunList.
  out.push_back({kAchievementList, nullptr, nullptr, kListWords * 4});
  out.push_back({kAchievementsFrame, RunFrame, nullptr, 16 * 4});
}
