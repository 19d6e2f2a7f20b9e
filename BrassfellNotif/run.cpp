// brassfellnotif-run: plays the system around the notification service extension for
// one push payload and prints what was delivered.
#include "BrassfellNotif/NotificationService.h"
#include "BrassfellNotif/payload.h"
#include "BrassfellNotif/system.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kRunUsage =
    "usage: brassfellnotif-run --payload P.json --container DIR [--time-limit-ms N]\n"
    "                          [--temp-dir DIR] [--ca-file FILE]\n";

struct RunOptions {
  std::string payload;
  std::string container;
  std::string tempDir;
  std::string caFile;
  long long timeLimitMs = notif::kDefaultTimeLimitMs;
};

// Reads options in pairs, so an option without a value is refused. A repeated option keeps its
// last value.
bool ParseRunOptions(int argc, char** argv, RunOptions* options) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (option == "--payload") {
      options->payload = value;
    } else if (option == "--container") {
      options->container = value;
    } else if (option == "--temp-dir") {
      options->tempDir = value;
    } else if (option == "--ca-file") {
      options->caFile = value;
    } else if (option == "--time-limit-ms") {
      char* end = nullptr;
      options->timeLimitMs = strtoll(value.c_str(), &end, 10);
      // "12x" leaves end at the 'x' and is refused. A number too large for strtoll comes back as
      // LLONG_MAX, which the upper bound of one hour refuses.
      if (value.empty() || *end != '\0' || options->timeLimitMs <= 0 || options->timeLimitMs > 3'600'000) return false;
    } else {
      return false;
    }
  }
  return !options->payload.empty() && !options->container.empty();
}

bool ReadPayloadFile(const std::string& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // One byte past the cap is enough to refuse a file that is too large.
  text->assign(notif::kPayloadMaxBytes + 1, '\0');
  file.read(text->data(), static_cast<std::streamsize>(text->size()));
  // A file shorter than the buffer sets the stream's fail bit, which is normal here; gcount gives
  // the true length and only bad() counts as an error. A 5000-byte file yields 4097 bytes, which
  // Payload_Read then refuses.
  text->resize(static_cast<size_t>(file.gcount()));
  return !file.bad();
}

void PrintContent(const notif::NotificationContent& content) {
  std::cout << "title: " << content.title << "\n";
  std::cout << "subtitle: " << content.subtitle << "\n";
  std::cout << "body: " << content.body << "\n";
  if (content.attachments.empty()) std::cout << "attachment: none\n";
  for (const notif::NotificationAttachment& a : content.attachments) std::cout << "attachment: " << a.url << "\n";
}

}  // namespace

// Exits with 2 when the options or the payload are unusable, 0 after exactly one delivery and 1
// otherwise.
int main(int argc, char** argv) {
  RunOptions options;
  if (!ParseRunOptions(argc, argv, &options)) {
    fputs(kRunUsage, stderr);
    return 2;
  }
  std::string text;
  notif::NotificationRequest request;
  std::string error;
  if (!ReadPayloadFile(options.payload, &text)) {
    fputs("brassfellnotif-run: the payload file cannot be read\n", stderr);
    return 2;
  }
  if (!notif::Payload_Read(text, &request, &error)) {
    std::string line = "brassfellnotif-run: " + error + "\n";
    fputs(line.c_str(), stderr);
    return 2;
  }
  // The settings are filled in before the service exists, because download threads read them
  // without a lock.
  notif::SystemSettings& settings = notif::System_Settings();
  settings.containers[notif::kAppGroupIdentifier] = options.container;
  settings.temporaryDirectory = options.tempDir;
  settings.caFile = options.caFile;

  // Declared outside the service's scope: its destructor joins the downloads, and their
  // completions may still call the handler that uses these three.
  std::mutex mutex;
  std::condition_variable delivered;
  std::vector<notif::NotificationContent> deliveries;
  auto started = std::chrono::steady_clock::now();
  {
    notif::NotificationService service(options.timeLimitMs);
    // Without a download the handler runs inside this call, before the wait begins; the wait's
    // predicate then finds the delivery already there.
    service.didReceiveNotificationRequest(request, [&](const notif::NotificationContent& content) {
      std::lock_guard<std::mutex> lock(mutex);
      deliveries.push_back(content);
      delivered.notify_all();
    });
    bool inTime;
    {
      std::unique_lock<std::mutex> lock(mutex);
      inTime = delivered.wait_until(lock, started + std::chrono::milliseconds(options.timeLimitMs),
                                    [&] { return !deliveries.empty(); });
    }
    // Called after the lock is released, since the handler locks the same mutex. A download may
    // deliver between the timeout and this call, and contentComplete then ignores the second
    // attempt.
    if (!inTime) service.serviceExtensionTimeWillExpire();
    // The system would end the process here; waiting shows what a late download does.
    service.waitForDownloads();
  }
  // No lock is needed any more: leaving the scope joined every download thread.
  std::cout << "deliveries: " << deliveries.size() << "\n";
  if (!deliveries.empty()) PrintContent(deliveries.front());
  return deliveries.size() == 1 ? 0 : 1;
}
