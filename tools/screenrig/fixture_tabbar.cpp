/*
 * Describes the tab bar's objects as a compile-time table and hands it out as a span. Each row
 * gives an object's id, type and parent, so the tree is held in the parent fields and a parent is
 * listed before its children. Three rows stand for runs of consecutive ids through copies and
 * stride; for example 27860 with six copies at stride 1 covers 27860 to 27865. Ids inside the
 * bar's range that have no row, such as 27852, are not described here.
 */
#include "screenrig/homefixture.h"

namespace screenrig {
namespace {
using blockfix::ObjectRow;
using blockfix::Role;
// Values for a row's type field. kTouch does not set the role by itself, so each touch row here
// also states Role::kButton. The names sit in the unnamed namespace, so another file built into
// the same unit must not define them again there.
constexpr uint8_t kPlain = 1, kNode = 2, kImage = 3, kText = 4, kTouch = 5, kMesh = 11;
// Shared by the six tab buttons, so a change here alters the area of all of them, the spare tab's
// included.
constexpr blockfix::Rect kTabArea{-96, -120, 193, 120};

// The tab bar: the bar group and its sliding root, the strip (arc, marker, five tab shapes
// and a spare, four separators and a spare), then the tab holders under 27882, each with
// its button first: social, bag, home, shop, clan, and one spare tab.
constexpr ObjectRow kRows[] = {
    {.id = 27850, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 1080, 300}},
    {.id = 27851, .type = kNode, .parent = 27850},
    {.id = 27853, .type = kNode, .parent = 27851},
    {.id = 27854, .type = kNode, .parent = 27853},
    {.id = 27855, .type = kImage, .parent = 27854, .rect = {0, 0, 1080, 242}},
    {.id = 27856, .type = kMesh, .parent = 27854},
    {.id = 27858, .type = kMesh, .parent = 27854},
    {.id = 27859, .type = kPlain, .parent = 27854},
    {.id = 27860, .type = kMesh, .parent = 27859, .copies = 6, .stride = 1},
    {.id = 27870, .type = kPlain, .parent = 27854},
    {.id = 27871, .type = kMesh, .parent = 27870, .copies = 5, .stride = 1},
    {.id = 27882, .type = kPlain, .parent = 27853},
    {.id = 27883, .type = kNode, .parent = 27882},
    {.id = 27884, .type = kTouch, .parent = 27883, .role = Role::kButton, .rect = kTabArea},
    {.id = 27888, .type = kImage, .parent = 27884},
    {.id = 27891, .type = kText, .parent = 27888},
    {.id = 27892, .type = kImage, .parent = 27884},
    {.id = 27903, .type = kText, .parent = 27892},
    {.id = 27904, .type = kNode, .parent = 27882},
    {.id = 27905, .type = kTouch, .parent = 27904, .role = Role::kButton, .rect = kTabArea},
    {.id = 27909, .type = kImage, .parent = 27905},
    {.id = 27912, .type = kText, .parent = 27909},
    {.id = 27913, .type = kImage, .parent = 27905},
    {.id = 27916, .type = kText, .parent = 27913},
    {.id = 27917, .type = kImage, .parent = 27905},
    {.id = 27920, .type = kText, .parent = 27917},
    {.id = 27921, .type = kImage, .parent = 27905},
    {.id = 27932, .type = kText, .parent = 27921},
    {.id = 27933, .type = kNode, .parent = 27882},
    {.id = 27934, .type = kTouch, .parent = 27933, .role = Role::kButton, .rect = kTabArea},
    {.id = 27935, .type = kPlain, .parent = 27934, .copies = 3, .stride = 1},
    {.id = 27938, .type = kNode, .parent = 27882},
    {.id = 27939, .type = kTouch, .parent = 27938, .role = Role::kButton, .rect = kTabArea},
    {.id = 27943, .type = kImage, .parent = 27939},
    {.id = 27954, .type = kText, .parent = 27939},
    {.id = 27955, .type = kNode, .parent = 27882},
    {.id = 27956, .type = kTouch, .parent = 27955, .role = Role::kButton, .rect = kTabArea},
    {.id = 27959, .type = kImage, .parent = 27956},
    {.id = 27961, .type = kImage, .parent = 27956},
    {.id = 27962, .type = kImage, .parent = 27956},
    {.id = 27968, .type = kNode, .parent = 27956},
    {.id = 27976, .type = kImage, .parent = 27968},
    {.id = 27979, .type = kText, .parent = 27968},
    {.id = 27980, .type = kNode, .parent = 27882},
    {.id = 27981, .type = kTouch, .parent = 27980, .role = Role::kButton, .rect = kTabArea},
};
}  // namespace

// The array has static storage, so the span stays valid for the whole run, and its length follows
// the table when rows are added.
std::span<const blockfix::ObjectRow> Fixture_TabBar() { return kRows; }
}  // namespace screenrig
