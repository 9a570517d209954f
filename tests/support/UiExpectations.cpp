// Every test executable fails the running test for an expectation of a UiTestScope that never
// held (a modal handler never used, or used on a dialog of another class).
#include <gtest/gtest.h>

#include <string>

void ReportUnmetUiExpectation(const std::string& what) { ADD_FAILURE() << what; }
