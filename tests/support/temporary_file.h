// A fresh regular file under /tmp for one test, open for writing, removed afterwards.
#pragma once

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace testing_support {

class TemporaryFile {
 public:
  TemporaryFile() {
    char name[] = "/tmp/varhist-test-XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
  }
  ~TemporaryFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace testing_support
