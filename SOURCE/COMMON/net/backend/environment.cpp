// Server environments: the table of named back ends with their tagged values, in the
// line format "<ENVI> NAME", "<TAG> value", "<ENDE>". The values are deployment data and
// come from the settings ("backend.env.NAME.TAG"); the table only fixes names and tags.
#include "engine/plat.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "gui/env.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Turns settings into a table of text lines, finds each environment's stretch of lines and copies
// the selected one's values into fixed buffers that the rest of the program reads by tag.
// BuildEnvironmentIndex or tvBackend_SetEnvironmentLines must run before SelectEnvironment, which
// also points the two request channels at their servers. ApplyEnvironmentOverrides then lays
// downloaded values over the selection, each one checked by OverrideAllowed. The lines and their
// index belong together: whoever changes g_envLines must index again.
constexpr const char* kEnvNames[] = {"GAMETARGET_LOCAL",   "GAMETARGET_DEV",     "GAMETARGET_QA",
                                     "GAMETARGET_UAT",     "GAMETARGET_STAGING", "GAMETARGET_LIVE",
                                     "GAMETARGET_TARNEL",  "GAMETARGET_TARNELQA", "GAMETARGET_TARNELSTG"};
// LEIA and LEIE get lines in the table but no buffer, so their values can be read only through
// GetEnvironmentValue.
constexpr const char* kEnvTags[] = {"FBID", "WEBG", "WEBP", "WEBQ", "LEID", "LEIA", "LEIE",
                                    "COID", "PAID", "PADD", "PADE", "PCID", "CDNE"};

struct EnvRecord {
  char name[64];
  int32_t firstLine, endLine;
};
struct EnvBuffer {
  const char* tag;
  char value[512];
  // The limit for this tag, terminator included; it may be below the array's 512 but must never
  // exceed it.
  size_t capacity;
};

std::vector<std::string> g_envLines;
EnvRecord g_envIndex[kMaxEnvironments];
int32_t g_envCount = 0;
// -1 while nothing is selected, and again after a selection that failed.
int32_t g_envSelected = -1;
// Order matters: SelectEnvironment fills the buffers in this sequence and reads WEBP when it
// reaches WEBQ, so WEBP must come first.
EnvBuffer g_envBuffers[] = {{"WEBG", {}, 512}, {"WEBP", {}, 512}, {"WEBQ", {}, 512}, {"FBID", {}, 256},
                            {"LEID", {}, 256}, {"COID", {}, 256}, {"PAID", {}, 256}, {"PADD", {}, 256},
                            {"PCID", {}, 256}, {"PADE", {}, 256}, {"CDNE", {}, 256}};

EnvBuffer* FindEnvBuffer(const char* tag) {
  for (EnvBuffer& b : g_envBuffers)
    if (tag && strcasecmp(b.tag, tag) == 0) return &b;
  return nullptr;
}

void StoreEnvValue(EnvBuffer* b, const char* value) {
  // An overlong value is refused whole and the old one stays, since a cut address or id would be
  // useless. The check also makes the strcpy fit.
  if (strlen(value) >= b->capacity) {
    tvLog_Printf("error - value of %s too long, ignored", b->tag);
    return;
  }
  strcpy(b->value, value);
}

void IndexEnvironmentLines() {
  g_envCount = 0;
  EnvRecord* open = nullptr;
  for (size_t i = 0; i < g_envLines.size(); ++i) {
    const char* line = g_envLines[i].c_str();
    if (strncasecmp(line, "<ENVI>", 6) == 0) {
      if (open) open->endLine = static_cast<int32_t>(i);
      // Closed before the limit is tested, so the lines of an ignored environment are not added to
      // the one before it.
      open = nullptr;
      if (g_envCount >= kMaxEnvironments) {
        tvLog_Printf("error - more than %d environments, \"%s\" ignored", kMaxEnvironments,
                     strlen(line) > 7 ? line + 7 : "");
        continue;
      }
      open = &g_envIndex[g_envCount++];
      // The name starts at offset 7, after the six characters of the mark and one space.
      snprintf(open->name, sizeof open->name, "%s", strlen(line) > 7 ? line + 7 : "");
      open->firstLine = static_cast<int32_t>(i + 1);
      // An empty range until the next header, the end mark or the end of the lines closes it.
      open->endLine = static_cast<int32_t>(i + 1);
    } else if (strncasecmp(line, "<ENDE>", 6) == 0) {
      if (open) open->endLine = static_cast<int32_t>(i);
      return;
    }
  }
  // Lines without an end mark are accepted; the last environment then runs to the end.
  if (open) open->endLine = static_cast<int32_t>(g_envLines.size());
}

// Host part of "scheme://host[:port]/..." or of "host:port".
std::string HostOf(const char* value) {
  const char* p = strstr(value, "://");
  // Text without a scheme is read from its start, so "game:9000" gives "game".
  p = p ? p + 3 : value;
  size_t n = strcspn(p, ":/?#");
  return std::string(p, n);
}

bool HostOnAllowList(const std::string& host) {
  if (host.empty()) return false;
  char list[1024];
  Plat_GetSetting("backend.override_hosts", list, sizeof list);
  // Entries are separated by commas or spaces and must match the whole host, ignoring case. An
  // empty list therefore allows no host.
  for (char* save = nullptr, *item = strtok_r(list, ", ", &save); item; item = strtok_r(nullptr, ", ", &save))
    if (strcasecmp(item, host.c_str()) == 0) return true;
  return false;
}

bool IsHexRun(const char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!isxdigit(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

bool IsUuid(const char* v) {
  // The length is tested first, so the fixed positions that follow are within the text: 32 hex
  // digits in groups of 8, 4, 4, 4 and 12, plus four hyphens, make 36.
  return strlen(v) == 36 && IsHexRun(v, 8) && v[8] == '-' && IsHexRun(v + 9, 4) && v[13] == '-' &&
         IsHexRun(v + 14, 4) && v[18] == '-' && IsHexRun(v + 19, 4) && v[23] == '-' && IsHexRun(v + 24, 12);
}

// Whether a downloaded override may take effect: addresses only for hosts that the
// settings name, ids only in their own form.
bool OverrideAllowed(const char* tag, const char* value) {
  if (strcasecmp(tag, "serverurl") == 0 || strcasecmp(tag, "WEBP") == 0 || strcasecmp(tag, "WEBQ") == 0 ||
      strcasecmp(tag, "CDNE") == 0)
    return tvBackend_UrlAllowed(value) && HostOnAllowList(HostOf(value));
  // These may come as host and port without a scheme, so only the host is tested and not the form
  // of a URL.
  if (strcasecmp(tag, "PADD") == 0 || strcasecmp(tag, "PADE") == 0) return HostOnAllowList(HostOf(value));
  if (strcasecmp(tag, "FBID") == 0) {
    size_t n = strlen(value);
    return (n == 15 || n == 16) && strspn(value, "0123456789") == n;
  }
  if (strcasecmp(tag, "LEID") == 0 || strcasecmp(tag, "PAID") == 0 || strcasecmp(tag, "PCID") == 0)
    return IsUuid(value);
  if (strcasecmp(tag, "COID") == 0) {
    // The form is a name of letters, digits and hyphens, a colon, then a UUID. A second colon
    // fails in IsUuid.
    const char* colon = strchr(value, ':');
    if (!colon || colon == value) return false;
    for (const char* p = value; p < colon; ++p)
      if (!isalnum(static_cast<unsigned char>(*p)) && *p != '-') return false;
    return IsUuid(colon + 1);
  }
  // Tags without a rule are refused, so a new one that may be overridden needs its own case above.
  return false;
}

}  // namespace

void BuildEnvironmentIndex() {
  // Cleared so that a repeated call rebuilds the table instead of doubling it.
  g_envLines.clear();
  char key[128];
  char value[512];
  for (const char* env : kEnvNames) {
    g_envLines.push_back(std::string("<ENVI> ") + env);
    for (const char* tag : kEnvTags) {
      snprintf(key, sizeof key, "backend.env.%s.%s", env, tag);
      Plat_GetSetting(key, value, sizeof value);
      g_envLines.push_back(std::string("<") + tag + "> " + value);
    }
  }
  g_envLines.push_back("<ENDE>");
  IndexEnvironmentLines();
}

void tvBackend_SetEnvironmentLines(const char* const* lines, int32_t count) {
  // The texts are copied, so the caller's array may go afterwards. Values already in the buffers
  // stay until the next SelectEnvironment.
  g_envLines.assign(lines, lines + count);
  IndexEnvironmentLines();
}

int32_t FindEnvironment(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < g_envCount; ++i)
    if (strcasecmp(g_envIndex[i].name, name) == 0) return i;
  return -1;
}

namespace {
// Leaves dest empty when nothing matches, and cuts a value that does not fit. The index must be
// one from FindEnvironment, as only negative ones are caught here.
void EnvValueAt(int32_t index, const char* tag, char* dest, int32_t capacity) {
  if (capacity <= 0) return;
  dest[0] = 0;
  if (index < 0 || !tag) return;
  size_t tagLength = strlen(tag);
  const EnvRecord& r = g_envIndex[index];
  for (int32_t i = r.firstLine; i < r.endLine && i < static_cast<int32_t>(g_envLines.size()); ++i) {
    const std::string& line = g_envLines[i];
    // The tag is compared with the start of the line, so it must carry its angle brackets:
    // "<WEBG>" has six characters and its value begins at offset 7, past the space. The first
    // match wins.
    if (line.size() < tagLength || strncasecmp(line.c_str(), tag, tagLength) != 0) continue;
    const char* value = line.size() > tagLength ? line.c_str() + tagLength + 1 : "";
    snprintf(dest, static_cast<size_t>(capacity), "%s", value);
    return;
  }
}
}  // namespace

void GetEnvironmentValue(const char* name, const char* tag, char* dest, int32_t capacity) {
  EnvValueAt(FindEnvironment(name), tag, dest, capacity);
}

bool SelectEnvironment(const char* name) {
  int32_t index = FindEnvironment(name);
  g_envSelected = index;
  // An unknown name clears the selection and raises the error, but buffers and channels keep their
  // former values.
  if (index < 0) {
    tvHandler_RaiseError(105, 0, 0);
    return false;
  }
  char tag[8];
  for (EnvBuffer& b : g_envBuffers) {
    snprintf(tag, sizeof tag, "<%s>", b.tag);
    EnvValueAt(index, tag, b.value, static_cast<int32_t>(b.capacity));
    if (strcmp(b.tag, "WEBG") == 0) SetRequestBaseUrl(&tvMainChannel, b.value);
    if (strcmp(b.tag, "WEBQ") == 0) SetRequestBaseUrl(&tvSecondChannel, FindEnvBuffer("WEBP")->value);
  }
  tvEnv_SetSelectedName(g_envIndex[index].name);
  return true;
}

int32_t SelectedEnvironmentIndex() { return g_envSelected; }

// Returns the live buffer, whose content changes with the next selection or override. An unknown
// tag gives an empty text, never null.
const char* EnvironmentBuffer(const char* tag) {
  EnvBuffer* b = FindEnvBuffer(tag);
  return b ? b->value : "";
}

void SetEnvironmentValue(const char* tag, const char* value) {
  // WEBG is turned away because its buffer must change together with the main channel, which
  // SetEnvironmentUrl does. An empty value does not clear a buffer.
  if (!value || !*value || !tag || strcasecmp(tag, "WEBG") == 0) return;
  if (EnvBuffer* b = FindEnvBuffer(tag)) StoreEnvValue(b, value);
}

void SetEnvironmentUrl(const char* name, const char* value) {
  if (!value || !*value || !name || strcasecmp(name, "serverurl") != 0) return;
  if (!OverrideAllowed("serverurl", value)) {
    tvLog_Printf("error - server address override refused");
    return;
  }
  // Stored only once the channel has accepted the address, so a rejected one does not show up in
  // the buffer.
  if (SetRequestBaseUrl(&tvMainChannel, value)) StoreEnvValue(FindEnvBuffer("WEBG"), value);
}

void ApplyEnvironmentOverrides() {
  const char* env = tvGlobalData_Get("env");
  // The environment comes first, since selecting it rewrites every buffer and would wipe single
  // overrides applied earlier. The name is looked up beforehand because SelectEnvironment would
  // drop the current selection on an unknown one.
  if (*env) {
    if (FindEnvironment(env) >= 0)
      SelectEnvironment(env);
    else
      tvLog_Printf("error - environment override names no environment, ignored");
  }
  SetEnvironmentUrl("serverurl", tvGlobalData_Get("serverurl"));
  SetEnvironmentUrl("requesturl", tvGlobalData_Get("requesturl"));
  for (const char* tag : {"FBID", "LEIA", "LEIE", "LEID", "COID", "PAID", "PADD", "PCID", "PADE", "CDNE", "WEBP", "WEBQ"}) {
    const char* value = tvGlobalData_Get(tag);
    if (!*value || !FindEnvBuffer(tag)) continue;  // LEIA and LEIE have no buffer
    if (!OverrideAllowed(tag, value)) {
      tvLog_Printf("error - override of %s refused", tag);
      // A refused value skips only its own tag; the remaining overrides are still applied.
      continue;
    }
    SetEnvironmentValue(tag, value);
  }
}
