#include "game/match/puttsettings.h"

#include "engine/handler.h"

#include <iterator>

PuttSettingsRecord* LivePuttSettings() {
  if (tvHandler_StateWords(puttid::kShotGlobals) < static_cast<uint32_t>(puttid::kShotGlobalsWords)) return nullptr;
  return reinterpret_cast<PuttSettingsRecord*>(tvHandler_StateById(puttid::kShotGlobals) + puttid::kLiveFirstWord);
}

int32_t PuttPresetIndex() {
  if (tvHandler_StateWords(puttid::kPresetTable) < static_cast<uint32_t>(puttid::kPresetTableWords)) return 0;
  return tvHandler_StateById(puttid::kPresetTable)[puttid::kPresetIndexWord];
}

namespace {
// The table's applied index starts at -1: the first panel update copies a preset in.
void PuttTableDefaults(int32_t* block) { block[39] = -1; }

const HandlerDecl kPuttDecls[] = {
    {puttid::kShotGlobals, nullptr, nullptr, puttid::kShotGlobalsWords * 4},
    {puttid::kPresetTable, nullptr, nullptr, puttid::kPresetTableWords * 4, PuttTableDefaults},
};
}  // namespace

const HandlerDecl* PuttSettings_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kPuttDecls));
  return kPuttDecls;
}
