// Gives a test process an X display of its own: a private Xvfb server when
// one can be started, so that windows of tests running in parallel can
// neither cover the editor's pixels nor catch the test's pointer. Falls back
// to the DISPLAY the process was given.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // Whether the display is the test's own rather than the one it was given.
    bool isPrivate() const { return server >= 0; }

private:
    pid_t server = -1;
};
