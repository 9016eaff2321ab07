#include "platform/program_start.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform {

bool StartDetachedProgram(const std::filesystem::path& program) {
  const QString path = QString::fromStdString(program.string());
  const QString folder = QString::fromStdString(program.parent_path().string());
  return QProcess::startDetached(path, QStringList(), folder);
}

}  // namespace platform
