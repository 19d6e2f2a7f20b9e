/*
 * Starts the game in-process as a launch would, against a local backend peer and a local TLS
 * content server, and drives it frame by frame. Up starts both servers and writes the sandbox;
 * Restart launches the application, and the first Frame does so by itself if nothing has. Each
 * Frame moves a fake clock, ticks the run loop and collects events: state entries come from
 * handlers wrapped in the catalogue, backend calls from the peer's request list. The wrappers are
 * plain functions, so they reach the current rig and a pending click through file-level variables,
 * which serve one running rig at a time.
 */
#include "coldstart/coldstart.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "HOST/clock.h"
#include "HOST/displaylink.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "HOST/settings.h"
#include "HOST/social.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "app/app.h"
#include "app/platdoor.h"
#include "coursewriter/coursewriter.h"
#include "coursewriter/terrainassets.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sys.h"
#include "engine/update.h"
#include "fontfix/fontfix.h"
#include "game/data/globalvalues.h"
#include "game/data/loadtables.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"
#include "net/backend/backend.h"
#include "particlewriter/particlewriter.h"
#include "render/pick.h"
#include "screens/sample/samplescreen.h"
#include "tcfwriter/cdnsample.h"
#include "tcfwriter/tcfwriter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace coldstart {
namespace {

// Goes both into the peer's options and into the game's backend.scramble_key setting, so that the
// two ends agree.
constexpr const char* kScrambleKey = "cold-start-k";

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The start-up texts of the sample bundle's "xml/common.xml", in English for each of its 16
// languages.
std::string StartupTexts() {
  // Written in this order and put between the tags unescaped, so a text must not hold characters
  // that XML reserves, such as & or <.
  const char* texts[] = {"Brassfell", "Notice", "Loading...",
                         "Could not connect to the game server. Please check your connection and try again.", "OK",
                         "Retry", "Connection problem", "The game is under maintenance. Please come back in %i minutes.",
                         "The game service has closed. Thank you for playing.",
                         "A new version of the game is available. Please update it to keep playing.",
                         "The game data could not be loaded. Please try again.",
                         "There is not enough free space on this device. Please free some space and try again.", "Back"};
  std::string xml = "<common>\n";
  for (int language = 0; language < 16; ++language) {
    xml += "  <language>\n    <name>English</name>\n";
    for (const char* text : texts) xml += std::string("    <text>") + text + "</text>\n";
    xml += "  </language>\n";
  }
  return xml + "</common>\n";
}

// The watched states' handlers, wrapped so that each entry is noted as it happens: a state
// may be entered and left within one frame (1006 switches on at once).
std::vector<HandlerDecl> g_watchedCatalogue;
// The handlers that WatchedState stands in for, by state id; null where nothing was wrapped. They
// stay in place from one Restart to the next.
HandlerFn g_watchedFns[kStateSlots] = {};
// Set by Restart, cleared by that rig's destructor. While it is null the wrapped handlers still
// run, but their entries are not noted.
Rig* g_watchingRig = nullptr;
// A clicked word to set as the main state runs: after the button trees' input pass, which
// works the word out again from the touches for a button in a tree.
int32_t g_pendingClick = 0;
constexpr int32_t kMainState = 1001;

// Does its own work first and then passes the call on to the saved handler. An entry is therefore
// noted ahead of whatever the handler itself sets off, and a pending click is in place before the
// main state's update reads it. The pending click is used up even if the button's block is not
// there.
void WatchedState(int32_t id, const void* params) {
  if (HandlerPhase == kPhaseEnter && g_watchingRig) g_watchingRig->NoteState(id);
  if (id == kMainState && HandlerPhase == kPhaseUpdate && g_pendingClick > 0) {
    if (int32_t* block = tvHandler_StateAtLeast(g_pendingClick, kButtonStateWords)) block[kBtnClicked] = 1;
    g_pendingClick = 0;
  }
  if (id >= 0 && id < kStateSlots && g_watchedFns[id]) g_watchedFns[id](id, params);
}

}  // namespace

// Restart uses these ids as indexes into g_watchedFns without a range check, so an id added here
// has to be below kStateSlots.
const std::vector<int32_t>& WatchedStates() {
  static const std::vector<int32_t> ids = {1001, 1003, 1006, 1008, 1009, 1014, 1022, 1024, 1026, 1028,
                                           1029, 1031, 1034, 1036, 2136, 2139, 2205, 2208, 2209, 2250, 2251};
  return ids;
}

Rig::Rig() : peer(backendpeer::Options{kScrambleKey}) {}

// The workers outlive a rig (the engine keeps a record of each thread for the process);
// the updater is stopped in its work so that it leaves the sandbox alone.
Rig::~Rig() {
  // Another rig may have been restarted since; its watch must stay.
  if (g_watchingRig == this) g_watchingRig = nullptr;
  tvUpdate_Abort();
  Stop();
  peer.Stop();
  cdn.Stop();
  // The fake clock is process-wide, so it is handed back for whatever runs after this rig.
  host::Clock_UseReal();
}

// Builds the settings from nothing on each call, with extraSettings last so that a test's value
// replaces the default of the same key. Both servers must be listening and caFile set by then,
// since their addresses go in here. Restart calls this again, so a change to extraSettings takes
// effect at the next start.
void Rig::ApplySettings() {
  host::Settings_Reset();
  host::Settings_Set("backend.scramble_key", kScrambleKey);
  host::Settings_Set("backend.allow_loopback_http", "1");
  host::Settings_Set("backend.env.GAMETARGET_LIVE.WEBG", peer.BaseUrl());
  host::Settings_Set("backend.env.GAMETARGET_LIVE.WEBP", peer.BaseUrl());
  host::Settings_Set("http.ca_file", caFile);
  host::Settings_Set("update.cdn_primary", cdn.Url("/"));
  host::Settings_Set("update.cdn_fallback", "");
  host::Settings_Set("update.override_folder", "");
  host::Settings_Set("http.max_timeout_ms", "5000");
  host::Settings_Set("network.reachable", "1");
  host::Settings_Set("device.language", "en-GB");
  host::Settings_Set("device.model", "iPhone10,4");
  host::Settings_Set("device.model_name", "iPhone");
  host::Settings_Set("device.system_version", "16.4");
  host::Settings_Set("identity.advertising_id", "");
  host::Settings_Set("identity.vendor_id", "");
  host::Settings_Set("login.app_url", "https://app.example.com/");
  for (const auto& [key, value] : extraSettings) host::Settings_Set(key, value);
}

// Each step leans on the one before: the servers come first because the settings need their
// addresses, and the bundle precedes the CDN tree, which is made from it. The game itself is not
// launched here. On failure the reason is written to why, which must not be null.
bool Rig::Up(std::string* why) {
  if (!peer.Start()) {
    *why = "the backend peer does not listen";
    return false;
  }
  // As the real backend, it issues relay tokens: the login's region check asks for one.
  peer.SetRelayKey(std::vector<uint8_t>(32, 0x5A));
  // The server's certificate file is also what the http.ca_file setting names, so that the game's
  // client can accept the local TLS server.
  caFile = (folders.root / "cdn-ca.pem").string();
  cdnRoot = (folders.root / "cdn").string();
  if (!cdn.StartTls(caFile)) {
    *why = "the CDN does not listen";
    return false;
  }
  cdn.ServeDirectory(cdnRoot);
  if (!WriteBundle(datawriter::SampleLanguage()) || !WriteCdn([](tcfwriter::CdnTree&) {}, tcfwriter::Damage::None)) {
    *why = "the bundle or the CDN tree cannot be written";
    return false;
  }
  host::Defaults_Open(folders.documents.string());
  peer.SetGlobalData(datawriter::SampleGlobals());
  // A returning player past the tutorial, whose start ends in the match network group.
  fixtureUser_ = peer.UserJson();
  // Inserted before the last closing brace, so it becomes the final member of the outermost
  // object; the leading comma relies on a member being there already. ClientData is itself JSON
  // held in a string, hence the escaped quotes. The result is kept so that Reset can give the peer
  // the same user again.
  fixtureUser_.insert(fixtureUser_.rfind('}'),
                      R"(,"ClientData":"{\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"pastMedal\":1}")");
  peer.SetUserJson(fixtureUser_);
  ApplySettings();
  return true;
}

// Writes the configuration files to the documents and everything else to the bundle folder. The
// laid container stays in bundle_, from which WriteCdn makes its tree, so a new bundle calls for
// WriteCdn after it.
bool Rig::WriteBundle(const std::string& language) {
  // The sample GUI with the flow's states, the start-up texts, the coin's model and
  // texture, and the bundle's own manifest. The configuration files lie in the documents,
  // as an earlier start leaves them: a container's copy would hide the ones the start-up
  // downloads and saves there.
  tcfwriter::Container c;
  if (!tcfwriter::WriteFile((folders.documents / "mainFile.txt").string(), tcfwriter::AsBytes(datawriter::SampleMainFile())) ||
      !tcfwriter::WriteFile((folders.documents / "language.txt").string(), tcfwriter::AsBytes(language)) ||
      !tcfwriter::WriteFile((folders.documents / "globals.txt").string(), tcfwriter::AsBytes(datawriter::SampleGlobals())))
    return false;
  c.AddFile("files/gui/main.t3g", guiwriter::SampleScreenFile());
  c.AddText("files/xml/common.xml", StartupTexts());
  c.AddText("files/xml/tidyup.xml", "<tidyup>\n</tidyup>\n");
  if (bundleFonts && !fontfix::AddSampleFonts(&c)) return false;
  // sceneTextures counts only together with sceneHole; alone it adds nothing.
  if (sceneHole) {
    for (const auto& [name, bytes] : coursewriter::SceneFiles()) c.AddFile("files/" + name, bytes);
    c.AddText(std::string("files/prt/") + coursewriter::scene::kParticle + ".xml", particlewriter::SampleSparkle().Write());
    if (sceneTextures) {
      for (const coursewriter::SceneTexture& t : coursewriter::SceneTextures())
        c.AddStored("files/" + t.name, imgfix::Packed32(t.rgba, t.side, t.side));
      const std::vector<std::string> kinds(std::begin(coursewriter::kGrassPatchKinds),
                                           std::end(coursewriter::kGrassPatchKinds));
      for (const auto& [name, bytes] : coursewriter::GrassPatches("mdl/courses/sample", kinds, 2))
        c.AddFile("files/" + name, bytes);
      for (const auto& [name, bytes] : coursewriter::TerrainTextures()) c.AddStored("files/" + name, bytes);
    }
  }
  for (const auto& [name, bytes] : modelwriter::CoinFolder()) c.AddFile("files/" + name, bytes);
  // The QR gift's prize model, which the reveal requests.
  for (const auto& [name, bytes] : modelwriter::QrScanPrizeFolder()) c.AddFile("files/" + name, bytes);
  c.AddFile("files/tex/coin.png", imgfix::Packed32(modelwriter::CoinTextureRgba(), modelwriter::kCoinTextureSide,
                                                   modelwriter::kCoinTextureSide));
  c.AddFile(std::string("files/") + modelwriter::kQrPrizeTexture.name,
            imgfix::Packed32(modelwriter::FlatTextureRgba(modelwriter::kQrPrizeTexture), modelwriter::kFlatTextureSide,
                             modelwriter::kFlatTextureSide));
  // The badge viewers' models and the badges' textures.
  for (const auto& [name, bytes] : modelwriter::BadgeModels()) c.AddFile("files/" + name, bytes);
  // The badge reveal's star and the chests with their flat textures.
  for (const auto& [name, bytes] : modelwriter::BadgeStarModel()) c.AddFile("files/" + name, bytes);
  for (const auto& [name, bytes] : modelwriter::ChestModels()) c.AddFile("files/" + name, bytes);
  for (const modelwriter::ChestSpec& chest : modelwriter::kChests)
    c.AddFile(std::string("files/") + chest.texture.name,
              imgfix::Packed32(modelwriter::FlatTextureRgba(chest.texture), modelwriter::kFlatTextureSide,
                               modelwriter::kFlatTextureSide));
  for (size_t i = 0; i < std::size(guiwriter::badgelooks::kTextures); ++i)
    c.AddFile(std::string("files/") + guiwriter::badgelooks::kTextures[i],
              imgfix::Packed32(guiwriter::badgelooks::TextureRgba(i), guiwriter::badgelooks::kSide,
                               guiwriter::badgelooks::kSide));
  // The manifest is worked out from the same laid container that is written as data.tcf below, so
  // the two describe the same files.
  bundle_ = c.Lay();
  const std::string manifest = tcfwriter::ManifestText(tcfwriter::ContainerManifest(
      bundle_, tcfwriter::kSampleBundleDataVersion, tcfwriter::kSampleBuildVersion));
  std::error_code ec;
  // Overwriting is needed because Reset writes the bundle again into a folder that already has the
  // shaders.
  for (const char* shader : {"vert.txt", "frag.txt"})
    std::filesystem::copy_file(std::filesystem::path(TV_SHADER_DIR) / shader, folders.bundle / shader,
                               std::filesystem::copy_options::overwrite_existing, ec);
  return !ec && tcfwriter::WriteFile((folders.bundle / "data.tcf").string(), tcfwriter::Write(bundle_)) &&
         tcfwriter::WriteFile((folders.bundle / "origmanifest.xml").string(), tcfwriter::AsBytes(manifest));
}

// The change is applied before the folder name is taken, so cdnFolder follows a test that renames
// it. The old tree is removed first, or files that the new one lacks would still be served. The
// server keeps running over the same root.
bool Rig::WriteCdn(const std::function<void(tcfwriter::CdnTree&)>& change, tcfwriter::Damage damage) {
  tcfwriter::CdnTree tree = tcfwriter::SampleCdnTree(&bundle_);
  change(tree);
  cdnFolder = tree.folder;
  std::error_code ec;
  std::filesystem::remove_all(cdnRoot, ec);
  return tcfwriter::WriteCdnTree(cdnRoot, tree, damage);
}

// Can be called repeatedly: started_ keeps the shutdown to one per launch. The delegate outlives
// tvApp_Shutdown and is taken from the host before it is destroyed, so the host is not left with a
// dangling pointer.
void Rig::Stop() {
  if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
  if (started_) tvApp_Shutdown();
  started_ = false;
  host::Application_SetDelegate(nullptr);
  delegate_.reset();
}

// Brings the sandbox and the peer's data back to what Up set, with the servers still running. The
// game is left stopped, and the next Frame launches it. bundleFonts, sceneHole and sceneTextures
// are not cleared, so the bundle is written again with their present values.
void Rig::Reset() {
  tvUpdate_Abort();
  Stop();
  std::error_code ec;
  // Has to come before WriteBundle, which puts the configuration files back into this folder.
  for (const auto& entry : std::filesystem::directory_iterator(folders.documents, ec))
    std::filesystem::remove_all(entry.path(), ec);
  host::Defaults_Open(folders.documents.string());
  peer.ClearScripts();
  peer.SetGlobalData(datawriter::SampleGlobals());
  peer.SetServerTime(0);
  peer.SetUserJson(fixtureUser_);
  WriteBundle(datawriter::SampleLanguage());
  WriteCdn([](tcfwriter::CdnTree&) {}, tcfwriter::Damage::None);
  extraSettings.clear();
  extraDecls.clear();
  onEvent = nullptr;
  events_.clear();
}

// Simulates quitting and launching again. Unlike Reset it leaves the documents alone, so the new
// start finds what the last one stored.
void Rig::Restart() {
  tvUpdate_Abort();
  Stop();
  // A new process starts with none of the last game's records: what the game's own restart
  // clears, and the global values and tables that only a process start leaves empty.
  tvBackend_OnRestart();
  tvGlobalValue_Clear();
  tvLoadTables_Reset();
  events_.clear();
  ApplySettings();
  // Each start begins at the same fake time, one million microseconds, whatever the real clock
  // says; Frame moves it on from there.
  host::Clock_UseFake(1'000'000);
  // As the program starts: the sample screen's handlers, the platform's door, then the
  // application delegate launched; its display link runs the game's frames.
  tvSampleScreen_Register();
  const HandlerCatalogue& catalogue = tvHandler_Catalogue();
  g_watchedCatalogue.assign(catalogue.decls, catalogue.decls + catalogue.count);
  for (const HandlerDecl& extra : extraDecls)  // only where the game declares nothing
    if (std::none_of(g_watchedCatalogue.begin(), g_watchedCatalogue.end(),
                     [&extra](const HandlerDecl& d) { return d.id == extra.id; }))
      g_watchedCatalogue.push_back(extra);
  // The extra declarations are in by now, so one with a watched id is wrapped as well. An entry
  // that is already WatchedState is passed over: saved as its own original, it would call itself
  // without end.
  for (HandlerDecl& d : g_watchedCatalogue)
    if (std::find(WatchedStates().begin(), WatchedStates().end(), d.id) != WatchedStates().end() && d.fn &&
        d.fn != WatchedState) {
      g_watchedFns[d.id] = d.fn;
      d.fn = WatchedState;
    }
  tvHandler_SetCatalogue(g_watchedCatalogue.data(), static_cast<int32_t>(g_watchedCatalogue.size()));
  // Set before the launch so that states entered during it are noted too.
  g_watchingRig = this;
  tvPlatDoor_Install();
  delegate_ = std::make_unique<TovrinAppDelegate>();
  host::Application_SetDelegate(delegate_.get());
  host::App_Launch(host::LaunchOptions{});
  started_ = true;
}

// Game time moves by kTickMicros a frame, however long the frame really takes. Observe follows the
// tick, so a call that reached the peer during a frame is noted after the states entered in it.
// The optional sleep is real time, which gives worker threads and the servers a chance to get on.
void Rig::Frame() {
  if (!started_) Restart();
  host::Clock_Advance(kTickMicros);
  host::RunLoop_Tick();
  ++frames_;
  Observe();
  if (frameSleepMicros > 0) tvSys_SleepMicros(static_cast<uint32_t>(frameSleepMicros));
}

// The budget is real time, not the game's fake time. The condition is tested before the clock, so
// one that already holds runs no frame, and one met by the last frame counts even if that frame
// overran the budget.
bool Rig::RunUntil(const std::function<bool()>& done, int budgetMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Frame();
  }
  return true;
}

bool Rig::StateActive(int32_t id) const {
  // A block of fewer than ten words is not read as a StateRecord; its state counts as inactive.
  if (tvHandler_StateWords(id) < 10) return false;
  return reinterpret_cast<const StateRecord*>(tvStateTable->blocks[id])->active != 0;
}

// seenHome_ is the number of requests already noted, so each Frame adds only the new ones. A
// request may carry several calls, and each becomes an event of its own.
void Rig::Observe() {
  const std::vector<backendpeer::Envelope> home = peer.HomeRequests();
  for (; seenHome_ < home.size(); ++seenHome_)
    for (const backendpeer::Call& call : home[seenHome_].calls) Note("call " + call.service);
}

void Rig::NoteState(int32_t id) { Note("state " + std::to_string(id)); }

// The event is stored before the callback runs, so onEvent can already find it. For a state entry
// this happens inside the game's frame, not after it.
void Rig::Note(const std::string& event) {
  events_.push_back(event);
  if (onEvent) onEvent(event);
}

// Matches whole events, not parts of them. With "state 1001", "state 1003", "state 1001" noted, a
// search for "state 1001" from 0 gives 0 and from 1 gives 2, so passing the last result plus one
// finds the next. A negative start counts as 0, and one past the end gives -1.
int Rig::Find(const std::string& text, int from) const {
  for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < events_.size(); ++i)
    if (events_[i] == text) return static_cast<int>(i);
  return -1;
}

std::string Rig::AlertMessage() const { return host::Alerts_Showing() ? host::Alerts_Current().message : ""; }

bool Rig::PressAlert() { return host::Alerts_Press(0); }

// Sets the clicked word for one frame without any touch. It is set here for handlers that run
// before the main state, and again through g_pendingClick once the input pass has worked it out
// anew. True means that the button had a block to click, not that the game reacted.
bool Rig::Click(int32_t button) {
  int32_t* block = tvHandler_StateAtLeast(button, kButtonStateWords);
  if (!block) return false;
  block[kBtnClicked] = 1;
  g_pendingClick = button;
  Frame();
  // If the main state did not update in this frame, the click is still pending and would otherwise
  // go off in a later one.
  g_pendingClick = 0;
  // The game may have rebuilt the blocks within the frame (a restart).
  if ((block = tvHandler_StateAtLeast(button, kButtonStateWords))) block[kBtnClicked] = 0;
  return true;
}

// Unlike Click, this sends a real touch through the host, so the game's own input handling decides
// what is hit. The touch is held for two frames and its release gets a third.
bool Rig::Tap(int32_t area) {
  float x = 0, y = 0;
  // Where the area shows: the middle of its part on the screen.
  if (!tvPick_AreaMiddleOnCanvas(area, &x, &y)) return false;
  // Touches are given in points, so the pixel position is divided by the pixels per point: 750
  // pixels over 375 points make a scale of 2, and pixel 300 becomes point 150. Without a point
  // width yet, the scale is 1.
  const float scale = tvAppState.pointWidth > 0 ? tvAppState.pixelWidth / tvAppState.pointWidth : 1.0f;
  const host::Touch touch{tvInput_FromCanvasX(x) / scale, tvInput_FromCanvasY(y) / scale};
  host::App_Touches(host::TouchPhase::Began, {touch});
  Frame();
  Frame();
  host::App_Touches(host::TouchPhase::Ended, {touch});
  Frame();
  return true;
}

// Fails if no text entry is open or the field refuses the text, and then Return is not pressed. An
// empty text with send set just presses Return.
bool Rig::Type(const std::string& text, bool send) {
  EditWindowViewController* entry = TextEntry_Window();
  if (!entry || !entry->newTextField) return false;
  if (!text.empty() && !entry->newTextField->Type(text)) return false;
  if (send) entry->newTextField->PressReturn();
  return true;
}

void Rig::ScriptSocialLogin(const std::string& token, const std::string& name, const std::string& userId) {
  host::SocialNetwork::SetLoginAnswer(token, {"public_profile", "user_friends"},
                                      host::SocialNetwork::Profile{name, name, userId});
}

void Rig::OpenPopup(int32_t popup) { stateblock::RequestPopup(popup); }

// A key that is not stored and one stored empty both give "".
std::string Rig::Stored(const std::string& key) {
  std::string value;
  return host::Defaults_Get(key, &value) ? value : "";
}

std::string Rig::ReadDocument(const std::string& name) const { return ReadFile(folders.documents / name); }

// Counts the paths that begin with prefix: rfind from position 0 can match only at the start. An
// empty prefix counts every request.
size_t Rig::CdnRequests(const std::string& prefix) const {
  size_t n = 0;
  for (const httpserver::Request& r : cdn.Requests())
    if (r.path.rfind(prefix, 0) == 0) ++n;
  return n;
}

// Lists, separated by commas, the ids for which the installed catalogue has no handler beyond the
// two generic ones; "" if there are none. A null handler counts as missing, and where an id is
// declared more than once, one real handler is enough.
std::string MissingStates(std::initializer_list<int32_t> ids) {
  const HandlerCatalogue& c = tvHandler_Catalogue();
  const auto declared = [&c](int32_t id) {
    for (int32_t i = 0; i < c.count; ++i) {
      const HandlerFn fn = c.decls[i].fn;
      if (c.decls[i].id == id && fn && fn != tvState_RunCurrentChildren && fn != tvState_EmptyHandler) return true;
    }
    return false;
  };
  std::string missing;
  for (int32_t id : ids)
    if (!declared(id)) missing += (missing.empty() ? "" : ", ") + std::to_string(id);
  return missing;
}

// Without TV_PICTURE_DIR, a view or a usable GL context there is nothing to picture, and that
// counts as success, so tests also pass where pictures are not wanted. False is left for a failed
// read or write.
bool WritePicture(const std::string& name) {
  const char* dir = std::getenv("TV_PICTURE_DIR");
  auto* delegate = dynamic_cast<TovrinAppDelegate*>(host::Application_Delegate());
  EAGLView* view = delegate ? delegate->glView.get() : nullptr;
  if (!dir || !view || !host::Gl_MakeCurrent(view->context)) return true;
  // Bound again before the read so that the pixels come from the view's own framebuffer.
  view->rebindFramebuffer();
  std::vector<uint8_t> pixels;
  const std::string path = std::string(dir) + "/" + name;
  return host::Image_ReadFramebuffer(view->backingWidth, view->backingHeight, &pixels) &&
         host::Image_WriteOpaquePng(path, view->backingWidth, view->backingHeight, pixels.data(), true);
}

// An object that does not exist and one without text both give "".
std::string ObjectText(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  const char* t = o ? tvObj_Text(o) : nullptr;
  return t ? t : "";
}

}  // namespace coldstart
