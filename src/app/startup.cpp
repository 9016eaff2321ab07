/*
 * Settles what has to be known at program start: the command line's options, whether the window
 * starts hidden, and the interface language. ParseCommandLine only fills a CommandLine and reports
 * a problem through its error field, leaving the caller to act on it. StartsHidden then combines
 * that result with a stored option. The language choice is a plain function of its inputs, and the
 * two SelectUiLanguage overloads wrap it with different side effects.
 */
#include "app/startup.h"

#include <string_view>

#include "base/text.h"
#include "catalogue/language.h"
#include "cli/option_values.h"
#include "platform/option_store.h"
#include "platform/ui_language.h"

// Starts at argument 1, so the program's own path never counts as an option. An argument that
// matches none of the branches is passed over without an error.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  std::string text;
  std::string value;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i > 1) text += ' ';
    text += arg;
    std::string error;
    // True when arg is the option; a value of its own argument belongs to it, also for "-hide", which
    // is looked for in the whole line.
    const int option_at = i;
    // TakeOptionValue gets i by reference and may move it on to a value in the next argument. The
    // comparison with option_at notices that and adds the value to text, which would otherwise
    // lack it because the loop skips that argument.
    auto take = [&](std::string_view name, std::string& out) {
      if (!TakeOptionValue(arg, name, argc, argv, i, out, error)) return false;
      if (i != option_at) text += ' ' + out;
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--doctor") {
      line.doctor = true;
    } else if (arg == "--simulate") {
      line.simulate = true;
      line.simulate_devices = "both";
    } else if (arg.rfind("--simulate=", 0) == 0) {
      line.simulate = true;
      // The prefix is 11 characters long, so "--simulate=cable" leaves "cable" and "--simulate="
      // leaves an empty text.
      line.simulate_devices = std::string(arg.substr(11));
    } else if (arg == "--simulate-keep") {
      line.simulate_keep = true;
      // The default applies only when no earlier option chose devices: "--simulate=cable
      // --simulate-keep" stays with cable. In the reverse order the later option overwrites
      // "both".
      if (!line.simulate) line.simulate_devices = "both";
      line.simulate = true;
    } else if (take("--latency-us", value)) {
      if (error.empty())
        ReadIntOption("--latency-us", value, 0, kMaxLatencyUs, line.simulate_latency_us, error);
    } else if (take("--simulate-fault", value)) {
      if (error.empty()) ReadFaultOption("--simulate-fault", value, line.simulate_faults, error);
    } else if (arg == "-autorun") {
      line.autorun = true;
    } else if (take("--log", line.log_file) || take("--trace", line.trace_file)) {
    }
    if (line.error.empty()) line.error = error;  // the first bad option is the one the user hears of
  }
  // Checked after the loop so that --simulate may stand before or after the fault option. An error
  // already found takes precedence.
  if (line.error.empty() && !line.simulate_faults.Empty() && !line.simulate)
    line.error = "--simulate-fault is for the virtual mouse: add --simulate";
  // A substring search over the joined arguments, so "--hide" counts as well. The spaces put
  // between arguments keep two neighbours from forming the word together.
  line.hide = text.find("-hide") != std::string::npos;
  return line;
}

// The stored option is read only for an -autorun start without -hide, and only the value 1 hides
// the window.
bool StartsHidden(const CommandLine& line, platform::OptionStore& options) {
  return line.hide || (line.autorun && options.ReadOptionInt(platform::option_name::kAutorunMinimize) == 1);
}

std::string VersionText() {
  return std::string("Korvane ") + KORVANE_VERSION;
}

// Written by hand and not derived from the parser, so an option added to ParseCommandLine needs
// its own lines here.
std::string UsageText() {
  return "Usage: korvane [options]\n"
         "  -hide            start with the main window hidden in the notification area\n"
         "                   (minimised where the desktop has none)\n"
         "  --simulate[=DEVICES[:MODEL]]\n"
         "                   use virtual devices instead of the system's HID devices; DEVICES is\n"
         "                   both (the default: a mouse on its cable and a receiver with its\n"
         "                   wireless mouse), cable, receiver, receiver-away (its mouse out of\n"
         "                   reach) or none; MODEL is a model by its device file's name (glide\n"
         "                   for device/glide.xml), by default the first model of config.xml\n"
         "                   window keys Ctrl+Alt+D/C/V/R/F: DPI button, (un)plug cable, receiver,\n"
         "                   reach, the mouse's faults off/on\n"
         "  --simulate-keep  as --simulate, and keep the virtual mouse (its settings, its firmware,\n"
         "                   a flash under way) in the runtime folder from one run to the next\n"
         "  --latency-us=N   answer time of the virtual devices per report, in microseconds\n"
         "                   (default 1000)\n"
         "  --simulate-fault=NAME[,NAME]\n"
         "                   the virtual mouse answers every other report wrongly, the faults by\n"
         "                   turns: garbage, no-answer, bad-status, flood, late-answer, wrong-echo,\n"
         "                   short-answer, all-ff, notification-first; and out-of-range: it holds\n"
         "                   settings beyond every limit\n"
         "  --log FILE       append diagnostic lines to FILE (also: KORVANE_LOG=FILE)\n"
         "  --trace FILE     append every HID report written and read to FILE, for a bug report\n"
         "                   (also: KORVANE_TRACE=FILE)\n"
         "  --doctor         print whether the supported devices plugged in may be opened, why\n"
         "                   not, and what to do; then exit\n"
         "  --version        print the version and exit\n"
         "  --help           print this text and exit\n";
}

// A save of 0 means there is nothing to store. A supported saved id comes back as {saved, 0}. With
// nothing saved and a supported user default of 1031 the result is {1031, 1031}; were 1031
// unsupported, save would be kDefaultLanguageId. That fallback goes into save alone, and language
// is left as it was.
UiLanguageChoice ChooseUiLanguage(int saved, const std::function<bool(int)>& is_supported, int user_default) {
  UiLanguageChoice choice{saved, 0};
  if (saved == 0) choice.language = user_default;
  if (saved == 0 || !is_supported(choice.language))
    choice.save = is_supported(choice.language) ? choice.language : platform::kDefaultLanguageId;
  return choice;
}

// Stores the choice itself when there is one to store, and returns the language to use.
int SelectUiLanguage(platform::OptionStore& options, const std::function<bool(int)>& is_supported,
                     int user_default) {
  const UiLanguageChoice choice = ChooseUiLanguage(options.ReadSavedLanguage(), is_supported, user_default);
  if (choice.save != 0) options.SaveLanguage(choice.save);
  return choice.language;
}

// Sets the current language but writes nothing to the option store. Unlike the overload above it
// returns the id still to be saved, or 0 for none, so the two results can't be used
// interchangeably.
int SelectUiLanguage() {
  const UiLanguageChoice choice = ChooseUiLanguage(platform::OptionStore::Default().ReadSavedLanguage(),
                                                   IsLanguageSupported, platform::UserDefaultUiLanguage());
  SetCurrentLanguageId(choice.language);
  return choice.save;
}
