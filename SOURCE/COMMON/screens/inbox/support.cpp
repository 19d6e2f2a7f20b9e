// The support desk's campaign inbox: screen 1322 and its list 1324.
#include "screens/inbox/support.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/utf8.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "screens/home/home.h"
#include "screens/inbox/inbox.h"
#include "screens/inbox/rewards.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Runs an inbox screen whose messages are read by index from a snapshot the platform loads. On
// enter RunScreen shows the root, covers the overlay bars, stores the message count in its own
// block and asks the list to rebuild; only then does it call the list, which reads that count.
// Rebuild resets the rows and the scroll, Update moves the row container, and cliplist::Run hands
// rows to FillRow, which fills their texts and answers their buttons.
std::string SupportInboxPreview(const char* body) {
  if (!body) return {};
  const size_t bytes = strlen(body);
  if (bytes <= static_cast<size_t>(kSupportPreviewChars)) return body;
  size_t at = 0;
  int32_t length = 0;
  // Steps over whole characters, so the cut falls on a character boundary. 60 ASCII bytes stop at
  // 55 and get the dots; 40 two-byte characters are 80 bytes but run to the end and come back
  // whole.
  for (int32_t chars = 0; chars < kSupportPreviewChars && tvUtf8_Next(body + at, &length) != 0; ++chars) at += length;
  if (at >= bytes) return body;
  return std::string(body, at) + " ...";
}

namespace supportinbox {
namespace {
namespace sb = stateblock;

constexpr int32_t kTextHeadingA = 1267, kTextHeadingB = 1268, kTextEmpty = 674;
constexpr int32_t kDeleteGlobal = 132;
// The overlay bars a full screen hides while it shows.
constexpr int32_t kCoveredBars[] = {kTabBarId, kCurrencyBarId};
// A snapshot is read as the platform gives it, within reason.
constexpr int32_t kMaxMessages = 4096;

// The list's block.
enum ListWord : int32_t {
  kListRows = 10,
  kListPoolCount = 11,
  kListStride = 12,
  kListRebuild = 13,
  kListFirst = 14,
  kListContent = 15,  // float
  kListPool = 16,
  // The pool is last, so the block's size follows kMaxPoolRows.
  kListWords = kListPool + cliplist::kMaxPoolRows,
};
// Has to stay above kCountWord, word 10, which RunScreen writes.
constexpr int32_t kScreenWords = 11;

// The bars keep a count, not a flag, so the +1 on enter needs its -1 on exit or they stay covered.
void Cover(int32_t delta) {
  for (int32_t bar : kCoveredBars) sb::AddWord(bar, kBarCovered, delta);
}

cliplist::Pool PoolOf(int32_t* w) {
  // The clamp keeps a bad count from reaching past the pool's words at the end of the block.
  return {w + kListPool, std::clamp(w[kListPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

void Rebuild(int32_t* w) {
  w[kListRebuild] = 0;
  w[kListPoolCount] = cliplist::CollectRows(kRowContainer, w + kListPool, cliplist::kMaxPoolRows, kRowWords);
  // Read from the screen's block, so RunScreen has to store the count before the list runs.
  w[kListRows] = std::clamp(sb::Word(kSupportInboxScreen, kCountWord), 0, kMaxMessages);
  if (ScrollState* s = tvScroll_OfPanel(kView)) tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  sb::SetTextIfText(kCaption, w[kListRows] == 0 ? tvGameText(kTextEmpty) : "");
  // Comes after the count is collected, since PoolOf takes the pool's length from it.
  cliplist::MarkDirty(PoolOf(w));
}

void FillRow(void*, const cliplist::Row& row) {
  const int32_t m = row.item;  // the snapshot's order
  if (row.dirty) {
    char text[kPlatHelpInboxTextBytes + 1] = "";
    Plat_GetHelpInboxText(m, 1, text);
    sb::SetTextIfText(row.words[kRowTitle], text);
    // Emptied first, so a call that writes nothing does not leave the title standing as the body.
    text[0] = 0;
    Plat_GetHelpInboxText(m, 2, text);
    // The preview measures the text with strlen, so the last byte is made the terminator.
    text[kPlatHelpInboxTextBytes] = 0;
    sb::SetTextIfText(row.words[kRowText], SupportInboxPreview(text).c_str());
    // Read only while a row is dirty: a later change of the global shows once the row is filled
    // again.
    const bool deletable = sb::Global(kDeleteGlobal) != 0.0f;
    sb::Show(row.words[kRowDelete], deletable);
    sb::Show(row.words[kRowDeleteMark], deletable);
  }
  // Rows are also filled on enter; clicks count in the update pass alone, for clean rows as well
  // as dirty ones.
  if (HandlerPhase != kPhaseUpdate) return;
  // Deleting leaves the snapshot as it is: the row stays until the screen is entered again.
  if (sb::Clicked(row.words[kRowOpen])) Plat_ShowHelpInboxMessage(m);
  else if (sb::Clicked(row.words[kRowDelete])) Plat_DeleteHelpInboxMessage(m);
}

void Update(int32_t* w) {
  const int32_t first = tvObj_GetFirstChild(kRowContainer);
  const int32_t second = first > 0 ? tvObj_GetNextSibling(first) : 0;
  // The stride is the distance between the ids of the first two rows: 22079 and 22087 give 8.
  // Fewer than two rows give 0.
  w[kListStride] = second > 0 ? std::max(second - first, 0) : 0;
  const float viewW = std::max(0.0f, tvPlace_Width(kView)), viewH = std::max(0.0f, tvPlace_Height(kView));
  const int32_t rows = w[kListRows];
  // A margin at both ends plus the pitches between the rows: 5 rows give 268 + 4 * 192 = 1036. A
  // short or empty list takes the view's height, which leaves nothing to scroll.
  const float content = std::max(viewH, 2.0f * kTopMargin + kRowPitch * static_cast<float>(rows - 1));
  sb::SetF(w, kListContent, content);
  float scroll = 0.0f;
  if (ScrollState* s = tvScroll_OfPanel(kView)) {
    s->view[1] = viewH;
    s->content[1] = content;
    s->enable[1] = 1;
    // A finger anywhere on the screen drags the list; the rows' container follows.
    if (HandlerPhase == kPhaseUpdate)
      tvScroll_UpdateY(kRowContainer, kRoot, s, tvButton_HasDragTouch(kRoot, 0), tvTouch_IsDraggingY(0), 0);
    // A position that is not finite would spread to the container and the first row, so it counts
    // as 0.
    scroll = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  }
  // Goes from the view's anchor point to its left and top edges: x 400, anchor 1 and width 600
  // give 100.
  const float left = tvPlace_X(kView) - 0.5f * static_cast<float>(tvPlace_AnchorX(kView)) * viewW;
  const float top = tvPlace_Y(kView) - 0.5f * static_cast<float>(tvPlace_AnchorY(kView)) * viewH;
  tvObj_SetPosition(kRowContainer, left, top + scroll, 0.0f);
  // Above the first row the offset is negative: the list starts at row 0.
  w[kListFirst] = cliplist::FirstVisible(-scroll - kTopMargin, kRowPitch, 1);
  const cliplist::Layout layout{0.0f, kRowPitch, viewW * 0.5f, kTopMargin, 1, nullptr, 0};
  cliplist::Run(PoolOf(w), layout, w[kListFirst], rows, FillRow, nullptr);
}

void RunList(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kListWords);
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  if (HandlerPhase == kPhaseEnter || w[kListRebuild] != 0) Rebuild(w);
  Update(w);
}

void RunScreen(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kScreenWords);
  if (w && HandlerPhase == kPhaseEnter) {
    tvObj_Show(kRoot, 1.0f);
    Cover(1);
    sb::Text(kHeadingA, kTextHeadingA);
    sb::Text(kHeadingB, kTextHeadingB);
    w[kCountWord] = std::clamp(Plat_LoadHelpInbox(), 0, kMaxMessages);
    sb::SetWord(kSupportInboxList, kListRebuild, 1);
  }
  if (w && HandlerPhase == kPhaseUpdate && sb::Clicked(kBackButton)) sb::RequestScreen(kHomeScreenId);
  // Runs after the enter block, so the list sees the new count in the same pass.
  if (w && HandlerPhase != kPhaseCreate) tvHandler_CallById(kSupportInboxList);
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    Cover(-1);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// The row blocks name their parts, until element tables declare them.
void RowDefaults(int32_t* block, int32_t id, const void*) {
  // Message indices start at 0, so -1 means no message.
  block[kRowItem] = -1;
  block[kRowTitle] = id + kRowTitlePart;
  block[kRowText] = id + kRowTextPart;
  block[kRowOpen] = id + kRowOpenPart;
  block[kRowDelete] = id + kRowDeletePart;
  block[kRowDeleteMark] = id + kRowDeleteMarkPart;
}

constexpr PanelRow kPanels[] = {
    {kSupportInboxPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kBody}, 0, 0, 0,
     PanelDim::kFirstChild, kBody, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace
}  // namespace supportinbox

void SupportInbox_Decls(std::vector<HandlerDecl>& out) {
  using namespace supportinbox;
  out.push_back({kSupportInboxScreen, RunScreen, nullptr, kScreenWords * 4});
  out.push_back({kSupportInboxList, RunList, nullptr, kListWords * 4});
  for (int32_t r = 0; r < kRows; ++r) {
    // A row has a block but no handler of its own; FillRow works on it from the list.
    HandlerDecl row{kFirstRow + r * kRowStride, nullptr, nullptr, kRowWords * 4u};
    row.defaultsAt = RowDefaults;
    out.push_back(row);
    for (int32_t part : {kRowOpenPart, kRowDeletePart})
      out.push_back({row.id + part, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4u});
  }
  out.push_back({kRoot, tvTpl_Button, &tplform::kGroup, kButtonStateWords * 4u});
  // No handler here either: the block holds the scroll state that the list looks up through kView.
  out.push_back(tvHandler_Decl(kView, nullptr, (kCtlOwnWords + kScrollStateWords) * 4u));
  out.push_back({kBackButton, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4u});
  if (!tvPanel_BuildDecls("support inbox", kPanels, out)) tvLog_Printf("inbox: support inbox panel refused");
}

void RewardsAndSupport_Decls(std::vector<HandlerDecl>& out) {
  RewardsSection_Decls(out);
  SupportInbox_Decls(out);
}
