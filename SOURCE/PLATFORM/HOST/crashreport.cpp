/*
 * Records the crash reporter's start-up calls one by one, with the application id passed through
 * SecretMark, and enforces no order.
 */
#include "HOST/crashreport.h"

#include "HOST/recorder.h"

#include <string>

namespace host::CrashReport {

void Start(std::string_view appId) { Record(std::string("CrashReport.start(appId=") + SecretMark(appId) + ")"); }
void StartManager() { Record("CrashReport.startManager()"); }
void AuthenticateInstallation() { Record("CrashReport.authenticateInstallation()"); }

}  // namespace host::CrashReport
