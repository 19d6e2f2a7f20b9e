/*
 * Draws a club either as a full card, whose record of words holds both the ids of its parts and
 * the club's stats, or as a compact row. FillClubCard copies the stats into the record first and
 * then draws from the record. UpdateClubCard works on that same record between fills: it moves the
 * textures, counts a boost down and sets the refresh word when the boost runs out. FillClubRow
 * keeps no stats and looks the club up in the user's and the game's tables on each call. The small
 * helpers skip parts that name no object, so one layout may lack parts that another has.
 */
#include "screens/shop/clubcard.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/colourhelpers.h"
#include "game/data/colouranim.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/style.h"
#include "render/element.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using namespace clubcard;

constexpr int32_t kTextNotOwned = 281, kTextSpecial = 1508, kTextStarterClub = 280, kTextMaxed = 691;
constexpr int32_t kTextNoType = 309, kTextBoost = 2867, kTextUpgrade = 274, kTextEquipped = 282, kTextEquip = 660;
constexpr int32_t kTextInfo = 275, kTextRowNotOwned = 924;
constexpr int32_t kArrowTexture = 195, kArrowBoostedTexture = 196;
// Objects that serve as colour samples: their image colours are copied onto the fill and the boost
// bar.
constexpr int32_t kFillUpgradable = 179, kFillLevelling = 180, kFillMaxed = 178, kBoostBarPrototype = 115;
constexpr int32_t kCardRarities = 6;  // from this rarity on a card is a special one
constexpr const char* kFallbackIcon = "tex/cache/icons/clubs/ui_golfiron.tga";

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return tvCalc_PackColour(a, r, g, b); }
// A part word of 0 or one that names no object (a definition from an update pack) is skipped.
bool Has(int32_t id) { return id >= 1 && tvGui_Object(id) != nullptr; }
void Show(int32_t id, bool on) {
  if (Has(id)) tvObj_Show(id, on ? 1.0f : 0.0f);
}
// A null text empties the object, so that a reused card does not keep the words of the club it
// showed before.
void Text(int32_t id, const char* text) {
  if (Has(id)) tvObj_SetTextC(id, text ? text : "");
}
// Two numbers of at most 11 characters, the slash and the end mark take 24 bytes, so the text fits
// its 32.
void Ratio(int32_t id, int32_t have, int32_t need) {
  char text[32];
  snprintf(text, sizeof text, "%i/%i", have, need);
  Text(id, text);
}
// The state is asked for at full button size, so a part with a smaller state is left alone instead
// of being written past its end.
void MarkButton(int32_t id) {
  if (int32_t* b = Has(id) ? tvHandler_StateAtLeast(id, kButtonStateWords) : nullptr) b[kBtnChanged] = 1;
}
// Clubs 73-77 are shown uncovered whether owned or not.
bool Uncovered(int32_t club) { return club >= 73 && club <= 77; }

// Share of the background a count of a need fills: all of it for a need below 1 (nothing
// divides by it), never more than all.
float ShareWidth(float width, int32_t have, int32_t need) {
  // FillClubRow passes a need of -1 when it finds no next level, and its bar then comes out full.
  if (need < 1) return width;
  // On a width of 200 with a need of 8, a count of 3 gives 75; a count of 10 would give 250 and is
  // held at 200.
  return std::clamp(width / static_cast<float>(need) * static_cast<float>(have), 0.0f, width);
}

// Moves only the two horizontal texture coordinates, which slides the picture inside the object
// without moving the object itself.
void ImageU(int32_t image, float u0, float u1) {
  GuiObject* o = Has(image) ? tvObj_RecordOfType(image, kObjImage, "UpdateClubCard") : nullptr;
  if (!o) return;
  tvObj_SetField<float>(o, imgfield::kUv, u0);
  tvObj_SetField<float>(o, imgfield::kUv + 8, u1);
  tvObj_MarkChanged(image);
}

// Rounding down keeps the share positive for a negative value too: -0.25 gives 0.75, so a scroll
// never changes direction.
float FracOf(float v) { return v - std::floor(v); }
float ClockSeconds() { return static_cast<float>(static_cast<int32_t>(tvFrame.lastClock)) / 1e6f; }

// The fill, stripe and bar for a fill width: the fill from the background's left edge at
// its height, the stripe after it (half the fill wide while boosted), the bar over the fill.
void PlaceBar(const int32_t* c, float fillWidth) {
  // The background must exist, which both callers check first. Positions count from its middle: on
  // a width of 200 with a fill of 75 the fill starts at -100 and the stripe at -25.
  const float width = tvPlace_Width(c[kBackground]), height = tvPlace_Height(c[kBackground]);
  const float x = -0.5f * width;
  if (Has(c[kFill])) {
    tvObj_SetPosX(c[kFill], x);
    tvObj_SetPosY(c[kFill], 0.0f);
    tvPlace_SetWidth(c[kFill], fillWidth);
    tvPlace_SetHeight(c[kFill], height);
  }
  if (Has(c[kBoostStripe])) {
    tvObj_SetPosX(c[kBoostStripe], x + fillWidth);
    tvPlace_SetHeight(c[kBoostStripe], height);
    // Without a boost the width is left as it was, since FillClubCard hides the stripe then.
    if (c[kBoosted]) tvPlace_SetWidth(c[kBoostStripe], 0.5f * fillWidth);
  }
  if (Has(c[kBoostBar])) {
    tvObj_SetPosX(c[kBoostBar], x);
    tvPlace_SetWidth(c[kBoostBar], fillWidth);
    tvPlace_SetHeight(c[kBoostBar], height);
  }
}

// The bar shrinks with the time left: 900 seconds of a length of 3600 on a width of 200 give 50. A
// length of 0 or less gives an empty bar, where ShareWidth would give a full one.
float BoostWidth(const int32_t* c, int32_t secondsLeft) {
  const float width = tvPlace_Width(c[kBackground]);
  if (c[kBoostLength] <= 0) return 0.0f;
  return std::clamp(width / static_cast<float>(c[kBoostLength]) * static_cast<float>(secondsLeft), 0.0f, width);
}

// The club and its type are looked up apart, so a club missing from its table blanks the name
// while the type can still be named.
void Names(int32_t nameEl, int32_t typeEl, int32_t iconEl, const ClubRow* club, int32_t clubType, bool showType) {
  Text(nameEl, club ? tvGameText(club->textId) : "");
  const ClubTypeRow* type = tvGameData.clubTypes.Get(clubType);
  Text(typeEl, showType ? (type ? tvGameText(type->textId) : "") : tvGameText(kTextNoType));
  if (Has(iconEl)) SetObjectTextureByName(iconEl, club ? tvStr_Text(&club->icon) : "", kFallbackIcon, 0, 1.0f);
}
}  // namespace

void FillClubCard(int32_t* c, ClubStats stats, int32_t showType) {
  HandlerScope scope(kFillClubCardId);
  if (!c) return;
  static_assert(sizeof(ClubStats) / 4 < 27, "word 27 is the spare");
  // The copy goes word for word, so the order of the fields in ClubStats must stay that of the
  // record's stat words; otherwise each read below would take another field's value.
  std::copy_n(reinterpret_cast<const int32_t*>(&stats), sizeof(ClubStats) / 4, c + kStats);
  c[27] = 0;
  MarkButton(c[kButton]);
  // An unknown club is only logged. The rest of the card is still drawn from the stats, with an
  // empty name.
  const ClubRow* club = tvGameData.clubs.Get(c[kClubId]);
  if (!club) tvLog_Printf("club card: club %i is not in the Club table", c[kClubId]);
  const int32_t rarity = c[kRarity];
  Names(c[kName], c[kTypeName], c[kIcon], club, c[kClubType], showType != 0);
  if (Has(c[kTourName])) Text(c[kTourName], tvGameText(GetTourTextIdByTier(c[kTier])));
  const int32_t protoB = GetRarityPrototypeB(rarity), protoC = GetRarityPrototypeC(rarity);
  // One corner colour of the rarity's sample tints both the rarity name and the shade, so the two
  // follow the rarity together.
  const uint32_t bottomC = tvObj_GetImageColour(protoC, 2);
  if (Has(c[kRarityName])) {
    const RarityRow* r = tvGameData.rarities.Get(rarity);
    Text(c[kRarityName], r ? tvGameText(r->textId) : "");
    if (GuiObject* o = tvObj_RecordOfType(c[kRarityName], kObjText, "FillClubCard"))
      tvObj_SetField<uint32_t>(o, objfield::kTextColour + 4, tvCalc_ColourLerp(0.5f, Argb(255, 0, 0, 0), bottomC));
  }
  if (Has(c[kRarityB])) tvObj_CopyImageColours(c[kRarityB], protoB);
  if (Has(c[kRarityC])) tvObj_CopyImageColours(c[kRarityC], protoC);
  const bool progress = Has(c[kProgress]);
  if (progress) {
    if (Has(c[kBoostBar])) tvObj_CopyImageColours(c[kBoostBar], kBoostBarPrototype);
    if (Has(c[kShade])) {
      GuiObject* o = tvObj_RecordOfType(c[kShade], kObjImage, "FillClubCard");
      if (o) tvObj_SetField<uint32_t>(o, imgfield::kColour, tvCalc_ColourLerp(0.375f, Argb(255, 0, 0, 0), bottomC));
    }
  }
  const bool boosted = c[kBoosted] != 0, lively = c[kCanUpgrade] || c[kCanBoost];
  if (Has(c[kArrow])) tvObj_SetImage(c[kArrow], tvObj_GetImage(boosted ? kArrowBoostedTexture : kArrowTexture));
  if (progress && Has(c[kFill])) {
    if (!boosted) {
      // A card at its top level still counts as levelling while a boost row exists. At level 5 of
      // 5 with nothing to upgrade or boost, row 2 gives the levelling colours and row -1 the maxed
      // ones.
      const bool below = c[kLevel] < c[kMaxLevel] || c[kBoostRow] >= 0;
      tvObj_CopyImageColours(c[kFill], lively ? kFillUpgradable : below ? kFillLevelling : kFillMaxed);
      // Undoes the source that a boosted fill sets below, because the same card is filled again
      // once its boost has ended.
      tvObj_SetImageSource(c[kFill], -1);
    } else {
      tvObj_SetImageSource(c[kFill], c[kArrow]);
      SetImageColours(c[kFill], Argb(255, 255, 255, 255), Argb(255, 255, 255, 255), Argb(255, 192, 192, 192),
                      Argb(255, 192, 192, 192));
      if (Has(c[kBoostStripe])) {
        tvObj_SetMaskMode(c[kBoostStripe], 2);
        // Both colours share their red, green and blue, so only the opacity changes across the
        // stripe and the fade stays orange.
        const uint32_t clear = Argb(0, 255, 128, 0), orange = Argb(255, 255, 128, 0);
        SetImageColours(c[kBoostStripe], clear, orange, clear, orange);
      }
    }
  }

  // Exactly one of status and progress is shown in each branch below, and both are set each time
  // because the card may have shown another club before.
  const bool owned = c[kOwnedIndex] >= 0, special = rarity >= kCardRarities;
  if (!owned) {
    // A special club that is not owned gets no text unless it is uncovered: with rarity 6, club 75
    // gets its text and club 80 stays blank under its cover.
    Text(c[kStatus], special ? (Uncovered(c[kClubId]) ? tvGameText(kTextSpecial) : "") : tvGameText(kTextNotOwned));
    Show(c[kStatus], true);
    Show(c[kProgress], false);
  } else if (c[kDefault]) {
    Show(c[kProgress], false);
    Text(c[kStatus], tvGameText(kTextStarterClub));
    Show(c[kStatus], true);
  } else {
    Show(c[kStatus], false);
    const float width = Has(c[kBackground]) ? tvPlace_Width(c[kBackground]) : 0.0f;
    if (Has(c[kProgressText]) && Has(c[kBackground])) tvObj_FitTextBoxToRef(c[kProgressText], c[kBackground], 30, 0, -30, 0, 1);
    Show(c[kProgress], true);
    float fill = width;
    // The boost comes first, as its bar measures time and not cards. Below the top level the count
    // runs against the upgrade's need, at the top level against the boost's: level 3 of 5 with 4
    // of 10 cards reads "4/10" and fills 80 of 200.
    if (boosted) {
      fill = BoostWidth(c, std::max(0, c[kSecondsLeft]));
      Text(c[kProgressText], FormatDurationText(std::max(0, c[kSecondsLeft]), 2));
    } else if (c[kLevel] < c[kMaxLevel]) {
      Ratio(c[kProgressText], c[kQuantity], c[kNeeded]);
      fill = ShareWidth(width, c[kQuantity], c[kNeeded]);
      // Replaces the ratio just written when there is no need to count towards; ShareWidth has
      // already made the bar full.
      if (c[kNeeded] < 1) Text(c[kProgressText], tvGameText(kTextMaxed));
    } else if (c[kBoostRow] < 0) {
      Text(c[kProgressText], tvGameText(kTextMaxed));
    } else {
      Ratio(c[kProgressText], c[kQuantity], c[kBoostCards]);
      fill = ShareWidth(width, c[kQuantity], c[kBoostCards]);
      if (c[kBoostCards] < 1) Text(c[kProgressText], tvGameText(kTextMaxed));
    }
    if (Has(c[kBackground])) PlaceBar(c, fill);
  }
  if (Has(c[kFrame])) ShowClubCardFrame(c[kFrame], rarity, c[kLevel], c[kArrow], boosted ? 1 : 0);
  // Being owned does not uncover a special card; only the ids in Uncovered do.
  Show(c[kCover], (special || !owned) && !Uncovered(c[kClubId]));
  for (int32_t word : {kBoostOverlay, kBoostStripe, kBoostBar}) Show(c[word], boosted);
  Show(c[kFace], lively);
  if (Has(c[kFace])) SetCardHighlightColours(c[kFace], c[kArrow], c[kCanBoost]);
  // The first match wins, so an equipped club that can be upgraded offers the upgrade. The label
  // is written only here and changes with the next fill.
  const int32_t label = c[kCanBoost]    ? kTextBoost
                        : c[kCanUpgrade] ? kTextUpgrade
                        : c[kEquipped]   ? kTextEquipped
                                         : kTextEquip;
  if (Has(c[kActionB])) {
    MarkButton(c[kActionB]);
    Text(c[kLabelB], tvGameText(kTextInfo));
  }
  if (Has(c[kActionA])) {
    MarkButton(c[kActionA]);
    Text(c[kLabelA], tvGameText(label));
  }
}

// Runs on a card that FillClubCard has filled, since it relies on the stats in the record.
void UpdateClubCard(int32_t* c) {
  HandlerScope scope(kUpdateClubCardId);
  if (!c) return;
  const int32_t slot = c[kBagSlot], locker = tvUser.selectedLocker;
  // The range checks come before the array read, so a missing locker or slot simply counts as not
  // equipped.
  c[kEquipped] = locker >= 0 && locker < 5 && slot >= 0 && slot < 8 &&
                 tvUser.lockers[locker].clubSetIds[slot] == c[kClubId];
  if (Has(c[kFace])) RestoreCardTransform(c[kFace], c[kCanBoost]);
  if (Has(c[kFrame])) MarkCardSecondChild(c[kFrame], c[kBoosted]);
  // Only owned clubs at their top level, starters excepted, have a moving arrow or a boost to
  // count down.
  if (c[kOwnedIndex] < 0 || c[kDefault] || c[kLevel] < c[kMaxLevel]) return;
  if (Has(c[kFill])) tvObj_MarkChanged(c[kFill]);
  const float clock = ClockSeconds();
  if (!c[kBoosted]) {
    // Runs from 1 down towards 0 every 8 seconds, showing a strip 0.05 wide: at 2 seconds it spans
    // 0.75 to 0.80.
    const float u = 1.0f - FracOf(0.125f * clock);
    ImageU(c[kArrow], u, u + 0.05f);
    return;
  }
  // The subtraction is done in 64 bits so that it cannot overflow, and an end already past gives
  // 0.
  const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(int64_t{c[kBoostEnd]} - GetServerTime(), 0, INT32_MAX));
  const float background = Has(c[kBackground]) ? tvPlace_Width(c[kBackground]) : 0.0f;
  const float fillWidth = Has(c[kFill]) ? tvPlace_Width(c[kFill]) : 0.0f;
  const float scroll = 1.0f - FracOf(2.0f * clock);
  // The strip is as wide as the fill's share of the background, so the pattern keeps its scale
  // while the bar shrinks: 50 of 200 shows a quarter of the texture.
  ImageU(c[kBoostBar], scroll, scroll + (background > 0.0f ? fillWidth / background : 0.0f));
  const float shimmer = 1.0f - FracOf(0.5f * clock);
  ImageU(c[kArrow], shimmer, shimmer + 0.05f);
  // Text and widths change once a second at most. The scrolling stands above this return because
  // it has to move on every pass.
  if (left == c[kSecondsLeft]) return;
  // Stored before the test for 0, so the refresh is asked for once: the next pass finds 0
  // unchanged and returns above.
  c[kSecondsLeft] = left;
  if (left == 0) {
    c[kRefresh] = 1;  // the list refills the card, now no longer boosted
    return;
  }
  if (Has(c[kBackground])) PlaceBar(c, BoostWidth(c, left));
  Text(c[kProgressText], FormatDurationText(left, 2));
}

// Works from the club id alone; the row's state supplies only the ids of its parts.
void FillClubRow(int32_t row, int32_t clubId) {
  HandlerScope scope(kFillClubRowId);
  int32_t* r = tvHandler_StateAtLeast(row, kRowWords);
  if (!r) {
    tvLog_Printf("club row %i: no row state", row);
    return;
  }
  const ClubRow* club = tvGameData.clubs.Get(clubId);
  if (!club) tvLog_Printf("club row: club %i is not in the Club table", clubId);
  const int32_t rarity = club ? club->rarity : 0;
  const int32_t owned = FindOwnedClubIndex(clubId);
  // A club not owned counts as level 0, so the lookup below asks for the need of level 1.
  const int32_t level = owned >= 0 ? tvUser.ownedClubs[owned].level : 0;
  const int32_t quantity = owned >= 0 ? tvUser.ownedClubs[owned].quantity : 0;
  // Stays -1 when no next level is found, which the code below takes as maxed. The INT32_MAX test
  // keeps level + 1 from overflowing.
  int32_t needed = -1;
  if (club && level < INT32_MAX) {
    const int32_t u = FindClubUpgradeLevelRow(rarity, level + 1, club->wageringTier);
    if (u >= 0) needed = tvGameData.clubUpgradeLevels.rows[static_cast<size_t>(u)].quantityToUpgrade;
  }
  Names(r[kRowName], r[kRowTypeName], r[kRowIcon], club, club ? club->clubType : 0, true);
  if (Has(r[kRowRarityB])) tvObj_CopyImageColours(r[kRowRarityB], GetRarityPrototypeB(rarity));
  if (Has(r[kRowRarityC])) tvObj_CopyImageColours(r[kRowRarityC], GetRarityPrototypeC(rarity));
  if (owned < 0) {
    Text(r[kRowStatus], tvGameText(kTextRowNotOwned));
    Show(r[kRowProgress], false);
  } else if (club && club->isDefault == 1) {
    Text(r[kRowStatus], tvGameText(kTextStarterClub));
    Show(r[kRowProgress], false);
  } else {
    const float width = Has(r[kRowBackground]) ? tvPlace_Width(r[kRowBackground]) : 0.0f;
    const float height = Has(r[kRowBackground]) ? tvPlace_Height(r[kRowBackground]) : 0.0f;
    if (Has(r[kRowBar])) {
      // Unlike the card's bar, this one is placed from the background's upper or lower edge as
      // well as its left one.
      tvObj_SetPosX(r[kRowBar], -0.5f * width);
      tvObj_SetPosY(r[kRowBar], -0.5f * height);
      tvPlace_SetWidth(r[kRowBar], ShareWidth(width, quantity, needed));
    }
    if (needed < 1)
      Text(r[kRowBarText], tvGameText(kTextMaxed));
    else
      Ratio(r[kRowBarText], quantity, needed);
    if (Has(r[kRowLevelText])) SetObjectTextInt(r[kRowLevelText], level);
    if (Has(r[kRowPlate])) tvObj_CopyImageColours(r[kRowPlate], GetRarityPrototypeA(rarity));
    // The row's status is emptied rather than hidden, so the branches above need only write their
    // text to bring it back.
    Text(r[kRowStatus], "");
    Show(r[kRowProgress], true);
  }
  // The test for a need of at least 1 keeps maxed clubs out: 12 cards against a need of 10 are
  // ready, 12 against -1 are not, although 12 is the larger number.
  const bool ready = owned >= 0 && needed >= 1 && quantity >= needed;
  if (Has(r[kRowFill])) tvObj_CopyImageColours(r[kRowFill], ready ? kFillUpgradable : kFillLevelling);
  Show(r[kRowMarker], ready);
}

// Only the ids are declared, the same ones the functions above open their scopes with; callers
// reach the functions directly.
void ClubCard_Decls(std::vector<HandlerDecl>& out) {
  for (int32_t id : {kFillClubCardId, kUpdateClubCardId, kFillClubRowId}) out.push_back({id});
}
