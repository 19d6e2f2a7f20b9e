#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"
#include "scripts/templates/tplforms.h"

// The tournament entry screen (22634-22664): the root, the tour picture's masked image,
// the caption and name texts and the continue button. The pieces its state animates have
// no handlers.
namespace tourentryblock {

using tplform::kButtonWords;
using tplform::kElementWords;

// Masked by the tour picture itself, wherever the tree puts the two.
constexpr TplElement kMaskedPicture = [] {
  TplElement e{};
  e.look.mask = {TplRef::kFixed, rdcrecord::kEntryPicture};
  e.look.maskMode = 1;
  return e;
}();

constexpr TplRow kRows[] = {
    {rdcrecord::kEntryRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {rdcrecord::kEntryMasked, TplKind::kElement, &kMaskedPicture, kElementWords},
    {22647, TplKind::kElement, &tplform::kEmpty, kElementWords},  // captions
    {22649, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {22654, TplKind::kElement, &tplform::kEmpty, kElementWords},  // tournament name
};

constexpr TplTable kTables[] = {
    {"tournament entry screen", {}, kRows, tvTpl_Count(kRows)},
    {"tournament entry continue button", {rdcrecord::kEntryContinue, 0, 1}, tplform::kContinueButton,
     tvTpl_Count(tplform::kContinueButton)},
};
}  // namespace tourentryblock

std::span<const TplTable> TournamentEntryTables() { return tourentryblock::kTables; }
