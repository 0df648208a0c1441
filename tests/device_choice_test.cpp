// The device choice: VARHIST_DEVICE names the device; unknown names count as none.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "graphics/device_choice.h"
#include "graphics/framebuffer.h"
#include "tests/temporary_folder.h"

namespace {

// What the choice wrote on standard error.
std::string ErrorOutputOf(std::unique_ptr<graphics::Device>& device) {
  // The capture goes to a file and not a pipe, so nobody has to read while the device opens,
  // however much is written.
  std::FILE* capture = std::tmpfile();
  // Standard error is swapped at the descriptor, so text written with or without stdio is caught;
  // the copy in `saved` is what brings the old one back.
  int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  device = graphics::OpenChosenDevice();
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text(4096, '\0');
  // The duplicated descriptor shares its file offset with `capture`, so after the writes it stands
  // at the end; without the rewind nothing would be read.
  std::rewind(capture);
  text.resize(std::fread(text.data(), 1, text.size(), capture));
  std::fclose(capture);
  return text;
}

class DeviceChoiceTest : public testing::Test {
 protected:
  // The environment outlives a test, so both variables are cleared here, also after a failed
  // assertion.
  ~DeviceChoiceTest() override {
    unsetenv("VARHIST_DEVICE");
    unsetenv("VARHIST_IMAGE_DIR");
  }
  std::unique_ptr<graphics::Device> device;
};

TEST_F(DeviceChoiceTest, NoneGivesNoDevice) {
  setenv("VARHIST_DEVICE", "none", 1);
  EXPECT_EQ(ErrorOutputOf(device), "");
  EXPECT_EQ(device, nullptr);
}

TEST_F(DeviceChoiceTest, ImageWritesIntoTheImageFolder) {
  testing_support::TemporaryFolder folder;
  setenv("VARHIST_DEVICE", "image", 1);
  setenv("VARHIST_IMAGE_DIR", folder.Path().c_str(), 1);
  EXPECT_EQ(ErrorOutputOf(device), "");
  ASSERT_NE(device, nullptr);
  device->Show(graphics::Framebuffer(64, 48));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"chart-1.png"});
}

TEST_F(DeviceChoiceTest, UnknownNameIsReportedWithTheAcceptedOnesAndMeansNone) {
  setenv("VARHIST_DEVICE", "printer", 1);
  std::string message = ErrorOutputOf(device);
  EXPECT_EQ(device, nullptr);
  EXPECT_NE(message.find("printer"), std::string::npos) << message;
  EXPECT_NE(message.find(" none"), std::string::npos) << message;
  EXPECT_NE(message.find(" image"), std::string::npos) << message;
  // The first line end must be the last character, which rules out a second line as well as a
  // missing end.
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
}

}  // namespace
