/*
 * Calls write() until every byte is out, taking partial writes in turn. It retries after EINTR and
 * returns the first other error's number.
 */
#include "common/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace sarvex {

int WriteAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w >= 0) {
      done += static_cast<std::size_t>(w);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace sarvex
