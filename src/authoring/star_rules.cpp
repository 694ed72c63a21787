/*
 * Keeps the cheapest winning stroke of a level and judges the level's star bounds by it and by the
 * hint. All wins have to be noted through `Won` before `CheckStarRules` reads the findings.
 */
#include "authoring/star_rules.h"

#include <cstdio>

namespace ink {

namespace {
std::string Units(float ink) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ink));
  return text;
}
}  // namespace

void StarFindings::Won(const std::string& stroke, float ink) {
  // The first win beats the initial infinity; on equal ink the earlier stroke keeps its name.
  if (ink < thriftiestInk) {
    thriftiestInk = ink;
    thriftiest = stroke;
  }
}

std::vector<RuleProblem> CheckStarRules(const StarFindings& found, int level,
                                        const std::string& file) {
  std::vector<RuleProblem> problems;
  const std::string name = "level " + std::to_string(level);
  // Without ordered bounds the star comparisons below would mean nothing, so this is the only
  // problem reported.
  if (!found.bounds.Authored()) {
    problems.push_back({file, name + " has no star bounds in order (inkForThreeStars " +
                                  Units(found.bounds.threeStarInk) + ", inkForTwoStars " +
                                  Units(found.bounds.twoStarInk) +
                                  "): bake it to derive them from its hint, or write both"});
    return problems;
  }
  // A hint that did not win is passed over here, as its ink earns no stars.
  if (found.hintWon && StarsForInk(found.hintInk, found.bounds) < 2)
    problems.push_back({file, name + " gives its hint one star: it takes " + Units(found.hintInk) +
                                  " units of ink, above the two-star " + "bound " +
                                  Units(found.bounds.twoStarInk)});
  // Ink equal to the bound passes. With no win the ink is still infinite and fails against a
  // finite bound.
  if (!(found.thriftiestInk <= found.bounds.threeStarInk)) {
    std::string best = found.thriftiest.empty()
                           ? "no stroke won"
                           : "the thriftiest win (" + found.thriftiest + ") takes " +
                                 Units(found.thriftiestInk) + " units";
    problems.push_back({file, name + " cannot be shown to give three stars: no stroke the " +
                                  "check plays wins within the three-star bound " +
                                  Units(found.bounds.threeStarInk) + " (" + best + ")"});
  }
  return problems;
}

}  // namespace ink
