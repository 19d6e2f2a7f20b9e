#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "backendpeer/backendpeer.h"
#include "engine/handler.h"
#include "tcfwriter/cdnwriter.h"
#include "httpserver/httpserver.h"
#include "testkit/sandbox.h"

// The game started cold in-process: a bundle from the fixture writers in a sandbox, the
// local backend peer on loopback http, the CDN tree over TLS with a CA of its own trusted
// through "http.ca_file", and the program's frame step run back to back on the test
// clock (one 16,667 us tick per frame). It notes, in order, each watched state as it is
// entered and each call as the peer first sees it.
class TovrinAppDelegate;

namespace coldstart {

constexpr int64_t kTickMicros = 16'667;

class Rig {
 public:
  Rig();
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Peer, CDN, bundle and settings; false with the reason.
  bool Up(std::string* why);
  // Ends a running game (the documents stay) and starts again from the first frame.
  void Restart();
  // Ends a running game and forgets everything since Up: documents, stored strings, the
  // peer's scripts and answers, the CDN tree, the events, the extra settings and blocks.
  void Reset();
  void Frame();
  // Frames until done() holds; false when the real-time budget ran out first.
  bool RunUntil(const std::function<bool()>& done, int budgetMs = 30'000);
  bool StateActive(int32_t id) const;
  // "state 1003", "call User/Login" ... since the last ClearEvents.
  const std::vector<std::string>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Index of the first event equal to text at or after from, -1 when none.
  int Find(const std::string& text, int from = 0) const;
  int Frames() const { return frames_; }
  // Called with each event as it is noted (a test's hook into the run).
  std::function<void(const std::string&)> onEvent;

  // Notes a watched state's entry (called from its wrapped handler).
  void NoteState(int32_t id);

  // The shown alert's message, "" when none; presses its first button.
  std::string AlertMessage() const;
  bool PressAlert();

  // What a test does as the player. Click: the button's clicked word for one frame, also
  // after its tree's input pass (false when it has no block: add one in extraDecls). Type: into the open native text entry,
  // then its send key when asked (false when none is open or it refused the text).
  // ScriptSocialLogin: what the next social-network login grants (no token: cancelled).
  // OpenPopup: a pop-up of the pop-up layer, requested as its openers do.
  bool Click(int32_t button);
  // Tap: the player's finger on the window where the touch area is drawn (the middle of its
  // part on the screen), down for two frames, then up (false when the object is none, not a
  // touch area or wholly off the screen).
  bool Tap(int32_t area);
  bool Type(const std::string& text, bool send);
  static void ScriptSocialLogin(const std::string& token, const std::string& name, const std::string& userId);
  static void OpenPopup(int32_t popup);
  // A stored setting as the host keeps it ("" when none).
  static std::string Stored(const std::string& key);

  std::string ReadDocument(const std::string& name) const;
  // Requests of the CDN whose path starts with prefix.
  size_t CdnRequests(const std::string& prefix = "/") const;

  // Real-time pause after each frame, so that the workers get the cores and time-outs
  // counted in frames stay long enough in real time.
  int64_t frameSleepMicros = 200;
  // Blocks added at each Restart for objects of the sample GUI that the game declares no
  // block for yet (a test's probes); ids the game declares are left to it.
  std::vector<HandlerDecl> extraDecls;
  // The sample bundle's fonts in the bundle, as the run's bundle carries them (before Up);
  // without them texts lay out and draw nothing.
  bool bundleFonts = false;
  // The sample's scene hole (course files, sky, particles) in the bundle (before Up), for
  // tests that play a hole.
  bool sceneHole = false;
  // With sceneHole, the scene's textures and the sample course's terrain detail too, as the
  // run's sample bundle holds them (what a hole framed with the course environment draws).
  bool sceneTextures = false;
  // Settings added after the rig's own (before Up, or before a Restart).
  std::vector<std::pair<std::string, std::string>> extraSettings;

  testkit::SandboxFolders folders;
  backendpeer::Peer peer;
  httpserver::Server cdn;
  std::string caFile, cdnRoot, cdnFolder;
  // The bundle with these game texts ("language.txt"); Up and Reset write the sample's.
  bool WriteBundle(const std::string& language);
  // The sample CDN tree as Up wrote it; WriteCdn rewrites it changed (damaged forms too).
  bool WriteCdn(const std::function<void(tcfwriter::CdnTree&)>& change, tcfwriter::Damage damage);

 private:
  void Observe();
  void Stop();
  std::unique_ptr<TovrinAppDelegate> delegate_;
  void Note(const std::string& event);
  void ApplySettings();
  std::vector<std::string> events_;
  size_t seenHome_ = 0, seenPlain_ = 0;
  int frames_ = 0;
  tcfwriter::Layout bundle_;
  std::string fixtureUser_;
  bool started_ = false;
};

// The state ids the rig watches.
const std::vector<int32_t>& WatchedStates();
// Those of ids that the running game gives no handler of their own (none, or an empty
// row that only runs its children, until its screen is built), comma-separated; "" when
// every one is built. For a test that waits for a screen to land.
std::string MissingStates(std::initializer_list<int32_t> ids);

// With TV_PICTURE_DIR set, the frame as drawn goes to name there, to be looked at; false
// only when a picture was asked for and could not be written.
bool WritePicture(const std::string& name);
// The text an object shows, empty when it has none.
std::string ObjectText(int32_t object);

}  // namespace coldstart
