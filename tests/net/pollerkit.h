#pragma once
// A fixture for the reply pollers: the backend's states laid out as the game lays them,
// calls answered in their slots as the pump would, and the queued call texts.
#include "HOST/recorder.h"
#include "testkit/callanswer.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "game/data/loadtables.h"
#include "game/data/payments.h"
#include "gui/state.h"
#include "backendpeer/backendpeer.h"
#include "engine/net.h"
#include "engine/sys.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pollerkit {

inline void NoState(int32_t, const void*) {}

class PollerTest : public ::testing::Test {
 protected:
  // Blocks of other subsystems that the pollers write (id, words), besides the backend's.
  virtual std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const { return {}; }
  // Declarations of libraries above the backend that a family needs laid out.
  virtual std::vector<HandlerDecl> MoreDecls() const { return {}; }

  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    host::Settings_Reset();
    ASSERT_TRUE(host::Defaults_Open(folders.documents.string()));
    int32_t n = 0;
    const HandlerDecl* own = tvBackend_StateDecls(&n);
    decls.assign(own, own + n);
    for (const HandlerDecl& d : MoreDecls()) decls.push_back(d);
    std::vector<bool> taken(kHandlerSlots, false);
    for (const HandlerDecl& d : decls)
      if (d.id > 0 && d.id < kHandlerSlots) taken[static_cast<size_t>(d.id)] = true;
    for (auto [id, words] : OtherBlocks())
      if (!taken[static_cast<size_t>(id)]) decls.push_back({id, NoState, nullptr, words * 4});
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
    tvHandler_InstallTables();
    tvGlobals_BuildProgram();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_OnRestart();
    tvGlobalValue_Clear();
    tvPayment_Reset();
    tvLoadTables_Reset();
    host::ClearRecordedCalls();
  }
  void TearDown() override {
    tvBackend_OnRestart();
    tvPayment_Reset();
    tvLoadTables_Reset();
    tvState_Reset();
    tvGlobals_Reset();
    tvBlk_FreeAll();
    tvHandler_RemoveTables();
  }

  static int32_t* Block(int32_t id) { return tvStateTable->blocks[id]; }
  static int32_t Word(int32_t id, int32_t word) { return tvStateTable->blocks[id][word]; }

  // A call queued as a sender would queue it (reply wanted), its id.
  static int32_t Queue(const char* service, const char* data = "") { return QueueServiceCall(service, data, 1); }
  // Answers a call as the pump does.
  static void Answer(int32_t id, int32_t status, const std::string& reply = "") {
    testkit::AnswerCall(id, status, reply);
  }
  // Every call text queued since the reset, closed batches first.
  static std::string Calls() {
    std::string all;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all + tvBackend.server.OpenBatch;
  }
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  testkit::SandboxFolders folders;
  std::vector<HandlerDecl> decls;
};

// A family's fixture against the local peer, frame by frame: the pump, then the pollers.
template <class Base>
class WithPeer : public Base {
 protected:
  static constexpr const char* kKey = "k3y-of-12chr";
  // The engine keeps a record of every thread for the process: the workers are started
  // once for all cases.
  static void SetUpTestSuite() {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    StartWebThreads();
  }
  static void TearDownTestSuite() { tvBackend_StopWorkers(); }
  void SetUp() override {
    Base::SetUp();
    host::Settings_Set("backend.scramble_key", kKey);
    host::Settings_Set("backend.allow_loopback_http", "1");
    host::Settings_Set("http.max_timeout_ms", "3000");
    ASSERT_TRUE(peer.Start());
    host::Settings_Set("backend.env.GAMETARGET_LIVE.WEBG", peer.BaseUrl());
    BuildEnvironmentIndex();
    InitWebRequest(&tvMainChannel, 1);
    InitWebRequest(&tvSecondChannel, 1);
    tvMainChannel.packed = tvSecondChannel.packed = 1;
    ASSERT_TRUE(SelectEnvironment("GAMETARGET_LIVE"));
    SetRequestPath(&tvMainChannel, "/Client/Home");
    ASSERT_TRUE(SetBackendUserId(PeerUserId()));
    snprintf(tvUser.sessionId, sizeof tvUser.sessionId, "session-1");
  }
  void TearDown() override {
    FreeWebRequest(&tvMainChannel);
    FreeWebRequest(&tvSecondChannel);
    peer.Stop();
    Base::TearDown();
  }
  // The identity the envelopes carry.
  virtual const char* PeerUserId() const { return "user-1"; }
  // What runs after the pump every frame: the front end's pollers unless a family says.
  virtual void Poll() { tvBackend_RunFrontEndPollers(); }
  // Frames until done() or the time is up (false then).
  bool Frames(const std::function<bool()>& done, int limitMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      PumpServerRequests();
      Poll();
      if (done()) return true;
      tvSys_SleepMs(2);
    }
    return false;
  }
  backendpeer::Peer peer{{kKey}};
};

}  // namespace pollerkit
