// The update tasks end to end below the window: a real server on 127.0.0.1, real signed ZIP packages,
// the virtual mouse's bootloader, and a view that records what the user would see.
#include "app/update_tasks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/log.h"
#include "base/text.h"
#include "session/device_discovery.h"
#include "session/device_session_tasks.h"
#include "session/session_bed.h"
#include "sim/bootloader.h"
#include "test_support/temp_dir.h"
#include "test_support/test_http_server.h"
#include "test_support/update_fixtures.h"
#include "update/download_folder.h"

namespace {

using namespace std::chrono_literals;

// Takes the window's place and records what it is told. Events become short texts in one list, so
// a test can compare a whole sequence, while progress goes to lists of its own and doesn't clutter
// it. The first number is the kind, 1 for software and 2 for firmware. Nothing here is locked: a
// test that uses the update thread must wait for it to finish before it reads the lists.
class RecordingView : public UpdateView {
 public:
  std::vector<std::string> calls;
  std::vector<int> downloads;                    // 1694 percentages
  std::vector<std::pair<int, FlashStep>> flash;  // (percent, step)
  std::vector<std::filesystem::path> started;
  // What StartInstaller answers; false plays an installer that does not start.
  bool installer_starts = true;

  // An empty version leaves the last place blank, so an unreachable software server reads
  // "State(1,3,)".
  void ShowUpdateState(UpdateKind kind, int state, const std::u16string& version) override {
    calls.push_back(Format("State(%d,%d,%s)", static_cast<int>(kind), state, WideToUtf8(version).c_str()));
  }
  void OfferUpdate(UpdateKind kind, const std::u16string& version) override {
    calls.push_back(Format("Offer(%d,%s)", static_cast<int>(kind), WideToUtf8(version).c_str()));
  }
  void PostDownloadProgress(int percent) override { downloads.push_back(percent); }
  // The step is recorded before the hook runs, so a hook that looks at the list already finds its
  // own step there.
  void ShowFlashProgress(int percent, FlashStep step) override {
    flash.emplace_back(percent, step);
    if (on_flash) on_flash(step);
  }
  // Optional. It runs in the middle of a flash, on the flashing thread, which lets a test call
  // back into UpdateTasks at that moment.
  std::function<void(FlashStep)> on_flash;
  void CloseProgress(UpdateKind kind) override {
    calls.push_back(Format("Close(%d)", static_cast<int>(kind)));
  }
  void ShowUpdateFailure(UpdateKind kind, UpdateFailure failure) override {
    calls.push_back(Format("Failure(%d,%d)", static_cast<int>(kind), static_cast<int>(failure)));
  }
  void ShowCheckAnswer(UpdateKind kind, CheckAnswer answer) override {
    calls.push_back(Format("Answer(%d,%d)", static_cast<int>(kind), static_cast<int>(answer)));
  }
  // Only notes the path; no process is started.
  bool StartInstaller(const std::filesystem::path& program) override {
    started.push_back(program);
    return installer_starts;
  }
  void EndApplication() override { calls.push_back("End"); }
};

// Keeps the tests short when a server is silent or slow: half a second to connect and two seconds
// for a whole fetch. The other limits keep their defaults.
FetchLimits Quick() {
  FetchLimits limits;
  limits.connect_timeout = 500ms;
  limits.total_timeout = 2s;
  return limits;
}

// Gives the version as an offer would name it: "1.0.3\r\n" becomes "1.0.3". Null becomes an empty
// text, so a row without a server version can use the same comparison.
std::string TrimmedVersion(const char* text) {
  std::string version = text ? text : "";
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();
  return version;
}

// Copies by range and not up to a terminator, so zero bytes in an image survive.
std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Ties the update tasks to a virtual mouse, a local server and a recording view. Called directly,
// a check or download has finished when it returns, and the test can look at the results at once.
// Through Queue it runs on the update thread, so Settled must come first. Tasks meant for the
// worker are only noted in queued_; the test itself plays the worker when it wants one to run.
class UpdateTasksTest : public ::testing::Test {
 protected:
  // Some tests call this again inside a loop to get a new UpdateTasks with no remembered state. It
  // also puts back the software version, address and key, so a row must set its own values
  // afterwards. The server, the view's lists and the mouse carry on from the row before.
  void SetUp() override {
    ASSERT_NE(server_.port(), 0);
    bed_.state.catalogue.software.version = u"1.0.3";
    bed_.state.catalogue.software.upgrade_url = Utf8ToWide(server_.Url("/korvane/"));
    bed_.state.catalogue.software.upgrade_public_key = Utf8ToWide(key_.PublicHex());
    // A flash needs this interface; without it the flash ends as kFlash, as the table of failures
    // shows.
    bed_.cable->SetUpdateInterfaceAlwaysShown(true);
    bed_.cable->GetBootloader().SetLatency(0us);
    UpdateTasks::Parts parts;
    parts.state = &bed_.state;
    parts.manager = bed_.manager.get();
    parts.view = &view_;
    parts.data_folder = bed_.dir.path();
    // Pauses are noted and not slept, so a flash takes no real waiting time and a test can still
    // see which pause was asked for.
    parts.pause = [this](int ms) { pauses_.push_back(ms); };
    parts.text_limits = Quick();
    parts.package_limits = Quick();
    parts.answer_wait_ms = 20;
    parts.queue_task = [this](int code) { queued_.push_back(code); };
    // On a repeated SetUp the new object is built before the old one is destroyed, so for a moment
    // both exist over the same state and view.
    tasks_ = std::make_unique<UpdateTasks>(std::move(parts));
  }

  // The mouse connected by cable, its model's firmware at /fw/glide with the key, version 105.
  void ConnectWithFirmware(const std::string& device_version = "105") {
    // The connect comes first, and the test's address, key and version then stand over whatever it
    // read. A failed ASSERT below leaves only this helper, not the test that called it.
    RunConnectAtStart(bed_.session);
    ASSERT_TRUE(bed_.state.device_connected);
    // The guard lives to the end of the method, so SetDeviceFirmware also runs with model_mutex
    // held.
    std::lock_guard lock(bed_.state.model_mutex);
    bed_.state.description.firmware_url = Utf8ToWide(server_.Url("/fw/glide"));
    bed_.state.description.firmware_public_key = Utf8ToWide(key_.PublicHex());
    bed_.state.firmware_version = device_version;
    // The tasks are told the version separately from the shared state, and both must agree. The
    // true says that the mouse was read over the cable.
    tasks_->SetDeviceFirmware(device_version, true);
  }

  // Until the update thread has nothing left; false after 10 s.
  bool Settled() {
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      if (!tasks_->Busy()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Builds the same text as the view's ShowUpdateFailure; the two formats must stay alike or
  // comparisons fail.
  static std::string FailureCall(UpdateKind kind, UpdateFailure failure) {
    return Format("Failure(%d,%d)", static_cast<int>(kind), static_cast<int>(failure));
  }

  // The announced version is fixed at 1.0.10, whatever the package holds. A missing signature is
  // removed explicitly, because one served for an earlier row would otherwise still answer.
  void ServeSoftware(const std::string& package, const std::optional<std::string>& signature) {
    server_.Serve("/korvane/version", "1.0.10\n");
    server_.Serve(kSoftwarePackage, package);
    if (signature) {
      server_.Serve(std::string(kSoftwarePackage) + ".sig", *signature);
    } else {
      server_.Remove(std::string(kSoftwarePackage) + ".sig");
    }
  }
  // The same for firmware, announced as 106, with any signature of an earlier row taken away when
  // none is given.
  void ServeFirmware(const std::string& package, const std::optional<std::string>& signature) {
    server_.Serve("/fw/glide/mouse/version", "106");
    server_.Serve(kFirmwarePackage, package);
    if (signature) {
      server_.Serve(std::string(kFirmwarePackage) + ".sig", *signature);
    } else {
      server_.Remove(std::string(kFirmwarePackage) + ".sig");
    }
  }
  // The default name carries the five blanks that the flash looks for; a package with a plain
  // hyphen name is turned down as a failed download.
  std::string FirmwarePackage(const std::vector<uint8_t>& image,
                              const std::string& name = "firmware     -106.bin") {
    return BuildZip({{name, AsText(image)}});
  }
  // The default is the version ServeSoftware announces. Another value gives a valid signature that
  // speaks of a different version.
  std::string SoftwareSignature(const std::string& package, const std::string& version = "1.0.10") {
    return SignatureFile(key_, package, "software", version);
  }
  std::string FirmwareSignature(const std::string& package, const std::string& version = "106") {
    return SignatureFile(key_, package, "firmware", version);
  }
  std::vector<std::string> Downloads() { return Listing(DownloadFolder(bed_.dir.path())); }
  // Looks for one whole recorded text anywhere in the list; order and repeats need a comparison of
  // the list itself.
  bool Has(const std::string& call) const {
    return std::find(view_.calls.begin(), view_.calls.end(), call) != view_.calls.end();
  }

  // The repeated slashes belong to the path the package is served under, and adding ".sig" gives
  // the path of its signature. Tidying them would change both.
  static constexpr char kSoftwarePackage[] = "/korvane///Mouse-Setup-1.0.10.zip";
  static constexpr char kFirmwarePackage[] = "/fw/glide//mouse//firmware-106.zip";

  SessionBed bed_{SessionBed::kCable};
  TestHttpServer server_;
  SigningKey key_ = NewSigningKey();
  RecordingView view_;
  std::vector<int> pauses_;
  std::vector<int> queued_;
  std::vector<bool> cancel_during_flash_;  // what CancelDownload answered while the flash ran
  // Declared last and therefore destroyed first: it holds pointers to bed_ and view_ and callbacks
  // that write to pauses_ and queued_, which must outlive it.
  std::unique_ptr<UpdateTasks> tasks_;
};

// Versions compare part by part as numbers: 1.0.10 is newer than 1.0.3 because 10 is more than 3,
// though as plain text it would sort before it.
TEST_F(UpdateTasksTest, SoftwareCheckOffersOnlyANewerVersion) {
  struct Case {
    const char* local;
    const char* server;  // nullptr: the server has no version text
    int state;           // afterwards
    bool offered;
  };
  const Case cases[] = {
      {"1.0.3", "1.0.10", kUpdateAvailable, true},
      {"1.0", "1.0.0", kUpdateCurrent, false},  // a missing part is 0: the same version
      {"1.0.0", "0.9", kUpdateCurrent, false},  // an older one is never offered
      {"1.0.10", "1.0.3", kUpdateCurrent, false},
      {"1.0.3", "1.0.3\r\n", kUpdateCurrent, false},
      {"1.0.3", "12345678901", kUpdateUnreachable, false},  // 11 characters: no version
      {"1.0.3", "../../etc", kUpdateUnreachable, false},    // not a version: never part of a file name
      {"1.0.3", nullptr, kUpdateUnreachable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " / " + (c.server ? c.server : "(none)"));
    // A new UpdateTasks for each row, so the state checked below can't be left over from the row
    // before.
    SetUp();
    view_.calls.clear();
    // Must follow SetUp, which sets the local version to 1.0.3.
    bed_.state.catalogue.software.version = Utf8ToWide(c.local);
    if (c.server) {
      server_.Serve("/korvane/version", c.server);
    } else {
      server_.Remove("/korvane/version");
    }
    tasks_->CheckSoftwareUpdate();
    EXPECT_EQ(tasks_->SoftwareState(), c.state);
    // The row with no version text looks for "Offer(1,)", which is not there, as its false
    // expects.
    EXPECT_EQ(Has("Offer(1," + TrimmedVersion(c.server) + ")"), c.offered);
    if (c.state == kUpdateUnreachable) {
      EXPECT_EQ(view_.calls, (std::vector<std::string>{"State(1,3,)"}))
          << "a check without a version says so";
    }
  }
  // Without an address nothing is asked, and the page's button is given back.
  view_.calls.clear();
  bed_.state.catalogue.software.upgrade_url.clear();
  tasks_->CheckSoftwareUpdate();
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"State(1,0,)"}));
}

// An offer the user could only accept to read that nothing can be checked, or one from a server anyone
// on the path can answer for, is never made: the server is not even asked, and the log says why once.
TEST_F(UpdateTasksTest, WithoutAKeyOrATrustedServerNothingIsAskedOrOffered) {
  struct Case {
    const char* name;
    std::string url;
    std::string key;
    const char* logged;  // a part of the one log line
  };
  const std::string remote = "http://updates.example.com/korvane/";
  const Case cases[] = {
      {"no server", "", key_.PublicHex(), "names no server"},
      {"no key", server_.Url("/korvane/"), "", "has no public_key"},
      {"a malformed key", server_.Url("/korvane/"), "abc", "not 64 hexadecimal digits"},
      {"plain http to another machine", remote, key_.PublicHex(), "is not an https:// address"},
  };
  // A proxy that would see the request to the other machine, had one been made.
  ::setenv("http_proxy", server_.Url("").c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own log file, so the count of one line per kind is not disturbed by other
    // rows.
    TempDir log_dir;
    ASSERT_TRUE(LogOpenFile(log_dir.path() / "log"));
    // Puts the good address and key back and starts with unknown states. The row's own address and
    // key are written only after this and after the connect, or they would be lost.
    SetUp();
    ConnectWithFirmware("105");
    view_.calls.clear();
    server_.Serve("/korvane/version", "1.0.10");
    // A client that goes through an HTTP proxy puts the full address in its request line, so the
    // remote version is served, and its requests counted, under the whole address.
    server_.Serve(remote + "version", "1.0.10");
    server_.Serve("/fw/glide/mouse/version", "106");
    bed_.state.catalogue.software.upgrade_url = Utf8ToWide(c.url);
    bed_.state.catalogue.software.upgrade_public_key = Utf8ToWide(c.key);
    {
      std::lock_guard lock(bed_.state.model_mutex);
      bed_.state.description.firmware_url = Utf8ToWide(c.url.empty() ? "" : c.url + "fw");
      bed_.state.description.firmware_public_key = Utf8ToWide(c.key);
    }
    // The server lives through all the rows, so only the difference from this count tells what the
    // row asked.
    const int asked_before = server_.Requests("/korvane/version") + server_.Requests(remote + "version");
    // The second round shows what repeats and what doesn't: the view hears the end of each
    // software check, but the log gets no second line.
    for (int round = 0; round < 2; ++round) {
      tasks_->CheckSoftwareUpdate();
      tasks_->CheckFirmwareUpdate();
    }
    // The log is closed before it is read, so everything written is in the file.
    LogClose();
    EXPECT_EQ(server_.Requests("/korvane/version") + server_.Requests(remote + "version"), asked_before);
    EXPECT_EQ(server_.Requests("/korvanefw/mouse/version"), 0);
    // Nothing shown or offered: each software check only tells that it ended, for a click waiting on it.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"State(1,0,)", "State(1,0,)"}));
    EXPECT_EQ(tasks_->SoftwareState(), kUpdateUnknown);
    EXPECT_EQ(tasks_->FirmwareState(), kUpdateUnknown);
    const std::string log = ReadAll(log_dir.path() / "log");
    for (const char* kind : {"software update check off: ", "firmware update check off: "}) {
      // The search from one character further on would find a second copy of the same line, which
      // a log entry per check would leave after two rounds.
      const size_t first = log.find(kind);
      ASSERT_NE(first, std::string::npos) << log;
      EXPECT_EQ(log.find(kind, first + 1), std::string::npos) << "once: " << log;
      EXPECT_NE(log.find(c.logged, first), std::string::npos) << log;
    }
  }
  ::unsetenv("http_proxy");
}

TEST_F(UpdateTasksTest, FirmwareCheckComparesTheMouseWithTheServer) {
  ConnectWithFirmware("105");
  server_.Serve("/fw/glide/mouse/version", "105");
  tasks_->CheckFirmwareUpdate();
  EXPECT_EQ(tasks_->FirmwareState(), kUpdateCurrent);
  // The three values are the kind, the state and the server's version: firmware, current, 105.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"State(2,2,105)"}));

  server_.Serve("/fw/glide/mouse/version", "106");
  tasks_->CheckFirmwareUpdate();
  EXPECT_EQ(tasks_->FirmwareState(), kUpdateAvailable);
  EXPECT_TRUE(Has("Offer(2,106)"));

  ConnectWithFirmware("10A");  // hexadecimal: newer than 106, though not as a decimal number
  view_.calls.clear();
  tasks_->CheckFirmwareUpdate();
  // The version shown is the server's 106, not the mouse's 10A. In hexadecimal 10A is 266 and 106
  // is 262, so the mouse is ahead and nothing is offered.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"State(2,2,106)"}));

  server_.Serve("/fw/glide/mouse/version", "1234567890");  // 10 characters: no version
  view_.calls.clear();
  tasks_->CheckFirmwareUpdate();
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"State(2,3,)"}));
  EXPECT_EQ(tasks_->FirmwareState(), kUpdateUnreachable);
}

TEST_F(UpdateTasksTest, SignedSoftwarePackageStartsItsInstallerAndEnds) {
  const std::string package = BuildZip({{"Mouse-Setup-1.0.10", "#!/bin/sh\necho installing\n"}});
  ServeSoftware(package, SoftwareSignature(package));
  tasks_->CheckSoftwareUpdate();
  // Runs on the offer the check has just remembered: the version found there gives the package's
  // name and the installer's.
  tasks_->DownloadSoftwareUpdate();
  const std::filesystem::path installer = DownloadFolder(bed_.dir.path()) / "Mouse-Setup-1.0.10";
  ASSERT_EQ(view_.started, (std::vector<std::filesystem::path>{installer}));
  struct stat info {};
  ASSERT_EQ(::stat(installer.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits, which must be read, write and run
  // for the owner and nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "executable for the user only";
  EXPECT_TRUE(Has("End"));
  EXPECT_EQ(Downloads(), (std::vector<std::string>{"Mouse-Setup-1.0.10"})) << "the package file is gone";
  EXPECT_EQ(view_.downloads.front(), 2);
  EXPECT_EQ(view_.downloads.back(), 100);

  // A package without the installer, or an installer that does not start: told, and nothing ends.
  view_.calls.clear();
  view_.installer_starts = false;
  // No new check is made: the offer from before still stands, so the list holds only the closing
  // and the failure, and no "End".
  tasks_->DownloadSoftwareUpdate();
  EXPECT_EQ(view_.calls,
            (std::vector<std::string>{"Close(1)",
                                      Format("Failure(1,%d)", static_cast<int>(UpdateFailure::kDownload))}));
  EXPECT_TRUE(Downloads().empty()) << "an installer that did not start is not kept";
  // The installer must be named after the offered version, 1.0.10. "Mouse-Setup-9" is not it, and
  // since the signature is good the result is a failed download and not a refusal.
  const std::string other = BuildZip({{"Mouse-Setup-9", "x"}, {"payload/data.bin", "y"}});
  ServeSoftware(other, SoftwareSignature(other));
  view_.calls.clear();
  view_.started.clear();
  tasks_->DownloadSoftwareUpdate();
  EXPECT_TRUE(view_.started.empty());
  EXPECT_EQ(view_.calls,
            (std::vector<std::string>{"Close(1)",
                                      Format("Failure(1,%d)", static_cast<int>(UpdateFailure::kDownload))}));
  EXPECT_TRUE(Downloads().empty()) << "a signed package without its installer leaves none of its files";
}

// A download killed half-way leaves its package, an installer that ran leaves itself: the next start
// removes them, and makes no folder where there was none.
TEST_F(UpdateTasksTest, WhatAnEarlierRunLeftIsRemovedAtStart) {
  const std::filesystem::path folder = DownloadFolder(bed_.dir.path());
  // The first call finds no folder and must not create one.
  tasks_->RemoveLeftovers();
  EXPECT_FALSE(std::filesystem::exists(folder));
  // A file in a subfolder shows that the removal goes down the tree and does not stop at the files
  // on top.
  std::filesystem::create_directories(folder / "payload");
  WriteAll(folder / "Mouse-Setup-1.0.10.zip", "");
  WriteAll(folder / "payload" / "data.bin", "left");
  tasks_->RemoveLeftovers();
  EXPECT_TRUE(Downloads().empty());
}

TEST_F(UpdateTasksTest, FirmwarePackageIsFlashedIntoTheMouse) {
  ConnectWithFirmware();
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 4800);
  const std::string package = FirmwarePackage(image);
  ServeFirmware(package, FirmwareSignature(package));
  tasks_->CheckFirmwareUpdate();
  // Called directly, this does the whole way in one go: download, signature, unpacking and flash.
  // Through Queue the flash would be handed to the worker instead.
  tasks_->DownloadAndFlashFirmware();

  EXPECT_EQ(bed_.cable->GetBootloader().FirmwareImage(), image) << "the blank-named image, byte for byte";
  EXPECT_EQ(bed_.cable->Mouse().State().firmware_minor, 0x06);
  // Ends the test here if steps are missing, before the fixed indices below could reach past the
  // list.
  ASSERT_GE(view_.flash.size(), 5u);
  EXPECT_EQ(view_.flash[0], std::make_pair(5, FlashStep::kDownloading));
  EXPECT_EQ(view_.flash[1], std::make_pair(7, FlashStep::kUnpacking));
  EXPECT_EQ(view_.flash[2], std::make_pair(10, FlashStep::kUnpacking));
  EXPECT_EQ(view_.flash[3].second, FlashStep::kFlashing);
  EXPECT_EQ(view_.flash.back(), std::make_pair(100, FlashStep::kDone));
  // Only the last two calls are compared, since the check before has left its own in the list.
  EXPECT_EQ(std::vector<std::string>(view_.calls.end() - 2, view_.calls.end()),
            (std::vector<std::string>{"Close(2)", "State(2,0,)"}))
      << "the offer of what is now in the mouse is forgotten";
  EXPECT_EQ(pauses_.back(), 100);
  EXPECT_TRUE(Downloads().empty()) << "package and image are removed";
  EXPECT_EQ(queued_, (std::vector<int>{static_cast<int>(DeviceTask::DeviceArrived)})) << "read again";
}

// Each row gets a correctly signed package and a standing offer, so the failure comes from what
// the row arranges or packs and not from the signature.
TEST_F(UpdateTasksTest, FirmwareFlashFailuresAreToldNotShownAsDone) {
  ConnectWithFirmware();
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 4800);
  struct Case {
    const char* name;
    std::string package;
    std::function<void()> arrange;
    UpdateFailure told;
  };
  const std::string hyphen_name = FirmwarePackage(image, "firmware-106.bin");
  const std::string good = FirmwarePackage(image);
  const Case cases[] = {
      {"image named without the five blanks", hyphen_name, [] {}, UpdateFailure::kDownload},
      {"a mouse that stops answering", good,
       [this] {
         // Both directions are cut: writes to the mouse fail, and the bootloader gives no answers.
         bed_.cable->BootloaderInterface()->FailNextWrites(1000);
         bed_.cable->GetBootloader().SetAnswers(false);
       },
       UpdateFailure::kFlash},
      {"no update interface", good, [this] { bed_.cable->SetUpdateInterfaceAlwaysShown(false); },
       UpdateFailure::kFlash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.calls.clear();
    view_.flash.clear();
    ServeFirmware(c.package, FirmwareSignature(c.package));
    tasks_->CheckFirmwareUpdate();
    // Arranged after the check, so the offer is already made when the fault sets in and the
    // failure falls into the download or the flash.
    c.arrange();
    tasks_->DownloadAndFlashFirmware();
    EXPECT_EQ(bed_.cable->GetBootloader().CompletedTransfers(), 0);
    EXPECT_NE(view_.flash.back().second, FlashStep::kDone);
    EXPECT_EQ(std::vector<std::string>(view_.calls.end() - 2, view_.calls.end()),
              (std::vector<std::string>{"Close(2)", Format("Failure(2,%d)", static_cast<int>(c.told))}));
    EXPECT_TRUE(Downloads().empty());
  }
}

// One table for both packages: each tampered delivery is refused, nothing of it runs or is flashed,
// and the package is deleted.
TEST_F(UpdateTasksTest, TamperedPackagesAreNeverRunOrFlashed) {
  ConnectWithFirmware();
  const std::string software = BuildZip({{"Mouse-Setup-1.0.10", "#!/bin/sh\n"}});
  const std::string firmware = FirmwarePackage(sim::MakeVirtualFirmwareImage(0x01, 0x06, 480));
  const SigningKey& key = key_;
  const std::string software_key = key.PublicHex();
  for (const auto& [kind, good] :
       {std::make_pair(UpdateKind::kSoftware, software), std::make_pair(UpdateKind::kFirmware, firmware)}) {
    const bool software_kind = kind == UpdateKind::kSoftware;
    // TamperCases derives its deliveries from the good package, its kind and its version, so both
    // kinds go through the same table.
    for (const Tamper& c :
         TamperCases(good, key, software_kind ? "software" : "firmware", software_kind ? "1.0.10" : "106")) {
      SCOPED_TRACE(std::string(kind == UpdateKind::kSoftware ? "software: " : "firmware: ") + c.name);
      view_.calls.clear();
      // Counts all reports the bootloader has received, not only finished transfers, so even the
      // start of a flash would show as a difference.
      const size_t reports_before = bed_.cable->GetBootloader().ReceivedReports().size();
      const std::u16string configured = c.key_configured ? Utf8ToWide(software_key) : u"";
      bed_.state.catalogue.software.upgrade_public_key = configured;
      {
        std::lock_guard lock(bed_.state.model_mutex);
        bed_.state.description.firmware_public_key = configured;
      }
      // With no key configured the check is off, yet the download is called all the same and must
      // end with kNoKey. With a key, a bad delivery ends with kRefused.
      const int told = static_cast<int>(c.key_configured ? UpdateFailure::kRefused : UpdateFailure::kNoKey);
      if (kind == UpdateKind::kSoftware) {
        ServeSoftware(c.package, c.signature);
        tasks_->CheckSoftwareUpdate();
        tasks_->DownloadSoftwareUpdate();
        // The list is not cleared between rows, so this covers the earlier ones too.
        EXPECT_TRUE(view_.started.empty()) << "nothing was run";
        EXPECT_FALSE(Has("End"));
        EXPECT_TRUE(Has(Format("Failure(1,%d)", told)));
      } else {
        ServeFirmware(c.package, c.signature);
        tasks_->CheckFirmwareUpdate();
        tasks_->DownloadAndFlashFirmware();
        EXPECT_EQ(bed_.cable->GetBootloader().ReceivedReports().size(), reports_before)
            << "nothing was flashed";
        EXPECT_TRUE(Has(Format("Failure(2,%d)", told)));
      }
      EXPECT_TRUE(Downloads().empty()) << "the package is deleted";
    }
  }
}

// Whoever answers for the server replays a package the publisher signed for an older version under
// the newer version's name: the signature names the old version, so nothing runs or is flashed.
TEST_F(UpdateTasksTest, AnOldSignedPackageUnderANewVersionIsRefused) {
  ConnectWithFirmware("105");
  const std::string software = BuildZip({{"Mouse-Setup-1.0.10", "#!/bin/sh\n"}});
  // Key and package bytes match the signature; only the version differs, 1.0.2 signed against
  // 1.0.10 announced. The refusal can therefore come from nothing but the version.
  ServeSoftware(software, SoftwareSignature(software, "1.0.2"));
  tasks_->CheckSoftwareUpdate();
  // The offer must have been made, or the refusal below would say nothing about the signature.
  ASSERT_TRUE(Has("Offer(1,1.0.10)"));
  tasks_->DownloadSoftwareUpdate();
  EXPECT_TRUE(view_.started.empty());
  EXPECT_TRUE(Has(Format("Failure(1,%d)", static_cast<int>(UpdateFailure::kRefused))));

  const size_t reports_before = bed_.cable->GetBootloader().ReceivedReports().size();
  // The image is really version 1.05 inside a package named for 106, and the signature below says
  // 105.
  const std::string firmware = FirmwarePackage(sim::MakeVirtualFirmwareImage(0x01, 0x05, 480));
  ServeFirmware(firmware, FirmwareSignature(firmware, "105"));
  tasks_->CheckFirmwareUpdate();
  ASSERT_TRUE(Has("Offer(2,106)"));
  tasks_->DownloadAndFlashFirmware();
  EXPECT_EQ(bed_.cable->GetBootloader().ReceivedReports().size(), reports_before) << "nothing was flashed";
  EXPECT_TRUE(Has(Format("Failure(2,%d)", static_cast<int>(UpdateFailure::kRefused))));
  EXPECT_TRUE(Downloads().empty());
}

TEST_F(UpdateTasksTest, AMouseStrandedInUpdateModeIsOfferedItsFirmwareAgain) {
  // The mouse can't be read in this state, so the model's file has to supply the address and the
  // key. The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the connect reads it.
  std::ofstream(bed_.dir.path() / "device" / "glide.xml", std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mouse><firmware url=\"" << server_.Url("/fw/glide")
      << "\" public_key=\"" << key_.PublicHex() << "\"/></mouse>\n";
  bed_.cable->SetStranded(true);
  RunConnectAtStart(bed_.session);
  ASSERT_FALSE(bed_.state.device_connected) << "no command interface: the mouse seems gone";

  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 960);
  const std::string package = FirmwarePackage(image);
  ServeFirmware(package, FirmwareSignature(package));
  // True means a stranded mouse was found. The check for its firmware runs on the update thread,
  // so the offer can be looked for only after Settled.
  ASSERT_TRUE(tasks_->OfferStrandedFirmware());
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(Has("Offer(2,106)"));
  tasks_->DownloadAndFlashFirmware();
  EXPECT_EQ(bed_.cable->GetBootloader().FirmwareImage(), image);
  EXPECT_FALSE(bed_.cable->Stranded()) << "the mouse is back with its command interface";

  view_.calls.clear();
  // After the flash the command interface is back and this connect succeeds, so the same question
  // is now answered with false and starts no check.
  RunConnectAtStart(bed_.session);
  EXPECT_FALSE(tasks_->OfferStrandedFirmware()) << "a connected mouse is not stranded";
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(view_.calls.empty());
}

// A check the user asked for ends with something to read whatever it found; the one after a device
// read stays quiet unless it offers.
TEST_F(UpdateTasksTest, AnAskedFirmwareCheckAlwaysEndsWithAnAnswer) {
  ConnectWithFirmware("105");
  struct Case {
    const char* name;
    const char* device;  // the mouse's version as the read found it
    bool over_cable;
    const char* server;  // nullptr: the server has none
    std::string told;
  };
  // The last two rows have the same empty version but different answers: over the cable it is 2,
  // through the receiver 1.
  const Case cases[] = {
      {"up to date", "105", true, "105", "Answer(2,0)"},
      {"newer", "105", true, "106", "Offer(2,106)"},
      {"server silent", "105", true, nullptr, "Answer(2,1)"},
      {"no version over the cable", "", true, "106", "Answer(2,2)"},
      {"no version through the receiver", "", false, "106", "Answer(2,1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.server) {
      server_.Serve("/fw/glide/mouse/version", c.server);
    } else {
      server_.Remove("/fw/glide/mouse/version");
    }
    tasks_->SetDeviceFirmware(c.device, c.over_cable);
    view_.calls.clear();
    // True marks a check the user asked for. The same situation is then run again with false,
    // where only an "Answer" is ruled out; states and offers may still come.
    tasks_->CheckFirmwareUpdate(true);
    EXPECT_TRUE(Has(c.told));
    view_.calls.clear();
    tasks_->CheckFirmwareUpdate(false);
    for (const std::string& call : view_.calls) EXPECT_EQ(call.rfind("Answer", 0), std::string::npos) << call;
  }
}

// The downloads run on the update thread: Queue returns at once, and the worker is never asked. A
// trickling package is called off by Cancel, or ends by itself below the speed floor; either way
// nothing is kept, run or flashed.
TEST_F(UpdateTasksTest, DownloadsRunBesideTheWorkerAndEndOnCancelOrWhenTooSlow) {
  ConnectWithFirmware();
  server_.Serve("/korvane/version", "1.0.10\n");
  tasks_->CheckSoftwareUpdate();
  // A package of 4000 bytes that arrives in a trickle, so the transfer is still under way when the
  // test calls it off.
  server_.Serve(kSoftwarePackage, TestHttpServer::Response{200, std::string(4000, 'x'), true, "",
                                                           TestHttpServer::Behaviour::kTrickle});
  view_.calls.clear();
  auto start = std::chrono::steady_clock::now();
  tasks_->Queue(DeviceTask::DownloadSoftwareUpdate);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
  // Gives the transfer time to start, so that the cancel meets a running download and not a
  // waiting one.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(tasks_->Busy());
  EXPECT_TRUE(tasks_->CancelDownload());
  ASSERT_TRUE(Settled());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(view_.calls, (std::vector<std::string>{
                             "Close(1)", FailureCall(UpdateKind::kSoftware, UpdateFailure::kCancelled)}));
  EXPECT_TRUE(view_.started.empty());
  EXPECT_TRUE(Downloads().empty()) << "the partial file is removed";
  EXPECT_TRUE(queued_.empty()) << "nothing went to the worker";

  // The same package under a floor it cannot reach (Quick: a second of stall).
  view_.calls.clear();
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 480);
  // Used here for the version text 106, which the check needs. The package itself is replaced by a
  // trickling one below, and the missing signature doesn't matter because the download never gets
  // that far.
  ServeFirmware(FirmwarePackage(image), std::nullopt);
  tasks_->CheckFirmwareUpdate();
  server_.Serve(kFirmwarePackage, TestHttpServer::Response{200, std::string(4000, 'x'), true, "",
                                                           TestHttpServer::Behaviour::kTrickle});
  tasks_->Queue(DeviceTask::DownloadAndFlashFirmware);
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(Has(FailureCall(UpdateKind::kFirmware, UpdateFailure::kTooSlow)));
  EXPECT_TRUE(queued_.empty()) << "no flash was queued";
  EXPECT_EQ(bed_.cable->GetBootloader().CompletedTransfers(), 0);
  EXPECT_TRUE(Downloads().empty());
}

// A verified image goes to the worker as code 27; a Cancel before the flash starts keeps it out of the
// mouse, one after is refused and the flash goes on.
TEST_F(UpdateTasksTest, TheFlashRunsOnTheWorkerAndACancelBeforeItKeepsTheMouseAsItWas) {
  ConnectWithFirmware();
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 480);
  const std::string package = FirmwarePackage(image);
  ServeFirmware(package, FirmwareSignature(package));
  // Tries to cancel at the first flashing step, from inside the flash. The test for an empty list
  // makes it a single try, and the answer is kept for the check below.
  view_.on_flash = [this](FlashStep step) {
    if (step == FlashStep::kFlashing && cancel_during_flash_.empty())
      cancel_during_flash_.push_back(tasks_->CancelDownload());
  };
  // The cancelled round must come first: the bootloader's count of finished transfers runs on, so
  // it is 0 after that round and 1 after the flash.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "flashed");
    tasks_->CheckFirmwareUpdate();
    queued_.clear();
    view_.calls.clear();
    tasks_->Queue(DeviceTask::DownloadAndFlashFirmware);
    ASSERT_TRUE(Settled());
    // The code asked of the update thread comes out again as a task for the worker: the first time
    // it stood for the download, now for the flash of the verified image.
    ASSERT_EQ(queued_, (std::vector<int>{static_cast<int>(DeviceTask::DownloadAndFlashFirmware)}));
    queued_.clear();
    if (cancel) {
      EXPECT_TRUE(tasks_->CancelDownload());
    }
    // The test plays the worker here. After a cancel this call still has to be made, and it
    // reports kCancelled without touching the mouse.
    tasks_->FlashDownloadedFirmware();
    if (!cancel) {
      EXPECT_EQ(cancel_during_flash_, (std::vector<bool>{false})) << "refused once flashing";
    }
    EXPECT_EQ(bed_.cable->GetBootloader().CompletedTransfers(), cancel ? 0 : 1);
    EXPECT_EQ(Has(FailureCall(UpdateKind::kFirmware, UpdateFailure::kCancelled)), cancel);
    EXPECT_EQ(queued_.empty(), cancel) << "only a flash reads the mouse again";
  }
}

// Stop calls off a check or download under way: the window's close waits about a second at most.
TEST_F(UpdateTasksTest, StopEndsATransferUnderWay) {
  // The server takes the request and stays silent, so the check hangs until something ends it.
  server_.Serve("/korvane/version",
                TestHttpServer::Response{200, "1.0.10", true, "", TestHttpServer::Behaviour::kSilent});
  tasks_->Queue(DeviceTask::CheckSoftwareUpdate);
  std::this_thread::sleep_for(200ms);
  const auto start = std::chrono::steady_clock::now();
  tasks_->Stop();
  // The wait of 200 ms plus this bound is 1.7 s, less than the 2 s a fetch may take, so the end
  // has to come from Stop and not from the time limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_FALSE(tasks_->Busy());
  // After Stop a new task is dropped, and the interrupted check has told the view nothing, so a
  // closing window gets no late calls.
  tasks_->Queue(DeviceTask::CheckSoftwareUpdate);
  EXPECT_FALSE(tasks_->Busy()) << "nothing runs after Stop";
  EXPECT_TRUE(view_.calls.empty());
}

}  // namespace
