// Writes a realistic Talvex job file of about the requested size, the way a
// data collector exports one: one element per line, indented, CR LF line
// ends. The job is a traverse of station setups, each with keyed-in control
// points, backsights and a back bearing, target and atmosphere changes and
// many observations; the Reductions section holds a Point for most observed
// points. The output depends only on the size asked for.
//
//   gen_talvex SIZE_IN_MB OUTPUT
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A small deterministic generator (xorshift), so every run writes the same file.
struct Random {
  // The fixed nonzero seed is what makes every run produce the same sequence; a zero state would
  // stay zero under the shift-xor steps.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  // Each call applies three shift-xor steps to the shared state, so every value depends only on
  // how many calls came before it.
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // Maps Next() onto [low, high): the remainder lies in 0..1000000006, so the fraction stays below
  // 1. For Uniform(20, 80), a remainder of half the modulus gives about 50.
  double Uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(Next() % 1000000007) / 1000000007.0;
  }
  // Returns 0..n-1; n must be positive, because a modulo by zero is undefined.
  int Pick(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// Writes one text line per call, indented two spaces per level and ended with CR LF. It also
// reports how far the file has grown, so the caller can stop near a byte budget.
class Writer {
 public:
  explicit Writer(FILE* file) : file_(file) {}
  // Formats into a fixed 512-byte buffer, so a formatted line longer than 511 bytes is cut. The
  // format attribute lets the compiler check the arguments against the format string.
  void Line(int indent, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    for (int i = 0; i < indent; ++i) fputs("  ", file_);
    fputs(text, file_);
    fputs("\r\n", file_);
  }
  // The file is opened in binary mode, so the position counts each CR LF pair exactly as written,
  // still-buffered bytes included.
  long Size() const { return ftell(file_); }

 private:
  FILE* file_;
};

// Feature codes for ordinary observations; the Pick(12) below relies on these twelve entries.
const char* kCodes[] = {"FENCE", "TREE",     "KERB", "WALL",      "MANHOLE", "LAMP POST",
                        "HEDGE", "BUILDING", "GATE", "DITCH TOP", "BANK",    "SIGN"};

// An observed point kept for the Reductions section. id ties the Point there to its PointRecord in
// the field book; the grid values are set only for points that get reduced.
struct Point {
  uint32_t id;
  std::string name;
  std::string code;
  double east, north, elevation;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: gen_talvex SIZE_IN_MB OUTPUT\n");
    return 2;
  }
  // SIZE_IN_MB may be fractional: 2.5 gives 2.5 * 1048576 = 2621440 bytes.
  long target = static_cast<long>(atof(argv[1]) * 1024 * 1024);
  FILE* file = fopen(argv[2], "wb");
  if (file == nullptr) {
    perror(argv[2]);
    return 1;
  }
  Writer w(file);
  Random random;
  // Each record, and each shared reference such as the combined face, takes the next number,
  // written as eight hex digits.
  uint32_t next_id = 1;
  // Every reduced point stays in memory until the field book is closed, because the Reductions
  // section comes after it.
  std::vector<Point> reduced;

  w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Line(0, "<!-- Generated test job -->");
  w.Line(0, "<JOBFile jobName=\"BENCH-%.0fMB\" version=\"5.60\" product=\"Field Survey\">",
         atof(argv[1]));
  w.Line(1, "<Environment>");
  w.Line(2, "<DisplaySettings>");
  w.Line(3, "<AngleUnits>Gons</AngleUnits>");
  w.Line(3, "<DistanceUnits>Metres</DistanceUnits>");
  w.Line(3, "<TemperatureUnits>Celsius</TemperatureUnits>");
  w.Line(3, "<PressureUnits>MilliBar</PressureUnits>");
  w.Line(2, "</DisplaySettings>");
  w.Line(1, "</Environment>");
  w.Line(1, "<FieldBook>");
  w.Line(2, "<TimeStampRecord ID=\"%08X\">", next_id++);
  w.Line(3, "<LocalTime>2026-10-14T07:30:00</LocalTime>");
  w.Line(2, "</TimeStampRecord>");
  w.Line(2, "<InstrumentRecord ID=\"%08X\">", next_id++);
  w.Line(3, "<Type>T7 Total Station</Type>");
  w.Line(3, "<Serial>7100423</Serial>");
  w.Line(2, "</InstrumentRecord>");

  // The reductions take about a fifth of the file; stop the field book in time.
  long field_book_budget = target - target / 5;
  // The running traverse position. Each keyed-in point moves it east by 20 to 80 and north by up
  // to 40 either way, and the observed points scatter around it.
  double east = 3512000.0, north = 5430000.0, elevation = 210.0;
  int setup = 0;
  uint32_t target_id = 0;
  double pressure = 1010.0, temperature = 12.0;
  // The budget is checked only between setups, so the field book overshoots it by up to one setup.
  // setup == 0 forces at least one setup, even for a zero or tiny size. For 2621440 bytes the
  // budget is 2621440 - 524288 = 2097152.
  while (w.Size() < field_book_budget || setup == 0) {
    ++setup;
    // Atmosphere and target changes every few setups.
    uint32_t atmosphere_id = next_id++;
    // Pressure and temperature drift as a random walk from their starting values, and every
    // observation of the setup repeats the current pair.
    pressure += random.Uniform(-1.5, 1.5);
    temperature += random.Uniform(-0.8, 0.8);
    w.Line(2, "<AtmosphereRecord ID=\"%08X\">", atmosphere_id);
    w.Line(3, "<Pressure>%.1f</Pressure>", pressure);
    w.Line(3, "<Temperature>%.1f</Temperature>", temperature);
    w.Line(3, "<PPM>%.1f</PPM>", random.Uniform(2, 8));
    w.Line(3, "<Refraction>%.3f</Refraction>", 0.13 + 0.01 * random.Pick(3));
    w.Line(2, "</AtmosphereRecord>");
    // Setups 1, 4, 7 and so on start a new target. Odd setups such as 1 and 7 write a
    // Target2Record with constant -0.0344; even ones such as 4 write a Target1Record with 0.
    // target_id then holds for the next two setups.
    if (setup % 3 == 1) {
      target_id = next_id++;
      w.Line(2, "<Target%dRecord ID=\"%08X\">", 1 + setup % 2, target_id);
      w.Line(3, "<PrismConstant>%.4f</PrismConstant>", setup % 2 ? -0.0344 : 0.0);
      w.Line(3, "<PrismOffset>0.0000</PrismOffset>");
      w.Line(2, "</Target%dRecord>", 1 + setup % 2);
    }
    // The station and its backsight point, keyed in.
    std::string station = "ST" + std::to_string(setup);
    std::string backsight = "BS" + std::to_string(setup);
    // The station and the backsight each advance the traverse, so the backsight lies east of its
    // station and the next station lies east of both. The random elevation offset is written but
    // not kept.
    for (const std::string& name : {station, backsight}) {
      east += random.Uniform(20, 80);
      north += random.Uniform(-40, 40);
      w.Line(2, "<PointRecord ID=\"%08X\">", next_id++);
      w.Line(3, "<Name>%s</Name>", name.c_str());
      w.Line(3, "<Code>CONTROL</Code>");
      w.Line(3, "<Method>KeyedInCoordinates</Method>");
      w.Line(3, "<SurveyMethod>KeyedIn</SurveyMethod>");
      w.Line(3, "<Classification>Normal</Classification>");
      w.Line(3, "<Deleted>false</Deleted>");
      w.Line(3, "<Grid>");
      w.Line(4, "<East>%.3f</East>", east);
      w.Line(4, "<North>%.3f</North>", north);
      w.Line(4, "<Elevation>%.3f</Elevation>", elevation + random.Uniform(-2, 2));
      w.Line(3, "</Grid>");
      w.Line(2, "</PointRecord>");
    }
    uint32_t station_id = next_id++;
    double ih = random.Uniform(1.4, 1.7);
    w.Line(2, "<StationRecord ID=\"%08X\">", station_id);
    w.Line(3, "<StationName>%s</StationName>", station.c_str());
    w.Line(3, "<TheodoliteHeight>%.3f</TheodoliteHeight>", ih);
    w.Line(3, "<ScaleFactor>0.9996</ScaleFactor>");
    w.Line(3, "<NumberOfBacksightMeasurements>2</NumberOfBacksightMeasurements>");
    w.Line(3, "<AtmosphereID>%08X</AtmosphereID>", atmosphere_id);
    w.Line(2, "</StationRecord>");
    // face_id belongs to no record of its own; both faces of the backsight share it as their
    // CombinedFaceID.
    uint32_t face_id = next_id++;
    // Drawn once per setup and written only in the BackBearingRecord.
    double orientation = random.Uniform(0, 360);
    for (int face = 1; face <= 2; ++face) {
      w.Line(2, "<PointRecord ID=\"%08X\">", next_id++);
      w.Line(3, "<Name>%s</Name>", backsight.c_str());
      w.Line(3, "<Code>CONTROL</Code>");
      w.Line(3, "<Method>Direct</Method>");
      w.Line(3, "<SurveyMethod>Direct</SurveyMethod>");
      w.Line(3, "<Classification>BackSight</Classification>");
      w.Line(3, "<Deleted>false</Deleted>");
      w.Line(3, "<StationID>%08X</StationID>", station_id);
      w.Line(3, "<TargetID>%08X</TargetID>", target_id);
      w.Line(3, "<TargetHeight>1.600</TargetHeight>");
      w.Line(3, "<Pressure>%.1f</Pressure>", pressure);
      w.Line(3, "<Temperature>%.1f</Temperature>", temperature);
      w.Line(3, "<CombinedFaceID>%08X</CombinedFaceID>", face_id);
      w.Line(3, "<Circle>");
      // Face 2 reads 180.0003 against face 1's 0, and its vertical 270.1291 pairs with 89.8712.
      // These match the fixed circle values in the BackBearingRecord below.
      w.Line(4, "<HorizontalCircle>%.5f</HorizontalCircle>", face == 1 ? 0.0 : 180.0003);
      w.Line(4, "<VerticalCircle>%.5f</VerticalCircle>", face == 1 ? 89.8712 : 270.1291);
      w.Line(4, "<EDMDistance>%.3f</EDMDistance>", random.Uniform(40, 90));
      w.Line(4, "<Face>Face%d</Face>", face);
      w.Line(3, "</Circle>");
      w.Line(2, "</PointRecord>");
    }
    w.Line(2, "<BackBearingRecord ID=\"%08X\">", next_id++);
    w.Line(3, "<Station>%s</Station>", station.c_str());
    w.Line(3, "<BackSight>%s</BackSight>", backsight.c_str());
    w.Line(3, "<Face1HorizontalCircle>0.00000</Face1HorizontalCircle>");
    w.Line(3, "<Face2HorizontalCircle>180.00030</Face2HorizontalCircle>");
    w.Line(3, "<OrientationCorrection>%.5f</OrientationCorrection>", orientation);
    w.Line(2, "</BackBearingRecord>");

    // Gives 30 to 69 observations per setup. Point names such as 3007 (setup 3, i 7) stay unique
    // while i is below 1000.
    int observations = 30 + random.Pick(40);
    for (int i = 0; i < observations; ++i) {
      Point point;
      point.id = next_id++;
      point.name = std::to_string(setup * 1000 + i);
      point.code = kCodes[random.Pick(12)];
      // The order of these and all later random calls fixes the whole file; moving or adding any
      // call changes every value after it.
      double hz = random.Uniform(0, 360), v = random.Uniform(85, 95), sd = random.Uniform(5, 150);
      // With i in 0..69: stakeouts fall at i 24 and 49, offset records at 17 and 57, the only
      // deleted point at 50, and target height 2.0 at 3, 13, 23 and so on.
      bool stakeout = i % 25 == 24;
      // The offset record is written before its PointRecord but draws its ID afterwards. It
      // carries point.id + 1, so these two IDs appear out of order in the file.
      if (i % 40 == 17) {
        w.Line(2, "<DistanceOffsetRecord ID=\"%08X\">", next_id++);
        w.Line(3, "<PointName>%s</PointName>", point.name.c_str());
        w.Line(3, "<Direction>Left</Direction>");
        w.Line(3, "<Distance>0.350</Distance>");
        w.Line(3, "<Circle>");
        w.Line(4, "<HorizontalCircle>%.5f</HorizontalCircle>", hz);
        w.Line(4, "<VerticalCircle>%.5f</VerticalCircle>", v);
        w.Line(4, "<EDMDistance>%.3f</EDMDistance>", sd);
        w.Line(3, "</Circle>");
        w.Line(2, "</DistanceOffsetRecord>");
      }
      w.Line(2, "<PointRecord ID=\"%08X\">", point.id);
      w.Line(3, "<Name>%s</Name>", point.name.c_str());
      // A stakeout record shows DESIGN-7, but point.code keeps the drawn feature code, and that is
      // what the Reductions section writes.
      w.Line(3, "<Code>%s</Code>", stakeout ? "DESIGN-7" : point.code.c_str());
      w.Line(3, "<Method>Direct</Method>");
      w.Line(3, "<SurveyMethod>Direct</SurveyMethod>");
      w.Line(3, "<Classification>%s</Classification>", stakeout ? "Stakeout" : "Normal");
      w.Line(3, "<Deleted>%s</Deleted>", i % 97 == 50 ? "true" : "false");
      w.Line(3, "<StationID>%08X</StationID>", station_id);
      w.Line(3, "<TargetID>%08X</TargetID>", target_id);
      w.Line(3, "<TargetHeight>%.3f</TargetHeight>", i % 10 == 3 ? 2.0 : 1.6);
      w.Line(3, "<Pressure>%.1f</Pressure>", pressure);
      w.Line(3, "<Temperature>%.1f</Temperature>", temperature);
      w.Line(3, "<Circle>");
      w.Line(4, "<HorizontalCircle>%.5f</HorizontalCircle>", hz);
      w.Line(4, "<VerticalCircle>%.5f</VerticalCircle>", v);
      w.Line(4, "<EDMDistance>%.3f</EDMDistance>", sd);
      w.Line(4, "<Face>Face1</Face>");
      w.Line(3, "</Circle>");
      if (stakeout) {
        w.Line(3, "<GridDeltas>");
        w.Line(4, "<deltaNorth>%.3f</deltaNorth>", random.Uniform(-0.02, 0.02));
        w.Line(4, "<deltaEast>%.3f</deltaEast>", random.Uniform(-0.02, 0.02));
        w.Line(4, "<deltaElevation>%.3f</deltaElevation>", random.Uniform(-0.02, 0.02));
        w.Line(3, "</GridDeltas>");
      }
      w.Line(2, "</PointRecord>");
      // Points with i 5, 17, 29, 41, 53 and 65 get no reduced coordinates. The others get a
      // position drawn near the current traverse point, not one computed from hz, v and sd.
      if (i % 12 != 5) {  // most observed points have reduced coordinates
        point.east = east + random.Uniform(-150, 150);
        point.north = north + random.Uniform(-150, 150);
        point.elevation = elevation + random.Uniform(-5, 5);
        reduced.push_back(point);
      }
    }
  }
  w.Line(1, "</FieldBook>");
  w.Line(1, "<Reductions>");
  // Points come out in observation order, so their IDs rise but skip the unreduced points and
  // every other record.
  for (const Point& point : reduced) {
    w.Line(2, "<Point>");
    w.Line(3, "<ID>%08X</ID>", point.id);
    w.Line(3, "<Name>%s</Name>", point.name.c_str());
    w.Line(3, "<Code>%s</Code>", point.code.c_str());
    w.Line(3, "<Grid>");
    w.Line(4, "<North>%.3f</North>", point.north);
    w.Line(4, "<East>%.3f</East>", point.east);
    w.Line(4, "<Elevation>%.3f</Elevation>", point.elevation);
    w.Line(3, "</Grid>");
    w.Line(2, "</Point>");
  }
  w.Line(1, "</Reductions>");
  w.Line(0, "</JOBFile>");
  // Buffered write errors may only show at close, so a failed close also exits with status 1.
  if (fclose(file) != 0) {
    perror(argv[2]);
    return 1;
  }
  return 0;
}
