// A 200 KB image from the loopback TLS server: the extension's whole attach (new session,
// download to a file, checks, move, attachment, delivery) against a bare libcurl download
// of it into a file with the same verification. Each side opens a fresh connection, as
// the extension does for every push.
#include "BrassfellNotif/NotificationService.h"
#include "BrassfellNotif/system.h"
#include "httpserver/httpserver.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr size_t kBenchImageBytes = 200 * 1024;

struct AttachBenchWorld {
  std::filesystem::path root;
  httpserver::Server server;
  std::string url;

  AttachBenchWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "notifbench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so after the call pattern holds the name of the
    // directory that was made.
    if (!mkdtemp(pattern.data())) abort();
    root = pattern;
    // Filler behind the three-byte JPEG signature, which agrees with the image/jpeg type the
    // server answers with. It passes as a JPEG by its first bytes only and is not a decodable
    // picture.
    std::string image(kBenchImageBytes, '\x5A');
    image[0] = '\xFF';
    image[1] = '\xD8';
    image[2] = '\xFF';
    if (!server.StartTls((root / "ca.pem").string())) abort();
    server.Answer("/image.jpg", {200, image, "image/jpeg"});
    url = server.Url("/image.jpg");
    notif::SystemSettings& settings = notif::System_Settings();
    settings.containers[notif::kAppGroupIdentifier] = (root / "container").string();
    settings.temporaryDirectory = root.string();
    // The same ca.pem path that StartTls was given. The bare download reads it back from these
    // settings, so both sides verify against one file.
    settings.caFile = (root / "ca.pem").string();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~AttachBenchWorld() {
    server.Stop();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

AttachBenchWorld& World() {
  // Built on the first call and shared by both benchmarks. Each calls World() before its loop, so
  // the setup stays out of the timing.
  static AttachBenchWorld world;
  return world;
}

void BM_ExtensionAttach(benchmark::State& state) {
  AttachBenchWorld& world = World();
  notif::NotificationRequest request;
  request.content.hasUserInfo = true;
  request.content.userInfo["mediaUrl"] = {true, world.url};
  for (auto _ : state) {
    std::string attached;
    {
      // The inner scope puts the service's construction and destruction inside each timed round.
      // The handler writes attached by reference, and it is read only once waitForDownloads has
      // returned and the service is gone.
      notif::NotificationService service;
      service.didReceiveNotificationRequest(request, [&](const notif::NotificationContent& content) {
        if (!content.attachments.empty()) attached = content.attachments[0].url;
      });
      service.waitForDownloads();
    }
    if (attached.empty()) {
      state.SkipWithError("no attachment");
      break;
    }
    // Deleted every round so attached files don't pile up; the removal is part of the measured
    // time.
    std::filesystem::remove(attached);
  }
}

size_t WriteBareDownload(char* data, size_t size, size_t count, void* file) {
  // fwrite returns whole items while libcurl expects bytes, hence the multiplication. A short
  // write yields fewer bytes than were offered, which makes libcurl end the transfer with a write
  // error.
  return fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BM_BareCurlDownload(benchmark::State& state) {
  AttachBenchWorld& world = World();
  std::string path = (world.root / "bare.jpg").string();
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "wb");
    CURL* h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_URL, world.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CAINFO, notif::System_Settings().caFile.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBareDownload);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, file);
    // The result is kept until the handle is cleaned up and the file closed, so a failed transfer
    // releases both before the loop breaks.
    CURLcode rc = curl_easy_perform(h);
    curl_easy_cleanup(h);
    fclose(file);
    if (rc != CURLE_OK) {
      state.SkipWithError(curl_easy_strerror(rc));
      break;
    }
  }
}

// Process CPU time also counts work done on threads other than the benchmark's own.
BENCHMARK(BM_ExtensionAttach)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BareCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
