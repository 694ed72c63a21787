/*
 * Turns the program's arguments into a `CommandLine` and holds the help text. `ParseCommandLine`
 * walks the arguments once, left to right, splitting off a value attached with '=' and passing
 * number and size values through small strict parsers before their range is checked. The first bad
 * argument ends the parse with one message in `error`. Rules that join two options are checked
 * after the walk, so the order of options does not matter to them.
 */
#include "app/command_line.h"

#include <charconv>
#include <optional>

#include "data/server_base.h"
#include "platform/base/number_text.h"

namespace ink {

namespace {
// The whole text must be the number: "5x", "+5", " 5" and an empty text fail, as does a value too
// big for an int. A minus sign is accepted, so callers check the range themselves. "5x" still
// leaves 5 in `out`, so use `out` only after true.
bool ParseInt(const std::string& text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
  std::optional<double> seconds = NumberText::ParseDecimal(text);
  // Written as "not above 0" rather than "0 or less" so that a NaN would be refused too.
  if (!seconds || !(*seconds > 0))
    return false;
  out = *seconds;
  return true;
}

// "540x960", each side from 1 to 8192 pixels.
bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first 'x': "540x960" gives "540" and "960". In "5x4x3" the second part is "4x3",
  // which `ParseInt` refuses.
  auto x = text.find('x');
  if (x == std::string::npos)
    return false;
  return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 8192 && h <= 8192;
}
}  // namespace

// The defaults quoted here are plain text; the real ones are the initial values in `CommandLine`,
// so change both together.
std::string UsageText() {
  return "usage: inkguard [options]   (a value may also follow its option after '=', as in "
         "--frames=5)\n"
         "  --help              show this text\n"
         "  --version           print the version\n"
         "  --data-dir DIR      keep saves and logs in DIR (default: the user data folder)\n"
         "  --resources DIR     search DIR for scenes and templates before the built-in ones\n"
         "  --headless          run without a window\n"
         "  --scene NAME        start in scene NAME\n"
         "  --frames N          run N frames, then print the final scene (headless or in a "
         "window)\n"
         "  --level N           with --headless: play level N with a scripted stroke\n"
         "  --stroke S          hint (the level's hint path), tap, or FILE.json {\"points\": [[x, "
         "y], ...]}\n"
         "  --seconds S         wait at most S seconds for the level to be decided (default 15)\n"
         "  --after S           with --level: go on playing S seconds after the decision "
         "before the\n"
         "                      screenshot\n"
         "  --report            print the outcome of the played level as one JSON line\n"
         "  --as-new-player     play on a first-run record when none is stored\n"
         "  --screenshot FILE   with --headless: draw the last frame into the PNG FILE\n"
         "  --size WxH          window or screenshot size in pixels (default 540x960, or the\n"
         "                      window's size when the game last closed)\n"
         "  --debug-physics     draw the colliders over the scene\n"
         "  --server URL        read catalogue.json, more-games.json and remote-config.json "
         "under URL\n";
}

// Fields are filled as the walk goes, so after false `out` may be partly changed. A repeated
// option overwrites its earlier value, except `--resources`, which adds to a list.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // "--frames=5" is the same as "--frames 5"; the value after '=' may itself hold one.
    std::optional<std::string> attached;
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      // The value is copied out before `arg` is cut down to the bare option name.
      attached = arg.substr(eq + 1);
      arg.resize(eq);
    }
    // Fetches the current option's value, attached or from the next argument, and sets `error`
    // itself when there is none. Clearing `attached` marks it as used, which the check at the end
    // of the loop body relies on.
    auto value = [&](std::string& into) {
      if (attached) {
        into = *attached;
        attached.reset();
        return true;
      }
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--data-dir") {
      if (!value(v))
        return false;
      out.dataDir = v;
    } else if (arg == "--resources") {
      if (!value(v))
        return false;
      out.resourceRoots.push_back(v);
    } else if (arg == "--scene") {
      if (!value(out.scene))
        return false;
    } else if (arg == "--level") {
      if (!value(v))
        return false;
      if (!ParseInt(v, out.level) || out.level < 1) {
        error = "--level needs a level number of 1 or more";
        return false;
      }
    } else if (arg == "--stroke") {
      if (!value(out.stroke))
        return false;
    } else if (arg == "--seconds") {
      if (!value(v))
        return false;
      if (!ParseSeconds(v, out.seconds)) {
        error = "--seconds needs a number of seconds above 0, such as 2.5";
        return false;
      }
    } else if (arg == "--after") {
      if (!value(v))
        return false;
      if (!ParseSeconds(v, out.after)) {
        error = "--after needs a number of seconds above 0, such as 0.5";
        return false;
      }
    } else if (arg == "--report") {
      out.report = true;
    } else if (arg == "--as-new-player") {
      out.asNewPlayer = true;
    } else if (arg == "--frames") {
      if (!value(v))
        return false;
      // 0 is a real limit of no frames; a negative count is refused because the default of -1
      // stands for no limit.
      if (!ParseInt(v, out.frames) || out.frames < 0) {
        error = "--frames needs a whole number of 0 or more";
        return false;
      }
    } else if (arg == "--screenshot") {
      if (!value(v))
        return false;
      out.screenshot = v;
    } else if (arg == "--size") {
      if (!value(v))
        return false;
      if (!ParseSize(v, out.width, out.height)) {
        error = "--size needs WIDTHxHEIGHT in pixels, such as 540x960";
        return false;
      }
      // Needed because an explicit 540x960 looks the same as the defaults.
      out.sizeGiven = true;
    } else if (arg == "--debug-physics") {
      out.debugPhysics = true;
    } else if (arg == "--server") {
      if (!value(out.server))
        return false;
      if (!ServerBase::IsUsable(out.server)) {
        error = "--server needs an http:// or https:// address, such as http://127.0.0.1:8000/";
        return false;
      }
    } else {
      error = "unknown option " + arg;
      return false;
    }
    // A value still here was never asked for: "--report=1" ends with "--report takes no value".
    if (attached) {
      error = arg + " takes no value";
      return false;
    }
  }
  if (!out.screenshot.empty() && !out.headless) {
    error = "--screenshot goes with --headless";
    return false;
  }
  return true;
}

}  // namespace ink
