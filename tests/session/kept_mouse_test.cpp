// The virtual mouse kept between runs of `korvane --simulate-keep`: its file read as outside input, its
// settings and firmware carried to the next run, and a flash broken off by the end of a run found as a
// mouse stranded in update mode at the next start, which a finished flash brings back.
#include "sim/kept_mouse.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "protocol/firmware_reports.h"
#include "session/device_session_tasks.h"
#include "session/firmware_transfer.h"
#include "session/session_bed.h"
#include "sim/bootloader.h"

namespace {

TEST(KeptMouse, TheTextCarriesTheMouseAndOnlyWhatFits) {
  sim::KeptMouse kept;
  kept.state.firmware_minor = 0x07;
  kept.state.settings.report_rate = 8;
  kept.state.settings.dpi_x[5] = 4000;
  kept.state.settings.lights[3].colours[6] = 0x123456;
  kept.state.settings.buttons[20] = {0x20, 0x04, 0x01};
  kept.flash_on = "receiver";
  const std::string text = sim::KeptMouseText("glide", kept);
  sim::KeptMouse read;
  ASSERT_TRUE(sim::ReadKeptMouseText(text, "glide", read));
  EXPECT_EQ(read.state.settings, kept.state.settings);
  EXPECT_EQ(read.state.firmware_minor, 0x07);
  EXPECT_EQ(read.flash_on, "receiver");

  sim::KeptMouse untouched;
  EXPECT_FALSE(sim::ReadKeptMouseText(text, "scout", untouched)) << "another model's mouse";
  EXPECT_FALSE(sim::ReadKeptMouseText("model=glide\nreport_rate=8\n", "glide", untouched)) << "no first line";
  EXPECT_EQ(untouched.state.settings, sim::MouseSettings{});

  const std::string first_lines = text.substr(0, text.find("flash_on="));
  struct Case {
    const char* line;
  };
  const Case refused[] = {
      {"report_rate=256"},            // beyond the field
      {"report_rate=8 8"},            // one number too many
      {"dpi_x=1 2 3"},                // too few
      {"dpi_x=1 2 3 4 5 -6"},         // not a number
      {"firmware=1x 6"},              // trailing letters
      {"flash_on=../../etc/passwd"},  // not a device
      {"report_rate"},                // no value
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.line);
    sim::KeptMouse mouse;
    ASSERT_TRUE(sim::ReadKeptMouseText(first_lines + c.line + "\n", "glide", mouse));
    EXPECT_EQ(mouse.state.settings, sim::MouseSettings{});
    EXPECT_EQ(mouse.state.firmware_minor, sim::MouseState{}.firmware_minor);
    EXPECT_EQ(mouse.flash_on, "");
  }
}

// One run of the program over a cable mouse whose state the keeper keeps in `file`.
struct ProgramRun {
  explicit ProgramRun(const std::filesystem::path& file) {
    bed.cable->SetUpdateInterfaceAlwaysShown(true);
    bed.cable->GetBootloader().SetLatency(std::chrono::microseconds(0));
    simulation.api = bed.api;
    simulation.cable = bed.cable;
    simulation.mouse = bed.cable->SharedMouse();
    keeper = sim::MouseKeeper::Start(file, "glide", simulation);
  }
  SessionBed bed{SessionBed::kCable};
  sim::Simulation simulation;
  std::shared_ptr<sim::MouseKeeper> keeper;
};

TEST(KeptMouse, AFlashBrokenOffStrandsTheMouseAtTheNextStartUntilAFlashFinishes) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "kept";
  sim::MouseSettings written;
  {
    ProgramRun first(file);
    RunConnectAtStart(first.bed.session);
    ASSERT_TRUE(first.bed.state.device_connected);
    first.bed.SetConfig("report_rate", 4);
    RunWriteReportRate(first.bed.session);
    written = first.bed.cable->Mouse().State().settings;
    ASSERT_NE(written, sim::MouseSettings{}) << "the write reached the mouse";
    // The flash begins, and the run ends before its end report.
    std::shared_ptr<device::HidDevice> update =
        OpenUpdateInterface(*first.bed.manager, first.bed.cable->VendorId(), first.bed.cable->ProductId());
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(SendUpdateReport(update.get(), BuildUpdateStartReport(), {}));
  }
  std::string text;
  ASSERT_TRUE(ReadFileBytes(file, text));
  EXPECT_NE(text.find("flash_on=cable\n"), std::string::npos);

  ProgramRun second(file);
  EXPECT_TRUE(second.bed.cable->Stranded()) << "the mouse waits in update mode";
  EXPECT_EQ(second.bed.cable->Mouse().State().settings, written) << "its settings were kept";
  RunConnectAtStart(second.bed.session);
  EXPECT_FALSE(second.bed.state.device_connected) << "no command interface: stranded";
  std::shared_ptr<device::HidDevice> update =
      OpenUpdateInterface(*second.bed.manager, second.bed.cable->VendorId(), second.bed.cable->ProductId());
  ASSERT_NE(update, nullptr);
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 480);
  FirmwareTransferHooks hooks;
  hooks.answer_wait_ms = 20;
  ASSERT_TRUE(SendFirmwareImage(update.get(), image, hooks).ok);
  EXPECT_FALSE(second.bed.cable->Stranded());
  ASSERT_TRUE(ReadFileBytes(file, text));
  EXPECT_NE(text.find("flash_on=\n"), std::string::npos);
  EXPECT_NE(text.find("firmware=1 6\n"), std::string::npos);

  ProgramRun third(file);
  EXPECT_FALSE(third.bed.cable->Stranded());
  EXPECT_EQ(third.bed.cable->Mouse().State().firmware_minor, 0x06) << "the new firmware stays";
}

}  // namespace
