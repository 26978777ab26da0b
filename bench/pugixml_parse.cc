// The comparison peer: a DOM parse of the file with pugixml's defaults.
#include <cstdio>
#include <pugixml.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: pugixml_parse FILE\n");
    return 2;
  }
  pugi::xml_document document;
  pugi::xml_parse_result result = document.load_file(argv[1]);
  if (!result) {
    fprintf(stderr, "%s: %s\n", argv[1], result.description());
    return 1;
  }
  return 0;
}
