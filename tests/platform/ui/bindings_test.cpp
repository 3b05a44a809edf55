/*
 * Checks how scene content ties a button's click to a named operation with arguments. Lamp lists
 * its operations in a table and records each call as text. Load wraps a binding in a small scene
 * and builds it, collecting load errors, so a test can either inspect those errors or click the
 * button and read what the lamp heard. Lamp has to be registered before a scene that names it is
 * built, which the fixture's constructor takes care of.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/operations.h"
#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

ENGINE_ENUM(ELampColour, Red, Green)

// Answers operations with arguments of several kinds and records what it was given.
class Lamp : public Component {
  ENGINE_TYPE(Lamp)
 public:
  // One entry per call, in call order, written from the converted arguments, so it shows both
  // which operation ran and what it received.
  std::vector<std::string> Heard;
  // Each entry pairs a name with a function and its argument names, which reappear in the
  // signatures of error messages. Blink is entered twice, and the number of arguments in the
  // content decides which entry is called.
  static void Operations(OpTable& ops) {
    ops("Switch", &Lamp::Switch, {"on"});
    ops("Blink", &Lamp::Blink, {"times", "speed"});
    // A pointer to a member function cannot carry a default argument, so the short form is a
    // lambda that fills in a speed of 1.
    ops("Blink", [](Lamp& l, int times) { l.Blink(times, 1); }, {"times"});
    ops("Paint", &Lamp::Paint, {"colour", "label"});
  }
  void Switch(bool on) { Heard.push_back(on ? "on" : "off"); }
  void Blink(int times, float speed) {
    Heard.push_back("blink " + std::to_string(times) + " " + std::to_string(speed));
  }
  void Paint(ELampColour colour, std::string label) {
    Heard.push_back(std::string(EnumName(colour)) + " " + label);
  }
};

class BindingsTest : public UiTest {
 protected:
  // The registry is global while this constructor runs for each test, so the same type is
  // registered repeatedly.
  BindingsTest() { TypeRegistry::Global().Register<Lamp>(); }

  // A scene with the lamp on "/Room" (after a plain Probe) and one button bound as given.
  std::unique_ptr<SceneObject> Load(const std::string& binding, std::vector<LoadError>& errors) {
    // The binding is pasted between the brackets of the OnClick array, so a caller can pass
    // several, separated by commas.
    const std::string scene = R"({"objects": [
      {"name": "Room", "components": [{"type": "Probe"}, {"type": "Lamp"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "OnClick": [)" +
                              binding + R"(]}]}]}]})";
    return W.World.GetContent().BuildSceneFromText("scenes/Room.json", scene, errors);
  }
};

TEST_F(BindingsTest, ContentThatCallsAMissingOperationOrGivesWrongArgumentsIsALoadError) {
  struct Case {
    const char* Binding;
    const char* Message;  // empty: loads clean
  };
  // A message is matched as a part of the reported text. Whole numbers are accepted for a float,
  // but 2.5 is refused for an int. An Arguments value that is not an array counts as no arguments,
  // hence "given 0 arguments" in the last case.
  const Case cases[] = {
      {R"({"Target": "/Room:Lamp", "Operation": "Switch", "Arguments": [true]})", ""},
      {R"({"Target": "/Room:Lamp", "Operation": "Blink", "Arguments": [3, 0.5]})", ""},
      {R"({"Target": "/Room:Lamp", "Operation": "Blink", "Arguments": [3]})", ""},
      {R"({"Target": "/Room:Lamp", "Operation": "Paint", "Arguments": ["Green", "hall"]})", ""},
      // The object's first component does not offer it; a sibling does.
      {R"({"Target": "/Room", "Operation": "Switch", "Arguments": [false]})", ""},
      {R"({"Target": "/Room:Lamp", "Operation": "Swich", "Arguments": [true]})",
       "no component of \"/Room\" offers operation \"Swich\""},
      {R"({"Target": "/Room:Lamp", "Operation": "Switch"})", "given 0 arguments"},
      {R"({"Target": "/Room:Lamp", "Operation": "Blink", "Arguments": [1, 2, 3]})",
       "Blink(int times, float speed) or Blink(int times)"},
      {R"({"Target": "/Room:Lamp", "Operation": "Blink", "Arguments": [2.5]})",
       "expected an integer"},
      {R"({"Target": "/Room:Lamp", "Operation": "Switch", "Arguments": ["yes"]})",
       "expected true or false"},
      {R"({"Target": "/Room:Lamp", "Operation": "Paint", "Arguments": ["Blue", "hall"]})",
       "\"Blue\" is not a ELampColour"},
      {R"({"Target": "/Room:Lamp", "Operation": "Switch", "Arguments": true})",
       "given 0 arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Binding);
    std::vector<LoadError> errors;
    auto root = Load(c.Binding, errors);
    // A bad binding is reported but does not stop the scene from being built.
    ASSERT_NE(root, nullptr);
    if (!*c.Message) {
      // The streamed part is evaluated only when the check fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(errors.empty()) << errors.front().Format();
      continue;
    }
    ASSERT_FALSE(errors.empty());
    errors.erase(errors.begin(), errors.end() - 1);  // the binding's own check comes last
    EXPECT_EQ(errors[0].File, "scenes/Room.json");
    EXPECT_EQ(errors[0].ObjectPath, "/Canvas/Switch");
    // rfind with position 0 matches only at the start of the text; the part after the dot depends
    // on which field of the binding was wrong.
    EXPECT_EQ(errors[0].Field.rfind("Button.OnClick[0].", 0), 0u) << errors[0].Field;
    EXPECT_NE(errors[0].Message.find(c.Message), std::string::npos) << errors[0].Message;
  }
}

TEST_F(BindingsTest, AClickCallsTheBoundOperationWithItsArgumentsAndACloneKeepsThem) {
  std::vector<LoadError> errors;
  // The first target names no component, so the call has to find Lamp behind Probe. Its speed is
  // the whole number 2, which arrives as a float and prints as 2.000000.
  auto root = Load(R"({"Target": "/Room", "Operation": "Blink", "Arguments": [4, 2]},
                      {"Target": "/Room:Lamp", "Operation": "Paint", "Arguments": ["Red", "x"]})",
                   errors);
  ASSERT_TRUE(errors.empty()) << errors.front().Format();
  Button* button = root->Find("Canvas/Switch")->GetComponent<Button>();
  Lamp* lamp = root->Find("Room")->GetComponent<Lamp>();
  button->Click();
  EXPECT_EQ(lamp->Heard, (std::vector<std::string>{"blink 4 2.000000", "Red x"}));

  // A copy of the button calls the same lamp, its arguments copied with it.
  auto copy = W.World.GetContent().CloneTree(button->GetSceneObject());
  // Only the button's object is cloned and the lamp lies outside it, so the copy's two calls join
  // the first two in the same list.
  copy->GetComponent<Button>()->Click();
  EXPECT_EQ(lamp->Heard.size(), 4u);
  EXPECT_EQ(lamp->Heard[3], "Red x");
}

// The search goes by function pointer, so it can only find operations entered as the function
// itself.
TEST_F(BindingsTest, CallersFindAnOperationsNameByTheFunctionItCalls) {
  EXPECT_EQ(OperationName(&Lamp::Switch), "Switch");
  EXPECT_EQ(OperationName(&Lamp::Paint), "Paint");
  EXPECT_TRUE(OperationName(&Probe::Heard).empty());  // a lambda wraps it: no function to find
}

}  // namespace
}  // namespace engine::uitest
