// httpserve --root DIR [--port N] --ca-out FILE: serves the files under DIR over https on
// 127.0.0.1 with a certificate of a CA made now, whose certificate goes to FILE (clients
// trust it through their "http.ca_file" setting). Prints its URL on the first line, then
// runs until it is killed.
#include "httpserver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_signalled = 0;
void OnSignal(int) { g_signalled = 1; }

int Usage() {
  fprintf(stderr, "usage: httpserve --root DIR [--port N] --ca-out FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, caOut;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (strcmp(argv[i], "--root") == 0 && hasValue) {
      root = argv[++i];
    } else if (strcmp(argv[i], "--ca-out") == 0 && hasValue) {
      caOut = argv[++i];
    } else if (strcmp(argv[i], "--port") == 0 && hasValue) {
      char* end = nullptr;
      long value = strtol(argv[++i], &end, 10);
      if (!end || *end || value < 0 || value > 65535) return Usage();
      port = static_cast<int>(value);
    } else {
      return Usage();
    }
  }
  if (root.empty() || caOut.empty()) return Usage();
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    fprintf(stderr, "httpserve: %s is not a directory\n", root.c_str());
    return 1;
  }
  httpserver::Server server;
  server.ServeDirectory(root);
  if (!server.StartTlsOnPort(port, caOut)) {
    fprintf(stderr, "httpserve: cannot listen on 127.0.0.1\n");
    return 1;
  }
  printf("%s\n", server.Url("").c_str());
  fflush(stdout);
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  while (!g_signalled) pause();
  server.Stop();
  return 0;
}
