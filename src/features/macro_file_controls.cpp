/*
 * Carries out the file buttons of the macro list: each asks the host for a path, passes it with
 * the store to the exchange functions and tells the user the result. An empty path ends the action
 * without a message.
 */
#include "features/macro_file_controls.h"
#include "catalogue/text_ids.h"

#include "dui/dialog.h"
#include "dui/list_controls.h"
#include "exchange/macro_file.h"
#include "features/file_messages.h"
#include "features/page_host.h"
#include "features/page_ids.h"
#include "store/config_store.h"

namespace {
constexpr char16_t kFilter[] = u"Macro (*.xml)";
}  // namespace

bool MacroFileControls::Owns(int id) {
  return id == page_ids::kImportMacros || id == page_ids::kExportMacro || id == page_ids::kExportAllMacros;
}

void MacroFileControls::OnClick(int id, DUI::MDialog& dialog) {
  if (id == page_ids::kImportMacros) {
    Import();
  } else if (id == page_ids::kExportAllMacros) {
    ExportAll();
  } else if (id == page_ids::kExportMacro) {
    auto* list = dialog.GetControlAs<DUI::DListBox>(page_ids::kMacroList);
    // Without a list the number is -1; only a positive macro number goes on to Export.
    const std::int64_t macro_id = list ? list->GetCurData() : -1;
    if (macro_id > 0) Export(static_cast<int>(macro_id));
  }
}

void MacroFileControls::Import() {
  const std::filesystem::path path = host_.ChooseFile(false, kFilter, {});
  if (path.empty()) return;
  const ImportResult result = ImportMacros(host_.Store(), path);
  // A failed import leaves the list as it is; after a good one the list is rebuilt before the
  // result is told.
  if (result.status == FileStatus::kOk && reload_) reload_();
  TellFileResult(host_, text_id::kImport, result);
}

void MacroFileControls::Export(int macro_id) {
  MacroInfo info;
  // Read before the path is asked for, because the suggested file name comes from the macro's
  // name.
  if (!host_.Store().GetMacro(macro_id, info)) return;
  const std::filesystem::path path = host_.ChooseFile(true, kFilter, SuggestedFileName(info.name));
  if (path.empty()) return;
  TellFileResult(host_, text_id::kExport, {ExportMacro(host_.Store(), macro_id, path), 0});
}

void MacroFileControls::ExportAll() {
  const std::filesystem::path path = host_.ChooseFile(true, kFilter, u"Macros.xml");
  if (path.empty()) return;
  TellFileResult(host_, text_id::kExport, {ExportMacroSet(host_.Store(), path), 0});
}
