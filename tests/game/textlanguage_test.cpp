// The walk over objects of a type and the language's line-breaking byte that the texts'
// load gives every text element.
#include "game/data/textlanguage.h"

#include "engine/settings.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/loadtables.h"
#include "game/data/objwalk.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "engine/str.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// RecordVisit goes into the catalogue under this id, so the walk can call it like the product's
// own handlers. The tests also expect to find it as the current object while a visit is recorded.
constexpr int32_t kRecorderId = 700;

// One call of the recorder. object is the id the walk reported as visited, and currentHandler is
// tvScriptCurrentObject read inside the handler's scope, a float like the global it comes from.
struct Visit {
  int32_t object;
  float currentHandler;
};
std::vector<Visit> g_visits;

// The visited object does not arrive as an argument: the walk leaves it in its own state and the
// handler reads it back with ForEachObjectOfType_Visited(). The id passed in is the handler's own,
// 700, which the scope makes current.
void RecordVisit(int32_t id, const void*) {
  HandlerScope scope(id);
  g_visits.push_back({ForEachObjectOfType_Visited(), tvScriptCurrentObject});
}

// root 0
//   1 text
//   2 node, hidden
//     3 text
//     4 text, hidden
//   5 image (its byte at the text's wrap offset is not a text's)
//   6 text, class 7
//   7 node
//     8 text
//   9 node: ids up to the handlers' slots
enum TreeIds : int32_t { kText1 = 1, kHiddenNode, kText3, kHiddenText, kImage, kClassText, kNode7, kText8, kFiller };
// Differs from the 0 the tests preset and from the 1 and 2 the languages give, so a write to the
// image by mistake shows.
constexpr uint8_t kImageByte = 0x77;

// Builds the tree above and installs the real walk and text handlers next to the recorder, so that
// the walk reaches them through the handler tables.
class TextLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // The catalogue is set as one array, so the declarations of both modules are joined with the
    // recorder's before it is handed over.
    for (auto decls : {ObjWalk_Decls, TextLanguage_Decls}) {
      int32_t n = 0;
      const HandlerDecl* d = decls(&n);
      decls_.insert(decls_.end(), d, d + n);
    }
    decls_.push_back({kRecorderId, RecordVisit});
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    // Ids follow the order of the Add calls, starting with the root at 0, so this order must match
    // TreeIds. A node added in the middle shifts every later id.
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjText, 0);
    d.Add(kObjNode, 0);
    d.SetVisible(kHiddenNode, false);
    d.Add(kObjText, kHiddenNode);
    d.Add(kObjText, kHiddenNode);
    d.SetVisible(kHiddenText, false);
    d.Add(kObjImage, 0);
    d.Put8(kImage, objfield::kTextWrapMode, kImageByte);
    d.Add(kObjText, 0);
    d.SetClassCode(kClassText, 7);
    d.Add(kObjNode, 0);
    d.Add(kObjText, kNode7);
    // The filler and the nodes below it raise the object count until the id of the text handler
    // has an object too. They are plain nodes, so no walk for texts or images reports them.
    d.Add(kObjNode, 0);
    while (d.Count() <= kSetTextDirectionForLanguageId) d.Add(kObjNode, kFiller);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    g_visits.clear();
  }
  // The language index, the font's partner switch and the handler tables are global and would
  // carry over into the next test.
  void TearDown() override {
    tvGui_Unload();
    tvHandler_RemoveTables();
    tvDoc_Close(0);
    tvLoadTables_Reset();
    tvStrLanguageIndex = 0;
    tvFont_ClearPartnerSwitch();
  }
  static std::vector<int32_t> Visited() {
    std::vector<int32_t> ids;
    for (const Visit& v : g_visits) ids.push_back(v.object);
    return ids;
  }
  // Reads the byte at the text's offset whatever the object's type is, which lets the tests look
  // at the image as well.
  static uint8_t WrapByte(int32_t id) { return tvGui_Bytes(tvGui_Object(id))[objfield::kTextWrapMode]; }

  // The catalogue receives this vector's data pointer and size, so it has to be complete by then.
  // As a member it lives until the tables are removed.
  std::vector<HandlerDecl> decls_;
};

// With siblings 0 the walk stays within the start object's subtree. With 1 it goes on along the
// start object's siblings: from the hidden node 2, hidden objects excluded, it passes over 3 and 4
// and still finds 6 and 8.
TEST_F(TextLanguage, WalkVisitsMatchingObjectsInTreeOrder) {
  struct Case {
    const char* name;
    int32_t object, type, classCode, includeHidden, siblings;
    std::vector<int32_t> want;
  } cases[] = {
      {"whole tree, hidden included", 0, kObjText, 0, 1, 0, {kText1, kText3, kHiddenText, kClassText, kText8}},
      {"hidden objects and their subtrees skipped", 0, kObjText, 0, 0, 0, {kText1, kClassText, kText8}},
      {"class filter", 0, kObjText, 7, 1, 0, {kClassText}},
      {"other type", 0, kObjImage, 0, 1, 0, {kImage}},
      {"start object alone", kText1, kObjText, 0, 1, 0, {kText1}},
      {"start object and its siblings", kText1, kObjText, 0, 1, 1, {kText1, kText3, kHiddenText, kClassText, kText8}},
      {"hidden start object", kHiddenNode, kObjText, 0, 0, 1, {kClassText, kText8}},
      {"missing start object", -1, kObjText, 0, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_visits.clear();
    // Cleared so that a recorded 700 can only come from this walk.
    tvScriptCurrentObject = 0;
    ForEachObjectOfType(kRecorderId, c.object, c.type, c.classCode, c.includeHidden, c.siblings);
    EXPECT_EQ(Visited(), c.want);
    for (const Visit& v : g_visits) EXPECT_EQ(v.currentHandler, static_cast<float>(kRecorderId));
  }
}

TEST_F(TextLanguage, LoopedLinksEndTheWalkWithOneLogLine) {
  // A damaged tree: a child links back to the root, a sibling into another subtree and
  // a last sibling to itself.
  tvGui_Object(kText8)->firstChild = 0;
  // Object 3 lies in the subtree of node 2, which the walk has already been through when it gets
  // here.
  tvGui_Object(kText8)->nextSibling = kText3;
  tvGui_Object(kHiddenText)->nextSibling = kHiddenText;
  testkit::LogCapture log;
  ForEachObjectOfType(kRecorderId, 0, kObjText, 0, 1, 0);
  // The same five texts in the same order as for the sound tree, each once. The three bad links
  // share a single log line.
  EXPECT_EQ(Visited(), (std::vector<int32_t>{kText1, kText3, kHiddenText, kClassText, kText8}));
  EXPECT_EQ(log.Count("links loop"), 1);
}

// Language 9 turns the partner switch on, sets its own balance and gives the texts byte 2. The
// other languages tried turn the switch off, leave the balance alone and give byte 1. An empty or
// absent document changes none of this.
TEST_F(TextLanguage, TextsLoadSetsTheLanguagesLayout) {
  struct Case {
    const char* name;
    float language;
    const char* document;
    float wantSwitch, wantBalance;
    uint8_t wantByte;
  } cases[] = {
      {"language 9", 9, R"({"T":[{"id":3,"Name":"x"}]})", 1.0f, kTextLanguage9Balance, 2},
      {"language 0", 0, R"({"T":[{"id":3,"Name":"x"}]})", 0.0f, 0.5f, 1},
      {"language 8", 8, R"({"T":[{"id":3,"Name":"x"}]})", 0.0f, 0.5f, 1},
      {"language 9, file without texts", 9, "{}", 1.0f, kTextLanguage9Balance, 2},
      {"language 17, no document", 17, nullptr, 0.0f, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvDoc_Close(0);
    if (c.document) {
      ASSERT_EQ(tvDoc_LoadText(0, c.document), 1);
    }
    tvStrLanguageIndex = c.language;
    // 0.25 is neither of the expected results, so 0 and 1 both prove a write. The balance of 0.5
    // is the value that languages other than 9 must leave standing.
    tvFontPartnerSwitch = 0.25f;
    tvSettings.textBalanceFactor = 0.5f;
    for (int32_t id : {kText1, kText3, kHiddenText, kClassText, kText8}) {
      tvGui_Bytes(tvGui_Object(id))[objfield::kTextWrapMode] = 0;
      tvObj_SetChangedFlag(tvGui_Object(id), 0);
    }
    LoadLocalizedTexts(0);
    EXPECT_EQ(tvFontPartnerSwitch, c.wantSwitch);
    EXPECT_EQ(tvSettings.textBalanceFactor, c.wantBalance);
    for (int32_t id : {kText1, kText3, kHiddenText, kClassText, kText8}) {
      EXPECT_EQ(WrapByte(id), c.wantByte) << "text " << id;
      EXPECT_TRUE(tvObj_IsChanged(tvGui_Object(id))) << "text " << id << " laid out again";
    }
    EXPECT_EQ(WrapByte(kImage), kImageByte) << "not a text";
  }
  // The same byte again: the elements keep their layout.
  tvObj_SetChangedFlag(tvGui_Object(kText1), 0);
  // The last case was language 17, so byte 1 is already in place and applying the language again
  // must not mark the text as changed.
  ApplyTextLanguage();
  EXPECT_FALSE(tvObj_IsChanged(tvGui_Object(kText1)));
}

// The handler takes its target from the walk's visited word, so writing that word directly runs it
// for objects the walk would never hand it. Ids 5 and 7 are other types, while -1 and 1048576 lie
// outside the tree; each gives one log line.
TEST_F(TextLanguage, HandlerRunForAnotherObjectLeavesItAlone) {
  testkit::LogCapture log;
  for (int32_t id : {static_cast<int32_t>(kImage), static_cast<int32_t>(kNode7), -1, 1 << 20}) {
    SCOPED_TRACE(id);
    tvHandler_StateAtLeast(kForEachObjectOfTypeId, 1)[kForEachVisited] = id;
    tvHandler_CallById(kSetTextDirectionForLanguageId);
  }
  EXPECT_EQ(WrapByte(kImage), kImageByte);
  EXPECT_EQ(WrapByte(kNode7 + 1), 1) << "the default of an authored text";
  EXPECT_EQ(log.Count("is not a text element"), 4);
}

}  // namespace
