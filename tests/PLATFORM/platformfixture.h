#pragma once
#include "HOST/application.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platformtest {

// Known settings (those of the sample file), a fresh documents directory, fake clocks
// and an empty call record.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A delegate launched as the system does it (launch, then the first activation).
  TovrinAppDelegate& Launch(const host::LaunchOptions& options = {});
  // The process dies: the delegate goes without another word.
  void Kill();
  // Drops the store, social, achievement, text entry, web page, scanner and recorder state.
  static void ResetServices();
  // Recorded calls that start with one of the prefixes, in order.
  static std::vector<std::string> Calls(const std::vector<std::string>& prefixes);

  std::string documents;
  std::unique_ptr<TovrinAppDelegate> delegate;
};

}  // namespace platformtest
