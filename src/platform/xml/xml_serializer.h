// Records as XML files, written and read through their one Fields description.
//
// A record is any class with `void Describe(engine::Fields&)` and a static `kTypeName`.
// The layout (the one the scene-info file and the saved singletons use):
//   <?xml version="1.0" encoding="utf-8"?>
//   <CSceneInfoData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="...">
//     <SceneConfigEntries>                    a list: one element per item, named after
//       <CSceneConfigEntry>                   the item's type ("int", "string", a record)
//         <SceneName>Level1</SceneName>       one element per field, in declaration order
//         <SceneType>Bonus</SceneType>        enums by name
//         <MaxShowupCount>3</MaxShowupCount>  numbers in decimal with '.'; floats in the
//         <HumanReadableName />               shortest text that reads back to the same value
//       </CSceneConfigEntry>                  (NaN, INF, -INF when not finite)
//     </SceneConfigEntries>
//   </CSceneInfoData>
// Booleans are "true"/"false"; vectors and quaternions hold X, Y, Z, W children; nested
// records hold their fields. Reference fields are not written: a file never names an
// engine object. An enum value without a name goes out as its number, which reads back as
// a bad value.
//
// Reading never throws and never stops at a bad value. A missing element leaves its field
// as it was; an element with a bad value (or an unknown enum name) is logged as one line
// naming the file label, the element path (XPath style, items counted from 1) and the field,
// and skipped. A list present in the file replaces the field's list; its items start from
// their construction defaults. Attributes on the root (namespace declarations included)
// are ignored; elements no field names, and repeats of a field's element, are ignored
// with a warning.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/fields.h"

namespace engine {

class XmlSerializer {
 public:
  template <Describable T>
  static std::string Serialize(T& record) {
    detail::RecordAccessOf<T> access(record);
    return SerializeRecord(access);
  }

  // False (and one log line) when `xml` is not an XML document or its root element is not
  // T::kTypeName; `record` is then untouched. True otherwise, even when single fields were
  // skipped.
  template <Describable T>
  static bool Deserialize(std::string_view xml, T& record, std::string_view file_label) {
    detail::RecordAccessOf<T> access(record);
    return DeserializeRecord(xml, access, file_label);
  }

  // The cores over a type-erased record; the root element is named record.TypeName(), so a
  // RecordAccess that reports a record's actual class serialises it by that class.
  static std::string SerializeRecord(RecordAccess& record);
  static bool DeserializeRecord(std::string_view xml, RecordAccess& record,
                                std::string_view file_label);
};

}  // namespace engine
