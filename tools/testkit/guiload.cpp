/*
 * Copies a GUI definition into the main pool, which must exist first, and loads it there; the
 * handler table is installed only after a successful load.
 */
#include "testkit/engineinit.h"

#include "engine/handler.h"
#include "engine/mem.h"
#include "gui/gui.h"

#include <cstring>

namespace testkit {

bool LoadGui(const std::vector<uint8_t>& bytes) {
  auto* image = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes.size())));
  if (!image) return false;
  memcpy(image, bytes.data(), bytes.size());
  tvGui_Attach(image, static_cast<uint32_t>(bytes.size()));
  if (!tvGui_Load()) return false;
  tvGui_InstallHandlerTable(tvHandlerTable);
  return true;
}

}  // namespace testkit
