// Talvex jobs as text for the robustness tests: edits of an existing job
// (the example) and generated field books of any size.
#ifndef TALVEX_TESTS_SUPPORT_JOBTEXT_H_
#define TALVEX_TESTS_SUPPORT_JOBTEXT_H_

#include <set>
#include <string>

// The names of the elements that hold only text (no child elements), and
// of those whose every text is a plain decimal number ("12.5", "-0.0344").
std::set<std::string> TextElementNames(const std::string& job);
std::set<std::string> NumericElementNames(const std::string& job);

// The job with the text of every <name>...</name> holding only text (and
// of every empty <name/>) replaced by `text`, written as is.
std::string ReplaceElementText(const std::string& job, const std::string& name,
                               const std::string& text);
// The job with every value of the attribute `name` replaced by `value`.
std::string ReplaceAttribute(const std::string& job, const std::string& name,
                             const std::string& value);

// A job of `stations` station setups, each with a backsight, a back
// bearing and `points_per_station` observed points, and a Reductions entry
// for every point. With `same_names` every point is called "P" (the worst
// case for lookups by name). Lines end in LF.
std::string GenerateJob(int stations, int points_per_station, bool same_names = false);

#endif  // TALVEX_TESTS_SUPPORT_JOBTEXT_H_
