/*
 * Checks the XML document type by parsing literals or building trees, then comparing what the node
 * handles report with fixed expectations. Reading goes from Parse through Select and SelectFirst
 * to attributes and inner text; writing goes from CreateRoot and AppendElement to Save, and saved
 * text is parsed again to tie the two together. Refusals show up as a false Parse with a message,
 * an empty Save or a null node.
 */
#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace engine {
namespace {

// The path cases below count on this shape: three items holding four lang elements, two of them
// under the first item. The second value, the comment and the note are there for the table walk to
// skip.
constexpr const char* kTranslations = R"(<?xml version="1.0" encoding="utf-8"?>
<items>
  <item key="LV. ">
    <lang name="English"><value>Level </value></lang>
    <lang name="Deutsch"><value>Stufe </value><value>ignored</value></lang>
  </item>
  <!-- the finish banner -->
  <item key="WIN">
    <lang name="English">
      <value>You &amp; <![CDATA[<your crowd>]]> win</value>
    </lang>
    <note>not a language</note>
  </item>
  <item key="EMPTY">
    <lang name="English"><value /></lang>
  </item>
</items>
)";

using Table = std::map<std::pair<std::string, std::string>, std::string>;  // (lang, key) -> text

// The walk the language manager makes over a translation file.
Table ReadTable(const XmlDocument& doc) {
  Table table;
  for (const XmlNode& items : doc.Select("/items"))
    for (const XmlNode& item : items.Select("./item")) {
      const std::string key(item.Attribute("key"));
      // A lang without a value still gets an entry, since a null node's inner text is empty, and a
      // repeated language and key pair overwrites the earlier text.
      for (const XmlNode& lang : item.Select("./lang"))
        table[{std::string(lang.Attribute("name")), key}] = lang.SelectFirst("./value").InnerText();
    }
  return table;
}

TEST(XmlDocument, TranslationTableSelectsItemsLanguagesAndFirstValues) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(kTranslations)) << doc.GetError();
  const Table expected = {
      {{"English", "LV. "}, "Level "},
      {{"Deutsch", "LV. "}, "Stufe "},
      {{"English", "WIN"}, "You & <your crowd> win"},
      {{"English", "EMPTY"}, ""},
  };
  EXPECT_EQ(ReadTable(doc), expected);
}

TEST(XmlDocument, PathsAreChildStepsInDocumentOrder) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(kTranslations));
  const XmlNode win = doc.Select("/items/item")[1];
  ASSERT_EQ(win.Attribute("key"), "WIN");

  struct Case {
    XmlNode From;
    const char* Path;
    std::vector<std::string> Names;
  };
  // A leading slash starts at the document even when the node is deeper. Four lang elements step
  // up to only three parents because the first item, reached twice, is listed once. The root finds
  // no "items" child since it is that element itself, and the "//", trailing slash and index forms
  // select nothing.
  const Case cases[] = {
      {win, "./lang", {"lang"}},
      {win, "lang", {"lang"}},
      {win, "*", {"lang", "note"}},
      {win, ".", {"item"}},
      {win, "..", {"items"}},
      {win, "/items", {"items"}},
      {win, "./lang/value", {"value"}},
      {doc.GetRoot(), "item/lang", {"lang", "lang", "lang", "lang"}},
      {doc.GetRoot(), "item/lang/..", {"item", "item", "item"}},
      {doc.GetRoot(), "items", {}},
      {win, "//value", {}},
      {win, "lang/", {}},
      {win, "lang[1]", {}},
      {XmlNode(), "./item", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    std::vector<std::string> names;
    for (const XmlNode& n : c.From.Select(c.Path)) names.emplace_back(n.Name());
    EXPECT_EQ(names, c.Names);
  }
  EXPECT_EQ(doc.GetRoot().Select("item/lang/..")[2].Attribute("key"), "EMPTY");
}

TEST(XmlDocument, MissingAttributesAndNullNodesReadAsNothing) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(R"(<items><item key="">text</item></items>)"));
  const XmlNode item = doc.SelectFirst("/items/item");
  EXPECT_TRUE(item.HasAttribute("key"));
  EXPECT_EQ(item.Attribute("key"), "");
  EXPECT_FALSE(item.HasAttribute("name"));
  EXPECT_EQ(item.Attribute("name"), "");

  XmlNode none = doc.SelectFirst("/items/missing");
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Name(), "");
  EXPECT_EQ(none.InnerText(), "");
  EXPECT_TRUE(none.Children().empty());
  EXPECT_FALSE(none.AppendElement("child"));
  // Writes through a null node are dropped; the root's unchanged text below shows that they did
  // not land elsewhere in the document.
  none.SetAttribute("a", "b");
  none.SetText("ignored");
  EXPECT_EQ(doc.GetRoot().InnerText(), "text");
}

TEST(XmlDocument, ParseErrorIsCaughtAndSaysWhere) {
  struct Case {
    const char* Bytes;
    const char* Where;
  };
  const Case cases[] = {
      {"<items>\n  <item key=\"a\">\n</items>", "line 3"},
      {"<items>\n  <item key=a/>\n</items>", "line 2"},
      {"", "no root element"},
      {"just words", "no root element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bytes);
    XmlDocument doc;
    // A good parse comes first so that the checks below prove a failed one also discards the
    // earlier tree.
    ASSERT_TRUE(doc.Parse("<old/>"));
    EXPECT_FALSE(doc.Parse(c.Bytes));
    EXPECT_NE(doc.GetError().find(c.Where), std::string::npos) << doc.GetError();
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_FALSE(doc.GetRoot());
    EXPECT_TRUE(doc.Select("/items").empty());
  }
  XmlDocument doc;
  ASSERT_FALSE(doc.Parse("<a>"));
  ASSERT_TRUE(doc.Parse("<a/>"));
  EXPECT_EQ(doc.GetError(), "");
}

TEST(XmlDocument, BuiltDocumentSavesAsIndentedUtf8AndParsesBack) {
  XmlDocument doc;
  XmlNode items = doc.CreateRoot("items");
  XmlNode item = items.AppendElement("item");
  item.SetAttribute("key", "a \"b\" & c");
  XmlNode lang = item.AppendElement("lang");
  lang.SetAttribute("name", "English");
  // Setting a name again replaces its value, so the saved element carries one name attribute.
  lang.SetAttribute("name", "Français");
  lang.AppendElement("value").SetText("first");
  lang.SelectFirst("value").SetText("<Größe> & more");
  items.AppendElement("item");

  const std::string text = doc.Save();
  EXPECT_EQ(text, R"(<?xml version="1.0" encoding="utf-8"?>
<items>
  <item key="a &quot;b&quot; &amp; c">
    <lang name="Français">
      <value>&lt;Größe&gt; &amp; more</value>
    </lang>
  </item>
  <item />
</items>
)");

  XmlDocument back;
  ASSERT_TRUE(back.Parse(text)) << back.GetError();
  const Table expected = {{{"Français", "a \"b\" & c"}, "<Größe> & more"}};
  EXPECT_EQ(ReadTable(back), expected);
  EXPECT_EQ(back.Save(), text);
}

TEST(XmlDocument, CreateRootReplacesParsedContent) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(kTranslations));
  doc.CreateRoot("fresh");
  EXPECT_TRUE(doc.Select("/items").empty());
  EXPECT_EQ(doc.Save(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fresh />\n");

  XmlDocument moved = std::move(doc);
  EXPECT_EQ(moved.GetRoot().Name(), "fresh");
}

TEST(XmlDocument, DocumentsDeeperThanTheLimitAreRefusedWhenReadAndWhenWritten) {
  // 200,000 levels once asked for gigabytes when saved (indentation grows with depth).
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  XmlDocument read;
  EXPECT_FALSE(read.Parse(deep));
  EXPECT_NE(read.GetError().find("nested deeper than 256"), std::string::npos) << read.GetError();
  EXPECT_TRUE(read.IsEmpty());

  XmlDocument built;
  XmlNode node = built.CreateRoot("a");
  // Each append moves node one level down. Building this deep is allowed; the refusal comes from
  // Save, which returns an empty string.
  for (int i = 0; i < 200000; ++i) node = node.AppendElement("a");
  Log::SetSink([](LogLevel, std::string_view) {}, true);
  EXPECT_EQ(built.Save(), "");
  Log::SetSink({});

  XmlDocument limit;
  node = limit.CreateRoot("a");
  // The root is level 1 and the loop adds 255 more, which makes exactly 256, a depth that both
  // Save and Parse still accept.
  for (int i = 1; i < 256; ++i) node = node.AppendElement("a");
  const std::string text = limit.Save();
  XmlDocument back;
  EXPECT_TRUE(back.Parse(text)) << back.GetError();
  EXPECT_EQ(back.Save(), text);
}

}  // namespace
}  // namespace engine
