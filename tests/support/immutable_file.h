#pragma once
// A file made immutable (chattr +i) while the object lives, where the machine
// allows it: as root, on a filesystem that keeps the flag. Made() says whether
// it is; a test that needs it skips, saying so, where it is not. And a body run
// in a child process, so that a signal that ends it (SIGBUS) fails the test
// instead of ending the whole test program.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace sarvex::test {

class ImmutableFile {
 public:
  // Makes the file (empty, `size` zero bytes) when it is missing.
  explicit ImmutableFile(std::filesystem::path file, std::size_t size = 0)
      : file_(std::move(file)) {
    if (!std::filesystem::exists(file_)) {
      std::ofstream(file_, std::ios::binary) << std::string(size, '\0');
    }
    made_ = Chattr("+i") && !std::ofstream(file_, std::ios::binary | std::ios::app);
  }
  ~ImmutableFile() {
    if (made_) Release(file_);
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  bool Made() const { return made_; }

  // Takes the flag off a file a child process made immutable and could not
  // release, having been ended.
  static void Release(const std::filesystem::path& file) {
    std::system(("chattr -i '" + file.string() + "' >/dev/null 2>&1").c_str());
  }

 private:
  bool Chattr(const char* flag) const {
    const std::string command =
        std::string("chattr ") + flag + " '" + file_.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  std::filesystem::path file_;
  bool made_ = false;
};

// How a body run in a child process ended.
struct ChildEnd {
  int exitCode = -1;  // when it returned
  int signal = 0;     // when a signal ended it
  std::string Describe() const {
    return signal ? "ended by signal " + std::to_string(signal)
                  : "returned " + std::to_string(exitCode);
  }
};

// Runs `body` in a child process; its return value is the child's exit code.
inline ChildEnd RunInChild(const std::function<int()>& body) {
  ChildEnd end;
  const pid_t child = fork();
  if (child < 0) return end;
  if (child == 0) _exit(body());
  int status = 0;
  if (waitpid(child, &status, 0) != child) return end;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace sarvex::test
