#include "scripts/menus/menus.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The gift hub's buttons: the page's root and drag surface, the gifts section's open,
// action and connect buttons, the QR button, the support rows' open and delete buttons,
// the recent games' rows and the recent and favourites buttons. Plain push buttons: the
// sections read their clicks.
namespace {
using tplform::kButtonWords;

constexpr TplRow kPageRows[] = {
    {8556, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the hub's root
    {8558, TplKind::kButton, &tplform::kPush, kButtonWords},   // drag surface
    {8581, TplKind::kButton, &tplform::kPush, kButtonWords},   // gifts: open
    {8599, TplKind::kButton, &tplform::kPush, kButtonWords},   // gifts: accept, send or invite
    {8606, TplKind::kButton, &tplform::kPush, kButtonWords},   // connect
    {8620, TplKind::kButton, &tplform::kPush, kButtonWords},   // connect
    {8648, TplKind::kButton, &tplform::kPush, kButtonWords},   // QR ball gifting
};
constexpr TplRow kListRows[] = {
    {9116, TplKind::kButton, &tplform::kPush, kButtonWords},  // favourites
    {9132, TplKind::kButton, &tplform::kPush, kButtonWords},  // recent games
};
constexpr TplRow kSupportRowButtons[] = {
    {5, TplKind::kButton, &tplform::kPush, kButtonWords},  // open
    {6, TplKind::kButton, &tplform::kPush, kButtonWords},  // delete
};
constexpr TplRow kShotRowButtons[] = {
    {3, TplKind::kButton, &tplform::kPush, kButtonWords},
};
constexpr TplTable kPageTables[] = {
    {"gift hub page", {}, kPageRows, static_cast<int32_t>(std::size(kPageRows))},
};
constexpr TplTable kListTables[] = {
    {"gift hub support rows", {8928, 8, 6}, kSupportRowButtons, static_cast<int32_t>(std::size(kSupportRowButtons))},
    {"gift hub recent games", {9068, 12, 3}, kShotRowButtons, static_cast<int32_t>(std::size(kShotRowButtons))},
    {"gift hub shots buttons", {}, kListRows, static_cast<int32_t>(std::size(kListRows))},
};

}  // namespace

std::span<const TplTable> MenuGiftHubPageTables() { return kPageTables; }
std::span<const TplTable> MenuGiftHubListTables() { return kListTables; }
