/*
 * Gives callers simple lookup and editing over a pugixml tree. XmlDocument owns the tree on the
 * heap and hands out XmlNode handles, bare pointers that Raw turns back into pugixml nodes for
 * each operation. Path lookups run through SelectPath one step at a time, while parsing and saving
 * go to the shared functions in engine::detail. Parse and CreateRoot discard the old tree, so
 * handles taken before them must not be used afterwards.
 */
#include "platform/xml/xml_document.h"

#include "platform/xml/xml_format.h"

namespace engine {
namespace {

pugi::xml_node Raw(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

bool IsText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::vector<pugi::xml_node> Step(const std::vector<pugi::xml_node>& from, std::string_view step) {
  std::vector<pugi::xml_node> next;
  for (pugi::xml_node node : from) {
    if (step == ".") {
      next.push_back(node);
    } else if (step == "..") {
      // Siblings share a parent and sit next to each other, so one look back removes repeats.
      pugi::xml_node parent = node.parent();
      if (parent && (next.empty() || next.back() != parent)) next.push_back(parent);
    } else {
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && (step == "*" || detail::XmlNameIs(child, step)))
          next.push_back(child);
    }
  }
  return next;
}

// For "./item" the set is first the start node, then its children named item. A leading slash
// moves the start to the document node, so "/items" looks for the root element by name. An empty
// step yields nothing, which covers an empty path, "//" and a trailing slash.
std::vector<pugi::xml_node> SelectPath(pugi::xml_node from, std::string_view path) {
  if (!from) return {};
  if (path.starts_with('/')) {
    from = from.root();
    path.remove_prefix(1);
  }
  std::vector<pugi::xml_node> current{from};
  while (!current.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    if (step.empty()) return {};
    current = Step(current, step);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current;
}

}  // namespace

struct XmlDocument::Impl {
  pugi::xml_document Doc;
};

// XmlNode -------------------------------------------------------------------------------------

std::string_view XmlNode::Name() const { return Raw(Node).name(); }

bool XmlNode::HasAttribute(std::string_view name) const {
  for (pugi::xml_attribute a = Raw(Node).first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return true;
  return false;
}

// An empty result means either a missing attribute or an empty value; HasAttribute tells them
// apart. The view points into the document's storage, so it must not be kept across a change to
// that attribute.
std::string_view XmlNode::Attribute(std::string_view name) const {
  for (pugi::xml_attribute a = Raw(Node).first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return a.value();
  return {};
}

std::string XmlNode::InnerText() const {
  const pugi::xml_node top = Raw(Node);
  if (!top) return {};
  if (IsText(top)) return top.value();
  // Walked without recursion so a deeply nested file cannot exhaust the stack.
  std::string text;
  // Goes down where there is a child, otherwise climbs until a node has a next sibling. With x, an
  // element holding y, then z, it climbs from y to the element and steps on to z, giving "xyz".
  // Meeting top again ends the walk before its own siblings.
  pugi::xml_node node = top.first_child();
  while (node) {
    if (IsText(node)) text += node.value();
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != top && !node.next_sibling()) node = node.parent();
    if (!node || node == top) break;
    node = node.next_sibling();
  }
  return text;
}

std::vector<XmlNode> XmlNode::Children() const { return Select("*"); }

std::vector<XmlNode> XmlNode::Select(std::string_view path) const {
  const std::vector<pugi::xml_node> matches = SelectPath(Raw(Node), path);
  std::vector<XmlNode> out;
  out.reserve(matches.size());
  for (pugi::xml_node match : matches) out.push_back(XmlNode(match.internal_object()));
  return out;
}

XmlNode XmlNode::SelectFirst(std::string_view path) const {
  const std::vector<XmlNode> matches = Select(path);
  return matches.empty() ? XmlNode() : matches.front();
}

XmlNode XmlNode::AppendElement(std::string_view name) {
  if (!Node) return {};
  const std::string element(name);
  return XmlNode(Raw(Node).append_child(element.c_str()).internal_object());
}

void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
  pugi::xml_node node = Raw(Node);
  // A null handle has type node_null, so this one test turns away null, text and document nodes.
  if (node.type() != pugi::node_element) return;
  const std::string key(name);
  pugi::xml_attribute attribute = node.attribute(key.c_str());
  if (!attribute) attribute = node.append_attribute(key.c_str());
  attribute.set_value(value.data(), value.size());
}

void XmlNode::SetText(std::string_view text) {
  pugi::xml_node node = Raw(Node);
  if (node.type() != pugi::node_element) return;
  // Child elements go as well as text, so handles to nodes below this one die here.
  node.remove_children();
  if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

// XmlDocument ---------------------------------------------------------------------------------

XmlDocument::XmlDocument() : D(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
// Only the pointer to the tree moves, so existing handles stay usable under the new owner. The
// source keeps a null D, which is why the methods below test it.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view bytes) {
  if (!D) D = std::make_unique<Impl>();
  return detail::ParseXml(bytes, D->Doc, Error);
}

bool XmlDocument::IsEmpty() const { return !D || !D->Doc.first_child(); }

std::string XmlDocument::Save() const {
  if (!D) return detail::SaveXml(pugi::xml_document());
  return detail::SaveXml(D->Doc);
}

XmlNode XmlDocument::GetRoot() const {
  if (!D) return {};
  return XmlNode(D->Doc.document_element().internal_object());
}

XmlNode XmlDocument::CreateRoot(std::string_view name) {
  if (!D) D = std::make_unique<Impl>();
  D->Doc.reset();
  Error.clear();
  const std::string element(name);
  return XmlNode(D->Doc.append_child(element.c_str()).internal_object());
}

std::vector<XmlNode> XmlDocument::Select(std::string_view path) const {
  if (!D) return {};
  // The search starts at the document node, so "items" and "/items" find the same root element.
  return XmlNode(D->Doc.internal_object()).Select(path);
}

XmlNode XmlDocument::SelectFirst(std::string_view path) const {
  const std::vector<XmlNode> matches = Select(path);
  return matches.empty() ? XmlNode() : matches.front();
}

}  // namespace engine
