#include "platform/base/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>

namespace ink::NumberText {

namespace {

// Not every standard library the game is built with has floating-point to_chars and
// from_chars, so the text is made here from the C library's correctly rounded conversions,
// with the C library's locale kept out of both directions.

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits and exponent of a finite, positive value: value = digits * 10^exponent.
struct Decimal {
  uint64_t digits = 0;
  int exponent = 0;
};

template <typename T>
T ReadBack(const Decimal& d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(d.digits), d.exponent);
  if constexpr (sizeof(T) == sizeof(float))
    return std::strtof(buf, nullptr);
  else
    return std::strtod(buf, nullptr);
}

// `value` rounded to `precision` significant digits, read from printf's %e output digit by
// digit so that the locale's decimal separator, whatever it is, is skipped.
template <typename T>
Decimal Rounded(T value, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
  Decimal d;
  int fractionDigits = -1;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (IsDigit(*p)) {
      d.digits = d.digits * 10 + static_cast<uint64_t>(*p - '0');
      ++fractionDigits;
    }
  }
  d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) - fractionDigits;
  return d;
}

// The fewest significant digits that read back as `value`; of equally short ones the nearest.
// The correctly rounded candidate is the nearest, but next to a power of two the interval that
// reads back is lopsided, so a neighbour on the wide side may read back where it does not.
template <typename T>
Decimal Shortest(T value, int maxPrecision) {
  for (int precision = 1; precision < maxPrecision; ++precision) {
    Decimal d = Rounded(value, precision);
    if (ReadBack<T>(d) == value)
      return d;
    for (uint64_t neighbour : {d.digits + 1, d.digits - 1}) {
      Decimal n{neighbour, d.exponent};
      if (neighbour > 0 && ReadBack<T>(n) == value)
        return n;
    }
  }
  return Rounded(value, maxPrecision);
}

// `magnitude` is the value itself, for the one case where its shortest digits do not do: a
// whole number written out in fixed notation shows every digit of its exact value.
std::string Format(Decimal d, double magnitude, bool negative) {
  while (d.digits != 0 && d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  std::string digits = std::to_string(d.digits);
  const int count = static_cast<int>(digits.size());
  const int point = count + d.exponent;  // digits before the decimal point

  std::string fixed;
  if (point > count) {
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", magnitude);
    fixed = whole;
  } else if (point == count)
    fixed = digits;
  else if (point > 0) {
    fixed = digits;
    fixed.insert(static_cast<size_t>(point), 1, '.');
  } else {
    // Built in place: GCC 12 at -O3 warns falsely on a literal added to a long string.
    fixed.assign("0.");
    fixed.append(static_cast<size_t>(-point), '0');
    fixed.append(digits);
  }

  std::string scientific = digits.substr(0, 1);
  if (count > 1) {
    scientific += '.';
    scientific.append(digits, 1);
  }
  const int exponent = point - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += tail;

  const std::string& shorter = scientific.size() < fixed.size() ? scientific : fixed;
  if (!negative)
    return shorter;
  std::string signed_text(1, '-');
  signed_text.append(shorter);
  return signed_text;
}

template <typename T>
std::string FormatShortest(T value, int maxPrecision) {
  const bool negative = std::signbit(value);
  if (std::isnan(value))
    return negative ? "-nan" : "nan";
  if (std::isinf(value))
    return negative ? "-inf" : "inf";
  if (value == 0)
    return negative ? "-0" : "0";
  const T magnitude = std::fabs(value);
  return Format(Shortest(magnitude, maxPrecision), static_cast<double>(magnitude), negative);
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  // The shape of a plain decimal: [-]digits[.digits][e[+|-]digits], with digits on at least
  // one side of the point. No sign '+', spaces, hexadecimal, "inf" or "nan".
  size_t i = 0;
  const size_t n = text.size();
  auto digitsFrom = [&](size_t at) {
    size_t end = at;
    while (end < n && IsDigit(text[end]))
      ++end;
    return end;
  };
  if (i < n && text[i] == '-')
    ++i;
  size_t intEnd = digitsFrom(i);
  size_t mantissaEnd = intEnd;
  bool anyDigit = intEnd > i;
  if (mantissaEnd < n && text[mantissaEnd] == '.') {
    size_t fracEnd = digitsFrom(mantissaEnd + 1);
    anyDigit = anyDigit || fracEnd > mantissaEnd + 1;
    mantissaEnd = fracEnd;
  }
  if (!anyDigit)
    return std::nullopt;
  size_t end = mantissaEnd;
  if (end < n && (text[end] == 'e' || text[end] == 'E')) {
    size_t expStart = end + 1;
    if (expStart < n && (text[expStart] == '+' || text[expStart] == '-'))
      ++expStart;
    size_t expEnd = digitsFrom(expStart);
    if (expEnd == expStart)
      return std::nullopt;
    end = expEnd;
  }
  if (end != n)
    return std::nullopt;

  bool nonZeroDigit = false;
  std::string c;
  c.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    // The C library reads its own locale's separator: hand it that one.
    if (text[k] == '.')
      c += std::localeconv()->decimal_point;
    else
      c += text[k];
    if (k < mantissaEnd && text[k] >= '1' && text[k] <= '9')
      nonZeroDigit = true;
  }
  double value = std::strtod(c.c_str(), nullptr);
  if (!std::isfinite(value) || (value == 0 && nonZeroDigit))
    return std::nullopt;
  return value;
}

std::string FormatDecimal(double value) {
  return FormatShortest(value, 17);
}

std::string FormatFloat(float value) {
  return FormatShortest(value, 9);
}

void UseFullStopEverywhere() {
  // The classic C++ locale has a name, so this also sets the C library's locale to "C".
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace ink::NumberText
