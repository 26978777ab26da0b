// Helpers for the Q7 converter tests: a small Talvex job around a few
// records, converted in memory, with the lines as readable strings.
#ifndef TALVEX_TESTS_Q7_Q7TESTING_H_
#define TALVEX_TESTS_Q7_Q7TESTING_H_

#include <memory>
#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7linelist.h"
#include "support/parsejob.h"
#include "support/q7rendered.h"

// A job file with `records` in its FieldBook, `reductions` (the inside of a
// Reductions section, left out when empty) and `units` (DisplaySettings
// children, metres/gon/Celsius/millibar by default).
inline std::string Q7Job(const std::string& records, const std::string& reductions = "",
                         const std::string& units = "") {
  return TalvexJob("JOB", units, records, reductions);
}

struct Q7Result {
  std::vector<std::string> lines;  // each without "For Q7|Adr nnnnn|" and CR LF
  std::vector<int> kinds;
  std::vector<int> recordIds;
  std::vector<int> gridFlags;
  std::string error;  // the message thrown, if any
};

// Parses `xml` and converts it; the address and line end are cut off each
// rendered line, so a line reads e.g. "PI1 ...|D  ...|...|M".
inline Q7Result RunQ7(const std::string& xml) {
  Q7Result result;
  CQ7LineList list;
  try {
    std::unique_ptr<CXmlNode> root = ParseJobText(xml);
    CQ7Converter converter;
    converter.Convert(root.get(), list);
  } catch (const Str& error) {
    result.error = error.GetChars();
  }
  for (CQ7Line* line = list.GetHead(); line; line = line->GetNext()) {
    std::string out;
    AppendRendered(*line, &out);
    result.lines.push_back(out.substr(17, out.size() - 19));
    result.kinds.push_back(line->GetKind());
    result.recordIds.push_back(line->GetRecordId());
    result.gridFlags.push_back(line->GetGridFlag());
  }
  return result;
}

// The lines of a run from `first` on (to skip the header lines).
inline std::vector<std::string> LinesFrom(const Q7Result& result, size_t first) {
  if (first >= result.lines.size()) return {};
  return std::vector<std::string>(result.lines.begin() + static_cast<std::ptrdiff_t>(first),
                                  result.lines.end());
}

// Record builders. Elements whose string is empty are left out; Extra is
// copied into the record as it is.
// A PointRecord, built with chained setters:
//   Q7Point().Name("101").Circle(Q7Circle("10", "90", "5")).Xml()
class Q7Point {
 public:
  Q7Point& Id(const std::string& value) {
    id_ = value;
    return *this;
  }
  Q7Point& Name(const std::string& value) {
    name_ = value;
    return *this;
  }
  Q7Point& Code(const std::string& value) {
    code_ = value;
    return *this;
  }
  Q7Point& Method(const std::string& value) {
    method_ = value;
    return *this;
  }
  Q7Point& SurveyMethod(const std::string& value) {
    surveyMethod_ = value;
    return *this;
  }
  Q7Point& Classification(const std::string& value) {
    classification_ = value;
    return *this;
  }
  Q7Point& Deleted(const std::string& value) {
    deleted_ = value;
    return *this;
  }
  Q7Point& Station(const std::string& value) {
    station_ = value;
    return *this;
  }
  Q7Point& Target(const std::string& value) {
    target_ = value;
    return *this;
  }
  Q7Point& TargetHeight(const std::string& value) {
    targetHeight_ = value;
    return *this;
  }
  Q7Point& Pressure(const std::string& value) {
    pressure_ = value;
    return *this;
  }
  Q7Point& Temperature(const std::string& value) {
    temperature_ = value;
    return *this;
  }
  Q7Point& Face(const std::string& value) {
    face_ = value;
    return *this;
  }
  Q7Point& Grid(const std::string& value) {
    grid_ = value;
    return *this;
  }
  Q7Point& Circle(const std::string& value) {
    circle_ = value;
    return *this;
  }
  Q7Point& Extra(const std::string& value) {
    extra_ = value;
    return *this;
  }

  std::string Xml() const {
    auto element = [](const char* tag, const std::string& text) {
      return text.empty() ? std::string()
                          : "<" + std::string(tag) + ">" + text + "</" + tag + ">\n";
    };
    return "<PointRecord ID=\"" + id_ + "\">\n" + element("Name", name_) + element("Code", code_) +
           element("Method", method_) + element("SurveyMethod", surveyMethod_) +
           element("Classification", classification_) + element("Deleted", deleted_) +
           element("StationID", station_) + element("TargetID", target_) +
           element("TargetHeight", targetHeight_) + element("Pressure", pressure_) +
           element("Temperature", temperature_) + element("CombinedFaceID", face_) +
           element("Grid", grid_) + element("Circle", circle_) + extra_ + "</PointRecord>\n";
  }

 private:
  std::string id_ = "100";
  std::string name_ = "P1";
  std::string code_ = "C";
  std::string method_ = "Direct";
  std::string surveyMethod_ = "Direct";
  std::string classification_ = "Normal";
  std::string deleted_ = "false";
  std::string station_;
  std::string target_;
  std::string targetHeight_;
  std::string pressure_;
  std::string temperature_;
  std::string face_;
  std::string grid_;
  std::string circle_;
  std::string extra_;
};

inline std::string Q7Circle(const std::string& hz, const std::string& v, const std::string& d) {
  return "<HorizontalCircle>" + hz + "</HorizontalCircle><VerticalCircle>" + v +
         "</VerticalCircle><EDMDistance>" + d + "</EDMDistance>";
}

inline std::string Q7Grid(const std::string& east, const std::string& north,
                          const std::string& elevation) {
  return "<East>" + east + "</East><North>" + north + "</North><Elevation>" + elevation +
         "</Elevation>";
}

inline std::string Q7Station(const std::string& id, const std::string& name,
                             const std::string& height, const std::string& scale,
                             const std::string& backsights) {
  return "<StationRecord ID=\"" + id + "\"><StationName>" + name +
         "</StationName><TheodoliteHeight>" + height + "</TheodoliteHeight><ScaleFactor>" + scale +
         "</ScaleFactor><NumberOfBacksightMeasurements>" + backsights +
         "</NumberOfBacksightMeasurements></StationRecord>\n";
}

inline std::string Q7Target(const std::string& id, const std::string& constant,
                            const std::string& offset) {
  return "<Target1Record ID=\"" + id + "\"><PrismConstant>" + constant +
         "</PrismConstant><PrismOffset>" + offset + "</PrismOffset></Target1Record>\n";
}

inline std::string Q7Reduced(const std::string& id, const std::string& name,
                             const std::string& north, const std::string& east,
                             const std::string& elevation) {
  return "<Point><ID>" + id + "</ID><Name>" + name + "</Name><Grid><North>" + north +
         "</North><East>" + east + "</East><Elevation>" + elevation +
         "</Elevation></Grid></Point>\n";
}

// Expected lines, without address and line end: the layout written out
// independently of the code under test.
inline std::string Q7Pad(const std::string& text, size_t width, bool right = false) {
  std::string cut = text.substr(0, width);
  std::string fill(width - cut.size(), ' ');
  return right ? fill + cut : cut + fill;
}

const std::string kQ7Empty(22, ' ');

// A value block: code, the value as printed, unit.
inline std::string Q7Block(const std::string& code, const std::string& printed,
                           const std::string& unit) {
  return Q7Pad(code, 2) + " " + Q7Pad(printed, 14, true) + " " + Q7Pad(unit, 4);
}

inline std::string Q7Line(const std::string& blockId, const std::string& text,
                          const std::string& block1, const std::string& block2,
                          const std::string& block3, char endMark) {
  return Q7Pad(blockId, 3) + " " + Q7Pad(text, 27) + "|" + (block1.empty() ? kQ7Empty : block1) +
         "|" + (block2.empty() ? kQ7Empty : block2) + "|" + (block3.empty() ? kQ7Empty : block3) +
         "|" + std::string(1, endMark);
}

inline std::string Q7Info(const std::string& text) {
  return Q7Line("TI", text, "", "", "", ' ');
}

inline std::string Q7Label(const std::string& name, const std::string& code) {
  return Q7Pad(name, 13, true) + " " + Q7Pad(code, 13);
}

#endif  // TALVEX_TESTS_Q7_Q7TESTING_H_
