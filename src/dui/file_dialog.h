// The desktop's own file dialogs (its portal dialog where the desktop has one), for the profile and
// macro files.
//
// Threads: UI thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace DUI {

class MWindow;

enum class FileDialogKind { kOpen, kSave };

// Runs an open or save dialog over `owner` (may be null) with one filter, e.g. u"Profile (*.xml)"; a
// save dialog proposes `suggested_name` and adds ".xml" to a name typed without an extension. The
// chosen file; empty when the user cancelled.
std::filesystem::path ChooseFile(MWindow* owner, FileDialogKind kind, std::u16string_view filter,
                                 std::u16string_view suggested_name = {});

}  // namespace DUI
