/*
 * Hands the given id to Qt as the application's desktop file name.
 */
#include "platform/desktop_entry.h"

#include <QGuiApplication>

namespace platform {

void UseDesktopEntry(const std::string& id) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(id));
}

}  // namespace platform
