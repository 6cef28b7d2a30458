#include "harvest/page_file_pieces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace sarvex {
namespace {

// One read: small enough to stay in the processor's cache until it is scanned,
// large enough that the calls cost nothing beside the scan.
constexpr std::size_t kBlock = 64 * 1024;

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

bool ReadPageFileInPieces(
    const std::filesystem::path& path, const BreakBytes& breaks,
    const std::function<void(std::uint64_t size)>& started,
    const std::function<void(std::string_view piece, std::uint64_t offset)>& piece) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const FdCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  started(static_cast<std::uint64_t>(info.st_size));

  std::size_t capacity = kBlock;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;      // bytes in the buffer: the carried ones, then those read
  std::size_t unbroken = 0;  // the first bytes, known to hold no break byte
  std::uint64_t offset = 0;  // the file position of the buffer's first byte
  for (;;) {
    if (capacity - held < kBlock) {  // a stretch without a break byte goes on
      capacity = held + kBlock;
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
    }
    const ssize_t r = ::read(fd, buffer.get() + held, kBlock);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) {
      if (held > 0) piece(std::string_view(buffer.get(), held), offset);
      return true;
    }
    held += static_cast<std::size_t>(r);
    std::size_t cut = held;
    while (cut > unbroken && !breaks[static_cast<unsigned char>(buffer[cut - 1])]) --cut;
    if (cut == unbroken) {
      unbroken = held;
      continue;
    }
    piece(std::string_view(buffer.get(), cut), offset);
    std::memmove(buffer.get(), buffer.get() + cut, held - cut);
    offset += cut;
    held -= cut;
    unbroken = held;
  }
}

}  // namespace sarvex
