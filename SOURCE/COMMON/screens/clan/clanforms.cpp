/*
 * Finds the create and settings forms inside their states' blocks, directly after the state
 * header.
 */
#include "screens/clan/clanforms.h"

#include "engine/handler.h"
#include "gui/state.h"
#include "screens/clan/clanscreens.h"

namespace {
constexpr uint32_t kHeaderWords = sizeof(StateRecord) / sizeof(int32_t);

template <class Form>
Form* FormAfterHeader(int32_t state) {
  // The size asked for covers header and form together, in int32 words; a null block yields a null
  // form.
  int32_t* b = tvHandler_StateAtLeast(state, kHeaderWords + sizeof(Form) / sizeof(int32_t));
  return b ? reinterpret_cast<Form*>(b + kHeaderWords) : nullptr;
}
}  // namespace

NewClanForm* NewClanFormBlock() { return FormAfterHeader<NewClanForm>(clanscreens::kCreateClan); }

ClanSettingsForm* ClanSettingsFormBlock() { return FormAfterHeader<ClanSettingsForm>(clanscreens::kClanSettings); }
