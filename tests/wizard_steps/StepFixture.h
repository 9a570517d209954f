#pragma once
// A server folder of its own (data/service.cfg, data/system.cfg) and a step context whose
// message boxes are recorded and answered from a queue, with the fake runner and clock.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/system/CommandRunner.h"
#include "platform/system/ServiceManager.h"
#include "wizard/Report.h"

// The wizard's message texts for the numbers the steps use.
std::string StepMessage(int id);

struct RecordedBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

class StepFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // <database><service>services</service></database>
  void WriteServiceCfg(const std::string& services);
  // <database>inner</database>
  void WriteSystemCfg(const std::string& inner);
  void WriteDataFile(const std::string& name, const std::string& text);
  std::string ReadDataFile(const std::string& name) const;
  bool DataFileExists(const std::string& name) const;
  // A service element: <name><bindip>ip</bindip><port>port</port></name>
  static std::string Service(const std::string& name, const std::string& ip, int port);

  std::string folder;
  std::string result;
  std::string summary;
  std::deque<int> answers;  // empty: No
  std::vector<RecordedBox> boxes;
  int shows = 0;
  int repaints = 0;
  int scrolls = 0;
  platform::FakeCommandRunner runner;
  platform::ManualServiceClock clock;
  WizardStepContext ctx;
};
