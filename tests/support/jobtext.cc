/*
 * Helpers that read, edit and build job XML as plain text, with no parser. ForEachTextElement
 * scans tags and reports each text-only or empty element as a byte range. The name collectors and
 * ReplaceElementText build on that scan, ReplaceAttribute searches for the attribute key, and
 * GenerateJob writes a synthetic job through Add.
 */
#include "support/jobtext.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Calls `visit(name, text_begin, text_end)` for every element that holds
// only text, and for every empty element (text_begin == text_end, at the
// '/' of "<name/>").
template <class Visit>
void ForEachTextElement(const std::string& job, Visit visit) {
  size_t pos = 0;
  while ((pos = job.find('<', pos)) != std::string::npos) {
    // A name ends at a blank, a line end, '/' or '>'; for "<a/>" that gives "a".
    size_t name_end = job.find_first_of(" \t\r\n/>", pos + 1);
    if (name_end == std::string::npos) return;
    std::string name = job.substr(pos + 1, name_end - pos - 1);
    size_t tag_end = job.find('>', name_end);
    if (tag_end == std::string::npos) return;
    // End tags, "<?xml" and "<!" do not start with a letter, so they are skipped.
    if (name.empty() || !isalpha(static_cast<unsigned char>(name[0]))) {
      pos = tag_end;
      continue;
    }
    // For an empty element both text bounds point at the '/', which ReplaceElementText relies on
    // to open it up.
    if (job[tag_end - 1] == '/') {
      visit(name, tag_end - 1, tag_end - 1);
    } else {
      size_t text_end = job.find('<', tag_end);
      // Text counts only if the next '<' starts exactly "</name>": in "<Code>BS</Code>" the range
      // covers BS, while "<PointRecord ...><Name>" is passed over because a child follows.
      if (text_end != std::string::npos &&
          job.compare(text_end, 2 + name.size() + 1, "</" + name + ">") == 0) {
        visit(name, tag_end + 1, text_end);
      }
    }
    // Resuming at the start tag's '>' lets the scan walk into children, so nested text elements
    // are reported too.
    pos = tag_end;
  }
}

// This accepts an optional leading '-', then digits with at most one '.', and needs at least one
// digit: "-.5" passes, while "1e3", "-" and "." fail.
bool IsDecimal(const std::string& text) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  bool digit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Lets the compiler check Add's arguments against its format string, which is argument 2, with the
// values starting at 3.
void Add(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(std::string* out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // vsnprintf writes at most 511 bytes plus the terminator, so longer output is cut there.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *out += line;
}

}  // namespace

std::set<std::string> TextElementNames(const std::string& job) {
  std::set<std::string> names;
  ForEachTextElement(job, [&](const std::string& name, size_t, size_t) { names.insert(name); });
  return names;
}

std::set<std::string> NumericElementNames(const std::string& job) {
  std::set<std::string> numeric;
  std::set<std::string> other;
  ForEachTextElement(job, [&](const std::string& name, size_t begin, size_t end) {
    // Empty elements count for neither side: <Face2HorizontalCircle/> neither makes a name numeric
    // nor rules it out.
    if (begin == end) return;
    (IsDecimal(job.substr(begin, end - begin)) ? numeric : other).insert(name);
  });
  // A name stays numeric only if all its non-empty texts are decimal, so a single "S0" under that
  // name removes it.
  for (const std::string& name : other) numeric.erase(name);
  return numeric;
}

std::string ReplaceElementText(const std::string& job, const std::string& name,
                               const std::string& text) {
  std::string out;
  size_t copied = 0;
  ForEachTextElement(job, [&](const std::string& element, size_t begin, size_t end) {
    // Every occurrence of the name is replaced, and the scan reports them in order, so copied only
    // moves forward.
    if (element != name) return;
    if (begin == end) {  // "<name/>" becomes "<name>text</name>"
      out.append(job, copied, begin - copied);
      out += ">" + text + "</" + name;
      // Skipping the '/' lets the original '>' close the new end tag: "<X/>" becomes "<X" +
      // ">t</X" + ">".
      copied = end + 1;
    } else {
      out.append(job, copied, begin - copied);
      out += text;
      copied = end;
    }
  });
  out.append(job, copied, std::string::npos);
  return out;
}

std::string ReplaceAttribute(const std::string& job, const std::string& name,
                             const std::string& value) {
  std::string out;
  // The leading blank makes "ID" match an attribute named ID, not one whose name merely ends in
  // ID.
  std::string key = " " + name + "=\"";
  size_t copied = 0;
  size_t pos;
  while ((pos = job.find(key, copied)) != std::string::npos) {
    size_t begin = pos + key.size();
    size_t end = job.find('"', begin);
    // An unterminated value stops the replacing, and the rest is copied unchanged.
    if (end == std::string::npos) break;
    out.append(job, copied, begin - copied);
    out += value;
    copied = end;
  }
  out.append(job, copied, std::string::npos);
  return out;
}

std::string GenerateJob(int stations, int points_per_station, bool same_names) {
  std::string job =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<JOBFile jobName=\"GENERATED\" version=\"5.60\">\n"
      "  <Environment><DisplaySettings><AngleUnits>Gons</AngleUnits>"
      "<DistanceUnits>Metres</DistanceUnits><TemperatureUnits>Celsius</TemperatureUnits>"
      "<PressureUnits>MilliBar</PressureUnits></DisplaySettings></Environment>\n"
      "  <FieldBook>\n"
      "    <TimeStampRecord ID=\"00000001\"><LocalTime>2026-10-14T08:12:40</LocalTime>"
      "</TimeStampRecord>\n"
      "    <AtmosphereRecord ID=\"00000002\"><Pressure>1008.5</Pressure>"
      "<Temperature>12.5</Temperature><PPM>4.2</PPM></AtmosphereRecord>\n"
      "    <Target1Record ID=\"00000003\"><PrismConstant>-0.0344</PrismConstant>"
      "<PrismOffset>0</PrismOffset></Target1Record>\n";
  // Record IDs 1 to 3 are fixed above; generated records count on from 0x10 and are written as
  // eight hex digits.
  unsigned id = 0x10;
  std::string reductions;
  for (int s = 0; s < stations; ++s) {
    // Each station uses 3 + points_per_station IDs (station, backsight, back bearing, then its
    // points); with 97 points, station 0 spans 0x10 to 0x73.
    unsigned station = id++;
    Add(&job,
        "    <StationRecord ID=\"%08X\"><StationName>S%d</StationName>"
        "<TheodoliteHeight>1.5%02d</TheodoliteHeight><ScaleFactor>0.9996</ScaleFactor>"
        "<AtmosphereID>00000002</AtmosphereID></StationRecord>\n",
        station, s, s % 100);
    Add(&job,
        "    <PointRecord ID=\"%08X\"><Name>S%d</Name><Code>BS</Code><Method>Direct</Method>"
        "<Classification>BackSight</Classification><Deleted>false</Deleted>"
        "<SurveyMethod>Direct</SurveyMethod><StationID>%08X</StationID>"
        "<TargetID>00000003</TargetID><TargetHeight>1.6</TargetHeight><Circle>"
        "<HorizontalCircle>0.0000</HorizontalCircle><VerticalCircle>90.1</VerticalCircle>"
        "<EDMDistance>50.0</EDMDistance><Face>Face1</Face></Circle></PointRecord>\n",
        id++, s + 1, station);
    Add(&job,
        "    <BackBearingRecord ID=\"%08X\"><Station>S%d</Station><BackSight>S%d</BackSight>"
        "<Face1HorizontalCircle>0</Face1HorizontalCircle><Face2HorizontalCircle/>"
        "<OrientationCorrection>%d.%05d</OrientationCorrection></BackBearingRecord>\n",
        id++, s, s + 1, s % 400, s % 99991);
    for (int p = 0; p < points_per_station; ++p) {
      unsigned point = id++;
      // With same_names every point is called P; otherwise the name is P<station>-<point>, e.g.
      // P0-5.
      std::string name = same_names ? "P" : "P" + std::to_string(s) + "-" + std::to_string(p);
      Add(&job,
          "    <PointRecord ID=\"%08X\"><Name>%s</Name><Code>C%d</Code><Method>Direct</Method>"
          "<Classification>Normal</Classification><Deleted>false</Deleted>"
          "<SurveyMethod>Direct</SurveyMethod><StationID>%08X</StationID>"
          "<TargetID>00000003</TargetID><TargetHeight>1.6</TargetHeight><Circle>"
          "<HorizontalCircle>%d.%04d</HorizontalCircle><VerticalCircle>9%d.%04d"
          "</VerticalCircle><EDMDistance>%d.%03d</EDMDistance><Face>Face1</Face></Circle>"
          "</PointRecord>\n",
          point, name.c_str(), p % 7, station, (p * 37) % 400, p % 10000, p % 10, (p * 13) % 10000,
          10 + p % 200, p % 1000);
      // Each point's grid coordinates go into a separate Reductions block under the same ID, which
      // is appended after the field book.
      Add(&reductions,
          "    <Point><ID>%08X</ID><Name>%s</Name><Code>C%d</Code><Grid><North>%d.%03d</North>"
          "<East>%d.%03d</East><Elevation>2%02d.%03d</Elevation></Grid></Point>\n",
          point, name.c_str(), p % 7, 5430000 + p, p % 1000, 3512000 + s, p % 1000, p % 100,
          p % 1000);
    }
  }
  job += "  </FieldBook>\n  <Reductions>\n" + reductions + "  </Reductions>\n</JOBFile>\n";
  return job;
}
