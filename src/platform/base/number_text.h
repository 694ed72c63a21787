#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ink {

/// Decimal numbers as the game writes and reads them: with a full stop as the decimal
/// separator, whatever language the player's system is set to, and the same text on every
/// platform the game is built for (the saved record and the catalogue travel between them).
namespace NumberText {

/// The whole of `text` as a decimal number ("30.5", "-2", "1e3"); nullopt for anything else,
/// a decimal comma included.
std::optional<double> ParseDecimal(std::string_view text);
/// The shortest text that reads back as `value` ("30.5", "2", "0.1", "1e-05"): fixed
/// notation unless scientific notation is shorter.
std::string FormatDecimal(double value);
/// The same for a float: the shortest text that reads back as `value` in single precision.
std::string FormatFloat(float value);

/// Sets the process's C and C++ formatting locales to the classic one, so that library code
/// that formats or parses through them also uses a full stop.
void UseFullStopEverywhere();

}  // namespace NumberText

}  // namespace ink
