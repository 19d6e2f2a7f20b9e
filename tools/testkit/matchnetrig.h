#pragma once
// The match network script's fixture (843's tests, fuzzer and benchmark): the script's
// handlers beside the root state and the opponent aim's block, a GUI of plain objects for
// every id the script calls, switches or writes a text on, and the frame time 843 reads.
#include "Relay/matchnet.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/ids.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testkit {

class MatchNetRig {
 public:
  // extra: further declarations, such as a spy for a handler the script calls by id.
  bool Install(float frameSeconds, std::initializer_list<HandlerDecl> extra = {}) {
    if (!tvMem_MainPool()) InitEngineServices(64u << 20);
    int32_t n = 0;
    const HandlerDecl* d = MatchNet_Decls(&n);
    decls_.assign(d, d + n);
    decls_.push_back(tvHandler_Decl(kRootStateId, nullptr, 16 * 4));
    decls_.push_back(tvHandler_Decl(realtime::kApplyOpponentAim, nullptr, realtime::kAimWords * 4));
    decls_.insert(decls_.end(), extra.begin(), extra.end());
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    if (!LoadGui(PlainObjects())) return false;
    tvGui_SetStateTable(tvStateTable);
    SetFrameSeconds(frameSeconds);
    return true;
  }

  void Remove() {
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
  }

  // The frame time (seconds) of the next call of 843.
  static void SetFrameSeconds(float seconds) {
    tvHandler_StateById(kRootStateId)[1] = std::bit_cast<int32_t>(seconds);
  }

 private:
  // Built once a process: 34,000 objects take a while to write.
  static const std::vector<uint8_t>& PlainObjects() {
    static const std::vector<uint8_t> bytes = [] {
      guiwriter::Definition g;
      g.Add(kObjNode, -1);
      while (g.Count() < 34000) g.Add(kObjNode, 0);
      return g.Build();
    }();
    return bytes;
  }

  std::vector<HandlerDecl> decls_;
};

}  // namespace testkit
