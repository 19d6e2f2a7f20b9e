#pragma once
#include <cstdint>
#include <vector>

// Reset of the handlers' state-block region to the defaults their handlers declare.
//
// The reset program is generated once from the handler catalogue: a zero list, the
// default stores and a copy list over offsets into the region, run in that order so
// that a template record carries its defaults into every element it is copied to.
// The program runs once into a default image; every reset copies that image.

struct ResetZero {
  uint32_t offset, bytes;
};
struct ResetStore {
  uint32_t offset;
  int32_t value;
};
struct ResetCopy {
  uint32_t destination, source, bytes;  // never overlapping
};

struct ResetProgram {
  std::vector<ResetZero> zeros;
  std::vector<ResetStore> stores;
  std::vector<ResetCopy> copies;
  uint32_t regionBytes = 0;
};

// Builds the program from the catalogue over the installed state table.
void tvGlobals_BuildProgram();
const ResetProgram& tvGlobals_Program();

void tvGlobals_Reset();        // frees the tracked main-pool blocks, then the defaults
void tvGlobals_SetDefaults();  // the region becomes the default image
void tvGlobals_RunProgram();   // zero list, default stores, copy list, straight on the region
void tvGlobals_ZeroList();     // the program's zero list alone
void tvGlobals_CopyList();     // the program's copy list alone
