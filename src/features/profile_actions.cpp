/*
 * Turns a popup choice into changes of the store, the session state and the title, then queues a
 * task for the mouse. Switch and Import both end in WriteAllSettings, while Export sends nothing
 * to the mouse. Import works on the session's current profile, but Export takes its number from
 * the message, so a profile that isn't current can be written out.
 */
#include "features/profile_actions.h"
#include "catalogue/text_ids.h"

#include "catalogue/language.h"
#include "cli/profile_files.h"
#include "features/default_names.h"
#include "features/file_messages.h"
#include "features/page_host.h"
#include "session/device_session.h"
#include "session/device_task.h"
#include "store/config_store.h"

namespace {
constexpr char16_t kExportFilter[] = u"Profile (*.xml)";
constexpr char16_t kImportFilter[] = u"MouseKey (*.xml)";
}  // namespace

void ProfileActions::OnProfileMessage(int kind, int profile) {
  switch (kind) {
    case 0:
      Switch(profile);
      break;
    case 1:
      Import();
      break;
    case 2:
      Export(profile);
      break;
    default:
      break;
  }
}

void ProfileActions::Switch(int profile) {
  std::u16string name;
  // Numbers start at 1. The name lookup doubles as the test that the profile exists, and it comes
  // before any change.
  if (profile < 1 || !host_.Store().GetProfileName(profile, name)) return;
  // The queued task code carries no profile number, so the session must name the new profile
  // first.
  host_.SessionState().current_profile = profile;
  host_.Store().SetActiveProfile(profile);
  show_name_(name);
  host_.QueueTask(static_cast<int>(DeviceTask::WriteAllSettings));
}

void ProfileActions::ShowProfileName() {
  std::u16string name;
  if (host_.Store().GetProfileName(host_.SessionState().current_profile, name)) show_name_(name);
}

void ProfileActions::Import() {
  const std::filesystem::path path = host_.ChooseFile(false, kImportFilter, {});
  if (path.empty()) return;
  // Read after the dialog closes: the file goes into the profile that is current then.
  const int profile = host_.SessionState().current_profile;
  const ImportResult result =
      ImportProfileFile(host_.Store(), host_.SessionState(), profile, limits_(), path);
  // A failed import leaves the title alone and queues nothing; the user only gets the message.
  if (result.status == FileStatus::kOk) {
    ShowProfileName();
    host_.QueueTask(static_cast<int>(DeviceTask::WriteAllSettings));
  }
  TellFileResult(host_, text_id::kImport, result);
}

void ProfileActions::Export(int profile) {
  std::u16string stored;
  if (profile < 1 || !host_.Store().GetProfileName(profile, stored)) return;
  // The shown form serves the suggested file name alone; the export itself goes by number.
  const std::u16string shown = ProfileDisplayName(stored, GetLanText(text_id::kProfileWord));
  const std::filesystem::path path = host_.ChooseFile(true, kExportFilter, SuggestedFileName(shown));
  if (path.empty()) return;
  TellFileResult(host_, text_id::kExport,
                 {ExportProfileFile(host_.Store(), host_.SessionState(), profile, limits_(), path)});
}
