// Times the same work with XmlDocument, pugixml and tinyxml2 in one run and prints the ratios: load the
// document, visit every element in document order and read every attribute's value (XmlDocument by
// name, as its callers do; the names come from a parse made before the timing). The documents: the
// shipped data files when present (else generated config/device-like documents), each run many times,
// one synthetic document of about 10 MB, and 0.8 MB of non-Latin text (Malayalam, Telugu, Georgian).
// Each figure is the median of its rounds; the three parsers take their rounds in turns. Prints, never
// asserts.
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "xml/xml_document.h"

namespace {

struct Input {
  std::string name;
  std::string bytes;
};

std::string ConfigLike() {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n";
  s += "  <software caption=\"Korvane\" version=\"1.0.3\" update_url=\"https://example.invalid/v.txt\"/>\r\n";
  s += "  <language.info default_lan=\"1033\">\r\n";
  for (int id : {1033, 2052, 1028, 1031, 1036, 1041, 1042, 1049, 3082, 1040}) {
    s += "    <lan value=\"" + std::to_string(id) + "\"/>\r\n";
  }
  s += "  </language.info>\r\n  <devices>\r\n";
  for (int i = 0; i < 12; ++i) {
    s += "    <device name=\"Mouse " + std::to_string(i) + "\" file=\"m" + std::to_string(i) +
         ".xml\" vid=\"0x1209\" pid=\"0x" + std::to_string(5000 + i) + "\"/>\r\n";
  }
  s += "  </devices>\r\n</config>\r\n";
  return s;
}

std::string DeviceLike(int stages_groups) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- device description -->\r\n<device>\r\n";
  s +=
      "  <info model=\"KV-100\" sensor=\"3395\" rates=\"125,250,500,1000\" firmware_key=\"abcdef0123\"/>\r\n";
  for (int g = 0; g < stages_groups; ++g) {
    s += "  <dpi default_stage=\"2\" min=\"100\" max=\"26000\" step=\"50\">\r\n";
    for (int i = 0; i < 6; ++i) {
      s += "    <stage index=\"" + std::to_string(i) + "\" value=\"" + std::to_string(400 * (i + 1)) +
           "\" color=\"#FF" + std::to_string(10 + i) + "00\"/>\r\n";
    }
    s += "  </dpi>\r\n  <buttons>\r\n";
    for (int i = 0; i < 8; ++i) {
      s += "    <button id=\"" + std::to_string(i) + "\" type=\"1\" value=\"" + std::to_string(i + 1) +
           "\" name=\"Button &amp; " + std::to_string(i) + "\"/>\r\n";
    }
    s += "  </buttons>\r\n  <lighting effect=\"3\" speed=\"2\" brightness=\"80\">breathing</lighting>\r\n";
  }
  s += "</device>\r\n";
  return s;
}

std::string Synthetic(size_t target_bytes) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profiles>\r\n";
  for (int p = 0; s.size() < target_bytes; ++p) {
    s += "  <profile index=\"" + std::to_string(p) + "\" name=\"Profile " + std::to_string(p) + "\">\r\n";
    s += "    <!-- settings of one profile -->\r\n    <settings rate=\"1000\" lod=\"2\" sleep=\"300\"/>\r\n";
    s += "    <macro name=\"Macro &#233;&amp;" + std::to_string(p) + "\">\r\n";
    for (int i = 0; i < 20; ++i) {
      s += "      <item key=\"" + std::to_string(65 + i) + "\" down=\"" + std::to_string(i % 2) +
           "\" delay=\"" + std::to_string(10 * i) + "\"/>\r\n";
    }
    s += "    </macro>\r\n    <note>Text content with some words in it, &lt;escaped&gt; too.</note>\r\n";
    s += "  </profile>\r\n";
  }
  s += "</profiles>\r\n";
  return s;
}

// About 0.8 MB of text in three non-Latin scripts, in element text and attribute values.
std::string NonLatin(size_t target_bytes) {
  const std::vector<std::pair<char32_t, char32_t>> blocks = {
      {0x0D05, 0x0D39}, {0x0C05, 0x0C39}, {0x10D0, 0x10F0}};  // Malayalam, Telugu, Georgian letters
  auto word = [&](size_t seed, size_t letters) {
    std::u16string w;
    const auto& block = blocks[seed % blocks.size()];
    for (size_t i = 0; i < letters; ++i) {
      w.push_back(static_cast<char16_t>(block.first + (seed * 7 + i * 13) % (block.second - block.first)));
    }
    return WideToUtf8(w);
  };
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<texts>\r\n";
  for (size_t n = 0; s.size() < target_bytes; ++n) {
    s += "  <text id=\"" + std::to_string(n) + "\" title=\"" + word(n, 6) + " " + word(n + 1, 5) + "\">";
    for (size_t w = 0; w < 12; ++w) s += word(n + w, 4 + w % 5) + " ";
    s += "</text>\r\n";
  }
  s += "</texts>\r\n";
  return s;
}

// The median seconds per run of each piece of work. The rounds take turns (a round of each, then the
// next round of each), so that a change in the machine's load while the benchmark runs falls on all of
// them alike instead of on whichever happened to be timing.
template <typename... F>
std::array<double, sizeof...(F)> MedianSecondsPerRun(int runs, F&&... work) {
  std::array<std::vector<double>, sizeof...(F)> rounds;
  for (int round = 0; round < 7; ++round) {
    size_t k = 0;
    auto time = [&](auto& w) {
      auto begin = std::chrono::steady_clock::now();
      for (int i = 0; i < runs; ++i) w();
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
      rounds[k++].push_back(took.count() / runs);
    };
    (time(work), ...);
  }
  std::array<double, sizeof...(F)> medians{};
  for (size_t k = 0; k < rounds.size(); ++k) {
    std::sort(rounds[k].begin(), rounds[k].end());
    medians[k] = rounds[k][rounds[k].size() / 2];
  }
  return medians;
}

// Attribute names of every element in document order, for XmlDocument's reads by name.
using AttributeNames = std::vector<std::vector<std::u16string>>;

void CollectNames(const pugi::xml_node& node, AttributeNames& names) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::vector<std::u16string>& element = names.emplace_back();
    for (pugi::xml_attribute attribute : child.attributes()) element.push_back(Utf8ToWide(attribute.name()));
    CollectNames(child, names);
  }
}

size_t VisitOurs(XmlDocument& doc, const AttributeNames& names, size_t& element) {
  size_t read = 0;
  while (doc.FindElement(u"")) {
    if (element < names.size()) {
      for (const std::u16string& name : names[element]) read += doc.GetAttribute(name).size();
    }
    ++element;
    if (doc.EnterElement()) {
      read += VisitOurs(doc, names, element);
      doc.LeaveElement();
    }
  }
  return read;
}

size_t VisitPugi(const pugi::xml_node& node) {
  size_t read = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    for (pugi::xml_attribute attribute : child.attributes()) read += std::strlen(attribute.value());
    read += VisitPugi(child);
  }
  return read;
}

size_t VisitTiny(const tinyxml2::XMLNode* parent) {
  size_t read = 0;
  for (const tinyxml2::XMLElement* child = parent->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    for (const tinyxml2::XMLAttribute* a = child->FirstAttribute(); a; a = a->Next())
      read += std::strlen(a->Value());
    read += VisitTiny(child);
  }
  return read;
}

// Keeps the visits from being optimised away.
volatile size_t g_read = 0;

void Measure(const Input& input) {
  // Enough runs for about 50 ms per round.
  int runs = static_cast<int>(std::clamp<size_t>(20'000'000 / (input.bytes.size() + 1), 1, 20000));
  XmlDocument ours;
  pugi::xml_document pugi_doc;
  tinyxml2::XMLDocument tiny_doc;
  bool ok_ours = ours.LoadBytes(input.bytes);
  bool ok_pugi = pugi_doc.load_buffer(input.bytes.data(), input.bytes.size());
  bool ok_tiny = tiny_doc.Parse(input.bytes.data(), input.bytes.size()) == tinyxml2::XML_SUCCESS;
  AttributeNames names;
  CollectNames(pugi_doc, names);
  const auto [t_ours, t_pugi, t_tiny] = MedianSecondsPerRun(
      runs,
      [&] {
        ours.LoadBytes(input.bytes);
        size_t element = 0;
        g_read = g_read + VisitOurs(ours, names, element);
      },
      [&] {
        pugi_doc.load_buffer(input.bytes.data(), input.bytes.size());
        g_read = g_read + VisitPugi(pugi_doc);
      },
      [&] {
        tiny_doc.Parse(input.bytes.data(), input.bytes.size());
        g_read = g_read + VisitTiny(&tiny_doc);
      });
  std::printf(
      "%-28s %9zu B %s%s%s  XmlDocument %9.1f us  pugixml %9.1f us  tinyxml2 %9.1f us  "
      "ratio/pugixml %.2f (goal <= 1.5)  ratio/tinyxml2 %.2f (goal <= 0.3)\n",
      input.name.c_str(), input.bytes.size(), ok_ours ? "" : "[ours:false]", ok_pugi ? "" : "[pugi:false]",
      ok_tiny ? "" : "[tiny:false]", t_ours * 1e6, t_pugi * 1e6, t_tiny * 1e6, t_ours / t_pugi,
      t_ours / t_tiny);
}

}  // namespace

int main() {
  std::vector<Input> inputs;
  std::filesystem::path data(KORVANE_DATA_DIR);
  std::error_code ec;
  if (std::filesystem::is_directory(data, ec)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data, ec)) {
      if (entry.path().extension() != ".xml") continue;
      Input input{entry.path().lexically_relative(data).string(), {}};
      if (ReadFileBytes(entry.path(), input.bytes) && !input.bytes.empty())
        inputs.push_back(std::move(input));
    }
  }
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  if (inputs.empty()) {
    inputs.push_back({"generated config.xml", ConfigLike()});
    inputs.push_back({"generated device.xml", DeviceLike(1)});
    inputs.push_back({"generated device (x8).xml", DeviceLike(8)});
  }
  inputs.push_back({"synthetic profiles (10 MB)", Synthetic(10u << 20)});
  inputs.push_back({"non-Latin text (0.8 MB)", NonLatin(800u << 10)});
  std::printf(
      "Load, visit every element and read every attribute; median of 7 rounds taken in turns, in one run "
      "(lower ratio is better for XmlDocument):\n");
  for (const Input& input : inputs) Measure(input);
  return 0;
}
