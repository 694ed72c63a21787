#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"

namespace ink {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

/// Nesting deeper than this is refused by every reader.
constexpr int kMaxJsonDepth = 64;

/// Parses JSON text without exceptions; nullopt for malformed or too deeply nested text.
std::optional<Json> ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
std::optional<OrderedJson> ParseOrderedJson(std::string_view text, int maxDepth = kMaxJsonDepth);

/// A JSON number that a float holds: finite and within the float range; false otherwise (then
/// `out` keeps its value).
bool ReadFloat(const Json& j, float& out);

/// Reads fields from a JSON object. Absent members keep their values. A member of the wrong
/// type is never converted (5.9 does not become 5): it keeps the field's value and is reported.
class JsonFieldReader : public FieldVisitor {
 public:
  /// Resolves a link's JSON value to the target object; false (with `error`) when broken.
  using RefResolver =
      std::function<bool(const Json& value, const RefSlot& slot, std::string& error)>;

  explicit JsonFieldReader(const Json& object);
  /// Only links are read (a second pass after every object exists), or never links.
  void SetRefResolver(RefResolver resolver, bool onlyRefs);

  /// Problems found, one text each ("field 'x': expected a number").
  const std::vector<std::string>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }

  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int32_t& v) override;
  void Visit(const char* name, int64_t& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, double& v) override;
  void Visit(const char* name, std::string& v) override;
  void Visit(const char* name, Vec2& v) override;
  void Visit(const char* name, Vec3& v) override;
  void Visit(const char* name, Color& v) override;
  void VisitEnum(const char* name, int32_t& v, std::span<const char* const> names) override;
  void VisitRef(const char* name, const RefSlot& slot) override;
  void VisitList(const char* name, const ListSlot& slot) override;
  void VisitStruct(const char* name, const StructSlot& slot) override;

 private:
  const Json* Member(const char* name);
  /// The member a plain value is read from; none on the pass that reads only links.
  const Json* ValueMember(const char* name);
  void Fail(const char* name, const std::string& what);
  bool ReadNumber(const Json& j, double& out);
  /// Refuses a vector or colour whose `part` is not a number, or not one a float holds.
  void FailVectorPart(const char* name, const Json& part);

  std::vector<const Json*> stack_;
  std::vector<std::string> path_;
  std::vector<std::string> errors_;
  RefResolver resolver_;
  bool onlyRefs_ = false;
  bool readRefs_ = false;
};

/// Writes fields into a JSON object with members in declaration order.
class JsonFieldWriter : public FieldVisitor {
 public:
  /// Turns a link's target into JSON; links are written as null without one.
  using RefWriter = std::function<OrderedJson(Object* target)>;

  JsonFieldWriter();
  explicit JsonFieldWriter(RefWriter refWriter);
  OrderedJson& result() { return root_; }

  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int32_t& v) override;
  void Visit(const char* name, int64_t& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, double& v) override;
  void Visit(const char* name, std::string& v) override;
  void Visit(const char* name, Vec2& v) override;
  void Visit(const char* name, Vec3& v) override;
  void Visit(const char* name, Color& v) override;
  void VisitEnum(const char* name, int32_t& v, std::span<const char* const> names) override;
  void VisitRef(const char* name, const RefSlot& slot) override;
  void VisitList(const char* name, const ListSlot& slot) override;
  void VisitStruct(const char* name, const StructSlot& slot) override;

 private:
  void Put(const char* name, OrderedJson value);

  OrderedJson root_ = OrderedJson::object();
  std::vector<OrderedJson*> stack_;
  RefWriter refWriter_;
};

/// A float as the JSON number with the shortest decimal text that reads back as the float.
double ShortestDouble(float f);

/// Record ↔ text mapping for types with a `Fields(FieldVisitor&)` member.
template <class R>
std::string ToJsonText(R& record) {
  JsonFieldWriter writer;
  record.Fields(writer);
  return writer.result().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// Reads a parsed document onto `record`: absent members keep their values; a non-object or a
/// member of the wrong type fail and leave `record` unchanged.
template <class R>
bool FromJsonDocument(const Json& doc, R& record, std::string* error = nullptr) {
  if (!doc.is_object()) {
    if (error)
      *error = "not a JSON object";
    return false;
  }
  R copy = record;
  JsonFieldReader reader(doc);
  copy.Fields(reader);
  if (!reader.ok()) {
    if (error)
      *error = reader.errors().front();
    return false;
  }
  record = std::move(copy);
  return true;
}

/// Reads `text` onto `record` as `FromJsonDocument` does; malformed text fails too.
template <class R>
bool FromJsonText(std::string_view text, R& record, std::string* error = nullptr) {
  auto doc = ParseJson(text);
  if (!doc) {
    if (error)
      *error = "malformed JSON";
    return false;
  }
  return FromJsonDocument(*doc, record, error);
}

}  // namespace ink
