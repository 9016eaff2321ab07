// The software configuration file config.xml read into records: the supported models, one record per
// connection mode of each, and the software's own data. Reading only; the main window applies the
// records (device list, HidDeviceManager identifiers, version labels).
//
// Elements are found by forward search among siblings (XmlDocument::FindElement), so they are read only
// when they appear in the documented order: in `config`, `device` before `software`; in `software`,
// `website`, `feedback`, `qa`, `store`, `upgrade`, `copyright`. A missing attribute reads as empty text,
// integers as atoi reads them (0 when not a number), `vid`/`pid` as hexadecimal (ParseHexId).
//
// Threads: pure functions over the records; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One supported model (the model list: mode fields left empty) or one connection mode of a model (the
// mode list: the model's fields and the mode's). Fields in the order of the catalogue's record.
struct DeviceModel {
  std::u16string name;               // `name` of `mouse`, shown in the device list
  int device_type = 0;               // `device_type`: the key by which a model is selected and remembered
  std::u16string device_attr;        // `device_attr`: stem of the device file and of the settings database;
                                     // empty when it is not a plain file name (IsPlainFileName)
  std::u16string image;              // `image` as written
  std::filesystem::path image_path;  // skin folder / "device" / image; empty for a name that is not plain
  int mode = 0;                      // `value` of `mode`: 0 = cable, 1 = 2.4 GHz receiver
  uint32_t vendor_id = 0;            // `vid`, hexadecimal
  uint32_t product_id = 0;           // `pid`, hexadecimal
  std::u16string device_id;          // `dev_id`: 4 characters; shorter accepts any device behind these ids
  std::u16string description;        // `desc`
  std::u16string reserved_text;      // always empty
  std::u16string hid_interface;      // `hid_interface`, kept only
  int reserved_number = 0;           // always 0
  int reserved_number2 = -1;         // always -1
};

// The `software` element and its children.
struct SoftwareInfo {
  bool present = false;    // false: no `software` element; every field below is empty
  std::u16string caption;  // the application name
  std::u16string version;  // dotted numbers, compared with the update server's
  std::u16string website_url;
  std::u16string feedback_url;
  std::u16string qa_url;
  std::u16string store_url;
  std::u16string upgrade_url;         // base address of the update server
  std::u16string upgrade_public_key;  // `public_key` of `upgrade` (ParsePublicKeyHex), signs packages
  std::u16string copyright;           // `info` of `copyright`
};

struct DeviceCatalogue {
  std::vector<DeviceModel> models;  // one per `mouse`, in file order
  std::vector<DeviceModel> modes;   // one per `mode` of every `mouse`, in file order
  SoftwareInfo software;
};

// "config.xml" in the executable folder.
std::filesystem::path ConfigFilePath();

// Reads config.xml's `device` and `software` parts into out (emptied first). image_path is formed with
// skin_folder. False, with out empty, when the file cannot be loaded or is not well-formed: then there are
// no models and no software data.
bool ReadDeviceCatalogue(const std::filesystem::path& config_file, const std::filesystem::path& skin_folder,
                         DeviceCatalogue& out);

// The first model of the list whose device type equals device_type, or nullptr.
const DeviceModel* FindModelByType(const std::vector<DeviceModel>& models, int device_type);
