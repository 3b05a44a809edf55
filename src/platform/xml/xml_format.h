// How the engine's XML text looks, shared by the record serializer and XmlDocument so that
// every XML file the game writes reads the same way: UTF-8 with an explicit declaration,
// two-space indentation, and parse errors reported with a line and column.
// Internal to platform/xml; it is the only header here that includes pugixml.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace engine::detail {

// Deeper documents are refused when read and when written: one element per line with an
// indentation growing with depth would make the text of a deep chain quadratic in size.
inline constexpr int kMaxXmlDepth = 256;

// Whitespace-only text is kept when it is an element's only content, so a text field of
// spaces reads back as written, while the indentation between elements is dropped.
inline constexpr unsigned kXmlParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Replaces `doc` with the document in `bytes` (UTF-8 unless a byte-order mark or the
// declaration says otherwise). On failure `doc` is empty and `error` reads
// "line 3, column 7: <reason>".
bool ParseXml(std::string_view bytes, pugi::xml_document& doc, std::string& error);

// The document as UTF-8 text, led by <?xml version="1.0" encoding="utf-8"?>. Empty (with an
// error logged) when the document is nested deeper than kMaxXmlDepth elements.
std::string SaveXml(const pugi::xml_document& doc);

// True when some node of `doc` lies deeper than `limit` levels (walked without recursion).
bool XmlDeeperThan(const pugi::xml_node& top, int limit);

bool XmlNameIs(pugi::xml_node node, std::string_view name);
// The first child element called `name` (pugixml's own lookup wants a terminated string).
pugi::xml_node XmlChildElement(pugi::xml_node parent, std::string_view name);
// The text and CDATA children of `node`, joined: its value when it holds a value.
std::string XmlDirectText(pugi::xml_node node);

}  // namespace engine::detail
