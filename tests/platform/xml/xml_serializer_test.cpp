/*
 * Pins down the XML text that records are written as and how such text is read back into them. A
 * record lists its fields in Describe, and both Serialize and Deserialize work from that list, so
 * the sample records here stand for the field kinds in use. Writing is compared with literal
 * documents, reading with field values and captured log lines. The rule that runs through the
 * reading tests is that a bad field is logged and skipped while the call still succeeds, whereas a
 * document that can't be parsed or has another root fails and leaves the record alone.
 */
#include "platform/xml/xml_serializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/enum_info.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::LogCapture;

// These names are what the files hold: enum values are written and read by name, and a number in
// their place is refused.
ENGINE_ENUM(ESceneType, Regular, Special, Bonus)

struct CSceneConfigEntry {
  // Appears in the files as the element name of each listed entry, so changing the string changes
  // the format.
  static constexpr std::string_view kTypeName = "CSceneConfigEntry";
  std::string SceneName;
  // The tests fill entries by position, as in {"Level2", Special, 1, 0, "Boss", 2}, so the members
  // must stay in this order. Their default values matter too: they are what a listed entry gets
  // for elements its file leaves out.
  ESceneType SceneType = ESceneType::Regular;
  int MaxShowupCount = 2147483647;
  int CurrentShowupCount = 0;
  std::string HumanReadableName;
  int AttemptCount = 0;

  // The strings given here become element names and the call order becomes the element order in
  // the written file.
  void Describe(Fields& f) {
    f("SceneName", SceneName);
    f("SceneType", SceneType);
    f("MaxShowupCount", MaxShowupCount);
    f("CurrentShowupCount", CurrentShowupCount);
    f("HumanReadableName", HumanReadableName);
    f("AttemptCount", AttemptCount);
  }
};

struct CSceneInfoData {
  static constexpr std::string_view kTypeName = "CSceneInfoData";
  std::vector<CSceneConfigEntry> SceneConfigEntries;

  void Describe(Fields& f) { f("SceneConfigEntries", SceneConfigEntries); }
};

// One field of every kind the serializer writes, plus references it must leave out.
struct CSample {
  // Names the root element; reading a document whose root differs from it, even just in case,
  // fails.
  static constexpr std::string_view kTypeName = "CSample";
  int Count = 3;
  Ref<Object> Owner;
  // 0.1 has no exact float value, yet the expected text is "0.1" and not a longer run of digits.
  float Speed = 0.1f;
  bool Enabled = true;
  std::string Title = "Fuse & <go>";
  ESceneType Kind = ESceneType::Bonus;
  glm::vec3 Offset{1.5f, -2.0f, 0.25f};
  std::vector<int> Counts{4, -7};
  std::vector<std::string> Names{"a", ""};
  std::vector<CSceneConfigEntry> Entries{{"Level2", ESceneType::Special, 1, 0, "Boss", 2}};
  std::vector<Ref<Object>> Followers;
  CSceneConfigEntry Main{"Level1", ESceneType::Regular, 7, 1, "", 0};

  // Owner and Followers are described like the others although the expected text has no element
  // for them, so leaving references out is the serializer's work and not this method's.
  void Describe(Fields& f) {
    f("Count", Count);
    f("Owner", Owner);
    f("Speed", Speed);
    f("Enabled", Enabled);
    f("Title", Title);
    f("Kind", Kind);
    f("Offset", Offset);
    f("Counts", Counts);
    f("Names", Names);
    f("Entries", Entries);
    f("Followers", Followers);
    f("Main", Main);
  }
};

// Compared byte for byte with the output for a default sample, so indentation, attribute order and
// the final newline all count. An empty string is a self-closed element, a vector is split into X,
// Y and Z, and plain list items are named after their type, int or string.
constexpr const char* kSampleXml =
    R"(<?xml version="1.0" encoding="utf-8"?>
<CSample xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Count>3</Count>
  <Speed>0.1</Speed>
  <Enabled>true</Enabled>
  <Title>Fuse &amp; &lt;go&gt;</Title>
  <Kind>Bonus</Kind>
  <Offset>
    <X>1.5</X>
    <Y>-2</Y>
    <Z>0.25</Z>
  </Offset>
  <Counts>
    <int>4</int>
    <int>-7</int>
  </Counts>
  <Names>
    <string>a</string>
    <string />
  </Names>
  <Entries>
    <CSceneConfigEntry>
      <SceneName>Level2</SceneName>
      <SceneType>Special</SceneType>
      <MaxShowupCount>1</MaxShowupCount>
      <CurrentShowupCount>0</CurrentShowupCount>
      <HumanReadableName>Boss</HumanReadableName>
      <AttemptCount>2</AttemptCount>
    </CSceneConfigEntry>
  </Entries>
  <Main>
    <SceneName>Level1</SceneName>
    <SceneType>Regular</SceneType>
    <MaxShowupCount>7</MaxShowupCount>
    <CurrentShowupCount>1</CurrentShowupCount>
    <HumanReadableName />
    <AttemptCount>0</AttemptCount>
  </Main>
</CSample>
)";

// A CSample document holding `body`, for the reading tests.
std::string SampleDocument(const std::string& body) {
  // The body goes in as it stands, so markup characters in it must already be escaped. The root
  // has no namespace attributes, which reading doesn't need.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CSample>" + body + "</CSample>";
}

void ExpectSameEntry(const CSceneConfigEntry& a, const CSceneConfigEntry& b) {
  // These are EXPECT checks so that one run shows every differing field. A field added to the
  // entry needs a line here too, or the round trip would not notice its loss.
  EXPECT_EQ(a.SceneName, b.SceneName);
  EXPECT_EQ(a.SceneType, b.SceneType);
  EXPECT_EQ(a.MaxShowupCount, b.MaxShowupCount);
  EXPECT_EQ(a.CurrentShowupCount, b.CurrentShowupCount);
  EXPECT_EQ(a.HumanReadableName, b.HumanReadableName);
  EXPECT_EQ(a.AttemptCount, b.AttemptCount);
}

TEST(XmlSerializer, WritesEveryFieldKindInTheFileLayoutAndLeavesReferencesOut) {
  // Declared before the sample so that it is destroyed after the references that point to it.
  Object owner;
  CSample sample;
  sample.Owner = &owner;
  sample.Followers = {&owner, &owner};
  EXPECT_EQ(XmlSerializer::Serialize(sample), kSampleXml);
}

TEST(XmlSerializer, WritesTheSceneInfoFileEntryByEntry) {
  CSceneInfoData info;
  // The first entry has an empty readable name and the second the largest int, so both the
  // self-closed form and the full ten digits appear in the text.
  info.SceneConfigEntries = {{"Start", ESceneType::Regular, 1, 1, "", 0},
                             {"Level1", ESceneType::Bonus, 2147483647, 3, "Treasure", 4}};
  EXPECT_EQ(XmlSerializer::Serialize(info),
            R"(<?xml version="1.0" encoding="utf-8"?>
<CSceneInfoData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <SceneConfigEntries>
    <CSceneConfigEntry>
      <SceneName>Start</SceneName>
      <SceneType>Regular</SceneType>
      <MaxShowupCount>1</MaxShowupCount>
      <CurrentShowupCount>1</CurrentShowupCount>
      <HumanReadableName />
      <AttemptCount>0</AttemptCount>
    </CSceneConfigEntry>
    <CSceneConfigEntry>
      <SceneName>Level1</SceneName>
      <SceneType>Bonus</SceneType>
      <MaxShowupCount>2147483647</MaxShowupCount>
      <CurrentShowupCount>3</CurrentShowupCount>
      <HumanReadableName>Treasure</HumanReadableName>
      <AttemptCount>4</AttemptCount>
    </CSceneConfigEntry>
  </SceneConfigEntries>
</CSceneInfoData>
)");
}

TEST(XmlSerializer, ReadsBackWhatItWroteValueForValue) {
  // Each field gets a value unlike its default in CSample, so an element that was lost on the way
  // can't pass by leaving the default in place.
  CSample written;
  written.Count = std::numeric_limits<int>::min();
  written.Speed = -1.0e-7f;
  written.Enabled = false;
  // The outer spaces, the quotes, the line break and the tag-like text must all come back, so
  // string fields are not trimmed on reading.
  written.Title = "  spaced \"quotes\" & 'ticks'\nÜnïcødé <tag/>  ";
  written.Kind = ESceneType::Special;
  // Negative zero and one third are why the floats are compared by bits further down: with == a
  // lost sign on zero would go unseen.
  written.Offset = {-0.0f, 3.4e38f, 1.0f / 3.0f};
  written.Counts = {std::numeric_limits<int>::max(), 0, -1};
  // A name of one space and an empty name must stay apart, and the empty one must still take up
  // its place in the list.
  written.Names = {" ", "", "x y"};
  written.Entries = {
      {"A", ESceneType::Bonus, 9, 8, "Seven", 6}, {}, {"C", ESceneType::Regular, 0, 0, " ", 1}};
  written.Main = {"Main", ESceneType::Special, 5, 4, "Fin", 3};
  const std::string xml = XmlSerializer::Serialize(written);

  Object owner;
  CSample read;
  // The references are set on the reading side only. They are not in the file, so they must be the
  // same after the read.
  read.Owner = &owner;
  read.Followers = {&owner};
  // Five old items against three in the file: appending would leave eight and overwriting in place
  // would leave five, so only a full replacement passes.
  read.Counts = {1, 2, 3, 4, 5};
  LogCapture log;
  ASSERT_TRUE(XmlSerializer::Deserialize(xml, read, "sample.xml"));
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();

  EXPECT_EQ(read.Count, written.Count);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(read.Speed), std::bit_cast<std::uint32_t>(written.Speed));
  EXPECT_EQ(read.Enabled, written.Enabled);
  EXPECT_EQ(read.Title, written.Title);
  EXPECT_EQ(read.Kind, written.Kind);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.Offset[i]),
              std::bit_cast<std::uint32_t>(written.Offset[i]));
  EXPECT_EQ(read.Counts, written.Counts);
  EXPECT_EQ(read.Names, written.Names);
  // An ASSERT, because the loop below indexes both lists and must not run when their sizes differ.
  ASSERT_EQ(read.Entries.size(), written.Entries.size());
  for (size_t i = 0; i < read.Entries.size(); ++i)
    ExpectSameEntry(read.Entries[i], written.Entries[i]);
  ExpectSameEntry(read.Main, written.Main);
  EXPECT_EQ(read.Owner.Get(), &owner);
  ASSERT_EQ(read.Followers.size(), 1u);
  EXPECT_EQ(read.Followers[0].Get(), &owner);
}

TEST(XmlSerializer, FloatsReadBackBitForBit) {
  // The literal 16777217 is 2^24 + 1, which a float can't hold, so the value under test is already
  // rounded to 16777216. The rest cover the smallest and largest magnitudes, negative zero and the
  // infinities.
  const float cases[] = {0.1f,
                         16777217.0f,
                         1.0f / 3.0f,
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max(),
                         -0.0f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float value : cases) {
    CSample written;
    written.Speed = value;
    CSample read;
    // The default speed is 0.1, which is also the first case. Starting from 42 makes sure the
    // value was really read.
    read.Speed = 42.0f;
    ASSERT_TRUE(XmlSerializer::Deserialize(XmlSerializer::Serialize(written), read, "f.xml"));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.Speed), std::bit_cast<std::uint32_t>(value))
        << "wrote " << value << ", read " << read.Speed;
  }
  CSample nan;
  // Kept out of the table since only being a NaN is required here, not a particular bit pattern.
  nan.Speed = std::numeric_limits<float>::quiet_NaN();
  CSample read;
  ASSERT_TRUE(XmlSerializer::Deserialize(XmlSerializer::Serialize(nan), read, "f.xml"));
  EXPECT_TRUE(std::isnan(read.Speed));
}

TEST(XmlSerializer, ReaderIgnoresRootAttributesAndNeedsNoDeclaration) {
  // Unlike string fields, the number is read with the spaces around it ignored, so " 12 " gives 12
  // without a log line.
  const std::string xml =
      "<CSample xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"2\"\n"
      "         xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
      "         xsi:noNamespaceSchemaLocation=\"sample.xsd\">\n"
      "  <Count> 12 </Count>\n"
      "  <Kind>Special</Kind>\n"
      "</CSample>";
  CSample read;
  LogCapture log;
  ASSERT_TRUE(XmlSerializer::Deserialize(xml, read, "sample.xml"));
  EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
  EXPECT_EQ(read.Count, 12);
  EXPECT_EQ(read.Kind, ESceneType::Special);
}

TEST(XmlSerializer, MissingElementsKeepTheirFieldsAndAPresentListReplacesTheOldOne) {
  CSample read;
  read.Count = 77;
  read.Names = {"kept"};
  read.Entries = {{"Old", ESceneType::Bonus, 1, 1, "Old", 1}, {}};
  // Four situations in one document: Count and Names are absent and keep their values, Counts is
  // present but empty and so is cleared, Entries has one partial item, and Main has one of its six
  // fields.
  const std::string xml = SampleDocument(
      "<Title>New</Title>"
      "<Counts />"
      "<Entries><CSceneConfigEntry><SceneName>Fresh</SceneName></CSceneConfigEntry></Entries>"
      "<Main><AttemptCount>9</AttemptCount></Main>");
  LogCapture log;
  ASSERT_TRUE(XmlSerializer::Deserialize(xml, read, "sample.xml"));
  EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();

  EXPECT_EQ(read.Count, 77);
  EXPECT_EQ(read.Title, "New");
  EXPECT_TRUE(read.Counts.empty());
  EXPECT_EQ(read.Names, std::vector<std::string>{"kept"});
  // A listed item starts from the record's defaults, not from the old item at its index.
  ASSERT_EQ(read.Entries.size(), 1u);
  // Only the name comes from the file. The maximum is 2147483647 and not the 1 of the old entry,
  // which shows that the item was built afresh.
  ExpectSameEntry(read.Entries[0], {"Fresh", ESceneType::Regular, 2147483647, 0, "", 0});
  // A nested record is read in place, unlike a list item, so the fields its element leaves out
  // keep the values they had.
  EXPECT_EQ(read.Main.SceneName, "Level1");
  EXPECT_EQ(read.Main.MaxShowupCount, 7);
  EXPECT_EQ(read.Main.AttemptCount, 9);
}

TEST(XmlSerializer, BadValueIsLoggedWithFileElementAndFieldThenSkipped) {
  // Body is the faulty element, Path and Field are what the log line must mention, and Check looks
  // at the field afterwards. The lambdas capture nothing, which lets them convert to a plain
  // function pointer.
  struct Case {
    const char* Body;
    const char* Path;
    const char* Field;
    void (*Check)(const CSample&);
  };
  // A single value that can't be read keeps what it had, also when it is a proper number out of
  // range: 99999999999 doesn't fit an int, nor 1e99 a float. A vector is taken whole or not at
  // all, so the good X of 9 is dropped along with the bad Y.
  const Case cases[] = {
      {"<Count>12abc</Count>", "/CSample/Count", "field Count",
       [](const CSample& s) { EXPECT_EQ(s.Count, 3); }},
      {"<Count>99999999999</Count>", "/CSample/Count", "field Count",
       [](const CSample& s) { EXPECT_EQ(s.Count, 3); }},
      {"<Speed>fast</Speed>", "/CSample/Speed", "field Speed",
       [](const CSample& s) { EXPECT_EQ(s.Speed, 0.1f); }},
      {"<Speed>1e99</Speed>", "/CSample/Speed", "field Speed",
       [](const CSample& s) { EXPECT_EQ(s.Speed, 0.1f); }},
      {"<Enabled>yes</Enabled>", "/CSample/Enabled", "field Enabled",
       [](const CSample& s) { EXPECT_TRUE(s.Enabled); }},
      {"<Kind>Secret</Kind>", "/CSample/Kind", "field Kind",
       [](const CSample& s) { EXPECT_EQ(s.Kind, ESceneType::Bonus); }},
      {"<Kind>2</Kind>", "/CSample/Kind", "field Kind",
       [](const CSample& s) { EXPECT_EQ(s.Kind, ESceneType::Bonus); }},
      {"<Offset><X>9</X><Y>oops</Y></Offset>", "/CSample/Offset", "field Offset",
       [](const CSample& s) { EXPECT_EQ(s.Offset, glm::vec3(1.5f, -2.0f, 0.25f)); }},
      {"<Counts><int>1</int><int>x</int><int>3</int></Counts>", "/CSample/Counts/int[2]",
       "field Counts",
       [](const CSample& s) {
         // A bad list item keeps its place with a zero, so 3 stays at index 2 and later items
         // don't shift. The path counts from one, hence int[2] for the item at index 1.
         EXPECT_EQ(s.Counts, (std::vector<int>{1, 0, 3}));
       }},
      {"<Entries><CSceneConfigEntry><SceneName>A</SceneName></CSceneConfigEntry>"
       "<CSceneConfigEntry><MaxShowupCount>lots</MaxShowupCount><AttemptCount>2</AttemptCount>"
       "</CSceneConfigEntry></Entries>",
       "/CSample/Entries/CSceneConfigEntry[2]/MaxShowupCount", "field MaxShowupCount",
       [](const CSample& s) {
         // A failed ASSERT returns from this lambda only, which is enough to keep the lines after
         // it from indexing a list that is too short.
         ASSERT_EQ(s.Entries.size(), 2u);
         EXPECT_EQ(s.Entries[1].MaxShowupCount, 2147483647);
         EXPECT_EQ(s.Entries[1].AttemptCount, 2);
       }},
      {"<Main><SceneType>Hidden</SceneType></Main>", "/CSample/Main/SceneType", "field SceneType",
       [](const CSample& s) { EXPECT_EQ(s.Main.SceneType, ESceneType::Regular); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    // A new sample for each case, so the defaults that the checks compare with are not touched by
    // an earlier body.
    CSample read;
    LogCapture log;
    // The fields around the bad one are still read.
    ASSERT_TRUE(
        XmlSerializer::Deserialize(SampleDocument("<Title>before</Title>" + std::string(c.Body) +
                                                  "<Names><string>after</string></Names>"),
                                   read, "Saves/sample.xml"));
    ASSERT_EQ(log.Lines.size(), 1u);
    const std::string& line = log.Lines[0];
    EXPECT_NE(line.find("Saves/sample.xml"), std::string::npos) << line;
    // The colon marks the end of the path. For the vector case this means the fault is reported at
    // Offset itself and not at its Y element.
    EXPECT_NE(line.find(std::string(c.Path) + ":"), std::string::npos) << line;
    EXPECT_NE(line.find(c.Field), std::string::npos) << line;
    EXPECT_EQ(read.Title, "before");
    EXPECT_EQ(read.Names, std::vector<std::string>{"after"});
    c.Check(read);
  }
}

TEST(XmlSerializer, UnknownEnumNameLogNamesTheKnownOnes) {
  CSample read;
  LogCapture log;
  ASSERT_TRUE(XmlSerializer::Deserialize(SampleDocument("<Kind>Secret</Kind>"), read, "s.xml"));
  EXPECT_TRUE(log.Contains("\"Secret\" is not a name of ESceneType (Regular, Special, Bonus)"))
      << log.Lines.front();
}

TEST(XmlSerializer, UnknownAndRepeatedElementsAreIgnoredWithAWarning) {
  CSample read;
  LogCapture log;
  // Three warnings for four oddities: the misspelt element, the string among the ints and the
  // second Title each give one, while an element for the reference field Owner gives none.
  ASSERT_TRUE(XmlSerializer::Deserialize(
      SampleDocument("<Cuont>5</Cuont><Counts><int>1</int><string>2</string></Counts>"
                     "<Owner>/A</Owner><Title>first</Title><Title>second</Title>"),
      read, "s.xml"));
  EXPECT_EQ(read.Count, 3);
  EXPECT_EQ(read.Counts, std::vector<int>{1});
  // The first of two repeated elements wins, and the later one is only reported.
  EXPECT_EQ(read.Title, "first");
  EXPECT_EQ(log.Lines.size(), 3u);
  EXPECT_TRUE(log.Contains("s.xml: /CSample/Cuont"));
  EXPECT_TRUE(log.Contains("s.xml: /CSample/Counts/string"));
  EXPECT_TRUE(log.Contains("s.xml: /CSample/Title: repeated"));
}

TEST(XmlSerializer, DocumentOfAnotherRecordOrNotXmlIsRefusedAndLeavesTheRecord) {
  // Two inputs are well-formed but have the wrong root, one of them differing just in case. Others
  // hold a good Count before the markup breaks off, so the record may not be changed until the
  // whole document has parsed.
  const char* inputs[] = {
      "<?xml version=\"1.0\"?><CSceneInfoData><Count>1</Count></CSceneInfoData>",
      "<csample><Count>1</Count></csample>",
      "",
      "   \n",
      "Count = 1",
      "{\"Count\": 1}",
      "<CSample><Count>1</Count>",
      "<CSample><Count>1</Cnt></CSample>",
      "\xff\xfe",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    CSample read;
    read.Count = 55;
    LogCapture log;
    EXPECT_FALSE(XmlSerializer::Deserialize(input, read, "Saves/sample.xml"));
    EXPECT_EQ(read.Count, 55);
    // One line per refused document, naming the file, whichever of the reasons applied.
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("Saves/sample.xml"), std::string::npos) << log.Lines[0];
  }
}

TEST(XmlSerializer, ReadsTheSceneInfoFileThroughRecordsOfAnotherWriter) {
  // Hand-edited files put blank lines, comments and CDATA where they like.
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<CSceneInfoData xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
      "  <!-- configured scenes -->\r\n"
      "  <SceneConfigEntries>\r\n\r\n"
      "    <CSceneConfigEntry>\r\n"
      "      <SceneName><![CDATA[Level<1>]]></SceneName>\r\n"
      "      <SceneType>\r\n        Bonus\r\n      </SceneType>\r\n"
      "      <MaxShowupCount>+3</MaxShowupCount>\r\n"
      "    </CSceneConfigEntry>\r\n"
      "  </SceneConfigEntries>\r\n"
      "</CSceneInfoData>\r\n";
  CSceneInfoData read;
  LogCapture log;
  ASSERT_TRUE(XmlSerializer::Deserialize(xml, read, "sceneinfo.xml"));
  EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
  ASSERT_EQ(read.SceneConfigEntries.size(), 1u);
  // The byte order mark, the Windows line ends and the comment leave no trace. Bonus is found
  // despite the line breaks around it, "+3" is read as 3, and the three elements that are absent
  // give the entry's defaults.
  ExpectSameEntry(read.SceneConfigEntries[0], {"Level<1>", ESceneType::Bonus, 3, 0, "", 0});
}

}  // namespace
}  // namespace engine
