// The call queue, the channel's packing and buffers, the environments: no server needed.
#include "net/backend/backend.h"

#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/pack.h"
#include "engine/plat.h"
#include "engine/blk.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/tours.h"
#include "gui/appear.h"
#include "gui/env.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "net/backend/env.h"
#include "net/backend/internal.h"
#include "packfix/packfix.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The backend's queue, slots and channels are globals, so this fixture clears them on both sides
// of a test. Environments and Pollers derive from it: their SetUp runs this one first and their
// TearDown runs this one last, so engine services exist for as long as they need them.
class Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    host::Settings_Reset();
    tvBackend_Reset();
    // Analytics is switched on because the pump test expects an Analytics/Event call to appear in
    // the queue.
    tvAnalyticsEnabled = 1.0f;
  }
  // Blocks are freed last, after the backend and the main channel have let go of their state.
  // Tests put blocks straight into call slots and leave them there, so this is also where those
  // go.
  void TearDown() override {
    tvBackend_Reset();
    FreeWebRequest(&tvMainChannel);
    tvBlk_FreeAll();
  }
  // The default data is one JSON member without braces. Other tests pass plain filler such as a
  // run of 'd', so what the queue accepts here turns on length, not on valid JSON.
  static int32_t Call(const std::string& data = "\"a\":1", int32_t wantReply = 1) {
    return QueueServiceCall("User/Get", data.c_str(), wantReply);
  }
};

TEST_F(Queue, IdsStartAtTwoWrapAfter999AndOutsideIdsReadFailed) {
  EXPECT_EQ(Call(), 2);
  // The counter is set by hand to avoid making hundreds of calls. From 998 the next id is 999 and
  // the one after it is 1, so 0 is not drawn at the wrap.
  tvBackend.lastCallId = 998;
  EXPECT_EQ(Call(), 999);
  // The slot of the wrapped id still holds an old reply: drawing the id frees it.
  tvBackend.callSlots.slots[1].reply = static_cast<char*>(tvBlk_Alloc(8));
  EXPECT_EQ(Call(), 1);
  EXPECT_EQ(GetCallReply(1), nullptr);
  // Id -1 is special: it reads as answered, status 200 with a reply. The others have no slot, 1000
  // being one past the last id 999, and read status -1 with no reply.
  struct Case {
    int32_t id, status;
    bool reply;
  } cases[] = {{-1, 200, true}, {1000, -1, false}, {-2, -1, false}, {123456, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetCallStatus(c.id), c.status);
    EXPECT_EQ(GetCallReply(c.id) != nullptr, c.reply);
    ReleaseCallSlot(c.id);  // no slot, nothing touched
  }
}

// The tenth call moves the open batch to the queue, which leaves one message and no open calls.
// The eleventh call then starts a new batch, so NumCalls is 1 again.
TEST_F(Queue, TenCallsCloseABatchAndLimitsRefuseWithMinusOne) {
  for (int i = 0; i < 10; ++i) Call();
  EXPECT_EQ(tvBackend.server.NumMessages, 1);
  EXPECT_EQ(tvBackend.server.NumCalls, 0);
  Call();
  EXPECT_EQ(tvBackend.server.NumCalls, 1);

  testkit::LogCapture log;
  // usesId records where a refusal happens. A service name that is too long is refused before an
  // id is drawn, so lastCallId stays. Data that is too long, or an object too big for a batch, is
  // refused after the draw and uses up an id.
  struct Case {
    const char* name;
    std::string service, data;
    bool accepted, usesId;
  } cases[] = {
      {"data at the limit", "User/Get", std::string(kCallDataMax, 'd'), true, true},
      {"data one over", "User/Get", std::string(kCallDataMax + 1, 'd'), false, true},
      {"service at the limit", std::string(kServiceNameMax, 's'), "", true, true},
      {"service one over", std::string(kServiceNameMax + 1, 's'), "", false, false},
      {"object over a batch", std::string(kServiceNameMax, 's'), std::string(6200, 'd'), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t last = tvBackend.lastCallId;
    int32_t id = QueueServiceCall(c.service.c_str(), c.data.c_str(), 1);
    EXPECT_EQ(id >= 1, c.accepted);
    EXPECT_EQ(tvBackend.lastCallId, c.usesId ? last + 1 : last);
    // Status 0 means the call is still waiting for its answer.
    if (c.accepted) EXPECT_EQ(GetCallStatus(id), 0);
  }
  EXPECT_TRUE(log.Contains("call object of"));
  // A big call that does not fit the open batch closes it and starts the next alone.
  EXPECT_EQ(tvBackend.server.NumCalls, 1);
}

TEST_F(Queue, SixtyFourWaitingBatchesRefuseTheNextCloseAndFailTheDroppedCall) {
  // Each round closes a batch of one call, which fills the queue without relying on the ten-call
  // limit. CloseCallBatch returns 1 while there is room and 0 once the queue is full.
  for (int i = 0; i < kBatchQueueSize; ++i) {
    Call();
    ASSERT_EQ(CloseCallBatch(), 1);
  }
  // The 200 filler characters take up room in the open batch, so the later call with kCallDataMax
  // characters cannot join it and has to ask for a close that the full queue refuses.
  int32_t kept = Call("\"k\":\"" + std::string(200, 'k') + "\"");
  EXPECT_EQ(CloseCallBatch(), 0);
  EXPECT_EQ(tvBackend.server.NumCalls, 1);  // the open batch keeps its call
  EXPECT_EQ(GetCallStatus(kept), 0);
  // A call that needs the batch closed first is dropped: it fails now, not never.
  int32_t dropped = Call(std::string(kCallDataMax, 'x'));
  EXPECT_EQ(GetCallStatus(dropped), -1);
  EXPECT_EQ(tvBackend.server.NumMessages, kBatchQueueSize);
}

TEST_F(Queue, FailSentBatchFailsOnlyPendingCalls) {
  int32_t a = Call(), b = Call(), c = Call();
  CloseCallBatch();
  // Written straight into the slot, as if b had been answered already. FailSentBatch must change
  // only slots still at 0, so b keeps 200 while a and c go to -1, and the batch leaves the queue.
  tvBackend.callSlots.slots[b].status = 200;
  FailSentBatch();
  EXPECT_EQ(GetCallStatus(a), -1);
  EXPECT_EQ(GetCallStatus(b), 200);
  EXPECT_EQ(GetCallStatus(c), -1);
  EXPECT_EQ(tvBackend.server.NumMessages, 0);

  // The golden-shot request: both of its calls fail, the queue is left alone.
  int32_t queued = Call();
  CloseCallBatch();
  // The last two values are the request's call ids, 40 and 41. While this request is the one in
  // flight, FailSentBatch fails those two calls instead of the calls of the batch at the front of
  // the queue.
  tvBackend.golden = {0, 1, 0, 0, 0, 0, 40, 41};
  // Both slots are set to pending first, because a slot with any other status would be left as it
  // is.
  tvBackend.callSlots.slots[40].status = 0;
  tvBackend.callSlots.slots[41].status = 0;
  FailSentBatch();
  EXPECT_EQ(GetCallStatus(40), -1);
  EXPECT_EQ(GetCallStatus(41), -1);
  EXPECT_EQ(GetCallStatus(queued), 0);
  EXPECT_EQ(tvBackend.server.NumMessages, 1);
}

// A golden-shot request the pump cannot build (here: no block for its flight) sends
// nothing: both of its calls fail at once and the channel is free, so the next call goes
// out on the next pass instead of the queue waiting for an answer that never comes.
TEST_F(Queue, AnUnbuildableGoldenShotRequestFailsBothCallsAndTheNextCallGoesOut) {
  testkit::ErrorCapture errors;
  ASSERT_TRUE(SetBackendUserId("u1"));
  InitWebRequest(&tvMainChannel, 1);
  // With packing off the body goes out as plain text, so the search for the call's id further down
  // can read it directly.
  tvMainChannel.packed = 0;
  Plat_SetStoredString("SentShotData", "12,34");
  tvBackend.golden = {1, 0, 3, 7, 250, 2, 0, 0};
  // Takes blocks until the allocator returns null, so the pump finds none for the flight. The
  // pointers are kept so that every block can be given back.
  std::vector<void*> held;
  while (void* block = tvBlk_Alloc(16)) held.push_back(block);
  ASSERT_FALSE(held.empty());
  PumpServerRequests();
  // The blocks must go back before the second pump, which needs memory to build the ordinary
  // request.
  for (void* block : held) tvBlk_Free(block);
  const GoldenShotRequestState& g = tvBackend.golden;
  EXPECT_EQ(g.pending, 0);
  EXPECT_EQ(g.inFlight, 0);
  // Both calls drew real ids although nothing was sent. Code that polls those ids therefore sees a
  // negative status instead of waiting on 0.
  ASSERT_GT(g.validationId, 0);
  ASSERT_GT(g.windId, 0);
  EXPECT_LT(GetCallStatus(g.validationId), 0);
  EXPECT_LT(GetCallStatus(g.windId), 0);
  EXPECT_EQ(tvBackend.server.InFlight, 0);
  EXPECT_EQ(tvMainChannel.bodyLength, 0) << "nothing went out";

  const int32_t next = Call("\"n\":5");
  CloseCallBatch();
  PumpServerRequests();
  ASSERT_GT(tvMainChannel.bodyLength, 0);
  const std::string body(static_cast<const char*>(tvMainChannel.body), static_cast<size_t>(tvMainChannel.bodyLength));
  EXPECT_NE(body.find("\"Id\":\"" + std::to_string(next) + "\""), std::string::npos) << body;
  EXPECT_EQ(tvBackend.server.InFlight, 1);
  // No answer is awaited, so the busy mark is cleared by hand before the fixture frees the
  // channel. The stored shot data is removed as well, since it is kept outside the backend state
  // that the fixture resets.
  tvMainChannel.busy = 0;
  Plat_SetStoredString("SentShotData", nullptr);
}

TEST_F(Queue, PumpSendsNothingForAnEmptyBatchAndGivesUpAfterTenPasses) {
  // The pump takes an empty batch off the queue without starting a request: NumMessages falls to 0
  // and InFlight stays 0.
  CloseCallBatch();  // an empty batch
  EXPECT_EQ(PumpServerRequests(), 1);
  EXPECT_EQ(tvBackend.server.NumMessages, 0);
  EXPECT_EQ(tvBackend.server.InFlight, 0);

  // The error comes from a reply as the wire carries it: the message is still escaped.
  int32_t failed = Call();
  CloseCallBatch();
  std::string reply = "{\"Data\":[{\"Id\":" + std::to_string(failed) +
                      ",\"Code\":500,\"message\":\"bad \\\"quote\\\"\"}]}";
  HandleServiceReply(reply.c_str());
  // The message keeps its backslashes, so it can be placed inside the JSON of the analytics event
  // unchanged. The check at pass 7 looks for exactly this escaped form.
  EXPECT_STREQ(tvBackend.server.Error.message, "bad \\\"quote\\\"");
  // With FailedCalls at 3 the pump counts its passes. Passes 1 to 9 return 1, an event with the
  // stored error is queued by pass 7, and pass 10 returns 0 and sets both FailedCalls and
  // GiveUpPasses back to 0.
  tvBackend.server.FailedCalls = 3;
  tvBackend.server.InFlight = 1;  // keeps the pump waiting on the channel
  for (int pass = 1; pass <= 10; ++pass) {
    SCOPED_TRACE(pass);
    int32_t r = PumpServerRequests();
    EXPECT_EQ(r, pass == 10 ? 0 : 1);
    if (pass == 7) {
      // An ASSERT, because the next line reads the first queue entry, which means nothing when the
      // queue is empty.
      ASSERT_EQ(tvBackend.server.NumMessages, 1);
      std::string batch = tvBackend.server.BatchQueue[0];
      EXPECT_NE(batch.find("\"Service\":\"Analytics/Event\""), std::string::npos) << batch;
      EXPECT_NE(batch.find("\"EventCode\":141"), std::string::npos) << batch;
      EXPECT_NE(batch.find("\"errorMessage\":\"bad \\\"quote\\\"\""), std::string::npos) << batch;
    }
  }
  EXPECT_EQ(tvBackend.server.FailedCalls, 0);
  EXPECT_EQ(tvBackend.server.GiveUpPasses, 0);
}

TEST_F(Queue, AnErrorMessageCutShortKeepsItsEscapesWhole) {
  const std::string m1249(1249, 'm'), m1248(1248, 'm'), m1247(1247, 'm'), m1244(1244, 'm');
  struct Case {
    std::string wire, stored;
  } cases[] = {
      {m1249 + "\\\"x", m1249},             // the cut falls inside \"
      {m1248 + "\\\"x", m1248 + "\\\""},  // \" ends at the cut
      {m1247 + "\\u00e9", m1247},            // inside \u00e9
      {m1244 + "\\u00e9x", m1244 + "\\u00e9"},
      {m1248 + "\\\\\\\"", m1248 + "\\\\"},  // an escaped backslash at the cut stays
  };
  for (const Case& c : cases) {
    // Traces only the tail from character 1240 on, since the filler before it is the same in every
    // case.
    SCOPED_TRACE(c.wire.substr(1240));
    // Every case needs its own call and closed batch, because handling a reply takes one batch off
    // the queue.
    int32_t id = Call();
    CloseCallBatch();
    std::string reply =
        "{\"Data\":[{\"Id\":" + std::to_string(id) + ",\"Code\":500,\"message\":\"" + c.wire + "\"}]}";
    HandleServiceReply(reply.c_str());
    EXPECT_EQ(std::string(tvBackend.server.Error.message), c.stored);
  }
}

TEST_F(Queue, ReplyItemsSetStatusesErrorsAndFailureCounts) {
  // Call b asks for no reply, yet its status is still set from the reply item.
  int32_t a = Call("", 1), b = Call("", 0), c = Call("", 1), d = Call("", 1);
  CloseCallBatch();
  std::string longMessage(1300, 'm');
  std::string reply = "{\"Data\":[{\"Id\":" + std::to_string(a) + ",\"Code\":200,\"data\":{\"x\":[1,2]}}," +
                      "{\"Id\":" + std::to_string(b) + ",\"Code\":700,\"message\":\"quiet\"}," +
                      "{\"Id\":" + std::to_string(c) + ",\"Code\":500,\"message\":\"" + longMessage + "\"}," +
                      "{\"Id\":5000,\"Code\":200,\"data\":{}}," +
                      "{\"Id\":" + std::to_string(d) + ",\"Code\":700,\"message\":\"You already got game open on another\"}]," +
                      "\"Time\":100,\"ExporterTimestamp\":9}";
  // The 0 comes from d's message about a game open elsewhere. b has the same code 700 with another
  // message. The item with id 5000 belongs to no slot and is passed over.
  EXPECT_EQ(HandleServiceReply(reply.c_str()), 0);  // the open game elsewhere
  EXPECT_STREQ(GetCallReply(a), "{\"x\":[1,2]}");
  EXPECT_EQ(GetCallStatus(b), 700);
  EXPECT_EQ(GetCallStatus(c), 500);
  EXPECT_EQ(GetCallStatus(d), 700);
  EXPECT_EQ(tvBackend.server.FailedCalls, 1);  // only the 500
  // The 1300-character message is cut to 1250. The length also shows that d's item, which comes
  // after c's, did not replace the stored error: a 700 is neither counted nor kept here.
  EXPECT_EQ(strlen(tvBackend.server.Error.message), 1250u);
  EXPECT_EQ(tvBackend.server.ExporterTimestamp, 9);
  EXPECT_EQ(tvBackend.server.NumMessages, 0);

  testkit::LogCapture log;
  Call();
  CloseCallBatch();
  // Even a reply cut off in the middle uses up its batch, so a bad answer cannot hold up the
  // queue. The return value is 0, as for the open game above.
  EXPECT_EQ(HandleServiceReply("{\"Data\":[{\"Id\":"), 0);
  EXPECT_EQ(tvBackend.server.NumMessages, 0);
  EXPECT_TRUE(log.Contains("does not parse"));

  // A code past the int range saturates (a float outside it has no int value).
  int32_t e = Call();
  CloseCallBatch();
  std::string far = "{\"Data\":[{\"Id\":" + std::to_string(e) + ",\"Code\":1e20}]}";
  HandleServiceReply(far.c_str());
  EXPECT_EQ(GetCallStatus(e), INT32_MAX);
}

TEST_F(Queue, ScramblingTwiceRestoresAndBodiesGrowThenShrink) {
  host::Settings_Set("backend.scramble_key", "abcdefghijkl");
  InitWebRequest(&tvMainChannel, 1);
  tvMainChannel.packed = 1;
  std::string bytes = "any bytes \x01\x02\xff at all";
  std::string once(bytes.size(), 0);
  auto* out = reinterpret_cast<uint8_t*>(once.data());
  ScrambleBody(&tvMainChannel, out, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  EXPECT_NE(once, bytes);
  // Source and target are the same buffer here, so ScrambleBody has to work in place. The second
  // pass with the same key undoes the first.
  ScrambleBody(&tvMainChannel, out, out, static_cast<int64_t>(once.size()));
  EXPECT_EQ(once, bytes);

  // 40 KiB of noise does not compress: the body grows once, the next starts over.
  std::mt19937 random(7);
  std::string noise = "q=";
  // The characters run from '!' to 'z', 90 in all, or about 6.5 bits each. The 40,960 of them
  // therefore pack to no less than about 33,200 bytes, just over the 32 KiB starting body and well
  // inside 64 KiB. Much less noise would fit the first size and the growth would go untested.
  for (int i = 0; i < 40 * 1024; ++i) noise += static_cast<char>('!' + random() % 90);
  StartWebRequest(&tvMainChannel, noise.c_str());
  EXPECT_EQ(tvMainChannel.bodyCapacity, 64u * 1024u);
  std::string sent = std::string(static_cast<char*>(tvMainChannel.body), static_cast<size_t>(tvMainChannel.bodyLength));
  std::string plain(noise.size(), 0);
  // On entry size holds the room in plain, and on return the number of bytes unpacked. That is two
  // fewer than the noise string.
  uint64_t size = plain.size();
  std::string unscrambled(sent.size(), 0);
  ScrambleBody(&tvMainChannel, reinterpret_cast<uint8_t*>(unscrambled.data()),
               reinterpret_cast<const uint8_t*>(sent.data()), static_cast<int64_t>(sent.size()));
  ASSERT_EQ(tvPack_Decompress(plain.data(), &size, unscrambled.data(), unscrambled.size()), kPackOk);
  EXPECT_EQ(plain.substr(0, size), noise.substr(2));  // the "q=" stays behind
  tvMainChannel.busy = 0;
  StartWebRequest(&tvMainChannel, "q={}");
  EXPECT_EQ(tvMainChannel.bodyCapacity, 32u * 1024u);
  tvMainChannel.busy = 0;
}

// Hands a reply to the channel as its worker would.
void Deliver(const std::string& raw) {
  // Drops the reply of the case before, since the channel's raw reply is a pool allocation that
  // each delivery replaces.
  tvMem_Free(tvMainChannel.rawReply);
  tvMainChannel.rawReply = tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(raw.size()));
  memcpy(tvMainChannel.rawReply, raw.data(), raw.size());
  tvMainChannel.rawLength = static_cast<int64_t>(raw.size());
  tvMainChannel.result = 1;
  // Set last, once the data, the length and the result are in place, because this is the mark the
  // poll waits for. Result 1 makes PollWebRequest return 1, and result 2 makes it return -1.
  tvMainChannel.done = 1;
}

// Builds a reply the way the channel expects to undo it: compress first, then scramble. The
// channel unscrambles and then inflates, and takes either a zlib or an LZMA block.
std::string PackedReply(const std::string& text, bool lzma) {
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  packfix::Bytes block = lzma ? packfix::LzmaBlock(data) : packfix::ZlibBlock(data);
  std::string raw(block.begin(), block.end());
  // The twelve key bytes repeat, so byte 12 is combined with 'a' again. The literal and its length
  // must match the backend.scramble_key set by the test that uses this helper.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char>(raw[i] ^ "abcdefghijkl"[i % 12]);
  return raw;
}

TEST_F(Queue, RepliesInflateWithinFourMegabytesAndArePolledAndTakenOnce) {
  host::Settings_Set("backend.scramble_key", "abcdefghijkl");
  InitWebRequest(&tvMainChannel, 1);
  tvMainChannel.packed = 1;
  // 3 MiB lies under the 4 MiB limit and 5 MiB over it. The oversized reply still polls as
  // finished but yields no text. The error page is neither scrambled nor packed, and its 16
  // characters come through unchanged.
  struct Case {
    const char* name;
    std::string raw;
    size_t textSize;  // 0: no text
  } cases[] = {
      {"3 MiB zlib", PackedReply(std::string(3u << 20, 'z'), false), 3u << 20},
      {"300 KiB lzma", PackedReply(std::string(300u << 10, 'l'), true), 300u << 10},
      {"5 MiB zlib", PackedReply(std::string(5u << 20, 'z'), false), 0},
      {"an error page", "<html>502</html>", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver(c.raw);
    EXPECT_EQ(PollWebRequest(&tvMainChannel), 1);
    EXPECT_EQ(PollWebRequest(&tvMainChannel), 0);
    // The inflate buffer is back at its starting size after every case, including the 3 MiB one,
    // so one large reply does not keep its memory.
    EXPECT_EQ(tvMainChannel.inflateCapacity, kInflateStartBytes);
    // Taking the text hands the block to the caller, who must free it with tvBlk_Free. A second
    // take returns null.
    char* text = TakeWebReply(&tvMainChannel);
    EXPECT_EQ(text ? strlen(text) : 0, c.textSize);
    EXPECT_EQ(TakeWebReply(&tvMainChannel), nullptr);
    if (text) tvBlk_Free(text);
  }
  // A failed transfer is also reported once: -1 on the first poll, then 0.
  tvMainChannel.result = 2;
  tvMainChannel.done = 1;
  EXPECT_EQ(PollWebRequest(&tvMainChannel), -1);
  EXPECT_EQ(PollWebRequest(&tvMainChannel), 0);
}

// ENVI opens an environment, the tags after it fill that environment's buffers, and ENDE ends the
// list. The QA entry has an empty PADD and no WEBQ at all, so that the tests can tell an empty
// value and a missing tag apart from values left over from LIVE.
const char* const kEnvLines[] = {
    "<ENVI> GAMETARGET_QA", "<WEBG> https://qa.example.test/", "<WEBP> https://qa-p.example.test/", "<PADD> ",
    "<ENVI> GAMETARGET_LIVE", "<WEBG> https://live.example.test/", "<WEBP> https://p.example.test/",
    "<WEBQ> https://q.example.test/", "<FBID> 123456789012345", "<PADD> relay.example.test:5055", "<ENDE>",
};

class Environments : public Queue {
 protected:
  void SetUp() override {
    Queue::SetUp();
    tvGlobalData_Clear();
    tvBackend_InstallEnvDoor();
    tvBackend_SetEnvironmentLines(kEnvLines, static_cast<int32_t>(std::size(kEnvLines)));
    // The lower-case name must find GAMETARGET_LIVE, so each test of this fixture also depends on
    // the search ignoring case. The path is set afterwards, when the main channel has a base
    // address to join it to.
    ASSERT_TRUE(SelectEnvironment("gametarget_live"));
    SetRequestPath(&tvMainChannel, "/Client/Home");
  }
  void TearDown() override {
    // The door is installed for the whole process, so it has to be removed or tvEnv_Command would
    // still reach the backend in later tests.
    tvEnv_SetCommandDoor(nullptr);
    tvGlobalData_Clear();
    Queue::TearDown();
  }
};

TEST_F(Environments, TheCommandDoesNothingWithoutTheBackendsDoor) {
  tvEnv_SetCommandDoor(nullptr);
  for (const char* word : {"env", "parseenvvars", "serverurl"}) tvEnv_Command(word, "GAMETARGET_QA");
  EXPECT_STREQ(SelectedEnvironmentName(), "GAMETARGET_LIVE");
  EXPECT_STREQ(EnvironmentBuffer("WEBG"), "https://live.example.test/");
}

TEST_F(Environments, SelectionIgnoresCaseAndAnUnknownNameKeepsTheValues) {
  EXPECT_STREQ(tvMainChannel.fullUrl, "https://live.example.test/Client/Home");
  // The main channel takes its base from WEBG and the second channel from WEBP.
  EXPECT_STREQ(tvSecondChannel.baseUrl, "https://p.example.test/");
  testkit::ErrorCapture errors;
  EXPECT_FALSE(SelectEnvironment("GAMETARGET_NOWHERE"));
  EXPECT_EQ(errors.Last(), 105);
  EXPECT_STREQ(EnvironmentBuffer("WEBG"), "https://live.example.test/");
  tvEnv_Command("ENV", "GAMETARGET_QA");
  EXPECT_STREQ(SelectedEnvironmentName(), "GAMETARGET_QA");
  EXPECT_STREQ(EnvironmentBuffer("PADD"), "");
  EXPECT_STREQ(EnvironmentBuffer("WEBQ"), "");  // a missing tag empties its buffer
  // Rebasing swaps the front of the full address and keeps the path set in SetUp. The empty
  // serverurl below changes nothing.
  tvEnv_SelectAndRebase("GAMETARGET_LIVE");
  EXPECT_STREQ(tvMainChannel.fullUrl, "https://live.example.test/Client/Home");
  tvEnv_Command("serverurl", "");
  EXPECT_STREQ(tvMainChannel.baseUrl, "https://live.example.test/");

  std::vector<std::string> many;
  // Eleven environments, E0 to E10, are one more than the table holds. E9 lands at index 9, and
  // E10 is dropped with a log line.
  for (int i = 0; i < 11; ++i) many.push_back("<ENVI> E" + std::to_string(i));
  many.push_back("<ENDE>");
  // The pointers are collected only after the last push_back. Growing the vector of strings could
  // move them and leave earlier pointers dangling.
  std::vector<const char*> lines;
  for (const std::string& l : many) lines.push_back(l.c_str());
  testkit::LogCapture log;
  tvBackend_SetEnvironmentLines(lines.data(), static_cast<int32_t>(lines.size()));
  EXPECT_EQ(FindEnvironment("E9"), 9);
  EXPECT_EQ(FindEnvironment("E10"), -1);
  EXPECT_TRUE(log.Contains("more than 10 environments"));
}

TEST_F(Environments, DownloadedOverridesActOnlyWhenPermitted) {
  host::Settings_Set("backend.override_hosts", "ok.example.test, relay2.example.test");
  // Each row sets a global value and names the buffer it would land in; serverurl lands in WEBG.
  // WEBP is refused because its host is not listed, and WEBQ because it is plain http although its
  // host is listed. LEID is refused because it lacks the form of an id such as PAID's, so its
  // buffer stays empty.
  struct Case {
    const char* name;
    const char* value;
    const char* buffer;  // the buffer to look at
    const char* expected;
  } cases[] = {
      {"serverurl", "https://ok.example.test/", "WEBG", "https://ok.example.test/"},
      {"WEBP", "https://evil.example.test/", "WEBP", "https://p.example.test/"},
      {"WEBQ", "http://ok.example.test/", "WEBQ", "https://q.example.test/"},
      {"PADD", "relay2.example.test:6000", "PADD", "relay2.example.test:6000"},
      {"FBID", "12345", "FBID", "123456789012345"},
      {"PAID", "0123abcd-0000-4000-8000-00000000abcd", "PAID", "0123abcd-0000-4000-8000-00000000abcd"},
      {"LEID", "not-a-uuid", "LEID", ""},
  };
  for (const Case& c : cases) tvGlobalData_Set(c.name, c.value);
  tvGlobalData_Set("env", "GAMETARGET_ELSEWHERE");
  tvGlobalData_Set("requesturl", "https://ok.example.test/x/");
  testkit::LogCapture log;
  tvEnv_Command("parseenvvars", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(EnvironmentBuffer(c.buffer), c.expected);
  }
  EXPECT_STREQ(SelectedEnvironmentName(), "GAMETARGET_LIVE");
  // The base is the serverurl value, without the extra path that requesturl carried.
  EXPECT_STREQ(tvMainChannel.baseUrl, "https://ok.example.test/");
  // The second channel's base moves only when it is chosen again.
  EXPECT_STREQ(tvSecondChannel.baseUrl, "https://p.example.test/");
  EXPECT_TRUE(log.Contains("override of WEBP refused"));
  EXPECT_TRUE(log.Contains("names no environment"));

  // https is taken whatever the loopback setting says. Plain http is taken only for the loopback
  // host and only with the setting at 1. The last row merely begins with the loopback address, so
  // the whole host has to be compared, not a prefix.
  struct Address {
    const char* url;
    const char* allowLoopback;
    bool taken;
  } addresses[] = {{"https://a.example.test/", "0", true},
                   {"http://a.example.test/", "1", false},
                   {"http://127.0.0.1:8080/", "0", false},
                   {"http://127.0.0.1:8080/", "1", true},
                   {"http://127.0.0.1.evil.test/", "1", false}};
  for (const Address& a : addresses) {
    SCOPED_TRACE(a.url);
    host::Settings_Set("backend.allow_loopback_http", a.allowLoopback);
    EXPECT_EQ(SetRequestBaseUrl(&tvSecondChannel, a.url), a.taken);
  }

  // A request address without a path after its host stays.
  snprintf(tvMainChannel.fullUrl, sizeof tvMainChannel.fullUrl, "https://hostonly");
  tvEnv_RebaseUrl(&tvMainChannel);
  EXPECT_STREQ(tvMainChannel.fullUrl, "https://hostonly");
}

}  // namespace

namespace {

// A call answered 200 with the given data text, as the pump leaves it.
int32_t Answered(const std::string& data) {
  int32_t id = QueueServiceCall("User/X", "", 1);
  char* text = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(data.size() + 4)));
  // The terminating zero is copied too, because replies are read as C strings. The block then
  // belongs to the slot, so callers do not free it.
  memcpy(text, data.c_str(), data.size() + 1);
  tvBackend.callSlots.slots[id] = {200, text, 1};
  return id;
}

TEST_F(Queue, AnOverlongSessionIdIsRefusedNotCut) {
  tvUser_Reset();
  snprintf(tvUser.sessionId, sizeof tvUser.sessionId, "old");
  // 267 characters is the longest id that is stored. The 268-character one made of 'b' must leave
  // the earlier run of 'a' whole, so both rounds expect the same text.
  for (size_t length : {size_t{267}, size_t{268}}) {
    std::string id(length, length == 267 ? 'a' : 'b');
    std::string reply = "{\"User\":{\"SessionId\":\"" + id + "\"}}";
    ASSERT_TRUE(tvDoc_LoadText(0, reply.c_str()));
    ApplyUserData(tvDoc_FindChild(0, 0, "User"));
    tvDoc_Close(0);
    EXPECT_EQ(std::string(tvUser.sessionId), std::string(267, 'a')) << length;
  }
  tvUser_Reset();
}

// The bag id is the server's and saturates at the int range (the finding read
// -099999999999999999 as INT_MIN): one less than it must not wrap.
TEST_F(Queue, TheSelectedLockerReadsBagIdsOutOfRangeAsTheFirst) {
  // Bag ids count from 1 and lockers from 0, so "2" selects locker 1. With MaxBagLoad at 0 the
  // limit is five bags: "5" gives 4 and "6" falls back to 0. With a limit of 3, "3" gives 2 and
  // "4" gives 0.
  struct Case {
    const char* bId;
    int32_t maxBags, selected;
  } cases[] = {
      {"2", 0, 1},  {"5", 0, 4},  {"6", 0, 0},
      {"0", 0, 0},  {"4", 3, 0},  {"3", 3, 2},
      {"-099999999999999999", 0, 0}, {"-99999999999999999999", 3, 0}, {"99999999999999999999", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bId);
    tvUser_Reset();
    tvClientData_Reset();
    tvClientData.MaxBagLoad = c.maxBags;
    // No case expects 3, so a locker that ApplyUserData failed to write would show up.
    tvUser.selectedLocker = 3;
    std::string reply = std::string("{\"User\":{\"Locker\":{\"bId\":") + c.bId + "}}}";
    ASSERT_TRUE(tvDoc_LoadText(0, reply.c_str()));
    ApplyUserData(tvDoc_FindChild(0, 0, "User"));
    tvDoc_Close(0);
    EXPECT_EQ(tvUser.selectedLocker, c.selected);
  }
  tvUser_Reset();
  tvClientData_Reset();
}

// The reply's "Time" is the server's: far off either way, the clock saturates instead of
// wrapping round to the other end.
TEST_F(Queue, TheServerClockSaturatesAtTheIntRange) {
  struct Case {
    const char* time;
    bool negative;
  } cases[] = {{"-2147483648", true}, {"-99999999999", true}, {"2147483647", false}, {"99999999999", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Call();
    CloseCallBatch();
    std::string reply = std::string("{\"Data\":[],\"Time\":") + c.time + "}";
    HandleServiceReply(reply.c_str());
    int32_t now = GetServerTime();
    EXPECT_EQ(now < 0, c.negative) << now;
    // Only the upper end is compared exactly; at the lower end the sign is enough to show that the
    // clock did not wrap.
    if (!c.negative) EXPECT_EQ(now, INT32_MAX);
  }
  // The offset is a global of its own, so it is zeroed here to keep an extreme clock out of later
  // tests.
  tvServerClockOffset = 0;
}

class Pollers : public Queue {
 protected:
  void SetUp() override {
    Queue::SetUp();
    tvUser_Reset();
    tvClientData_Reset();
    tvPollers = {};
  }
  void TearDown() override {
    tvUser_Reset();
    tvClientData_Reset();
    tvPollers = {};
    tvMem_FreeTracked();
    Queue::TearDown();
  }
};

TEST_F(Pollers, SavedClientDataKeepsOnlyLiveOffers) {
  int32_t now = GetServerTime();
  tvPayments.bundles.rows.assign(8, BundleRow{});
  tvPayments.bundles.count = 8;
  struct Case {
    // An offer is kept when its end lies strictly after now, or when a positive tour level or
    // tournament stage ties it to something. An end equal to now is already over, and negative
    // levels or stages do not count. The 100-second margin leaves room for the clock to tick
    // during the test.
    int32_t bundleId, end, tourLevel, stage;
    bool kept;
  } cases[] = {
      {1, now + 100, 0, 0, true},  {2, now - 1, 0, 0, false}, {3, now, 0, 0, false},
      {4, 0, 1, 0, true},          {5, 0, 0, 1, true},         {6, 0, -1, 0, false},
      {7, now - 1, 0, -3, false},  {9, now + 100, 0, 0, false},  // past the table
      {0, now + 100, 0, 0, false},
  };
  tvClientData.activeBundleCount = 0;
  for (const Case& c : cases) {
    // Id 9 has no row in a table of eight, so Get can return null. The id still goes into the
    // client's list below, where the save has to leave it out.
    if (BundleRow* row = tvPayments.bundles.Get(c.bundleId)) {
      row->end = c.end;
      row->tourLevel = c.tourLevel;
      row->tournamentStageId = c.stage;
    }
    tvClientData.ActiveBundles[tvClientData.activeBundleCount++] = {c.bundleId, 50 + c.bundleId, 0};
  }
  ASSERT_TRUE(SaveClientData());
  std::string batch = tvBackend.server.OpenBatch;
  for (const Case& c : cases) {
    // The client data travels as a JSON string inside the call's JSON, so its quotes appear in the
    // batch with a backslash before them.
    std::string entry = "{ \\\"bundleId\\\":" + std::to_string(c.bundleId) + ",";
    EXPECT_EQ(batch.find(entry) != std::string::npos, c.kept) << c.bundleId << " in " << batch;
  }
  tvPayment_Reset();
}

void NoState(int32_t, const void*) {}

TEST_F(Pollers, UserDataShowsTheAchievementCountersAndRaisesTheChangedWord) {
  const HandlerDecl decls[] = {{kUserDataChangedObject, NoState, nullptr, 64}};
  tvHandler_SetCatalogue(decls, 1);
  tvHandler_InstallTables();
  // Every object a transform under the root, but the two counter texts.
  guiwriter::Definition gui;
  // Ids follow the order of adding, so objects are added until the highest one used exists. Only
  // the two counter texts get type 4; object 0 is the root with parent -1, and the rest hang from
  // it.
  while (gui.Count() <= kAchievementCounterTextB) {
    int32_t id = gui.Count();
    gui.Add(id == kAchievementCounterTextA || id == kAchievementCounterTextB ? 4 : 1, id == 0 ? -1 : 0);
  }
  ASSERT_TRUE(testkit::LoadGui(gui.Build()));
  tvObj_CreateTreePool();
  tvObj_PropagateShown(0, 1, 0);
  tvGameTable_SetRows(10, 20, 50);
  // Only achievements with status 2 are counted, and only if their id lies inside the table. A
  // count of zero hides both counters, though their text is still set to 0.
  struct Case {
    const char* achievements;
    bool shown;
    const char* number;
  } cases[] = {
      {"[{\"Id\":3,\"Status\":2},{\"Id\":4,\"Status\":1},{\"Id\":5,\"Status\":2}]", true, "2"},
      {"[{\"Id\":3,\"Status\":1},{\"Id\":40,\"Status\":2}]", false, "0"},  // 40 is past the table
      {"[{\"Id\":7,\"Status\":2}]", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.achievements);
    // The word is cleared before each reply, so finding 1 afterwards proves that this very reply
    // raised it.
    tvBackend_SetStateWord(kUserDataChangedObject, kUserDataChangedWord, 0);
    tvUserPoll.callId = Answered(std::string("{\"User\":{\"Achievements\":") + c.achievements + "}}");
    PollUserDataReply();
    EXPECT_EQ(tvBackend_GetStateWord(kUserDataChangedObject, kUserDataChangedWord), 1);
    for (int32_t counter : {kAchievementCounterA, kAchievementCounterB})
      EXPECT_EQ(tvObj_IsVisible(counter) != 0.0f, c.shown) << counter;
    for (int32_t text : {kAchievementCounterTextA, kAchievementCounterTextB}) {
      DynString shown{};
      tvObj_GetTextStr(&shown, text);
      EXPECT_STREQ(tvStr_Text(&shown), c.number) << text;
      tvStr_Free(&shown);
    }
  }
  tvGameTable_SetRows(0, 0, 0);
  tvHandler_RemoveTables();
}

TEST_F(Pollers, SmallPollersReadTheirRepliesWithinTheirCapacities) {
  static OwnedClubList clubs[2] = {{11, 1, 1, 0}, {12, 1, 1, 0}};
  tvUser.ownedClubs = clubs;
  tvUser.ownedClubCount = 2;
  tvClientData.ftueStageBoosts = -1;  // already past the boost tutorial: nothing saved
  // The rows depend on their order. The first reads the short keys because Level is 0, which gives
  // level 4 and quantity 9. The second names a club that is not in the list, so clubs[1] must
  // still hold 4 and 9, while lastBoostedClub becomes 99 all the same.
  struct Case {
    const char* name;
    std::string reply;
    int32_t level, quantity, boosted;
  } boosts[] = {
      {"short keys at level 0", "{\"ClubSet\":{\"Id\":12,\"Level\":0,\"l\":4,\"q\":9,\"b\":77}}", 4, 9, 12},
      {"a club not owned", "{\"ClubSet\":{\"Id\":99,\"Level\":2,\"Quantity\":3}}", 4, 9, 99},
      // Numbers past the int range saturate (a float outside it has no int value).
      {"numbers past the int range", "{\"ClubSet\":{\"Id\":12,\"Level\":1e20,\"Quantity\":-1e20}}", INT32_MAX,
       INT32_MIN, 12},
  };
  for (const Case& c : boosts) {
    SCOPED_TRACE(c.name);
    tvPollers.upgradeCallId = Answered(c.reply);
    PollClubUpgradeReply();
    EXPECT_EQ(tvPollers.upgradeCallId, 0);
    EXPECT_EQ(tvPollers.upgradeResult, 0);
    EXPECT_EQ(clubs[1].level, c.level);
    EXPECT_EQ(clubs[1].quantity, c.quantity);
    EXPECT_EQ(tvPollers.lastBoostedClub, c.boosted);
  }
  EXPECT_EQ(std::string(tvBackend.server.OpenBatch).find("User/Update"), std::string::npos);
  // The user points at a static array here, so the pointer is cleared before the fixture's
  // tvUser_Reset runs.
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = 0;

  std::string cards = "{\"Shop\":{\"ClubCards\":[";
  // Eight cards are offered and six are kept, so the last stored offer is the one with id 6.
  for (int i = 0; i < 8; ++i) cards += std::string(i ? "," : "") + "{\"Id\":" + std::to_string(i + 1) + "}";
  tvPollers.shopCallId = Answered(cards + "]},\"ThisDayEnds\":500}");
  PollShopReply();
  EXPECT_EQ(tvPollers.offerCount, 6);
  EXPECT_EQ(tvPollers.offers[5].offerId, 6);
  EXPECT_EQ(tvPollers.thisDayEnds, 500);

  tvPollers.shopCallId = QueueServiceCall("User/GetShop", "", 1);
  // The slot is failed by hand. The poller must set shopFailed and also clear its call id, or it
  // would go on polling a finished call.
  tvBackend.callSlots.slots[tvPollers.shopCallId].status = -1;
  PollShopReply();
  EXPECT_EQ(tvPollers.shopFailed, 1);
  EXPECT_EQ(tvPollers.shopCallId, 0);

  // Twenty selections wait: a further one is refused, not written past the list.
  for (int i = 0; i < kPendingEquipmentCalls; ++i) ASSERT_TRUE(AddPendingEquipmentCall(QueueServiceCall("User/SelectBag", "", 1)));
  static OwnedClubList one[1] = {{5, 1, 1, 0}};
  tvUser.ownedClubs = one;
  tvUser.ownedClubCount = 1;
  testkit::LogCapture log;
  // An unchanged lastCallId shows that the full list is noticed before the call is queued, so no
  // call goes out that nobody would follow up.
  int32_t last = tvBackend.lastCallId;
  SendSelectClubSet(0, 0);
  EXPECT_EQ(tvBackend.lastCallId, last);
  EXPECT_EQ(tvPollers.equipmentCount, kPendingEquipmentCalls);
  EXPECT_TRUE(log.Contains("equipment calls wait"));
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = 0;
}

TEST_F(Pollers, SelectingTheSetAlreadyInItsSlotSendsNothing) {
  GameDataTables& g = tvGameData;
  g.clubTypes.rows.assign(4, ClubTypeRow{});
  // Sets 5 and 6 share type 2 and therefore compete for bag slot 3. The first locker holds set 6
  // there and the second holds set 5.
  g.clubTypes.rows[2].bagSlot = 3;
  g.clubs.rows.assign(10, ClubRow{});
  g.clubs.rows[5].clubType = g.clubs.rows[6].clubType = 2;
  static OwnedClubList owned[2] = {{5, 1, 1, 0}, {6, 1, 1, 0}};
  tvUser.ownedClubs = owned;
  tvUser.ownedClubCount = 2;
  // The set sits in bag 2 (index 1) while bag 1 is selected: the bag sent is the one asked.
  tvUser.selectedLocker = 0;
  tvUser.lockers[0].clubSetIds[3] = 6;
  tvUser.lockers[1].clubSetIds[3] = 5;
  // Set index, bag index, whether a call goes out.
  const struct {
    int32_t index, bag;
    bool sent;
  } cases[] = {{0, 1, false}, {1, 1, true}, {-1, 1, false}, {2, 1, false}, {0, 0, true}, {1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " in bag " << c.bag);
    const int32_t last = tvBackend.lastCallId, waiting = tvPollers.equipmentCount;
    SendSelectClubSet(c.index, c.bag);
    EXPECT_EQ(tvBackend.lastCallId, c.sent ? last + 1 : last);
    EXPECT_EQ(tvPollers.equipmentCount, c.sent ? waiting + 1 : waiting);
  }
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = 0;
  tvUser.lockers[0] = tvUser.lockers[1] = Locker{};
  g.clubTypes.rows.clear();
  g.clubs.rows.clear();
}

// A completed download stamps the local data time of the tours whose courses came with
// it, and only theirs: the rematch offer compares it with the schedule's change time.
TEST_F(Pollers, PackDownloadStampsTheToursOfItsPacks) {
  testkit::SandboxFolders folders;
  // Holding the clock makes the time stamped during completion equal to the one read after it.
  testkit::HeldWallClock wall;
  GameDataTables& g = tvGameData;
  g.courses.rows.assign(4, CourseRow{});
  g.courses.count = 4;
  // Pack 500 brings courses 1 and 3, and pack 600 brings course 2. Only pack 500 is downloaded, so
  // tours 1 and 3 are stamped.
  g.courses.rows[1].bundleId = 500;
  g.courses.rows[2].bundleId = 600;
  g.courses.rows[3].bundleId = 500;
  tvTours.tours.rows.assign(4, TourRow{});
  tvTours.tours.count = 4;
  tvTours.tours.rows[1].courses[2] = 1;  // a pack's course in a later slot
  tvTours.tours.rows[2].courses[0] = 2;  // another pack
  tvTours.tours.rows[3].courses[0] = 3;
  // 7 is a marker that differs from the current time, so an untouched tour can be told from a
  // stamped one.
  for (TourRow& t : tvTours.tours.rows) t.localDataTime = 7;
  BundleDownloadRecords& r = tvBundleDownload;
  r = {};
  r.packIds[0] = 500;
  r.packCount = 1;
  CompleteBundleDownload();
  const int32_t now = GetServerTime();
  EXPECT_EQ(tvTours.tours.rows[0].localDataTime, 7);
  EXPECT_EQ(tvTours.tours.rows[1].localDataTime, now);
  EXPECT_EQ(tvTours.tours.rows[2].localDataTime, 7);
  EXPECT_EQ(tvTours.tours.rows[3].localDataTime, now);
  r = {};
  tvTours.tours.rows.clear();
  tvTours.tours.count = 0;
  g.courses.rows.clear();
  g.courses.count = 0;
}

TEST_F(Pollers, PackDownloadsReportAndKeepAtMost170OwnedPacks) {
  testkit::SandboxFolders folders;
  BundleDownloadRecords& r = tvBundleDownload;
  r = {};
  // 169 packs leave room for one more. Of the five downloaded, 5 is already owned and 0 is no
  // pack, so 500 takes the last place and 501 and 502 find none.
  for (int i = 0; i < 169; ++i) r.owned[i] = i + 1;
  r.ownedCount = 169;
  r.packIds[0] = 5;  // owned
  r.packIds[1] = 0;
  r.packIds[2] = 500;
  r.packIds[3] = 501;
  r.packIds[4] = 502;
  r.packCount = 5;
  r.downloadSizeMb = 2.5f;
  CompleteBundleDownload();
  EXPECT_EQ(r.ownedCount, 170);
  EXPECT_EQ(r.owned[169], 500);
  EXPECT_EQ(r.packCount, 0);
  // Reads the list back from what the completion saved, inside the sandbox folders. The count must
  // survive the round trip.
  LoadOwnedBundles();
  EXPECT_EQ(r.ownedCount, 170);
  ReportBundleDownloadFailure(3);
  std::string batch = tvBackend.server.OpenBatch;
  EXPECT_NE(batch.find("\"completionStatus\":1"), std::string::npos);
  EXPECT_NE(batch.find("\"errorCode\":3,\"errorType\":-3"), std::string::npos) << batch;
  r = {};

  // The start time follows the server's clock, which may have jumped since; it holds still
  // while the durations are read.
  testkit::HeldWallClock wall;
  int32_t now = GetServerTime();
  // Durations are seconds turned into milliseconds. Five seconds give 5000. A start at INT32_MIN
  // would overflow the subtraction, so the difference stops at 2147483647 seconds and is written
  // as 2147483647000, which is more than 32 bits hold. No time at all gives a plain 0.
  struct Case {
    int32_t start;
    std::string duration;
  } cases[] = {{now - 5, "5000"}, {INT32_MIN, "2147483647000"}, {now, "0"}};  // one JSON number
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    r = {};
    r.downloadSizeMb = 1.0f;
    r.startTime = c.start;
    ReportBundleDownloadFailure(1);
    batch = tvBackend.server.OpenBatch;
    // Searches from the end, because the open batch still holds the reports of earlier rounds.
    size_t at = batch.rfind("\"downloadDurationMs\":");
    ASSERT_NE(at, std::string::npos);
    // The quoted key with its colon is 21 characters long, so the number starts there. Comparing
    // one character more, the comma, proves that no further digits follow.
    EXPECT_EQ(batch.substr(at + 21, c.duration.size() + 1), c.duration + ",") << batch;
  }
  r = {};
}

}  // namespace
