/*
 * Turns bytes into a pugixml tree and back under one set of rules for depth, layout and error
 * text. ParseXml and SaveXml both measure the tree with XmlDeeperThan and refuse it above
 * kMaxXmlDepth. The helpers at the end compare names and gather text for the code that walks such
 * trees.
 */
#include "platform/xml/xml_format.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace engine::detail {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

class StringWriter final : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : Out(out) {}
  void write(const void* data, size_t size) override {
    Out.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& Out;
};

std::string Position(std::string_view bytes, ptrdiff_t offset) {
  const size_t end = std::min(bytes.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string TooDeep() {
  return "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
}

}  // namespace

// The children of top are level 1, and text nodes count as a level too: an element holding an
// element holding text is 3 deep. The depth follows each move down or up, and sideways moves leave
// it alone.
bool XmlDeeperThan(const pugi::xml_node& top, int limit) {
  int depth = 0;
  pugi::xml_node node = top.first_child();
  if (node) depth = 1;
  while (node) {
    if (depth > limit) return true;
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node && node != top && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (!node || node == top) break;
    node = node.next_sibling();
  }
  return false;
}

bool ParseXml(std::string_view bytes, pugi::xml_document& doc, std::string& error) {
  const pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), kXmlParseFlags, pugi::encoding_auto);
  if (result && XmlDeeperThan(doc, kMaxXmlDepth)) {
    doc.reset();
    error = TooDeep();
    return false;
  }
  if (result) {
    error.clear();
    return true;
  }
  // A failed parse can leave the part read so far in the tree, so it is cleared to keep the
  // promise of an empty document.
  doc.reset();
  if (result.status == pugi::status_no_document_element) {
    error = "no root element";
  } else {
    error = Position(bytes, result.offset) + ": " + result.description();
  }
  return false;
}

std::string SaveXml(const pugi::xml_document& doc) {
  if (XmlDeeperThan(doc, kMaxXmlDepth)) {
    Log::Error("xml: not saved: " + TooDeep());
    return {};
  }
  std::string out(kDeclaration);
  StringWriter writer(out);
  // Our own declaration names the encoding; pugixml's default one would not.
  doc.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return out;
}

bool XmlNameIs(pugi::xml_node node, std::string_view name) { return name == node.name(); }

pugi::xml_node XmlChildElement(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && XmlNameIs(child, name)) return child;
  return {};
}

// Text inside child elements is left out. A CDATA section splits the text into several nodes,
// hence the joining.
std::string XmlDirectText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return text;
}

}  // namespace engine::detail
