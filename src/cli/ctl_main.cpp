// korvanectl's command line: the options every command takes, then the command.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "catalogue/device_catalogue.h"
#include "cli/ctl_commands.h"
#include "cli/ctl_handoff.h"
#include "cli/ctl_session.h"
#include "cli/hid_setup.h"
#include "cli/option_values.h"
#include "cli/simulate_choice.h"

namespace {

// Everything the tool prints passes here: names and values come from files and mice, and a control
// character among them must be seen, not obeyed by the terminal.
void PrintShown(const std::string& text, FILE* stream) {
  // Written by length, so a zero byte in the text would not cut the output short.
  const std::string shown = TerminalText(text);
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

// What the command line said, before any file or device is touched. Parse fills it and RunCtl
// completes it: hid.simulate comes from simulate_devices, the file words become absolute, and
// options.yes may be set by the answer to the reset question. After an error the fields hold only
// what stood before the bad argument.
struct ParsedLine {
  HidSetup hid;
  bool simulate = false;
  std::string simulate_devices = "both";  // DEVICES[:MODEL], read once the command is known
  CtlOptions options;
  std::string trace_option;
  std::string log_file;
  std::vector<std::string> words;        // the command and its arguments
  std::vector<std::string> hid_options;  // the HID options given, as named on the line
  bool help = false;
  std::string error;
};

// Stops at the first error, so that is the one reported. --help does not stop the walk, and RunCtl
// looks at help before error: "--help --bogus" prints the usage and exits 0, while "--bogus
// --help" ends at the unknown option and exits 2.
ParsedLine Parse(int argc, const char* const* argv) {
  ParsedLine line;
  std::string value;
  for (int i = 1; i < argc && line.error.empty(); ++i) {
    const std::string_view arg = argv[i];
    // Options may stand anywhere before or after the command, except inside "set dpi" values, which
    // have their own (--current, --count).
    const bool in_set = !line.words.empty() && line.words[0] == "set";
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--simulate") {
      line.simulate = true;
      // The last --simulate on the line wins: "--simulate=none --simulate" ends up with both.
      line.simulate_devices = "both";
    } else if (arg.rfind("--simulate=", 0) == 0) {
      line.simulate = true;
      // 11 is the length of "--simulate=", so "--simulate=cable" leaves "cable". The text is not
      // checked here but by ResolveSimulateChoice.
      line.simulate_devices = std::string(arg.substr(11));
    } else if (TakeOptionValue(arg, "--latency-us", argc, argv, i, value, line.error)) {
      // Noted by name so that RunInWindow can tell the user which options had no effect.
      line.hid_options.emplace_back("--latency-us");
      // An option can match and still fail over its value; reading is skipped then, so the first
      // error stands.
      if (line.error.empty())
        ReadIntOption("--latency-us", value, 0, kMaxLatencyUs, line.hid.latency_us, line.error);
    } else if (TakeOptionValue(arg, "--simulate-fault", argc, argv, i, value, line.error)) {
      line.hid_options.emplace_back("--simulate-fault");
      if (line.error.empty()) ReadFaultOption("--simulate-fault", value, line.hid.faults, line.error);
    } else if (TakeOptionValue(arg, "--trace", argc, argv, i, line.trace_option, line.error)) {
      line.hid_options.emplace_back("--trace");
    } else if (TakeOptionValue(arg, "--log", argc, argv, i, line.log_file, line.error)) {
    } else if (arg == "--json") {
      line.options.json = true;
    } else if (arg == "--read") {
      line.options.read_settings = true;
    } else if (arg == "--yes" || arg == "-y") {
      line.options.yes = true;
    } else if (arg == "--allow-downgrade") {
      line.options.allow_downgrade = true;
    } else if (!in_set && TakeOptionValue(arg, "--profile", argc, argv, i, value, line.error)) {
      // Taken only before the word "set": after it, "--profile 2" falls through and becomes two
      // words of the command.
      ParseProfileOption(value, line.options.profile, line.error);
    } else if (arg.size() > 1 && arg[0] == '-' && !in_set) {
      // A lone "-" is a word, because export takes it for the standard output. After "set" an
      // unrecognised dash argument is a word too, which lets --current and --count reach the
      // command.
      line.error = "unknown option " + std::string(arg);
    } else {
      line.words.emplace_back(arg);
    }
  }
  return line;
}

// The window has the mice: it runs the request over its own session and its answer is ours. Its
// devices are its own, so the HID options cannot change them; the user hears so rather than nothing.
int RunInWindow(const ParsedLine& line, const CtlDevices& devices) {
  // Joined with ", ", which also picks the grammar of the notice: one name has no comma and gives
  // "does not apply", two give "do not apply".
  std::string ignored;
  // --simulate travels: only a window on virtual devices takes the request.
  for (const std::string& option : line.hid_options) ignored += (ignored.empty() ? "" : ", ") + option;
  if (!ignored.empty()) {
    std::fprintf(stderr,
                 "korvanectl: the Korvane window runs this command; %s do%s not apply to its devices "
                 "(start korvane with them instead)\n",
                 ignored.c_str(), ignored.find(',') == std::string::npos ? "es" : "");
  }
  // Only the fact that --simulate was given goes along, not its DEVICES text. The words already
  // hold absolute paths, and a reset is already confirmed.
  CtlRequest request{line.options, line.simulate, line.words};
  CtlOutput output;
  // Calling an empty std::function would throw, so a missing member becomes an ordinary device
  // error with exit code 1.
  const int code = devices.hand_to_window ? devices.hand_to_window(EncodeCtlRequest(request), output)
                                          : CtlFail(output, kExitDevice, "the Korvane window has the mouse");
  PrintShown(output.out, stdout);
  PrintShown(output.err, stderr);
  return code;
}

}  // namespace

// The ranges and names here are plain text, not taken from the code that checks them, so a change
// to an option, a limit or an exit code has to be made here as well.
std::string CtlUsageText() {
  return "Usage: korvanectl [options] COMMAND\n"
         "Commands:\n"
         "  list                      the mice and receivers found\n"
         "  show [--profile N]        a profile's settings, buttons and lighting (by default the active\n"
         "                            profile's)\n"
         "  set dpi STAGE=DPI... [--current STAGE] [--count N]\n"
         "  set rate HZ               125, 250, 500, 1000 (and 2000, 4000, 8000 where the mouse has them)\n"
         "  set liftoff 1|2           lift-off distance in mm\n"
         "  set sensor N              sensor options: a sum of 4, 8 and 16\n"
         "  set response N            button response time, 4 to 20\n"
         "  set sleep MINUTES         1, 2, 5, 6, 10, 15, 20 or 30\n"
         "  set wake on|off           wake up on movement\n"
         "  set lightsoff on|off      lights off while moving\n"
         "  set button N FUNCTION     button N of the button page's list (1 is the left button):\n"
         "                            a function by name (\"Middle click\", \"Volume up\", \"DPI +\", ...),\n"
         "                            key [MOD+]KEY (ctrl+c, f5), macro NAME, repeat INTERVAL COUNT,\n"
         "                            disable, or default\n"
         "  set lighting EFFECT [BRIGHTNESS] [SPEED] [RRGGBB[,RRGGBB...]]\n"
         "                            an effect by name, brightness and speed 0 to 4, colours in hex\n"
         "  profile N                 make profile N (1 to 4) active and send it to the mouse\n"
         "  export profile FILE       write a profile (--profile N, else the active one) to FILE\n"
         "  export macro NAME FILE    write a macro to FILE; export macros FILE writes every macro\n"
         "                            (FILE - is the standard output; exported files are private)\n"
         "  import profile FILE       read FILE into a profile (--profile N, else the active one, which\n"
         "                            is then sent to the mouse)\n"
         "  import macro FILE         add the macros of FILE\n"
         "  flash FILE.zip            write the firmware of a signed package (FILE.zip.sig beside it)\n"
         "                            when it is newer than the mouse's\n"
         "  reset [--yes]             factory reset of the mouse and every profile; asks unless --yes\n"
         "Options:\n"
         "  --json                    list and show print JSON\n"
         "  --read                    read the mouse's settings into the store before the command\n"
         "  --yes, -y                 reset without asking\n"
         "  --allow-downgrade         flash firmware as old as the mouse's or older, or when the mouse's\n"
         "                            version cannot be read (the package's signature is still checked)\n"
         "  --simulate[=DEVICES[:MODEL]]\n"
         "                            virtual devices: both (default), cable, receiver, receiver-away\n"
         "                            (its mouse out of reach) or none; MODEL is a model by its device\n"
         "                            file's name (glide for device/glide.xml), by default the first\n"
         "                            model of config.xml\n"
         "  --latency-us=N            answer time of the virtual devices per report (default 1000)\n"
         "  --simulate-fault=NAME[,NAME]\n"
         "                            the virtual mouse answers every other report wrongly, the faults\n"
         "                            by turns: garbage, no-answer, bad-status, flood, late-answer,\n"
         "                            wrong-echo, short-answer, all-ff, notification-first; and\n"
         "                            out-of-range: it holds settings beyond every limit\n"
         "  --trace FILE              append every HID report to FILE (also: KORVANE_TRACE=FILE)\n"
         "  --log FILE                append diagnostic lines to FILE (also: KORVANE_LOG=FILE)\n"
         "While the Korvane window runs, it carries out the command on its mouse (--latency-us,\n"
         "--simulate-fault and --trace do not apply there; --simulate only to a window started with it).\n"
         "Exit status: 0 done, 1 the device failed or is busy, 2 a bad command or value.\n";
}

// Bad input is refused with exit code 2 before the mice are claimed, so a mistyped command
// disturbs neither a device nor a running window. After the claim the command runs either in the
// window or here, never in both.
int RunCtl(int argc, const char* const* argv, const CtlDevices& devices) {
  ParsedLine line = Parse(argc, argv);
  if (line.help) {
    std::fputs(CtlUsageText().c_str(), stdout);
    return kExitOk;
  }
  if (!line.error.empty()) {
    PrintShown("korvanectl: " + line.error + "\n", stderr);
    return kExitUsage;
  }
  if (line.words.empty()) {
    std::fputs(CtlUsageText().c_str(), stderr);
    return kExitUsage;
  }
  if (std::string error = CheckCommand(line.words); !error.empty()) {
    PrintShown("korvanectl: " + error + "\n", stderr);
    return kExitUsage;
  }
  // Tested after the whole line is parsed, so the two options may come in either order.
  if (!line.hid.faults.Empty() && !line.simulate) {
    std::fputs("korvanectl: --simulate-fault is for the virtual mouse: add --simulate\n", stderr);
    return kExitUsage;
  }
  if (line.simulate) {
    SimulateChoice choice;
    std::string error;
    if (!ResolveSimulateChoice(line.simulate_devices, ConfigFilePath(), choice, error)) {
      PrintShown("korvanectl: " + error + "\n", stderr);
      return kExitUsage;
    }
    line.hid.simulate = std::move(choice);
  }
  // Files are the ones the user means here, whichever process runs the command.
  line.words = WithAbsoluteFiles(line.words);
  // Asked here, before anything is sent or handed over: the terminal is the tool's.
  if (line.words[0] == "reset" && !line.options.yes) {
    // Piped input does not count as an answer: "echo y | korvanectl reset" is refused, and --yes
    // is the way for scripts.
    if (!isatty(STDIN_FILENO)) {
      std::fputs("korvanectl: reset asks first; without a terminal to ask on, pass --yes\n", stderr);
      return kExitUsage;
    }
    // The question goes to stderr, which keeps stdout for results.
    std::fputs("Reset the mouse and every profile to the factory settings? [y/N] ", stderr);
    std::fflush(stderr);
    char answer[16] = {};
    // Only the first character counts: "y" and "Yes" go ahead, while an empty line, " y" or the
    // end of input resets nothing.
    if (!std::fgets(answer, sizeof answer, stdin) || (answer[0] != 'y' && answer[0] != 'Y')) {
      std::fputs("korvanectl: nothing was reset\n", stderr);
      return kExitUsage;
    }
    // RunReset refuses without this flag, and it travels with the request, so the window has no
    // need to ask.
    line.options.yes = true;
  }

  std::string log_file = line.log_file;
  if (log_file.empty()) {
    // --log wins over KORVANE_LOG, and an empty variable counts as not set.
    if (const char* env = std::getenv("KORVANE_LOG"); env && *env) log_file = env;
  }
  // A log that cannot be opened is only reported; the command still runs.
  if (!log_file.empty() && !LogOpenFile(log_file)) {
    PrintShown("korvanectl: cannot open log " + log_file + "\n", stderr);
  }
  std::string why;
  // Claimed only after the reset question, so the mice are not held while the user thinks. Without
  // a claim function the tool goes on as if it had the right to them.
  switch (devices.claim ? devices.claim(why) : DeviceClaim::kClaimed) {
    case DeviceClaim::kClaimed:
      break;
    case DeviceClaim::kBusy:
      PrintShown("korvanectl: " + why + "\n", stderr);
      return kExitDevice;
    case DeviceClaim::kWindowRuns:
      // Returns before InstallHid, so this process sets up no HID access of its own while the
      // window has the mice.
      return RunInWindow(line, devices);
  }
  line.hid.trace_file = TraceFileFrom(line.trace_option);
  // Must come before CtlSession, whose constructor takes HidDeviceManager::Instance(). Being
  // declared first, installed also outlives the session, as locals are destroyed in reverse order.
  InstalledHid installed = InstallHid(line.hid);
  if (!installed.ok) {
    PrintShown("korvanectl: " + installed.error + "\n", stderr);
    return kExitUsage;
  }
  CtlSession session;
  CtlOutput output;
  // Progress appears as it happens and on stderr, while results and errors are collected and
  // printed once the command has ended.
  output.progress = [](const std::string& progress) {
    PrintShown(progress + "\n", stderr);
    std::fflush(stderr);
  };
  const int code = RunCommand(session, line.options, line.words, output);
  // Both texts are printed whatever the code, so results gathered before a failure are still
  // shown.
  PrintShown(output.out, stdout);
  PrintShown(output.err, stderr);
  return code;
}
