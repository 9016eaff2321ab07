#include "catalogue/device_file.h"

#include <algorithm>

#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "xml/xml_document.h"

namespace {
bool IsOne(const std::u16string& text) {
  return AtoI(text) == 1;
}

int IntAttribute(const XmlDocument& xml, std::u16string_view name) {
  return AtoI(xml.GetAttribute(name));
}

DeviceButton ReadButton(const XmlDocument& xml) {
  DeviceButton item;
  item.name = xml.GetAttribute(u"name");
  item.name_text_id = AtoI(item.name);
  item.key_value = IntAttribute(xml, u"key_value");
  item.direction = IntAttribute(xml, u"direction");
  CalloutRect rect = ParseCalloutRect(xml.GetAttribute(u"rect"));
  item.x1 = rect.x1;
  item.x2 = rect.x2;
  item.y = rect.y;
  item.func_desc = xml.GetAttribute(u"func_desc");
  item.func_desc_text_id = AtoI(item.func_desc);
  item.dashed = IsOne(xml.GetAttribute(u"dashed"));
  item.func_type = IntAttribute(xml, u"func_type");
  item.func_value = IntAttribute(xml, u"func_value");
  return item;
}

// The first pass, as the device file is applied when the model is loaded. Cursor: inside `mouse`.
void ReadPages(XmlDocument& xml, DeviceDescription& out) {
  if (xml.FindElement(u"image_file")) out.mouse_image = xml.GetAttribute(u"mouse_img");
  if (xml.FindElement(u"menu")) out.has_lights = IsOne(xml.GetAttribute(u"light"));
  if (xml.FindElement(u"custom")) {
    DeviceShowFlags flags;
    flags.dpi_tips = IsOne(xml.GetAttribute(u"show_dpitips"));
    flags.save_tips = IsOne(xml.GetAttribute(u"show_savetips"));
    flags.lod = IsOne(xml.GetAttribute(u"show_lod"));
    flags.sensor = IsOne(xml.GetAttribute(u"show_sensor"));
    flags.respond_time = IsOne(xml.GetAttribute(u"show_respondtime"));
    out.show_flags = flags;
  }
  if (xml.FindElement(u"firmware")) {
    out.firmware_url = xml.GetAttribute(u"url");
    out.firmware_public_key = xml.GetAttribute(kPublicKeyAttribute);
  }
  if (xml.FindElement(u"mouse_key")) {
    out.has_buttons = true;
    if (xml.EnterElement()) {
      while (xml.FindElement(u"key")) out.buttons.push_back(ReadButton(xml));
      xml.LeaveElement();
    }
  }
  if (xml.FindElement(u"mouse_info") && xml.EnterElement()) {
    if (xml.FindElement(u"light_info") && xml.EnterElement()) {
      std::array<bool, 6> zones{};
      for (int i = 0; i < 6; ++i) {
        if (xml.FindElement(u"light_" + IntToWide(i + 1))) zones[i] = IsOne(xml.GetAttribute(u"enable"));
      }
      out.light_zones = zones;
      xml.LeaveElement();
    }
    xml.LeaveElement();
  }
}

// The performance defaults that follow dpi_info, in the order they are read.
struct Field {
  const char16_t* element;
  const char16_t* attribute;
  std::optional<int> DevicePerformanceDefaults::*member;
};
constexpr Field kFields[] = {
    {u"report_rate", u"default_value", &DevicePerformanceDefaults::report_rate},
    {u"sleep_light", u"value", &DevicePerformanceDefaults::sleep_light},
    {u"move_wakeup", u"value", &DevicePerformanceDefaults::move_wakeup},
    {u"move_closelight", u"value", &DevicePerformanceDefaults::move_closelight},
    {u"lod", u"value", &DevicePerformanceDefaults::lod},
    {u"button_respondtime", u"value", &DevicePerformanceDefaults::button_respondtime},
};

// The second pass, as the defaults are written. Cursor: inside `mouse_info`.
void ReadDefaults(XmlDocument& xml, DeviceDescription& out) {
  if (xml.FindElement(u"dpi_info")) {
    DeviceDpiDefaults dpi;
    dpi.default_dpi = IntAttribute(xml, u"default_dpi");
    dpi.dpi_count = IntAttribute(xml, u"dpi_count");
    out.sensor_id = IntAttribute(xml, u"sensor");
    if (xml.EnterElement()) {
      for (int i = 0; i < 6; ++i) {
        if (!xml.FindElement(u"dpi_" + IntToWide(i + 1))) continue;
        DeviceDpiStage& stage = dpi.stages[i];
        stage.present = true;
        stage.value = IntAttribute(xml, u"value");
        stage.colour = xml.GetAttribute(u"color");
        stage.rgb = ParseColour(stage.colour, &stage.colour_valid);
      }
      xml.LeaveElement();
    }
    out.dpi = dpi;
  }
  for (const Field& field : kFields) {
    if (!xml.FindElement(field.element)) continue;
    out.performance.*field.member = IntAttribute(xml, field.attribute);
    if (field.member == &DevicePerformanceDefaults::report_rate)
      out.max_report_rate_hz = IntAttribute(xml, u"max_hz");
  }
}

bool EnterRoot(XmlDocument& xml) {
  return xml.FindElement(u"mouse") && xml.EnterElement();
}

// Puts the cursor back at the start of the document.
bool Rewind(XmlDocument& xml) {
  while (xml.LeaveElement()) {
  }
  std::u16string text(xml.GetText());
  return xml.SetText(text);
}

// ---- the order check: the reader's passes over a tree of element names

struct ElementNode {
  std::u16string name;
  std::vector<ElementNode> children;
};

// The children of the cursor's parent position, `depth` levels down (mouse > mouse_info > dpi_info >
// dpi_n is the deepest the reader goes).
std::vector<ElementNode> ChildrenOf(XmlDocument& xml, int depth) {
  std::vector<ElementNode> children;
  while (xml.FindElement(u"")) {
    ElementNode node{std::u16string(xml.GetTagName()), {}};
    if (depth > 1 && xml.EnterElement()) {
      node.children = ChildrenOf(xml, depth - 1);
      xml.LeaveElement();
    }
    children.push_back(std::move(node));
  }
  return children;
}

// Looks for `order` among `children` as FindElement does, one name after the other from where the last
// one was found. found[i] is the node of order[i], null when the search missed it. The first name the
// search passed by makes `misplaced`.
std::vector<const ElementNode*> SearchInOrder(const std::vector<ElementNode>& children,
                                              const std::vector<std::u16string>& order,
                                              std::optional<MisplacedElement>& misplaced) {
  std::vector<const ElementNode*> found(order.size(), nullptr);
  size_t next = 0;
  const std::u16string* last_found = nullptr;
  for (size_t i = 0; i < order.size(); ++i) {
    size_t at = next;
    while (at < children.size() && children[at].name != order[i]) ++at;
    if (at < children.size()) {
      found[i] = &children[at];
      next = at + 1;
      last_found = &order[i];
      continue;
    }
    for (size_t before = 0; before < next && !misplaced; ++before) {
      if (children[before].name == order[i]) misplaced = MisplacedElement{order[i], *last_found};
    }
  }
  return found;
}

std::vector<std::u16string> Numbered(std::u16string_view stem) {
  std::vector<std::u16string> names;
  for (int i = 1; i <= 6; ++i) names.push_back(std::u16string(stem) + IntToWide(i));
  return names;
}
}  // namespace

std::filesystem::path DeviceFilePath(const std::filesystem::path& module_folder,
                                     const std::u16string& device_attr) {
  return module_folder / "device" / (WideToUtf8(device_attr) + ".xml");
}

bool ReadDeviceFile(const std::filesystem::path& file, DeviceDescription& out) {
  out = DeviceDescription{};
  XmlDocument xml;
  if (!xml.LoadFile(file)) return false;
  if (!EnterRoot(xml)) return true;
  ReadPages(xml, out);
  if (Rewind(xml) && EnterRoot(xml) && xml.FindElement(u"mouse_info") && xml.EnterElement()) {
    ReadDefaults(xml, out);
  }
  return true;
}

std::optional<MisplacedElement> FindMisplacedElement(const std::filesystem::path& file) {
  XmlDocument xml;
  if (!xml.LoadFile(file) || !EnterRoot(xml)) return std::nullopt;
  const std::vector<ElementNode> root = ChildrenOf(xml, 4);
  std::optional<MisplacedElement> misplaced;
  // The first pass: the pages, then the light zones.
  const auto pages = SearchInOrder(
      root, {u"image_file", u"menu", u"custom", u"firmware", u"mouse_key", u"mouse_info"}, misplaced);
  if (const ElementNode* info = pages.back()) {
    if (const ElementNode* zones = SearchInOrder(info->children, {u"light_info"}, misplaced).front())
      SearchInOrder(zones->children, Numbered(u"light_"), misplaced);
  }
  // The second pass starts again at the first mouse_info.
  const auto info =
      std::find_if(root.begin(), root.end(), [](const ElementNode& n) { return n.name == u"mouse_info"; });
  if (info != root.end()) {
    std::vector<std::u16string> order = {u"dpi_info"};
    for (const Field& field : kFields) order.push_back(field.element);
    if (const ElementNode* dpi = SearchInOrder(info->children, order, misplaced).front())
      SearchInOrder(dpi->children, Numbered(u"dpi_"), misplaced);
  }
  return misplaced;
}
