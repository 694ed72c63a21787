/*
 * Reads a stored record so that a bad member falls back on its own. ReadSavedRecord gets one JSON
 * object from the text and hands a field reader to the record's Fields, which visits the members
 * in turn. Without an object the record keeps its defaults. Integers are clamped or passed to the
 * general reader, whose errors and the clamping notes end up in one problem list.
 */
#include "data/saved_record_reader.h"

#include <cmath>
#include <limits>
#include <optional>

#include "data/stored_text.h"
#include "platform/content/json.h"

namespace ink {

namespace {

constexpr double kLargestNumber = std::numeric_limits<int32_t>::max();

std::optional<double> WholeNumber(const Json& j) {
  if (!j.is_number())
    return std::nullopt;
  double d = j.get<double>();
  if (!std::isfinite(d) || d != std::trunc(d))
    return std::nullopt;
  return d;
}

// The record's numbers are counts and level indices; anything that is not a whole number goes to
// the general reader, which refuses it and names the member.
class SavedRecordFieldReader : public JsonFieldReader {
 public:
  explicit SavedRecordFieldReader(const Json& object) : JsonFieldReader(object), object_(object) {}
  using JsonFieldReader::Visit;

  void Visit(const char* name, int32_t& v) override {
    auto member = object_.find(name);
    std::optional<double> whole = member == object_.end() ? std::nullopt : WholeNumber(*member);
    // A member missing from the object takes this path too, so the general reader handles absence.
    if (!whole) {
      JsonFieldReader::Visit(name, v);
      return;
    }
    if (*whole < 0) {
      v = 0;
      adjusted_.push_back("field '" + std::string(name) + "': " + member->dump() +
                          " is below 0, read as 0");
    } else if (*whole > kLargestNumber) {
      v = std::numeric_limits<int32_t>::max();
      adjusted_.push_back("field '" + std::string(name) + "': " + member->dump() +
                          " is past the 32-bit range, read as " + std::to_string(v));
    } else {
      // Only 0 to 2147483647 gets here, so the cast cannot overflow; 3e9 was already read as
      // 2147483647 above.
      v = static_cast<int32_t>(*whole);
    }
  }

  const std::vector<std::string>& adjusted() const { return adjusted_; }

 private:
  // Held by reference: the parsed object must outlive the reader.
  const Json& object_;
  std::vector<std::string> adjusted_;
};

}  // namespace

SavedRecordReading ReadSavedRecord(std::string_view text) {
  SavedRecordReading out;
  std::optional<Json> doc = ObjectToRead(text, out);
  if (!doc)
    return out;
  SavedRecordFieldReader reader(*doc);
  out.record.Fields(reader);
  out.problems = reader.errors();
  out.problems.insert(out.problems.end(), reader.adjusted().begin(), reader.adjusted().end());
  return out;
}

}  // namespace ink
