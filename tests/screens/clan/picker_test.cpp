// The place picker: the list's order and filtering, the choice's toggles and Done, and the
// write-back into the search filter.
#include "pickerfixture.h"

#include "engine/plat.h"
#include "engine/settings.h"

#include <cstring>

namespace {
using namespace pickerfix;
using clanpicker::Entry;

// Turns entries into readable names for comparison. Any place is tested first because its id is no
// row of either table; regions and locations index their own tables by id.
std::vector<std::string> Names(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) {
    const auto id = static_cast<size_t>(e.id);
    out.push_back(e.kind == clanpicker::kAnyPlace ? "*"
                  : e.kind == clanpicker::kRegion ? tvGameText(ClanRegionRows()[id].textId)
                                                  : tvGameText(ClanLocationRows()[id].textId));
  }
  return out;
}

// The helpers build on each other: the picker opens from the filter's place button, so OpenFilter
// comes before OpenPicker, and TapEntry needs the picker's rows filled.
class ClanPicker : public PickerFixture {
 protected:
  void OpenFilter() {
    RequestPopup(cs::kSearchFilter, 40);
    ASSERT_TRUE(Active(cs::kSearchFilter));
  }
  void OpenPicker() {
    Click(kPlaceButton, 40);
    ASSERT_TRUE(Active(cs::kRegionPicker));
  }
  // Takes an index into the entry list, not a place id. Rows are recycled, so the row is found by
  // the entry it currently holds; with three rows only entries now on screen can be tapped, and
  // others fail the test.
  void TapEntry(int32_t index) {
    for (int32_t r = 0; r < kRows; ++r) {
      const int32_t row = kFirstRow + r * kRowStride;
      if (Word(row, clanpicker::kRowItem) == index) return Click(row + 2, 1);
    }
    FAIL() << "entry " << index << " is not on a row";
  }
  static int32_t List(int32_t word) { return Word(cs::kRegionList, word); }
  // Either word is enough to make the button unusable, so both count.
  static bool DoneDisabled() { return Word(kDone, kBtnDisabled) != 0 || Word(kDone, kBtnBlocked) != 0; }
  // Puts the text straight into the picker's filter buffer, without the native entry, and raises
  // the rebuild flag that typing would lead to. strncpy fills the rest of the 255 bytes with
  // zeros, so nothing of a longer earlier filter remains.
  void Filter(const char* text) {
    char* t = reinterpret_cast<char*>(&Word(cs::kRegionPicker, 11));
    std::strncpy(t, text, 255);
    Word(cs::kRegionList, clanpicker::kRebuild) = 1;
    Step(1);
  }
};

TEST_F(ClanPicker, ListsPlacesByNameWithTheTwoLocationsFirst) {
  // One vector serves all cases, so BuildEntries must empty it: the cases without a match follow
  // ones that found places.
  std::vector<Entry> entries;
  struct Case {
    const char* filter;
    bool anyPlace;
    std::vector<std::string> names;
  } cases[] = {
      {"", true, {"*", "Africa", "Americas", "Asia Pacific", "Europe", "United Kingdom", "United States", "Australia",
                  "Brazil", "Ireland", "Japan", "Kenya", "Scotland"}},
      {"AN", false, {"Ireland", "Japan", "Scotland"}},   // case-insensitive, inside the name
      {"usa", false, {"United States"}},                  // by its abbreviation alone
      {"atl", false, {}},                                 // a switched-off location
      {"zz", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    clanpicker::BuildEntries(c.filter, c.anyPlace, entries);
    EXPECT_EQ(Names(entries), c.names);
  }
}

TEST_F(ClanPicker, OpenedFromTheFilterOffersAnyPlaceUntilATypedCharacter) {
  OpenFilter();
  OpenPicker();
  // Guards the index on the next line; an empty list would otherwise be read out of bounds.
  ASSERT_FALSE(clanpicker::Entries().empty());
  EXPECT_EQ(clanpicker::Entries()[0].kind, clanpicker::kAnyPlace);
  EXPECT_EQ(Shown(kFirstRow + 4), "Anywhere");
  // One character typed into the native entry.
  tvAppState.pointWidth = 320;
  tvAppState.pointHeight = 568;
  // 1136 pixels over 568 points gives two pixels a point. The fixture restores the saved
  // tvAppState afterwards.
  tvAppState.pixelHeight = 1136;
  Click(kFieldButton, 1);
  Plat_UpdateTextEntry(60);
  host::Keyboard_Show(216.0f);
  // The entry window exists only after the field's click and the update above, so it is checked
  // before its text field is used.
  ASSERT_NE(TextEntry_Window(), nullptr);
  ASSERT_TRUE(TextEntry_Window()->newTextField->Type("e"));
  Step(2);
  EXPECT_EQ(Shown(36396), "e");
  ASSERT_FALSE(clanpicker::Entries().empty());
  EXPECT_NE(clanpicker::Entries()[0].kind, clanpicker::kAnyPlace);
  EXPECT_EQ(Shown(kEmptyText), "");
  Filter("qqq");
  EXPECT_TRUE(clanpicker::Entries().empty());
  EXPECT_EQ(Shown(kEmptyText), "Nothing found");
  EXPECT_FALSE(tvObj_IsShown(kFirstRow));
}

TEST_F(ClanPicker, TogglesClearTheChoiceAndDisableDone) {
  using clanpicker::Choice;
  // Pairs are id, then kind. A tap clears the choice only if both match: {3, 0} tapped with {3, 1}
  // moves to the location. Clearing sets the id to -1 and leaves the kind, as {0, 2} becoming {-1,
  // 2} shows.
  struct Case {
    const char* what;
    Choice before;
    Entry tapped;
    Choice after;
  } cases[] = {
      {"a new region", {-1, 0}, {3, 0}, {3, 0}},
      {"the chosen region again", {3, 0}, {3, 0}, {-1, 0}},
      {"a location of the same id", {3, 0}, {3, 1}, {3, 1}},
      {"any place over a region", {3, 0}, {0, 2}, {0, 2}},
      {"any place again", {0, 2}, {0, 2}, {-1, 2}},
      {"any place from nothing of another kind", {0, 1}, {0, 2}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choice choice = c.before;
    clanpicker::Toggle(choice, c.tapped);
    EXPECT_EQ(choice.id, c.after.id);
    EXPECT_EQ(choice.kind, c.after.kind);
  }
  // On screen: the filter's own place (any place) keeps Done disabled; another enables it,
  // and tapping it again clears it.
  OpenFilter();
  OpenPicker();
  // Id 0 is the filter's any place, taken over as the choice on opening; nothing has changed yet,
  // so Done has nothing to write.
  EXPECT_EQ(List(clanpicker::kChosenId), 0);
  EXPECT_TRUE(DoneDisabled());
  // Entry 0 is any place, so index 1 is the first region.
  TapEntry(1);
  Step(1);
  EXPECT_EQ(List(clanpicker::kChosenId), clanpicker::Entries()[1].id);
  EXPECT_FALSE(DoneDisabled());
  TapEntry(1);
  Step(1);
  EXPECT_EQ(List(clanpicker::kChosenId), -1);
  EXPECT_TRUE(DoneDisabled());
}

TEST_F(ClanPicker, DoneWritesTheChoiceBackAndTheLabelFollows) {
  OpenFilter();
  EXPECT_EQ(Shown(kPlaceLabel), "Anywhere");
  OpenPicker();
  TapEntry(1);  // the first region: Africa
  Step(1);
  Click(kDone, 40);
  EXPECT_FALSE(Active(cs::kRegionPicker));
  ASSERT_TRUE(Active(cs::kSearchFilter));
  // 4 is Africa's id in the region table. Its list index is 1, because the list is sorted by name.
  EXPECT_EQ(Word(cs::kSearchFilter, clansearch::kFilterPlaceId), 4);
  EXPECT_EQ(Word(cs::kSearchFilter, clansearch::kFilterPlaceKind), clanpicker::kRegion);
  EXPECT_EQ(Shown(kPlaceLabel), "Africa");
  // Closing without Done leaves the filter as it was.
  OpenPicker();
  // Picks a different place, so the unchanged id below proves that only Done writes back.
  TapEntry(2);
  Click(kPickerClose, 40);
  EXPECT_EQ(Word(cs::kSearchFilter, clansearch::kFilterPlaceId), 4);
}

}  // namespace
