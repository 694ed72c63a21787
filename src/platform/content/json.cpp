/*
 * Parses JSON under a nesting limit and moves typed fields between JSON and program variables:
 * JsonFieldReader fills the variables it visits, JsonFieldWriter records them. Both keep a stack
 * whose top is the JSON value that names are looked up or stored in; lists and structs push a
 * level, let their slot visit the contents, then pop it. A null name stands for the top value
 * itself, which lets a list element be a plain value. The reader collects errors and carries on; a
 * plain value that cannot be read keeps what it held before.
 */
#include "platform/content/json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/base/number_text.h"

namespace ink {

namespace {
template <class J>
std::optional<J> ParseWithDepth(std::string_view text, int maxDepth) {
  bool tooDeep = false;
  typename J::parser_callback_t cb = [&](int depth, nlohmann::json::parse_event_t event, J&) {
    // The outermost container has depth 0, so maxDepth is the number of nested levels allowed:
    // with 1, [1] passes and [[1]] is refused.
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= maxDepth) {
      // Returning false only drops this container and the parse goes on, so without the flag a
      // document with a piece missing would look valid.
      tooDeep = true;
      return false;
    }
    return true;
  };
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  J doc = J::parse(text.begin(), text.end(), cb, false);
  if (tooDeep || doc.is_discarded())
    return std::nullopt;
  return doc;
}

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float:
      return "a decimal number";
    // Signed and unsigned integers are separate kinds in the library; both end up here.
    default:
      return "a whole number";
  }
}

bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9)
    return false;
  if (s[0] != '#')
    return false;
  // Alpha starts at 1, so #RRGGBB gives an opaque colour.
  float parts[4] = {1, 1, 1, 1};
  // Each round reads the two digits after the '#' at offset i: "#FF8000" gives 255 / 255 = 1, 128
  // / 255 = 0.502 and 0.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(s.data() + 1 + i, s.data() + 3 + i, value, 16);
    // from_chars stops at the first character that is not a hex digit and still reports success,
    // so the end pointer must be checked as well to refuse a pair such as "1G".
    if (ec != std::errc() || p != s.data() + 3 + i)
      return false;
    parts[i / 2] = static_cast<float>(value) / 255.0f;
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}
}  // namespace

std::optional<Json> ParseJson(std::string_view text, int maxDepth) {
  return ParseWithDepth<Json>(text, maxDepth);
}

std::optional<OrderedJson> ParseOrderedJson(std::string_view text, int maxDepth) {
  return ParseWithDepth<OrderedJson>(text, maxDepth);
}

double ShortestDouble(float f) {
  // JSON has no notation for infinity or NaN, so both become 0.
  if (!std::isfinite(f))
    return 0.0;
  // Going through the float's shortest text keeps widening noise out: 0.1f becomes the double 0.1,
  // where a plain cast would be written as 0.10000000149011612.
  return NumberText::ParseDecimal(NumberText::FormatFloat(f)).value_or(f);
}

bool ReadFloat(const Json& j, float& out) {
  if (!j.is_number())
    return false;
  double d = j.get<double>();
  // The range is checked before the cast, because converting a double that float cannot hold is
  // undefined; 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    return false;
  out = static_cast<float>(d);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reader

JsonFieldReader::JsonFieldReader(const Json& object) {
  // Only the address is kept, so the object must outlive the reader.
  stack_.push_back(&object);
}

// Until this is called, VisitRef does nothing. With onlyRefs set, plain values are skipped, which
// lets a second reader connect references after a first one has filled in the values and sized the
// lists.
void JsonFieldReader::SetRefResolver(RefResolver resolver, bool onlyRefs) {
  resolver_ = std::move(resolver);
  onlyRefs_ = onlyRefs;
  readRefs_ = true;
}

const Json* JsonFieldReader::Member(const char* name) {
  // A null result means there is nothing to read, and callers return without an error, so a
  // missing field keeps its current value.
  const Json* cur = stack_.back();
  if (name == nullptr)
    return cur;
  if (!cur->is_object())
    return nullptr;
  auto it = cur->find(name);
  return it == cur->end() ? nullptr : &*it;
}

const Json* JsonFieldReader::ValueMember(const char* name) {
  return onlyRefs_ ? nullptr : Member(name);
}

void JsonFieldReader::Fail(const char* name, const std::string& what) {
  std::string where;
  for (auto& p : path_)
    where += p;
  if (name) {
    if (!where.empty())
      where += ".";
    where += name;
  }
  errors_.push_back("field '" + where + "': " + what);
}

void JsonFieldReader::FailVectorPart(const char* name, const Json& part) {
  // ReadFloat fails for two reasons; if the part is a number at all, its size must be the cause.
  Fail(name, part.is_number() ? "number out of range" : "expected numbers");
}

bool JsonFieldReader::ReadNumber(const Json& j, double& out) {
  if (!j.is_number())
    return false;
  out = j.get<double>();
  return std::isfinite(out);
}

void JsonFieldReader::Visit(const char* name, bool& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  if (!j->is_boolean())
    return Fail(name, "expected true or false, found " + Describe(*j));
  v = j->get<bool>();
}

void JsonFieldReader::Visit(const char* name, int32_t& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  // True for signed and unsigned integers alike, but not for 3.0, which is parsed as a decimal
  // number.
  if (!j->is_number_integer())
    return Fail(name, "expected a whole number, found " + Describe(*j));
  // The parser stores non-negative integers as unsigned. They are compared as such, since one
  // above the int64 range would turn negative when read as signed and could slip past the check
  // below.
  if (j->is_number_unsigned()) {
    auto u = j->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return Fail(name, "number out of range");
    v = static_cast<int32_t>(u);
    return;
  }
  auto i = j->get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    return Fail(name, "number out of range");
  v = static_cast<int32_t>(i);
}

void JsonFieldReader::Visit(const char* name, int64_t& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  if (!j->is_number_integer())
    return Fail(name, "expected a whole number, found " + Describe(*j));
  // 9223372036854775808 fits uint64 but not int64, and would otherwise be read as a negative
  // number.
  if (j->is_number_unsigned() &&
      j->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return Fail(name, "number out of range");
  v = j->get<int64_t>();
}

void JsonFieldReader::Visit(const char* name, float& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  if (!j->is_number())
    return Fail(name, "expected a number, found " + Describe(*j));
  if (!ReadFloat(*j, v))
    Fail(name, "number out of range");
}

void JsonFieldReader::Visit(const char* name, double& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  // ReadNumber writes its output before testing that it is finite, so a local keeps `v` untouched
  // on failure.
  double d;
  if (!ReadNumber(*j, d))
    return Fail(name, "expected a number, found " + Describe(*j));
  v = d;
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  if (!j->is_string())
    return Fail(name, "expected a string, found " + Describe(*j));
  v = j->get<std::string>();
}

void JsonFieldReader::Visit(const char* name, Vec2& v) {
  if (onlyRefs_)
    return;
  // Reading through Vec3 gives both types the same accepted forms; a third number is checked like
  // the others and then dropped.
  Vec3 tmp{v.x, v.y, 0};
  Visit(name, tmp);
  v = {tmp.x, tmp.y};
}

void JsonFieldReader::Visit(const char* name, Vec3& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  // Work starts from a copy of the current value, so `v` changes only when every part given is
  // readable, and an object may name just some axes: {"x": 5} over (1, 2, 3) gives (5, 2, 3).
  float c[3] = {v.x, v.y, v.z};
  if (j->is_array()) {
    if (j->size() < 2 || j->size() > 3)
      return Fail(name, "expected 2 or 3 numbers");
    for (size_t i = 0; i < j->size(); ++i)
      if (!ReadFloat((*j)[i], c[i]))
        return FailVectorPart(name, (*j)[i]);
    // Unlike an object without "z", a two-number array sets z to 0 rather than keeping the old
    // one.
    if (j->size() == 2)
      c[2] = 0;
  } else if (j->is_object()) {
    const char* keys[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      auto it = j->find(keys[i]);
      if (it == j->end())
        continue;
      if (!ReadFloat(*it, c[i]))
        return FailVectorPart(name, *it);
    }
  } else {
    return Fail(name, "expected a vector, found " + Describe(*j));
  }
  v = {c[0], c[1], c[2]};
}

void JsonFieldReader::Visit(const char* name, Color& v) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  if (j->is_string()) {
    if (!ParseHexColor(j->get<std::string>(), v))
      return Fail(name, "expected #RRGGBB or #RRGGBBAA");
    return;
  }
  if (!j->is_array() || j->size() < 3 || j->size() > 4)
    return Fail(name, "expected a colour as 3 or 4 numbers or #RRGGBB");
  // A three-number colour is opaque whatever alpha `v` held before. Components are not limited to
  // [0, 1].
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j->size(); ++i)
    if (!ReadFloat((*j)[i], c[i]))
      return FailVectorPart(name, (*j)[i]);
  v = {c[0], c[1], c[2], c[3]};
}

void JsonFieldReader::VisitEnum(const char* name, int32_t& v, std::span<const char* const> names) {
  const Json* j = ValueMember(name);
  if (!j)
    return;
  if (j->is_string()) {
    auto s = j->get<std::string>();
    // A name's position in the list is the value it stands for.
    for (size_t i = 0; i < names.size(); ++i) {
      if (s == names[i]) {
        v = static_cast<int32_t>(i);
        return;
      }
    }
    return Fail(name, "unknown value '" + s + "'");
  }
  // The integer reader works on a copy, so a number of the wrong kind or outside the list never
  // reaches `v`.
  int32_t tmp = v;
  Visit(name, tmp);
  // An empty name list means that no range is known, and any int32 is accepted.
  if (!names.empty() && (tmp < 0 || tmp >= static_cast<int32_t>(names.size())))
    return Fail(name, "value out of range");
  v = tmp;
}

void JsonFieldReader::VisitRef(const char* name, const RefSlot& slot) {
  if (!readRefs_)
    return;
  const Json* j = Member(name);
  if (!j)
    return;
  // An explicit null clears the reference without asking the resolver, while a missing field
  // leaves it as it is.
  if (j->is_null()) {
    slot.set(nullptr);
    return;
  }
  std::string error;
  if (!resolver_(*j, slot, error))
    Fail(name, error);
}

void JsonFieldReader::VisitList(const char* name, const ListSlot& slot) {
  const Json* j = Member(name);
  if (!j)
    return;
  if (!j->is_array()) {
    // A refs-only reader passes over a wrong type silently and leaves reporting it to a reader
    // that visits values.
    if (!onlyRefs_)
      Fail(name, "expected a list, found " + Describe(*j));
    return;
  }
  // A refs-only reader must not resize, since the list's elements are already filled in.
  if (!onlyRefs_)
    slot.resize(j->size());
  // The list may then differ in length from the JSON, so only indices present in both are visited:
  // 5 JSON elements against a list of 3 visit 3.
  size_t n = std::min(j->size(), slot.size());
  for (size_t i = 0; i < n; ++i) {
    // The element becomes the scope for the visit: a null name reads the element itself, any other
    // name one of its members.
    stack_.push_back(&(*j)[i]);
    path_.push_back((name ? std::string(name) : std::string()) + "[" + std::to_string(i) + "]");
    slot.visitElement(*this, i);
    path_.pop_back();
    stack_.pop_back();
  }
}

void JsonFieldReader::VisitStruct(const char* name, const StructSlot& slot) {
  const Json* j = Member(name);
  if (!j)
    return;
  if (!j->is_object()) {
    if (!onlyRefs_)
      Fail(name, "expected an object, found " + Describe(*j));
    return;
  }
  // Every push needs its pop below, or later fields would be looked up inside this object.
  stack_.push_back(j);
  if (name)
    path_.push_back(std::string(name) + ".");
  slot(*this);
  if (name)
    path_.pop_back();
  stack_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Writer

JsonFieldWriter::JsonFieldWriter() {
  stack_.push_back(&root_);
}

JsonFieldWriter::JsonFieldWriter(RefWriter refWriter) : refWriter_(std::move(refWriter)) {
  stack_.push_back(&root_);
}

void JsonFieldWriter::Put(const char* name, OrderedJson value) {
  OrderedJson* cur = stack_.back();
  // A null name replaces the whole value in scope. A named field turns a value that is still null
  // into an object, and writing the same name again overwrites it.
  if (name == nullptr)
    *cur = std::move(value);
  else
    (*cur)[name] = std::move(value);
}

void JsonFieldWriter::Visit(const char* name, bool& v) {
  Put(name, v);
}
void JsonFieldWriter::Visit(const char* name, int32_t& v) {
  Put(name, v);
}
void JsonFieldWriter::Visit(const char* name, int64_t& v) {
  Put(name, v);
}
void JsonFieldWriter::Visit(const char* name, float& v) {
  Put(name, ShortestDouble(v));
}
void JsonFieldWriter::Visit(const char* name, double& v) {
  // The library would write a non-finite number as null, which the reader refuses for a number
  // field.
  Put(name, std::isfinite(v) ? v : 0.0);
}
void JsonFieldWriter::Visit(const char* name, std::string& v) {
  Put(name, v);
}
void JsonFieldWriter::Visit(const char* name, Vec2& v) {
  Put(name, OrderedJson::array({ShortestDouble(v.x), ShortestDouble(v.y)}));
}
void JsonFieldWriter::Visit(const char* name, Vec3& v) {
  Put(name, OrderedJson::array({ShortestDouble(v.x), ShortestDouble(v.y), ShortestDouble(v.z)}));
}
void JsonFieldWriter::Visit(const char* name, Color& v) {
  Put(name, OrderedJson::array({ShortestDouble(v.r), ShortestDouble(v.g), ShortestDouble(v.b),
                                ShortestDouble(v.a)}));
}
void JsonFieldWriter::VisitEnum(const char* name, int32_t& v, std::span<const char* const>) {
  // The number is written, not the name, so reordering an enum's name list changes what already
  // written data means.
  Put(name, v);
}
void JsonFieldWriter::VisitRef(const char* name, const RefSlot& slot) {
  Object* target = slot.get();
  // An empty reference, or any reference when no RefWriter was given, is written as null, which
  // the reader takes as clearing it.
  Put(name, target && refWriter_ ? refWriter_(target) : OrderedJson(nullptr));
}
void JsonFieldWriter::VisitList(const char* name, const ListSlot& slot) {
  OrderedJson arr = OrderedJson::array();
  size_t n = slot.size();
  for (size_t i = 0; i < n; ++i) {
    // Starts as null, so the visit decides its form: a plain value through a null name, or an
    // object through named fields.
    OrderedJson element;
    stack_.push_back(&element);
    slot.visitElement(*this, i);
    stack_.pop_back();
    // Moved only after the pop, when the stack no longer points at it.
    arr.push_back(std::move(element));
  }
  Put(name, std::move(arr));
}
void JsonFieldWriter::VisitStruct(const char* name, const StructSlot& slot) {
  // Created as an object up front so that a struct without fields is written as {}; the reader
  // would refuse a null in its place.
  OrderedJson obj = OrderedJson::object();
  stack_.push_back(&obj);
  slot(*this);
  stack_.pop_back();
  Put(name, std::move(obj));
}

}  // namespace ink
