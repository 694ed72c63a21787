/*
 * Reports the application's version and package id, and opens web addresses after checking them.
 * An address passes through a chain of checks on scheme, characters, escapes, user name, port and
 * host, and the first failure supplies the reason that is logged. Only an accepted address goes on
 * to the test opener, if one is set, or else to SDL.
 */
#include "platform/base/app_info.h"

#include <SDL.h>

#include <string_view>

#include "platform/base/log.h"
#include "platform/base/run_state.h"

#ifndef INK_VERSION
// Used when the build does not define the version itself.
#define INK_VERSION "0.0.0"
#endif

namespace ink::AppInfo {

namespace {

std::function<void(const std::string&)> test_opener;
INK_RUN_STATE_RESET([] { test_opener = nullptr; });

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters an address may hold unescaped. Everything else, spaces, quotes, controls and
// non-ASCII bytes included, must arrive percent-encoded.
bool IsUrlChar(char c) {
  return IsAlpha(c) || IsDigit(c) ||
         std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

bool IsValidHost(std::string_view host) {
  if (host.empty())
    return false;
  if (host.front() == '[') {
    // A bracketed host needs at least one character between the brackets, so "[]" is refused.
    if (host.size() < 3 || host.back() != ']')
      return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!IsHex(c) && c != ':' && c != '.')
        return false;
    return true;
  }
  if (!IsAlpha(host.front()) && !IsDigit(host.front()))
    return false;
  for (char c : host)
    if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.')
      return false;
  return true;
}

bool IsValidPort(std::string_view port) {
  // The five-digit limit keeps `value` at 99999 or less, so it cannot overflow an int. "70000"
  // passes here and fails the final comparison.
  if (port.empty() || port.size() > 5)
    return false;
  int value = 0;
  for (char c : port) {
    if (!IsDigit(c))
      return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

// Returns the reason for refusal, or an empty view when the address is accepted. The reasons are
// string literals, so the view stays valid after the call.
std::string_view WhyRefused(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (StartsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return "only http and https addresses are opened";

  // The whole address is scanned before it is split, so the steps below meet only permitted
  // characters.
  for (size_t i = 0; i < url.size(); ++i) {
    if (!IsUrlChar(url[i]))
      return "character not allowed in an address";
    // Two hex digits must follow the percent sign: "%4" at the very end is refused, while "%41"
    // there passes because its last digit is still inside the string.
    if (url[i] == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
      return "broken percent escape";
  }

  // Without a path, query or fragment the search yields npos, and `substr` then takes all of
  // `rest`.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // "https://store.example@elsewhere" reads as the first site but opens the second.
  if (authority.find('@') != std::string_view::npos)
    return "user name in address";
  std::string_view host = authority;
  // The last colon starts a port only when no "]" follows it, since colons inside brackets belong
  // to the host. "[a:b]:80" splits into host "[a:b]" and port "80", while "[a:b]" has no port. A
  // trailing colon with nothing after it is a bad port.
  if (size_t colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    if (!IsValidPort(authority.substr(colon + 1)))
      return "bad port";
    host = authority.substr(0, colon);
  }
  if (!IsValidHost(host))
    return "missing or bad host";
  return {};
}

}  // namespace

std::string Version() {
  return INK_VERSION;
}

std::string PackageId() {
  return "org.inkguard.game";
}

bool OpenUrl(const std::string& url) {
  // The check runs before the test opener is consulted, so tests see the same refusals as a real
  // run.
  if (std::string_view why = WhyRefused(url); !why.empty()) {
    LogError("open url: refused \"{}\": {}", Log::Printable(url), why);
    return false;
  }
  if (test_opener) {
    test_opener(url);
    return true;
  }
  // SDL starts the platform's opener directly with the address as its one argument, never
  // through a shell.
  if (SDL_OpenURL(url.c_str()) != 0) {
    LogError("open url: could not open {}: {}", Log::Printable(url), SDL_GetError());
    return false;
  }
  return true;
}

void SetUrlOpenerForTests(std::function<void(const std::string&)> opener) {
  test_opener = std::move(opener);
}

}  // namespace ink::AppInfo
