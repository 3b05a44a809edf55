// An XML document read and written node by node: the translation tables under
// content/Languages/ and the files CXmlUtil loads and saves.
//
// Parsing never throws: a document that does not parse leaves the XmlDocument empty and
// says why in GetError(). Saving writes UTF-8 with <?xml version="1.0" encoding="utf-8"?>
// and two-space indentation.
//
// Selection takes simple child paths, not full XPath:
//   "/items"      from the document (from any node: its document)
//   "./item"      the children named "item" of this node ("item" alone means the same)
//   "a/b", "*"    steps of child names; "*" is any element; "." this node; ".." its parent
// Matches come in document order. Anything else ("//", predicates) matches nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace engine {

// A handle to one node of an XmlDocument; valid while the document lives and holds it.
// A null handle (nothing selected) answers every question with nothing and ignores writes.
class XmlNode {
 public:
  XmlNode() = default;

  explicit operator bool() const { return Node != nullptr; }
  bool operator==(const XmlNode&) const = default;

  std::string_view Name() const;
  bool HasAttribute(std::string_view name) const;
  // The attribute's value; empty when it is missing.
  std::string_view Attribute(std::string_view name) const;
  // All text inside the node and its descendants, in document order.
  std::string InnerText() const;
  std::vector<XmlNode> Children() const;

  std::vector<XmlNode> Select(std::string_view path) const;
  // The first match of Select, or a null node.
  XmlNode SelectFirst(std::string_view path) const;

  XmlNode AppendElement(std::string_view name);
  void SetAttribute(std::string_view name, std::string_view value);
  // Replaces the node's content with `text`.
  void SetText(std::string_view text);

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : Node(node) {}
  pugi::xml_node_struct* Node = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  // Replaces the content with the document in `bytes` (UTF-8 unless a byte-order mark or
  // the declaration names another encoding). False when it does not parse.
  bool Parse(std::string_view bytes);
  // Why the last Parse failed ("line 3, column 7: ..."); empty after a success.
  const std::string& GetError() const { return Error; }

  bool IsEmpty() const;
  std::string Save() const;

  // The document element (null when empty).
  XmlNode GetRoot() const;
  // Discards the content and starts a new document whose root element is `name`.
  XmlNode CreateRoot(std::string_view name);

  std::vector<XmlNode> Select(std::string_view path) const;
  XmlNode SelectFirst(std::string_view path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  std::string Error;
};

}  // namespace engine
