// export and import: the profile and macro files of the window, with the window's checks; an imported
// profile is sent to the mouse as the window sends it.
#include <filesystem>

#include "base/text.h"
#include "catalogue/display_name.h"
#include "catalogue/language.h"
#include "cli/ctl_commands.h"
#include "cli/profile_files.h"
#include "exchange/macro_file.h"
#include "session/device_settings_io.h"
#include "store/config_store.h"

namespace {

ProfileFileLimits LimitsOf(const DeviceSessionState& state) {
  return ProfileLimitsOf(state.lighting_supported.load(), state.dpi_limits.sensor_id);
}

std::string Reason(FileStatus status) {
  return WideToUtf8(GetLanText(FileStatusTextId(status)));
}

// What a file result makes of the command: refused files are a bad request, a store or disk that failed
// is the tool's failure; values left out are told and the rest is kept.
int Outcome(const ImportResult& result, const std::string& file, CtlOutput& output) {
  switch (result.status) {
    case FileStatus::kOk:
      if (const std::u16string left_out = LeftOutText(result); !left_out.empty()) {
        std::string lines = file + ": " + WideToUtf8(left_out);
        for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1))
          lines.insert(at + 1, file + ": ");
        CtlFail(output, kExitOk, lines);
      }
      return kExitOk;
    case FileStatus::kUnreadable:
    case FileStatus::kMalformed:
    case FileStatus::kWrongRoot:
      return CtlFail(output, kExitUsage, file + ": " + Reason(result.status));
    case FileStatus::kNotStored:
    case FileStatus::kNotSaved:
      break;
  }
  return CtlFail(output, kExitDevice, file + ": " + Reason(result.status));
}

int ProfileOf(CtlTarget& target, const CtlOptions& options) {
  return options.profile > 0 ? options.profile : target.State().current_profile.load();
}

// A macro by its stored or shown name.
int MacroNamed(ConfigStore& store, const std::string& name, std::string& names) {
  MacroList macros;
  store.ListMacros(macros);
  const std::u16string wanted = Utf8ToWide(name);
  for (const auto& macro : macros) {
    if (macro->name == wanted || TranslateMacroName(macro->name) == wanted) return macro->macro_id;
    names += (names.empty() ? "" : ", ") + WideToUtf8(macro->name);
  }
  return 0;
}

// "-" (or /dev/stdout, made "-" before the command travels) is the standard output of the tool, which
// may not be the standard output of the process that runs the command (the window's).
bool IsStandardOutput(const std::string& file) {
  return file == "-";
}

// The file's text on standard output: the same bytes an export writes to a file.
int ExportToOutput(const std::u16string& text, const std::string& file, CtlOutput& output) {
  if (text.empty()) return Outcome({FileStatus::kNotSaved, 0}, file, output);
  output.out += WideToUtf8(text);
  return kExitOk;
}

}  // namespace

int RunExport(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
              CtlOutput& output) {
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  ConfigStore& store = target.Session().store;
  const std::string& kind = args[0];
  const std::string& file = args.back();
  const bool to_output = IsStandardOutput(file);
  if (kind == "profile") {
    const int profile = ProfileOf(target, options);
    std::u16string stored;
    if (!store.GetProfileName(profile, stored))
      return CtlFail(output, kExitDevice, Format("profile %d is not in the settings database", profile));
    if (to_output) {
      return ExportToOutput(
          ProfileFileText(store, profile, TranslateProfileName(stored), LimitsOf(target.State())), file,
          output);
    }
    const FileStatus status =
        ExportProfileFile(store, target.State(), profile, LimitsOf(target.State()), file);
    if (status == FileStatus::kOk) output.out += Format("profile %d written to %s\n", profile, file.c_str());
    return Outcome({status, 0}, file, output);
  }
  if (kind == "macros") {
    if (to_output) return ExportToOutput(MacroSetFileText(store), file, output);
    const FileStatus status = ExportMacroSet(store, file);
    if (status == FileStatus::kOk) output.out += "every macro written to " + file + "\n";
    return Outcome({status, 0}, file, output);
  }
  std::string names;
  const int macro_id = MacroNamed(store, args[1], names);
  if (macro_id == 0) {
    return CtlFail(
        output, kExitUsage,
        "macro " + args[1] + ": " + (names.empty() ? "there are no macros" : "the macros are " + names));
  }
  if (to_output) return ExportToOutput(MacroFileText(store, macro_id), file, output);
  const FileStatus status = ExportMacro(store, macro_id, file);
  if (status == FileStatus::kOk) output.out += "macro " + args[1] + " written to " + file + "\n";
  return Outcome({status, 0}, file, output);
}

int RunImport(CtlTarget& target, const CtlOptions& options, const std::vector<std::string>& args,
              CtlOutput& output) {
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  DeviceSession& session = target.Session();
  const std::string& file = args[1];
  if (args[0] != "profile") {
    const ImportResult result = ImportMacros(session.store, file);
    if (result.status == FileStatus::kOk)
      output.out += Format("%d macro%s added from %s\n", result.macros_added,
                           result.macros_added == 1 ? "" : "s", file.c_str());
    return Outcome(result, file, output);
  }
  const int profile = ProfileOf(target, options);
  const ImportResult result =
      ImportProfileFile(session.store, target.State(), profile, LimitsOf(target.State()), file);
  const int code = Outcome(result, file, output);
  if (result.status != FileStatus::kOk) return code;
  output.out += Format("profile %d read from %s\n", profile, file.c_str());
  // As the window does: the imported profile, when it is the one in use, goes to the mouse whole.
  if (profile == target.State().current_profile && !WriteAllSettings(session))
    return CtlFail(output, kExitDevice, "the mouse did not take all of the imported profile");
  return code;
}

std::vector<std::string> WithAbsoluteFiles(const std::vector<std::string>& words) {
  std::vector<std::string> absolute = words;
  if (words.empty()) return absolute;
  const std::string& command = words[0];
  // Each command's file argument is its last word.
  const bool has_file = (command == "export" || command == "import") ? words.size() >= 3
                        : command == "flash"                         ? words.size() == 2
                                                                     : false;
  if (!has_file || absolute.back().empty()) return absolute;
  if (command == "export" && (absolute.back() == "-" || absolute.back() == "/dev/stdout")) {
    absolute.back() = "-";
    return absolute;
  }
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(absolute.back(), error);
  if (!error) absolute.back() = path.lexically_normal().string();
  return absolute;
}
