/*
 * Runs a modal QFileDialog that starts in the home folder and hands back the one chosen path, or
 * an empty path when nothing was accepted.
 */
#include "dui/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "dui/skin_p.h"
#include "dui/window_p.h"

namespace DUI {

std::filesystem::path ChooseFile(MWindow* owner, FileDialogKind kind, std::u16string_view filter,
                                 std::u16string_view suggested_name) {
  QFileDialog dialog(WindowAccess::Widget(owner), QString(), QDir::homePath(), internal::ToQ(filter));
  const bool save = kind == FileDialogKind::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  if (save && !suggested_name.empty()) dialog.selectFile(internal::ToQ(suggested_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // encodeName gives the bytes the file system uses for the name, so non-ASCII names survive the
  // step to std::filesystem::path.
  return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

}  // namespace DUI
