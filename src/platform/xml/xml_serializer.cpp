/*
 * Writes a record as an XML document and reads it back, with the record itself naming its fields.
 * SerializeRecord and DeserializeRecord hand a Fields visitor to the record's Describe:
 * XmlFieldWriter appends an element for each field it is shown, and XmlFieldReader looks up the
 * element of that name and stores its value. Nested records and lists get visitors of their own,
 * and list items arrive with an empty name. References are not stored in either direction.
 * Problems with single fields are logged and the reading goes on, so only a document that does not
 * parse or has the wrong root makes it fail.
 */
#include "platform/xml/xml_serializer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"
#include "platform/xml/xml_format.h"

namespace engine {
namespace {

// Both namespaces are declared on the root by SerializeRecord. The reader looks at elements only,
// so a file without these attributes reads the same.
constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
// Component elements in the order shared by writer and reader. Quaternions use it too, with W
// last.
constexpr const char* kComponentNames[] = {"X", "Y", "Z", "W"};

// ---- text forms of values --------------------------------------------------------------

template <class F>
std::string FormatReal(F v) {
  // These are the XML Schema spellings. ParseNumber takes them back, because from_chars accepts
  // infinity and NaN in either letter case.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buffer[32];
  // Without a precision, to_chars gives the shortest text that reads back to the same value, so a
  // float 0.1 is written as 0.1. That also fits easily in 32 characters, and no locale can change
  // the decimal point.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string FormatInt(int v) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // For " 12 " the first kept character is at 1 and the last at 2, so the length is 2 - 1 + 1 = 2.
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Numbers are compared after trimming, as schema numbers are; a leading '+' is allowed.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
  text = Trim(text);
  // from_chars does not take a leading '+', so it is dropped here. "+-5" keeps its plus and is
  // therefore refused, as is a '+' on its own.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  N value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12abc" fails, and so does "3.5" for an int. A value out of
  // range sets the error. On failure out keeps what it held, which lets callers keep the old field
  // value.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

// Only these four lower-case forms count, so "True" is refused, and out is left alone then.
bool ParseBool(std::string_view text, bool& out) {
  text = Trim(text);
  if (text == "true" || text == "1")
    out = true;
  else if (text == "false" || text == "0")
    out = false;
  else
    return false;
  return true;
}

// Cuts the text for a log line, so that a long wrong value cannot flood the log.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  out += text.substr(0, kShown);
  if (text.size() > kShown) out += "...";
  out += '"';
  return out;
}

// Reference lists are skipped like single references. Which kind a list holds shows only by
// visiting an item, so an empty list lends itself one for the look.
class ReferenceProbe final : public Fields {
 public:
  // The callbacks for values do nothing, so the look changes no item. Record does not descend
  // either: a list of records that contain references is not a reference list and is still stored.
  static bool ListHoldsReferences(ListAccess& list) {
    ReferenceProbe probe;
    if (list.Size() > 0) {
      list.VisitItem(probe, 0);
    } else {
      list.Resize(1);
      list.VisitItem(probe, 0);
      list.Resize(0);
    }
    return probe.Seen;
  }

  void Value(std::string_view, bool&) override {}
  void Value(std::string_view, int&) override {}
  void Value(std::string_view, float&) override {}
  void Value(std::string_view, double&) override {}
  void Value(std::string_view, std::string&) override {}
  void Value(std::string_view, glm::vec2&) override {}
  void Value(std::string_view, glm::vec3&) override {}
  void Value(std::string_view, glm::vec4&) override {}
  void Value(std::string_view, glm::quat&) override {}
  void Enum(std::string_view, int&, std::span<const EnumEntry>, std::string_view) override {}
  void Reference(std::string_view, RefAccess&) override { Seen = true; }
  void Record(std::string_view, RecordAccess&) override {}
  void List(std::string_view, ListAccess&) override {}

 private:
  bool Seen = false;
};

// ---- writer ------------------------------------------------------------------------------

class XmlFieldWriter final : public Fields {
 public:
  // item_name is kept as a view, so its text must outlive the writer. It matters only for a writer
  // made by List, which gets fields with an empty name.
  explicit XmlFieldWriter(pugi::xml_node parent, std::string_view item_name = {})
      : Parent(parent), ItemName(item_name) {}

  void Value(std::string_view name, bool& v) override { Text(name, v ? "true" : "false"); }
  void Value(std::string_view name, int& v) override { Text(name, FormatInt(v)); }
  void Value(std::string_view name, float& v) override { Text(name, FormatReal(v)); }
  void Value(std::string_view name, double& v) override { Text(name, FormatReal(v)); }
  void Value(std::string_view name, std::string& v) override { Text(name, v); }
  void Value(std::string_view name, glm::vec2& v) override { Components(name, {v.x, v.y}); }
  void Value(std::string_view name, glm::vec3& v) override { Components(name, {v.x, v.y, v.z}); }
  void Value(std::string_view name, glm::vec4& v) override {
    Components(name, {v.x, v.y, v.z, v.w});
  }
  void Value(std::string_view name, glm::quat& v) override {
    Components(name, {v.x, v.y, v.z, v.w});
  }

  void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
            std::string_view) override {
    for (const EnumEntry& e : entries)
      if (e.Value == value) return Text(name, e.Name);
    // A value without a name still goes out, so the file shows what the record held.
    Text(name, FormatInt(value));
  }

  void Reference(std::string_view, RefAccess&) override {}

  void Record(std::string_view name, RecordAccess& record) override {
    // The nested writer hangs below the new element, so the fields of the inner record become its
    // children.
    XmlFieldWriter nested(Open(name));
    record.Describe(nested);
  }

  void List(std::string_view name, ListAccess& list) override {
    // The test comes before Open, so a skipped list leaves no empty element behind.
    if (ReferenceProbe::ListHoldsReferences(list)) return;
    // A list Scores with item type name int, holding 3 and 5, becomes a Scores element with two
    // int children. An empty list still writes its own element, which on reading empties the list
    // rather than leaving its defaults.
    XmlFieldWriter items(Open(name), list.ItemTypeName());
    for (size_t i = 0; i < list.Size(); ++i) list.VisitItem(items, i);
  }

 private:
  // A list item arrives with an empty name; its element is named after the item's type.
  pugi::xml_node Open(std::string_view name) {
    const std::string element(name.empty() ? ItemName : name);
    return Parent.append_child(element.c_str());
  }

  void Text(std::string_view name, std::string_view text) {
    pugi::xml_node node = Open(name);
    // An empty text stays an empty element, <Name />.
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
  }

  void Components(std::string_view name, std::initializer_list<float> values) {
    pugi::xml_node node = Open(name);
    size_t i = 0;
    for (float v : values) {
      // There are at most four values, one for each entry of kComponentNames.
      const std::string text = FormatReal(v);
      node.append_child(kComponentNames[i++])
          .append_child(pugi::node_pcdata)
          .set_value(text.c_str());
    }
  }

  pugi::xml_node Parent;
  std::string_view ItemName;
};

// ---- reader ------------------------------------------------------------------------------

class XmlFieldReader final : public Fields {
 public:
  // label names the file in log lines and is kept as a view, so it must outlive the reader. path
  // is where node sits in the document, used in the same messages.
  XmlFieldReader(pugi::xml_node node, std::string_view label, std::string path)
      : Node(node), Label(label), Path(std::move(path)) {}

  void Value(std::string_view name, bool& v) override {
    // A missing element is not an error: the field keeps the value it had before the read. The
    // other fields follow the same rule.
    pugi::xml_node node = Find(name);
    if (!node) return;
    const std::string text = detail::XmlDirectText(node);
    if (!ParseBool(text, v)) Fail(name, Quoted(text) + " is not true or false");
  }
  void Value(std::string_view name, int& v) override { Number(name, v, "an integer"); }
  void Value(std::string_view name, float& v) override { Number(name, v, "a number"); }
  void Value(std::string_view name, double& v) override { Number(name, v, "a number"); }

  void Value(std::string_view name, std::string& v) override {
    pugi::xml_node node = Find(name);
    // Strings are not trimmed, unlike numbers, booleans and enum names, because their spaces are
    // content. An element that is there but empty sets an empty string.
    if (node) v = detail::XmlDirectText(node);
  }

  void Value(std::string_view name, glm::vec2& v) override { Components(name, &v.x, 2); }
  void Value(std::string_view name, glm::vec3& v) override { Components(name, &v.x, 3); }
  void Value(std::string_view name, glm::vec4& v) override { Components(name, &v.x, 4); }
  void Value(std::string_view name, glm::quat& v) override {
    // Goes through an array because the member order inside a glm quaternion depends on how glm is
    // configured. The array starts with the current values, so a missing or bad element rebuilds
    // the same quaternion.
    float xyzw[4] = {v.x, v.y, v.z, v.w};
    Components(name, xyzw, 4);
    // The glm constructor takes w first, while the array holds it last.
    v = glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
  }

  void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
            std::string_view type_name) override {
    pugi::xml_node node = Find(name);
    if (!node) return;
    const std::string raw = detail::XmlDirectText(node);
    const std::string_view text = Trim(raw);
    for (const EnumEntry& e : entries)
      if (e.Name == text) {
        value = e.Value;
        return;
      }
    // Lists the accepted names, so the log line alone tells how to correct the file.
    std::string known;
    for (const EnumEntry& e : entries) {
      if (!known.empty()) known += ", ";
      known += e.Name;
    }
    Fail(name, Quoted(text) + " is not a name of " + std::string(type_name) + " (" + known + ")");
  }

  // The element of a reference, if an older file has one, is known but not read.
  void Reference(std::string_view name, RefAccess&) override { Find(name); }

  void Record(std::string_view name, RecordAccess& record) override {
    pugi::xml_node node = Find(name);
    if (!node) return;
    XmlFieldReader nested(node, Label, PathOf(name));
    record.Describe(nested);
    // Must come after Describe, which fills the list of names that count as known.
    nested.ReportUnknownElements();
  }

  void List(std::string_view name, ListAccess& list) override {
    pugi::xml_node node = Find(name);
    // Find runs first even for a reference list, so its element is marked as known and gives no
    // warning later.
    if (!node || ReferenceProbe::ListHoldsReferences(list)) return;
    const std::string_view item_name = list.ItemTypeName();
    const std::string path = PathOf(name);
    // The items are gathered before the list is touched, because its new size has to be known
    // first.
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (detail::XmlNameIs(child, item_name))
        items.push_back(child);
      else
        Warn(path + "/" + child.name(), "not a <" + std::string(item_name) + "> item; ignored");
    }
    // Items start from their construction defaults, not from what sat at their index.
    list.Resize(0);
    list.Resize(items.size());
    // One reader serves the whole list. Before each visit, Item and ItemPath are pointed at the
    // next element, and the empty name makes Find and PathOf use them.
    XmlFieldReader reader(node, Label, path);
    reader.ItemField = FieldOf(name);
    for (size_t i = 0; i < items.size(); ++i) {
      reader.Item = items[i];
      // Numbered from 1, as in XPath: the second int of a Scores list under a root Save is
      // reported as /Save/Scores/int[2].
      reader.ItemPath = path + "/" + std::string(item_name) + "[" + std::to_string(i + 1) + "]";
      list.VisitItem(reader, i);
    }
  }

  // Relies on Consumed, so calling it before Describe would report every element as unknown. A
  // repeated name is warned about from its second element on, since the lookup takes the first.
  void ReportUnknownElements() const {
    std::vector<std::string_view> seen;
    for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (std::find(Consumed.begin(), Consumed.end(), name) == Consumed.end())
        Warn(Path + "/" + std::string(name), "no field of that name; ignored");
      else if (std::find(seen.begin(), seen.end(), name) != seen.end())
        Warn(Path + "/" + std::string(name), "repeated; only the first is read");
      else
        seen.push_back(name);
    }
  }

 private:
  // A list item arrives with an empty name and reads the item element set by List.
  pugi::xml_node Find(std::string_view name) {
    if (name.empty()) return Item;
    // Noted even when no such element exists; what counts is that the record has a field of that
    // name.
    Consumed.emplace_back(name);
    return detail::XmlChildElement(Node, name);
  }
  std::string PathOf(std::string_view name) const {
    return name.empty() ? ItemPath : Path + "/" + std::string(name);
  }
  // An item has no field name of its own, so messages name the field that holds the list.
  std::string FieldOf(std::string_view name) const {
    return name.empty() ? ItemField : std::string(name);
  }

  void Fail(std::string_view name, const std::string& problem) const {
    Log::Error(std::string(Label) + ": " + PathOf(name) + ": field " + FieldOf(name) + ": " +
               problem + "; value kept");
  }
  void Warn(const std::string& path, const std::string& problem) const {
    Log::Warning(std::string(Label) + ": " + path + ": " + problem);
  }

  template <class N>
  void Number(std::string_view name, N& v, const char* kind) {
    pugi::xml_node node = Find(name);
    if (!node) return;
    const std::string text = detail::XmlDirectText(node);
    if (!ParseNumber(text, v)) Fail(name, Quoted(text) + " is not " + kind);
  }

  // All or nothing: one bad component keeps the whole vector; a missing one keeps its own.
  void Components(std::string_view name, float* values, int count) {
    pugi::xml_node node = Find(name);
    if (!node) return;
    // Works on a copy that starts with the current values. With (1, 2, 3) and elements X = 5 and Z
    // = 7, the result is (5, 2, 7). If Y is also there but reads "abc", the function returns
    // before the copy back and (1, 2, 3) stays.
    std::vector<float> read(values, values + count);
    for (int i = 0; i < count; ++i) {
      pugi::xml_node part = detail::XmlChildElement(node, kComponentNames[i]);
      if (!part) continue;
      const std::string text = detail::XmlDirectText(part);
      if (!ParseNumber(text, read[i]))
        return Fail(name, kComponentNames[i] + (" " + Quoted(text)) + " is not a number");
    }
    std::copy(read.begin(), read.end(), values);
  }

  pugi::xml_node Node;
  std::string_view Label;
  std::string Path;
  pugi::xml_node Item;
  std::string ItemPath;
  std::string ItemField;
  std::vector<std::string> Consumed;
};

}  // namespace

// The record is not const because Describe serves reading and writing alike. The result is empty
// when SaveXml refuses the document as too deep.
std::string XmlSerializer::SerializeRecord(RecordAccess& record) {
  pugi::xml_document doc;
  const std::string root_name(record.TypeName());
  pugi::xml_node root = doc.append_child(root_name.c_str());
  root.append_attribute("xmlns:xsi").set_value(kXsiNamespace);
  root.append_attribute("xmlns:xsd").set_value(kXsdNamespace);
  XmlFieldWriter writer(root);
  record.Describe(writer);
  return detail::SaveXml(doc);
}

bool XmlSerializer::DeserializeRecord(std::string_view xml, RecordAccess& record,
                                      std::string_view file_label) {
  pugi::xml_document doc;
  std::string error;
  if (!detail::ParseXml(xml, doc, error)) {
    Log::Error(std::string(file_label) + ": not an XML document (" + error + "); " +
               std::string(record.TypeName()) + " not read");
    return false;
  }
  pugi::xml_node root = doc.document_element();
  // Checked before Describe, so a file for another type leaves the record untouched.
  if (!detail::XmlNameIs(root, record.TypeName())) {
    Log::Error(std::string(file_label) + ": root element <" + root.name() + "> is not " +
               std::string(record.TypeName()) + "; not read");
    return false;
  }
  XmlFieldReader reader(root, file_label, "/" + std::string(root.name()));
  record.Describe(reader);
  reader.ReportUnknownElements();
  // True means the document was read, not that each field was: bad values were logged and kept
  // their old contents.
  return true;
}

}  // namespace engine
