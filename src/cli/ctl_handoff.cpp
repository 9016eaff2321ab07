/*
 * Turns a request into a flat list of text fields for the window's process and back, and tells
 * which commands leave the window's pages as they were. Encoder and decoder must spell each option
 * the same way, since one unknown field fails the whole request. The first "--" ends the options,
 * so words that look like options survive the trip.
 */
#include "cli/ctl_handoff.h"

namespace {

constexpr char kEndOfOptions[] = "--";
constexpr char kProfileField[] = "--profile=";

}  // namespace

std::vector<std::string> EncodeCtlRequest(const CtlRequest& request) {
  // Every option travels: one added to CtlOptions stops the build here until it does.
  const auto& [json, profile, read_settings, yes, allow_downgrade] = request.options;
  std::vector<std::string> fields;
  if (json) fields.emplace_back("--json");
  if (read_settings) fields.emplace_back("--read");
  if (yes) fields.emplace_back("--yes");
  if (allow_downgrade) fields.emplace_back("--allow-downgrade");
  // 0, the active profile, is also the decoder's starting value, so it travels by being left out.
  if (profile > 0) fields.push_back(kProfileField + std::to_string(profile));
  if (request.simulate) fields.emplace_back("--simulate");
  fields.emplace_back(kEndOfOptions);
  fields.insert(fields.end(), request.words.begin(), request.words.end());
  return fields;
}

bool DecodeCtlRequest(const std::vector<std::string>& fields, CtlRequest& request, std::string& error) {
  CtlRequest decoded;
  size_t i = 0;
  for (; i < fields.size() && fields[i] != kEndOfOptions; ++i) {
    const std::string& field = fields[i];
    if (field == "--json") {
      decoded.options.json = true;
    } else if (field == "--read") {
      decoded.options.read_settings = true;
    } else if (field == "--yes") {
      decoded.options.yes = true;
    } else if (field == "--allow-downgrade") {
      decoded.options.allow_downgrade = true;
    } else if (field == "--simulate") {
      decoded.simulate = true;
    } else if (field.rfind(kProfileField, 0) == 0) {
      // sizeof counts the closing zero, hence the minus one: "--profile=3" leaves "3".
      if (!ParseProfileOption(field.substr(sizeof kProfileField - 1), decoded.options.profile, error))
        return false;
    } else {
      error = "unknown option field";
      return false;
    }
  }
  // Without a "--" there is no position after it, and the assign below would start beyond the end.
  if (i == fields.size()) {
    error = "no command";
    return false;
  }
  decoded.words.assign(fields.begin() + static_cast<std::ptrdiff_t>(i) + 1, fields.end());
  if (std::string why = CheckCommand(decoded.words); !why.empty()) {
    error = why;
    return false;
  }
  // The caller's request changes only here, so a refused one leaves it untouched.
  request = std::move(decoded);
  return true;
}

bool CommandChangesSettings(const CtlOptions& options, const std::vector<std::string>& words) {
  if (options.read_settings) return true;  // the mouse's settings were read into the store
  // Reading commands, and export, which writes a file: the window's pages show the same as before.
  return words.empty() || (words[0] != "list" && words[0] != "show" && words[0] != "export");
}
