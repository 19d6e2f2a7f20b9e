// Shot input and shot records: the stored line and its replay, the launch's four sources,
// the flight JSON, the shot path text, the realtime result record and the golden-shot
// request built from them.
#include "game/sim/shotinput.h"

#include "HOST/recorder.h"
#include "HOST/userdefaults.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "game/match/holeviewblock.h"
#include "game/sim/flight.h"
#include "game/sim/shotbag.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Club type 2's range and club 2's power give club data row 2 a maximum range of 180.
// Ball 2 carries attributes 1 and 2 and a hidden attribute 40 that the table lacks.
constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},
              {"id":2,"BagSlot":1,"Enabled":1,"SmallestMaxRange":100,"MaxRange":200}],
  "Club":[{"id":1,"ClubType":1,"Default":1},{"id":2,"ClubType":2,"Default":1},{"id":3,"ClubType":2}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1,"Accuracy":55,"MaxSpin":1.5,"NeedleSpeedMod":0.5},
              {"id":2,"Club":2,"ClubUpgradeLevel":1,"Accuracy":70,"ClubPower":80,"MaxSpin":3.9,"MinSpin":-2.7,
               "Curve":12.2,"DefaultArcAngle":31.5,"NeedleSpeedMod":1.25,"pathBounceLength":2.5}],
  "SecondaryAttribute":[{"id":1,"AttributeEffect":6,"AttributeRating":0.5},
                        {"id":2,"AttributeEffect":12,"AttributeRating":1.5}],
  "Ball":[{"id":1},{"id":2,"SecondaryAttribute1":1,"SecondaryAttribute2":2,"HiddenAttribute2":40}]})";

std::string Stored() {
  char text[8192];
  return Plat_GetStoredString("SentShotData", text, sizeof text) ? text : "<none>";
}

// Compares memory rather than values, so 0.0f and -0.0f differ and a NaN equals its own copy. That
// is what an exact replay has to be measured by. Build both sides from a zeroed ShotInput so that
// untouched words agree.
bool SameBits(const ShotInput& a, const ShotInput& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Gives one bit field of the stored line: a semicolon and the eight hex digits of the float's
// word, nine characters in all. For example, -2.25f becomes ";c0100000". Tests that swap one field
// for another rely on that fixed width.
std::string Hex(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  char text[16];
  snprintf(text, sizeof text, ";%08x", v);
  return text;
}

// Makes a frame that starts and ends at the same point, with its surface left at 0. A test that
// needs motion within a frame, or a given surface, sets those fields afterwards.
FlightFrame Frame(int32_t state, float x, float y, float z, float vx, float vy, float vz, int32_t flags = 0,
                  float air = 0) {
  FlightFrame f{};
  f.state = state;
  f.start[0] = x, f.start[1] = y, f.start[2] = z;
  f.end[0] = x, f.end[1] = y, f.end[2] = z;
  f.velocity[0] = vx, f.velocity[1] = vy, f.velocity[2] = vz;
  f.contactFlags = flags;
  f.airHeight = air;
  return f;
}

// Fixture that gives every test the same small equipment tables and two equal players, each with
// club 1 in slot 0, club 2 in slot 1 and ball 2. The aim, wind and match values that matter to a
// launch are set by the tests themselves. The player values here, SetAimValues, SampleShot,
// kSampleLine and SampleBits describe one and the same shot, so a change to one must be carried to
// the others.
class ShotInputTest : public ::testing::Test {
 protected:
  // Runs once per test suite, so once more for the derived ShotTextTest. The string heap is
  // created here and emptied after each test in TearDown.
  static void SetUpTestSuite() {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    tvStr_CreateHeap();
  }
  void SetUp() override {
    host::Defaults_Open(folders_.documents.string());
    tvGameData_Reset();
    tvGlobalValue_Clear();
    // The equipment rows are read out of document 0, so it has to be loaded before
    // LoadEquipmentTables and can be closed straight after it.
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvDoc_Close(0);
    tvMatchPlayers_Reset();
    tvShotPhysics_Reset();
    // The simulation runs for real: the engine step, the root state's world scale and the
    // physics defaults.
    tvSettings.frameTime = 1.0f / 60.0f;
    tvSceneWords.worldScaleK = kWorldScale;
    InitShotPhysics();
    tvFlight_Reset();
    tvLiveShot = tvPreviousShot = tvReceivedShot = {};
    tvShotResult = {};
    tvWind = {};
    tvPinTarget = {};
    tvUser.selectedLocker = 1;
    // A release flag of 1 keeps launches from writing their debug text files. The debug text test
    // sets it to 0 itself to see the file appear.
    tvSettings.releaseFlag = 1.0f;
    for (int32_t n = 0; n < 2; ++n) {
      MatchPlayerRecord& p = tvMatchPlayers[n];
      // An empty slot holds club -1, and this is what the "bag is 1 2 -1 ..." message prints.
      // Slots 0 and 1 are filled next, which leaves club 3 in the Club table but in nobody's bag.
      for (int32_t s = 0; s < kMatchBagSlots; ++s) p.clubs[s] = -1, p.clubData[s] = 0;
      p.clubs[0] = 1, p.clubData[0] = 1;
      p.clubs[1] = 2, p.clubData[1] = 2;
      p.currentSlot = 1;
      p.selectedBall = 2;
      // The position and lie surface come back as ball and lieSurface in SampleShot, since a live
      // launch takes them from the player's record.
      p.position[0] = 10.0f, p.position[1] = 20.5f, p.position[2] = -0.125f;
      p.lieSurface = 2.0f;
    }
    tvMatchPlayers[0].playerCount = 2;
    // Earlier launches may have left a line in the store. Several tests read an empty line as
    // proof that nothing was stored, so each test starts from one.
    ClearSentShotData();
    // The hole view's block, where the launch reads the hole's frame rates, and the spin
    // panel's, which keeps the spin chosen.
    static const HandlerDecl kHoleViewBlock[] = {
        tvHandler_Decl(matchid::kHoleView, nullptr, holeviewword::kWords * 4),
        tvHandler_Decl(hud::kSpinContainer, nullptr, hud::kSpinContainerWords * 4)};
    // The old tables go before the new catalogue is set, and the blocks exist once the tables are
    // installed. SetAimValues depends on both blocks. The declarations are static, so they outlive
    // SetUp while the tables stay in place.
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(kHoleViewBlock, 2);
    tvHandler_InstallTables();
  }
  // Takes the handler tables out first, then puts back the release flag and clears the players,
  // game data, physics and flight. The string heap and the blocks are emptied last.
  void TearDown() override {
    tvHandler_RemoveTables();
    tvSettings.releaseFlag = 0.0f;
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvShotPhysics_Reset();
    tvFlight_Reset();
    tvStr_ResetHeap();
    tvBlk_FreeAll();
  }

  // As the match states launch: a real shot runs once until its flag is cleared.
  static void Launch(float x, float y, float z, int32_t kind) {
    tvFlight_ClearOnceOnly();
    LaunchShot(x, y, z, kind);
  }
  // The live shot as a launch from the fixture's player fills it, with set aim values.
  static ShotInput SampleShot() {
    ShotInput s{};
    s.target[0] = 1.2345678f, s.target[1] = -2.25f, s.target[2] = 3.0f;
    s.ball[0] = 10.0f, s.ball[1] = 20.5f, s.ball[2] = -0.125f;
    s.lieSurface = 2.0f;
    s.clubId = 2;
    s.spinAngle = 0.1f, s.swing = 0.75f, s.userSpin = -0.5f, s.spinScale = 200.0f;
    s.ballId = 2;
    s.sideSpin = 0.25f;
    // Club data row 2 as whole numbers, cut toward zero: 3.9 gives 3, -2.7 gives -2, 12.2 gives 12
    // and 31.5 gives 31. The range of 180 lies 80 percent of the way from 100 to 200, matching
    // ClubPower 80.
    s.accuracy = 70, s.maxSpin = 3, s.minSpin = -2, s.curve = 12, s.maxRange = 180, s.defaultArcAngle = 31;
    s.shotMarker = 4;
    s.needleSpeedMod = 1.25f;
    s.attributes[0] = {1, 6, 0.5f};
    s.attributes[1] = {2, 12, 1.5f};
    // The ball's second hidden attribute lands in the last of the five places, while the two
    // places between stay zero. The table has no row 40, so the id is kept with effect 0 and
    // rating 0.
    s.attributes[4] = {40, 0, 0.0f};
    s.pathBounceLength = 2.5f;
    s.wind[0] = 0.3f, s.wind[1] = -1.0f;
    s.frameRateLow = 30.0f, s.frameRateHigh = 60.0f, s.frameRateAverage = 58.5f;
    s.bagNumber = 2;
    return s;
  }
  // Sets the inputs that a live launch gathers, with the same numbers as SampleShot. Call it
  // before Launch. It needs the handler tables from SetUp, because the frame rates and the chosen
  // spin are kept in handler blocks.
  static void SetAimValues() {
    tvShotPhysics.spinAngle = 0.1f;
    tvShotPhysics.spinScale = 200.0f;
    tvMatch.aimSwing = 0.75f;
    ChooseSpin(0.25f, -0.5f);
    tvMatch.shotMarker = 4;
    // The frame rates of the hole shown, as the hole view keeps them.
    int32_t* view = tvHandler_StateAtLeast(matchid::kHoleView, holeviewword::kWords);
    ASSERT_NE(view, nullptr);
    view[holeviewword::kRateLow] = 30, view[holeviewword::kRateHigh] = 60;
    // The average is a float kept in an integer word, so its bits are stored as they are. The low
    // and high rates beside it are plain whole numbers.
    view[holeviewword::kRateAverage] = std::bit_cast<int32_t>(58.5f);
    tvWind.direction[0] = 0.3f, tvWind.direction[1] = -1.0f;
  }
  // Where the stub simulation put the shot: the target and the ball it was given.
  static void ExpectSimulated(const float target[3], const float ball[3]) {
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(tvShotPhysics.target[i], target[i]) << i;
      EXPECT_EQ(tvShotPhysics.frames[0].start[i], ball[i]) << i;
    }
  }

  testkit::SandboxFolders folders_;
};

// The Part's fields of SampleShot, six decimals each.
constexpr const char* kSampleLine =
    "1.234568;-2.250000;3.000000;10.000000;20.500000;-0.125000;2.000000;0.000000;0.000000;0.000000;2;0.100000;"
    "0.750000;-0.500000;200.000000;2;0.000000;0.250000;2;70;3.000000;-2.000000;12.000000;180.000000;31.000000;4;"
    "1.250000;1;6;0.500000;2;12;1.500000;0;0;0.000000;0;0;0.000000;40;0;0.000000;2.500000;0.300000;-1.000000;"
    "30.000000;60.000000;58.500000;2";

// The 28 bit fields that follow the decimals, in the order of the line. They cover just the fields
// that are floats in the record. The spin limits, curve, range and arc angle are printed with six
// decimals too, but they are whole words and have no bit field.
std::string SampleBits() {
  const float f[] = {1.2345678f, -2.25f, 3.0f, 10.0f, 20.5f, -0.125f, 2.0f, 0, 0, 0, 0.1f, 0.75f, -0.5f, 200.0f,
                     0, 0.25f, 1.25f, 0.5f, 1.5f, 0, 0, 0, 2.5f, 0.3f, -1.0f, 30.0f, 60.0f, 58.5f};
  std::string bits;
  for (float v : f) bits += Hex(v);
  return bits;
}

// Checks a real launch from end to end: the record filled from player, tables and aim, the
// simulation's input, and the stored text. It then checks which launches store a line at all.
TEST_F(ShotInputTest, LiveLaunchFillsTheRecordAndStoresTheLine) {
  SetAimValues();
  // An arbitrary surface that stands in for a filled cache. The stored launch must put it back to
  // -1, while the plain preview further down must leave it at 7.
  tvSurfacePhysicsCache.surface = 7;
  testkit::LogCapture log;
  Launch(1.2345678f, -2.25f, 3.0f, kShotRealValidated);
  const ShotInput want = SampleShot();
  EXPECT_TRUE(SameBits(tvLiveShot, want));
  ExpectSimulated(want.target, want.ball);
  EXPECT_EQ(tvSurfacePhysicsCache.surface, -1);
  EXPECT_TRUE(log.Contains("attribute 40 outside the SecondaryAttribute table"));
  // The bits join the decimals without an extra separator, since each bit field brings its own
  // leading semicolon.
  EXPECT_EQ(Stored(), kSampleLine + SampleBits());
  EXPECT_STREQ(tvShot_SentText(), Stored().c_str());

  // A preview is not stored, and the cache stays; the replay-save flag stores it.
  ClearSentShotData();
  // With nothing sent, the text pointer is null, whereas the stored string reads as empty.
  EXPECT_EQ(tvShot_SentText(), nullptr);
  tvSurfacePhysicsCache.surface = 7;
  Launch(1, 2, 3, kShotPreview);
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(tvSurfacePhysicsCache.surface, 7);
  tvMatch.replaySave = 1;
  Launch(1, 2, 3, kShotPreview);
  EXPECT_NE(Stored(), "");
  EXPECT_EQ(tvSurfacePhysicsCache.surface, -1);
}

// Plays stored lines of several shapes back through ReplaySentShotData. A complete tail of bits
// restores the record exactly. With no tail or a partial one, the decimals are used instead, and a
// line that lacks a field is refused.
TEST_F(ShotInputTest, SentLineReplaysExactlyWithItsBitsAndToSixDecimalsWithout) {
  SetAimValues();
  // The result record is built in a realtime match, and the last check in the loop reads it.
  tvMatch.realtimeMatch = 1;
  Launch(1.2345678f, -2.25f, 3.0f, kShotRealValidated);
  const ShotInput sent = tvLiveShot;
  const std::string line = Stored();
  // A copy of the frames, because each replay writes its own flight over tvShotPhysics.frames.
  const std::vector<FlightFrame> flown(tvShotPhysics.frames, tvShotPhysics.frames + tvShotPhysics.frameCount);

  struct Case {
    const char* name;
    std::string line;
    int32_t result;
    bool exact;
  };
  const Case cases[] = {
      {"with bits", line, 1, true},
      {"old line", kSampleLine, 1, false},
      {"some bits only", std::string(kSampleLine) + ";3f9e0652;00000000", 1, false},
      {"last field missing", std::string(kSampleLine).substr(0, std::string(kSampleLine).rfind(';')), 0, false},
      {"one character", "7", 0, false},
      {"empty", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears everything a replay fills. Without this, a refused line could seem to have worked on
    // what the case before it left behind.
    tvLiveShot = {};
    tvShotPhysics.frameCount = 0;
    tvShotPhysics.cupBottomFrame = -1;
    tvShotResult = {};
    Plat_SetStoredString("SentShotData", c.line.c_str());
    testkit::LogCapture log;
    ASSERT_EQ(ReplaySentShotData(), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(SameBits(tvLiveShot, ShotInput{}));  // nothing taken from a cut line
      EXPECT_EQ(tvShotPhysics.frameCount, 0);          // nor simulated
      continue;
    }
    if (c.exact) {
      EXPECT_TRUE(SameBits(tvLiveShot, sent));
      // After a reconnection the stored line flies the very same frames.
      ASSERT_EQ(tvShotPhysics.frameCount, static_cast<int32_t>(flown.size()));
      EXPECT_EQ(memcmp(flown.data(), tvShotPhysics.frames, flown.size() * sizeof(FlightFrame)), 0);
    } else {
      // Floats to six decimals; whole words as they were, 19-23 included.
      ShotInput want = sent;
      // Of the sample's floats, just target x loses digits at six decimals: 1.2345678 is printed
      // as 1.234568. The others, such as 0.1 and 58.5, read back to the same float, so the rest of
      // the record must match bit for bit.
      want.target[0] = 1.234568f;
      EXPECT_NE(want.target[0], sent.target[0]);
      EXPECT_TRUE(SameBits(tvLiveShot, want));
    }
    // The log line belongs to a tail that is begun but incomplete. A line with no bits at all is
    // accepted without it.
    EXPECT_EQ(log.Contains("holds 2 of 28 float bit fields"), std::string(c.name) == "some bits only");
    ExpectSimulated(tvLiveShot.target, tvLiveShot.ball);
    EXPECT_EQ(tvShotResult.players[0].position[1], 20.5f);  // the result record follows
  }
}

TEST_F(ShotInputTest, ReplayedPuttPreviewsFirstAndClearsTheFlagstickFlag) {
  std::string line = kSampleLine;
  // The search text includes the zero field after the lie surface to pin down the place, but just
  // nine characters, the semicolon and "2.000000", are replaced.
  line.replace(line.find(";2.000000;0.000000"), 9, ";5.000000");  // lie surface 5: a putt
  for (const char* text : {kSampleLine, line.c_str()}) {
    tvMatch.flagstickOut = 1;
    Plat_SetStoredString("SentShotData", text);
    // The flag was set to 1 for both lines, so a 0 afterwards shows that the replay cleared it.
    // The comparisons below test the pointer, not the text: the loop holds kSampleLine itself in
    // its first pass and the edited copy in its second.
    ASSERT_EQ(ReplaySentShotData(), 1);
    // A one-frame preview never passes the pin: the putt plays with the flagstick in.
    EXPECT_EQ(tvMatch.flagstickOut, text == kSampleLine ? 1 : 0) << text;
    EXPECT_EQ(tvShotPhysics.frames[0].surface, text == kSampleLine ? 2 : 5);
  }
}

TEST_F(ShotInputTest, StoredAndReceivedFloatsThatAreNotFiniteReadZero) {
  std::string line = kSampleLine;
  // The first field has no semicolon before it, so it is replaced from the start of the line up to
  // the first one.
  line.replace(0, line.find(';'), "nan");
  std::string bits = SampleBits();
  bits.replace(bits.find(Hex(-2.25f)), 9, ";7f800000");  // target y: infinity
  Plat_SetStoredString("SentShotData", (line + bits).c_str());
  ASSERT_EQ(ReplaySentShotData(), 1);
  EXPECT_EQ(tvLiveShot.target[0], 1.2345678f);  // the bits win over "nan"
  // The decimals still say -2.25 here. A bit field that is not finite therefore reads as zero and
  // does not fall back to the decimal text.
  EXPECT_EQ(tvLiveShot.target[1], 0.0f);
  Plat_SetStoredString("SentShotData", line.c_str());
  ASSERT_EQ(ReplaySentShotData(), 1);
  EXPECT_EQ(tvLiveShot.target[0], 0.0f);

  tvMatch.realtimeMatch = 1;
  tvMatch.currentPlayer = 1;
  // In a realtime match on player 1's turn, the launch takes tvReceivedShot. The checks read that
  // same record afterwards, because the bad floats are put to zero in place, before the simulation
  // gets the ball position.
  tvReceivedShot = SampleShot();
  tvReceivedShot.ball[2] = std::numeric_limits<float>::quiet_NaN();
  tvReceivedShot.sideSpin = -std::numeric_limits<float>::infinity();
  Launch(0, 0, 0, kShotRealValidated);
  EXPECT_EQ(tvReceivedShot.ball[2], 0.0f);
  EXPECT_EQ(tvReceivedShot.sideSpin, 0.0f);
  EXPECT_EQ(tvShotPhysics.frames[0].start[2], 0.0f);
}

// Goes through the previous, replayed, opponent's and live shot in turn. The arguments and the
// stored sample have different targets, so the simulated target tells which source was used. The
// ball is the same for all of them and cannot tell. Each block undoes its switches where the next
// one would be affected.
TEST_F(ShotInputTest, LaunchTakesTheShotFromItsSource) {
  SetAimValues();
  const float args[3] = {7.0f, 8.0f, 9.0f};
  const float sample[3] = {1.2345678f, -2.25f, 3.0f};
  const float ball[3] = {10.0f, 20.5f, -0.125f};

  // A previous shot whose club is not in the bag: club data row 1, two log texts.
  {
    SCOPED_TRACE("previous");
    tvMatch.previousShot = 1;
    tvPreviousShot = SampleShot();
    tvPreviousShot.clubId = 3;
    // Zeroed so that the 55 expected below can have come from nowhere but club data row 1.
    tvPreviousShot.accuracy = 0;
    host::ClearRecordedCalls();
    testkit::LogCapture log;
    Launch(args[0], args[1], args[2], kShotRealValidated);
    EXPECT_TRUE(log.Contains("clubDataId = -1 for clubID 3"));
    bool remote = false;
    // Both texts have to be found in the same recorded call, so the code and the message belong to
    // one report. The calls were cleared before the launch to keep earlier ones out.
    for (const std::string& call : host::RecordedCalls())
      remote |= call.find("ErrorCode=87") != std::string::npos &&
                call.find("Message=Don't have clubdata for clubId 3 in IsPrevious - bag is 1 2 -1 -1 -1 -1 -1 -1") !=
                    std::string::npos;
    EXPECT_TRUE(remote);
    EXPECT_EQ(tvPreviousShot.accuracy, 55);  // words 18 on from row 1
    // Row 1 holds 1.5, cut to a whole number as in a live launch, while the needle speed below
    // keeps its fraction.
    EXPECT_EQ(tvPreviousShot.maxSpin, 1);
    EXPECT_EQ(tvPreviousShot.needleSpeedMod, 0.5f);
    EXPECT_EQ(tvPreviousShot.clubId, 3);  // words 0-17 stay
    ExpectSimulated(sample, ball);
    EXPECT_EQ(Stored(), "");  // only a live shot is stored
    tvMatch.previousShot = 0;
  }
  // A replayed shot plays the tables' spare rows.
  {
    SCOPED_TRACE("replay");
    tvMatch.replayActive = 1;
    tvReceivedShot = SampleShot();
    Launch(args[0], args[1], args[2], kShotReal);
    EXPECT_EQ(tvReceivedShot.ballId, tvGameData.balls.count);
    EXPECT_EQ(tvMatchPlayers[0].selectedBall, tvGameData.balls.count);
    ExpectSimulated(sample, ball);
    // A preview during a replay is the live aim's.
    Launch(args[0], args[1], args[2], kShotPreview);
    ExpectSimulated(args, ball);
    tvMatch.replayActive = 0;
    // The replay moved the player's own ball to the spare row, so the fixture's ball is put back
    // for the next block.
    tvMatchPlayers[0].selectedBall = 2;
  }
  // The opponent's shot: its club's slot becomes current, its ball the player's.
  {
    SCOPED_TRACE("opponent");
    tvMatch.realtimeMatch = 1;
    tvMatch.localSeat = 0;
    tvMatch.currentPlayer = 1;
    MatchPlayerRecord& p = tvMatchPlayers[1];
    // Starts the opponent on the other slot and the other ball, so that the change to slot 1,
    // where club 2 sits, and to ball 2 is visible.
    p.currentSlot = 0;
    p.selectedBall = 1;
    tvReceivedShot = SampleShot();
    Launch(args[0], args[1], args[2], kShotRealValidated);
    EXPECT_EQ(p.currentSlot, 1);
    EXPECT_EQ(p.selectedBall, 2);
    EXPECT_EQ(tvMatch.receivedShot, 1);
    ExpectSimulated(sample, ball);

    // A club outside the bag and a ball outside the table change nothing (log lines).
    tvReceivedShot.clubId = 3;
    tvReceivedShot.ballId = 77;
    testkit::LogCapture log;
    Launch(args[0], args[1], args[2], kShotRealValidated);
    EXPECT_TRUE(log.Contains("club 3 is not in the bag"));
    EXPECT_TRUE(log.Contains("ball 77 outside the Ball table"));
    EXPECT_EQ(p.currentSlot, 1);
    EXPECT_EQ(p.selectedBall, 2);
    // The unknown ball is zeroed in the received record, while the player keeps the ball chosen by
    // the launch before.
    EXPECT_EQ(tvReceivedShot.ballId, 0);
    // The local player's own turn is live.
    tvMatch.currentPlayer = 0;
    Launch(args[0], args[1], args[2], kShotRealValidated);
    ExpectSimulated(args, ball);
    EXPECT_EQ(tvLiveShot.target[0], 7.0f);
  }
}

// Three launches separate the two conditions: a real shot with the release flag set, a preview
// with it cleared, and a real shot with it cleared. Just the last one writes the file.
TEST_F(ShotInputTest, DebugTextsGoThroughTheFileSaveUnlessReleased) {
  const std::filesystem::path saved = folders_.documents / "shotvalid.txt";
  Launch(1, 2, 3, kShotRealValidated);
  EXPECT_FALSE(std::filesystem::exists(saved));
  tvSettings.releaseFlag = 0.0f;
  Launch(1, 2, 3, kShotPreview);  // not saved: no save flag
  EXPECT_FALSE(std::filesystem::exists(saved));
  Launch(1, 2, 3, kShotRealValidated);
  // Opened as binary so that the carriage returns and the closing zero byte arrive unchanged. The
  // checks show that the text's terminator is saved with it.
  std::ifstream file(saved, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str().substr(0, 11), "{\"Data\":[\r\n");
  EXPECT_EQ(text.str().back(), '\0');
}

// Adds known side fade, wind and added velocity values to the base fixture, for the tests that
// write the flight out as text. Components not set here stay zero and are expected as 0.000000.
class ShotTextTest : public ShotInputTest {
 protected:
  void SetUp() override {
    ShotInputTest::SetUp();
    ShotPhysics& p = tvShotPhysics;
    p.sideFadeVelocity[0] = 0.5f, p.sideFadeVelocity[1] = -0.25f;
    p.sideFadeAcceleration[0] = 0.125f;
    p.wind[0] = 1.5f, p.wind[1] = -2.0f;
    p.addVelocity[1] = 0.25f, p.addVelocity[2] = -1.0f;
  }
  // Runs a writer on a buffer filled with 'x', so the zero at the append offset must come from the
  // writer itself. The offset is also the text's length. The buffer is static and reused, which is
  // why a copy is returned.
  static std::string Write(void (*writer)(std::span<char>)) {
    static char buffer[1 << 16];
    memset(buffer, 'x', sizeof buffer);
    writer(std::span<char>(buffer, sizeof buffer));
    EXPECT_EQ(buffer[tvStr_GetAppendOffset()], '\0');
    return std::string(buffer, static_cast<size_t>(tvStr_GetAppendOffset()));
  }
};

TEST_F(ShotTextTest, FlightJsonHasOneTuplePerFrameAndNoTrailingComma) {
  const std::string head =
      "{\"NumFrames\":%d,\"SideFadeVelX\":0.500000,\"SideFadeVelY\":-0.250000,\"SideFadeAccelX\":0.125000,"
      "\"SideFadeAccelY\":0.000000,\"WindValX\":1.500000,\"WindValY\":-2.000000,\"AddVelX\":0.000000,"
      "\"AddVelY\":0.250000,\"AddVelZ\":-1.000000,\"Data\":[";
  ShotPhysics& p = tvShotPhysics;
  p.frames[0] = Frame(kBallStopped, 10, 20.5f, 3, 0, 0, 0);
  p.frameCount = 1;
  std::string want = head;
  want.replace(want.find("%d"), 2, "1");
  EXPECT_EQ(Write(WriteFlightJson), want + "0,10.000000,20.500000,3.000000,0.000000,0.000000,0.000000,0,0,0.000000]}");

  // Each tuple holds the frame's index, position, velocity, state, contact flags and air height.
  // Frame 1 thus begins with 1 and carries state 2 for rolling and flags 3, the two contact bits
  // together.
  p.frames[0] = Frame(kBallInAir, 0, 0, 1, 60, 0, 60.5f, 0, 1.25f);
  p.frames[1] = Frame(kBallRolling, 1, 0, 0, 30, -1, 0, kContactCourseInAir | kContactGroundRolling);
  p.frames[2] = Frame(kBallStopped, 1.5f, 0, 0, 0, 0, 0);
  p.frameCount = 3;
  want = head;
  want.replace(want.find("%d"), 2, "3");
  const std::string json = Write(WriteFlightJson);
  EXPECT_EQ(json, want +
                      "0,0.000000,0.000000,1.000000,60.000000,0.000000,60.500000,1,0,1.250000,"
                      "1,1.000000,0.000000,0.000000,30.000000,-1.000000,0.000000,2,3,0.000000,"
                      "2,1.500000,0.000000,0.000000,0.000000,0.000000,0.000000,0,0,0.000000]}");
  EXPECT_EQ(tvDoc_LoadText(1, json.c_str()), 1);  // a JSON document as it stands
  tvDoc_Close(1);

  // A buffer too small keeps a cut, terminated text and says so.
  char small[40];
  testkit::LogCapture log;
  WriteFlightJson(small);
  // Of the 40 bytes, 39 hold text and the last one holds the terminator.
  EXPECT_EQ(std::string(small), want.substr(0, sizeof small - 1));
  EXPECT_TRUE(log.Contains("flight JSON does not fit"));
}

// Seven frames become four runs. A run's first line gives its state, first frame, number of frames
// and starting point. Air runs add the first velocity, the end point, the last frame's contact
// flags and every air height. The rolling run adds its end point and an x,y velocity pair per
// frame, and the stopped run has its first line alone.
TEST_F(ShotTextTest, ShotPathRunsEndAtContactsAndStateChanges) {
  ShotPhysics& p = tvShotPhysics;
  p.frames[0] = Frame(kBallInAir, 0, 0, 1, 60, 0, 60, 0, 1.0f);
  p.frames[1] = Frame(kBallInAir, 1, 0, 2, 60, 0, 30, kContactCourseInAir, 1.5f);
  p.frames[2] = Frame(kBallInAir, 2, 0, 1.5f, 60, 0, -30, 0, 0.5f);
  // Ground contact on rolling frames does not end a run, unlike the course contact in the air on
  // frame 1. Frames 3 to 5 therefore stay together.
  p.frames[3] = Frame(kBallRolling, 3, 0, 0, 30, 0, 0, kContactGroundRolling);
  p.frames[4] = Frame(kBallRolling, 3.5f, 0, 0, 15, 0, 0, kContactGroundRolling);
  p.frames[5] = Frame(kBallRolling, 3.75f, 0, 0, 0.5f, 0.25f, 0);
  p.frames[6] = Frame(kBallStopped, 3.75f, 0, 0, 0, 0, 0);
  // The end points of frames 0 to 5. Frame 2 ends at height 0.5 although frame 3 starts at 0, so
  // the text shows that a run's end is read from its own last frame and not from the next frame's
  // start.
  const float ends[6][3] = {{1, 0, 2}, {2, 0, 1.5f}, {3, 0, 0.5f}, {3.5f, 0, 0}, {3.75f, 0, 0}, {3.75f, 0, 0}};
  for (int32_t i = 0; i < 6; ++i)
    for (int32_t k = 0; k < 3; ++k) p.frames[i].end[k] = ends[i][k];
  p.frameCount = 7;
  tvPinTarget.geometry.point[0] = 4.0f;
  EXPECT_EQ(Write(WriteShotPathText),
            "{\"Data\":[\r\n7.000000,\r\n0.500000,-0.250000,\r\n0.125000,0.000000,\r\n1.500000,-2.000000,\r\n"
            "0.000000,0.250000,-1.000000,\r\n4.000000,0.000000,0.000000,\r\n\r\n"
            // Air frames 0-1: the course contact of frame 1 ends the run.
            "1.000000,0.000000,2.000000,0.000000,0.000000,1.000000,\r\n60.000000,0.000000,60.000000,\r\n"
            "2.000000,0.000000,1.500000,\r\n1.000000,\r\n1.000000,1.500000,\r\n\r\n"
            // Air frame 2: the state changes after it.
            "1.000000,2.000000,1.000000,2.000000,0.000000,1.500000,\r\n60.000000,0.000000,-30.000000,\r\n"
            "3.000000,0.000000,0.500000,\r\n0.000000,\r\n0.500000,\r\n\r\n"
            // One rolling run.
            "2.000000,3.000000,3.000000,3.000000,0.000000,0.000000,\r\n3.750000,0.000000,0.000000,\r\n"
            "30.000000,0.000000,15.000000,0.000000,0.500000,0.250000,\r\n\r\n"
            "0.000000,6.000000,1.000000,3.750000,0.000000,0.000000,\r\n\r\n"
            "]}");
}

// The current player's entry is built from the flight and the other player's from the match
// record. In the table, x 5 means the ball stays where the last frame put it, and x 1 means it
// goes back to frame 0's point, which also sets bit 0x1.
TEST_F(ShotInputTest, ResultRecordCarriesTheFlightsEndAndOutcomeBits) {
  tvMatch.realtimeMatch = 1;
  tvMatch.currentPlayer = 1;
  tvPinTarget.geometry.point[0] = 4.0f, tvPinTarget.geometry.point[2] = 0.5f;
  tvMatchPlayers[0].holed = 1;
  tvMatchPlayers[0].position[0] = -3.0f;
  ShotPhysics& p = tvShotPhysics;
  p.frames[0] = Frame(kBallInAir, 1, 2, 3, 0, 0, 0);
  p.frames[1] = Frame(kBallRolling, 5, 6, 7, 0, 0, 0);
  p.frameCount = 2;
  struct Case {
    const char* name;
    int32_t objectContact, lastSurface, cupBottomFrame;
    ShotOutcomeFlags flags;
    int32_t holed;
    float x;
    int32_t outcome;
  };
  const Case cases[] = {
      {"rests on the course", 0, 2, -1, {}, 0, 5, 0},
      {"holed", 0, 2, 1, {1, 1, 0, 0, 0, {0, 0, 0}}, 1, 5, 0x2 | 0x4},
      {"on an object", 1, 2, -1, {}, 0, 1, 0x1},
      {"in water", 0, 10, -1, {0, 0, 1, 0, 0, {0, 0, 0}}, 0, 1, 0x1 | 0x8},
      {"out of bounds", 0, 11, -1, {}, 0, 1, 0x1},
      {"bunker and the match's words", 0, 9, -1, {0, 0, 0, 1, 1, {1, 1, 1}}, 0, 5, 0x10 | 0x20 | 0x40 | 0x80 | 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.objectContact = c.objectContact;
    p.frames[1].surface = c.lastSurface;
    p.cupBottomFrame = c.cupBottomFrame;
    tvShotOutcome = c.flags;
    // The record is not cleared between cases. The builder must overwrite position, holed and
    // outcome each time, yet leave these kept words as they were.
    tvShotResult.players[1].kept[0] = 42;
    BuildShotResultSync();
    const ShotResultPlayer& me = tvShotResult.players[1];
    EXPECT_EQ(me.holed, c.holed);
    EXPECT_EQ(me.position[0], c.x);
    EXPECT_EQ(me.outcome, c.outcome);
    EXPECT_EQ(me.kept[0], 42);
    const ShotResultPlayer& other = tvShotResult.players[0];
    EXPECT_EQ(other.holed, 1);
    EXPECT_EQ(other.position[0], -3.0f);
    EXPECT_EQ(other.outcome, 0);
    EXPECT_EQ(tvShotResult.pin[2], 0.5f);
  }
  // Outside a realtime match the record is left alone.
  tvMatch.realtimeMatch = 0;
  tvShotResult = {};
  BuildShotResultSync();
  // The pin target is still at x 4, so a zero here proves that the record was not written.
  EXPECT_EQ(tvShotResult.pin[0], 0.0f);
}

TEST_F(ShotTextTest, GoldenShotRequestCarriesTheLiveShotAndItsFlight) {
  tvBackend_Reset();
  ASSERT_TRUE(SetBackendUserId("u1"));
  snprintf(tvUser.sessionId, sizeof tvUser.sessionId, "s1");
  InitWebRequest(&tvMainChannel, 1);
  // Leaves the body as plain text, so it can be compared and parsed below.
  tvMainChannel.packed = 0;
  tvLiveShot = SampleShot();
  tvShotPhysics.frames[0] = Frame(kBallStopped, 10, 20.5f, 3, 0, 0, 0);
  tvShotPhysics.frameCount = 1;
  tvBackend.golden = {1, 0, 3, 7, 250, 2, 0, 0};
  SendGoldenShotRequest();
  // SetUp cleared the stored line, and the request is held back until there is one. It stays
  // pending, so a later call can still send it.
  EXPECT_EQ(tvMainChannel.bodyLength, 0);  // no stored shot yet: nothing sent
  EXPECT_EQ(tvBackend.golden.pending, 1);

  // Stores the live shot filled in above, which is what the second attempt was waiting for.
  SentShotData();
  SendGoldenShotRequest();
  ASSERT_GT(tvMainChannel.bodyLength, 0);
  const std::string body(static_cast<const char*>(tvMainChannel.body), static_cast<size_t>(tvMainChannel.bodyLength));
  // One body carries two calls: the validation of the shot and the request for the next wind. The
  // flight JSON is placed in the first as a nested object, not as a quoted string, so its braces
  // have to balance with the text around it.
  EXPECT_EQ(body,
            "q={\"UserId\":\"u1\",\"Version\":1,\"SessionId\":\"s1\",\"Calls\":[{\"Id\":\"2\",\"Service\":"
            "\"User/ValidateGoldenShot\",\"Data\":{\"ShotType\":3,\"HoleId\":7,\"PointsWon\":250,\"Difficulty\":2,"
            "\"ClubId\":2,\"BallId\":2,\"Accuracy\":70,\"MaxSpin\":3,\"MinSpin\":-2,\"Curve\":12,\"RangeMax\":180,"
            "\"DefaultArcAngle\":31,\"NeedleSpeedMod\":1.250000,\"b1\":1,\"b1e\":6,\"b1r\":0.500000,\"b2\":2,"
            "\"b2e\":12,\"b2r\":1.500000,\"b3\":0,\"b3e\":0,\"b3r\":0.000000,\"b4\":0,\"b4e\":0,\"b4r\":0.000000,"
            "\"b5\":40,\"b5e\":0,\"b5r\":0.000000,\"pbl\":2.500000,\"Data\":{\"NumFrames\":1,\"SideFadeVelX\":0.500000,"
            "\"SideFadeVelY\":-0.250000,\"SideFadeAccelX\":0.125000,\"SideFadeAccelY\":0.000000,\"WindValX\":1.500000,"
            "\"WindValY\":-2.000000,\"AddVelX\":0.000000,\"AddVelY\":0.250000,\"AddVelZ\":-1.000000,\"Data\":["
            "0,10.000000,20.500000,3.000000,0.000000,0.000000,0.000000,0,0,0.000000]}}},{\"Id\":\"3\",\"Service\":"
            "\"User/GetGoldenShotWind\",\"Data\":{\"ShotType\":3,\"Difficulty\":2}}]}");
  // Skips the two characters "q=" to parse the JSON behind them.
  EXPECT_EQ(tvDoc_LoadText(1, body.c_str() + 2), 1);
  tvDoc_Close(1);
  EXPECT_EQ(tvBackend.golden.pending, 0);
  tvMainChannel.busy = 0;
  FreeWebRequest(&tvMainChannel);
  // The fixture's TearDown does not reset the backend, so the user id and the golden shot values
  // are cleared here.
  tvBackend_Reset();
}

}  // namespace
