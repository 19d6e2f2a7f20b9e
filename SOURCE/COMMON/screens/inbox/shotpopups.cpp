// The stored shots' pop-ups: remove the chosen favourites (1882), the favourite limit
// (1884) and the description editor (1886). State changes go through SendShotState, so
// the screen's count holds them until their replies come.
#include "screens/inbox/storedshots.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "render/pick.h"
#include "scripts/templates/templates.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace storedshots {
namespace {

using stateblock::Clicked;

constexpr int32_t kTextOne = 729, kTextAll = 2234, kTextSome = 2235, kTextCancel = 593, kTextConfirm = 265,
                  kTextLimit = 728, kTextEditorTitle = 708, kTextPrompt = 2731;
// 1882's objects.
constexpr int32_t kRemoveRoot = 34455, kRemoveText = 34460, kRemoveCancel = 34462, kRemoveCancelLabel = 34469,
                  kRemoveConfirm = 34471, kRemoveConfirmLabel = 34478;
// 1884's.
constexpr int32_t kLimitRoot = 34479, kLimitText = 34484, kLimitConfirm = 34486, kLimitConfirmLabel = 34493;
// 1886's.
constexpr int32_t kEditorRoot = 34494, kEditorTitle = 34500, kEditorField = 34502, kEditorText = 34504,
                  kEditorPrompt = 34506, kEditorSave = 34508, kEditorSaveLabel = 34515, kEditorCancel = 34517,
                  kEditorCancelLabel = 34524;
constexpr uint32_t kPromptGrey = 0xFF808080u;
constexpr int32_t kMaxDescriptionChars = 30;

// This only lowers the container's counts. The pop-up's objects stay visible until its exit phase
// hides the root, so update passes may still come in between.
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

// ---- 1882 ----
void RunRemove(int32_t id, const void*) {
  // Works on the list that SetRemovalList wrote into this block before asking for the pop-up: the
  // enter phase words the question from the counts, and the update phase sends the flagged rows or
  // leaves them alone.
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kRemovalWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // The clamp keeps the loops below inside the kRemovalCap places of the row and flag arrays,
  // whatever the count word holds.
  const int32_t n = std::clamp(w[kRemovalCount], 0, kRemovalCap);
  if (HandlerPhase == kPhaseEnter) {
    const int32_t chosen = w[kRemovalSelected];
    // One chosen row is tested first, so a list of one gets the single text and not the "all"
    // text. With n = 5, chosen = 5 gives the "all" text and chosen = 3 gives the formatted text
    // with 3 in it.
    if (chosen == 1) {
      stateblock::Text(kRemoveText, kTextOne);
    } else if (chosen == n) {
      stateblock::Text(kRemoveText, kTextAll);
    } else {
      char text[256];
      tvStr_Format(std::span<char>(text), tvGameText(kTextSome), chosen);
      stateblock::SetTextIfText(kRemoveText, text);
    }
    stateblock::Text(kRemoveCancelLabel, kTextCancel);
    stateblock::Text(kRemoveConfirmLabel, kTextConfirm);
    tvObj_Show(kRemoveRoot, 1.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(kRemoveCancel)) {
      Close();
    } else if (Clicked(kRemoveConfirm)) {
      for (int32_t i = 0; i < n; ++i)
        if (w[kRemovalFlags + i] != 0) SendShotState(w[kRemovalRows + i], 4);
      // Sent once: a second click while the pop-up closes sends nothing more.
      w[kRemovalCount] = w[kRemovalSelected] = 0;
      Close();
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRemoveRoot, 0.0f);
  }
}

// ---- 1884 ----
void RunLimit(int32_t id, const void*) {
  HandlerScope scope(id);
  // kPopupRow + 1 words is the least block in which the row word can be read.
  int32_t* w = tvHandler_StateAtLeast(id, kPopupRow + 1);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    stateblock::Text(kLimitText, kTextLimit);
    stateblock::Text(kLimitConfirmLabel, kTextConfirm);
    tvObj_Show(kLimitRoot, 1.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(kLimitConfirm)) {
      // PressFavourite put the row here when the favourite limit was reached. The confirm gives it
      // state 2 instead of 3, so it adds nothing to the favourite count.
      SendShotState(w[kPopupRow], 2);
      Close();
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kLimitRoot, 0.0f);
  }
}

// ---- 1886 ----
char* Buffer(int32_t* w) { return reinterpret_cast<char*>(w + kEditorBuffer); }
char* Copy(int32_t* w) { return reinterpret_cast<char*>(w + kEditorCopy); }

// The side the pop-up edits: player 0's when the flag is set.
ShotPlayer* EditedSide(const int32_t* w) {
  // The row is checked again at each use because it is an index kept in the block while the shot
  // rows can change. On null the editor starts with an empty text, and a save sends nothing.
  const int32_t row = w[kPopupRow];
  if (row < 0 || row >= tvUser.shotCount || !tvUser.shots) return nullptr;
  return &tvUser.shots[row].players[w[kEditorPlayer0] != 0 ? 0 : 1];
}

// Clears the flag together with the platform calls, so the next update goes back to watching the
// field for a click.
void CloseKeyboard(int32_t* w) {
  w[kEditorKeyboard] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

// The typed text lives in the block's buffer and reaches the shot row only on save. Each update
// handles cancel first, then save, then the keyboard. The first two return, so no keyboard work
// follows in a pass that closes the pop-up.
void RunEditor(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kEditorWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  const std::span<char> buffer(Buffer(w), kEditorBufferBytes);
  if (HandlerPhase == kPhaseEnter) {
    stateblock::Text(kEditorTitle, kTextEditorTitle);
    stateblock::Text(kEditorPrompt, kTextPrompt);
    stateblock::SetTextColourIfText(kEditorPrompt, kPromptGrey);
    stateblock::Text(kEditorSaveLabel, kTextConfirm);
    stateblock::Text(kEditorCancelLabel, kTextCancel);
    const ShotPlayer* side = EditedSide(w);
    tvStr_SafeCopy(buffer, side ? tvStr_Text(&side->description) : "");
    stateblock::SetTextIfText(kEditorText, buffer.data());
    tvObj_Show(kEditorRoot, 1.0f);
    w[kEditorKeyboard] = 0;
    // The keyboard opens on the first update.
    if (int32_t* b = tvButton_Words(kEditorField)) b[kBtnClicked] = 1;
  } else if (HandlerPhase == kPhaseUpdate) {
    // The buffer is read as a C string from here on, so its last byte is forced to zero first.
    buffer.back() = 0;
    const bool empty = buffer[0] == 0;
    tvObj_Show(kEditorPrompt, w[kEditorKeyboard] == 0 && empty ? 1.0f : 0.0f);
    // An empty description can't be saved: the button is blocked here, and the save branch tests
    // for empty as well, in case a click was already registered.
    if (int32_t* b = tvButton_Words(kEditorSave)) b[kBtnBlocked] = empty ? 1 : 0;
    if (Clicked(kEditorCancel)) {
      // Nothing has to be undone, since the row's description was never touched while typing.
      Close();
      if (w[kEditorKeyboard] != 0) CloseKeyboard(w);
      return;
    }
    if (Clicked(kEditorSave) && !empty) {
      if (w[kEditorKeyboard] != 0) CloseKeyboard(w);
      Close();
      ShotPlayer* side = EditedSide(w);
      // An unchanged text costs no call. The old text is copied into a std::string because the
      // assignment replaces the string it comes from.
      if (side && strcmp(tvStr_Text(&side->description), buffer.data()) != 0) {
        // The send reads the row's text; a refused send leaves the row as the server has it.
        const std::string before = tvStr_Text(&side->description);
        tvStr_Assign(&side->description, buffer.data());
        // The side's present state is sent again, so only the description changes and the
        // favourite count is not moved: for a favourite the difference is 1 - 1 = 0.
        if (!SendShotState(w[kPopupRow], side->shotState)) {
          tvLog_Printf("stored shots: description of row %d not sent, kept as it was", w[kPopupRow]);
          tvStr_Assign(&side->description, before.c_str());
        }
      }
      return;
    }
    if (w[kEditorKeyboard] != 0) {
      UpdateTextEntryCaret(kEditorText, 0, 1);
      const int finished = Plat_ReadTextEntry(buffer.data(), buffer.size());
      buffer.back() = 0;
      stateblock::SetTextIfText(kEditorText, buffer.data());
      // Any of three things ends typing: the entry reports it is finished, the keyboard is hidden,
      // or a touch lands off the pop-up. The text stays in the buffer, ready for save.
      if (finished != 0 || Plat_IsKeyboardHidden() != 0 || IsTouchOffObject(kEditorRoot) != 0) CloseKeyboard(w);
    } else {
      UpdateTextEntryCaret(kEditorText, 1, 0);
      if (Clicked(kEditorField)) {
        w[kEditorKeyboard] = 1;
        ClearTextEntryChanged();
        Plat_OpenTextEntry(buffer.data(), kMaxDescriptionChars, kEditorText, 0, 0, 16.0f, 48, tvGameText(kTextPrompt));
        std::memcpy(Copy(w), buffer.data(), buffer.size());
        stateblock::SetTextIfText(kEditorText, buffer.data());
      }
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kEditorRoot, 0.0f);
    // Done whatever the flag says, so the keyboard can't outlast the pop-up when it is left by
    // another way than its own buttons.
    CloseKeyboard(w);
  }
}

// The pop-ups' roots (containers) and buttons, until their element tables declare them.
constexpr TplButton kPopupGroup{2429}, kPopupPush{2433};
// The three roots are groups and the other six are pushes. An object whose clicks or button words
// are read above needs a row here to have button state.
constexpr TplRow kPopupButtons[] = {
    {kRemoveRoot, TplKind::kButton, &kPopupGroup, kButtonStateWords},  {kRemoveCancel, TplKind::kButton, &kPopupPush, kButtonStateWords},
    {kRemoveConfirm, TplKind::kButton, &kPopupPush, kButtonStateWords}, {kLimitRoot, TplKind::kButton, &kPopupGroup, kButtonStateWords},
    {kLimitConfirm, TplKind::kButton, &kPopupPush, kButtonStateWords},  {kEditorRoot, TplKind::kButton, &kPopupGroup, kButtonStateWords},
    {kEditorField, TplKind::kButton, &kPopupPush, kButtonStateWords},   {kEditorSave, TplKind::kButton, &kPopupPush, kButtonStateWords},
    {kEditorCancel, TplKind::kButton, &kPopupPush, kButtonStateWords},
};
constexpr TplTable kPopupButtonTable{"the stored shots' pop-ups", {}, kPopupButtons, tvTpl_Count(kPopupButtons)};

}  // namespace
}  // namespace storedshots

// Block sizes are in bytes, hence the * 4. They must cover the words that the run functions ask
// for, since those functions return early when they get no block.
void ShotPopups_Decls(std::vector<HandlerDecl>& out) {
  using namespace storedshots;
  out.push_back({kRemovePopup, RunRemove, nullptr, kRemovalWords * 4});
  out.push_back({kLimitPopup, RunLimit, nullptr, 16 * 4});
  out.push_back({kDescriptionPopup, RunEditor, nullptr, kEditorWords * 4});
  if (!tvTpl_BuildDecls(kPopupButtonTable, out)) tvLog_Printf("stored shots: pop-up buttons refused");
}
