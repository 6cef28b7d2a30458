// One text-list tool as the user runs it on a file, as a whole process: open
// the file into the list, run the tool, save the list (compare_lists.py sets it
// beside GNU sort):
//
//   list_tool_file sort-unique|sort IN_FILE OUT_FILE

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/line_file.h"
#include "lists/line_list_tools.h"

int main(int argc, char** argv) {
  const bool unique = argc == 4 && std::strcmp(argv[1], "sort-unique") == 0;
  if (argc != 4 || (!unique && std::strcmp(argv[1], "sort") != 0)) {
    std::fprintf(stderr, "usage: list_tool_file sort-unique|sort IN_FILE OUT_FILE\n");
    return 2;
  }
  std::vector<std::string> lines;
  if (const sarvex::FileResult read = sarvex::ReadLineFile(argv[2], lines); !read) {
    std::fprintf(stderr, "%s\n", read.error.c_str());
    return 1;
  }
  if (unique) {
    sarvex::SortUniqueLines(lines);
  } else {
    sarvex::SortLines(lines);
  }
  if (const sarvex::FileResult written = sarvex::WriteLineFile(argv[3], lines); !written) {
    std::fprintf(stderr, "%s\n", written.error.c_str());
    return 1;
  }
  // The process ends here: the system takes the list's million strings back at
  // once, as it does sort's buffers, instead of their being freed one by one.
  // (Nothing is written to standard output that _Exit would leave unflushed.)
  std::_Exit(0);
}
