#include "catalogue/device_catalogue.h"

#include "base/app_paths.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "xml/xml_document.h"

namespace {
void ReadModes(XmlDocument& xml, const DeviceModel& model, std::vector<DeviceModel>& modes) {
  if (!xml.EnterElement()) return;
  while (xml.FindElement(u"mode")) {
    DeviceModel record = model;
    record.mode = AtoI(xml.GetAttribute(u"value"));
    record.description = xml.GetAttribute(u"desc");
    record.vendor_id = ParseHexId(xml.GetAttribute(u"vid"));
    record.product_id = ParseHexId(xml.GetAttribute(u"pid"));
    record.device_id = xml.GetAttribute(u"dev_id");
    record.hid_interface = xml.GetAttribute(u"hid_interface");
    modes.push_back(std::move(record));
  }
  xml.LeaveElement();
}

void ReadSoftware(XmlDocument& xml, SoftwareInfo& software) {
  software.present = true;
  software.caption = xml.GetAttribute(u"caption");
  software.version = xml.GetAttribute(u"version");
  if (!xml.EnterElement()) return;
  // One forward pass: a child that stands before an earlier-read one is not found.
  if (xml.FindElement(u"website")) software.website_url = xml.GetAttribute(u"url");
  if (xml.FindElement(u"feedback")) software.feedback_url = xml.GetAttribute(u"url");
  if (xml.FindElement(u"qa")) software.qa_url = xml.GetAttribute(u"url");
  if (xml.FindElement(u"store")) software.store_url = xml.GetAttribute(u"url");
  if (xml.FindElement(u"upgrade")) {
    software.upgrade_url = xml.GetAttribute(u"url");
    software.upgrade_public_key = xml.GetAttribute(kPublicKeyAttribute);
  }
  if (xml.FindElement(u"copyright")) software.copyright = xml.GetAttribute(u"info");
  xml.LeaveElement();
}
}  // namespace

std::filesystem::path ConfigFilePath() {
  return GetModuleFolder() / "config.xml";
}

bool ReadDeviceCatalogue(const std::filesystem::path& config_file, const std::filesystem::path& skin_folder,
                         DeviceCatalogue& out) {
  out = DeviceCatalogue{};
  XmlDocument xml;
  if (!xml.LoadFile(config_file)) return false;
  if (!xml.FindElement(u"config") || !xml.EnterElement()) return true;
  if (xml.FindElement(u"device") && xml.EnterElement()) {
    while (xml.FindElement(u"mouse")) {
      DeviceModel model;
      model.name = xml.GetAttribute(u"name");
      model.device_type = AtoI(xml.GetAttribute(u"device_type"));
      model.device_attr = xml.GetAttribute(u"device_attr");
      model.image = xml.GetAttribute(u"image");
      // Both become file names inside our folders; one that could reach outside them forms no path.
      if (!model.device_attr.empty() && !IsPlainFileName(model.device_attr)) {
        Log(kLogWarn, "config.xml: device_attr \"%s\" of model %d refused: not a plain file name",
            WideToUtf8(model.device_attr).c_str(), model.device_type);
        model.device_attr.clear();
      }
      if (IsPlainFileName(model.image)) {
        model.image_path = skin_folder / "device" / WideToUtf8(model.image);
      } else if (!model.image.empty()) {
        Log(kLogWarn, "config.xml: image \"%s\" of model %d refused: not a plain file name",
            WideToUtf8(model.image).c_str(), model.device_type);
      }
      out.models.push_back(model);
      ReadModes(xml, model, out.modes);
    }
    xml.LeaveElement();
  }
  if (xml.FindElement(u"software")) ReadSoftware(xml, out.software);
  return true;
}

const DeviceModel* FindModelByType(const std::vector<DeviceModel>& models, int device_type) {
  for (const DeviceModel& model : models) {
    if (model.device_type == device_type) return &model;
  }
  return nullptr;
}
