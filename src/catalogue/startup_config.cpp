/*
 * Loads the languages and the application name from config.xml in one forward walk with an XML
 * cursor, so the lookups must keep the order of the nesting. The supported languages are cleared
 * before the file is opened, so a failed load leaves none.
 */
#include "catalogue/startup_config.h"

#include "base/app_paths.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/language.h"
#include "xml/xml_document.h"

namespace {
// The name becomes part of paths, where "." and ".." are folders already and a NUL would end a C
// string early.
bool UsableApplicationName(const std::u16string& caption) {
  if (caption.empty() || caption == u"." || caption == u"..") return false;
  return caption.find(u'/') == std::u16string::npos && caption.find(u'\0') == std::u16string::npos;
}
}  // namespace

bool ReadStartupConfig(const std::filesystem::path& config_file) {
  ClearSupportedLanguages();
  XmlDocument xml;
  if (!xml.LoadFile(config_file)) return false;
  if (!xml.FindElement(u"config") || !xml.EnterElement()) return true;
  if (xml.FindElement(u"language.info")) {
    SetCurrentLanguageId(AtoI(xml.GetAttribute(u"default_lan")));
    if (xml.EnterElement()) {
      while (xml.FindElement(u"lan")) AddSupportedLanguage(AtoI(xml.GetAttribute(u"value")));
      // Returns the cursor to the level of language.info, where software is searched next.
      xml.LeaveElement();
    }
  }
  if (xml.FindElement(u"software")) {
    const std::u16string caption = xml.GetAttribute(u"caption");
    if (UsableApplicationName(caption)) {
      SetApplicationName(WideToUtf8(caption));
    } else {
      Log(kLogWarn, "config.xml: unusable software caption \"%s\"; application name kept",
          WideToUtf8(caption).c_str());
    }
  }
  return true;
}

bool ReadStartupConfig() {
  return ReadStartupConfig(ConfigFilePath());
}
