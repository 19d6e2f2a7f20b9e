// backendpeer [--port N] [--settings FILE] [--returning | --clubs | --tournaments | --tournament-run START]
// [--chest | --chest-refused] [--accounts] [--clans] [--realtime-users] [--key-file KEY] [--shots FILE]: serves the
// batched call protocol on 127.0.0.1 until stopped, printing its URL. --returning serves the
// home screen's player instead (trophies won before, so that the login takes the player past
// the tutorial to the menus; a free box due, a pin chest, won boxes and two offers) with the
// offers' bundle table; --clubs the clubs fixture's player and tables; --tournaments the
// tournament fixture's player (an entry in the weekly cup), tables and tournament calls;
// --tournament-run START the same with the tournament run's board and schedule, the weekly
// instance and the entry starting at START (the bundle's globals must agree). --key-file signs the
// relay tokens of "Relay/GetToken" (the relay's key). --accounts answers the account services
// and the login from the account fixture's store (a recovery code presented at login works once).
// --clans answers the clan search, profile, join, join request, inbox and invite calls from
// the clan search fixture's store, with its clan tables and a player who may join.
// --chest answers the calls that open a chest with the chest's rewards (ChestOpenReply),
// --chest-refused refuses them; both serve the clubs fixture's tables, which hold the
// reply's clubs.
// --returning's player walks the tours road: trophies in tours 1-4 and a tour fee buy-back
// offer; --buy-back-refused refuses every User/BuyBackTourFee (status 500).
// --shots FILE: Shot/GetByUser answers the stored-shot rows in FILE (items of its "Shots"
// list, comma-separated, as tools/replaywriter writes one).
// --clan-chat answers the clan chat's calls (replies_clanchat.h): eligible, no ban, the
// fixture clan's members active; --chat-ineligible answers "Result" false, --chat-banned
// sets "IsUserBannedFromChat", --chat-suspended-for S a timed ban ending S seconds from now.
// With --returning, --clan-chat makes the returning player a member of the fixture clan.
// --realtime-users: the realtime run's two players, "Ann" and "Bob": the first two logins
// of new devices get one each (their own identity), so that each gets its own lobby token.
#include "backendpeer.h"
#include "replies_account.h"
#include "replies_clanchat.h"
#include "replies_clans.h"
#include "replies_clansearch.h"
#include "replies_clubs.h"
#include "replies_realtime.h"
#include "replies_tournaments.h"
#include "replies_tours.h"
#include "replies_wallet.h"
#include "relaypeer/lobby_token.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {
volatile std::sig_atomic_t g_peerStop = 0;
void OnSignal(int) { g_peerStop = 1; }

// "backend.scramble_key = value" of a host settings file.
std::string ReadKey(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    if (trim(line.substr(0, eq)) == "backend.scramble_key") return trim(line.substr(eq + 1));
  }
  return "";
}
}  // namespace

// The run's free box was stamped two days ago: due whatever the period.
constexpr int64_t kFreeBoxDueFor = 2 * 86400;

int main(int argc, char** argv) {
  backendpeer::Options options;
  int port = 0;
  int chest = 0;  // 1 the chest's rewards, 2 its refusal
  bool buyBackRefused = false;
  bool returning = false, clubs = false, tournaments = false, accounts = false, clans = false, realtime = false;
  int64_t tournamentRunStart = 0;
  bool clanChat = false, chatIneligible = false, chatBanned = false;
  int64_t chatSuspendedFor = 0;
  std::string shotsFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--returning") {
      returning = true;
    } else if (arg == "--chest" || arg == "--chest-refused") {
      chest = arg == "--chest" ? 1 : 2;
    } else if (arg == "--buy-back-refused") {
      buyBackRefused = true;
    } else if (arg == "--clubs") {
      clubs = true;
    } else if (arg == "--accounts") {
      accounts = true;
    } else if (arg == "--clans") {
      clans = true;
    } else if (arg == "--clan-chat") {
      clanChat = true;
    } else if (arg == "--chat-ineligible") {
      chatIneligible = true;
    } else if (arg == "--chat-banned") {
      chatBanned = true;
    } else if (arg == "--chat-suspended-for" && i + 1 < argc) {
      chatSuspendedFor = std::atoll(argv[++i]);
    } else if (arg == "--realtime-users") {
      realtime = true;
    } else if (arg == "--tournaments") {
      tournaments = true;
    } else if (arg == "--tournament-run" && i + 1 < argc) {
      tournamentRunStart = std::atoll(argv[++i]);
    } else if (arg == "--shots" && i + 1 < argc) {
      shotsFile = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--settings" && i + 1 < argc) {
      options.key = ReadKey(argv[++i]);
    } else if (arg == "--key-file" && i + 1 < argc) {
      if (!LocalRelay::LobbyToken::readKeyFile(argv[++i], options.relayKey)) {
        std::fprintf(stderr, "backendpeer: --key-file must name a readable file of at least 16 bytes\n");
        return 2;
      }
    } else {
      std::printf("usage: backendpeer [--port N] [--settings FILE] [--returning | --clubs | --tournaments | --tournament-run START] [--chest | --chest-refused] [--accounts] [--clans] [--clan-chat [--chat-ineligible] [--chat-banned] [--chat-suspended-for S]] [--realtime-users] [--buy-back-refused] [--key-file KEY] [--shots FILE]\n");
      return arg == "--help" ? 0 : 2;
    }
  }
  backendpeer::Peer peer(options);
  if (returning) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    peer.SetUserJson(backendpeer::TourRoadUser(now, now - kFreeBoxDueFor));
    peer.SetDataTable("Bundle", backendpeer::HomeFixtureBundles(now, true));
  }
  if (chest != 0)
    backendpeer::ChestAnswers(peer, chest == 1 ? backendpeer::ChestReply::kRewards : backendpeer::ChestReply::kFailure);
  if (clubs) backendpeer::ServeClubFixture(peer, static_cast<int64_t>(std::time(nullptr)));
  if (tournaments) backendpeer::ServeTournamentFixture(peer, static_cast<int64_t>(std::time(nullptr)));
  if (tournamentRunStart > 0)
    backendpeer::ServeTournamentRun(peer, tournamentRunStart + backendpeer::kTournamentFixtureStartedAgo);
  if (clans) backendpeer::ServeClanSearchFixture(peer, static_cast<int64_t>(std::time(nullptr)));
  if (clanChat || chatIneligible || chatBanned || chatSuspendedFor != 0) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    auto chat = backendpeer::ServeClanChat(peer, now);
    chat->SetEligible(!chatIneligible);
    chat->SetBannedFromChat(chatBanned);
    if (chatSuspendedFor != 0) chat->SetChatSuspendedUntil(now + chatSuspendedFor);
    // The returning player is a member of the fixture clan who gave the chat's consent before.
    if (returning) peer.SetUserJson(backendpeer::ReturningClanMember(peer.UserJson()));
  }
  // After the fixtures: the login answers with the user they set.
  if (accounts) backendpeer::ServeAccountFixture(peer);
  if (realtime) backendpeer::ServeRealtimeUsers(peer);
  if (buyBackRefused)
    peer.SetFailingAnswerFn("User/BuyBackTourFee", [](const backendpeer::Call&, int* code, std::string* message) {
      *code = 500;
      *message = backendpeer::kBuyBackRefused;
      return std::string();
    });
  if (!shotsFile.empty()) {
    std::ifstream in(shotsFile, std::ios::binary);
    std::stringstream rows;
    rows << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "backendpeer: --shots must name a readable file\n");
      return 2;
    }
    peer.SetAnswer("Shot/GetByUser", "{\"Shots\":[" + rows.str() + "]}");
  }
  // Service names only: the data carries the player's ids.
  peer.SetCallLog([](const std::string& service) {
    std::printf("backendpeer: %s\n", service.c_str());
    std::fflush(stdout);
  });
  if (!peer.Start(port)) {
    std::fprintf(stderr, "backendpeer: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("%s\n", peer.BaseUrl().c_str());
  std::fflush(stdout);
  while (!g_peerStop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}
