/*
 * Turns trace records into JSON, one object per line, and looks records up by event and field.
 * toJsonLine writes the fixed members first and then the fields in their stored order, passing
 * each value through appendValue. The lookups use valueText instead, so they compare plain text.
 */
#include "platform/core/Trace.h"

#include <charconv>
#include <cmath>

#include "platform/core/Numbers.h"

namespace patrol {

namespace {

void appendNumber(std::string& out, double v) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  auto res = doubleToChars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void appendString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // As unsigned, the bytes of UTF-8 text from 0x80 up are not mistaken for control characters
    // and pass through unchanged.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void appendValue(std::string& out, const TraceValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) {
    appendString(out, *s);
  } else if (auto* d = std::get_if<double>(&v)) {
    appendNumber(out, *d);
  } else if (auto* i = std::get_if<long long>(&v)) {
    out += std::to_string(*i);
  } else if (auto* b = std::get_if<bool>(&v)) {
    out += *b ? "true" : "false";
  } else if (auto* c = std::get_if<Color>(&v)) {
    out += '[';
    appendNumber(out, c->r);
    out += ',';
    appendNumber(out, c->g);
    out += ',';
    appendNumber(out, c->b);
    out += ',';
    appendNumber(out, c->a);
    out += ']';
  }
}

std::string valueText(const TraceValue& v) {
  // A string is returned as it is, without the quotes and escapes appendValue would add.
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  std::string out;
  appendValue(out, v);
  return out;
}

}  // namespace

std::string TraceRecord::get(std::string_view key) const {
  // The first field with the key wins. A missing key reads as empty, just like an empty string
  // value; has tells them apart.
  for (auto& [k, v] : fields)
    if (k == key) return valueText(v);
  return {};
}

bool TraceRecord::has(std::string_view key) const {
  for (auto& f : fields)
    if (f.first == key) return true;
  return false;
}

std::string toJsonLine(const TraceRecord& r) {
  std::string out = "{\"frame\":" + std::to_string(r.frame) + ",\"time\":";
  appendNumber(out, r.time);
  out += ",\"scene\":";
  appendString(out, r.scene);
  out += ",\"event\":";
  appendString(out, r.event);
  for (auto& [k, v] : r.fields) {
    out += ',';
    appendString(out, k);
    out += ':';
    appendValue(out, v);
  }
  out += '}';
  return out;
}

// Opening with trunc discards what the file held before.
JsonLinesTrace::JsonLinesTrace(const std::string& path) : out_(path, std::ios::trunc) {}

void JsonLinesTrace::write(const TraceRecord& record) {
  // Line breaks inside strings are escaped, so each record stays on one line.
  out_ << toJsonLine(record) << '\n';
}

std::vector<const TraceRecord*> MemoryTrace::find(std::string_view event,
                                                  std::string_view who) const {
  std::vector<const TraceRecord*> out;
  for (auto& r : records) {
    if (r.event != event) continue;
    // An empty who matches every record of the event; otherwise either the object or the name
    // field must equal it.
    if (!who.empty() && r.get("object") != who && r.get("name") != who) continue;
    // The result points at the stored records, not at copies, so it must not outlive them.
    out.push_back(&r);
  }
  return out;
}

}  // namespace patrol
