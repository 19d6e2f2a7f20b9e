#include "coldstart/coldstart.h"

#include "HOST/alerts.h"
#include "HOST/clock.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "app/app.h"
#include "app/platdoor.h"
#include "engine/plat.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/sys.h"
#include "engine/update.h"
#include "gui/state.h"
#include "screens/sample/samplescreen.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"
#include "tcfwriter/cdnsample.h"
#include "tcfwriter/tcfwriter.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace coldstart {
namespace {

constexpr const char* kScrambleKey = "cold-start-k";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The start-up texts of the sample bundle's "xml/common.xml", in English for each of its 16
// languages.
std::string StartupTexts() {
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

}  // namespace

const std::vector<int32_t>& WatchedStates() {
  static const std::vector<int32_t> ids = {1001, 1003, 1006, 1008, 1009, 1014, 1022, 1024,
                                           1026, 1028, 1029, 1031, 1034, 1036};
  return ids;
}

Rig::Rig() : peer(backendpeer::Options{kScrambleKey}) { wasActive_.assign(WatchedStates().size(), 0); }

// The workers outlive a rig (the engine keeps a record of each thread for the process);
// the updater is stopped in its work so that it leaves the sandbox alone.
Rig::~Rig() {
  tvUpdate_Abort();
  if (started_) tvApp_Shutdown();
  peer.Stop();
  cdn.Stop();
  host::Clock_UseReal();
}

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
  for (const auto& [key, value] : extraSettings) host::Settings_Set(key, value);
}

bool Rig::Up(std::string* why) {
  if (!peer.Start()) {
    *why = "the backend peer does not listen";
    return false;
  }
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
  ApplySettings();
  return true;
}

bool Rig::WriteBundle(const std::string& language) {
  // As the sample bundle has it: the configuration files, the sample GUI with the flow's
  // states, the start-up texts, the coin's model and texture, and the bundle's own manifest.
  tcfwriter::Container c;
  c.AddText("mainFile.txt", datawriter::SampleMainFile());
  c.AddText("language.txt", language);
  c.AddText("globals.txt", datawriter::SampleGlobals());
  c.AddFile("files/gui/main.t3g", guiwriter::SampleScreen().Build());
  c.AddText("files/xml/common.xml", StartupTexts());
  for (const auto& [name, bytes] : modelwriter::CoinFolder()) c.AddFile("files/" + name, bytes);
  c.AddFile("files/tex/coin.png", imgfix::Packed32(modelwriter::CoinTextureRgba(), modelwriter::kCoinTextureSide,
                                                   modelwriter::kCoinTextureSide));
  bundle_ = c.Lay();
  const std::string manifest = tcfwriter::ManifestText(tcfwriter::ContainerManifest(
      bundle_, tcfwriter::kSampleBundleDataVersion, tcfwriter::kSampleBuildVersion));
  return tcfwriter::WriteFile((folders.bundle / "data.tcf").string(), tcfwriter::Write(bundle_)) &&
         tcfwriter::WriteFile((folders.bundle / "origmanifest.xml").string(), tcfwriter::AsBytes(manifest));
}

bool Rig::WriteCdn(const std::function<void(tcfwriter::CdnTree&)>& change, tcfwriter::Damage damage) {
  tcfwriter::CdnTree tree = tcfwriter::SampleCdnTree(&bundle_);
  change(tree);
  cdnFolder = tree.folder;
  std::error_code ec;
  std::filesystem::remove_all(cdnRoot, ec);
  return tcfwriter::WriteCdnTree(cdnRoot, tree, damage);
}

void Rig::Reset() {
  tvUpdate_Abort();
  if (started_) tvApp_Shutdown();
  started_ = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folders.documents, ec))
    std::filesystem::remove_all(entry.path(), ec);
  host::Defaults_Open(folders.documents.string());
  peer.ClearScripts();
  peer.SetGlobalData(datawriter::SampleGlobals());
  peer.SetServerTime(0);
  WriteBundle(datawriter::SampleLanguage());
  WriteCdn([](tcfwriter::CdnTree&) {}, tcfwriter::Damage::None);
  extraSettings.clear();
  onEvent = nullptr;
  events_.clear();
}

void Rig::Restart() {
  tvUpdate_Abort();
  if (started_) tvApp_Shutdown();
  host::Alerts_Dismiss(false);
  ApplySettings();
  host::Clock_UseFake(1'000'000);
  // What the program's launch does before the first frame.
  tvSampleScreen_Register();
  tvPlatDoor_Install();
  Plat_RecordDeviceInfo();
  tvApp_SetScreenSize(640, 1136);
  wasActive_.assign(WatchedStates().size(), 0);
  started_ = true;
}

void Rig::Frame() {
  if (!started_) Restart();
  host::Clock_Advance(kTickMicros);
  tvApp_Frame();
  ++frames_;
  Observe();
  if (frameSleepMicros > 0) tvSys_SleepMicros(static_cast<uint32_t>(frameSleepMicros));
}

bool Rig::RunUntil(const std::function<bool()>& done, int budgetMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Frame();
  }
  return true;
}

bool Rig::StateActive(int32_t id) const {
  if (tvHandler_StateWords(id) < 10) return false;
  return reinterpret_cast<const StateRecord*>(tvStateTable->blocks[id])->active != 0;
}

void Rig::Observe() {
  const std::vector<int32_t>& ids = WatchedStates();
  for (size_t i = 0; i < ids.size(); ++i) {
    const int32_t active = StateActive(ids[i]) ? 1 : 0;
    if (active && !wasActive_[i]) Note("state " + std::to_string(ids[i]));
    wasActive_[i] = active;
  }
  const std::vector<backendpeer::Envelope> home = peer.HomeRequests();
  for (; seenHome_ < home.size(); ++seenHome_)
    for (const backendpeer::Call& call : home[seenHome_].calls) Note("call " + call.service);
}

void Rig::Note(const std::string& event) {
  events_.push_back(event);
  if (onEvent) onEvent(event);
}

int Rig::Find(const std::string& text, int from) const {
  for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < events_.size(); ++i)
    if (events_[i] == text) return static_cast<int>(i);
  return -1;
}

std::string Rig::AlertMessage() const { return host::Alerts_Showing() ? host::Alerts_Current().message : ""; }

bool Rig::PressAlert() { return host::Alerts_Press(0); }

std::string Rig::ReadDocument(const std::string& name) const { return ReadFile(folders.documents / name); }

size_t Rig::CdnRequests(const std::string& prefix) const {
  size_t n = 0;
  for (const httpserver::Request& r : cdn.Requests())
    if (r.path.rfind(prefix, 0) == 0) ++n;
  return n;
}

}  // namespace coldstart
