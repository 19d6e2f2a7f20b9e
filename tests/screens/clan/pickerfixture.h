/*
 * Sets up the two screens so that a test can open the filter, go on to the picker and come back
 * with a choice. Configure fills the pop-up fixture's global lists, which the base SetUp then
 * works from; PickerFixture adds the localized texts, the clan tables and the object ids each
 * picker row stores. Tests then click by object id and read texts or state words. Lists, texts,
 * tables and tvAppState are global, so TearDown restores or empties them.
 */
#pragma once
// The place picker (2015 in its panel 2014) and the search filter (2019 in its panel 2018)
// on the pop-up layer with the objects they address, three recycled picker rows, the clan
// fixture's tables and place names.
#include "../popupfixture.h"

#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/settings.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "net/backend/clans.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/filter.h"
#include "screens/clan/picker.h"

#include <string>
#include <vector>

namespace pickerfix {
using namespace popupfixture;
namespace cs = clanscreens;

// A row takes six consecutive ids, itself and five parts, so the three rows start at 36206, 36212
// and 36218.
constexpr int32_t kRowParent = 36205, kFirstRow = 36206, kRowStride = 6, kRows = 3;
constexpr int32_t kDone = 36400, kPickerClose = 36189, kFieldButton = 36393, kEmptyText = 36202;
constexpr int32_t kFilterClose = 36027, kPlaceButton = 36047, kPlaceLabel = 36057, kDivisionBack = 36068,
                  kDivisionForward = 36076, kReset = 36161, kSearch = 36170;
constexpr int32_t kPickerButtons[] = {36189, 36393, 36400};
constexpr int32_t kFilterButtons[] = {36027, 36039, 36047, 36068, 36076, 36089, 36099, 36109, 36126, 36143, 36161, 36170};

// gTexts owns the strings and gTextPtrs points into them. Changing a string after the pointers are
// taken can leave a dangling one, so all texts are set first.
inline std::vector<std::string> gTexts;
inline std::vector<const char*> gTextPtrs;

inline void Configure() {
  pfExtraStates = {{cs::kPickerPanel, popuplayer::kInputLock},
                   {cs::kRegionPicker, cs::kPickerPanel},
                   {cs::kFilterPanel, popuplayer::kInputLock},
                   {cs::kSearchFilter, cs::kFilterPanel}};
  // Adds objects of one type; parent 0 is used unless another is given.
  auto add = [](std::initializer_list<int32_t> ids, uint8_t type, int32_t parent = 0) {
    for (int32_t id : ids) pfExtraObjects.push_back({id, type, parent});
  };
  add({36015, 36058, 36178, 36205}, kObjNode);
  add({36016, 36179}, kObjTransform);
  add({36060}, kObjImage);
  pfExtraObjects.push_back({36200, kObjImage, 0});
  add({36034, 36037, 36042, 36045, 36054, 36057, 36063, 36066, 36084, 36087, 36115, 36116, 36124, 36132, 36133,
       36141, 36149, 36150, 36158, 36168, 36177, 36197, 36202, 36383, 36385, 36391, 36396, 36398, 36407},
      kObjText);
  add({36382, 36384}, kObjNode);
  for (int32_t b : kPickerButtons) add({b}, kObjTouch);
  for (int32_t b : kFilterButtons) add({b}, kObjTouch);
  // Each row is a node with its parts as children, its touch part registered as a button, and
  // eight words of state, which SetUp and the list write into.
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t row = kFirstRow + r * kRowStride;
    pfExtraObjects.push_back({row, kObjNode, kRowParent});
    pfExtraObjects.push_back({row + 1, kObjTransform, row});
    pfExtraObjects.push_back({row + 2, kObjTouch, row});
    pfExtraObjects.push_back({row + 3, kObjImage, row});
    pfExtraObjects.push_back({row + 4, kObjText, row});
    pfExtraObjects.push_back({row + 5, kObjImage, row});
    pfExtraButtons.push_back(row + 2);
    pfStandIns.push_back({row, nullptr, nullptr, 8 * 4});
  }
  pfExtraButtons.insert(pfExtraButtons.end(), {36015, 36178});  // the panels count on their roots
  pfExtraButtons.insert(pfExtraButtons.end(), std::begin(kPickerButtons), std::end(kPickerButtons));
  pfExtraButtons.insert(pfExtraButtons.end(), std::begin(kFilterButtons), std::end(kFilterButtons));
  // Both calls append to pfStandIns, so the list must be empty when a test begins; TearDown sees
  // to that.
  ClanPicker_Decls(pfStandIns);
  ClanFilter_Decls(pfStandIns);
  pfStandIns.push_back({kClanListPollerId, nullptr, nullptr, sizeof(ClanListState)});
  pfStandIns.push_back({36204, nullptr, nullptr, 64 * 4});  // the list's scroll panel
}

class PickerFixture : public PopupFixture {
 protected:
  void SetUp() override {
    // Saved before anything else, since tests change the screen size in it.
    saved_ = tvAppState;
    Configure();
    PopupFixture::SetUp();
    // Fills every id below 10000 with an empty string, so a lookup of a text no test cares about
    // still finds a valid pointer.
    gTexts.assign(10000, "");
    for (const auto& [id, text] : datawriter::ClanTexts()) gTexts[static_cast<size_t>(id)] = text;
    gTexts[2187] = "Anywhere";
    gTexts[2351] = "Nothing found";
    gTextPtrs.clear();
    for (const std::string& t : gTexts) gTextPtrs.push_back(t.c_str());
    // Holds only a pointer and a count, so gTextPtrs must stay unchanged while it is set.
    tvLocalizedTexts = {gTextPtrs.data(), static_cast<int32_t>(gTextPtrs.size())};
    const std::string main = datawriter::ClanMainFile();
    // The tables are read from the document in slot 0, so it stays open until LoadClanTables is
    // done.
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    tvDoc_Close(0);
    for (int32_t r = 0; r < kRows; ++r) {
      const int32_t row = kFirstRow + r * kRowStride;
      // Words 1 to 4 name the row's parts from the touch part on: for row 36206 they hold 36208 to
      // 36211. The row's state memory must exist, so this follows the base SetUp.
      for (int32_t part = 1; part <= 4; ++part) Word(row, part) = row + 1 + part;
    }
  }
  void TearDown() override {
    // The keyboard and text entry go first, while the screen size they were shown with still
    // stands.
    host::Keyboard_Hide();
    TextEntry_Reset();
    tvAppState = saved_;
    ClearUserClanInfo();
    tvClanTables_Reset();
    // Detaches the texts so that nothing global points into the vectors when the next SetUp
    // refills them.
    tvLocalizedTexts = {nullptr, 0};
    PopupFixture::TearDown();
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  AppState saved_{};
  // Returns the object's text, not whether it is visible.
  static std::string Shown(int32_t object) { return tvObj_Text(tvGui_Object(object)); }
  // How many Clan/Search calls went out.
  static int32_t SearchCount() {
    const std::string all = Calls();
    int32_t n = 0;
    // The closing quote is part of the pattern, so a service whose name merely begins the same way
    // is not counted.
    const std::string service = "\"Service\":\"Clan/Search\"";
    for (size_t at = all.find(service); at != std::string::npos; at = all.find(service, at + 1)) ++n;
    return n;
  }
};
}  // namespace pickerfix
