/*
 * Parses the translation CSV and answers lookups by language name, locale and term. SplitCsv cuts
 * the text into numbered rows. ParseCsv takes the languages from the first row and stores the
 * others by term, each with exactly one cell per language. Find relies on that equal length when
 * it indexes a row, so code that adds terms has to keep it.
 */
#include "platform/ui/localization_table.h"

#include <algorithm>
#include <cctype>

namespace ink {

namespace {
using CsvRow = std::vector<std::string>;

// Splits CSV text into rows of cells. False when a quoted cell never closes.
bool SplitCsv(std::string_view text, std::vector<std::pair<int, CsvRow>>& rows) {
  // Spreadsheets may save a UTF-8 byte order mark, which would otherwise become part of the first
  // cell.
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  CsvRow row;
  std::string cell;
  bool quoted = false;
  // Tells a blank line, which is dropped, from a row of empty cells such as "," or a quoted empty
  // cell, which is kept.
  bool rowHasContent = false;
  int line = 1;
  int rowLine = 1;
  auto endCell = [&] {
    row.push_back(std::move(cell));
    // A moved-from string has unspecified content, so it is cleared before the next cell is
    // collected.
    cell.clear();
  };
  auto endRow = [&] {
    endCell();
    if (rowHasContent)
      rows.emplace_back(rowLine, std::move(row));
    row.clear();
    rowHasContent = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // The doubled quote has to be tested before the closing one: "say ""hi""" in quotes reads as
      // say "hi".
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Line breaks inside a quoted cell belong to the text but still count, so later warnings
        // name the right line of the file.
        if (c == '\n')
          ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      rowHasContent = true;
    } else if (c == ',') {
      endCell();
      rowHasContent = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line break; a CR alone ends a row too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      endRow();
      rowLine = ++line;
    } else {
      cell += c;
      rowHasContent = true;
    }
  }
  if (quoted)
    return false;
  // Ends a last row that has no line break. After a final line break this row is blank and is
  // dropped.
  endRow();
  return true;
}

std::string TrimCell(std::string_view s) {
  size_t b = 0, e = s.size();
  // The cast matters: std::isspace is undefined for negative char values, which UTF-8 bytes can
  // be.
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return std::string(s.substr(b, e - b));
}

// "pt_BR.UTF-8@euro" and "pt-BR" both become "pt-br".
std::string NormalizeLocale(std::string_view s) {
  // npos is the largest size_t, so min gives the earlier of the two marks, or the whole string
  // when neither is there.
  s = s.substr(0, std::min(s.find('.'), s.find('@')));
  std::string out;
  for (char c : s)
    out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "pt-br" gives "pt"; a code without '-' is returned whole. The result is a view into `code`,
// which has to outlive it.
std::string_view LocaleLanguagePart(std::string_view code) {
  return code.substr(0, code.find('-'));
}

LocalizationTable::Language ReadLanguageHeader(const std::string& header) {
  std::string cell = TrimCell(header);
  // The last '[' counts, so a name may hold brackets itself: "A [x] [en]" gives the name "A [x]"
  // and the code "en".
  size_t open = cell.rfind('[');
  if (open != std::string::npos && cell.back() == ']')
    return {
        TrimCell(std::string_view(cell).substr(0, open)),
        NormalizeLocale(TrimCell(std::string_view(cell).substr(open + 1, cell.size() - open - 2)))};
  return {cell, ""};
}
}  // namespace

std::optional<LocalizationTable> LocalizationTable::ParseCsv(std::string_view text,
                                                             std::string& error,
                                                             std::vector<std::string>& warnings) {
  std::vector<std::pair<int, CsvRow>> rows;
  if (!SplitCsv(text, rows)) {
    error = "a quoted cell is never closed";
    return std::nullopt;
  }
  if (rows.empty() || rows.front().second.size() < 2) {
    error = "the first row must name the term column and at least one language";
    return std::nullopt;
  }
  LocalizationTable table;
  const CsvRow& header = rows.front().second;
  for (size_t i = 1; i < header.size(); ++i) {
    Language lang = ReadLanguageHeader(header[i]);
    // FindLanguage searches the columns added so far, so this also refuses a repeated name. Names
    // are therefore unique and never empty.
    if (lang.name.empty() || table.FindLanguage(lang.name) >= 0) {
      error = "language column " + std::to_string(i + 1) + " needs a name of its own";
      return std::nullopt;
    }
    table.languages_.push_back(std::move(lang));
  }
  const size_t columns = table.languages_.size();
  for (size_t r = 1; r < rows.size(); ++r) {
    auto& [line, row] = rows[r];
    std::string where = "line " + std::to_string(line);
    const std::string term = row.front();
    if (term.empty()) {
      warnings.push_back(where + ": a row without a term is left out");
      continue;
    }
    if (table.terms_.count(term)) {
      warnings.push_back(where + ": term '" + term + "' is listed again; the first row counts");
      continue;
    }
    if (row.size() > columns + 1)
      warnings.push_back(where + ": term '" + term + "' has more cells than there are languages");
    // Pads short rows with empty cells and cuts long ones. With two languages, rows of 2 and of 5
    // cells both become 3: the term and two texts.
    row.resize(columns + 1);
    // The term's own cell is left out, so a language index is directly an index into the stored
    // row.
    table.terms_.emplace(term, CsvRow(row.begin() + 1, row.end()));
  }
  return table;
}

int LocalizationTable::FindLanguage(std::string_view name) const {
  for (size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i].name == name)
      return static_cast<int>(i);
  return -1;
}

int LocalizationTable::MatchLocale(std::string_view locale) const {
  std::string code = NormalizeLocale(locale);
  if (code.empty())
    return -1;
  // The exact pass covers all columns before the looser one starts, so "pt_BR" finds "pt-br" even
  // when "pt-pt" stands in an earlier column. In the second pass "fr_CA" can match "fr" or
  // "fr-fr", and the leftmost column wins.
  for (size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i].code == code)
      return static_cast<int>(i);
  for (size_t i = 0; i < languages_.size(); ++i)
    if (!languages_[i].code.empty() &&
        LocaleLanguagePart(languages_[i].code) == LocaleLanguagePart(code))
      return static_cast<int>(i);
  return -1;
}

bool LocalizationTable::HasTerm(std::string_view term) const {
  return terms_.find(term) != terms_.end();
}

// The pointer leads into the table and is valid as long as the table lives unchanged.
const std::string* LocalizationTable::Find(std::string_view term, int language) const {
  auto it = terms_.find(term);
  if (it == terms_.end() || language < 0 || language >= static_cast<int>(languages_.size()))
    return nullptr;
  const CsvRow& texts = it->second;
  if (!texts[language].empty())
    return &texts[language];
  // The first language is the fallback for an empty cell.
  return texts.front().empty() ? nullptr : &texts.front();
}

}  // namespace ink
